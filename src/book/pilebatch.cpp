#include "pilebatch.h"

#include <QHash>
#include <algorithm>
#include <atomic>
#include <thread>

#include "book/appstate.h"
#include "book/books.h"
#include "calc/numbertext.h"
#include "work/workers.h"
#include "workspace/inputrules.h"
#include "workspace/screentranscript.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

enum Column : int {
    kPile,
    kSection,
    kD,
    kC,
    kMode,
    kBasis,
    kCoefficient,
    kPrecision,
    kLayer,
    kLr,
    kWeathering,
    kIntegrity,
    kKv,
    kFrk,
    kQpr,
    kQsir,
    kColumnCount
};
constexpr int kPileLevelColumns = kLayer;  // pile .. precision

// The optional columns of the checks, in PileCheckColumns' order.
enum CheckColumn : int { kNk, kNkMax, kN, kConcrete, kPsiC, kSpiral, kAs, kSteel, kKind, kCheckColumnCount };
// The optional columns of a placed pile, in PilePlacementColumns' order.
enum PlacementColumn : int { kBorehole, kTopLevel, kBearing, kSocket, kTipLevel, kPlacementColumnCount };
using PlacementAt = std::array<int, kPlacementColumnCount>;

// The texts the number editors of the layer grid accept: sign, digits, point, digits,
// exponent, every part optional.
bool IsGridNumberText(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto digits = [&] {
        while (i < n && text[i] >= u'0' && text[i] <= u'9') ++i;
    };
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    digits();
    if (i < n && text[i] == u'.') ++i;
    digits();
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
        digits();
    }
    return i == n;
}

// The item index of a text given as the item's name or as its index; -1 for neither.
int ItemIndexOf(const QString& cell, const QStringList& items) {
    const QString text = cell.trimmed();
    const qsizetype named = items.indexOf(text);
    if (named >= 0) return int(named);
    bool number = false;
    const int index = text.toInt(&number);
    return number && index >= 0 && index < items.size() ? index : -1;
}

QString ItemError(const QString& column, const QString& cell, const QStringList& items) {
    return column + u" 列的“"_s + cell + u"”不是可选的项（"_s + items.join(u'、') + u"，或序号 0～"_s +
           QString::number(items.size() - 1) + u"）"_s;
}

// The cell of a record, empty when the record is shorter than the header.
QString Cell(const CsvRecord& record, int index) {
    return index >= 0 && index < record.fields.size() ? record.fields[index] : QString();
}

bool IsBlankRecord(const CsvRecord& record) {
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](const QString& f) { return f.trimmed().isEmpty(); });
}

class PileBuilder {
  public:
    PileBuilder(PileInput& pile, const std::array<int, kColumnCount>& at,
                const std::array<int, kCheckColumnCount>& checksAt, const PlacementAt& placeAt)
        : pile_(pile), at_(at), checksAt_(checksAt), placeAt_(placeAt) {}

    void firstRow(const CsvRecord& row) {
        first_ = row;
        CapacityRequest& r = pile_.request;
        const QString section = cell(row, kSection);
        if (!section.trimmed().isEmpty()) {
            const int index = ItemIndexOf(section, SectionItems());
            if (index < 0) return fail(ItemError(u"section"_s, section, SectionItems()), row.line);
            r.section = SectionType(index);
        }
        r.sizeText1 = cell(row, kD);
        // A round pile's straight length is disabled and holds what the section rule sets.
        static const QString roundStraightText = SectionInputsFor(SectionType::Round).straightText;
        r.sizeText2 = r.section == SectionType::Round ? roundStraightText : cell(row, kC);
        if (!item(row, kMode, u"mode"_s, ModeItems(), r.mode)) return;
        if (!item(row, kBasis, u"basis"_s, BasisItems(), r.basis)) return;
        if (!item(row, kPrecision, u"precision"_s, PrecisionItems(), r.precision)) return;
        const QString coefficient = cell(row, kCoefficient);
        r.coefficientOn = !coefficient.isEmpty();
        r.coefficientText = r.coefficientOn ? coefficient : u"1.1"_s;
        layerRow(row);
    }

    // The end of the pile: a pile needs a rock layer, unless it is placed on the ground, whose
    // rows are empty of layers (the layers are derived).
    void finish() {
        if (pile_.error.isEmpty() && pile_.placement) {
            const bool ownRows =
                !pile_.request.checks.soil.empty() ||
                std::any_of(pile_.request.layers.begin(), pile_.request.layers.end(),
                            [](const LayerTexts& cells) {
                                return std::any_of(cells.begin() + 1, cells.end(),
                                                   [](const QString& c) { return !c.isEmpty(); });
                            });
            if (ownRows)
                return fail(u"布置在钻孔上的桩（borehole 列）由钻孔推算岩层与土层，不能另有岩层或土层行"_s,
                            first_.line);
            pile_.request.layers.clear();
            pile_.request.checks.soilOn = true;  // the derived soil counts
            return;
        }
        if (pile_.error.isEmpty() && pile_.request.layers.empty())
            fail(u"本桩没有岩层：至少须有一行岩层（kind 列为空或“岩”）"_s, first_.line);
    }

    void nextRow(const CsvRecord& row) {
        if (!pile_.error.isEmpty()) return;
        for (int column = kSection; column < kPileLevelColumns; ++column) {
            const QString text = cell(row, column);
            if (!text.isEmpty() && text != cell(first_, column))
                return fail(PileColumns()[column] + u" 列与本桩第一行（第 "_s + QString::number(first_.line) +
                                u" 行）不同"_s,
                            row.line);
        }
        layerRow(row);
    }

  private:
    QString cell(const CsvRecord& row, int column) const {
        return Cell(row, at_[static_cast<std::size_t>(column)]);
    }

    void fail(QString message, int line) {
        if (!pile_.error.isEmpty()) return;
        pile_.error = std::move(message);
        pile_.errorLine = line;
    }

    template <typename Enum>
    bool item(const CsvRecord& row, int column, const QString& name, const QStringList& items, Enum& value,
              bool rawIndex = false) {
        const QString text = rawIndex ? Cell(row, column) : cell(row, column);
        if (text.trimmed().isEmpty()) return true;  // the main screen's start value
        const int index = ItemIndexOf(text, items);
        if (index < 0) {
            fail(ItemError(name, text, items), row.line);
            return false;
        }
        value = Enum(index);
        return true;
    }

    QString checkCell(const CsvRecord& row, int column) const {
        return Cell(row, checksAt_[static_cast<std::size_t>(column)]);
    }

    // The pile-level cells of the checks: given on any row of the pile, the same wherever
    // they are given again.
    bool checkCells(const CsvRecord& row) {
        ChecksTexts& c = pile_.request.checks;
        for (int column = kNk; column < kKind; ++column) {
            const QString text = checkCell(row, column).trimmed();
            if (text.isEmpty()) continue;
            QString& seen = checkCells_[std::size_t(column)];
            const QString& name = PileCheckColumns()[column];
            if (!seen.isEmpty()) {
                if (seen == text) continue;
                fail(name + u" 列与本桩第 "_s + QString::number(checkLines_[std::size_t(column)]) +
                         u" 行不同"_s,
                     row.line);
                return false;
            }
            seen = text;
            checkLines_[std::size_t(column)] = row.line;
            switch (CheckColumn(column)) {
                case kNk:
                    c.nk = text;
                    break;
                case kNkMax:
                    c.nkMax = text;
                    break;
                case kN:
                    c.n = text;
                    break;
                case kConcrete:
                    if (!item(row, checksAt_[kConcrete], name, ConcreteItems(), c.concrete, true))
                        return false;
                    break;
                case kPsiC: {
                    // A fixed factor of JGJ 94-2008 5.8.3 names its kind of pile; any other value
                    // is the one entered for bored piles with supported walls (0.7～0.8).
                    const std::optional<double> value = ParseNumberStrict(text);
                    c.pileKind = PileKind::SupportedBored;
                    c.psiC = text;
                    for (const PsiCRow& kind : PsiCTable())
                        if (value && kind.value == kind.upper && *value == kind.value) c.pileKind = kind.kind;
                    break;
                }
                case kSpiral:
                    if (text != u"1"_s) {
                        fail(u"spiral 列应为 1 或空，而不是“"_s + text + u"”"_s, row.line);
                        return false;
                    }
                    c.spiral = true;
                    break;
                case kAs:
                    c.as = text;
                    break;
                case kSteel:
                    if (!item(row, checksAt_[kSteel], name, SteelItems(), c.steel, true)) return false;
                    break;
                default:
                    break;
            }
        }
        return true;
    }

    // A soil row: lr is its thickness, qsir its qsis; the layer cell numbers the soil layers.
    void soilRow(const CsvRecord& row) {
        ChecksTexts& c = pile_.request.checks;
        const QString number = QString::number(c.soil.size() + 1);
        const QString layer = cell(row, kLayer).trimmed();
        if (!layer.isEmpty() && layer != number)
            return fail(u"layer 列应为 "_s + number + u"（本桩第 "_s + number + u" 层土），而不是“"_s +
                            layer + u"”"_s,
                        row.line);
        for (int column : {int(kWeathering), int(kIntegrity), int(kKv), int(kFrk), int(kQpr)})
            if (!cell(row, column).trimmed().isEmpty())
                return fail(u"土层行的 "_s + PileColumns()[column] + u" 列应为空"_s, row.line);
        c.soilOn = true;
        c.soil.push_back({QString(), cell(row, kLr), cell(row, kQsir)});
    }

    // The cells of a placed pile: given on any row of the pile, the same wherever repeated.
    bool placementCells(const CsvRecord& row) {
        for (int column = 0; column < kPlacementColumnCount; ++column) {
            const QString text = Cell(row, placeAt_[std::size_t(column)]).trimmed();
            if (text.isEmpty()) continue;
            QString& seen = placeCells_[std::size_t(column)];
            if (!seen.isEmpty()) {
                if (seen == text) continue;
                fail(PilePlacementColumns()[column] + u" 列与本桩第 "_s +
                         QString::number(placeLines_[std::size_t(column)]) + u" 行不同"_s,
                     row.line);
                return false;
            }
            seen = text;
            placeLines_[std::size_t(column)] = row.line;
            if (!pile_.placement) pile_.placement.emplace();
            PilePlacement& p = *pile_.placement;
            switch (PlacementColumn(column)) {
                case kBorehole:
                    for (const QString& name :
                         QString(text).replace(u'；', u';').split(u';', Qt::SkipEmptyParts))
                        if (!name.trimmed().isEmpty()) p.boreholes << name.trimmed();
                    break;
                case kTopLevel:
                    p.topLevel = text;
                    break;
                case kBearing:
                    p.bearing = text;
                    break;
                case kSocket:
                    p.socket = text;
                    break;
                case kTipLevel:
                    p.tipLevel = text;
                    break;
                default:
                    break;
            }
        }
        return true;
    }

    void layerRow(const CsvRecord& row) {
        if (!pile_.error.isEmpty()) return;
        if (!placementCells(row)) return;
        if (!checkCells(row)) return;
        const QString kind = checkCell(row, kKind).trimmed();
        if (kind == u"土"_s || kind.toLower() == u"soil"_s) return soilRow(row);
        if (!kind.isEmpty() && kind != u"岩"_s)
            return fail(u"kind 列应为“土”（或 soil）、“岩”或空，而不是“"_s + kind + u"”"_s, row.line);
        CapacityRequest& r = pile_.request;
        const int number = int(r.layers.size()) + 1;
        if (number > kMaxLayers)
            return fail(u"嵌岩段岩层数超过 "_s + QString::number(kMaxLayers) + u" 层"_s, row.line);
        LayerTexts cells;
        const QString layer = cell(row, kLayer).trimmed();
        cells[0] = QString::number(number);
        if (!layer.isEmpty() && layer != cells[0])
            return fail(u"layer 列应为 "_s + cells[0] + u"（本桩第 "_s + cells[0] + u" 层），而不是“"_s +
                            layer + u"”"_s,
                        row.line);
        static constexpr int kNumberColumns[] = {kLr, kKv, kFrk, kQpr, kQsir};
        static constexpr int kGridColumnOf[] = {1, 4, 5, 6, 7};
        for (int i = 0; i < 5; ++i) {
            const QString text = cell(row, kNumberColumns[i]);
            if (!IsGridNumberText(text))
                return fail(PileColumns()[kNumberColumns[i]] + u" 列的“"_s + text + u"”不是数值"_s, row.line);
            cells[size_t(kGridColumnOf[i])] = text;
        }
        for (const auto& [column, gridColumn, items] : {std::tuple{int(kWeathering), 2, &WeatheringItems()},
                                                        std::tuple{int(kIntegrity), 3, &IntegrityItems()}}) {
            const QString text = cell(row, column);
            if (text.trimmed().isEmpty()) continue;
            const int index = ItemIndexOf(text, *items);
            if (index < 0) return fail(ItemError(PileColumns()[column], text, *items), row.line);
            cells[size_t(gridColumn)] = (*items)[index];
        }
        r.layers.push_back(std::move(cells));
    }

    PileInput& pile_;
    const std::array<int, kColumnCount>& at_;
    const std::array<int, kCheckColumnCount>& checksAt_;
    const PlacementAt& placeAt_;
    std::array<QString, kPlacementColumnCount> placeCells_;
    std::array<int, kPlacementColumnCount> placeLines_{};
    CsvRecord first_;
    std::array<QString, kCheckColumnCount> checkCells_;
    std::array<int, kCheckColumnCount> checkLines_{};
};

}  // namespace

const QStringList& PileColumns() {
    static const QStringList columns = {u"pile"_s,  u"section"_s, u"d"_s,           u"c"_s,
                                        u"mode"_s,  u"basis"_s,   u"coefficient"_s, u"precision"_s,
                                        u"layer"_s, u"lr"_s,      u"weathering"_s,  u"integrity"_s,
                                        u"kv"_s,    u"frk"_s,     u"qpr"_s,         u"qsir"_s};
    return columns;
}

const QStringList& PileResultColumns(bool checks) {
    static const QStringList columns = {u"pile"_s,      u"Qu"_s,     u"Ra"_s,
                                        u"end_share"_s, u"beyond"_s, u"message"_s};
    static const QStringList withChecks =
        columns + QStringList{u"Qss"_s,     u"Nk_ratio"_s, u"Nk_max_ratio"_s, u"body_capacity"_s,
                              u"N_ratio"_s, u"checks"_s,   u"conclusion"_s,   u"hints"_s};
    return checks ? withChecks : columns;
}

const QStringList& PilePlacementColumns() {
    static const QStringList columns = {u"borehole"_s, u"top_level"_s, u"bearing"_s, u"socket"_s,
                                        u"tip_level"_s};
    return columns;
}

const QStringList& PileCheckColumns() {
    static const QStringList columns = {u"Nk"_s,     u"Nk_max"_s, u"N"_s,     u"concrete"_s, u"psi_c"_s,
                                        u"spiral"_s, u"As"_s,     u"steel"_s, u"kind"_s};
    return columns;
}

PileListReading ReadPileList(const std::vector<CsvRecord>& records) {
    PileListReading out;
    auto first =
        std::find_if(records.begin(), records.end(), [](const CsvRecord& r) { return !IsBlankRecord(r); });
    if (first == records.end()) {
        out.error = u"文件为空：没有表头，也没有桩"_s;
        return out;
    }
    const CsvRecord& header = *first;
    std::array<int, kColumnCount> at;
    at.fill(-1);
    std::array<int, kCheckColumnCount> checksAt;
    checksAt.fill(-1);  // a column not in the header reads as empty cells
    PlacementAt placeAt;
    placeAt.fill(-1);
    for (qsizetype i = 0; i < header.fields.size(); ++i) {
        const QString name = header.fields[i].trimmed();
        const qsizetype place = [&] {
            for (qsizetype k = 0; k < PilePlacementColumns().size(); ++k)
                if (PilePlacementColumns()[k].compare(name, Qt::CaseInsensitive) == 0) return k;
            return qsizetype(-1);
        }();
        if (place >= 0) {
            if (placeAt[size_t(place)] >= 0) {
                out.error = u"表头中 "_s + PilePlacementColumns()[place] + u" 列出现了两次"_s;
                out.errorLine = header.line;
                return out;
            }
            placeAt[size_t(place)] = int(i);
            out.placementColumns = true;
            continue;
        }
        const qsizetype check = PileCheckColumns().indexOf(name, 0);
        const qsizetype checkAnyCase = check >= 0 ? check : [&] {
            for (qsizetype k = 0; k < PileCheckColumns().size(); ++k)
                if (PileCheckColumns()[k].compare(name, Qt::CaseInsensitive) == 0) return k;
            return qsizetype(-1);
        }();
        if (checkAnyCase >= 0) {
            if (checksAt[size_t(checkAnyCase)] >= 0) {
                out.error = u"表头中 "_s + PileCheckColumns()[checkAnyCase] + u" 列出现了两次"_s;
                out.errorLine = header.line;
                return out;
            }
            checksAt[size_t(checkAnyCase)] = int(i);
            out.checkColumns = true;
            continue;
        }
        const qsizetype column = PileColumns().indexOf(name.toLower());
        if (column < 0) continue;  // other columns of the spreadsheet are left alone
        if (at[size_t(column)] >= 0) {
            out.error = u"表头中 "_s + PileColumns()[column] + u" 列出现了两次"_s;
            out.errorLine = header.line;
            return out;
        }
        at[size_t(column)] = int(i);
    }
    QStringList missing;
    for (int column = 0; column < kColumnCount; ++column)
        if (at[size_t(column)] < 0) missing << PileColumns()[column];
    if (!missing.isEmpty()) {
        out.error =
            u"表头缺少列："_s + missing.join(u", "_s) + u"（应有 "_s + PileColumns().join(u',') + u"）"_s;
        out.errorLine = header.line;
        return out;
    }
    const qsizetype headerSize = header.fields.size();

    std::optional<PileBuilder> builder;
    for (auto it = first + 1; it != records.end(); ++it) {
        const CsvRecord& row = *it;
        if (IsBlankRecord(row)) continue;
        const QString name = Cell(row, at[kPile]).trimmed();
        const bool starts = !name.isEmpty() && (out.piles.empty() || name != out.piles.back().name);
        if (starts) {
            // The previous pile ends before the list grows: growing it moves the piles.
            if (builder) builder->finish();
            PileInput& pile = out.piles.emplace_back();
            pile.name = name;
            pile.line = row.line;
            builder.emplace(pile, at, checksAt, placeAt);
        } else if (out.piles.empty()) {
            PileInput& pile = out.piles.emplace_back();
            pile.line = row.line;
            pile.error = u"pile 列为空：第一行须写出桩号"_s;
            pile.errorLine = row.line;
            builder.emplace(pile, at, checksAt, placeAt);
            continue;
        }
        PileInput& pile = out.piles.back();
        bool extra = false;
        for (qsizetype i = headerSize; i < row.fields.size(); ++i)
            extra = extra || !row.fields[i].trimmed().isEmpty();
        if (extra && pile.error.isEmpty()) {
            pile.error = u"单元格多于表头的列（含逗号的文字须加引号）"_s;
            pile.errorLine = row.line;
        }
        if (starts)
            builder->firstRow(row);
        else
            builder->nextRow(row);
    }
    if (builder) builder->finish();
    return out;
}

PileResult ComputePile(const PileInput& pile, bool keepRecord) {
    PileResult out;
    if (!pile.error.isEmpty()) {
        out.message = pile.error;
        return out;
    }
    const CapacityOutcome outcome = ComputeCapacity(pile.request);
    out.message = StatusTextAfter(outcome);
    if (!outcome.ok()) return out;
    out.computed = true;
    out.texts = outcome.texts;
    out.beyondStandardCount = outcome.result.beyondStandardCount;
    out.checks = ChecksOf(outcome.result, pile.request.precision);
    out.conclusion = ConclusionOf(outcome.result);
    out.hints = ConclusionNotes(out.conclusion);
    if (const QString hint = SocketHintText(out.checks.socket); !hint.isEmpty()) out.hints << hint;
    if (keepRecord) {
        out.record = MakePileRecord(pile.request, outcome.result, outcome.rows);
        out.record->name = pile.name;  // the books print the pile's own name
    }
    return out;
}

std::vector<PileResult> ComputePileBatch(const std::vector<PileInput>& piles,
                                         const PileBatchOptions& options) {
    const qint64 n = qint64(piles.size());
    std::vector<PileResult> results(piles.size());
    constexpr qint64 kBlock = 512;
    std::atomic<qint64> done{0};
    const std::thread::id caller = std::this_thread::get_id();
    RunInBlocks(n, kBlock, options.threads > 0 ? options.threads : WorkerCount(),
                [&](qint64 begin, qint64 end) {
                    for (qint64 i = begin; i < end; ++i)
                        results[size_t(i)] = ComputePile(piles[size_t(i)], options.keepRecords);
                    const qint64 total = done.fetch_add(end - begin) + (end - begin);
                    // The calling thread works too, and reports between its blocks.
                    if (options.progress && std::this_thread::get_id() == caller)
                        options.progress(qsizetype(total));
                    return true;
                });
    if (options.progress) options.progress(qsizetype(n));
    return results;
}

QStringList PileResultRow(const PileInput& pile, const PileResult& result, bool checks) {
    if (!result.computed) {
        QStringList row{pile.name, {}, {}, {}, {}, result.message};
        if (checks)
            for (qsizetype i = PileResultColumns(false).size(); i < PileResultColumns(true).size(); ++i)
                row << QString();
        return row;
    }
    QStringList row{pile.name,
                    result.texts.qu,
                    result.texts.ra,
                    result.texts.percent,
                    QString::number(result.beyondStandardCount),
                    result.message};
    if (!checks) return row;
    const ChecksResult& c = result.checks;
    const auto ratio = [](const std::optional<RatioCheck>& check) {
        return check ? RatioText(check->ratio) : QString();
    };
    row << (c.soilCounted ? FormatFixed(c.qss, 15, 2) : QString()) << ratio(c.nk) << ratio(c.nkMax)
        << (c.body.made ? FormatFixed(c.body.capacity, 15, 2) : QString()) << ratio(c.n) << ChecksSummary(c)
        << ConclusionText(result.conclusion) << result.hints.join(u"；"_s);
    return row;
}

CalculationBookLines BooksOfPiles(const std::vector<PileResult>& results, const QString& timeText) {
    CalculationBookLines books;
    AppState state;
    for (const PileResult& result : results)
        if (result.computed && result.record)
            AddPileToBooks(state, books.table, books.text, *result.record, timeText);
    books.pileCount = state.PileCount;
    return books;
}

std::vector<QStringList> TableBookCsvRows(const QStringList& tableBook) {
    // The book's columns; the shares in percent, as numbers.
    enum Column { kSection = 1, kSideShare = 10, kEndShare = 12, kColumns = 16 };
    std::vector<QStringList> rows;
    rows.push_back({u"基桩编号"_s, u"桩身截面类型"_s, u"桩身直径d(mm)"_s, u"椭圆直段c(mm)"_s,
                    u"矩形长边a(mm)"_s, u"矩形短边b(mm)"_s, u"桩身面积Ap(m^2)"_s, u"桩身周长μr(m)"_s,
                    u"嵌岩深度hr(m)"_s, u"极限侧阻Qsr(kN)"_s, u"极限侧阻占百分比(%)"_s, u"极限端阻Qpr(kN)"_s,
                    u"极限端阻占百分比(%)"_s, u"嵌岩阻力Qrk(kN)"_s, u"桩承载力Ra(kN)"_s,
                    u"计算结果合规判定"_s});
    // Heading of five lines, one line per pile, footer of four lines.
    constexpr qsizetype kHeading = 5, kFooter = 4;
    for (qsizetype i = kHeading; i + kFooter < tableBook.size(); ++i) {
        QStringList cells = tableBook[i].split(u' ', Qt::SkipEmptyParts);
        // The book centres "圆桩" and "方桩" with blanks inside ("圆  桩"): one cell, unpadded.
        if (cells.size() == kColumns + 1 && cells[kSection].size() == 1 && cells[kSection + 1] == u"桩"_s) {
            cells[kSection] += cells[kSection + 1];
            cells.removeAt(kSection + 1);
        }
        for (qsizetype column = 0; column < cells.size(); ++column) {
            QString& cell = cells[column];
            if (cell == u"-"_s)
                cell.clear();  // the value does not apply to this section
            else if ((column == kSideShare || column == kEndShare) && cell.endsWith(u'%'))
                cell.chop(1);
        }
        rows.push_back(cells);
    }
    return rows;
}

WriteResult WriteTableBookCsv(const QString& path, const QStringList& tableBook, TextEncoding encoding) {
    const std::vector<QStringList> rows = TableBookCsvRows(tableBook);
    return WriteCsvFile(
        path, qsizetype(rows.size()), [&rows](qsizetype i) { return rows[size_t(i)]; }, encoding);
}

}  // namespace ormolan
