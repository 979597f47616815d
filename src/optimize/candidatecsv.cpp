/*
 * Converts between CSV records and the optimization screen's data. Reading stops at the first
 * problem and may leave the texts partly filled, so ok() has to be checked before they are used.
 * Writing builds each row through CandidateCsvRow when WriteCsvFile asks for it, so both write
 * functions produce the same rows; the second also reports progress and passes on a stop request.
 */
#include "candidatecsv.h"

#include <algorithm>

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

MainScreenSettings StartMainScreenSettings() {
    MainScreenSettings s;
    s.row0 = {u"1"_s, u"1.00"_s, u"中风化"_s, u"较完整"_s, u"0.65"_s, u"25.00"_s, u"9000.00"_s, u"800.00"_s};
    s.coefficientOn = false;
    s.coefficientText = u"1.1"_s;
    s.precision = ResultPrecision::Units;
    return s;
}

RangesFileReading ReadRangesCsv(const std::vector<CsvRecord>& records) {
    RangesFileReading out;
    // A record without fields counts as blank too, since all_of is true for an empty range.
    auto blank = [](const CsvRecord& r) {
        return std::all_of(r.fields.begin(), r.fields.end(),
                           [](const QString& f) { return f.trimmed().isEmpty(); });
    };
    auto it = std::find_if(records.begin(), records.end(), [&](const CsvRecord& r) { return !blank(r); });
    if (it == records.end()) {
        out.error = u"文件为空：没有表头，也没有优化项"_s;
        return out;
    }
    const QStringList expected = {u"option"_s, u"min"_s, u"max"_s, u"step"_s};
    QStringList header;
    for (const QString& f : it->fields) header << f.trimmed().toLower();
    // Only the first four columns are compared: further columns are ignored, a shorter header
    // fails.
    if (header.mid(0, 4) != expected) {
        out.error = u"表头应为 option,min,max,step"_s;
        out.errorLine = it->line;
        return out;
    }
    const RangeGridTexts grid = RangeGridDefaults();
    bool seen[kRangeRows] = {};
    for (++it; it != records.end(); ++it) {
        if (blank(*it)) continue;
        const QString option = it->fields.value(0).trimmed();
        int row = -1;
        // After trimming, a name must match exactly and an index must be in plain form: "7" finds
        // row 7, "07" finds nothing.
        for (int r = 0; r < kRangeRows; ++r)
            if (option == grid[size_t(r)][0] || option == QString::number(r)) row = r;
        if (row < 0) {
            out.error = u"“"_s + option + u"”不是优化项（应为优化项的名称或序号 0～7）"_s;
            out.errorLine = it->line;
            return out;
        }
        // A row named once by its text and once by its index lands on the same `row`, so that
        // counts as a duplicate as well.
        if (seen[row]) {
            out.error = u"优化项“"_s + grid[size_t(row)][0] + u"”出现了两次"_s;
            out.errorLine = it->line;
            return out;
        }
        seen[row] = true;
        // A short record gives empty strings here. The texts are kept as read, neither trimmed nor
        // checked as numbers.
        for (int i = 0; i < 3; ++i) out.texts[size_t(row)][size_t(i)] = it->fields.value(i + 1);
    }
    QStringList missing;
    for (int r = 0; r < kRangeRows; ++r)
        if (!seen[r]) missing << grid[size_t(r)][0];
    // errorLine stays 0, because an absent row belongs to no line of the file.
    if (!missing.isEmpty()) out.error = u"缺少优化项："_s + missing.join(u"、"_s);
    return out;
}

qsizetype CandidateCsvRowCount(const CandidateTableModel& list) {
    return qsizetype(list.rowCount()) + 1;
}

QStringList CandidateCsvRow(const CandidateTableModel& list, qsizetype index) {
    QStringList row;
    row.reserve(kCandidateColumns);
    for (int column = 0; column < kCandidateColumns; ++column)
        row << (index == 0 ? CandidateHeaderText(column).trimmed() : list.text(int(index - 1), column));
    return row;
}

WriteResult WriteCandidateListCsv(const QString& path, const CandidateTableModel& list,
                                  TextEncoding encoding) {
    return WriteCsvFile(
        path, CandidateCsvRowCount(list), [&list](qsizetype i) { return CandidateCsvRow(list, i); },
        encoding);
}

WriteResult WriteCandidateListCsv(const QString& path, const CandidateTableModel& list, TextEncoding encoding,
                                  JobControl& control) {
    const qsizetype rows = list.rowCount();
    control.start(rows);
    qsizetype counted = 0;  // list rows written, the header row aside
    const auto count = [&](qsizetype written) {
        // `written` includes the header: 1 gives 0 list rows, 101 gives 100. Only the difference
        // from the previous call is added.
        const qsizetype listed = std::max<qsizetype>(0, written - 1);
        control.add(listed - counted);
        counted = listed;
    };
    const WriteResult written = WriteCsvFile(
        path, CandidateCsvRowCount(list), [&list](qsizetype i) { return CandidateCsvRow(list, i); }, encoding,
        [&](qsizetype done) {
            count(done);
            return !control.stopRequested();
        });
    // Adds whatever the last progress call left uncounted, or 0 if nothing; a failed write keeps
    // the count it had reached.
    if (written.ok()) count(rows + 1);
    return written;
}

}  // namespace ormolan
