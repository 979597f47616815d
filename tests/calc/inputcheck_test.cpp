/*
 * Checks how texts typed for a pile calculation are read, refused or turned into numbers, and how
 * results are cut to the chosen precision for display. The compute tests start from a request that
 * succeeds, replace one text in it and pass it to ComputeCapacity, so a stop or a changed result
 * can be traced to that text. Refusals are tabulated and go through one shared helper, which
 * compares the message and the marked input. The later tests call the number readers, the
 * normalizer and the truncation directly, to pin the rules that the compute tests depend on. The
 * tests share no mutable state and can run in any order.
 */
#include "calc/inputcheck.h"

#include <gtest/gtest.h>

#include "calc/numbertext.h"
#include "calc_fixture.h"
#include "screen/capacityrequest.h"
#include "screen/inputrules.h"

using namespace ormolan;
using namespace ormolan::testing;

namespace {

// Which input of a two-layer request a case changes.
enum class Target { D, C, Coefficient, Lr2, Kv1, Frk1, Qpr1, Qsir1, RoundC };

// A request that succeeds with the default texts: two layers, the text under test in `target`.
CapacityRequest RequestWith(SectionType section, Target target, const QString& text) {
    // Everything is filled with usable values first and the switch then overwrites one text, so
    // the defaults must stay valid for all three sections. A default that stopped the calculation
    // by itself could hide the fault a case is meant to show.
    CapacityRequest r;
    r.section = section;
    r.sizeText1 = "1200";
    r.sizeText2 = section == SectionType::Round ? "0" : "1000";
    // Under this mode both the frk cell and the specified qpr and qsir cells are checked: the
    // Frk1, Qpr1 and Qsir1 cases expect a stop without changing the mode.
    r.mode = ResistanceMode::SmallerOfBoth;
    r.basis = InterpolationBasis::RockStrength;
    r.coefficientOn = true;
    r.coefficientText = "1.1";
    r.layers = {Row("1", "中风化", "较完整", "0.6", "30", "9000", "800"),
                Row("2", "中风化", "较完整", "0.6", "30", "9000", "800")};
    // Column 0 holds the layer number and Row's arguments start at column 1, so the cells in the
    // switch are lr at 1, Kv at 4, frk at 5, qpr at 6 and qsir at 7.
    r.layers[1][0] = "2";
    switch (target) {
        case Target::D:
            r.sizeText1 = text;
            break;
        case Target::C:
        // Writes the same field as C; the separate name marks cases where a round section, whose
        // default second size is "0", still has that text checked.
        case Target::RoundC:
            r.sizeText2 = text;
            break;
        case Target::Coefficient:
            r.coefficientText = text;
            break;
        case Target::Lr2:
            r.layers[1][1] = text;
            break;
        case Target::Kv1:
            // Kv is the one target that also changes the basis: the default interpolates on rock
            // strength, while this one goes by weathering and the integrity index, which brings
            // the cell under test into use.
            r.basis = InterpolationBasis::WeatheringAndIndex;
            r.layers[0][4] = text;
            break;
        case Target::Frk1:
            r.layers[0][5] = text;
            break;
        case Target::Qpr1:
            r.layers[0][6] = text;
            break;
        case Target::Qsir1:
            r.layers[0][7] = text;
            break;
    }
    return r;
}

// One refused text with the stop it must cause. The strings are zero-terminated UTF-16, so a text
// containing U+0000 cannot be a row here and is tested separately with an explicit length.
struct StopCase {
    SectionType section;
    Target target;
    const char16_t* text;
    const char16_t* message;
    // None for faults in a layer cell, where the message names the layer and quantity instead.
    ScreenInput marked;
};

void ExpectStops(const StopCase& c) {
    const QString text = QString::fromUtf16(c.text);
    const CapacityOutcome o = ComputeCapacity(RequestWith(c.section, c.target, text));
    // A fatal assertion returns from this helper alone, before the stop is dereferenced below; the
    // caller's loop still goes on to its next case.
    ASSERT_FALSE(o.ok()) << text.toStdString();
    EXPECT_EQ(o.stop->message, QString::fromUtf16(c.message)) << text.toStdString();
    EXPECT_EQ(o.stop->input, c.marked) << text.toStdString();
    // A stopped calculation must leave no result text that could be taken for an answer.
    EXPECT_TRUE(o.texts.qu.isEmpty());
}

const SectionType kRound = SectionType::Round;
const SectionType kElliptical = SectionType::Elliptical;
const SectionType kRectangular = SectionType::Rectangular;

}  // namespace

// The message quotes the text as typed apart from its outer blanks: " 1200mm " is quoted as
// “1200mm”, "12 00" keeps its inner blank, and a full-width “１，５” is not shown in ASCII. The name
// in front follows the section, so the first size is 桩身直径 for round and elliptical piles but
// 矩形长边尺寸 for rectangular ones.
TEST(ComputeInputTexts, NumberFollowedByOtherCharactersIsRefusedByName) {
    const StopCase cases[] = {
        {kRound, Target::D, u"1,000", u"桩身直径“1,000”不是有效的数值", ScreenInput::Diameter},
        {kRound, Target::D, u"12 00", u"桩身直径“12 00”不是有效的数值", ScreenInput::Diameter},
        {kRound, Target::D, u" 1200mm ", u"桩身直径“1200mm”不是有效的数值", ScreenInput::Diameter},
        {kElliptical, Target::D, u"1e", u"桩身直径“1e”不是有效的数值", ScreenInput::Diameter},
        {kRectangular, Target::D, u"2,000", u"矩形长边尺寸“2,000”不是有效的数值", ScreenInput::Diameter},
        {kElliptical, Target::C, u"5OO", u"椭圆直段长度“5OO”不是有效的数值", ScreenInput::StraightLength},
        {kRectangular, Target::C, u"1000.0.0", u"矩形短边尺寸“1000.0.0”不是有效的数值",
         ScreenInput::StraightLength},
        {kRound, Target::Coefficient, u"1.1倍", u"极限端阻力调整系数“1.1倍”不是有效的数值",
         ScreenInput::Coefficient},
        {kRound, Target::Lr2, u"1,5", u"第2层嵌岩长度lr“1,5”不是有效的数值", ScreenInput::None},
        {kRound, Target::Lr2, u"a1", u"第2层嵌岩长度lr“a1”不是有效的数值", ScreenInput::None},
        {kRound, Target::Kv1, u"0,65", u"第1层岩体完整性指数Kv“0,65”不是有效的数值", ScreenInput::None},
        {kRound, Target::Frk1, u"30MPa", u"第1层岩石强度frk“30MPa”不是有效的数值", ScreenInput::None},
        {kRound, Target::Qpr1, u"9000kPa", u"第1层指定端阻qpr“9000kPa”不是有效的数值", ScreenInput::None},
        {kRound, Target::Qsir1, u"8-00", u"第1层指定侧阻qsir“8-00”不是有效的数值", ScreenInput::None},
        // Full-width forms are read as ASCII, so a full-width comma is another character too.
        {kRound, Target::Lr2, u"１，５", u"第2层嵌岩长度lr“１，５”不是有效的数值", ScreenInput::None},
    };
    for (const StopCase& c : cases) ExpectStops(c);
}

TEST(ComputeInputTexts, SectionChecksComeFirstAndTheSecondSizeIsReadAfterTheFirstPasses) {
    // d = 0 is reported before the second size's own fault.
    CapacityRequest r = RequestWith(kElliptical, Target::C, "5,00");
    // Both sizes are now faulty, so the message shows which check ran first.
    r.sizeText1 = "0";
    EXPECT_EQ(StopText(ComputeCapacity(r)), "桩身直径数据有错");
    // A socket length's fault stops before any layer's cells are written.
    const CapacityOutcome o = ComputeCapacity(RequestWith(kRound, Target::Lr2, "1,5"));
    // The fault is in layer 2, yet the cell examined belongs to layer 1, which is valid: lengths
    // are checked for the whole table before results are written to any row.
    EXPECT_FALSE(CellText(o, 0, 10).has_value());
}

TEST(ComputeInputTexts, TextsWithoutADigitStillReadAsZero) {
    // "abc" and the empty text keep their readings: 0 and today's checks.
    EXPECT_EQ(StopText(ComputeCapacity(RequestWith(kRound, Target::D, "abc"))), "桩身直径数据有错");
    // Zero is an acceptable socket length but not an acceptable diameter, so the same reading that
    // stops the calculation above succeeds here. One digit changes the outcome: "a1" is refused as
    // not a number.
    for (const char16_t* text : {u"", u"abc", u"-", u"  "}) {
        const CapacityOutcome o = ComputeCapacity(RequestWith(kRound, Target::Lr2, QString::fromUtf16(text)));
        ASSERT_TRUE(o.ok()) << StopText(o);
        EXPECT_EQ(o.result.layers[1].lr, 0);
    }
}

struct ValueCase {
    Target target;
    const char16_t* text;
    const char16_t* same;  // the ASCII text that gives the same result
};

TEST(ComputeInputTexts, FullWidthFormsAndUnicodeBlanksReadAsTheirAsciiNumber) {
    const ValueCase cases[] = {
        {Target::D, u"１２００", u"1200"},   {Target::D, u"\u00a01200", u"1200"},
        {Target::D, u"1200\u3000", u"1200"}, {Target::D, u"\u20021200\u202f", u"1200"},
        {Target::Lr2, u"１．５", u"1.5"},    {Target::Lr2, u"．５", u".5"},
        {Target::Frk1, u"＋３５", u"35"},    {Target::Coefficient, u"１.２", u"1.2"},
        {Target::Qsir1, u"８ｅ２", u"800"},
    };
    for (const ValueCase& c : cases) {
        const CapacityOutcome o =
            ComputeCapacity(RequestWith(kElliptical, c.target, QString::fromUtf16(c.text)));
        // The expected result comes from the same calculation fed with plain ASCII, so this test
        // pins the equivalence of the two spellings and not a particular capacity.
        const CapacityOutcome ascii =
            ComputeCapacity(RequestWith(kElliptical, c.target, QString::fromUtf16(c.same)));
        ASSERT_TRUE(o.ok()) << StopText(o);
        EXPECT_EQ(o.texts.qu, ascii.texts.qu) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(o.result.hr, ascii.result.hr);
    }
    // A full-width minus is a minus.
    EXPECT_EQ(StopText(ComputeCapacity(RequestWith(kRound, Target::Lr2, "－1"))), "第2层岩石嵌岩深度<0");
}

// This check comes before the number is read and looks at the untrimmed text. That is why "1\t" is
// refused although the readers themselves trim a tab, and why "1200" followed by an emoji is
// reported by its character and not as an invalid number. A surrogate pair is reported as one code
// point, U+1F600, and shorter codes are padded to four hex digits.
TEST(ComputeInputTexts, UnsavableCharactersAreRefusedByName) {
    const StopCase cases[] = {
        {kRound, Target::D, u"1200\U0001F600", u"桩身直径含有无法保存的字符U+1F600", ScreenInput::Diameter},
        {kRound, Target::D, u"1200\u200b", u"桩身直径含有无法保存的字符U+200B", ScreenInput::Diameter},
        {kRectangular, Target::C, u"\u200e1000", u"矩形短边尺寸含有无法保存的字符U+200E",
         ScreenInput::StraightLength},
        {kRound, Target::RoundC, u"0\u200f", u"椭圆直段长度含有无法保存的字符U+200F",
         ScreenInput::StraightLength},
        {kRound, Target::Coefficient, u"1.1\x7f", u"极限端阻力调整系数含有无法保存的字符U+007F",
         ScreenInput::Coefficient},
        {kRound, Target::Lr2, u"\u0661", u"第2层嵌岩长度lr含有无法保存的字符U+0661", ScreenInput::None},
        {kRound, Target::Lr2, u"1\t", u"第2层嵌岩长度lr含有无法保存的字符U+0009", ScreenInput::None},
        {kRound, Target::Frk1, u"30\u0085", u"第1层岩石强度frk含有无法保存的字符U+0085", ScreenInput::None},
        {kRound, Target::Qpr1, u"9000\ufeff", u"第1层指定端阻qpr含有无法保存的字符U+FEFF", ScreenInput::None},
        {kRound, Target::Kv1, u"0.6\uac00", u"第1层岩体完整性指数Kv含有无法保存的字符U+AC00",
         ScreenInput::None},
    };
    for (const StopCase& c : cases) ExpectStops(c);
    // The length 7 must be passed, because without it fromUtf16 ends at the zero and the text
    // would be a plain, valid "1200".
    const char16_t nul[] = {u'1', u'2', u'0', u'0', 0, u'3', u'4'};
    const CapacityOutcome o = ComputeCapacity(RequestWith(kRound, Target::D, QString::fromUtf16(nul, 7)));
    EXPECT_EQ(StopText(o), "桩身直径含有无法保存的字符U+0000");
    // Characters GBK holds pass the check (and then are read as any other character).
    EXPECT_FALSE(UnsavableCharacter(u"１２００\u3000中").has_value());
    EXPECT_FALSE(UnsavableCharacter(u"\u00a0"
                                    "1200")
                     .has_value());  // shown as a blank
}

// The largest double is about 1.8e308. Overflow is detected before the sign matters, so "-1e309"
// stops as out of range and not as a negative length.
TEST(ComputeInputTexts, NumbersTooLargeForADoubleStopAsOutOfRange) {
    const QString digits400(400, u'9');
    const struct {
        Target target;
        QString text;
        ScreenInput marked;
    } cases[] = {
        {Target::Lr2, "1e309", ScreenInput::None},
        {Target::Lr2, digits400, ScreenInput::None},
        {Target::Lr2, "-1e309", ScreenInput::None},
        {Target::D, "1e309", ScreenInput::Diameter},
        {Target::Coefficient, "1E400", ScreenInput::Coefficient},
        {Target::Frk1, "１ｅ３０９", ScreenInput::None},
        {Target::Qsir1, "0.0001e99999", ScreenInput::None},
    };
    for (const auto& c : cases) {
        const CapacityOutcome o = ComputeCapacity(RequestWith(kRound, c.target, c.text));
        ASSERT_FALSE(o.ok()) << c.text.toStdString();
        // This message names no input, so for the diameter and the coefficient the marked input is
        // what points to the fault.
        EXPECT_EQ(o.stop->message, "计算结果超出数值范围，请检查输入数据");
        EXPECT_EQ(o.stop->input, c.marked);
    }
    // A number too small for a double is 0.
    const CapacityOutcome tiny = ComputeCapacity(RequestWith(kRound, Target::Lr2, "1e-400"));
    ASSERT_TRUE(tiny.ok()) << StopText(tiny);
    EXPECT_EQ(tiny.result.layers[1].lr, 0);
}

// The readers must agree on each text, otherwise a field could accept a number that the
// calculation reads differently. The tab in "\t7" is trimmed at this level; refusing it is the job
// of the separate character check.
TEST(NumberReaders, BothTakeFullWidthFormsAndTrimTheSameBlanks) {
    const struct {
        const char16_t* text;
        double value;
    } cases[] = {
        {u"１２００", 1200}, {u"１．５", 1.5},      {u"－０.５", -0.5},    {u"＋２", 2},
        {u"．５", 0.5},      {u"\u00a01200", 1200}, {u"1200\u00a0", 1200}, {u"\u30001.5\u3000", 1.5},
        {u"\t7", 7},         {u"\u20051e3", 1000},
    };
    for (const auto& c : cases) {
        const QString t = QString::fromUtf16(c.text);
        EXPECT_EQ(ParseNumberStrict(t), c.value) << t.toStdString();
        EXPECT_EQ(ParseNumberText(t), c.value) << t.toStdString();
        const NumberReading reading = ReadNumberText(t);
        EXPECT_EQ(reading.kind, NumberTextKind::Number) << t.toStdString();
        EXPECT_EQ(reading.value, c.value) << t.toStdString();
    }
    EXPECT_EQ(ParseIntegerStrict(u"\u3000４"), 4);
    // The input rules accept what the compute action reads.
    EXPECT_FALSE(DiameterRule(u"\u00a01200").showStatus);
    EXPECT_FALSE(DiameterRule(u"１２００").showStatus);
    EXPECT_FALSE(CoefficientRule(u"１.１").showStatus);
}

// A text without digits is NoNumber, one with a digit plus anything that does not belong to the
// number is OtherCharacters, and a well-formed number beyond a double is OutOfRange. "5." counts
// as a number while "." does not, and "1e" fails because its exponent has no digits.
TEST(NumberReaders, ReadNumberTextTellsTheKinds) {
    const struct {
        const char16_t* text;
        NumberTextKind kind;
    } cases[] = {
        {u"", NumberTextKind::NoNumber},           {u"abc", NumberTextKind::NoNumber},
        {u"-", NumberTextKind::NoNumber},          {u".", NumberTextKind::NoNumber},
        {u"1,5", NumberTextKind::OtherCharacters}, {u"1.5 m", NumberTextKind::OtherCharacters},
        {u"x9", NumberTextKind::OtherCharacters},  {u"1e", NumberTextKind::OtherCharacters},
        {u"1e309", NumberTextKind::OutOfRange},    {u"-1e309", NumberTextKind::OutOfRange},
        {u"1e-400", NumberTextKind::Number},       {u"5.", NumberTextKind::Number},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadNumberText(QString::fromUtf16(c.text)).kind, c.kind)
            << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(ReadNumberText(QString(400, u'9')).kind, NumberTextKind::OutOfRange);
    // This is 1e-401 written out: a long text is not out of range by its length, and underflow
    // still counts as a number.
    EXPECT_EQ(ReadNumberText(QString("0.") + QString(400, u'0') + QString("1")).kind, NumberTextKind::Number);
}

TEST(NormalizeNumberText, FullWidthFormsAndBlanksInAscii) {
    EXPECT_EQ(NormalizeNumberText(QString::fromUtf16(u"１２００")), "1200");
    EXPECT_EQ(NormalizeNumberText(QString::fromUtf16(u"－１．５ｅ＋３")), "-1.5e+3");
    EXPECT_EQ(NormalizeNumberText(QString::fromUtf16(u"\u00a012\u300000")), " 12 00");
    EXPECT_EQ(NormalizeNumberText(QString::fromUtf16(u"中风化")), QString::fromUtf16(u"中风化"));
}

// A value whole in exact arithmetic but a hair below it in floating point keeps its unit.
TEST(WholeNumberTruncation, NearWholeQuotientsKeepTheirUnitAtEveryPrecision) {
    // Doubles near 1240 are about 2.3e-13 apart, so this is the next one below 1240. Plain
    // truncation to tens would take 123.99… down to 123 and show 1230.
    const double qu = 1240 - 2.3e-13;  // tens: 124 in exact arithmetic
    const double hundreds = 1300 - 2.3e-13;
    // The double just below 100, which plain truncation would show as 99%.
    const double share = 99.999999999999986;
    const struct {
        ResultPrecision precision;
        const char* qu;
        const char* ra;
        const char* percent;
    } cases[] = {
        {ResultPrecision::TwoDecimals, "1240.00", "650.00", "100.00%"},
        {ResultPrecision::OneDecimal, "1240.0", "650.0", "100.0%"},
        {ResultPrecision::Units, "1240", "650", "100%"},
        {ResultPrecision::Tens, "1240", "650", "100%"},
        {ResultPrecision::Hundreds, "1200", "1300", "100%"},
    };
    for (const auto& c : cases) {
        // Ra is 1300 for hundreds because 650 is not near a multiple of 100 and would simply be
        // cut to 600. Qu stays at 1240 there and shows ordinary truncation to 1200. The percentage
        // does not follow the tens or hundreds step and remains in whole percent.
        const ResultTexts t = ResultTextsFor(
            c.precision, qu, c.precision == ResultPrecision::Hundreds ? hundreds : 650 - 1e-13, share);
        EXPECT_EQ(t.qu, c.qu);
        EXPECT_EQ(t.ra, c.ra);
        EXPECT_EQ(t.percent, c.percent);
    }
    // Values clearly below a whole multiple are still truncated.
    EXPECT_EQ(TruncateToMultiple(1249.99, 10), 1240);
    // Bounds the tolerance from above: a gap of 0.0001 is a real difference and must not be lifted
    // to 100.
    EXPECT_EQ(TruncateToMultiple(99.9999, 1), 99);
    // The tolerance works for negative values too; truncating toward zero without it would give
    // -1230.
    EXPECT_EQ(TruncateToMultiple(-1239.9999999999998, 10), -1240);
    EXPECT_EQ(TruncateToMultiple(0, 100), 0);
}

TEST(WholeNumberTruncation, EllipticalPileWithoutSocketShowsTheWholeEndShare) {
    // Qsr = 0, so Qu = Qpr, but 100 * Qpr / Qu lands a hair below 100.
    CapacityRequest r;
    r.section = SectionType::Elliptical;
    r.sizeText1 = "1200";
    r.sizeText2 = "1200";
    r.mode = ResistanceMode::SmallerOfBoth;
    // This basis works from the weathering and integrity texts, so the Kv and frk cells can stay
    // empty.
    r.basis = InterpolationBasis::WeatheringAndDegree;
    r.coefficientOn = true;
    r.coefficientText = "1.1";
    // One socket length is empty and two are "0"; both read as zero, so the pile has no socket and
    // its side resistance vanishes.
    r.layers = {Row("", "中风化", "较完整", "", "", "5000", ""),
                Row("0", "中风化", "较完整", "", "", "5000", ""),
                Row("0", "中风化", "较完整", "", "", "5000", "")};
    for (int i = 0; i < 3; ++i) r.layers[std::size_t(i)][0] = QString::number(i + 1);
    const char* percents[] = {"100.00%", "100.0%", "100%", "100%", "100%"};
    for (int p = 0; p < 5; ++p) {
        // The cast relies on the enumerators running from 0 to 4 in the order of the percents
        // array, from two decimals to hundreds.
        r.precision = ResultPrecision(p);
        const CapacityOutcome o = ComputeCapacity(r);
        ASSERT_TRUE(o.ok()) << StopText(o);
        // Keeps the case meaningful: if the share came out as exactly 100, the texts below would
        // match even without the tolerance.
        EXPECT_LT(o.result.endShare, 100);  // the floating-point share
        EXPECT_EQ(o.texts.percent, percents[p]);
    }
}
