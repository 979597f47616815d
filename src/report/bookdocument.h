#pragma once
// The calculation books as one paged document with a title page: written as PDF or printed.
//
// The books are a document of the one paged model (report/document.h), drawn by the one
// renderer (report/pagerenderer.h) onto any paged device (QPdfWriter, QPrinter): the title
// page with the project information, the text book in A4 portrait with every pile starting
// on a new page, the table book in A4 landscape with its heading repeated on every page, and
// on every page a header (项目名称, the book title) and a footer ("第 n 页 共 N 页", the program
// and its version). Book lines are drawn exactly as the books hold them, in a monospaced
// TrueType font whose ideographs are two columns wide, so that the columns line up and the
// text layer reads back as the books.

#include <QString>
#include <QStringList>

#include "book/bookfile.h"
#include "book/projectinfo.h"
#include "report/document.h"
#include "report/pagerenderer.h"

class QPagedPaintDevice;
class QPrinter;

namespace ormolan {

using report::LandscapePages;
using report::RenderResult;

// The books' PDF by default: named after the books' text files, apart from the report's.
inline constexpr char16_t kBooksPdfFileName[] = u"嵌岩桩计算书(依据JGJT72-2017)_书本.pdf";
// The font of every text of the document (fonts-wqy-zenhei).
inline constexpr char16_t kBooksFontFamily[] = u"WenQuanYi Zen Hei Mono";

// The books as the program holds them.
struct BooksContent {
    QStringList tableBook;
    QStringList textBook;
    int pileCount = 0;
};

// The document of the books: the title page, the text book from a new page for every pile,
// the table book with its heading on every page.
report::Document BooksDocument(const BooksContent& books, const ProjectInfo& info);

// Draws the whole document onto `device`, which must not be painted on yet; the device's
// page size and orientation are set page by page. `control` (may be null) counts what is
// drawn and can stop the drawing ("已停止").
RenderResult RenderBooks(QPagedPaintDevice& device, const BooksContent& books, const ProjectInfo& info,
                         LandscapePages landscape = LandscapePages::OwnOrientation,
                         JobControl* control = nullptr);

// Writes the document as a PDF file at `path`, replacing it only once the whole document is
// written: on any failure (or a stop through `control`) no file (and no part of one) is left
// at `path` and the one there stays, and the error names the file and the reason.
WriteResult WriteBooksPdf(const QString& path, const BooksContent& books, const ProjectInfo& info,
                          JobControl* control = nullptr);

// Prints the document on `printer`, the same pages as the PDF.
RenderResult PrintBooks(QPrinter& printer, const BooksContent& books, const ProjectInfo& info);

}  // namespace ormolan
