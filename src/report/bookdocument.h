#pragma once
// The calculation books as one paged document with a title page: written as PDF or printed.
//
// One renderer draws the document onto any paged device (QPdfWriter, QPrinter): the title
// page with the project information, the text book in A4 portrait with every pile starting
// on a new page, the table book in A4 landscape with its heading repeated on every page, and
// on every page a header (项目名称, the book title) and a footer ("第 n 页 共 N 页", the program
// and its version). Book lines are drawn exactly as the books hold them, in a monospaced
// TrueType font whose ideographs are two columns wide, so that the columns line up and the
// text layer reads back as the books.

#include <QString>
#include <QStringList>
#include <vector>

#include "book/bookfile.h"
#include "book/projectinfo.h"
#include "work/workers.h"

class QPagedPaintDevice;
class QPrinter;

namespace ormolan {

inline constexpr char16_t kPdfReportFileName[] = u"嵌岩桩计算书(依据JGJT72-2017).pdf";
// The font of every text of the document (fonts-wqy-zenhei).
inline constexpr char16_t kReportFontFamily[] = u"WenQuanYi Zen Hei Mono";

// The books as the program holds them.
struct ReportBooks {
    QStringList tableBook;
    QStringList textBook;
    int pileCount = 0;
};

enum class ReportPageKind { Title, Text, Table };

// One page of the document: `count` book lines from `first` (for a table page, below the
// repeated heading).
struct ReportPage {
    ReportPageKind kind = ReportPageKind::Title;
    qsizetype first = 0;
    qsizetype count = 0;
};

// The pages for books whose pages hold `textLines` and `tableLines` lines (the table's
// heading included): the title page, then every pile of the text book from a new page, then
// the table book with its heading on every page.
std::vector<ReportPage> PlanReportPages(const ReportBooks& books, int textLines, int tableLines);

struct RenderResult {
    QString error;  // empty on success; otherwise why nothing could be drawn
    int pages = 0;
    bool ok() const { return error.isEmpty(); }
};

// How the landscape table pages reach the device: with their own orientation (PDF), or turned
// by a quarter across portrait sheets (printers, the print preview: their page layout cannot
// change once printing has begun).
enum class LandscapePages { OwnOrientation, RotatedOnPortrait };

// Draws the whole document onto `device`, which must not be painted on yet; the device's
// page size and orientation are set page by page. `control` (may be null) counts the pages
// drawn; asked to stop, the drawing ends after the page it is on ("已停止").
RenderResult RenderBooks(QPagedPaintDevice& device, const ReportBooks& books, const ProjectInfo& info,
                         LandscapePages landscape = LandscapePages::OwnOrientation,
                         JobControl* control = nullptr);

// Writes the document as a PDF file at `path`, replacing it only once the whole document is
// written: on any failure (or a stop through `control`) no file (and no part of one) is left
// at `path` and the one there stays, and the error names the file and the reason.
WriteResult WriteBooksPdf(const QString& path, const ReportBooks& books, const ProjectInfo& info,
                          JobControl* control = nullptr);

// Prints the document on `printer`, the same pages as the PDF.
RenderResult PrintBooks(QPrinter& printer, const ReportBooks& books, const ProjectInfo& info);

}  // namespace ormolan
