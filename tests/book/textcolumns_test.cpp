/*
 * Checks how texts are measured in display columns, padded and laid out in report columns, and how
 * report numbers become text. The padding and column tests rest on DisplayWidth, so a change in
 * its wide range shifts their expected blanks too. The number tests stand apart and depend only on
 * the value and the precision index.
 */
#include "book/textcolumns.h"

#include <gtest/gtest.h>

using namespace ormolan;

// Code units from U+1000 to U+9FA5 count two and the rest count one; the last four cases pin both
// edges. The full-width "～" and "：" lie above the range and so count one, which makes "(30～60]" 7
// wide.
TEST(DisplayWidth, WideRangeCountsTwo) {
    EXPECT_EQ(DisplayWidth(u"合规"), 4);
    EXPECT_EQ(DisplayWidth(u"圆  桩"), 6);
    EXPECT_EQ(DisplayWidth(u"ZH12"), 4);
    EXPECT_EQ(DisplayWidth(u"∑"), 2);
    EXPECT_EQ(DisplayWidth(u"《"), 2);
    EXPECT_EQ(DisplayWidth(u"～"), 1);
    EXPECT_EQ(DisplayWidth(u"："), 1);
    EXPECT_EQ(DisplayWidth(u"μ"), 1);
    EXPECT_EQ(DisplayWidth(u"(30～60]"), 7);
    EXPECT_EQ(DisplayWidth(u""), 0);
    EXPECT_EQ(DisplayWidth(QString(QChar(0x0FFF))), 1);
    EXPECT_EQ(DisplayWidth(QString(QChar(0x1000))), 2);
    EXPECT_EQ(DisplayWidth(QString(QChar(0x9FA5))), 2);
    EXPECT_EQ(DisplayWidth(QString(QChar(0x9FA6))), 1);
}

TEST(Pad, AlignsAndNeverShortens) {
    EXPECT_EQ(PadLeft("1.1", u" ", 10), "       1.1");
    EXPECT_EQ(PadRight("ZH1", u" ", 6), "ZH1   ");
    EXPECT_EQ(PadLeft("7", u"0", 3), "007");
    // Seven blanks are left over, so four go left and three right.
    EXPECT_EQ(PadCenter("-", u" ", 8), "    -   ");
    EXPECT_EQ(PadCenter(u"合规"_qs, u" ", 8), u"  合规  "_qs);
    EXPECT_EQ(PadCenter(u"圆  桩"_qs, u" ", 8), u" 圆  桩 "_qs);
    // Zero, negative and too small widths return the text whole.
    for (int width : {0, -3, 2}) {
        EXPECT_EQ(PadLeft("12345", u" ", width), "12345");
        EXPECT_EQ(PadRight("12345", u" ", width), "12345");
        EXPECT_EQ(PadCenter("12345", u" ", width), "12345");
    }
    EXPECT_EQ(Spaces(0), "");
    EXPECT_EQ(Spaces(-1), "");
    EXPECT_EQ(Spaces(3), "   ");
}

TEST(ColumnText, AlignsInDisplayColumnsThenLeavesTheGap) {
    struct Case {
        QString text;
        TextColumn column;
        QString line;
    };
    const Case cases[] = {
        {u"1.1"_qs, {Align::Right, 6, 4}, u"   1.1    "_qs},
        {u"ZH1"_qs, {Align::Left, 6, 2}, u"ZH1     "_qs},
        {u"-"_qs, {Align::Centre, 8, 2}, u"    -     "_qs},  // the odd blank goes left
        {u"矩形桩"_qs, {Align::Centre, 8, 2}, u" 矩形桩   "_qs},
        {u"合规"_qs, {Align::Centre, 8, 1}, u"  合规   "_qs},
        {u"(15～30]"_qs, {Align::Left, 7, 2}, u"(15～30]  "_qs},  // "～" is narrow
        // A text wider than its column is kept whole; the gap still follows.
        {u"1234567"_qs, {Align::Right, 6, 4}, u"1234567    "_qs},
        {u"1234567"_qs, {Align::Centre, 6, 0}, u"1234567"_qs},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColumnText(c.text, c.column), c.line) << c.text.toStdString();
        // The fill must describe the same line as ColumnText: for "-" centred in 8 with a gap of
        // 2, 4 + 1 + 5 = 10.
        const ColumnFill fill = ColumnFillFor(DisplayWidth(c.text), c.column);
        EXPECT_EQ(fill.before + DisplayWidth(c.text) + fill.after, DisplayWidth(c.line));
    }
    EXPECT_EQ(RightAligned(u"ZH12"_qs, 6, 2), u"  ZH12  "_qs);
    EXPECT_EQ(LeftAligned(u"ZH12"_qs, 6), u"ZH12  "_qs);
    EXPECT_EQ(Centred(u"圆  桩"_qs, 8, 2), u" 圆  桩   "_qs);
}

TEST(ReportTexts, ByPrecisionIndex) {
    // Index 3 cuts down to tens and 4 to hundreds, while 0 to 2 round, so 1299.99 gives 1290, 1200
    // and 1300. Shares round at each index tested here.
    EXPECT_EQ(ReportValueText(1299.99, 3), "1290");
    EXPECT_EQ(ReportValueText(1299.99, 4), "1200");
    EXPECT_EQ(ReportValueText(1299.99, 2), "1300");
    EXPECT_EQ(ReportValueText(1234.56, 3), "1230");
    EXPECT_EQ(ReportValueText(1234.56, 2), "1235");
    EXPECT_EQ(ReportValueText(1234.567, 0), "1234.57");
    EXPECT_EQ(ReportValueText(1234.567, 1), "1234.6");
    EXPECT_EQ(ReportShareText(12.5, 2), "13");
    EXPECT_EQ(ReportShareText(12.5, 3), "13");
    EXPECT_EQ(ReportShareText(12.5, 4), "13");
    EXPECT_EQ(ReportShareText(12.345, 0), "12.35");
    EXPECT_EQ(ReportShareText(12.345, 1), "12.3");
}

// A value whole in exact arithmetic but a hair below in floating point keeps its unit.
TEST(ReportTexts, NearWholeValuesAtEveryPrecision) {
    // This is the double just below 1300. A plain cut would give 1290 at index 3 and 1200 at index
    // 4.
    const double hundreds = 1300 - 2.3e-13;
    const double tens = 1240 - 2.3e-13;
    const char* expected[][2] = {
        {"1300.00", "1240.00"}, {"1300.0", "1240.0"}, {"1300", "1240"}, {"1300", "1240"}, {"1300", "1200"},
    };
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(ReportValueText(hundreds, p), expected[p][0]) << p;
        EXPECT_EQ(ReportValueText(tens, p), expected[p][1]) << p;
    }
}
