#include "calc/checks.h"

#include <gtest/gtest.h>

#include <string>

#include "calc/conclusion.h"
#include "calc/evaluate.h"
#include "calc/inputcheck.h"
#include "calc/numbertext.h"
#include "screen/designtexts.h"
#include "screen/screentranscript.h"

using namespace ormolan;

namespace {

// Two decimals: the limits as the hand computations below write them.
constexpr ResultPrecision kTwo = ResultPrecision::TwoDecimals;

// Two decimals absorb the last bits of a product with π: 400π = 1256.637... compares as "1256.64".
// The expected texts carry no leading blanks, so the width of 15 must not pad them.
std::string F2(double v) {
    return FormatFixed(v, 15, 2).toStdString();
}
// toStdString gives UTF-8, so the Chinese messages compare with the literals byte by byte and
// print readably when a test fails.
std::string S(const QString& s) {
    return s.toStdString();
}

// For texts a test expects to be accepted. ASSERT macros need a function returning void, so a
// refusal is recorded with ADD_FAILURE and the test goes on with an empty input; later failures in
// the same test may then only follow from the first.
ChecksInput Read(const ChecksTexts& texts) {
    const auto read = ReadChecksInput(texts);
    if (const auto* refusal = std::get_if<ChecksRefusal>(&read)) {
        ADD_FAILURE() << "refused: " << S(refusal->message);
        return {};
    }
    // Reached only when the variant holds no refusal; std::get would throw on the other
    // alternative.
    return std::get<ChecksInput>(read);
}
// The marker for acceptance lets one table column hold both outcomes, and it cannot be mistaken
// for an empty message.
std::string RefusalOf(const ChecksTexts& texts) {
    const auto read = ReadChecksInput(texts);
    const auto* refusal = std::get_if<ChecksRefusal>(&read);
    return refusal ? S(refusal->message) : "<accepted>";
}

// A round pile d = 1000 in mode Specified, one layer per socket length, qpr = 9000 and
// qsir = 800 each.
CapacityRequest RoundPile(std::initializer_list<const char*> lr = {"1"}) {
    CapacityRequest r;
    r.sizeText1 = QStringLiteral("1000");
    // A round section takes 0 here, whereas a rectangle with a second size of 0 is refused.
    r.sizeText2 = QStringLiteral("0");
    r.mode = ResistanceMode::Specified;
    int number = 0;
    // The columns are filled by position: a running number from 1, the socket length, four unset
    // ones, then qpr and qsir. The rock strength is among the unset ones, which mode Specified
    // accepts.
    for (const char* length : lr)
        r.layers.push_back({QString::number(++number), length, {}, {}, {}, {}, "9000", "800"});
    return r;
}
// Gives an empty text without a refusal, so it can be streamed into a failure message without
// first testing e.refusal.
std::string RefusalText(const Evaluation& e) {
    return e.refusal ? S(e.refusal->message) : "";
}

// The socket of that pile with one layer lr = 1 (Qsr = 800π, Qpr = 2250π, Qu = 3050π kN).
CapacityResult RoundSocket() {
    // With d = 1 m the perimeter is π m and the area 0.25π m². So Qsr = 800 · π · 1 and Qpr = 9000
    // · 0.25π = 2250π; every expected figure for the round pile builds on these.
    const Evaluation e = EvaluateTexts(RoundPile());
    EXPECT_TRUE(e.ok()) << RefusalText(e);
    return e.result;
}

// A socket with round figures: Qu = 10000 kN, Ra = 5000 kN, Aps = 1 000 000 mm² (1000 × 1000).
SocketTotals SquareSocket() {
    // Filled by position, so a change in the field order must be followed here. The figures have
    // to agree with each other: 4 · 1000 mm around the square, 4000 + 6000 = 10000, and 10000 /
    // 2.0 gives Ra.
    return SocketTotals{4000, 1e6, 2.0, 4000, 6000, 10000};
}

// Turns the soil on even for an empty list; tests that need it off clear soilOn afterwards and
// keep the rows.
ChecksTexts Soil(std::initializer_list<SoilLayerTexts> rows) {
    ChecksTexts t;
    t.soilOn = true;
    t.soil = rows;
    return t;
}

}  // namespace

TEST(SoilSideResistance, TwoLayersOnARoundPileAddPiTimesSevenHundred) {
    // μs = π × 1.0 m; Σ qsis·li = 10 × 40 + 5 × 60 = 700 kN/m; Qss = 700π = 2199.11 kN.
    const CapacityResult socket = RoundSocket();
    const ChecksTexts texts = Soil({{"粉质黏土", "10", "40"}, {"中砂", "5", "60"}});
    const ChecksResult r = EvaluateChecks(Read(texts), SocketOf(socket), kTwo);
    ASSERT_TRUE(r.soilCounted);
    ASSERT_EQ(r.soil.size(), 2u);
    EXPECT_EQ(F2(r.soil[0].qssi), "1256.64");  // 400π
    EXPECT_EQ(F2(r.soil[1].qssi), "942.48");   // 300π
    EXPECT_EQ(F2(r.qss), "2199.11");
    // Qu = Qss + Qsr + Qpr = (700 + 800 + 2250)π = 3750π; Ra = Qu / 2; end share 2250 / 3750.
    EXPECT_EQ(F2(r.qu), "11780.97");
    EXPECT_EQ(F2(r.ra), "5890.49");
    EXPECT_EQ(F2(r.endShare), "60.00");
}

TEST(SoilSideResistance, TheEvaluationCountsItInQuRaAndTheEndShare) {
    CapacityRequest pile = RoundPile();
    const Evaluation without = EvaluateTexts(pile);
    pile.checks = Soil({{"粉质黏土", "10", "40"}, {"中砂", "5", "60"}});
    const Evaluation with = EvaluateTexts(pile);
    ASSERT_TRUE(with.ok()) << RefusalText(with);
    EXPECT_EQ(F2(with.result.qu), "11780.97");
    EXPECT_EQ(F2(with.result.ra), "5890.49");
    EXPECT_EQ(F2(with.result.endShare), "60.00");
    EXPECT_EQ(with.result.checks.qrk, without.result.qu);
    // The socket's own values and the layers' shares of its Qu stay.
    EXPECT_EQ(with.result.qsr, without.result.qsr);
    EXPECT_EQ(with.result.layers[0].sideShare, without.result.layers[0].sideShare);
    EXPECT_EQ(with.result.standing, without.result.standing);

    // Inputs as at start are left out of the evaluation (the candidates'); asked for, they are
    // those of the start inputs: C30, ψc 0.75, 0.75 · 14.3 · 250000π / 1000 = 8423.40 kN.
    EXPECT_FALSE(without.result.checks.evaluated);
    EXPECT_EQ(F2(ChecksOf(without.result, kTwo).body.capacity), "8423.40");
    EXPECT_TRUE(with.result.checks.evaluated);

    // A refused soil row is the evaluation's refusal, named by layer, after the socket's own.
    pile.checks.soil[1].thickness = "-5";
    const Evaluation refused = EvaluateTexts(pile);
    ASSERT_TRUE(refused.refusal);
    EXPECT_EQ(refused.refusal->field, DesignField::Checks);
    EXPECT_EQ(refused.refusal->layer, 2);
    EXPECT_EQ(RefusalText(refused), "第2层土层厚度li<0");
    pile.sizeText1 = "0";
    EXPECT_EQ(RefusalText(EvaluateTexts(pile)), "桩身直径数据有错");
}

TEST(SoilSideResistance, OffOrUnsetLeavesTheSocketResultBitForBit) {
    const CapacityResult socket = RoundSocket();
    ChecksTexts off = Soil({{"粉质黏土", "10", "40"}});
    off.soilOn = false;
    ChecksTexts emptyOn = Soil({});
    for (const ChecksTexts& texts : {ChecksTexts{}, off, emptyOn}) {
        const ChecksResult r = EvaluateChecks(Read(texts), SocketOf(socket), kTwo);
        EXPECT_EQ(r.qss, 0.0);
        EXPECT_EQ(r.qu, socket.qu);
        EXPECT_EQ(r.ra, socket.ra);
        EXPECT_EQ(r.endShare, socket.endShare);
        EXPECT_EQ(S(ChecksSummary(r)), "");
    }
    EXPECT_TRUE(Read(off).isUnset());
    EXPECT_FALSE(Read(emptyOn).isUnset());
}

TEST(SoilSideResistance, BadRowsAreRefusedNamingTheLayerAndTheColumn) {
    struct Case {
        ChecksTexts texts;
        std::string message;
    };
    ChecksTexts tooMany = Soil({});
    for (int i = 0; i <= kMaxSoilLayers; ++i) tooMany.soil.push_back({"黏土", "1", "20"});
    ChecksTexts offButBad = Soil({{"黏土", "-1", "x"}});
    offButBad.soilOn = false;
    const Case cases[] = {
        {Soil({{"黏土", "2", "30"}, {"砂", "-1", "40"}}), "第2层土层厚度li<0"},
        {Soil({{"黏土", "2", "-0.5"}}), "第1层土层侧阻qsik<0"},
        {Soil({{"黏土", "abc", "30"}}), "第1层土层厚度li“abc”不是有效的数值"},
        {Soil({{"黏土", "2", "30kPa"}}), "第1层土层侧阻qsik“30kPa”不是有效的数值"},
        {Soil({{"黏土", "2", "30"}, {"", "", ""}, {"砂", "1", "40"}}), "第2层土层厚度li未填写"},
        {Soil({{"黏土", "2", ""}}), "第1层土层侧阻qsik未填写"},
        {Soil({{"黏\x01土", "2", "30"}}), "第1层土层名称含有无法保存的字符U+0001"},
        {tooMany, "土层不能多于20层"},
        // Accepted: blank rows below the last filled one, zero values, the switch off.
        {Soil({{"黏土", "0", "0"}, {"", " ", ""}, {"", "", ""}}), "<accepted>"},
        {offButBad, "<accepted>"},
    };
    for (const Case& c : cases) EXPECT_EQ(RefusalOf(c.texts), c.message);

    const auto read = ReadChecksInput(Soil({{"黏土", "2", "30"}, {"砂", "-1", "40"}}));
    const auto& refusal = std::get<ChecksRefusal>(read);
    EXPECT_EQ(refusal.field, ChecksField::SoilThickness);
    EXPECT_EQ(refusal.soilLayer, 2);
}

TEST(LoadCheck, RatiosToTwoDecimalsAgainstRaAndOnePointTwoRa) {
    struct Case {
        const char* nk;
        const char* nkMax;
        std::string nkRatio, nkVerdict, maxRatio, maxVerdict;
    };
    // Ra = 5000 kN, 1.2·Ra = 6000 kN.
    const Case cases[] = {
        {"4000", "", "0.80", "满足", "", ""},
        {"5000", "6000", "1.00", "满足", "1.00", "满足"},  // exactly at the limits
        {"5000.01", "6000.5", "1.00", "不满足", "1.00", "不满足"},
        {"6000", "7200", "1.20", "不满足", "1.20", "不满足"},
        {"3000", "5400", "0.60", "满足", "0.90", "满足"},
        {"0", "", "0.00", "满足", "", ""},
    };
    for (const Case& c : cases) {
        ChecksTexts t;
        t.nk = c.nk;
        t.nkMax = c.nkMax;
        const ChecksResult r = EvaluateChecks(Read(t), SquareSocket(), kTwo);
        SCOPED_TRACE(std::string(c.nk) + " / " + c.nkMax);
        EXPECT_EQ(r.nk ? S(RatioText(r.nk->ratio)) : "", c.nkRatio);
        EXPECT_EQ(r.nk ? S(VerdictText(r.nk->satisfied)) : "", c.nkVerdict);
        EXPECT_EQ(r.nkMax ? S(RatioText(r.nkMax->ratio)) : "", c.maxRatio);
        EXPECT_EQ(r.nkMax ? S(VerdictText(r.nkMax->satisfied)) : "", c.maxVerdict);
        if (r.nkMax) {
            EXPECT_EQ(r.nkMax->limit, 6000.0);
        }
    }
}

// The loads are compared with Ra as the report adopts it at the chosen precision: at 百位取整 a
// Ra of 12849.30 kN is adopted as 12800, and Nk = 12810 does not hold. 1.2·Ra and the body
// capacity the same way.
TEST(LoadCheck, AgainstRaAsPrintedAtThePrecision) {
    // Qu = 25698.6 kN: Ra = 12849.3 kN; Aps = 10^6 mm², C30, ψc 0.75: body 10725 kN.
    const SocketTotals socket{4000, 1e6, 2.0, 4000, 21698.6, 25698.6, 1000, true};
    struct Case {
        ResultPrecision precision;
        const char* nk;
        const char* nkMax;
        const char* n;
        double ra;
        std::string nkVerdict, maxVerdict, nVerdict;
    };
    const Case cases[] = {
        {ResultPrecision::TwoDecimals, "12810", "15419.16", "10725", 12849.3, "满足", "满足", "满足"},
        {ResultPrecision::OneDecimal, "12849.3", "15419.17", "10725", 12849.3, "满足", "不满足", "满足"},
        {ResultPrecision::Units, "12849.3", "15418.8", "10725", 12849, "不满足", "满足", "满足"},
        {ResultPrecision::Tens, "12840", "15408", "10720", 12840, "满足", "满足", "满足"},
        {ResultPrecision::Tens, "12841", "15409", "10721", 12840, "不满足", "不满足", "不满足"},
        {ResultPrecision::Hundreds, "12810", "15360", "10700", 12800, "不满足", "满足", "满足"},
        {ResultPrecision::Hundreds, "12800", "15361", "10701", 12800, "满足", "不满足", "不满足"},
    };
    for (const Case& c : cases) {
        ChecksTexts t;
        t.nk = c.nk;
        t.nkMax = c.nkMax;
        t.n = c.n;
        const ChecksResult r = EvaluateChecks(Read(t), socket, c.precision);
        SCOPED_TRACE(std::to_string(int(c.precision)) + " " + c.nk);
        EXPECT_EQ(r.ra, 12849.3);  // the value itself is kept
        EXPECT_EQ(r.adoptedRa, c.ra);
        EXPECT_EQ(r.nk->limit, c.ra);
        EXPECT_DOUBLE_EQ(r.nkMax->limit, 1.2 * c.ra);
        EXPECT_EQ(r.n->limit, PrintedForce(10725, c.precision));
        EXPECT_EQ(S(VerdictText(r.nk->satisfied)), c.nkVerdict);
        EXPECT_EQ(S(VerdictText(r.nkMax->satisfied)), c.maxVerdict);
        EXPECT_EQ(S(VerdictText(r.n->satisfied)), c.nVerdict);
    }
    // The Ra the loads are compared with is handed in (a second method's adopted Ra).
    ChecksTexts t;
    t.nk = "9000";
    ChecksResult r = EvaluateChecks(Read(t), socket, ResultPrecision::Units);
    EXPECT_TRUE(r.nk->satisfied);
    CompareLoads(r, Read(t), 8800);
    EXPECT_EQ(r.adoptedRa, 8800.0);
    EXPECT_FALSE(r.nk->satisfied);
    EXPECT_EQ(S(RatioText(r.nk->ratio)), "1.02");
}

// The body capacity printed at a precision is what the report prints: a force's text at ten
// significant digits at most, the tens and hundreds truncated.
TEST(LoadCheck, PrintedForceReadsTheReportsText) {
    EXPECT_EQ(PrintedForce(12849.3, ResultPrecision::Hundreds), 12800.0);
    EXPECT_EQ(PrintedForce(12899.999, ResultPrecision::Hundreds), 12800.0);
    EXPECT_EQ(PrintedForce(12800, ResultPrecision::Hundreds), 12800.0);
    EXPECT_EQ(PrintedForce(12849.5, ResultPrecision::Units), 12850.0);
    EXPECT_EQ(PrintedForce(4790.929, ResultPrecision::OneDecimal), 4790.9);
    EXPECT_EQ(PrintedForce(4790.925, ResultPrecision::TwoDecimals), 4790.93);
    EXPECT_EQ(PrintedForce(4799.9, ResultPrecision::Tens), 4790.0);
}

// JGJ 94-2008 5.2.1: Nk ≤ R must hold, and under eccentric load Nk,max ≤ 1.2R in addition.
// Nk,max without Nk, or below it, is refused for the load check: that check is not made, the
// pile's capacity stands, and the pile does not satisfy its checks.
TEST(LoadCheck, NkMaxNeedsNkAndIsNotBelowIt) {
    struct Case {
        const char* nk;
        const char* nkMax;
        std::string faults;
        bool nkMade, maxMade;
    };
    const Case cases[] = {
        {"", "5400", "给出Nk,max时须给出Nk", false, false},
        {"4000", "3999", "Nk,max不应小于Nk", true, false},
        {"4000", "4000", "", true, true},
        {"4000", "", "", true, false},
        {"", "", "", false, false},
    };
    for (const Case& c : cases) {
        ChecksTexts t;
        t.nk = c.nk;
        t.nkMax = c.nkMax;
        const ChecksResult r = EvaluateChecks(Read(t), SquareSocket(), kTwo);
        QStringList faults;
        for (const CheckFault f : r.faults) faults << CheckFaultText(f);
        EXPECT_EQ(S(faults.join(u'；')), c.faults) << c.nk << " / " << c.nkMax;
        EXPECT_EQ(r.nk.has_value(), c.nkMade) << c.nk << " / " << c.nkMax;
        EXPECT_EQ(r.nkMax.has_value(), c.maxMade) << c.nk << " / " << c.nkMax;
        EXPECT_EQ(r.ra, 5000.0);
    }
}

TEST(LoadCheck, CountsTheSoilInRa) {
    // Ra with the soil = 1875π = 5890.49 kN; without it 1525π = 4790.93 kN.
    ChecksTexts t = Soil({{"粉质黏土", "10", "40"}, {"中砂", "5", "60"}});
    t.nk = "5000";
    const ChecksResult with = EvaluateChecks(Read(t), SocketOf(RoundSocket()), kTwo);
    EXPECT_EQ(S(RatioText(with.nk->ratio)), "0.85");
    EXPECT_TRUE(with.nk->satisfied);
    t.soilOn = false;
    const ChecksResult without = EvaluateChecks(Read(t), SocketOf(RoundSocket()), kTwo);
    EXPECT_EQ(S(RatioText(without.nk->ratio)), "1.04");
    EXPECT_FALSE(without.nk->satisfied);
    EXPECT_EQ(S(ChecksSummary(without)), "Nk≤Ra不满足");
}

TEST(LoadCheck, BadLoadsAreRefusedNamingTheField) {
    struct Case {
        const char* nk;
        const char* nkMax;
        const char* n;
        std::string message;
    };
    // Thousands separators are refused, be it a blank or a comma, rather than read as 1000 or cut
    // off at 1. A text of blanks counts as not filled in.
    const Case cases[] = {
        {"-5", "", "", "轴心竖向力Nk<0"},
        {"", "1 000", "", "最大竖向力Nk,max“1 000”不是有效的数值"},
        {"", "", "1,000", "轴心压力设计值N“1,000”不是有效的数值"},
        {"", "", "abc", "轴心压力设计值N“abc”不是有效的数值"},
        {"  ", "", "", "<accepted>"},
    };
    for (const Case& c : cases) {
        ChecksTexts t;
        t.nk = c.nk;
        t.nkMax = c.nkMax;
        t.n = c.n;
        EXPECT_EQ(RefusalOf(t), c.message);
    }
}

TEST(PileBody, EachConstructionFactorOnAOneSquareMetreC30Section) {
    // ψc · 14.3 N/mm² · 1 000 000 mm² / 1000 = ψc · 14300 kN (JGJ 94-2008 5.8.2-2).
    struct Case {
        PileKind kind;
        const char* psiText;
        std::string capacity;
    };
    const Case cases[] = {
        {PileKind::Precast, "0.75", "12155.00"},  // the entered value is not read here
        {PileKind::DryBored, "", "12870.00"},          {PileKind::SupportedBored, "0.75", "10725.00"},
        {PileKind::SupportedBored, "0.7", "10010.00"}, {PileKind::SupportedBored, "0.8", "11440.00"},
        {PileKind::SoftSoilDisplaced, "", "8580.00"},
    };
    for (const Case& c : cases) {
        ChecksTexts t;
        t.pileKind = c.kind;
        t.psiC = c.psiText;
        const ChecksResult r = EvaluateChecks(Read(t), SquareSocket(), kTwo);
        EXPECT_EQ(F2(r.body.capacity), c.capacity) << int(c.kind) << " " << c.psiText;
        EXPECT_FALSE(r.body.spiralTerm);
    }
}

TEST(PileBody, EachConcreteGradeOnceWithPsiZeroPointNine) {
    // 0.9 · fc · 1 000 000 mm² / 1000 = 900 · fc kN, fc by GB 50010-2010 table 4.1.4-1; C15 and
    // C20 are refused for a pile body ("桩身混凝土强度等级不得小于C25", JGJ 94-2008 4.1.2).
    const std::string expected[kConcreteGradeCount] = {
        "-",        "-",        "10710.00", "12870.00", "15030.00", "17190.00", "18990.00",
        "20790.00", "22770.00", "24750.00", "26730.00", "28620.00", "30420.00", "32310.00"};
    EXPECT_EQ(ConcreteItems().join(u' ').toStdString(),
              "C15 C20 C25 C30 C35 C40 C45 C50 C55 C60 C65 C70 C75 C80");
    for (int g = 0; g < kConcreteGradeCount; ++g) {
        ChecksTexts t;
        t.pileKind = PileKind::DryBored;
        t.concrete = ConcreteGrade(g);
        t.n = "1000";
        const ChecksResult r = EvaluateChecks(Read(t), SquareSocket(), kTwo);
        EXPECT_EQ(r.body.made ? F2(r.body.capacity) : "-", expected[g]) << S(ConcreteItems().at(g));
        EXPECT_EQ(r.n.has_value(), r.body.made);
        const bool refused = r.faults == std::vector<CheckFault>{CheckFault::ConcreteBelowC25};
        EXPECT_EQ(refused, g < int(ConcreteGrade::C25)) << S(ConcreteItems().at(g));
        if (refused) {
            EXPECT_EQ(S(CheckFaultText(r.faults[0])),
                      "桩身混凝土强度等级不得小于C25（JGJ 94-2008 第4.1.2条）");
        }
    }
}

TEST(PileBody, TheSpiralAddsTheBarsOfEachSteelGrade) {
    // ψc·fc·Aps + 0.9·fy'·As' (5.8.2-1): 10725 kN + 0.9 · fy' · 10000 mm² / 1000. HRB500 in axial
    // compression takes fy' = 400 N/mm² (GB 50010-2010 article 4.2.3), not the table's 435.
    const std::string expected[kSteelGradeCount] = {"13155.00", "13425.00", "13965.00", "14325.00"};
    const double fy[kSteelGradeCount] = {270, 300, 360, 400};
    EXPECT_EQ(SteelItems().join(u' ').toStdString(), "HPB300 HRB335 HRB400 HRB500");
    EXPECT_EQ(SteelTable()[size_t(SteelGrade::HRB500)].fy, 435.0);  // the table's value stays
    for (int g = 0; g < kSteelGradeCount; ++g) {
        ChecksTexts t;
        t.spiral = true;
        t.as = "10000";
        t.steel = SteelGrade(g);
        const ChecksResult r = EvaluateChecks(Read(t), SquareSocket(), kTwo);
        EXPECT_TRUE(r.body.spiralTerm);
        EXPECT_EQ(F2(r.body.capacity), expected[g]) << S(SteelItems().at(g));
        EXPECT_EQ(r.body.fy, fy[g]) << S(SteelItems().at(g));
        EXPECT_EQ(r.body.axialCap, SteelGrade(g) == SteelGrade::HRB500) << S(SteelItems().at(g));
    }
    // Not ticked: As' is neither read nor counted, even when it is no number.
    ChecksTexts off;
    off.as = "abc";
    const ChecksResult r = EvaluateChecks(Read(off), SquareSocket(), kTwo);
    EXPECT_EQ(F2(r.body.capacity), "10725.00");
    EXPECT_EQ(r.body.as, 0.0);
    // Ticked without As' (or with 0): refused, "计入纵向主筋时须给出As'".
    for (const char* as : {"", "0"}) {
        ChecksTexts noBars;
        noBars.spiral = true;
        noBars.as = as;
        noBars.n = "1000";
        const ChecksResult bare = EvaluateChecks(Read(noBars), SquareSocket(), kTwo);
        EXPECT_FALSE(bare.body.made) << as;
        EXPECT_FALSE(bare.n) << as;
        EXPECT_EQ(bare.faults, std::vector<CheckFault>{CheckFault::SpiralWithoutAs}) << as;
        EXPECT_EQ(S(CheckFaultText(bare.faults[0])), "计入纵向主筋时须给出As'");
    }
}

TEST(PileBody, ARoundPileUsesItsArea) {
    // d = 1000: Aps = 250000π mm²; C35, ψc 0.85: 0.85 · 16.7 · 250000π / 1000 = 11148.73 kN.
    ChecksTexts t;
    t.concrete = ConcreteGrade::C35;
    t.pileKind = PileKind::Precast;
    t.n = "11148.73";  // the capacity's two-decimal text
    const ChecksResult r = EvaluateChecks(Read(t), SocketOf(RoundSocket()), kTwo);
    EXPECT_EQ(F2(r.body.capacity), "11148.73");
    // The capacity is 11148.7269... kN; N is compared with it as printed, 11148.73.
    EXPECT_EQ(r.body.adopted, 11148.73);
    EXPECT_EQ(S(RatioText(r.n->ratio)), "1.00");
    EXPECT_TRUE(r.n->satisfied);
    t.n = "11148.74";
    EXPECT_FALSE(EvaluateChecks(Read(t), SocketOf(RoundSocket()), kTwo).n->satisfied);
}

TEST(PileBody, RatioAtExactlyOneAndAbove) {
    struct Case {
        PileKind kind;
        const char* n;
        std::string ratio, verdict;
    };
    const Case cases[] = {
        {PileKind::Precast, "12155", "1.00", "满足"},  // 0.85 · 14.3 · 10^6 / 1000 as by hand
        {PileKind::SupportedBored, "10725", "1.00", "满足"},
        {PileKind::SupportedBored, "10725.1", "1.00", "不满足"},
        {PileKind::SupportedBored, "5362.5", "0.50", "满足"},
        {PileKind::SoftSoilDisplaced, "10725", "1.25", "不满足"},
    };
    for (const Case& c : cases) {
        ChecksTexts t;
        t.pileKind = c.kind;
        t.n = c.n;
        const ChecksResult r = EvaluateChecks(Read(t), SquareSocket(), kTwo);
        ASSERT_TRUE(r.n);
        EXPECT_EQ(S(RatioText(r.n->ratio)), c.ratio) << c.n;
        EXPECT_EQ(S(VerdictText(r.n->satisfied)), c.verdict) << c.n;
    }
}

TEST(PileBody, ConstructionFactorAndBarsAreRefusedOutsideTheirRange) {
    struct Case {
        PileKind kind;
        const char* psi;
        bool spiral;
        const char* as;
        std::string message;
    };
    // An empty ψc gets the range message, not one about a missing value, while a text that is no
    // number gets its own. Inputs that are not in use are not judged: 0.85 passes for DryBored,
    // and As' = -100 passes without the spiral.
    const Case cases[] = {
        {PileKind::SupportedBored, "0.85", false, "", "成桩工艺系数ψc应为0.7～0.8（JGJ 94-2008 第5.8.3条）"},
        {PileKind::SupportedBored, "0.69", false, "", "成桩工艺系数ψc应为0.7～0.8（JGJ 94-2008 第5.8.3条）"},
        {PileKind::SupportedBored, "", false, "", "成桩工艺系数ψc应为0.7～0.8（JGJ 94-2008 第5.8.3条）"},
        {PileKind::SupportedBored, "0.7x", false, "", "成桩工艺系数ψc“0.7x”不是有效的数值"},
        {PileKind::DryBored, "0.85", false, "", "<accepted>"},
        {PileKind::SupportedBored, "0.75", true, "-100", "纵向主筋截面面积As'<0"},
        {PileKind::SupportedBored, "0.75", false, "-100", "<accepted>"},
    };
    for (const Case& c : cases) {
        ChecksTexts t;
        t.pileKind = c.kind;
        t.psiC = c.psi;
        t.spiral = c.spiral;
        t.as = c.as;
        EXPECT_EQ(RefusalOf(t), c.message) << c.psi << " " << c.as;
    }
}

// A high-cap pile, or one through liquefiable or soft soil, needs the buckling factor φ
// (JGJ 94-2008 5.8.4), which is not computed: its body check is not applicable.
TEST(PileBody, APileThatNeedsTheBucklingFactorIsNotChecked) {
    ChecksTexts t;
    t.n = "5000";
    t.nk = "4000";
    t.buckling = true;
    const ChecksResult r = EvaluateChecks(Read(t), SquareSocket(), kTwo);
    EXPECT_TRUE(r.bodyRequested);
    EXPECT_TRUE(r.bodyNotApplicable);
    EXPECT_FALSE(r.body.made);
    EXPECT_FALSE(r.n);
    EXPECT_TRUE(r.nk);
    EXPECT_TRUE(r.faults.empty());
    EXPECT_EQ(r.governing, Governing::Unknown);
    t.n.clear();  // without N there is nothing to find not applicable
    EXPECT_FALSE(EvaluateChecks(Read(t), SquareSocket(), kTwo).bodyNotApplicable);
}

TEST(Governing, TheCheckNearestItsLimitGoverns) {
    struct Case {
        const char* nk;
        const char* nkMax;
        const char* n;
        std::string governing, summary;
    };
    // Ra = 5000, 1.2·Ra = 6000, body 10725 kN.
    const Case cases[] = {
        {"4000", "", "5362.5", "岩土支承力Ra控制", "满足"},              // 0.80 > 0.50
        {"2500", "", "8580", "桩身承载力控制", "满足"},                  // 0.50 < 0.80
        {"2500", "5400", "8580", "岩土支承力Ra控制", "满足"},            // Nk,max's 0.90 counts
        {"4000", "", "8580", "岩土支承力与桩身承载力同时控制", "满足"},  // 0.80 = 0.80
        {"6000", "7200", "12000", "岩土支承力Ra控制", "Nk≤Ra不满足；Nk,max≤1.2Ra不满足；N≤桩身承载力不满足"},
        {"4000", "", "", "", "满足"},  // no body check: nothing to compare
        {"", "", "12000", "", "N≤桩身承载力不满足"},
    };
    for (const Case& c : cases) {
        ChecksTexts t;
        t.nk = c.nk;
        t.nkMax = c.nkMax;
        t.n = c.n;
        const ChecksResult r = EvaluateChecks(Read(t), SquareSocket(), kTwo);
        EXPECT_EQ(S(GoverningText(r.governing)), c.governing) << c.nk << " " << c.n;
        EXPECT_EQ(S(ChecksSummary(r)), c.summary) << c.nk << " " << c.n;
    }
}

TEST(SocketHint, BelowTwoTenthsOfAMetreOrOfTheDiameter) {
    // JGJ 94-2008 3.3.3 item 6: "不宜小于0.2d，且不应小于0.2m"; the larger limit is named.
    struct Case {
        const char* d;
        std::initializer_list<const char*> lr;
        std::string hint;
    };
    const Case cases[] = {
        {"1000", {"0"}, "嵌岩深度为0：桩端未嵌入基岩，按端阻计算"},
        {"1000", {"0.19"}, "嵌岩深度hr = 0.19 m 小于0.2 m（JGJ 94-2008 第3.3.3条）"},
        {"1000", {"0.2"}, ""},
        {"1000", {"0.1", "0.1"}, ""},  // the sum of the layers counts
        {"1000", {"0.05", "0.15"}, ""},
        {"1000", {"0.1", "0.09"}, "嵌岩深度hr = 0.19 m 小于0.2 m（JGJ 94-2008 第3.3.3条）"},
        {"1000", {"1"}, ""},
        {"1500", {"0.15"}, "嵌岩深度hr = 0.15 m 小于0.2d = 0.30 m（JGJ 94-2008 第3.3.3条）"},
        {"1500", {"0.25"}, "嵌岩深度hr = 0.25 m 小于0.2d = 0.30 m（JGJ 94-2008 第3.3.3条）"},
        {"1500", {"0.125"}, "嵌岩深度hr = 0.125 m 小于0.2d = 0.30 m（JGJ 94-2008 第3.3.3条）"},
        {"1500", {"0.3"}, ""},
        {"800", {"0.17"}, "嵌岩深度hr = 0.17 m 小于0.2 m（JGJ 94-2008 第3.3.3条）"},  // 0.2d = 0.16
        {"800", {"0.2"}, ""},
        {"2500", {"0"}, "嵌岩深度为0：桩端未嵌入基岩，按端阻计算"},
    };
    for (const Case& c : cases) {
        CapacityRequest pile = RoundPile(c.lr);
        pile.sizeText1 = QString::fromLatin1(c.d);
        const Evaluation o = EvaluateTexts(pile);
        ASSERT_TRUE(o.ok()) << RefusalText(o);
        const ChecksResult r = ChecksOf(o.result, kTwo);
        EXPECT_EQ(S(SocketHintText(r.socket)), c.hint) << c.d << " " << *c.lr.begin();
        // A hint changes no result.
        EXPECT_EQ(r.qu, o.result.qu);
    }
    // A rectangle by its short side b: 2000 × 1200, 0.2b = 0.24 m.
    CapacityRequest rectangle = RoundPile({"0.2"});
    rectangle.section = SectionType::Rectangular;
    rectangle.sizeText1 = "1200";
    rectangle.sizeText2 = "2000";
    const Evaluation o = EvaluateTexts(rectangle);
    ASSERT_TRUE(o.ok()) << RefusalText(o);
    EXPECT_EQ(S(SocketHintText(ChecksOf(o.result, kTwo).socket)),
              "嵌岩深度hr = 0.20 m 小于0.2b = 0.24 m（JGJ 94-2008 第3.3.3条）");
}

TEST(ChecksTexts, BlankSoilRowsAloneAreTheStartState) {
    ChecksTexts t;
    EXPECT_TRUE(t.isDefault());
    t.soil.assign(kMaxSoilLayers, SoilLayerTexts{});
    EXPECT_TRUE(t.isDefault());
    t.soil[3].name = "黏土";
    EXPECT_FALSE(t.isDefault());
    ChecksTexts steel;
    steel.steel = SteelGrade::HRB500;
    EXPECT_FALSE(steel.isDefault());
    EXPECT_EQ(PsiCItems().size(), kPileKindCount);
    EXPECT_EQ(S(PsiCItems().at(2)), "0.7～0.8 泥浆护壁和套管护壁非挤土灌注桩、部分挤土灌注桩、挤土灌注桩");
}

TEST(ChecksTexts, WhatTheFilesCarryIsSavableInGbk) {
    // The command line's message and checks columns (written as GBK on --encoding gbk) and
    // the text book's lines hold these.
    ChecksResult failed;
    failed.nk = RatioCheck{2, 1, 2, false};
    failed.nkMax = RatioCheck{2, 1, 2, false};
    failed.n = RatioCheck{2, 1, 2, false};
    QStringList texts{ChecksSummary(failed), SoilStatusText(2199.11)};
    for (Governing g : {Governing::Ground, Governing::Body, Governing::Both}) texts << GoverningText(g);
    for (SocketHint h : {SocketHint::NoSocket, SocketHint::ShortSocket, SocketHint::ShallowSocket})
        texts << SocketHintText(SocketDepth{h, 0.15, 1500, false});
    for (CheckFault f : {CheckFault::NkMaxWithoutNk, CheckFault::NkMaxBelowNk, CheckFault::ConcreteBelowC25,
                         CheckFault::SpiralWithoutAs})
        texts << CheckFaultText(f);
    for (ChecksField f :
         {ChecksField::SoilName, ChecksField::SoilThickness, ChecksField::SoilQsis, ChecksField::Nk,
          ChecksField::NkMax, ChecksField::N, ChecksField::PsiC, ChecksField::As})
        texts << ChecksFieldName(f, 2);
    ChecksTexts psi;
    psi.psiC = "0.9";
    texts << QString::fromStdString(RefusalOf(psi)) << PsiCItems() << kSteelSource << kConcreteSource;
    EXPECT_EQ(S(texts[0]), "Nk≤Ra不满足；Nk,max≤1.2Ra不满足；N≤桩身承载力不满足");
    for (const QString& text : texts) EXPECT_FALSE(UnsavableCharacter(text).has_value()) << S(text);
}

namespace {

// The conclusion of a pile d = 1000 on one layer, by hand values (超规) or by frk (合规).
PileConclusion ConclusionFor(const ChecksTexts& checks, bool byStrength) {
    CapacityRequest r = RoundPile();
    if (byStrength) {
        r.mode = ResistanceMode::Interpolated;
        r.layers[0] = {"1", "1", {}, {}, {}, "30", {}, {}};
    }
    r.checks = checks;
    const Evaluation e = EvaluateTexts(r);
    EXPECT_TRUE(e.ok()) << RefusalText(e);
    return ConclusionOf(e.result);
}

}  // namespace

// One conclusion with two parts: the checks made (满足, 不满足 naming the failed ones, 未验算),
// and the standing of the resistances (合规 / 超规) as the books judge it.
TEST(Conclusion, TheChecksMadeAndTheStanding) {
    // Hand values: Ra = 1525π = 4790.93 kN, at units 4791; body 8423 kN at units.
    const auto texts = [](const char* nk, const char* nkMax, const char* n) {
        ChecksTexts t;
        t.nk = nk;
        t.nkMax = nkMax;
        t.n = n;
        return t;
    };
    ChecksTexts c20 = texts("", "", "");
    c20.concrete = ConcreteGrade::C20;
    ChecksTexts buckling = texts("", "", "5000");
    buckling.buckling = true;
    ChecksTexts bucklingAndLoad = buckling;
    bucklingAndLoad.nk = "4000";
    ChecksTexts soilOnly;
    soilOnly.soilOn = true;
    soilOnly.soil = {{"黏土", "2", "30"}};
    struct Case {
        ChecksTexts checks;
        bool byStrength;
        std::string text;
    };
    const Case cases[] = {
        {{}, false, "未验算；超规"},
        {{}, true, "未验算；合规"},
        {soilOnly, true, "未验算；合规"},
        {texts("4000", "", ""), false, "满足；超规"},
        {texts("4791", "5749.2", "8423"), false, "满足；超规"},
        {texts("4792", "", ""), false, "不满足（Nk≤Ra）；超规"},
        {texts("4000", "5750", "9000"), false, "不满足（Nk,max≤1.2Ra、N≤桩身承载力）；超规"},
        {texts("", "5000", ""), true, "不满足（给出Nk,max时须给出Nk）；合规"},
        {texts("4000", "3000", ""), true, "不满足（Nk,max不应小于Nk）；合规"},
        {c20, true, "不满足（桩身混凝土强度等级不得小于C25）；合规"},
        {buckling, true, "未验算（桩身承载力不适用）；合规"},
        {bucklingAndLoad, false, "满足（桩身承载力不适用）；超规"},
    };
    for (const Case& c : cases) EXPECT_EQ(S(ConclusionText(ConclusionFor(c.checks, c.byStrength))), c.text);
    EXPECT_EQ(S(ConclusionNotes(ConclusionFor(c20, true)).join(u'|')),
              "桩身混凝土强度等级不得小于C25（JGJ 94-2008 第4.1.2条）");
    EXPECT_EQ(S(ConclusionNotes(ConclusionFor(buckling, true)).join(u'|')),
              "桩身承载力不适用：须考虑压屈影响（JGJ 94-2008 第5.8.4条），本程序不计算稳定系数φ");
}

TEST(Conclusion, TheOverallLineCountsEveryPile) {
    ConclusionTally tally;
    EXPECT_EQ(S(OverallConclusionText(tally)), "共 0 根桩：满足 0 根，不满足 0 根，未验算 0 根；超规 0 根");
    PileConclusion satisfied{ChecksVerdict::Satisfied, {}, {}, false, false};
    PileConclusion failed{ChecksVerdict::NotSatisfied, {CheckItem::Nk}, {}, false, true};
    PileConclusion unchecked{ChecksVerdict::NotChecked, {}, {}, false, true};
    tally.add("ZK1-1", satisfied);
    tally.add("ZK2-1", failed);
    tally.add("ZK2-3", failed);
    tally.add("ZK3-1", unchecked);
    tally.add("ZK3-2", satisfied);
    EXPECT_EQ(S(OverallConclusionText(tally)),
              "共 5 根桩：满足 2 根，不满足 2 根（ZK2-1、ZK2-3），未验算 1 根；超规 3 根");
}
