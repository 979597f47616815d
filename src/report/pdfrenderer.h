#pragma once
// The report document drawn as a PDF: A4 pages in each section's orientation, text in
// WenQuanYi Zen Hei (a TrueType font, embedded as a subset, whose text layer reads back
// exactly), tables with a rule around every cell and their heading rows repeated on every
// page, subscripts and superscripts smaller and off the baseline, and on every page the
// section's header and the footer "第 n 页 共 N 页" with the program.

#include <QByteArray>
#include <QString>

#include "report/document.h"

namespace ormolan::report {

// The family every text of the PDF is drawn in (fonts-wqy-zenhei).
inline constexpr char16_t kPdfFontFamily[] = u"WenQuanYi Zen Hei";

struct PdfResult {
    QByteArray bytes;  // the PDF file
    QString error;     // empty on success; otherwise why nothing could be drawn
    int pages = 0;
    bool ok() const { return error.isEmpty(); }
};

PdfResult RenderPdf(const Document& document);

}  // namespace ormolan::report
