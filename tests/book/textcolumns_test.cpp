#include "book/textcolumns.h"

#include <gtest/gtest.h>

using namespace ormolan;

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
    EXPECT_EQ(PadCenter("-", u" ", 8), "    -   ");
    EXPECT_EQ(PadCenter(u"合规"_qs, u" ", 8), u"  合规  "_qs);
    EXPECT_EQ(PadCenter(u"圆  桩"_qs, u" ", 8), u" 圆  桩 "_qs);
    for (int width : {0, -3, 2}) {
        EXPECT_EQ(PadLeft("12345", u" ", width), "12345");
        EXPECT_EQ(PadRight("12345", u" ", width), "12345");
        EXPECT_EQ(PadCenter("12345", u" ", width), "12345");
    }
    EXPECT_EQ(Spaces(0), "");
    EXPECT_EQ(Spaces(-1), "");
    EXPECT_EQ(Spaces(3), "   ");
}

TEST(ReportTexts, ByPrecisionIndex) {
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
