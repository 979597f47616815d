#pragma once
// The optimization screen's inputs and lists as spreadsheet rows: the ranges grid read from
// a CSV file, the main screen's start state that every candidate is built on, and a
// candidate list written as CSV.

#include <QString>
#include <QStringList>
#include <array>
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

// The bytes of rows [begin, end) of the CSV of a list's rows (in the list's order), each
// followed by CR LF, in `encoding`: CsvLine of CandidateCsvRow, made without a text a cell
// (the number cells are ASCII and need no quotes, the section names are made once). append()
// may run on several threads at once; the rows must not change meanwhile.
class CandidateCsvBytes {
  public:
    CandidateCsvBytes(CandidateRowsView rows, const CandidateListFormat& format, TextEncoding encoding);
    // False, with GbkRefusalMessage in `error`, for a text GBK cannot hold.
    bool append(QByteArray& out, qsizetype begin, qsizetype end, QString& error) const;

  private:
    bool encoded(QByteArray& out, const QString& text, QString& error) const;

    CandidateRowsView rows_;
    CandidateListFormat format_;
    TextEncoding encoding_;
    std::array<QByteArray, 5> sections_;  // by CandidateSection, 1..4
};

// "导出CSV" of a candidate list: those rows made on `workers` threads, a batch at a time, and
// written through the safe save (WriteCsvRowsInParallel); the command line writes its CSV
// the same way. For a background thread too (the rows not changed meanwhile): `control` (may
// be null) counts the rows written, and a stop request ends the write within a few
// milliseconds, the old file as it was; the result then names the file and "已停止".
WriteResult WriteCandidateCsv(const QString& path, CandidateRowsView rows, const CandidateListFormat& format,
                              TextEncoding encoding, JobControl* control = nullptr,
                              int workers = WorkerCount());
// The same for a list's rows in its present order.
WriteResult WriteCandidateListCsv(const QString& path, const CandidateTableModel& list,
                                  TextEncoding encoding = TextEncoding::Utf8);
WriteResult WriteCandidateListCsv(const QString& path, const CandidateTableModel& list, TextEncoding encoding,
                                  JobControl& control);

}  // namespace ormolan
