/*
 * Builds the CSV text by copying the header constant and appending the rows in view order, with
 * the section labels converted to UTF-8 once per call instead of once per row.
 */
#include "scattercsv.h"

#include "screen/curves.h"

namespace ormolan {

void AppendCandidateCsvLines(QByteArray& csv, CandidateRowsView rows, const CandidateListFormat& format) {
    // Indexed by the section's enum value, 1 to 4, so slot 0 is left empty.
    QByteArray labels[5];
    for (const CandidateSection s : {CandidateSection::Round, CandidateSection::Elliptical,
                                     CandidateSection::Rectangular, CandidateSection::Square})
        labels[int(s)] = CandidateSectionLabel(s).remove(u' ').toUtf8();
    for (const CandidateRow& row : rows) {
        csv += CandidateCellText(row, 0, format).toLatin1();  // "ZH-051", as the list names it
        csv += ',';
        const int section = int(row.section);
        // Any other section value leaves this field empty; the comma after it is still written, so
        // Ra stays in the fourth column.
        if (section >= 1 && section <= 4) csv += labels[section];
        csv += ',';
        csv += ShortestNumberText(row.size1);
        csv += ',';
        csv += ShortestNumberText(row.ra);
        csv += "\r\n";
    }
}

QByteArray CandidateCsv(CandidateRowsView rows, const CandidateListFormat& format) {
    QByteArray csv(kCandidateCsvHeader);
    AppendCandidateCsvLines(csv, rows, format);
    return csv;
}

}  // namespace ormolan
