/*
 * Builds one table of text, signature-line and page settings and hands it out read-only. The first
 * call to Styles() runs MakeStyles(), which fills arrays indexed by the enums' integer values;
 * later calls return the same object.
 */
#include "stylesheet.h"

namespace ormolan::report {
namespace {

// Sizes in points: 五号 10.5, 小五 9, 三号 16, 小四 12, 四号 14, 一号 26.
StyleSheet MakeStyles() {
    StyleSheet s;
    // The braces fill the entry by position, so their order must match the field order of the text
    // style's declaration. A Style that neither lambda is called for keeps whatever StyleSheet's
    // declaration gives it.
    const auto report = [&](Style style, const char* id, double points, bool bold, Alignment align,
                            double before, double after) {
        s.text[int(style)] = {id, Face::Proportional, points, bold, align, 1.45, true, before, after};
    };
    report(Style::Body, "Normal", 10.5, false, Alignment::Left, 0, 0.4);
    report(Style::Line, "CalculationLine", 10.5, false, Alignment::Left, 0, 0.25);
    report(Style::Heading1, "Heading1", 16, true, Alignment::Centre, 0.2, 0.3);
    report(Style::Heading2, "Heading2", 12, true, Alignment::Left, 0.5, 0.3);
    report(Style::CoverTitle, "CoverTitle", 26, true, Alignment::Centre, 3, 1.2);
    report(Style::CoverSubtitle, "CoverSubtitle", 14, false, Alignment::Centre, 0, 1.5);
    report(Style::CoverNote, "CoverNote", 10.5, false, Alignment::Left, 0, 0.3);
    report(Style::Table, "TableText", 9, false, Alignment::Centre, 0, 0);
    report(Style::SummaryTable, "SummaryTableText", 8, false, Alignment::Centre, 0, 0);
    report(Style::Sign, "SignText", 14, false, Alignment::Left, 0, 0);
    report(Style::Margin, "Header", 9, false, Alignment::Left, 0, 0);
    // The books: their lines one under the other, each from its top, 1.2 sizes apart.
    const auto books = [&](Style style, const char* id, double points) {
        s.text[int(style)] = {id, Face::Monospaced, points, false, Alignment::Left, 1.2, false, 0, 0};
    };
    books(Style::BooksText, "BooksText", 10.5);
    books(Style::BooksTable, "BooksTable", 9);
    books(Style::BooksTitle, "BooksTitle", 26);
    books(Style::BooksTitleInfo, "BooksTitleInfo", 14);
    books(Style::BooksMargin, "BooksMargin", 9);

    // The cover's two blocks share the room of their widest label, "专业负责人：" (six ideographs),
    // so that their rules line up.
    s.sign[int(SignStyle::Cover)] = {};
    s.sign[int(SignStyle::Cover)].labelEms = 6;
    // A reference, so the assignments below write into the sheet itself; fields not set here keep
    // their defaults.
    SignLineStyle& title = s.sign[int(SignStyle::BooksTitle)];
    title.left = 0.18;
    title.right = 0.82;
    title.text = Style::BooksTitleInfo;
    title.labelGapPoints = 0;
    title.valueInsetPoints = 0;
    title.rowLines = 1.9;
    title.valueLines = 1;
    title.ruleBelowDescents = 0.8;
    title.spaceAfter = 0;

    s.page[int(PageStyle::Report)] = {};
    PageLayoutStyle& b = s.page[int(PageStyle::Books)];
    b.textLeftMm = 20;
    b.textRightMm = 15;
    b.headerTopMm = 12;
    b.footerBottomMm = 12;
    // Equal to headerTopMm, with bodyTopLines added to clear the header, so change the two
    // together. The bottom pair mirrors this with footerBottomMm.
    b.bodyTopMm = 12;
    b.bodyTopLines = 1.6;
    b.bodyBottomMm = 12;
    b.bodyBottomLines = 1.6;
    b.ruleGapLines = 0.3;
    b.headerGapEms = 1;
    b.margin = Style::BooksMargin;
    return s;
}

}  // namespace

const StyleSheet& Styles() {
    // Initialised once, even with several threads calling; the reference stays valid until static
    // objects are destroyed at exit.
    static const StyleSheet sheet = MakeStyles();
    return sheet;
}

}  // namespace ormolan::report
