/*
 * Pins down the rules that turn the choices and typed texts of an input screen into visible
 * columns, enabled controls, colours, messages and result texts. Each test calls free functions
 * with plain values and compares what they return, so no window is needed and the tests share no
 * state. Mode and basis are the inputs that recur: they decide the columns, the label colours, the
 * enabled controls and the standing colour. Several tables pass them as integers, so the numeric
 * order of those enumerations is fixed here too.
 */
#include <gtest/gtest.h>

#include "screen/inputrules.h"
#include "screen/screentranscript.h"

using namespace ormolan;

namespace {

// Writes the set columns in ascending order with commas between them, such as "0,1,5", so that a
// failed comparison shows the differing columns at once. An empty set gives an empty string.
std::string ColumnList(const ColumnSet& set) {
    std::string s;
    for (int c = 0; c < kGridColumns; ++c) {
        if (set.test(std::size_t(c))) s += (s.empty() ? "" : ",") + std::to_string(c);
    }
    return s;
}

}  // namespace

// Columns 0 and 1 are always there. Mode 0 adds 6 and 7 and ignores the basis, mode 1 adds the
// columns of the basis, and modes 2 and 3 add both. Expanding adds 10 to 18 in each mode, but 8
// and 9 only where the basis is in use.
TEST(VisibleColumns, EveryModeBasisAndView) {
    struct Case {
        int mode, basis;
        const char *collapsed, *expanded;
    } const cases[] = {
        {0, 0, "0,1,6,7", "0,1,6,7,10,11,12,13,14,15,16,17,18"},
        {0, 1, "0,1,6,7", "0,1,6,7,10,11,12,13,14,15,16,17,18"},
        {0, 2, "0,1,6,7", "0,1,6,7,10,11,12,13,14,15,16,17,18"},
        {1, 0, "0,1,5", "0,1,5,8,9,10,11,12,13,14,15,16,17,18"},
        {1, 1, "0,1,2,3", "0,1,2,3,8,9,10,11,12,13,14,15,16,17,18"},
        {1, 2, "0,1,2,4", "0,1,2,4,8,9,10,11,12,13,14,15,16,17,18"},
        {2, 0, "0,1,5,6,7", "0,1,5,6,7,8,9,10,11,12,13,14,15,16,17,18"},
        {2, 1, "0,1,2,3,6,7", "0,1,2,3,6,7,8,9,10,11,12,13,14,15,16,17,18"},
        {2, 2, "0,1,2,4,6,7", "0,1,2,4,6,7,8,9,10,11,12,13,14,15,16,17,18"},
        {3, 0, "0,1,5,6,7", "0,1,5,6,7,8,9,10,11,12,13,14,15,16,17,18"},
        {3, 1, "0,1,2,3,6,7", "0,1,2,3,6,7,8,9,10,11,12,13,14,15,16,17,18"},
        {3, 2, "0,1,2,4,6,7", "0,1,2,4,6,7,8,9,10,11,12,13,14,15,16,17,18"},
    };
    for (const Case& c : cases) {
        const auto mode = ResistanceMode(c.mode);
        const auto basis = InterpolationBasis(c.basis);
        EXPECT_EQ(ColumnList(VisibleColumns(mode, basis, false)), c.collapsed) << c.mode << "/" << c.basis;
        EXPECT_EQ(ColumnList(VisibleColumns(mode, basis, true)), c.expanded) << c.mode << "/" << c.basis;
    }
    // These are the columns that the basis contributes to the sets above: with mode 1, "2,3"
    // becomes "0,1,2,3".
    EXPECT_EQ(ColumnList(BasisColumns(InterpolationBasis::RockStrength)), "5");
    EXPECT_EQ(ColumnList(BasisColumns(InterpolationBasis::WeatheringAndDegree)), "2,3");
    EXPECT_EQ(ColumnList(BasisColumns(InterpolationBasis::WeatheringAndIndex)), "2,4");
}

// The coefficient input needs two things, a mode other than Specified and the tick, while the
// remaining controls follow the mode alone.
TEST(EnabledStatesFor, SpecifiedModeLocksTheInterpolationControls) {
    for (bool ticked : {false, true}) {
        const EnabledStates off = EnabledStatesFor(ResistanceMode::Specified, ticked);
        EXPECT_FALSE(off.basisLabel);
        // This flag has the opposite sense to its neighbours: true means the list is locked.
        EXPECT_TRUE(off.basisListDisabled);
        EXPECT_FALSE(off.coefficientSwitch);
        EXPECT_FALSE(off.coefficientInput);
        // Modes 1 to 3 all interpolate, so they must give the same states.
        for (int mode = 1; mode < 4; ++mode) {
            const EnabledStates on = EnabledStatesFor(ResistanceMode(mode), ticked);
            EXPECT_TRUE(on.basisLabel);
            EXPECT_FALSE(on.basisListDisabled);
            EXPECT_TRUE(on.coefficientSwitch);
            EXPECT_EQ(on.coefficientInput, ticked);
        }
    }
}

// Black marks the plain choice, and only Interpolated and RockStrength have it. The red bases are
// the two whose texts in BasisItems end in (超规).
TEST(LabelColours, ModeAndBasis) {
    EXPECT_EQ(ModeLabelColour(ResistanceMode::Specified), kMagenta);
    EXPECT_EQ(ModeLabelColour(ResistanceMode::Interpolated), kBlack);
    EXPECT_EQ(ModeLabelColour(ResistanceMode::LargerOfBoth), kMagenta);
    EXPECT_EQ(ModeLabelColour(ResistanceMode::SmallerOfBoth), kMagenta);
    EXPECT_EQ(BasisLabelColour(InterpolationBasis::RockStrength), kBlack);
    EXPECT_EQ(BasisLabelColour(InterpolationBasis::WeatheringAndDegree), kRed);
    EXPECT_EQ(BasisLabelColour(InterpolationBasis::WeatheringAndIndex), kRed);
}

// The section type changes the meaning of the second input, so its label, its list and its
// starting value have to change together.
TEST(SectionInputsFor, LabelsItemsAndStraightLengthValue) {
    const QStringList roundItems{"100", "200", "300", "400",  "500",  "600",
                                 "700", "800", "900", "1000", "1100", "1200"};
    const SectionInputs round = SectionInputsFor(SectionType::Round);
    EXPECT_EQ(round.diameterLabel, "桩  身   直   径 d (mm)");
    EXPECT_EQ(round.straightLabel, "椭圆直段长度 c (mm)");
    EXPECT_FALSE(round.straightEnabled);
    EXPECT_EQ(round.straightItems, roundItems);
    // No list item is selected for a round section; the value comes from straightText instead, a
    // "0" that is not among the items.
    EXPECT_EQ(round.straightItemIndex, -1);
    EXPECT_EQ(round.straightText, "0");

    const SectionInputs ellipse = SectionInputsFor(SectionType::Elliptical);
    EXPECT_EQ(ellipse.diameterLabel, "桩  身   直   径 d (mm)");
    EXPECT_EQ(ellipse.straightLabel, "椭圆直段长度 c (mm)");
    EXPECT_TRUE(ellipse.straightEnabled);
    EXPECT_EQ(ellipse.straightItems, roundItems);
    // The items start at 100 and rise by 100, so index 4 is 100 + 4 * 100 = 500. The index and the
    // list have to be changed together.
    ASSERT_EQ(ellipse.straightItemIndex, 4);
    EXPECT_EQ(ellipse.straightItems[4], "500");

    const SectionInputs rect = SectionInputsFor(SectionType::Rectangular);
    EXPECT_EQ(rect.diameterLabel, "矩形长边尺寸 a (mm)");
    EXPECT_EQ(rect.straightLabel, "矩形短边尺寸 b (mm)");
    EXPECT_TRUE(rect.straightEnabled);
    // The extra parentheses keep the commas of the braced list from being taken as separate macro
    // arguments.
    EXPECT_EQ(rect.straightItems, (QStringList{"1000", "1100", "1200", "1300", "1400", "1500", "1600", "1700",
                                               "1800", "1900", "2000"}));
    EXPECT_EQ(rect.straightItemIndex, 0);
}

// A diameter must be above 0, while a straight length may also be 0. The coefficient has three
// outcomes: 1.0, 1.1 and 1.2 pass silently, 1.25 and 0.9 bring a magenta hint but leave the input
// black, and a negative or unreadable text is an error in red. The whole text has to be a number,
// so "12abc" is refused.
TEST(InputRules, VerdictsOfTheThreeNumericInputs) {
    struct Case {
        // All three rules have the same signature, which lets one table and one loop serve them.
        InputVerdict (*rule)(QStringView);
        const char16_t* text;
        bool show;
        const char16_t* message;
        Argb status, input;
    };
    const char16_t* kDiameter = u"桩身直径数据有错";
    const char16_t* kStraight = u"椭圆直段长度数据有错";
    const char16_t* kCoefficient = u"极限端阻力调整系数有错";
    const char16_t* kHint = u"提示：极限端阻力调整系数规范建议1.1~1.2";
    const Case cases[] = {
        {DiameterRule, u"1.5", false, u"", kBlack, kBlack},
        {DiameterRule, u"99999", false, u"", kBlack, kBlack},
        {DiameterRule, u"0", true, kDiameter, kRed, kRed},
        {DiameterRule, u"-5", true, kDiameter, kRed, kRed},
        {DiameterRule, u"abc", true, kDiameter, kRed, kRed},
        {DiameterRule, u"", true, kDiameter, kRed, kRed},
        {DiameterRule, u"12abc", true, kDiameter, kRed, kRed},
        {StraightLengthRule, u"0", false, u"", kBlack, kBlack},
        {StraightLengthRule, u"500", false, u"", kBlack, kBlack},
        {StraightLengthRule, u"-1", true, kStraight, kRed, kRed},
        {StraightLengthRule, u"x", true, kStraight, kRed, kRed},
        {CoefficientRule, u"1.0", false, u"", kBlack, kBlack},
        {CoefficientRule, u"1.1", false, u"", kBlack, kBlack},
        {CoefficientRule, u"1.2", false, u"", kBlack, kBlack},
        {CoefficientRule, u"1.25", true, kHint, kMagenta, kBlack},
        {CoefficientRule, u"0.9", true, kHint, kMagenta, kBlack},
        {CoefficientRule, u"0", true, kHint, kMagenta, kBlack},
        {CoefficientRule, u"-0.1", true, kCoefficient, kRed, kRed},
        {CoefficientRule, u"abc", true, kCoefficient, kRed, kRed},
    };
    for (const Case& c : cases) {
        const InputVerdict v = c.rule(c.text);
        const std::string name = QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(v.showStatus, c.show) << name;
        // Without a status to show, the message and its colour are not compared, so those table
        // entries are mere fillers. The input colour is compared in every case, since it also has
        // to return to black.
        if (c.show) {
            EXPECT_EQ(v.message, QString::fromUtf16(c.message)) << name;
            EXPECT_EQ(v.statusColour, c.status) << name;
        }
        EXPECT_EQ(v.inputColour, c.input) << name;
    }
}

// The hint belongs to the modes in which specified values take part, which leaves out only
// Interpolated.
TEST(ModeStatus, HintInModesThatUseSpecifiedValues) {
    for (int mode : {0, 2, 3}) {
        const InputVerdict v = ModeStatus(ResistanceMode(mode));
        EXPECT_TRUE(v.showStatus);
        EXPECT_EQ(v.message, "提示：指定的值需自行确定其合理性");
        EXPECT_EQ(v.statusColour, kMagenta);
    }
    const InputVerdict interpolated = ModeStatus(ResistanceMode::Interpolated);
    EXPECT_TRUE(interpolated.showStatus);  // the status line is shown, empty, in black
    EXPECT_TRUE(interpolated.message.isEmpty());
    EXPECT_EQ(interpolated.statusColour, kBlack);
}

// A count of 0 is green whatever the mode and basis. Above 0, Specified is magenta even with a
// basis that is red elsewhere, because it does not use the basis, and Interpolated is red. The two
// combined modes depend on the basis: magenta for RockStrength, red for the others.
TEST(StandingColour, ByCountModeAndBasis) {
    using M = ResistanceMode;
    using B = InterpolationBasis;
    struct Case {
        int count;
        M mode;
        B basis;
        Argb colour;
    } const cases[] = {
        {0, M::Specified, B::RockStrength, kGreen},
        {0, M::Interpolated, B::WeatheringAndIndex, kGreen},
        {1, M::Specified, B::WeatheringAndDegree, kMagenta},
        {2, M::LargerOfBoth, B::RockStrength, kMagenta},
        {1, M::SmallerOfBoth, B::RockStrength, kMagenta},
        {1, M::Interpolated, B::RockStrength, kRed},
        {1, M::Interpolated, B::WeatheringAndDegree, kRed},
        {3, M::LargerOfBoth, B::WeatheringAndDegree, kRed},
        {1, M::SmallerOfBoth, B::WeatheringAndIndex, kRed},
    };
    for (const Case& c : cases) {
        // The two calls are tested as a chain, so a wrong colour can come from either StandingOf
        // or StandingColour.
        EXPECT_EQ(StandingColour(StandingOf(c.count, c.mode, c.basis)), c.colour)
            << c.count << int(c.mode) << int(c.basis);
    }
}

// Two decimals and units round, tens and hundreds cut off. The two decimals work on seven
// significant digits, which is why 123456.789 ends in .80.
TEST(ResultTextsFor, PrecisionsRoundOrTruncate) {
    const ResultTexts big = ResultTextsFor(ResultPrecision::TwoDecimals, 123456.789, 61728.3945, 12.345);
    EXPECT_EQ(big.qu, "123456.80");
    EXPECT_EQ(big.ra, "61728.39");
    EXPECT_EQ(big.percent, "12.35%");
    // Rounding would give 1300 here; cutting off gives 1290. The percentage is cut to whole units,
    // not to tens, so 99.99 becomes 99%.
    const ResultTexts tens = ResultTextsFor(ResultPrecision::Tens, 1299.99, 649.995, 99.99);
    EXPECT_EQ(tens.qu, "1290");
    EXPECT_EQ(tens.ra, "640");
    EXPECT_EQ(tens.percent, "99%");
    const ResultTexts hundreds = ResultTextsFor(ResultPrecision::Hundreds, 1299.99, 649.995, 99.99);
    EXPECT_EQ(hundreds.qu, "1200");
    EXPECT_EQ(hundreds.ra, "600");
    EXPECT_EQ(hundreds.percent, "99%");
    // 649.5 and 99.5 are exact halves and go up, to 650 and 100%.
    const ResultTexts units = ResultTextsFor(ResultPrecision::Units, 1299.99, 649.5, 99.5);
    EXPECT_EQ(units.qu, "1300");
    EXPECT_EQ(units.ra, "650");
    EXPECT_EQ(units.percent, "100%");
}

// Comparing whole lists fixes the order and the number of items as well as their texts, so an item
// that is moved or inserted fails here.
TEST(ItemLists, TextsInItemIndexOrder) {
    EXPECT_EQ(SectionItems(), (QStringList{"圆桩", "椭圆桩", "矩形桩"}));
    EXPECT_EQ(ModeItems(), (QStringList{"人工指定", "程序自动插值", "自动插值与人工指定取大值",
                                        "自动插值与人工指定取小值"}));
    EXPECT_EQ(BasisItems(), (QStringList{"岩石单轴极限抗压强度", "岩石风化程度+岩体完整程度(超规)",
                                         "岩石风化程度+岩体完整性指数(超规)"}));
    EXPECT_EQ(PrecisionItems(), (QStringList{"两位小数", "一位小数", "个位取整", "十位取整", "百位取整"}));
}
