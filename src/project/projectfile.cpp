#include "projectfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <algorithm>
#include <array>
#include <cmath>

#include "book/books.h"
#include "work/workers.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

// Upgrades of older files: kUpgrades[v - 1] turns a version-v object into version v + 1.
// Version 1 is the first, so there is none yet; a new version adds its step here.
using Upgrade = QJsonObject (*)(QJsonObject);
constexpr std::array<Upgrade, kProjectVersion - 1> kUpgrades{};

const QString kScreenContext = u"主界面"_s;
const QString kBooksContext = u"计算书"_s;
const QString kOptimizationContext = u"优化设置"_s;
const QString kInfoContext = u"项目信息"_s;
const QString kFileContext = u"文件"_s;

QString PileContext(qsizetype index) {
    return u"第 "_s + QString::number(index + 1) + u" 根桩"_s;
}

// The known fields of "projectInfo", in the order of ProjectInfo.
struct InfoField {
    QLatin1StringView key;
    QString ProjectInfo::*member;
};
constexpr std::array<InfoField, 8> kInfoFields{{
    {QLatin1StringView("projectName"), &ProjectInfo::projectName},
    {QLatin1StringView("projectNumber"), &ProjectInfo::projectNumber},
    {QLatin1StringView("subitemName"), &ProjectInfo::subitemName},
    {QLatin1StringView("designUnit"), &ProjectInfo::designUnit},
    {QLatin1StringView("designer"), &ProjectInfo::designer},
    {QLatin1StringView("checker"), &ProjectInfo::checker},
    {QLatin1StringView("reviewer"), &ProjectInfo::reviewer},
    {QLatin1StringView("date"), &ProjectInfo::date},
}};

bool HasControlCharacter(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) return true;
    }
    return false;
}

// ---- writing ---------------------------------------------------------------------------

QJsonArray LayersToJson(const std::vector<LayerTexts>& layers) {
    QJsonArray out;
    for (const LayerTexts& row : layers) {
        QJsonArray cells;
        for (const QString& cell : row) cells.append(cell);
        out.append(cells);
    }
    return out;
}

void RequestToJson(QJsonObject& out, const CapacityRequest& request) {
    out.insert(u"section"_s, static_cast<int>(request.section));
    out.insert(u"size1"_s, request.sizeText1);
    out.insert(u"size2"_s, request.sizeText2);
    out.insert(u"mode"_s, static_cast<int>(request.mode));
    out.insert(u"basis"_s, static_cast<int>(request.basis));
    out.insert(u"coefficientOn"_s, request.coefficientOn);
    out.insert(u"coefficient"_s, request.coefficientText);
    out.insert(u"precision"_s, static_cast<int>(request.precision));
    out.insert(u"layers"_s, LayersToJson(request.layers));
}

// ---- reading ---------------------------------------------------------------------------

// Reads the fields of one object; the first fault is kept and every later read is skipped.
class Reader {
  public:
    Reader(const QJsonObject& object, QString context, QString& error)
        : object_(object), context_(std::move(context)), error_(error) {}

    bool failed() const { return !error_.isEmpty(); }
    const QString& context() const { return context_; }

    QJsonValue field(QLatin1StringView key) {
        if (failed()) return {};
        const auto it = object_.constFind(key);
        if (it == object_.constEnd()) {
            fail(u"缺少字段 "_s + key);
            return {};
        }
        return it.value();
    }
    void fail(const QString& what) {
        if (!failed()) error_ = context_ + what;
    }
    void wrongType(QLatin1StringView key, QStringView type) {
        fail(u"的字段 "_s + key + u" 应为"_s + type.toString());
    }

    QString text(QLatin1StringView key) {
        const QJsonValue value = field(key);
        if (failed()) return {};
        if (!value.isString()) {
            wrongType(key, u"文字");
            return {};
        }
        QString out = value.toString();
        if (HasControlCharacter(out)) fail(u"的字段 "_s + key + u" 含有控制字符"_s);
        return out;
    }
    bool boolean(QLatin1StringView key) {
        const QJsonValue value = field(key);
        if (failed()) return false;
        if (!value.isBool()) wrongType(key, u"是或否（true 或 false）");
        return value.toBool();
    }
    int integer(QLatin1StringView key, int lo, int hi) {
        const QJsonValue value = field(key);
        if (failed()) return lo;
        const double v = value.toDouble();
        if (!value.isDouble() || std::trunc(v) != v || std::abs(v) > 1e9) {
            wrongType(key, u"整数");
            return lo;
        }
        const int n = static_cast<int>(v);
        if (n < lo || n > hi)
            fail(u"的字段 "_s + key + u" 的值 "_s + QString::number(n) + u" 超出范围 "_s +
                 QString::number(lo) + u"～"_s + QString::number(hi));
        return n;
    }
    QJsonObject object(QLatin1StringView key) {
        const QJsonValue value = field(key);
        if (failed()) return {};
        if (!value.isObject()) wrongType(key, u"对象");
        return value.toObject();
    }
    QJsonArray array(QLatin1StringView key) {
        const QJsonValue value = field(key);
        if (failed()) return {};
        if (!value.isArray()) wrongType(key, u"数组");
        return value.toArray();
    }
    // A text inside an array; `where()` names its place ("第 2 层第 4 列") when it is wrong.
    template <typename Where>
    QString cell(const QJsonValue& value, const Where& where) {
        if (failed()) return {};
        if (!value.isString()) {
            fail(where() + u"应为文字"_s);
            return {};
        }
        QString out = value.toString();
        if (HasControlCharacter(out)) fail(where() + u"的文字含有控制字符"_s);
        return out;
    }

  private:
    const QJsonObject& object_;
    QString context_;
    QString& error_;
};

QString LayerCellPlace(qsizetype row, qsizetype column) {
    return u"第 "_s + QString::number(row + 1) + u" 层第 "_s + QString::number(column + 1) + u" 列"_s;
}

void ReadRequest(Reader& r, CapacityRequest& request) {
    request.section = static_cast<SectionType>(r.integer(QLatin1StringView("section"), 0, 2));
    request.sizeText1 = r.text(QLatin1StringView("size1"));
    request.sizeText2 = r.text(QLatin1StringView("size2"));
    request.mode = static_cast<ResistanceMode>(r.integer(QLatin1StringView("mode"), 0, 3));
    request.basis = static_cast<InterpolationBasis>(r.integer(QLatin1StringView("basis"), 0, 2));
    request.coefficientOn = r.boolean(QLatin1StringView("coefficientOn"));
    request.coefficientText = r.text(QLatin1StringView("coefficient"));
    request.precision = static_cast<ResultPrecision>(r.integer(QLatin1StringView("precision"), 0, 4));
    const QJsonArray layers = r.array(QLatin1StringView("layers"));
    if (r.failed()) return;
    if (layers.size() < 1 || layers.size() > kMaxLayers) {
        r.fail(u"的岩层数 "_s + QString::number(layers.size()) + u" 不在 1～9 之间"_s);
        return;
    }
    request.layers.resize(std::size_t(layers.size()));
    for (qsizetype row = 0; row < layers.size() && !r.failed(); ++row) {
        const QJsonValue value = layers.at(row);
        const QJsonArray cells = value.toArray();
        if (!value.isArray() || cells.size() != kInputColumns) {
            r.fail(u"第 "_s + QString::number(row + 1) + u" 层应为 8 个文字的数组"_s);
            return;
        }
        for (qsizetype column = 0; column < kInputColumns; ++column)
            request.layers[std::size_t(row)][std::size_t(column)] =
                r.cell(cells.at(column), [&] { return LayerCellPlace(row, column); });
    }
}

// The message for bytes that are no JSON object.
QString ParseFailure(const QByteArray& bytes, const QJsonParseError& error) {
    // A fault at the very end (only blanks after it) means the text stops early.
    qsizetype end = bytes.size();
    while (end > 0 && QChar::isSpace(uchar(bytes.at(end - 1)))) --end;
    if (error.offset >= end) return u"文件不完整（在第 "_s + QString::number(end) + u" 个字节处中断）"_s;
    return u"文件不是有效的 JSON（第 "_s + QString::number(std::max<qsizetype>(error.offset, 1)) +
           u" 个字节附近有错）"_s;
}

// ---- the file's text ---------------------------------------------------------------------

// Writes the file's JSON directly (QJsonObject would sort the keys and costs several times
// more): the fields in a fixed order, a layer row on one line. `indent` 0 writes it compact.
class JsonText {
  public:
    explicit JsonText(int indent) : indent_(indent) {}

    void Open(QChar bracket) {
        out_ += bracket;
        ++depth_;
        first_ = true;
    }
    void Close(QChar bracket) {
        --depth_;
        if (!first_) Break();
        out_ += bracket;
        first_ = false;
    }
    void Key(QLatin1StringView key) {
        Next();
        out_ += u'"';
        out_ += key;
        out_ += indent_ > 0 ? u"\": "_s : u"\":"_s;
    }
    void Next() {
        if (!first_) out_ += u',';
        Break();
        first_ = false;
    }
    void Text(const QString& text) {
        out_ += u'"';
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if (u == u'"' || u == u'\\') {
                out_ += u'\\';
                out_ += c;
            } else if (u < 0x20) {
                out_ += u"\\u00"_s + QString::number(u, 16).rightJustified(2, u'0');
            } else {
                out_ += c;
            }
        }
        out_ += u'"';
    }
    void Raw(const QString& text) { out_ += text; }
    void Field(QLatin1StringView key, const QString& text) {
        Key(key);
        Text(text);
    }
    void Field(QLatin1StringView key, int value) {
        Key(key);
        out_ += QString::number(value);
    }
    void Field(QLatin1StringView key, bool value) {
        Key(key);
        out_ += value ? u"true"_s : u"false"_s;
    }
    // An array of texts on one line.
    template <typename Texts>
    void Row(const Texts& texts) {
        Next();
        out_ += u'[';
        bool first = true;
        for (const QString& text : texts) {
            if (!first) out_ += indent_ > 0 ? u", "_s : u","_s;
            first = false;
            Text(text);
        }
        out_ += u']';
    }
    QByteArray Bytes() {
        if (indent_ > 0) out_ += u'\n';
        return out_.toUtf8();
    }

  private:
    void Break() {
        if (indent_ == 0) return;
        out_ += u'\n';
        out_ += QString(depth_ * indent_, u' ');
    }

    QString out_;
    int indent_;
    int depth_ = 0;
    bool first_ = true;
};

void WriteRequest(JsonText& json, const CapacityRequest& request) {
    json.Field(QLatin1StringView("section"), static_cast<int>(request.section));
    json.Field(QLatin1StringView("size1"), request.sizeText1);
    json.Field(QLatin1StringView("size2"), request.sizeText2);
    json.Field(QLatin1StringView("mode"), static_cast<int>(request.mode));
    json.Field(QLatin1StringView("basis"), static_cast<int>(request.basis));
    json.Field(QLatin1StringView("coefficientOn"), request.coefficientOn);
    json.Field(QLatin1StringView("coefficient"), request.coefficientText);
    json.Field(QLatin1StringView("precision"), static_cast<int>(request.precision));
}

void WriteLayers(JsonText& json, const std::vector<LayerTexts>& layers) {
    json.Key(QLatin1StringView("layers"));
    json.Open(u'[');
    for (const LayerTexts& row : layers) json.Row(row);
    json.Close(u']');
}

// A JSON value as compact text.
QString CompactValue(const QJsonValue& value) {
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QByteArray DocumentText(const ProjectDocument& document, int indent) {
    JsonText json(indent);
    json.Open(u'{');
    json.Field(QLatin1StringView("format"), QString::fromLatin1(kProjectFormat));
    json.Field(QLatin1StringView("version"), kProjectVersion);

    json.Key(QLatin1StringView("screen"));
    json.Open(u'{');
    WriteRequest(json, document.screen.request);
    json.Field(QLatin1StringView("expanded"), document.screen.expanded);
    WriteLayers(json, document.screen.request.layers);
    json.Close(u'}');

    json.Key(QLatin1StringView("books"));
    json.Open(u'{');
    json.Field(QLatin1StringView("footerTime"), document.footerTime);
    json.Field(QLatin1StringView("unsaved"), document.unsavedBooks);
    json.Key(QLatin1StringView("piles"));
    json.Open(u'[');
    for (const BookPile& pile : document.piles) {
        json.Next();
        json.Open(u'{');
        WriteRequest(json, pile.request);
        json.Field(QLatin1StringView("time"), pile.timeText);
        WriteLayers(json, pile.request.layers);
        json.Close(u'}');
    }
    json.Close(u']');
    json.Close(u'}');

    json.Key(QLatin1StringView("optimization"));
    json.Open(u'{');
    json.Key(QLatin1StringView("ranges"));
    json.Open(u'[');
    for (const RangeRowTexts& row : document.optimization.ranges) json.Row(row);
    json.Close(u']');
    json.Field(QLatin1StringView("raMin"), document.optimization.raMinText);
    json.Field(QLatin1StringView("raMax"), document.optimization.raMaxText);
    json.Close(u'}');

    json.Key(QLatin1StringView("projectInfo"));
    json.Open(u'{');
    for (const InfoField& field : kInfoFields) json.Field(field.key, document.info.*field.member);
    for (auto it = document.otherInfo.constBegin(); it != document.otherInfo.constEnd(); ++it) {
        const QString key = it.key();
        if (std::any_of(kInfoFields.begin(), kInfoFields.end(),
                        [&](const InfoField& field) { return key == field.key; }))
            continue;
        json.Next();
        json.Text(key);
        json.Raw(indent > 0 ? u": "_s : u":"_s);
        json.Raw(CompactValue(it.value()));
    }
    json.Close(u'}');
    json.Close(u'}');
    return json.Bytes();
}

// ---- the checks the writer makes -----------------------------------------------------------

// The first text or number of the document that the reader would refuse, as the reader
// words it; empty when there is none.
QString RangeFault(const QString& context, QLatin1StringView key, int value, int lo, int hi) {
    if (value >= lo && value <= hi) return {};
    return context + u"的字段 "_s + key + u" 的值 "_s + QString::number(value) + u" 超出范围 "_s +
           QString::number(lo) + u"～"_s + QString::number(hi);
}
QString TextFault(const QString& context, QLatin1StringView key, const QString& text) {
    return HasControlCharacter(text) ? context + u"的字段 "_s + key + u" 含有控制字符"_s : QString();
}

QString RequestFault(const QString& context, const CapacityRequest& r) {
    for (QString fault :
         {RangeFault(context, QLatin1StringView("section"), static_cast<int>(r.section), 0, 2),
          TextFault(context, QLatin1StringView("size1"), r.sizeText1),
          TextFault(context, QLatin1StringView("size2"), r.sizeText2),
          RangeFault(context, QLatin1StringView("mode"), static_cast<int>(r.mode), 0, 3),
          RangeFault(context, QLatin1StringView("basis"), static_cast<int>(r.basis), 0, 2),
          TextFault(context, QLatin1StringView("coefficient"), r.coefficientText),
          RangeFault(context, QLatin1StringView("precision"), static_cast<int>(r.precision), 0, 4)})
        if (!fault.isEmpty()) return fault;
    if (r.layers.empty() || r.layers.size() > std::size_t(kMaxLayers))
        return context + u"的岩层数 "_s + QString::number(r.layers.size()) + u" 不在 1～9 之间"_s;
    for (std::size_t row = 0; row < r.layers.size(); ++row)
        for (std::size_t column = 0; column < std::size_t(kInputColumns); ++column)
            if (HasControlCharacter(r.layers[row][column]))
                return context + LayerCellPlace(qsizetype(row), qsizetype(column)) + u"的文字含有控制字符"_s;
    return {};
}

QString DocumentFault(const ProjectDocument& d) {
    if (QString fault = RequestFault(kScreenContext, d.screen.request); !fault.isEmpty()) return fault;
    if (QString fault = TextFault(kBooksContext, QLatin1StringView("footerTime"), d.footerTime);
        !fault.isEmpty())
        return fault;
    if (QString fault = RangeFault(kBooksContext, QLatin1StringView("unsaved"), d.unsavedBooks, 0, 3);
        !fault.isEmpty())
        return fault;
    for (std::size_t i = 0; i < d.piles.size(); ++i) {
        const QString context = PileContext(qsizetype(i));
        if (QString fault = RequestFault(context, d.piles[i].request); !fault.isEmpty()) return fault;
        if (QString fault = TextFault(context, QLatin1StringView("time"), d.piles[i].timeText);
            !fault.isEmpty())
            return fault;
    }
    for (std::size_t row = 0; row < d.optimization.ranges.size(); ++row)
        for (std::size_t column = 0; column < 3; ++column)
            if (HasControlCharacter(d.optimization.ranges[row][column]))
                return kOptimizationContext + u"第 "_s + QString::number(row + 1) + u" 行第 "_s +
                       QString::number(column + 1) + u" 列的文字含有控制字符"_s;
    for (QString fault :
         {TextFault(kOptimizationContext, QLatin1StringView("raMin"), d.optimization.raMinText),
          TextFault(kOptimizationContext, QLatin1StringView("raMax"), d.optimization.raMaxText)})
        if (!fault.isEmpty()) return fault;
    for (const InfoField& field : kInfoFields)
        if (QString fault = TextFault(kInfoContext, field.key, d.info.*field.member); !fault.isEmpty())
            return fault;
    return {};
}

}  // namespace

bool SameRequest(const CapacityRequest& a, const CapacityRequest& b) {
    return a.section == b.section && a.sizeText1 == b.sizeText1 && a.sizeText2 == b.sizeText2 &&
           a.mode == b.mode && a.basis == b.basis && a.coefficientOn == b.coefficientOn &&
           a.coefficientText == b.coefficientText && a.precision == b.precision && a.layers == b.layers;
}

bool ProjectDocument::operator==(const ProjectDocument& other) const {
    if (piles.size() != other.piles.size()) return false;
    for (std::size_t i = 0; i < piles.size(); ++i)
        if (piles[i].timeText != other.piles[i].timeText ||
            !SameRequest(piles[i].request, other.piles[i].request))
            return false;
    return SameRequest(screen.request, other.screen.request) && screen.expanded == other.screen.expanded &&
           footerTime == other.footerTime && unsavedBooks == other.unsavedBooks &&
           optimization == other.optimization && info == other.info && otherInfo == other.otherInfo;
}

void NotePileAdded(ProjectDocument& document, const CapacityRequest& request, const QString& timeText,
                   const AppState& state) {
    document.piles.push_back({request, timeText});
    document.footerTime = timeText;
    document.unsavedBooks = state.UnsavedBooks.toInt();
}

void NoteLastPileRemoved(ProjectDocument& document, const AppState& state) {
    // The footers keep their time while a pile is left; an emptied book has none.
    if (!document.piles.empty()) document.piles.pop_back();
    if (document.piles.empty()) document.footerTime.clear();
    document.unsavedBooks = state.UnsavedBooks.toInt();
}

PileRecord BookPileRecord(const CapacityRequest& request, const CapacityOutcome& outcome) {
    return MakePileRecord(request, outcome.result, outcome.rows);
}

namespace {

// Piles rebuilt apart, as many at a time as there are workers, then joined in file order.
constexpr qint64 kRebuildBlockPiles = 16;

// The book lines of the piles [begin, end), numbered from begin + 1: the table rows then
// the table footer, the reports then the time line; or the first pile that stopped.
struct RebuiltBlock {
    QStringList table;
    QStringList text;
    qsizetype failedPile = -1;
    QString failure;
};

RebuiltBlock RebuildBlock(const ProjectDocument& document, qint64 begin, qint64 end) {
    RebuiltBlock block;
    AppState state;
    state.PileCount = int(begin);
    const std::size_t count = document.piles.size();
    for (std::size_t i = std::size_t(begin); i < std::size_t(end); ++i) {
        const BookPile& pile = document.piles[i];
        const CapacityOutcome outcome = ComputeCapacity(pile.request);
        if (!outcome.ok()) {
            block.failedPile = qsizetype(i);
            block.failure = outcome.stop->message;
            return block;
        }
        // Every footer but the last is replaced by the next pile's.
        const QString& time = i + 1 == count ? document.footerTime : pile.timeText;
        AddPileToBooks(state, block.table, block.text, BookPileRecord(pile.request, outcome), time);
    }
    return block;
}

}  // namespace

RebuiltBooks RebuildBooks(const ProjectDocument& document) {
    RebuiltBooks out;
    const qint64 count = qint64(document.piles.size());
    std::vector<RebuiltBlock> blocks(std::size_t(BlockCount(count, kRebuildBlockPiles)));
    // Blocks begin in file order and none begins after one has stopped, so every pile before
    // a stopped one is rebuilt and the first stopped pile in the file is the one named.
    RunInBlocks(count, kRebuildBlockPiles, WorkerCount(), [&](qint64 begin, qint64 end) {
        RebuiltBlock& block = blocks[std::size_t(begin / kRebuildBlockPiles)];
        block = RebuildBlock(document, begin, end);
        return block.failedPile < 0;
    });
    for (const RebuiltBlock& block : blocks) {
        if (block.failedPile >= 0) {
            out.error = PileContext(block.failedPile) + u"无法重新计算："_s + block.failure;
            return out;
        }
    }
    // A block's footer (4 table lines, 1 time line) is the next block's to replace.
    qsizetype tableLines = 0, textLines = 0;
    for (const RebuiltBlock& block : blocks) tableLines += block.table.size(), textLines += block.text.size();
    out.table.reserve(tableLines);
    out.text.reserve(textLines);
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        RebuiltBlock& block = blocks[k];
        if (k + 1 < blocks.size()) {
            block.table.resize(block.table.size() - kTableBookFooterLines);
            block.text.removeLast();
        }
        out.table.append(std::move(block.table));
        out.text.append(std::move(block.text));
    }
    out.state.PileCount = int(count);
    out.state.UnsavedBooks = count == 0 ? BookSet() : BookSet::fromInt(document.unsavedBooks);
    return out;
}

QJsonObject ScreenToJson(const ScreenInputs& screen) {
    QJsonObject out;
    RequestToJson(out, screen.request);
    out.insert(u"expanded"_s, screen.expanded);
    return out;
}

QJsonObject PileToJson(const BookPile& pile) {
    QJsonObject out;
    RequestToJson(out, pile.request);
    out.insert(u"time"_s, pile.timeText);
    return out;
}

QJsonObject OptimizationToJson(const OptimizationInputs& optimization) {
    QJsonArray ranges;
    for (const RangeRowTexts& row : optimization.ranges) ranges.append(QJsonArray{row[0], row[1], row[2]});
    QJsonObject out;
    out.insert(u"ranges"_s, ranges);
    out.insert(u"raMin"_s, optimization.raMinText);
    out.insert(u"raMax"_s, optimization.raMaxText);
    return out;
}

QJsonObject InfoToJson(const ProjectInfo& info, const QJsonObject& otherInfo) {
    QJsonObject out = otherInfo;
    for (const InfoField& field : kInfoFields) out.insert(field.key, info.*field.member);
    return out;
}

QJsonObject ProjectToJson(const ProjectDocument& document) {
    QJsonArray piles;
    for (const BookPile& pile : document.piles) piles.append(PileToJson(pile));
    QJsonObject books;
    books.insert(u"piles"_s, piles);
    books.insert(u"footerTime"_s, document.footerTime);
    books.insert(u"unsaved"_s, document.unsavedBooks);

    QJsonObject out;
    out.insert(u"format"_s, QLatin1StringView(kProjectFormat));
    out.insert(u"version"_s, kProjectVersion);
    out.insert(u"screen"_s, ScreenToJson(document.screen));
    out.insert(u"books"_s, books);
    out.insert(u"optimization"_s, OptimizationToJson(document.optimization));
    out.insert(u"projectInfo"_s, InfoToJson(document.info, document.otherInfo));
    return out;
}

QByteArray ProjectFileBytes(const ProjectDocument& document) {
    return DocumentText(document, 4);
}

QByteArray CompactProjectText(const ProjectDocument& document) {
    return DocumentText(document, 0);
}

QString ProjectFault(const ProjectDocument& document) {
    return DocumentFault(document);
}

ProjectReading ProjectFromJson(const QJsonObject& source) {
    QString error;
    ProjectReading reading;
    QJsonObject object = source;
    {
        Reader top(object, kFileContext, error);
        const QJsonValue format = object.value(u"format"_s);
        if (format.toString() != QLatin1StringView(kProjectFormat)) {
            reading.error = u"这不是 Ormolan 项目文件"_s;
            return reading;
        }
        const QJsonValue version = top.field(QLatin1StringView("version"));
        const double v = version.toDouble();
        if (!top.failed() && (!version.isDouble() || std::trunc(v) != v || std::abs(v) > 1e9))
            top.wrongType(QLatin1StringView("version"), u"整数");
        if (top.failed()) {
            reading.error = error;
            return reading;
        }
        const int n = static_cast<int>(v);
        if (n > kProjectVersion) {
            reading.error = u"文件的版本 "_s + QString::number(n) + u" 比本程序能读的版本 "_s +
                            QString::number(kProjectVersion) + u" 新，请用更新的程序打开"_s;
            return reading;
        }
        if (n < 1) {
            reading.error = u"文件的版本 "_s + QString::number(n) + u" 无效"_s;
            return reading;
        }
        for (int from = n; from < kProjectVersion; ++from) object = kUpgrades[std::size_t(from - 1)](object);
    }

    ProjectDocument document;
    Reader top(object, kFileContext, error);
    const QJsonObject screen = top.object(QLatin1StringView("screen"));
    const QJsonObject books = top.object(QLatin1StringView("books"));
    const QJsonObject optimization = top.object(QLatin1StringView("optimization"));
    const QJsonObject info = top.object(QLatin1StringView("projectInfo"));
    if (!top.failed()) {
        Reader r(screen, kScreenContext, error);
        ReadRequest(r, document.screen.request);
        document.screen.expanded = r.boolean(QLatin1StringView("expanded"));
    }
    if (error.isEmpty()) {
        Reader r(books, kBooksContext, error);
        const QJsonArray piles = r.array(QLatin1StringView("piles"));
        document.footerTime = r.text(QLatin1StringView("footerTime"));
        document.unsavedBooks = r.integer(QLatin1StringView("unsaved"), 0, 3);
        document.piles.resize(std::size_t(piles.size()));
        for (qsizetype i = 0; i < piles.size() && error.isEmpty(); ++i) {
            const QJsonValue value = piles.at(i);
            if (!value.isObject()) {
                error = PileContext(i) + u"应为对象"_s;
                break;
            }
            const QJsonObject pile = value.toObject();
            Reader p(pile, PileContext(i), error);
            ReadRequest(p, document.piles[std::size_t(i)].request);
            document.piles[std::size_t(i)].timeText = p.text(QLatin1StringView("time"));
        }
    }
    if (error.isEmpty()) {
        Reader r(optimization, kOptimizationContext, error);
        const QJsonArray ranges = r.array(QLatin1StringView("ranges"));
        if (!r.failed() && ranges.size() != kRangeRows)
            r.fail(u"的字段 ranges 应有 8 行，现有 "_s + QString::number(ranges.size()) + u" 行"_s);
        for (qsizetype row = 0; row < ranges.size() && !r.failed(); ++row) {
            const QJsonValue value = ranges.at(row);
            const QJsonArray cells = value.toArray();
            if (!value.isArray() || cells.size() != 3) {
                r.fail(u"第 "_s + QString::number(row + 1) + u" 行应为 3 个文字的数组"_s);
                break;
            }
            for (qsizetype column = 0; column < 3; ++column)
                document.optimization.ranges[std::size_t(row)][std::size_t(column)] =
                    r.cell(cells.at(column), [&] {
                        return u"第 "_s + QString::number(row + 1) + u" 行第 "_s +
                               QString::number(column + 1) + u" 列"_s;
                    });
        }
        document.optimization.raMinText = r.text(QLatin1StringView("raMin"));
        document.optimization.raMaxText = r.text(QLatin1StringView("raMax"));
    }
    if (error.isEmpty()) {
        Reader r(info, kInfoContext, error);
        document.otherInfo = info;
        for (const InfoField& field : kInfoFields) {
            document.info.*field.member = r.text(field.key);
            document.otherInfo.remove(field.key);
        }
    }
    if (!error.isEmpty()) {
        reading.error = error;
        return reading;
    }
    reading.document = std::move(document);
    return reading;
}

ProjectReading ParseProjectFile(const QByteArray& bytes) {
    ProjectReading reading;
    // A byte-order mark, as some editors write one, is no part of the text.
    const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    if (text.trimmed().isEmpty()) {
        reading.error = u"文件是空的"_s;
        return reading;
    }
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        reading.error = ParseFailure(text, parseError);
        return reading;
    }
    if (!json.isObject()) {
        reading.error = u"这不是 Ormolan 项目文件"_s;
        return reading;
    }
    reading = ProjectFromJson(json.object());
    if (reading.ok()) {
        reading.books = RebuildBooks(*reading.document);
        if (!reading.books.ok()) {
            reading.error = reading.books.error;
            reading.document.reset();
        }
    }
    return reading;
}

ProjectReading ReadProjectFile(const QString& path) {
    const auto failed = [&](const QString& reason) {
        ProjectReading reading;
        reading.error = u"无法打开文件 "_s + QDir::toNativeSeparators(path) + u"："_s + reason;
        return reading;
    };
    const QFileInfo info(path);
    if (!info.exists()) return failed(u"文件不存在"_s);
    if (!info.isFile()) return failed(u"这不是一个文件"_s);
    if (info.size() > kMaxProjectFileBytes) return failed(u"文件大于 50 MB，不是本程序的项目文件"_s);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return failed(u"无法读取（"_s + file.errorString() + u"）"_s);
    // Read at most one byte past the limit: the file may have grown since it was measured.
    const QByteArray bytes = file.read(kMaxProjectFileBytes + 1);
    if (bytes.size() > kMaxProjectFileBytes) return failed(u"文件大于 50 MB，不是本程序的项目文件"_s);
    if (file.error() != QFileDevice::NoError) return failed(u"无法读取（"_s + file.errorString() + u"）"_s);
    ProjectReading reading = ParseProjectFile(bytes);
    if (!reading.ok()) return failed(reading.error);
    return reading;
}

WriteResult WriteProjectFile(const QString& path, const ProjectDocument& document) {
    // Only what can be opened again is written: a text the reader would refuse stops the save.
    const auto refused = [&](const QString& reason) {
        return WriteResult{u"无法保存文件 "_s + QDir::toNativeSeparators(path) + u"："_s + reason};
    };
    // The safe save would rename over whatever the path names: a folder, a device or a FIFO
    // is refused here (a link is followed to its target).
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) return refused(u"这不是一个文件"_s);
    if (const QString fault = DocumentFault(document); !fault.isEmpty()) return refused(fault);
    return WriteFileSafely(path, ProjectFileBytes(document));
}

}  // namespace ormolan
