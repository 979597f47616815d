#pragma once
// The calculation report as a document model that two renderers draw the same way: the PDF
// (pdfrenderer.h) and the Word file (docxwriter.h).
//
// A document is a list of sections; each section starts on a new page in its own orientation
// and carries its own page header. Inside a section come headings, paragraphs of runs and
// ruled tables, a table of contents and drawings beside a table. A run is plain, bold, subscript or
// superscript text, so that a formula is written as an engineer writes it: Q followed by the subscript "sr",
// Σ, μ, ·, ×. Every page has a footer with "第 n 页 共 N 页" and the program with its version.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <variant>
#include <vector>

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

enum class Alignment : quint8 { Left, Centre, Right };

struct Heading {
    int level = 1;  // 1: a part's or a pile's title, 2: its numbered sections
    QString text;   // with its number where it has one ("1 基本参数")
    // A heading of level 1 is an entry of the table of contents and of the PDF's outline,
    // unless it is not listed (the contents' own title).
    bool listed = true;
};

struct Paragraph {
    Runs runs;
    Alignment align = Alignment::Left;
    double points = 0;        // font size; 0: the body size
    double spaceAfter = 0.4;  // in lines of the body size
    int indent = 0;           // in body-size ideographs (two for a formula's continuation)
};

struct Cell {
    Runs runs;
    Alignment align = Alignment::Centre;
};
using TableRow = std::vector<Cell>;

// A table with a rule around every cell. The first `headerRows` rows are repeated at the top
// of every page the table reaches; a row is never split across pages.
struct Table {
    std::vector<double> widths;  // each column's share of the text width; they add up to 1
    int headerRows = 1;
    std::vector<TableRow> rows;
    double points = 0;  // font size of the cells; 0: the table size
};

// Lines to sign on: a label and a ruled space after it, the value (if any) written on it.
struct SignLine {
    QString label;
    QString value;
};
struct SignBlock {
    std::vector<SignLine> lines;
};

struct PageBreak {};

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

using Block = std::variant<Heading, Paragraph, Table, SignBlock, PageBreak, Contents, Beside>;

enum class Orientation : quint8 { Portrait, Landscape };

struct Section {
    Orientation orientation = Orientation::Portrait;
    QString headerLeft;   // the project name
    QString headerRight;  // the document's or the pile's title
    std::vector<Block> blocks;
};

struct Document {
    QString title;          // the file's title ("嵌岩桩计算书")
    QString footerProgram;  // "Ormolan 0.1.0", left of the page number
    // The header of every page of the Word file, one header part that all its sections share
    // (edited once); the PDF prints each section's own.
    QString headerLeft, headerRight;
    std::vector<Section> sections;
};

// The footer's page number, as every page prints it.
QString PageNumberText(int page, int pages);

// The font sizes, in points, both renderers use.
inline constexpr double kBodyPoints = 10.5;    // 五号
inline constexpr double kTablePoints = 9;      // 小五
inline constexpr double kMarginPoints = 9;     // header and footer
inline constexpr double kHeading1Points = 16;  // 三号
inline constexpr double kHeading2Points = 12;  // 小四
// The page: A4, margins in millimetres.
inline constexpr double kMarginTopMm = 25, kMarginBottomMm = 20, kMarginLeftMm = 25, kMarginRightMm = 20;
inline constexpr double kHeaderDistanceMm = 12, kFooterDistanceMm = 10;

}  // namespace ormolan::report
