/*
 * Turns the records of a strata or borehole table into ground texts, keeping beside them the line
 * each one came from. FirstRecord finds the header, Header maps the known columns to their
 * positions, and the two readers fetch cells through that map with Cell. Reading stops at the
 * first fault, which goes into the result, so a caller must look at ok() before using the rows.
 * Depths, levels and strengths stay trimmed text and are not parsed here. The LineOf overloads
 * turn a fault found later, given by index, back into a line of the table.
 */
#include "groundcsv.h"

#include <algorithm>
#include <array>

#include "screen/inputrules.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

// A record without fields counts as blank too, since all_of holds for an empty range.
bool IsBlank(const CsvRecord& record) {
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](const QString& f) { return f.trimmed().isEmpty(); });
}

// Index -1 (a column the header lacks) and a row shorter than the header both read as an empty
// cell, so the readers need no bounds checks of their own.
QString Cell(const CsvRecord& record, int index) {
    return index >= 0 && index < record.fields.size() ? record.fields[index] : QString();
}

// The columns of the header by name (any case); -1 for a column it lacks. A fault for a
// column twice or a required one missing.
template <std::size_t N>
GroundFault Header(const CsvRecord& header, const QStringList& names, const std::vector<int>& required,
                   std::array<int, N>& at) {
    at.fill(-1);
    for (qsizetype i = 0; i < header.fields.size(); ++i) {
        const QString name = header.fields[i].trimmed();
        // k is the index in names, so the map follows the order of the name list: the header
        // "Kind,note,stratum" read against StrataColumns gives at[0] = 2, at[2] = 0 and -1
        // elsewhere. A column such as note matches nothing and may even be repeated.
        for (qsizetype k = 0; k < names.size(); ++k) {
            if (names[k].compare(name, Qt::CaseInsensitive) != 0) continue;
            if (at[std::size_t(k)] >= 0) return {u"表头中 "_s + names[k] + u" 列出现了两次"_s, header.line};
            at[std::size_t(k)] = int(i);
        }
    }
    // Gathered before reporting, so that one message names the missing columns together.
    QStringList missing;
    for (int k : required)
        if (at[std::size_t(k)] < 0) missing << names[k];
    if (!missing.isEmpty())
        return {u"表头缺少列："_s + missing.join(u", "_s) + u"（应有 "_s + names.join(u',') + u"）"_s,
                header.line};
    return {};
}

// A degree given by its name or its item index, as its name; empty stays empty.
bool Degree(const QString& cell, const QStringList& items, QString& out) {
    const QString text = cell.trimmed();
    out.clear();
    if (text.isEmpty()) return true;
    // The name is tried before the number, so an item's own text wins over an index. Otherwise "1"
    // gives items[1], and a number outside 0 to size - 1 is refused.
    if (items.contains(text)) {
        out = text;
        return true;
    }
    bool number = false;
    const int index = text.toInt(&number);
    if (!number || index < 0 || index >= items.size()) return false;
    out = items[index];
    return true;
}

QString DegreeFault(const QString& column, const QString& cell, const QStringList& items) {
    return column + u" 列的“"_s + cell.trimmed() + u"”不是可选的项（"_s + items.join(u'、') +
           u"，或序号 0～"_s + QString::number(items.size() - 1) + u"）"_s;
}

// Blank records above the header are passed over; end() means that there is no header at all.
std::vector<CsvRecord>::const_iterator FirstRecord(const std::vector<CsvRecord>& records) {
    return std::find_if(records.begin(), records.end(), [](const CsvRecord& r) { return !IsBlank(r); });
}

}  // namespace

// The order must match the enum in ReadStrataCsv, whose values index this list and the position
// map alike.
const QStringList& StrataColumns() {
    static const QStringList columns = {u"stratum"_s,   u"name"_s, u"kind"_s, u"qsik"_s, u"weathering"_s,
                                        u"integrity"_s, u"kv"_s,   u"frk"_s,  u"qpr"_s,  u"qsir"_s};
    return columns;
}

// Kept in the order of the enum in ReadBoreholesCsv.
const QStringList& BoreholeColumns() {
    static const QStringList columns = {u"borehole"_s, u"ground_level"_s, u"x"_s,
                                        u"y"_s,        u"stratum"_s,      u"bottom_depth"_s};
    return columns;
}

// An empty table gives false, so ImportGround hands it to ReadStrataCsv, which reports the empty
// file.
bool IsBoreholeHeader(const std::vector<CsvRecord>& records) {
    const auto first = FirstRecord(records);
    if (first == records.end()) return false;
    return std::any_of(first->fields.begin(), first->fields.end(), [](const QString& f) {
        return f.trimmed().compare(u"borehole"_s, Qt::CaseInsensitive) == 0;
    });
}

StrataCsv ReadStrataCsv(const std::vector<CsvRecord>& records) {
    StrataCsv out;
    const auto first = FirstRecord(records);
    if (first == records.end()) {
        out.fault = {u"文件为空：没有表头，也没有地层"_s};
        return out;
    }
    enum { kStratum, kName, kKind, kQsik, kWeathering, kIntegrity, kKv, kFrk, kQpr, kQsir, kCount };
    std::array<int, kCount> at;
    out.fault = Header(*first, StrataColumns(), {kStratum, kName, kKind}, at);
    if (!out.ok()) return out;
    for (auto it = first + 1; it != records.end(); ++it) {
        const CsvRecord& row = *it;
        if (IsBlank(row)) continue;
        const auto cell = [&](int column) { return Cell(row, at[std::size_t(column)]); };
        // Gives back a copy of out with the fault set; the strata read before the faulty row are
        // still in it.
        const auto fail = [&](QString message) {
            out.fault = {std::move(message), row.line};
            return out;
        };
        StratumTexts s;
        s.id = cell(kStratum).trimmed();
        s.name = cell(kName).trimmed();
        const std::optional<StratumKind> kind = StratumKindOf(cell(kKind));
        if (!kind)
            return fail(u"kind 列应为“土”（或 soil）或“岩”（或 rock），而不是“"_s + cell(kKind).trimmed() +
                        u"”"_s);
        s.kind = *kind;
        // A value belonging to the other kind is refused rather than dropped, so nothing written
        // in the table is lost unnoticed.
        if (s.kind == StratumKind::Soil) {
            for (int column : {int(kWeathering), int(kIntegrity), int(kKv), int(kFrk), int(kQpr), int(kQsir)})
                if (!cell(column).trimmed().isEmpty())
                    return fail(u"土层的 "_s + StrataColumns()[column] + u" 列应为空"_s);
            s.qsik = cell(kQsik).trimmed();
        } else {
            if (!cell(kQsik).trimmed().isEmpty()) return fail(u"岩层的 qsik 列应为空"_s);
            if (!Degree(cell(kWeathering), WeatheringItems(), s.weathering))
                return fail(DegreeFault(u"weathering"_s, cell(kWeathering), WeatheringItems()));
            if (!Degree(cell(kIntegrity), IntegrityItems(), s.integrity))
                return fail(DegreeFault(u"integrity"_s, cell(kIntegrity), IntegrityItems()));
            s.kv = cell(kKv).trimmed();
            s.frk = cell(kFrk).trimmed();
            s.qpr = cell(kQpr).trimmed();
            s.qsir = cell(kQsir).trimmed();
        }
        // Both lists grow together: LineOf uses a stratum's index to look up its line.
        out.strata.push_back(std::move(s));
        out.lines.push_back(row.line);
    }
    return out;
}

BoreholesCsv ReadBoreholesCsv(const std::vector<CsvRecord>& records) {
    BoreholesCsv out;
    const auto first = FirstRecord(records);
    if (first == records.end()) {
        out.fault = {u"文件为空：没有表头，也没有钻孔"_s};
        return out;
    }
    enum { kBorehole, kGround, kX, kY, kStratum, kBottom, kCount };
    std::array<int, kCount> at;
    out.fault = Header(*first, BoreholeColumns(), {kBorehole, kGround, kStratum, kBottom}, at);
    if (!out.ok()) return out;
    // Copy of the current borehole's first row, which its later rows are compared with.
    CsvRecord firstRow;
    for (auto it = first + 1; it != records.end(); ++it) {
        const CsvRecord& row = *it;
        if (IsBlank(row)) continue;
        const auto cell = [&](const CsvRecord& r, int column) {
            return Cell(r, at[std::size_t(column)]).trimmed();
        };
        const auto fail = [&](QString message) {
            out.fault = {std::move(message), row.line};
            return out;
        };
        const QString name = cell(row, kBorehole);
        const bool starts = !name.isEmpty() && (out.boreholes.empty() || name != out.boreholes.back().name);
        if (starts) {
            BoreholeTexts& hole = out.boreholes.emplace_back();
            hole.name = name;
            hole.groundLevel = cell(row, kGround);
            hole.x = cell(row, kX);
            hole.y = cell(row, kY);
            out.lines.push_back(row.line);
            out.layerLines.emplace_back();
            firstRow = row;
        } else if (out.boreholes.empty()) {
            return fail(u"borehole 列为空：第一行须写出钻孔名"_s);
        } else {
            for (int column : {int(kGround), int(kX), int(kY)}) {
                // The comparison is of texts, not numbers: 5.0 on the first row and 5.00 on a
                // later one is a fault.
                const QString text = cell(row, column);
                if (!text.isEmpty() && text != cell(firstRow, column))
                    return fail(BoreholeColumns()[column] + u" 列与本钻孔第一行（第 "_s +
                                QString::number(firstRow.line) + u" 行）不同"_s);
            }
        }
        const QString stratum = cell(row, kStratum), bottom = cell(row, kBottom);
        // A row with neither cell adds no layer, so a borehole may have a row of its own. With one
        // of the two filled the layer is kept, half empty.
        if (stratum.isEmpty() && bottom.isEmpty()) continue;
        out.boreholes.back().layers.push_back({stratum, bottom});
        out.layerLines.back().push_back(row.line);
    }
    return out;
}

int LineOf(const GroundFault& fault, const StrataCsv& strata) {
    if (fault.stratum < 0 || std::size_t(fault.stratum) >= strata.lines.size()) return 0;
    return strata.lines[std::size_t(fault.stratum)];
}

// Indices below firstBorehole belong to boreholes that stand before the table's own: with
// firstBorehole 2, fault.borehole 3 is the table's entry 1. A fault without a usable layer index
// falls back to the borehole's first line.
int LineOf(const GroundFault& fault, const BoreholesCsv& boreholes, std::size_t firstBorehole) {
    if (fault.borehole < 0 || std::size_t(fault.borehole) < firstBorehole) return 0;
    const std::size_t hole = std::size_t(fault.borehole) - firstBorehole;
    if (hole >= boreholes.lines.size()) return 0;
    const std::vector<int>& layers = boreholes.layerLines[hole];
    if (fault.layer >= 0 && std::size_t(fault.layer) < layers.size()) return layers[std::size_t(fault.layer)];
    return boreholes.lines[hole];
}

QString LinedMessage(const GroundFault& fault) {
    if (fault.line <= 0) return fault.message;
    return u"第 "_s + QString::number(fault.line) + u" 行："_s + fault.message;
}

}  // namespace ormolan
