#pragma once
// The candidate scatter's data as CSV for a spreadsheet: number, section, d|a and Ra of each row.

#include <QByteArray>
#include <QString>
#include <span>

#include "optimize/candidates.h"

namespace ormolan {

// UTF-8 with a byte-order mark, comma separated, CR LF after every line; each candidate named
// as its list names it, numbers as the shortest texts that read back as the same double.
// Header "编号,截面,d|a(mm),Ra(kN)"; one line per row in the list's order, such as
// "ZH-017,矩形桩,1200,5321.5".
inline constexpr char kCandidateCsvHeader[] = "\xEF\xBB\xBF编号,截面,d|a(mm),Ra(kN)\r\n";
// Appends one line per row to `csv`.
void AppendCandidateCsvLines(QByteArray& csv, CandidateRowsView rows, const CandidateListFormat& format);
// The whole text, header first.
QByteArray CandidateCsv(CandidateRowsView rows, const CandidateListFormat& format);

}  // namespace ormolan
