#include "projectfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cmath>

#include "book/books.h"
#include "book/pilename.h"
#include "book/readfile.h"
#include "project/projectfields.h"
#include "project/projectsettings.h"
#include "work/workers.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

using namespace fields;

// Upgrades of older files: kUpgrades[v - 1] turns a version-v object into version v + 1.
// Version 2's fields (the piles' names, the pile being changed) are optional: a version 1
// file is one whose piles are named by their numbers and whose main screen changes none.
using Upgrade = QJsonObject (*)(QJsonObject);
constexpr std::array<Upgrade, kProjectVersion - 1> kUpgrades{[](QJsonObject object) { return object; }};
// The oldest version whose piles the upgrades above leave as they are: a long file's piles are
// read apart from the object the upgrades are given (ParseProjectFile). An upgrade that
// changes the piles raises it to its own version + 1.
constexpr int kPilesReadAsTheySince = 1;

// ---- the messages ------------------------------------------------------------------------

// What is wrong with a text as the file would hold it: a control character (U+0000..U+001F,
// U+007F..U+009F) or a surrogate without its pair (no character; UTF-8 cannot hold it).
// `lines`: line breaks ("\n") are the text's own.
QString TextFault(const QString& text, bool lines = false) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        if (lines && u == u'\n') continue;
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) return u"含有控制字符"_s;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
        } else if (QChar::isSurrogate(u)) {
            return u"含有无效的字符 U+"_s + QString::number(u, 16).toUpper();
        }
    }
    return {};
}

QString FieldFault(const QString& place, QLatin1StringView key, const QString& fault) {
    return place + u"的字段 "_s + key + u" "_s + fault;
}
QString WrongType(const QString& place, QLatin1StringView key, QStringView type) {
    return place + u"的字段 "_s + key + u" 应为"_s + type.toString();
}
QString RangeFault(const QString& place, QLatin1StringView key, int value, int lo, int hi) {
    return place + u"的字段 "_s + key + u" 的值 "_s + QString::number(value) + u" 超出范围 "_s +
           QString::number(lo) + u"～"_s + QString::number(hi);
}
QString TooMany(const QString& place, QLatin1StringView key, qsizetype count, qsizetype most) {
    return place + u"的字段 "_s + key + u" 最多 "_s + QString::number(most) + u" 项，现有 "_s +
           QString::number(count) + u" 项"_s;
}
QString LayerCountFault(const QString& place, qsizetype count) {
    return place + u"的岩层数 "_s + QString::number(count) + u" 不在 1～9 之间"_s;
}
QString LayerCellPlace(qsizetype row, qsizetype column) {
    return u"第 "_s + QString::number(row + 1) + u" 层第 "_s + QString::number(column + 1) + u" 列"_s;
}
QString RowCellPlace(qsizetype row, qsizetype column) {
    return u"第 "_s + QString::number(row + 1) + u" 行第 "_s + QString::number(column + 1) + u" 列"_s;
}
QString CellFault(const QString& place, const QString& cell, const QString& fault) {
    return place + cell + u"的文字"_s + fault;
}
// Column 0 of a layer row is the layer's number, which the books print.
QString LayerNumberFault(const QString& place, qsizetype row, const QString& text) {
    return place + LayerCellPlace(row, 0) + u"应为层号 "_s + QString::number(row + 1) + u"，现为“"_s + text +
           u"”"_s;
}
QString LayerNumber(qsizetype row) {
    return QString::number(row + 1);
}

// ---- the file's text ---------------------------------------------------------------------

// Writes the file's JSON directly (QJsonObject would sort the keys and costs several times
// more): the fields in the table's order, a layer row on one line. `indent` 0 writes it
// compact.
class JsonText {
  public:
    // The commas and line breaks come from two members: depth_ counts the open brackets and first_
    // tells whether the innermost one is still without an element. Each element has to be
    // announced by Key or Next before its value is written.
    explicit JsonText(int indent) : indent_(indent) {}

    void open(QChar bracket) {
        out_ += bracket;
        ++depth_;
        first_ = true;
    }
    void close(QChar bracket) {
        --depth_;
        if (!first_) lineBreak();
        out_ += bracket;
        first_ = false;
    }
    void key(QLatin1StringView key) {
        next();
        out_ += u'"';
        out_ += key;
        out_ += indent_ > 0 ? u"\": "_s : u"\":"_s;
    }
    void next() {
        if (!first_) out_ += u',';
        lineBreak();
        first_ = false;
    }
    // Every character as itself but the quote, the backslash, the control characters below
    // U+0020, a surrogate without its pair (which UTF-8 cannot hold) and U+FEFF.
    void text(const QString& text) {
        out_ += u'"';
        const qsizetype n = text.size();
        const QChar* chars = text.constData();
        for (qsizetype i = 0; i < n; ++i) {
            // A run of characters written as themselves, appended at once.
            qsizetype plain = i;
            while (plain < n && this->plain(chars[plain].unicode())) ++plain;
            if (plain > i) {
                out_.append(chars + i, plain - i);
                i = plain;
                if (i == n) break;
            }
            const QChar c = text.at(i);
            const char16_t u = c.unicode();
            if (u == u'"' || u == u'\\') {
                out_ += u'\\';
                out_ += c;
            } else if (QChar::isHighSurrogate(u) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
                out_ += c;
                out_ += text.at(++i);
            } else if (u < 0x20 || QChar::isSurrogate(u) || u == 0xFEFF) {
                // Control characters, a lone surrogate, and a byte-order mark, which at a text's
                // start would be dropped by the reader: escaped.
                escape(u);
            } else {
                out_ += c;
            }
        }
        out_ += u'"';
    }
    void raw(const QString& text) { out_ += text; }
    void field(QLatin1StringView key, const QString& text) {
        this->key(key);
        this->text(text);
    }
    void field(QLatin1StringView key, int value) {
        this->key(key);
        out_ += QString::number(value);
    }
    void field(QLatin1StringView key, bool value) {
        this->key(key);
        out_ += value ? u"true"_s : u"false"_s;
    }
    // An array of texts on one line, as the next item.
    template <typename Texts>
    void row(const Texts& texts) {
        next();
        array(texts);
    }
    // An array of texts on one line, where the writing is (after a key).
    template <typename Texts>
    void array(const Texts& texts) {
        out_ += u'[';
        bool first = true;
        for (const QString& text : texts) {
            if (!first) out_ += indent_ > 0 ? u", "_s : u","_s;
            first = false;
            this->text(text);
        }
        out_ += u']';
    }
    // Fields this program does not know, as they were read (each value compact).
    void others(const QJsonObject& others) {
        for (auto it = others.constBegin(); it != others.constEnd(); ++it) {
            next();
            text(it.key());
            out_ += indent_ > 0 ? u": "_s : u":"_s;
            value(it.value());
        }
    }
    // Any value, compact, its texts written as text() writes them.
    void value(const QJsonValue& value) {
        if (value.isString()) return text(value.toString());
        if (value.isArray()) {
            out_ += u'[';
            const QJsonArray array = value.toArray();
            for (qsizetype i = 0; i < array.size(); ++i) {
                if (i > 0) out_ += u',';
                this->value(array.at(i));
            }
            out_ += u']';
            return;
        }
        if (value.isObject()) {
            out_ += u'{';
            const QJsonObject object = value.toObject();
            for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
                if (it != object.constBegin()) out_ += u',';
                text(it.key());
                out_ += u':';
                this->value(it.value());
            }
            out_ += u'}';
            return;
        }
        // A number, true, false or null, as Qt writes it.
        const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        out_ += QString::fromLatin1(array.mid(1, array.size() - 2));
    }
    QByteArray bytes() {
        if (indent_ > 0 && !part_) out_ += u'\n';
        done_ += out_.toUtf8();
        out_.clear();
        return std::move(done_);
    }
    // A text that writes items where this one is (at its depth), the first of them after
    // others when `after` is set; its bytes() hold what it wrote, without the last line break.
    JsonText at(bool after) const {
        JsonText part(indent_, true);
        part.depth_ = depth_;
        part.first_ = !after;
        return part;
    }
    // Room for this many more bytes of parts.
    void reserve(qsizetype bytes) { done_.reserve(done_.size() + out_.size() * 3 + bytes + 4096); }
    // The items a part wrote (the bytes() of at()'s texts, in order), as if written here.
    void join(const QByteArray& items) {
        if (items.isEmpty()) return;
        done_ += out_.toUtf8();
        out_.clear();
        done_ += items;
        first_ = false;
    }

  private:
    JsonText(int indent, bool part) : indent_(indent), part_(part) {}
    // A character text() writes as itself whatever is around it.
    static bool plain(char16_t u) {
        return u >= 0x20 && u != u'"' && u != u'\\' && !QChar::isSurrogate(u) && u != 0xFEFF;
    }
    void lineBreak() {
        if (indent_ == 0) return;
        out_ += u'\n';
        out_ += QString(qsizetype(depth_) * indent_, u' ');
    }
    void escape(char16_t u) { out_ += u"\\u"_s + QString::number(u, 16).rightJustified(4, u'0'); }

    QByteArray done_;  // what was written before out_, in UTF-8
    QString out_;
    int indent_;
    bool part_ = false;
    int depth_ = 0;
    // Starts true so that the very first element is written without a comma.
    bool first_ = true;
};

// The items of an array (the piles) one worker writes, or checks, at a time.
constexpr qint64 kWrittenBlockItems = 256;

// The field table's visitor that writes.
class Writer {
  public:
    // Holds a reference: the JsonText has to outlive the Writer and receives the output of all
    // nested objects in turn.
    explicit Writer(JsonText& json) : json_(json) {}

    template <typename E>
    void choice(QLatin1StringView key, const E& value, int) {
        json_.field(key, static_cast<int>(value));
    }
    void integer(QLatin1StringView key, const int& value, int, int) { json_.field(key, value); }
    void boolean(QLatin1StringView key, const bool& value) { json_.field(key, value); }
    void flag(QLatin1StringView key, const bool& value) {
        if (value) json_.field(key, true);
    }
    void text(QLatin1StringView key, const QString& value) { json_.field(key, value); }
    void optionalText(QLatin1StringView key, const QString& value) {
        if (!value.isEmpty()) json_.field(key, value);
    }
    void optionalLines(QLatin1StringView key, const QString& value) { optionalText(key, value); }
    void pileName(QLatin1StringView key, const QString& value) { optionalText(key, value); }
    void optionalInteger(QLatin1StringView key, const int& value, int, int) {
        if (value != 0) json_.field(key, value);
    }
    template <typename E>
    void optionalChoice(QLatin1StringView key, const E& value, int) {
        if (static_cast<int>(value) != 0) json_.field(key, static_cast<int>(value));
    }
    void pileIndex(QLatin1StringView key, const int& value) { optionalInteger(key, value, 0, 0); }
    template <typename Rows>
    void layerRows(QLatin1StringView key, const Rows& rows) {
        textRows(key, rows);
    }
    void texts(QLatin1StringView key, const std::vector<QString>& texts, qsizetype) {
        if (texts.empty()) return;
        json_.key(key);
        json_.array(texts);
    }
    template <typename Rows>
    void textRows(QLatin1StringView key, const Rows& rows) {
        json_.key(key);
        json_.open(u'[');
        for (const auto& row : rows) json_.row(row);
        json_.close(u']');
    }
    template <typename Fields>
    void object(QLatin1StringView key, const QString&, const QJsonObject& others, bool, Fields&& fields) {
        json_.key(key);
        body(others, fields);
    }
    void textList(QLatin1StringView key, const QStringList& texts) {
        json_.key(key);
        json_.array(texts);
    }
    template <typename Rows>
    void depthRows(QLatin1StringView key, const Rows& rows) {
        json_.key(key);
        json_.open(u'[');
        for (const auto& row : rows) json_.row(std::array<QString, 2>{row.stratum, row.bottom});
        json_.close(u']');
    }
    template <typename T, typename Fields>
    void maybe(QLatin1StringView key, const QString&, const std::optional<T>& member, Fields&& fields) {
        if (!member) return;
        json_.key(key);
        body(member->otherFields, [&](Writer& w) { fields(w, *member); });
    }
    template <typename T, typename Fields>
    void section(QLatin1StringView key, const QString&, const T& member, Fields&& fields) {
        if (member.empty()) return;
        json_.key(key);
        body(member.otherFields, fields);
    }
    template <typename T, typename Fields>
    void optional(QLatin1StringView key, const QString&, const T& member, Fields&& fields) {
        if (member == T{}) return;
        json_.key(key);
        body(member.otherFields, fields);
    }
    template <typename Items, typename Place, typename Fields>
    void objects(QLatin1StringView key, const Items& items, Place, Fields&& fields, qsizetype) {
        json_.key(key);
        json_.open(u'[');
        // A block of items each on the workers, written where the array is, joined in order.
        const auto count = qint64(items.size());
        std::vector<QByteArray> parts =
            MapBlocks<QByteArray>(count, kWrittenBlockItems, count > kWrittenBlockItems ? WorkerCount() : 1,
                                  [&](qint64 begin, qint64 end) {
                                      JsonText part = json_.at(begin > 0);
                                      Writer writer(part);
                                      for (qint64 i = begin; i < end; ++i) {
                                          const auto& item = items[std::size_t(i)];
                                          part.next();
                                          writer.body(item.otherFields, [&](Writer& w) { fields(w, item); });
                                      }
                                      return part.bytes();
                                  });
        qsizetype bytes = 0;
        for (const QByteArray& part : parts) bytes += part.size();
        json_.reserve(bytes);
        for (const QByteArray& part : parts) json_.join(part);
        json_.close(u']');
    }
    // An object: its fields, then those this program does not know.
    template <typename Fields>
    void body(const QJsonObject& others, Fields&& fields) {
        json_.open(u'{');
        fields(*this);
        json_.others(others);
        json_.close(u'}');
    }
    JsonText& json() { return json_; }

  private:
    JsonText& json_;
};

// The names of the piles one each, and the pile being changed one of them: the first fault.
QString PileNamesFault(const ProjectDocument& document) {
    // Maps each name to the first pile bearing it, so one pass is enough and the message can name
    // both piles of a clash.
    QHash<QString, qsizetype> seen;
    for (std::size_t i = 0; i < document.piles.size(); ++i) {
        const QString& given = document.piles[i].name;
        // An unnamed pile counts under the name its position gives it. A given name can therefore
        // clash with an automatic one, not just with another given name.
        const QString name = given.isEmpty() ? NumberedPileName(qsizetype(i)) : given;
        const auto it = seen.constFind(name);
        if (it != seen.constEnd())
            return PilePlace(qsizetype(i)) + u"的名称“"_s + name + u"”与"_s + PilePlace(*it) + u"相同"_s;
        seen.insert(name, qsizetype(i));
    }
    // The value counts piles from 1 and 0 means none. With 3 piles, 3 passes and 4 is reported as
    // outside 0～3. The lower limit is tested by the field table.
    if (document.editingPile > qsizetype(document.piles.size()))
        return RangeFault(BooksPlace(), "editing"_L1, document.editingPile, 0, int(document.piles.size()));
    return {};
}

QByteArray DocumentText(const ProjectDocument& document, int indent) {
    JsonText json(indent);
    Writer writer(json);
    writer.body(document.otherFields, [&](Writer& w) {
        w.json().field("format"_L1, QString::fromLatin1(kProjectFormat));
        w.json().field("version"_L1, ProjectVersionOf(document));
        DocumentFields(w, document);
    });
    return json.bytes();
}

// One object of the file, compact.
template <typename Fields>
QByteArray CompactObject(const QJsonObject& others, Fields&& fields) {
    JsonText json(0);
    Writer writer(json);
    writer.body(others, fields);
    return json.bytes();
}

// ---- reading -----------------------------------------------------------------------------

// A value with every key as the file holds it. Qt keeps the bytes of a key that starts with a
// byte-order mark but gives the key without it (and finds no field by that key): such a key is
// the file's U+FEFF and the rest, and is written back so (escaped), never as the key without
// it, which may be one of this program's own ("projectInfo" twice).
QJsonValue Normalized(const QJsonValue& value) {
    if (value.isArray()) {
        QJsonArray out;
        const QJsonArray items = value.toArray();
        for (const auto& item : items) out.append(Normalized(item));
        return out;
    }
    if (!value.isObject()) return value;
    QJsonObject out;
    const QJsonObject object = value.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString key = it.key();
        out.insert(object.contains(key) ? key : QChar(0xFEFF) + key, Normalized(it.value()));
    }
    return out;
}

// The field table's visitor that reads one object of the file. The first fault is kept and
// every later read is skipped; with `leftOut` set (a screen's inputs being recovered) a bad
// text is named there and read as empty instead.
// The piles of the file read apart (on the workers) before the rest: their entries, or the
// first fault among them in file order.
struct ReadPiles {
    std::vector<BookPileEntry> entries;
    QString error;
};

class Reader {
  public:
    Reader(const QJsonObject& object, QString place, QString& error, QStringList* leftOut,
           ReadPiles* piles = nullptr)
        : object_(object), place_(std::move(place)), error_(error), leftOut_(leftOut), piles_(piles) {}

    bool failed() const { return !error_.isEmpty(); }
    void fail(const QString& message) {
        if (!failed()) error_ = message;
    }
    // Marks a field read elsewhere as known.
    void known(QLatin1StringView key) {
        if (object_.contains(key)) known_.append(key);
    }

    template <typename E>
    void choice(QLatin1StringView key, E& value, int hi) {
        value = static_cast<E>(readInteger(key, 0, hi));
    }
    void integer(QLatin1StringView key, int& value, int lo, int hi) { value = readInteger(key, lo, hi); }
    void boolean(QLatin1StringView key, bool& value) {
        const QJsonValue v = field(key);
        if (failed()) return;
        if (!v.isBool()) fail(WrongType(place_, key, u"是或否（true 或 false）"));
        value = v.toBool();
    }
    void flag(QLatin1StringView key, bool& value) {
        value = false;
        if (object_.contains(key)) boolean(key, value);
    }
    void optionalText(QLatin1StringView key, QString& value) {
        value.clear();
        if (object_.contains(key)) text(key, value);
    }
    void optionalLines(QLatin1StringView key, QString& value) {
        value.clear();
        if (object_.contains(key)) text(key, value, true);
    }
    void pileName(QLatin1StringView key, QString& value) {
        optionalText(key, value);
        if (failed() || !object_.contains(key)) return;
        if (const QString fault = PileNameFault(value); !fault.isEmpty())
            fail(FieldFault(place_, key, fault));
    }
    void optionalInteger(QLatin1StringView key, int& value, int lo, int hi) {
        value = 0;
        if (object_.contains(key)) integer(key, value, lo, hi);
    }
    template <typename E>
    void optionalChoice(QLatin1StringView key, E& value, int hi) {
        value = E{};
        if (object_.contains(key)) choice(key, value, hi);
    }
    // The range named is the real one, 0 to the number of piles beside the field, whatever
    // the value (one beyond any int too).
    void pileIndex(QLatin1StringView key, int& value) {
        value = 0;
        if (!object_.contains(key)) return;
        const QJsonValue v = field(key);
        if (failed()) return;
        const double number = v.toDouble();
        if (!v.isDouble() || std::trunc(number) != number) return fail(WrongType(place_, key, u"整数"));
        const qsizetype piles =
            piles_ ? qsizetype(piles_->entries.size()) : object_.value("piles"_L1).toArray().size();
        if (number < 0 || number > double(piles))
            return fail(place_ + u"的字段 "_s + key + u" 的值 "_s + QString::number(number, 'f', 0) +
                        u" 超出范围 0～"_s + QString::number(piles));
        value = int(number);
    }
    void text(QLatin1StringView key, QString& value, bool lines = false) {
        const QJsonValue v = field(key);
        if (failed()) return;
        if (!v.isString()) return fail(WrongType(place_, key, u"文字"));
        value = v.toString();
        if (const QString fault = TextFault(value, lines); !fault.isEmpty()) {
            value.clear();
            bad(FieldFault(place_, key, fault));
        }
    }
    void texts(QLatin1StringView key, std::vector<QString>& texts, qsizetype most) {
        texts.clear();
        if (!object_.contains(key)) return;
        const QJsonArray array = this->array(key);
        if (failed()) return;
        if (array.size() > most) return fail(TooMany(place_, key, array.size(), most));
        texts.resize(std::size_t(array.size()));
        for (qsizetype i = 0; i < array.size() && !failed(); ++i) {
            if (!array.at(i).isString()) return fail(place_ + u"的字段 "_s + key + u" 应为文字的数组"_s);
            QString& text = texts[std::size_t(i)];
            text = array.at(i).toString();
            if (const QString fault = TextFault(text); !fault.isEmpty()) {
                text.clear();
                bad(FieldFault(place_, key, fault));
            }
        }
    }
    void layerRows(QLatin1StringView key, std::vector<LayerTexts>& rows) {
        const QJsonArray layers = array(key);
        if (failed()) return;
        if (layers.size() < 1 || layers.size() > kMaxLayers)
            return fail(LayerCountFault(place_, layers.size()));
        rows.resize(std::size_t(layers.size()));
        for (qsizetype row = 0; row < layers.size() && !failed(); ++row) {
            LayerTexts& cells = rows[std::size_t(row)];
            if (!readRow(layers.at(row), cells,
                         [&](qsizetype column) { return LayerCellPlace(row, column); }))
                return fail(place_ + u"第 "_s + QString::number(row + 1) + u" 层应为 8 个文字的数组"_s);
            if (failed() || cells[0] == LayerNumber(row)) continue;
            // A layer number left out for a bad character is the row's; any other is refused.
            const bool leftOut = leftOut_ && cells[0].isEmpty() && !leftOut_->isEmpty() &&
                                 leftOut_->last().startsWith(place_ + LayerCellPlace(row, 0));
            if (!leftOut) return fail(LayerNumberFault(place_, row, cells[0]));
            cells[0] = LayerNumber(row);
        }
    }
    template <std::size_t N>
    void textRows(QLatin1StringView key, std::array<RangeRowTexts, N>& rows) {
        const QJsonArray array = this->array(key);
        if (failed()) return;
        if (array.size() != qsizetype(N))
            return fail(place_ + u"的字段 "_s + key + u" 应有 "_s + QString::number(N) + u" 行，现有 "_s +
                        QString::number(array.size()) + u" 行"_s);
        for (qsizetype row = 0; row < array.size() && !failed(); ++row)
            if (!readRow(array.at(row), rows[std::size_t(row)],
                         [&](qsizetype column) { return RowCellPlace(row, column); }))
                return fail(place_ + u"第 "_s + QString::number(row + 1) + u" 行应为 3 个文字的数组"_s);
    }
    template <typename Fields>
    void object(QLatin1StringView key, const QString& place, QJsonObject& others, bool input,
                Fields&& fields) {
        const QJsonValue v = field(key);
        if (failed()) return;
        if (!v.isObject()) return fail(WrongType(place_, key, u"对象"));
        const QJsonObject object = v.toObject();
        Reader reader(object, place, error_, input ? leftOut_ : nullptr, piles_);
        fields(reader);
        reader.keepOthers(others);
    }
    template <typename T, typename Fields>
    void optional(QLatin1StringView key, const QString& place, T& member, Fields&& fields) {
        member = T{};
        if (failed() || !object_.contains(key)) return;
        const QJsonValue v = field(key);
        if (!v.isObject()) return fail(WrongType(place_, key, u"对象"));
        const QJsonObject object = v.toObject();
        Reader reader(object, place_ + place, error_, leftOut_);  // a screen's checks are its inputs
        fields(reader);
        reader.keepOthers(member.otherFields);
    }
    template <typename Items, typename Place, typename Fields>
    void objects(QLatin1StringView key, Items& items, Place place, Fields&& fields, qsizetype most) {
        const QJsonArray array = this->array(key);
        if (failed()) return;
        if constexpr (std::is_same_v<Items, std::vector<BookPileEntry>>) {
            if (piles_) {  // read already, in the order the reading below would have read them
                if (!piles_->error.isEmpty()) return fail(piles_->error);
                items = std::move(piles_->entries);
                return;
            }
        }
        if (most >= 0 && array.size() > most) return fail(TooMany(place_, key, array.size(), most));
        items.resize(std::size_t(array.size()));
        for (qsizetype i = 0; i < array.size() && !failed(); ++i) {
            const QJsonValue v = array.at(i);
            if (!v.isObject()) return fail(place(i) + u"应为对象"_s);
            const QJsonObject object = v.toObject();
            auto& item = items[std::size_t(i)];
            Reader reader(object, place(i), error_, leftOut_);  // set only inside a screen's inputs
            fields(reader, item);
            reader.keepOthers(item.otherFields);
        }
    }
    void textList(QLatin1StringView key, QStringList& texts) {
        const QJsonArray array = this->array(key);
        if (failed()) return;
        texts.clear();
        for (qsizetype i = 0; i < array.size() && !failed(); ++i) {
            const QJsonValue v = array.at(i);
            if (!v.isString())
                return fail(place_ + u"的字段 "_s + key + u" 的第 "_s + QString::number(i + 1) +
                            u" 项应为文字"_s);
            QString text = v.toString();
            if (const QString fault = TextFault(text); !fault.isEmpty())
                return fail(FieldFault(place_, key, fault));
            texts << std::move(text);
        }
    }
    template <typename Rows>
    void depthRows(QLatin1StringView key, Rows& rows) {
        const QJsonArray array = this->array(key);
        if (failed()) return;
        rows.resize(std::size_t(array.size()));
        for (qsizetype row = 0; row < array.size() && !failed(); ++row) {
            std::array<QString, 2> cells;
            if (!readRow(array.at(row), cells, [&](qsizetype column) { return LayerCellPlace(row, column); }))
                return fail(place_ + u"第 "_s + QString::number(row + 1) + u" 层应为 2 个文字的数组"_s);
            rows[std::size_t(row)] = {cells[0], cells[1]};
        }
    }
    template <typename T, typename Fields>
    void maybe(QLatin1StringView key, const QString& place, std::optional<T>& member, Fields&& fields) {
        member.reset();
        if (failed() || !object_.contains(key)) return;
        const QJsonValue v = field(key);
        if (!v.isObject()) return fail(WrongType(place_, key, u"对象"));
        const QJsonObject object = v.toObject();
        T value;
        Reader reader(object, place_ + place, error_, nullptr);
        fields(reader, value);
        reader.keepOthers(value.otherFields);
        member = std::move(value);
    }
    template <typename T, typename Fields>
    void section(QLatin1StringView key, const QString& place, T& member, Fields&& fields) {
        member = T{};
        if (failed() || !object_.contains(key)) return;
        const QJsonValue v = field(key);
        if (!v.isObject()) return fail(WrongType(place_, key, u"对象"));
        const QJsonObject object = v.toObject();
        Reader reader(object, place, error_, nullptr);
        fields(reader);
        reader.keepOthers(member.otherFields);
    }
    // The fields of the object that were not read.
    void keepOthers(QJsonObject& others) const {
        if (failed() || known_.size() == object_.size()) return;
        QJsonObject rest = object_;
        for (QLatin1StringView key : known_) rest.remove(key);
        others = Normalized(rest).toObject();
    }

  private:
    QJsonValue field(QLatin1StringView key) {
        if (failed()) return {};
        const auto it = object_.constFind(key);
        if (it == object_.constEnd()) {
            fail(place_ + u"缺少字段 "_s + key);
            return {};
        }
        known_.append(key);
        return it.value();
    }
    void bad(const QString& message) {
        if (leftOut_)
            leftOut_->append(message);
        else
            fail(message);
    }
    int readInteger(QLatin1StringView key, int lo, int hi) {
        const QJsonValue value = field(key);
        if (failed()) return lo;
        const double v = value.toDouble();
        if (!value.isDouble() || std::trunc(v) != v || std::abs(v) > 1e9) {
            fail(WrongType(place_, key, u"整数"));
            return lo;
        }
        const int n = static_cast<int>(v);
        if (n < lo || n > hi) fail(RangeFault(place_, key, n, lo, hi));
        return n;
    }
    QJsonArray array(QLatin1StringView key) {
        const QJsonValue value = field(key);
        if (failed()) return {};
        if (!value.isArray()) fail(WrongType(place_, key, u"数组"));
        return value.toArray();
    }
    // The texts of one row; false when it is no array of as many texts.
    template <typename Cells, typename CellPlace>
    bool readRow(const QJsonValue& value, Cells& cells, const CellPlace& cellPlace) {
        const QJsonArray array = value.toArray();
        if (!value.isArray() || array.size() != qsizetype(cells.size())) return false;
        for (qsizetype column = 0; column < array.size() && !failed(); ++column) {
            const QJsonValue cell = array.at(column);
            if (!cell.isString()) {
                fail(place_ + cellPlace(column) + u"应为文字"_s);
                break;
            }
            QString& text = cells[std::size_t(column)];
            text = cell.toString();
            if (const QString fault = TextFault(text); !fault.isEmpty()) {
                text.clear();
                bad(CellFault(place_, cellPlace(column), fault));
            }
        }
        return true;
    }

    const QJsonObject& object_;
    QString place_;
    QString& error_;
    QStringList* leftOut_;
    ReadPiles* piles_;
    // Holds views and not copies. The keys passed in are literals, which last as long as the
    // program.
    QVarLengthArray<QLatin1StringView, 16> known_;
};

// The message for bytes that are no JSON object.
QString ParseFailure(const QByteArray& bytes, const QJsonParseError& error) {
    // Qt's reader takes 1024 levels of objects and arrays inside each other.
    if (error.error == QJsonParseError::DeepNesting)
        return u"文件中的对象和数组嵌套超过 1024 层（第 "_s + QString::number(error.offset) +
               u" 个字节处），本程序无法读取"_s;
    // A fault at the very end (only blanks after it) means the text stops early.
    qsizetype end = bytes.size();
    while (end > 0 && QChar::isSpace(uchar(bytes.at(end - 1)))) --end;
    if (error.offset >= end) return u"文件不完整（在第 "_s + QString::number(end) + u" 个字节处中断）"_s;
    return u"文件不是有效的 JSON（第 "_s + QString::number(std::max<qsizetype>(error.offset, 1)) +
           u" 个字节附近有错）"_s;
}

// ---- the writer's own check --------------------------------------------------------------

// The field table's visitor that finds the first value of a document the reader would
// refuse, worded as the reader words it.
class Checker {
  public:
    // Has the same shape as Reader but works on the members, so it can run before anything is
    // written. A rule added to Reader needs its counterpart here, or a file could be saved that
    // cannot be opened.
    Checker(QString place, QString& fault) : place_(std::move(place)), fault_(fault) {}

    template <typename E>
    void choice(QLatin1StringView key, const E& value, int hi) {
        integer(key, static_cast<int>(value), 0, hi);
    }
    void integer(QLatin1StringView key, int value, int lo, int hi) {
        if (value < lo || value > hi) fail(RangeFault(place_, key, value, lo, hi));
    }
    void boolean(QLatin1StringView, const bool&) {}
    void flag(QLatin1StringView, const bool&) {}
    void text(QLatin1StringView key, const QString& value) {
        if (const QString fault = TextFault(value); !fault.isEmpty()) fail(FieldFault(place_, key, fault));
    }
    void optionalText(QLatin1StringView key, const QString& value) { text(key, value); }
    void optionalLines(QLatin1StringView key, const QString& value) {
        if (const QString fault = TextFault(value, true); !fault.isEmpty())
            fail(FieldFault(place_, key, fault));
    }
    void pileName(QLatin1StringView key, const QString& value) {
        if (value.isEmpty()) return;
        if (const QString fault = PileNameFault(value); !fault.isEmpty())
            fail(FieldFault(place_, key, fault));
    }
    void optionalInteger(QLatin1StringView key, int value, int lo, int hi) { integer(key, value, lo, hi); }
    template <typename E>
    void optionalChoice(QLatin1StringView key, const E& value, int hi) {
        choice(key, value, hi);
    }
    void pileIndex(QLatin1StringView, int) {}  // against the piles: PileNamesFault
    void texts(QLatin1StringView key, const std::vector<QString>& texts, qsizetype most) {
        if (qsizetype(texts.size()) > most) return fail(TooMany(place_, key, qsizetype(texts.size()), most));
        for (const QString& text : texts) this->text(key, text);
    }
    void layerRows(QLatin1StringView, const std::vector<LayerTexts>& rows) {
        if (rows.empty() || rows.size() > std::size_t(kMaxLayers))
            return fail(LayerCountFault(place_, qsizetype(rows.size())));
        for (std::size_t row = 0; row < rows.size(); ++row) {
            cells(rows[row], [&](qsizetype column) { return LayerCellPlace(qsizetype(row), column); });
            if (fault_.isEmpty() && rows[row][0] != LayerNumber(qsizetype(row)))
                fail(LayerNumberFault(place_, qsizetype(row), rows[row][0]));
        }
    }
    template <typename Rows>
    void textRows(QLatin1StringView, const Rows& rows) {
        for (std::size_t row = 0; row < rows.size(); ++row)
            cells(rows[row], [&](qsizetype column) { return RowCellPlace(qsizetype(row), column); });
    }
    template <typename Fields>
    void object(QLatin1StringView, const QString& place, const QJsonObject&, bool, Fields&& fields) {
        Checker checker(place, fault_);
        fields(checker);
    }
    template <typename T, typename Fields>
    void optional(QLatin1StringView, const QString& place, const T& member, Fields&& fields) {
        if (member == T{}) return;
        Checker checker(place_ + place, fault_);
        fields(checker);
    }
    template <typename Items, typename Place, typename Fields>
    void objects(QLatin1StringView key, const Items& items, Place place, Fields&& fields, qsizetype most) {
        if (most >= 0 && qsizetype(items.size()) > most)
            return fail(TooMany(place_, key, qsizetype(items.size()), most));
        if (!fault_.isEmpty()) return;
        // A block of items each on the workers; blocks begin in order and none after a fault,
        // so the first block with a fault holds the first item with one.
        const auto count = qint64(items.size());
        std::vector<QString> faults(std::size_t(BlockCount(count, kWrittenBlockItems)));
        RunInBlocks(count, kWrittenBlockItems, count > kWrittenBlockItems ? WorkerCount() : 1,
                    [&](qint64 begin, qint64 end) {
                        QString& fault = faults[std::size_t(begin / kWrittenBlockItems)];
                        for (qint64 i = begin; i < end && fault.isEmpty(); ++i) {
                            Checker checker(place(qsizetype(i)), fault);
                            fields(checker, items[std::size_t(i)]);
                        }
                        return fault.isEmpty();
                    });
        for (const QString& fault : faults)
            if (!fault.isEmpty()) return fail(fault);
    }

    void textList(QLatin1StringView key, const QStringList& texts) {
        for (const QString& text : texts) this->text(key, text);
    }
    template <typename Rows>
    void depthRows(QLatin1StringView, const Rows& rows) {
        for (std::size_t row = 0; row < rows.size(); ++row)
            cells(std::array<QString, 2>{rows[row].stratum, rows[row].bottom},
                  [&](qsizetype column) { return LayerCellPlace(qsizetype(row), column); });
    }
    template <typename T, typename Fields>
    void maybe(QLatin1StringView, const QString& place, const std::optional<T>& member, Fields&& fields) {
        if (!member) return;
        Checker checker(place_ + place, fault_);
        fields(checker, *member);
    }
    template <typename T, typename Fields>
    void section(QLatin1StringView, const QString& place, const T& member, Fields&& fields) {
        if (member.empty()) return;
        Checker checker(place, fault_);
        fields(checker);
    }

  private:
    void fail(const QString& message) {
        if (fault_.isEmpty()) fault_ = message;
    }
    template <typename Row, typename CellPlace>
    void cells(const Row& cells, const CellPlace& cellPlace) {
        for (std::size_t column = 0; column < cells.size(); ++column)
            if (const QString fault = TextFault(cells[column]); !fault.isEmpty())
                fail(CellFault(place_, cellPlace(qsizetype(column)), fault));
    }

    QString place_;
    QString& fault_;
};

// The field table's visitor that finds whether any object of a document keeps fields this
// program does not know (written back as they were read, not from the table).
class UnknownFields {
  public:
    bool found = false;

    template <typename... Args>
    void choice(Args&&...) {}
    template <typename... Args>
    void integer(Args&&...) {}
    template <typename... Args>
    void boolean(Args&&...) {}
    template <typename... Args>
    void flag(Args&&...) {}
    template <typename... Args>
    void text(Args&&...) {}
    template <typename... Args>
    void optionalText(Args&&...) {}
    template <typename... Args>
    void optionalLines(Args&&...) {}
    template <typename... Args>
    void pileName(Args&&...) {}
    template <typename... Args>
    void optionalInteger(Args&&...) {}
    template <typename... Args>
    void optionalChoice(Args&&...) {}
    template <typename... Args>
    void pileIndex(Args&&...) {}
    template <typename... Args>
    void layerRows(Args&&...) {}
    template <typename... Args>
    void texts(Args&&...) {}
    template <typename... Args>
    void textRows(Args&&...) {}
    template <typename Fields>
    void object(QLatin1StringView, const QString&, const QJsonObject& others, bool, Fields&& fields) {
        found = found || !others.isEmpty();
        fields(*this);
    }
    template <typename T, typename Fields>
    void optional(QLatin1StringView, const QString&, const T& member, Fields&& fields) {
        if (member == T{}) return;
        found = found || !member.otherFields.isEmpty();
        fields(*this);
    }
    template <typename Items, typename Place, typename Fields>
    void objects(QLatin1StringView, const Items& items, Place, Fields&& fields, qsizetype) {
        for (std::size_t i = 0; i < items.size() && !found; ++i) {
            found = !items[i].otherFields.isEmpty();
            fields(*this, items[i]);
        }
    }
    template <typename... Args>
    void textList(Args&&...) {}
    template <typename... Args>
    void depthRows(Args&&...) {}
    template <typename T, typename Fields>
    void maybe(QLatin1StringView, const QString&, const std::optional<T>& member, Fields&& fields) {
        if (!member) return;
        found = found || !member->otherFields.isEmpty();
        fields(*this, *member);
    }
    template <typename T, typename Fields>
    void section(QLatin1StringView, const QString&, const T& member, Fields&& fields) {
        if (member.empty()) return;
        found = found || !member.otherFields.isEmpty();
        fields(*this);
    }
};

bool HasUnknownFields(const ProjectDocument& document) {
    UnknownFields finder;
    finder.found = !document.otherFields.isEmpty();
    DocumentFields(finder, document);
    return finder.found;
}

// The ground's own faults ("地层与钻孔：钻孔ZK2中的地层⑦不在地层表中"), once its texts are
// texts a file can hold.
QString GroundFaultOf(const ProjectDocument& document) {
    if (document.ground.empty()) return {};
    auto read = ReadGround(document.ground);
    if (const auto* fault = std::get_if<GroundFault>(&read)) return GroundPlace() + u"："_s + fault->message;
    return {};
}

QString DocumentFault(const ProjectDocument& document) {
    QString fault;
    Checker checker(FilePlace(), fault);
    DocumentFields(checker, document);
    if (fault.isEmpty()) fault = PileNamesFault(document);
    if (fault.isEmpty()) fault = GroundFaultOf(document);
    return fault;
}

}  // namespace

bool SameRequest(const CapacityRequest& a, const CapacityRequest& b) {
    return a.section == b.section && a.sizeText1 == b.sizeText1 && a.sizeText2 == b.sizeText2 &&
           a.mode == b.mode && a.basis == b.basis && a.coefficientOn == b.coefficientOn &&
           a.coefficientText == b.coefficientText && a.precision == b.precision && a.layers == b.layers &&
           a.checks == b.checks && a.layerNames == b.layerNames;
}

// Looks for the two things version 1 cannot hold: a pile with a given name and a pile being
// changed. Either one alone makes it 2.
int ProjectVersionOf(const ProjectDocument& document) {
    const bool named = std::any_of(document.piles.begin(), document.piles.end(),
                                   [](const BookPileEntry& pile) { return !pile.name.isEmpty(); });
    return named || document.editingPile != 0 ? 2 : 1;
}

bool SamePile(const BookPileEntry& a, const BookPileEntry& b) {
    return a.name == b.name && a.timeText == b.timeText && SameRequest(a.request, b.request) &&
           a.designed == b.designed && a.otherFields == b.otherFields && a.placement == b.placement;
}

bool ProjectDocument::operator==(const ProjectDocument& other) const {
    if (piles.size() != other.piles.size()) return false;
    for (std::size_t i = 0; i < piles.size(); ++i)
        if (!SamePile(piles[i], other.piles[i])) return false;
    return SameRequest(screen.request, other.screen.request) && screen.expanded == other.screen.expanded &&
           screen.basisUnlocked == other.screen.basisUnlocked &&
           screen.otherFields == other.screen.otherFields && footerTime == other.footerTime &&
           unsavedBooks == other.unsavedBooks && editingPile == other.editingPile && ground == other.ground &&
           optimization == other.optimization && info == other.info && design == other.design &&
           otherFields == other.otherFields && otherBooks == other.otherBooks && otherInfo == other.otherInfo;
}

// Gives the record no name. RebuildBlock sets it afterwards from the stored pile.
PileRecord BookPileRecord(const CapacityRequest& request, const CapacityOutcome& outcome) {
    return MakePileRecord(request, outcome.result, outcome.rows);
}

namespace {

// Piles rebuilt apart, as many at a time as there are workers, then joined in file order.
constexpr qint64 kRebuildBlockPiles = 16;

// The book lines of the piles [begin, end), numbered from begin + 1: the table rows then
// the table footer, the reports then the time line; or the first pile that stopped.
struct RebuiltBlock {
    CalculationBookLines books;
    std::vector<ComputedPile> piles;
    std::vector<std::shared_ptr<const PileOnGround>> onGround;
    // An index from 0 into the document's piles, not into the block; -1 means that the whole block
    // was rebuilt.
    qsizetype failedPile = -1;
    QString failure;
};

RebuiltBlock RebuildBlock(const ProjectDocument& document, const Ground& ground, qint64 begin, qint64 end,
                          BookLines lines) {
    RebuiltBlock block;
    block.books.pileCount = int(begin);
    const std::size_t count = document.piles.size();
    for (auto i = std::size_t(begin); i < std::size_t(end); ++i) {
        const BookPileEntry& pile = document.piles[i];
        // A placed pile is derived anew from the ground, which the file holds as the truth.
        std::optional<PlacedPile> placed;
        if (pile.placement) {
            const QString name = pile.name.isEmpty() ? NumberedPileName(qsizetype(i)) : pile.name;
            auto derived = ComputePlacedPile(ground, *pile.placement, pile.request, name);
            if (auto* refusal = std::get_if<QString>(&derived)) {
                block.failedPile = qsizetype(i);
                block.failure = *refusal;
                return block;
            }
            placed = std::get<PlacedPile>(std::move(derived));
        }
        const CapacityRequest& request = placed ? placed->request : pile.request;
        const CapacityOutcome outcome = placed ? std::move(placed->outcome) : ComputeCapacity(request);
        if (!outcome.ok()) {
            block.failedPile = qsizetype(i);
            block.failure = outcome.stop->message;
            return block;
        }
        // Every footer but the last is replaced by the next pile's.
        const QString& time = i + 1 == count ? document.footerTime : pile.timeText;
        ComputedPile& computed = block.piles.emplace_back(ComputedPileOf(request, outcome));
        computed.record.name = pile.name;
        if (lines == BookLines::Made) AddPileToBooks(block.books, computed.record, time);
        block.onGround.push_back(placed ? std::make_shared<const PileOnGround>(std::move(placed->ground))
                                        : nullptr);
    }
    return block;
}

}  // namespace

namespace {

// `counted`: the control's count was started already, with these piles' steps in it.
RebuiltBooks RebuildBooks(const ProjectDocument& document, JobControl* control, bool counted,
                          BookLines lines) {
    RebuiltBooks out;
    const auto count = qint64(document.piles.size());
    Ground ground;
    if (!document.ground.empty()) {
        auto read = ReadGround(document.ground);
        if (auto* fault = std::get_if<GroundFault>(&read)) {
            out.error = GroundPlace() + u"："_s + fault->message;
            return out;
        }
        ground = std::get<Ground>(std::move(read));
    }
    if (control && !counted) control->start(count);
    std::vector<RebuiltBlock> blocks(std::size_t(BlockCount(count, kRebuildBlockPiles)));
    // Blocks begin in file order and none begins after one has stopped, so every pile before
    // a stopped one is rebuilt and the first stopped pile in the file is the one named.
    RunInBlocks(
        count, kRebuildBlockPiles, WorkerCount(),
        [&](qint64 begin, qint64 end) {
            RebuiltBlock& block = blocks[std::size_t(begin / kRebuildBlockPiles)];
            block = RebuildBlock(document, ground, begin, end, lines);
            if (control) control->add(end - begin);
            return block.failedPile < 0;
        },
        control);
    if (control && control->stopRequested()) {
        out.error = u"已停止"_s;
        return out;
    }
    for (const RebuiltBlock& block : blocks) {
        if (block.failedPile >= 0) {
            out.error = PilePlace(block.failedPile) + u"无法重新计算："_s + block.failure;
            return out;
        }
    }
    // A block's footer (4 table lines, 1 time line) is the next block's to replace.
    if (lines == BookLines::Made) {
        qsizetype tableLines = 0, textLines = 0;
        for (const RebuiltBlock& block : blocks)
            tableLines += block.books.table.size(), textLines += block.books.text.size();
        out.table.reserve(tableLines);
        out.text.reserve(textLines);
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            CalculationBookLines& books = blocks[k].books;
            if (k + 1 < blocks.size()) {
                books.table.resize(books.table.size() - kTableBookFooterLines);
                books.text.removeLast();
            }
            out.table.append(std::move(books.table));
            out.text.append(std::move(books.text));
        }
    }
    out.piles.reserve(std::size_t(count));
    for (RebuiltBlock& block : blocks)
        std::move(block.piles.begin(), block.piles.end(), std::back_inserter(out.piles));
    out.onGround.reserve(std::size_t(count));
    for (RebuiltBlock& block : blocks)
        std::move(block.onGround.begin(), block.onGround.end(), std::back_inserter(out.onGround));
    out.pileCount = int(count);
    out.unsaved = count == 0 ? BookSet() : BookSet::fromInt(document.unsavedBooks);
    return out;
}

}  // namespace

RebuiltBooks RebuildBooks(const ProjectDocument& document, JobControl* control, BookLines lines) {
    return RebuildBooks(document, control, false, lines);
}

// The form of the file on disk, 4 blanks per level. It differs from the compact form only in
// blanks and line breaks.
QByteArray ProjectFileBytes(const ProjectDocument& document) {
    return DocumentText(document, 4);
}

QByteArray CompactProjectText(const ProjectDocument& document) {
    return DocumentText(document, 0);
}

QJsonObject ProjectToJson(const ProjectDocument& document) {
    // Goes through the compact text and back, so the object holds just what a file would, left-out
    // fields included, without a second mapping to keep in step.
    return QJsonDocument::fromJson(CompactProjectText(document)).object();
}

// This and the next four functions each give one part of the document as a compact object, using
// the same table functions as the whole file; a field added to the table shows up in both.
QByteArray ScreenText(const ScreenInputs& screen) {
    return CompactObject(screen.otherFields, [&](Writer& w) { ScreenFields(w, screen); });
}

QByteArray PileText(const BookPileEntry& pile) {
    return CompactObject(pile.otherFields, [&](Writer& w) { PileFields(w, pile); });
}

QByteArray BooksStateText(const ProjectDocument& document) {
    // The piles are not in this text; PileText gives each of them apart.
    return CompactObject(document.otherBooks, [&](Writer& w) { BooksStateFields(w, document); });
}

QByteArray DesignText(const ProjectDocument& document) {
    if (document.design == DesignInputs{}) return "null";
    return CompactObject(document.design.otherFields, [&](Writer& w) { DesignFields(w, document.design); });
}

QByteArray OptimizationText(const OptimizationInputs& optimization) {
    return CompactObject(optimization.otherFields, [&](Writer& w) { OptimizationFields(w, optimization); });
}

QByteArray InfoText(const ProjectDocument& document) {
    return CompactObject(document.otherInfo, [&](Writer& w) { InfoFields(w, document.info); });
}

QByteArray GroundText(const ProjectDocument& document) {
    if (document.ground.empty()) return "null";
    return CompactObject(document.ground.otherFields, [&](Writer& w) { GroundFields(w, document.ground); });
}

QString ProjectFault(const ProjectDocument& document) {
    return DocumentFault(document);
}

QByteArray JsonString(const QString& text) {
    JsonText json(0);
    json.text(text);
    return json.bytes();
}

namespace {

// `piles`: the file's piles read apart already, taken in the place of the empty array the
// object holds for them.
ProjectReading ReadProject(const QJsonObject& source, InputTextFaults faults, ReadPiles* piles) {
    ProjectReading reading;
    QJsonObject object = source;
    if (object.value(u"format"_s).toString() != QLatin1StringView(kProjectFormat)) {
        reading.error = u"这不是 Ormolan 项目文件"_s;
        return reading;
    }
    if (!object.contains(u"version"_s)) {
        reading.error = FilePlace() + u"缺少字段 version"_s;
        return reading;
    }
    const QJsonValue version = object.value(u"version"_s);
    const double v = version.toDouble();
    if (!version.isDouble() || std::trunc(v) != v || std::abs(v) > 1e9) {
        reading.error = WrongType(FilePlace(), "version"_L1, u"整数");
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

    ProjectDocument document;
    QString error;
    Reader top(object, FilePlace(), error, faults == InputTextFaults::LeaveOut ? &reading.leftOut : nullptr,
               piles);
    top.known("format"_L1);
    top.known("version"_L1);
    DocumentFields(top, document);
    top.keepOthers(document.otherFields);
    if (error.isEmpty()) error = PileNamesFault(document);
    if (error.isEmpty()) error = GroundFaultOf(document);
    if (!error.isEmpty()) {
        reading.error = error;
        reading.leftOut.clear();
        return reading;
    }
    reading.document = std::move(document);
    return reading;
}

}  // namespace

ProjectReading ProjectFromJson(const QJsonObject& source, InputTextFaults faults) {
    return ReadProject(source, faults, nullptr);
}

namespace {

// Where a project file's piles are in its text: each pile's bytes and the array's, found by a
// scan that follows only the plain shape of a file ("books" and its "piles" once each, their
// keys written without escapes, objects and arrays at most kMostScannedDepth deep). A text of
// any other shape, or no JSON at all, is not scanned (`found` false): it is read whole, and
// Qt's reader says what is wrong with it.
struct PileSpans {
    bool found = false;
    qsizetype arrayBegin = 0, arrayEnd = 0;  // the '[' and one past the ']'
    std::vector<std::pair<qsizetype, qsizetype>> piles;
};

class PileScan {
  public:
    static constexpr int kMostScannedDepth = 64;

    explicit PileScan(QByteArrayView text) : p_(text.data()), n_(text.size()) {}

    PileSpans run() {
        PileSpans spans;
        blank();
        if (!take('{')) return {};
        bool books = false;
        if (!members([&](QByteArrayView key) {
                if (key != "books") return value(1);
                if (books || !at('{')) return false;
                books = true;
                ++i_;
                bool piles = false;
                return members([&](QByteArrayView inner) {
                    if (inner != "piles") return value(2);
                    if (piles || !at('[')) return false;
                    piles = true;
                    return this->piles(spans);
                });
            }))
            return {};
        blank();
        if (i_ != n_ || !spans.found) return {};
        return spans;
    }

  private:
    bool at(char c) const { return i_ < n_ && p_[i_] == c; }
    bool take(char c) {
        if (!at(c)) return false;
        ++i_;
        return true;
    }
    void blank() {
        while (i_ < n_ && (p_[i_] == ' ' || p_[i_] == '\n' || p_[i_] == '\r' || p_[i_] == '\t')) ++i_;
    }
    // A string from its quote; `escaped` tells whether it holds a backslash.
    bool string(bool& escaped) {
        escaped = false;
        if (!take('"')) return false;
        while (i_ < n_) {
            const char c = p_[i_++];
            if (c == '"') return true;
            if (c == '\\') {
                escaped = true;
                ++i_;
            }
        }
        return false;
    }
    // The members of an object after its '{', each key handed to `member` with the scan at
    // the blank before its value; through the '}'.
    template <typename Member>
    bool members(Member&& member) {
        blank();
        if (take('}')) return true;
        while (true) {
            blank();
            const qsizetype keyBegin = i_ + 1;
            bool escaped = false;
            if (!string(escaped) || escaped) return false;
            const QByteArrayView key(p_ + keyBegin, i_ - 1 - keyBegin);
            blank();
            if (!take(':')) return false;
            blank();
            if (!member(key)) return false;
            blank();
            if (take('}')) return true;
            if (!take(',')) return false;
        }
    }
    bool value(int depth) {
        if (depth > kMostScannedDepth || i_ >= n_) return false;
        bool escaped = false;
        switch (p_[i_]) {
            case '"':
                return string(escaped);
            case '{':
                ++i_;
                return members([&](QByteArrayView) { return value(depth + 1); });
            case '[':
                ++i_;
                blank();
                if (take(']')) return true;
                while (true) {
                    blank();
                    if (!value(depth + 1)) return false;
                    blank();
                    if (take(']')) return true;
                    if (!take(',')) return false;
                }
            default:  // a number, true, false or null: Qt's reader checks it
                while (i_ < n_ && p_[i_] != ',' && p_[i_] != ']' && p_[i_] != '}' && p_[i_] != ' ' &&
                       p_[i_] != '\n' && p_[i_] != '\r' && p_[i_] != '\t')
                    ++i_;
                return true;
        }
    }
    bool piles(PileSpans& spans) {
        spans.arrayBegin = i_;
        ++i_;
        blank();
        if (!take(']')) {
            while (true) {
                blank();
                const qsizetype begin = i_;
                if (!value(3)) return false;
                spans.piles.emplace_back(begin, i_);
                blank();
                if (take(']')) break;
                if (!take(',')) return false;
            }
        }
        spans.arrayEnd = i_;
        spans.found = true;
        return true;
    }

    const char* p_;
    qsizetype n_;
    qsizetype i_ = 0;
};

constexpr qint64 kReadBlockPiles = 64;

// The piles of `spans` read on the workers, each as the whole file's reading reads it; null
// when one of them is no JSON object (the file is then read whole for Qt's message) or the
// reading was stopped.
std::optional<ReadPiles> ReadPilesApart(const QByteArray& text, const PileSpans& spans, JobControl* control) {
    const auto count = qint64(spans.piles.size());
    ReadPiles out;
    out.entries.resize(std::size_t(count));
    std::vector<QString> errors(std::size_t(BlockCount(count, kReadBlockPiles)));
    std::atomic<bool> malformed{false};
    // A pile's fault does not stop the others: a later pile that is no JSON is what the
    // file's reading would name first.
    RunInBlocks(
        count, kReadBlockPiles, WorkerCount(),
        [&](qint64 begin, qint64 end) {
            QString& error = errors[std::size_t(begin / kReadBlockPiles)];
            for (qint64 i = begin; i < end; ++i) {
                const auto [from, to] = spans.piles[std::size_t(i)];
                QJsonParseError parseError;
                const QJsonDocument json = QJsonDocument::fromJson(
                    QByteArray::fromRawData(text.constData() + from, to - from), &parseError);
                if (parseError.error != QJsonParseError::NoError || !json.isObject()) {
                    malformed.store(true, std::memory_order_relaxed);
                    return false;
                }
                if (!error.isEmpty()) continue;
                const QJsonObject object = json.object();
                BookPileEntry& entry = out.entries[std::size_t(i)];
                Reader reader(object, PilePlace(qsizetype(i)), error, nullptr);
                PileFields(reader, entry);
                reader.keepOthers(entry.otherFields);
            }
            if (control) control->add(end - begin);
            return true;
        },
        control);
    if (malformed.load() || (control && control->stopRequested())) return std::nullopt;
    for (QString& error : errors)
        if (!error.isEmpty()) {
            out.error = std::move(error);
            break;
        }
    return out;
}

}  // namespace

ProjectReading ParseProjectFile(const QByteArray& bytes, JobControl* control, BookLines lines) {
    ProjectReading reading;
    // A byte-order mark, as some editors write one, is no part of the text.
    const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    if (text.trimmed().isEmpty()) {
        reading.error = u"文件是空的"_s;
        return reading;
    }
    // A long list of piles is read on the workers, pile by pile, and the rest of the file
    // around it; a file of another shape, or one whose piles do not all read as objects, is
    // read whole as below.
    if (const PileSpans spans = PileScan(text).run(); spans.found) {
        const auto count = qint64(spans.piles.size());
        if (control) control->start(2 * count);  // read, then computed again
        std::optional<ReadPiles> piles = ReadPilesApart(text, spans, control);
        if (control && control->stopRequested()) {
            reading.error = u"已停止"_s;
            return reading;
        }
        if (piles) {
            const QByteArray rest = text.left(spans.arrayBegin) + "[]" + text.mid(spans.arrayEnd);
            QJsonParseError parseError;
            const QJsonDocument json = QJsonDocument::fromJson(rest, &parseError);
            if (parseError.error == QJsonParseError::NoError && json.isObject() &&
                json.object().value("version"_L1).toDouble() >= kPilesReadAsTheySince) {
                reading = ReadProject(json.object(), InputTextFaults::Refuse, &*piles);
                if (reading.ok()) {
                    reading.books = RebuildBooks(*reading.document, control, control != nullptr, lines);
                    if (!reading.books.ok()) {
                        reading.error = reading.books.error;
                        reading.document.reset();
                    }
                }
                return reading;
            }
        }
        if (control) control->start(0);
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
        reading.books = RebuildBooks(*reading.document, control, lines);
        if (!reading.books.ok()) {
            reading.error = reading.books.error;
            reading.document.reset();
        }
    }
    return reading;
}

ProjectReading ReadProjectFile(const QString& path, JobControl* control, BookLines lines) {
    const auto failed = [&](const QString& reason) {
        ProjectReading reading;
        reading.error = u"无法打开文件 "_s + QDir::toNativeSeparators(path) + u"："_s + reason;
        return reading;
    };
    // At most one byte past the limit is read, whatever the file says its size is; a folder,
    // a device or a FIFO is refused unread.
    const FileBytes file = ReadFileBounded(path, kMaxProjectFileBytes);
    if (file.tooLarge)
        return failed(u"文件大于 "_s + QString::fromUtf16(kMaxProjectFileText) + u"，不是本程序的项目文件"_s);
    if (!file.ok()) return failed(file.error);
    ProjectReading reading = ParseProjectFile(file.bytes, control, lines);
    if (!reading.ok()) return failed(reading.error);
    return reading;
}

QString ReadBackFault(const QByteArray& bytes, const ProjectDocument& document) {
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !json.isObject())
        return u"写出的文件无法再打开："_s + ParseFailure(bytes, parseError);
    const ProjectReading reading = ProjectFromJson(json.object());
    if (!reading.ok()) return u"写出的文件无法再打开："_s + reading.error;
    if (!(*reading.document == document)) return u"写出的文件打开后与项目不同"_s;
    return {};
}

WriteResult WriteProjectFile(const QString& path, const ProjectDocument& document) {
    // Only what can be opened again is written: a text the reader would refuse stops the save.
    const auto refused = [&](const QString& reason) { return SaveFailure(path, reason); };
    // What the path names is judged first, as the safe save judges it: a folder, a device or
    // a FIFO is refused before the document is written out.
    if (const QString refusal = TargetRefusal(path); !refusal.isEmpty()) return refused(refusal);
    if (const QString fault = DocumentFault(document); !fault.isEmpty()) return refused(fault);
    const QByteArray bytes = ProjectFileBytes(document);
    if (bytes.size() > kMaxProjectFileBytes)
        return refused(u"项目文件将大于 "_s + QString::fromUtf16(kMaxProjectFileText) +
                       u"，本程序无法再打开它"_s);
    // The fields of the program's own are written from the table the reader reads and are
    // checked above in the reader's words. Fields it does not know are written back as they
    // were read, as Qt gave them: with any, the bytes are read back as opening the file reads
    // them before the file is replaced, so that a file that would be refused, or would open
    // as another project, is never written.
    if (HasUnknownFields(document))
        if (const QString fault = ReadBackFault(bytes, document); !fault.isEmpty()) return refused(fault);
    return WriteFileSafely(path, bytes);
}

ProjectInfoReading ProjectInfoFromJson(const QByteArray& bytes, const ProjectInfo& base) {
    ProjectInfoReading reading;
    reading.info = base;
    QJsonParseError parse;
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
    const QJsonDocument json = QJsonDocument::fromJson(text, &parse);
    if (parse.error != QJsonParseError::NoError) {
        reading.error = ParseFailure(text, parse);
        return reading;
    }
    if (!json.isObject()) {
        reading.error = u"应为一个 JSON 对象，如 {\"projectName\": \"…\"}"_s;
        return reading;
    }
    const QJsonObject object = json.object();
    QStringList keys;
    for (const ProjectInfoField& f : ProjectInfoFields()) keys << QString(f.key);
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto field = std::find_if(ProjectInfoFields().begin(), ProjectInfoFields().end(),
                                        [&](const ProjectInfoField& f) { return it.key() == f.key; });
        if (field == ProjectInfoFields().end()) {
            reading.error =
                InfoPlace() + u"没有字段 "_s + it.key() + u"（字段有 "_s + keys.join(u"、"_s) + u"）"_s;
            return reading;
        }
        if (!it.value().isString()) {
            reading.error = WrongType(InfoPlace(), field->key, u"文字");
            return reading;
        }
        const QString value = it.value().toString();
        if (const QString fault = TextFault(value, field->group == ProjectInfoGroup::Overview);
            !fault.isEmpty()) {
            reading.error = FieldFault(InfoPlace(), field->key, fault);
            return reading;
        }
        reading.info.*field->member = value;
    }
    reading.info.date = ProjectDateText(reading.info.date);
    return reading;
}

}  // namespace ormolan
