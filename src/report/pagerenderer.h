#pragma once
// The one renderer of the paged documents (document.h): lays a document out into pages and
// draws them with QPainter onto any paged device (QPdfWriter, QPrinter, the print preview).
//
// Text is measured and broken into lines by QTextLayout (Unicode line breaking on shaped
// widths; a word longer than its room breaks between characters, never inside one); the
// pagination is ours: a text wraps inside its cell or field, a table's heading rows repeat on
// every page it reaches, a row taller than a page continues on the next, and nothing is drawn
// below the body's foot, so nothing crosses the footer. Each page carries its section's header
// and the footer "第 n 页 共 N 页" with the program.
//
// The layout of a section depends only on the document and the device's resolution, so the
// PDF writer (pdfrenderer.h) lays pages out and paints them on the workers and gives the
// same pages as one thread.

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

#include "report/document.h"

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace ormolan {
class JobControl;
}

namespace ormolan::report {

struct RenderResult {
    QString error;  // empty on success; otherwise why nothing (or not everything) could be drawn
    int pages = 0;
    bool ok() const { return error.isEmpty(); }
};

// How the landscape pages reach the device: with their own orientation (PDF), or turned by a
// quarter across portrait sheets (printers, the print preview: their page layout cannot
// change once printing has begun).
enum class LandscapePages : quint8 { OwnOrientation, RotatedOnPortrait };

// Why the documents cannot be drawn here (a font of theirs is not installed), or empty.
QString MissingFontProblem();

// Draws the whole document onto `device`, which must not be painted on yet; its page layout
// is set page by page (A4, the section's orientation, no margins: the page style places
// everything). `control` (may be null) counts the sections laid out and drawn and can stop
// the drawing ("已停止").
RenderResult RenderDocument(QPagedPaintDevice& device, const DocumentSource& source,
                            LandscapePages landscape = LandscapePages::OwnOrientation,
                            JobControl* control = nullptr);

// Prints the document on `printer` (a printer, the print preview or a PDF file): the same pages
// as the PDF, the landscape ones turned where the printer cannot turn its sheet.
RenderResult PrintDocument(QPrinter& printer, const DocumentSource& source, JobControl* control = nullptr);

// ---- The layout and the drawing apart, for the PDF writer's workers.

struct FontKey {
    Face face = Face::Proportional;
    int pixels = 1;
    bool bold = false;
    bool operator==(const FontKey&) const = default;
};

struct TextOp {
    QPointF at;  // the baseline's start, in device pixels from the paper's top-left corner
    FontKey font;
    QString text;
    double xScale = 1;  // a glyph narrowed into its columns
};
struct LineOp {
    QPointF from, to;
    double width = 1;
};

struct DrawingOp {
    Drawing drawing;
    QRectF target;  // in device pixels
};
// A listed heading of level 1 on the page: an entry of the contents and of the PDF's outline.
struct PageHeading {
    QString title;
    double y = 0;  // its top, in device pixels
};

struct LaidPage {
    Orientation orientation = Orientation::Portrait;
    PageStyle style = PageStyle::Report;
    QString headerLeft, headerRight;
    std::vector<LineOp> lines;
    std::vector<TextOp> texts;
    std::vector<DrawingOp> drawings;
    std::vector<PageHeading> headings;
    bool hasContents = false;  // the page holds (a part of) the table of contents
};

// An entry of the table of contents: a listed heading and its page (1-based; 0 while unknown).
struct ContentsEntry {
    QString title;
    int page = 0;
};

// Takes a laid-out page; false to stop the layout.
using PageSink = std::function<bool(LaidPage&&)>;

// Lays flows out at `dpi` device pixels an inch; one object a thread.
class PageLayout {
  public:
    explicit PageLayout(double dpi);
    ~PageLayout();
    // The lines a table of contents lists, with their pages where known (the pages are counted
    // first: the contents take the same room whatever the numbers).
    void setContents(std::vector<ContentsEntry> entries);
    PageLayout(const PageLayout&) = delete;
    PageLayout& operator=(const PageLayout&) = delete;

    // Hands the pages of sections [first, end) (one flow) to `sink` one by one, as each is
    // laid out; the number of pages, or -1 when the sink said to stop.
    int layFlow(const DocumentSource& source, qsizetype first, qsizetype end, const PageSink& sink);

  private:
    class Impl;
    Impl* impl_;
};

// The pages of a document, counted before it is drawn: the number of each flow's first page,
// the total, and the listed headings with their pages (the table of contents, the outline).
struct DocumentPages {
    std::vector<int> first;  // per flow, 1-based
    int total = 0;
    std::vector<ContentsEntry> contents;
    struct Place {
        int page = 0;  // 0-based
        double y = 0;  // the heading's top, in device pixels
        Orientation orientation = Orientation::Portrait;
    };
    std::vector<Place> places;  // of each entry of `contents`
    bool stopped = false;
};
// Counts the pages of the flows starting at `flows` at `dpi`, on the workers when `workers` > 1;
// a flow that holds the table of contents is laid out again once its entries are known.
// `control` (may be null) is counted a section at a time and can stop the count.
DocumentPages CountPages(const DocumentSource& source, const std::vector<qsizetype>& flows, double dpi,
                         int workers, JobControl* control);

// Draws laid pages onto a device, in order.
class PagePainter {
  public:
    PagePainter(QPagedPaintDevice& device, QPainter& painter, LandscapePages landscape,
                QString footerProgram);
    // Sets the first page's layout (before the painter begins on the device).
    void prepare(const LaidPage& first);
    // Draws `page` as page `number` of `total`; false (and error()) when the device fails.
    bool paint(const LaidPage& page, int number, int total);
    const QString& error() const { return error_; }

  private:
    void drawMargins(const LaidPage& page, int number, int total);
    void drawText(const TextOp& text, const QPointF& at);
    static const QFont& font(const FontKey& key);
    static const QRawFont& rawFont(const FontKey& key);

    QPagedPaintDevice& device_;
    QPainter& painter_;
    bool rotated_;
    QString footerProgram_;
    double dpi_;
    int painted_ = 0;
    QList<quint32> glyphs_;
    QList<QPointF> advances_, positions_;
    QString error_;
};

}  // namespace ormolan::report
