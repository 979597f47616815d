#pragma once
// The optimization screen's inputs and lists as spreadsheet rows: the ranges grid read from
// a CSV file, the main screen's start state that every candidate is built on, and a
// candidate list written as CSV.

#include <QString>
#include <QStringList>
#include <vector>

#include "book/csv.h"
#include "optimize/candidates.h"
#include "optimize/enumeration.h"
#include "optimize/ranges.h"
#include "work/workers.h"

namespace ormolan {

// What the main screen holds when the window starts: row 0 of the layer grid
// ("1", "1.00", "中风化", "较完整", "0.65", "25.00", "9000.00", "800.00"), the coefficient
// switch off with "1.1", whole units.
MainScreenSettings StartMainScreenSettings();

// The ranges file: a header "option,min,max,step" (names as written), then one row per row
// of the ranges grid, named by its option text ("桩身截面类型", ..., "岩石强度 frk(MPa)")
// or its row index 0..7, in any order. Rows 0..7 must all be there.
struct RangesFileReading {
    RangeTexts texts;
    QString error;
    int errorLine = 0;
    bool ok() const { return error.isEmpty(); }
};
RangesFileReading ReadRangesCsv(const std::vector<CsvRecord>& records);

// Row 0 of the CSV of a list is its column headers (as the list shows them, without the
// padding and the sort arrows), row i + 1 the texts of the list's row i.
qsizetype CandidateCsvRowCount(const CandidateTableModel& list);
QStringList CandidateCsvRow(const CandidateTableModel& list, qsizetype index);
// "导出CSV" of a candidate list: those rows written with WriteCsvFile.
WriteResult WriteCandidateListCsv(const QString& path, const CandidateTableModel& list,
                                  TextEncoding encoding = TextEncoding::Utf8);
// The same for a background thread (the list not changed meanwhile): `control` counts the
// rows written and a stop request ends the write within a few milliseconds, the old file as
// it was; the result then names the file and "已停止".
WriteResult WriteCandidateListCsv(const QString& path, const CandidateTableModel& list, TextEncoding encoding,
                                  JobControl& control);

}  // namespace ormolan
