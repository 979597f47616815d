#pragma once
// The one style sheet of the paged documents: the named styles of the text, of the lines to
// sign on and of the pages, which the PDF and print renderer (pagerenderer.h) and the Word
// writer (docxwriter.h) both read, so that a size, a spacing or a margin is written once.

#include <QtGlobal>

namespace ormolan::report {

enum class Alignment : quint8 { Left, Centre, Right };
enum class Orientation : quint8 { Portrait, Landscape };

// The named text styles.
enum class Style : quint8 {
    Body,            // a paragraph
    Line,            // a line of a calculation, a verdict, a check
    Heading1,        // a pile's title
    Heading2,        // a pile's numbered sections
    CoverTitle,      // the report's title on its cover
    CoverSubtitle,   // the line under it
    CoverNote,       // the program, the standard and the formulas on the cover
    Table,           // the cells of a table
    SummaryTable,    // the cells of the wide summary table
    Sign,            // the lines to sign on
    Margin,          // the page's header and footer
    BooksText,       // the text book's lines
    BooksTable,      // the table book's lines
    BooksTitle,      // the books' title on their title page
    BooksTitleInfo,  // the other lines of the books' title page
    BooksMargin,     // the books' header and footer
};
inline constexpr int kStyleCount = int(Style::BooksMargin) + 1;

// The faces of the documents' text (both in fonts-wqy-zenhei, TrueType, embedded in a PDF as
// a subset whose text reads back exactly): the report in the proportional one, the books in
// the monospaced one, whose ideographs are exactly two columns wide at even pixel sizes.
enum class Face : quint8 { Proportional, Monospaced };
inline constexpr char16_t kProportionalFamily[] = u"WenQuanYi Zen Hei";
inline constexpr char16_t kMonospacedFamily[] = u"WenQuanYi Zen Hei Mono";

struct TextStyle {
    const char* wordId;  // the style's id in the Word file
    Face face = Face::Proportional;
    double points = 10.5;
    bool bold = false;
    Alignment align = Alignment::Left;
    double lineHeight = 1.45;  // the distance of two lines, in font sizes (at least the font's own)
    bool centredLead = true;   // the line's extra height above and below it; else all below
    double spaceBefore = 0;    // in lines of the body
    double spaceAfter = 0;     // in lines of the body
};

// Lines to sign on: where they sit across the text width, their text, how far apart they are.
enum class SignStyle : quint8 { Cover, BooksTitle };
inline constexpr int kSignStyleCount = 2;
struct SignLineStyle {
    double left = 0.16, right = 0.84;  // shares of the text width: the label's start, the rule's end
    Style text = Style::Sign;
    double labelEms = 5;           // the room of the labels (at least the widest), in ideographs
    double labelGapPoints = 4;     // between the label's room and the rule
    double valueInsetPoints = 2;   // between the rule's start and the value
    double rowLines = 1.5;         // from one line to sign's baseline to the next, in lines of the text style
    double valueLines = 1.5;       // between the lines of a value that wraps, in lines of the text style
    double ruleBelowDescents = 1;  // the rule under the last baseline, in the font's descents
    double rulePoints = 0.6;       // the rule's width
    double spaceAfter = 0.5;       // in lines of the body
};

// The pages: A4 in the section's orientation. Distances from the paper's edges in
// millimetres, and in lines of the margin style where they follow the header and the footer.
enum class PageStyle : quint8 { Report, Books };
inline constexpr int kPageStyleCount = 2;
struct PageLayoutStyle {
    double textLeftMm = 25, textRightMm = 20;  // the text width: header, footer and body
    double headerTopMm = 12;                   // the header's top
    double footerBottomMm = 9;                 // the footer's foot
    double bodyTopMm = 25, bodyTopLines = 0;   // the body's top: from the paper's top, then in lines
    double bodyBottomMm = 20, bodyBottomLines = 0;
    double ruleGapLines = 0.15;  // between the header (footer) and its rule
    double headerGapEms = 2;     // at least between the header's two texts
    double rulePoints = 0.5;     // the rules' width (at least one device pixel)
    Style margin = Style::Margin;
};

struct TableStyle {
    double cellPaddingPoints = 3;   // left and right in a cell
    double rowPaddingPoints = 2.5;  // added to a row's lines
    double rulePoints = 0.5;
    double spaceAfter = 0.5;  // in lines of the body
};

struct ScriptStyle {
    double scale = 0.68;                                   // of the size of the text around
    double subscriptRise = -0.18, superscriptRise = 0.38;  // in font sizes of the text around
};

struct StyleSheet {
    TextStyle text[kStyleCount];
    SignLineStyle sign[kSignStyleCount];
    PageLayoutStyle page[kPageStyleCount];
    TableStyle table;
    ScriptStyle script;

    const TextStyle& of(Style style) const { return text[int(style)]; }
    const SignLineStyle& of(SignStyle style) const { return sign[int(style)]; }
    const PageLayoutStyle& of(PageStyle style) const { return page[int(style)]; }
};

// The sheet every document is drawn and written with.
const StyleSheet& Styles();

// A4 in millimetres.
inline constexpr double kA4WidthMm = 210, kA4HeightMm = 297;

}  // namespace ormolan::report
