/*
 * Checks how the typed texts of the settings grid become ranges, and how a range unfolds into its
 * list of values. The helpers take the default texts, replace one row and read the whole set
 * again, so an unexpected result points to the replaced cells. Rows 1 to 5 and 7 follow one rule
 * for real numbers, row 0 holds whole section codes with a rule of its own, and row 6 accepts two
 * notations. A reading carries either its ranges or an error text, so ok() has to hold before the
 * ranges are dereferenced. The Ra window is read separately, from two texts.
 */
#include "optimize/ranges.h"

#include <gtest/gtest.h>

#include <limits>

#include "qstringprint.h"

namespace ormolan {
namespace {

using namespace Qt::Literals::StringLiterals;
using Values = std::vector<double>;

// The grid also carries labels and notes, such as columns 0 and 4 of row 6; RangeTextsOf reduces
// it to the input texts that ReadOptimizationRanges takes.
RangeTexts Defaults() {
    return RangeTextsOf(RangeGridDefaults());
}

// The row is used as an index without a check, so it must lie in 0 to 7. A negative one would turn
// into a huge index in the cast.
RangesReading ReadWithRow(int row, const RangeRowTexts& cells) {
    RangeTexts texts = Defaults();
    texts[std::size_t(row)] = cells;
    return ReadOptimizationRanges(texts);
}

// The check here is EXPECT and not ASSERT because a fatal gtest assertion returns without a value,
// which a function with a result cannot do. The explicit return then keeps the switch from
// dereferencing ranges that are not there.
OptimizationRange ReadRow(int row, const RangeRowTexts& cells) {
    const RangesReading reading = ReadWithRow(row, cells);
    EXPECT_TRUE(reading.ok()) << reading.error.toStdString();
    if (!reading.ok()) return {};
    // Meant for rows 1 to 7. Row 0 has no place here, since its codes are read through
    // SectionCodes, and it would fall through to the rock strength.
    switch (row) {
        case 1:
            return reading.ranges->diameter;
        case 2:
            return reading.ranges->straight;
        case 3:
            return reading.ranges->longSide;
        case 4:
            return reading.ranges->shortSide;
        case 5:
            return reading.ranges->squareSide;
        case 6:
            return reading.ranges->socketDepth;
        default:
            return reading.ranges->rockStrength;
    }
}

TEST(RangesTest, DefaultsGiveTheStatedValues) {
    const RangesReading reading = ReadOptimizationRanges(Defaults());
    ASSERT_TRUE(reading.ok());
    const OptimizationRanges& r = *reading.ranges;
    EXPECT_EQ(SectionCodes(r.sections), (std::vector<int>{1, 2, 3, 4}));
    const Values sizes{1000, 1500, 2000};
    EXPECT_EQ(RangeValues(r.diameter), sizes);
    EXPECT_EQ(RangeValues(r.straight), sizes);
    EXPECT_EQ(RangeValues(r.shortSide), sizes);
    EXPECT_EQ(RangeValues(r.squareSide), sizes);
    EXPECT_EQ(RangeValues(r.longSide), (Values{2000, 2500, 3000}));
    // The depth numbers mean nothing without the mode: 1, 2, 3 are multiples here, while the same
    // field holds millimetres in the other mode.
    EXPECT_EQ(r.socketDepthMode, SocketDepthMode::Multiples);
    EXPECT_EQ(RangeValues(r.socketDepth), (Values{1, 2, 3}));
    EXPECT_EQ(RangeValues(r.rockStrength), (Values{35, 40}));
}

TEST(RangesTest, DefaultGridTexts) {
    const RangeGridTexts grid = RangeGridDefaults();
    EXPECT_EQ(grid[6][0], u"嵌岩深度 hr(mm)"_s);
    EXPECT_EQ(grid[6][4], u"矩形为短边倍数,也可直接输入数值(不可混用)"_s);
    // Row 9 lies beyond the eight rows of ranges, after a blank row 8. Its two numbers are inputs
    // of the kind ReadRaWindow takes, so its third input cell stays empty.
    EXPECT_EQ(grid[9][0], u"筛选 Ra(kN)"_s);
    EXPECT_EQ(grid[9][1], u"10000"_s);
    EXPECT_EQ(grid[9][2], u"11000"_s);
    EXPECT_TRUE(grid[9][3].isEmpty());
    for (const QString& cell : grid[8]) EXPECT_TRUE(cell.isEmpty());
}

// A minimum at or above the maximum collapses to that minimum with step 0. A step that is not
// positive, or not below the span, becomes the span and leaves the two ends. Otherwise the count
// is span over step, rounded to the nearest with halves up, plus one: 1000 / 300 = 3.33 gives 4
// values ending at 1900, short of the maximum, and 1000 / 400 = 2.5 also gives 4, the last cut
// from 2200 to 2000.
TEST(RangesTest, RealRangeNormalisation) {
    struct Case {
        RangeRowTexts cells;
        double min, max, step;
        qint64 count;
        Values values;
    };
    const Case cases[] = {
        {{u"2000"_s, u"1000"_s, u"500"_s}, 2000, 2000, 0, 1, {2000}},            // min above max
        {{u"1000"_s, u"1000"_s, u"500"_s}, 1000, 1000, 0, 1, {1000}},            // min equal to max
        {{u"1000"_s, u"2000"_s, u"0"_s}, 1000, 2000, 1000, 2, {1000, 2000}},     // step 0
        {{u"1000"_s, u"2000"_s, u"-100"_s}, 1000, 2000, 1000, 2, {1000, 2000}},  // negative step
        {{u"1000"_s, u"2000"_s, u"1500"_s}, 1000, 2000, 1000, 2, {1000, 2000}},  // step above span
        {{u"1000"_s, u"2000"_s, u"1000"_s}, 1000, 2000, 1000, 2, {1000, 2000}},  // step equal to span
        {{u"1000"_s, u"2000"_s, u"300"_s}, 1000, 2000, 300, 4, {1000, 1300, 1600, 1900}},
        {{u"1000"_s, u"2000"_s, u"400"_s}, 1000, 2000, 400, 4, {1000, 1400, 1800, 2000}},
        {{u" 0 "_s, u"2000"_s, u"500"_s}, 0, 2000, 500, 5, {0, 500, 1000, 1500, 2000}},  // zero passes
        // 0.3 / 0.2 is 1.5 in exact arithmetic, a hair below in floating point: rounded up.
        {{u"0"_s, u"0.3"_s, u"0.2"_s}, 0, 0.3, 0.2, 3, {0, 0.2, 0.3}},
        // Full-width digits and blanks from an input method read as ASCII.
        {{u"１０００"_s, u"\u00a02000"_s, u"５００"_s}, 1000, 2000, 500, 3, {1000, 1500, 2000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells[0].toStdString() + " " + c.cells[1].toStdString() + " " +
                     c.cells[2].toStdString());
        const OptimizationRange r = ReadRow(1, c.cells);
        EXPECT_EQ(r.min, c.min);
        EXPECT_EQ(r.max, c.max);
        EXPECT_EQ(r.step, c.step);
        EXPECT_EQ(r.count, c.count);
        // Exact comparison is intended. In the row with step 0.2 the third sum would be 0.4 and is
        // cut to the maximum, so it equals the literal 0.3.
        EXPECT_EQ(RangeValues(r), c.values);
    }
}

TEST(RangesTest, ValuesAccumulateInDoubleAndClampToTheMaximum) {
    // 0.1 added ten times stays just below 1 and is kept as it is.
    const Values below = RangeValues(ReadRow(7, {u"0"_s, u"1"_s, u"0.1"_s}));
    // 1 / 0.1 is 10 steps, plus the starting value.
    ASSERT_EQ(below.size(), 11u);
    double sum = 0;
    for (int i = 0; i < 10; ++i) sum += 0.1;
    EXPECT_LT(sum, 1.0);
    // Computing the last value as 10 * 0.1 would give exactly 1, so this equality holds only for
    // repeated addition and fails if the values are ever derived by multiplication.
    EXPECT_EQ(below.back(), sum);
    EXPECT_EQ(below[3], 0.1 + 0.1 + 0.1);
    // From 35 the sum passes 36 and is replaced by the maximum.
    const Values above = RangeValues(ReadRow(7, {u"35"_s, u"36"_s, u"0.1"_s}));
    ASSERT_EQ(above.size(), 11u);
    EXPECT_EQ(above.back(), 36.0);
}

TEST(RangesTest, TinyStepSaturatesTheCount) {
    // 2000 / 1e-300 is about 2e303, which a double holds and a qint64 does not; converting it
    // directly would be undefined behaviour, so the count stops at the largest qint64. Only the
    // count is looked at, as a list of that length could not be built.
    const OptimizationRange r = ReadRow(1, {u"0"_s, u"2000"_s, u"1e-300"_s});
    EXPECT_EQ(r.count, std::numeric_limits<qint64>::max());
}

// Codes are whole numbers and the maximum is not added when the steps miss it: 1 to 4 by 2 gives 1
// and 3, where a real range would give a third value cut to 4. A step of 0 or one above the span
// still leaves both ends.
TEST(RangesTest, SectionCodes) {
    struct Case {
        RangeRowTexts cells;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {{u"0"_s, u"9"_s, u"1"_s}, {1, 2, 3, 4}},  // clamped into 1..4
        {{u"3"_s, u"2"_s, u"1"_s}, {3}},          {{u"4"_s, u"4"_s, u"1"_s}, {4}},
        {{u"1"_s, u"4"_s, u"2"_s}, {1, 3}},       {{u"1"_s, u"4"_s, u"0"_s}, {1, 4}},
        {{u"1"_s, u"3"_s, u"5"_s}, {1, 3}},       {{u"-5"_s, u"2"_s, u"1"_s}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells[0].toStdString() + " " + c.cells[1].toStdString() + " " +
                     c.cells[2].toStdString());
        const RangesReading reading = ReadWithRow(0, c.cells);
        ASSERT_TRUE(reading.ok());
        EXPECT_EQ(SectionCodes(reading.ranges->sections), c.codes);
        EXPECT_EQ(reading.ranges->sections.count, int(c.codes.size()));
    }
}

// The cells themselves select the mode, by a lower-case "d" after the number. Values stay in the
// unit of their notation, so "1.5d" yields 1.5 and is not converted to millimetres at this point.
TEST(RangesTest, SocketDepthNotations) {
    struct Case {
        RangeRowTexts cells;
        SocketDepthMode mode;
        Values values;
    };
    const Case cases[] = {
        {{u"1.5d"_s, u"2.5d"_s, u"0.5d"_s}, SocketDepthMode::Multiples, {1.5, 2.0, 2.5}},
        {{u"1500"_s, u"3000"_s, u"500"_s}, SocketDepthMode::Millimetres, {1500, 2000, 2500, 3000}},
        {{u"1.0dx"_s, u"2.0d7"_s, u"1.0d"_s}, SocketDepthMode::Multiples, {1, 2}},  // text after "d" ignored
        {{u"-1000"_s, u"1000"_s, u"1000"_s},
         SocketDepthMode::Millimetres,
         {-1000, 0, 1000}},  // no sign check
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells[0].toStdString());
        const RangesReading reading = ReadWithRow(6, c.cells);
        ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
        EXPECT_EQ(reading.ranges->socketDepthMode, c.mode);
        EXPECT_EQ(RangeValues(reading.ranges->socketDepth), c.values);
    }
}

// In row 6 the first cell settles the notation and the message quotes the first later cell that
// departs from it, blanks included: 1000, 3.0d, 1000 names "3.0d". Messages are compared whole, so
// the quoted cell is checked along with the wording.
TEST(RangesTest, FaultsStopWithTheirMessage) {
    struct Case {
        int row;
        RangeRowTexts cells;
        QString message;
    };
    const Case cases[] = {
        {1, {u"-1"_s, u"2000"_s, u"500"_s}, u"桩径不能为负值"_s},
        {1, {u"1000"_s, u"-2000"_s, u"500"_s}, u"桩径不能为负值"_s},
        {2, {u"-1"_s, u"2000"_s, u"500"_s}, u"椭圆直段不能为负值"_s},
        {3, {u"-1"_s, u"2000"_s, u"500"_s}, u"矩形长边不能为负值"_s},
        {4, {u"-1"_s, u"2000"_s, u"500"_s}, u"矩形短边不能为负值"_s},
        {5, {u"-1"_s, u"2000"_s, u"500"_s}, u"方形边长不能为负值"_s},
        {7, {u"-1"_s, u"40"_s, u"5"_s}, u"岩石单轴抗压强度不能为负值"_s},
        {1, {u"abc"_s, u"2000"_s, u"500"_s}, u"“abc”不是有效的数值"_s},
        {1, {u"1000"_s, u"2000"_s, QString()}, u"“”不是有效的数值"_s},  // the step is read too
        {1, {u"1,5"_s, u"2000"_s, u"500"_s}, u"“1,5”不是有效的数值"_s},
        {0, {u"1.0"_s, u"4"_s, u"1"_s}, u"“1.0”不是有效的整数"_s},
        {0, {u"1"_s, u""_s, u"1"_s}, u"“”不是有效的整数"_s},
        {6, {u"1.0d"_s, u"3000"_s, u"1.0d"_s}, u"嵌岩深度不可混用mm与倍数d：“3000”"_s},
        {6, {u"1.0d"_s, u"3.0d"_s, u" 500 "_s}, u"嵌岩深度不可混用mm与倍数d：“ 500 ”"_s},
        {6, {u"1000"_s, u"3.0d"_s, u"1000"_s}, u"嵌岩深度不可混用mm与倍数d：“3.0d”"_s},
        {6, {u"1.0d"_s, u"x.0d"_s, u"1.0d"_s}, u"“x.0d”不是有效的数值"_s},  // the cell's own text
        {6, {u"1.0d"_s, u""_s, u"1.0d"_s}, u"“”不是有效的数值"_s},
        {6, {u"1.0D"_s, u"3.0D"_s, u"1.0D"_s}, u"“1.0D”不是有效的数值"_s},  // upper case is not recognised
        {6, {u"1e308d"_s, u"1e308d"_s, u"1.0d"_s}, u"嵌岩深度超出数值范围"_s},  // times 1000 mm: no number
        {6, {u"-1e308d"_s, u"1.0d"_s, u"1.0d"_s}, u"嵌岩深度超出数值范围"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const RangesReading reading = ReadWithRow(c.row, c.cells);
        EXPECT_FALSE(reading.ok());
        EXPECT_EQ(reading.error, c.message);
    }
}

// Reading stops at the first bad cell in row order, so each repair uncovers the next one: row 1,
// then 3, then 6, and finally row 7 with its first cell "x" rather than "y".
TEST(RangesTest, FirstFaultInRowOrderWins) {
    RangeTexts texts = Defaults();
    texts[1][0] = u"-1"_s;
    texts[7] = {u"x"_s, u"y"_s, u"z"_s};  // never read
    texts[3][0] = u"-5"_s;
    EXPECT_EQ(ReadOptimizationRanges(texts).error, u"桩径不能为负值"_s);
    texts[1][0] = u"1000"_s;
    EXPECT_EQ(ReadOptimizationRanges(texts).error, u"矩形长边不能为负值"_s);
    texts[3][0] = u"2000"_s;
    texts[6][0] = u"?"_s;
    EXPECT_EQ(ReadOptimizationRanges(texts).error, u"“?”不是有效的数值"_s);
    texts[6][0] = u"1.0d"_s;
    EXPECT_EQ(ReadOptimizationRanges(texts).error, u"“x”不是有效的数值"_s);
}

// A lower bound below 0 becomes 0. An upper bound of 0 stands for no limit and becomes 1e15, and
// this comes before the upper bound is raised to the lower one: 12000 with 11000 gives 12000 to
// 12000, but 12000 with 0 gives 12000 to 1e15.
TEST(RangesTest, RaWindow) {
    struct Case {
        QString lo, hi;
        double windowLo, windowHi;
    };
    const Case cases[] = {
        {u"10000"_s, u"11000"_s, 10000, 11000}, {u"0"_s, u"0"_s, 0, 1e15},
        {u"-5"_s, u"11000"_s, 0, 11000},        {u"12000"_s, u"11000"_s, 12000, 12000},
        {u"12000"_s, u"0"_s, 12000, 1e15},
    };
    for (const Case& c : cases) {
        const RaWindowReading reading = ReadRaWindow(c.lo, c.hi);
        ASSERT_TRUE(reading.ok());
        EXPECT_EQ(reading.window->lo, c.windowLo);
        EXPECT_EQ(reading.window->hi, c.windowHi);
    }
    EXPECT_EQ(ReadRaWindow(u"10000"_s, u""_s).error, u"“”不是有效的数值"_s);
    // Text left over after a number makes the whole cell invalid here, unlike the text after "d"
    // in a socket depth.
    EXPECT_EQ(ReadRaWindow(u"1e4x"_s, u"1"_s).error, u"“1e4x”不是有效的数值"_s);
}

}  // namespace
}  // namespace ormolan
