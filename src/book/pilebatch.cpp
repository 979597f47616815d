#include "pilebatch.h"

#include <QHash>
#include <algorithm>
#include <atomic>
#include <thread>

#include "book/appstate.h"
#include "book/books.h"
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
    return index < record.fields.size() ? record.fields[index] : QString();
}

bool IsBlankRecord(const CsvRecord& record) {
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](const QString& f) { return f.trimmed().isEmpty(); });
}

class PileBuilder {
  public:
    PileBuilder(PileInput& pile, const std::array<int, kColumnCount>& at) : pile_(pile), at_(at) {}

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
    bool item(const CsvRecord& row, int column, const QString& name, const QStringList& items, Enum& value) {
        const QString text = cell(row, column);
        if (text.trimmed().isEmpty()) return true;  // the main screen's start value
        const int index = ItemIndexOf(text, items);
        if (index < 0) {
            fail(ItemError(name, text, items), row.line);
            return false;
        }
        value = Enum(index);
        return true;
    }

    void layerRow(const CsvRecord& row) {
        if (!pile_.error.isEmpty()) return;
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
    CsvRecord first_;
};

}  // namespace

const QStringList& PileColumns() {
    static const QStringList columns = {u"pile"_s,  u"section"_s, u"d"_s,           u"c"_s,
                                        u"mode"_s,  u"basis"_s,   u"coefficient"_s, u"precision"_s,
                                        u"layer"_s, u"lr"_s,      u"weathering"_s,  u"integrity"_s,
                                        u"kv"_s,    u"frk"_s,     u"qpr"_s,         u"qsir"_s};
    return columns;
}

const QStringList& PileResultColumns() {
    static const QStringList columns = {u"pile"_s,      u"Qu"_s,     u"Ra"_s,
                                        u"end_share"_s, u"beyond"_s, u"message"_s};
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
    for (qsizetype i = 0; i < header.fields.size(); ++i) {
        const qsizetype column = PileColumns().indexOf(header.fields[i].trimmed().toLower());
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
            PileInput& pile = out.piles.emplace_back();
            pile.name = name;
            pile.line = row.line;
            builder.emplace(pile, at);
        } else if (out.piles.empty()) {
            PileInput& pile = out.piles.emplace_back();
            pile.line = row.line;
            pile.error = u"pile 列为空：第一行须写出桩号"_s;
            pile.errorLine = row.line;
            builder.emplace(pile, at);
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

QStringList PileResultRow(const PileInput& pile, const PileResult& result) {
    if (!result.computed) return {pile.name, {}, {}, {}, {}, result.message};
    return {pile.name,
            result.texts.qu,
            result.texts.ra,
            result.texts.percent,
            QString::number(result.beyondStandardCount),
            result.message};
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
