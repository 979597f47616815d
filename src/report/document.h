#pragma once
// The paged documents as a model that the renderers draw the same way: the calculation report
// (calcreport.h) and the calculation books (bookdocument.h), drawn by one QPainter renderer on
// any paged device (pagerenderer.h: a PDF, a printer, the print preview) and written as Word by
// the second renderer (docxwriter.h).
//
// A document is a list of sections; each section starts on a new page in its own orientation
// and page style and carries its own page header, unless it continues the one before it (a
// long table given in parts). Inside a section come headings, paragraphs of runs, ruled
// tables, lines to sign on, a table of contents, drawings beside a table and fixed-width lines. A run is
// plain, bold, subscript or superscript text, so that a formula is written as an engineer writes it: Q
// followed by the subscript "sr", Σ, μ, ·, ×. Every page has a footer with "第 n 页 共 N 页" and the program
// with its version. Sizes, spacing and the page's geometry are not in the model: each block names its style,
// and both renderers read the styles from one sheet (stylesheet.h).

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "report/stylesheet.h"

namespace ormolan::report {

enum class RunStyle : quint8 { Normal, Bold, Subscript, Superscript };

struct Run {
    QString text;
    RunStyle style = RunStyle::Normal;
};
using Runs = std::vector<Run>;

// The runs of a text with `_x` / `_{xy}` marking subscripts and `^x` / `^{xy}` superscripts:
// Script(u"Q_{sr} = μ_r·Σ q_{sir}·h_{ri}") is Q, "sr" lowered, " = μ", "r" lowered, ...
Runs Script(QStringView text, RunStyle base = RunStyle::Normal);
// The text of the runs, as a reader copies it out of the page.
QString PlainText(const Runs& runs);

struct Heading {
    int level = 1;  // 1: a part's or a pile's title (style Heading1), 2: its numbered sections (Heading2)
    QString text;   // with its number where it has one ("1 基本参数")
    // A heading of level 1 is an entry of the table of contents and of the PDF's outline,
    // unless it is not listed (the contents' own title).
    bool listed = true;
    // The heading and what follows it up to the next heading (or the section's end) kept on one
    // page where they fit on one: a part the reader takes in at a glance (a pile's 判定).
    bool together = false;
};

struct Paragraph {
    Runs runs;
    Alignment align = Alignment::Left;
    Style style = Style::Body;
    int indent = 0;  // in ideographs of the style's size (two for a formula's continuation)
};

struct Cell {
    Runs runs;
    Alignment align = Alignment::Centre;
};
using TableRow = std::vector<Cell>;

// A table with a rule around every cell. The first `headerRows` rows are repeated at the top
// of every page the table reaches. A row too tall for what is left of the page starts the next
// page; a row taller than a whole page is split between its lines and continues on the next.
// A table that `continues` the one before it (the same columns, given in parts) draws its
// heading rows only at the top of a page.
struct Table {
    std::vector<double> widths;  // each column's share of the text width; they add up to 1
    int headerRows = 1;
    std::vector<TableRow> rows;
    Style style = Style::Table;
    bool continues = false;
};

// Lines to sign on: a label and a ruled space after it, the value (if any) written on it and
// wrapped inside it. A line without a rule is a label and its value.
struct SignLine {
    QString label;
    QString value;
    bool ruled = true;
};
struct SignBlock {
    std::vector<SignLine> lines;
    SignStyle style = SignStyle::Cover;
    double rowScale = 1;  // the style's distance of the lines, closer where more must fit
};

struct PageBreak {};

// Vertical room: `lines` lines of `style`'s height.
struct Space {
    double lines = 1;
    Style style = Style::Body;
};

// The table of contents: a line for each listed level-1 heading of the document. The PDF
// prints each with the page it is on and carries the same entries as its outline (bookmarks);
// the Word file holds a TOC field over Heading 1 that Word fills in when it opens the file
// (until then, and in readers that do not update fields, it shows the titles alone).
struct Contents {};

// A drawing in millimetres from its top-left corner: drawn to scale as vectors in the PDF and
// as a picture of 300 dpi in the Word file, by the same painting (drawing.h).
struct DrawingLine {
    QPointF from, to;
    double widthMm = 0.25;
    bool dashed = false;
};
struct DrawingRect {
    QRectF rect;
    QRgb fill = 0;         // 0: not filled
    double lineMm = 0.25;  // the outline's width; 0: none
};
// A text whose vertical middle is at `at.y()`, starting, centred or ending at `at.x()`.
struct DrawingText {
    QPointF at;
    QString text;
    double points = 8;
    Alignment align = Alignment::Left;
    bool bold = false;
};
using DrawingItem = std::variant<DrawingLine, DrawingRect, DrawingText>;
struct Drawing {
    double widthMm = 0, heightMm = 0;
    std::vector<DrawingItem> items;
    QString description;  // what it shows, in words (the picture's alternative text in Word)
};

// A table with a drawing to its right, their tops level: the table takes `tableShare` of the
// text width, the drawing the rest (scaled to fit), its caption under it. Kept on one page.
struct Beside {
    Table table;
    Drawing drawing;
    QString caption;
    double tableShare = 0.58;
};

// Where the next line's baseline sits: `lines` lines of `style` below the last baseline, or,
// with `ofPage` set, that share of the page between the header's top and the footer's foot.
struct Baseline {
    double lines = 0;
    Style style = Style::Body;
    bool ofPage = false;
};

// Lines of fixed-width text (a calculation book) drawn as they are, every character at its
// display column (an ideograph two columns), in a font smaller than the style's where the
// widest line would not fit the text width. Lines `first` .. `first + count - 1` of `lines`;
// the first `headingLines` of `lines` are drawn at the top of every page (a table's heading),
// and each line of `pageStarts` (an index into `lines`) starts a new page (a pile).
struct FixedLines {
    std::shared_ptr<const QStringList> lines;
    qsizetype first = 0;
    qsizetype count = 0;
    qsizetype headingLines = 0;
    std::vector<qsizetype> pageStarts;
    Style style = Style::BooksText;
};

using Block = std::variant<Heading, Paragraph, Table, SignBlock, PageBreak, Space, Baseline, FixedLines,
                           Contents, Beside>;

struct Section {
    Orientation orientation = Orientation::Portrait;
    PageStyle page = PageStyle::Report;
    QString headerLeft;   // the project name
    QString headerRight;  // the document's or the pile's title
    std::vector<Block> blocks;
    // Goes on where the section before it ends, on the same page with the same header (its
    // orientation, page style and header are that section's).
    bool continuesPrevious = false;
};

struct Document {
    QString title;          // the file's title ("嵌岩桩计算书")
    QString footerProgram;  // "Ormolan 0.1.0", left of the page number
    // The header of every page of the Word file, one header part that all its sections share
    // (edited once); the PDF prints each section's own.
    QString headerLeft, headerRight;
    std::vector<Section> sections;
};

// A document made one section at a time, so that a long one is never held whole: `section(i)`
// makes section i of `sectionCount`; it may be called from any thread, in any order and more
// than once, and gives the same section each time.
struct DocumentSource {
    QString title;
    QString footerProgram;
    QString headerLeft, headerRight;  // the Word file's one header (Document::headerLeft, ...)
    qsizetype sectionCount = 0;
    std::function<std::shared_ptr<const Section>(qsizetype)> section;
    // Whether section i continues the one before it (Section::continuesPrevious), without making
    // it; null when none does.
    std::function<bool(qsizetype)> continuesPrevious;
};

// The sections of `document` (which must outlive the source), none copied.
DocumentSource SourceOf(const Document& document);

// The first section of each flow of `source`: a section and the ones that continue it.
std::vector<qsizetype> FlowStarts(const DocumentSource& source);

// The footer's page number, as every page prints it.
QString PageNumberText(int page, int pages);

}  // namespace ormolan::report
