#pragma once
// The report document drawn as a PDF by the one renderer (pagerenderer.h): A4 pages in each
// section's orientation, text in WenQuanYi Zen Hei (a TrueType font, embedded as a subset,
// whose text layer reads back exactly), tables with a rule around every cell and their heading
// rows repeated on every page, subscripts and superscripts smaller and off the baseline, and on
// every page the section's header and the footer "第 n 页 共 N 页" with the program.
//
// A long report is written as it is drawn: the pages are laid out on the workers (counted
// first, for the footer's page count), painted in runs of consecutive pages on the workers,
// each run by a QPdfWriter of its own, and the runs joined in order into one file (their
// objects numbered anew, one page tree), a window of runs at a time, so that memory stays
// bounded whatever the number of piles. The runs are the same whatever the number of workers,
// so the file is too.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "book/bookfile.h"
#include "report/document.h"

namespace ormolan {
class JobControl;
}

namespace ormolan::report {

// The family every text of the report is drawn in (fonts-wqy-zenhei).
inline constexpr char16_t kPdfFontFamily[] = u"WenQuanYi Zen Hei";
// Device pixels an inch of the PDF files.
inline constexpr int kPdfResolution = 1200;

struct PdfResult {
    QByteArray bytes;  // the PDF file
    QString error;     // empty on success; otherwise why nothing could be drawn
    int pages = 0;
    bool ok() const { return error.isEmpty(); }
};

// The PDF of `document`, whole, made as the file writer makes it.
PdfResult RenderPdf(const Document& document, const QDateTime& created = QDateTime::currentDateTimeUtc());

// The PDF of `source` for the safe save: each call appends the file's next bytes. The source
// must outlive the writing. `control` (may be null) counts the work and can stop it ("已停止").
FillBlock PdfWriting(const DocumentSource& source, const QDateTime& created = QDateTime::currentDateTimeUtc(),
                     JobControl* control = nullptr);

}  // namespace ormolan::report
