#include "calc/checks.h"

#include <gtest/gtest.h>

#include <string>

#include "calc/designtexts.h"
#include "calc/evaluate.h"
#include "calc/inputcheck.h"
#include "calc/numbertext.h"

using namespace ormolan;

namespace {

std::string F2(double v) {
    return FormatFixed(v, 15, 2).toStdString();
}
std::string S(const QString& s) {
    return s.toStdString();
}

ChecksInput Read(const ChecksTexts& texts) {
    const auto read = ReadChecksInput(texts);
    if (const auto* refusal = std::get_if<ChecksRefusal>(&read)) {
        ADD_FAILURE() << "refused: " << S(refusal->message);
        return {};
    }
    return std::get<ChecksInput>(read);
}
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
    r.sizeText2 = QStringLiteral("0");
    r.mode = ResistanceMode::Specified;
    int number = 0;
    for (const char* length : lr)
        r.layers.push_back({QString::number(++number), length, {}, {}, {}, {}, "9000", "800"});
    return r;
}
std::string RefusalText(const Evaluation& e) {
    return e.refusal ? S(e.refusal->message) : "";
}

// The socket of that pile with one layer lr = 1 (Qsr = 800π, Qpr = 2250π, Qu = 3050π kN).
CapacityResult RoundSocket() {
    const Evaluation e = EvaluateTexts(RoundPile());
    EXPECT_TRUE(e.ok()) << RefusalText(e);
    return e.result;
}

// A socket with round figures: Qu = 10000 kN, Ra = 5000 kN, Aps = 1 000 000 mm² (1000 × 1000).
SocketTotals SquareSocket() {
    return SocketTotals{4000, 1e6, 2.0, 4000, 6000, 10000};
}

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
    const ChecksResult r = EvaluateChecks(Read(texts), SocketOf(socket));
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
    EXPECT_EQ(F2(ChecksOf(without.result).body.capacity), "8423.40");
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
        const ChecksResult r = EvaluateChecks(Read(texts), SocketOf(socket));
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
        {Soil({{"黏土", "2", "-0.5"}}), "第1层土层侧阻qsis<0"},
        {Soil({{"黏土", "abc", "30"}}), "第1层土层厚度li“abc”不是有效的数值"},
        {Soil({{"黏土", "2", "30kPa"}}), "第1层土层侧阻qsis“30kPa”不是有效的数值"},
        {Soil({{"黏土", "2", "30"}, {"", "", ""}, {"砂", "1", "40"}}), "第2层土层厚度li未填写"},
        {Soil({{"黏土", "2", ""}}), "第1层土层侧阻qsis未填写"},
        {Soil({{"黏\x01土", "2", "30"}}), "第1层土层名称含有无法保存的字符U+0001"},
        {tooMany, "土层不能多于20层"},
        // Accepted: blank rows below the last filled one, zero values, the switch off.
        {Soil({{"黏土", "0", "0"}, {"", " ", ""}, {"", "", ""}}), "<accepted>"},
        {offButBad, "<accepted>"},
    };
    for (const Case& c : cases) EXPECT_EQ(RefusalOf(c.texts), c.message);

    const auto read = ReadChecksInput(Soil({{"黏土", "2", "30"}, {"砂", "-1", "40"}}));
    const ChecksRefusal& refusal = std::get<ChecksRefusal>(read);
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
        {"", "5400", "", "", "0.90", "满足"},
        {"0", "", "0.00", "满足", "", ""},
    };
    for (const Case& c : cases) {
        ChecksTexts t;
        t.nk = c.nk;
        t.nkMax = c.nkMax;
        const ChecksResult r = EvaluateChecks(Read(t), SquareSocket());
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

TEST(LoadCheck, CountsTheSoilInRa) {
    // Ra with the soil = 1875π = 5890.49 kN; without it 1525π = 4790.93 kN.
    ChecksTexts t = Soil({{"粉质黏土", "10", "40"}, {"中砂", "5", "60"}});
    t.nk = "5000";
    const ChecksResult with = EvaluateChecks(Read(t), SocketOf(RoundSocket()));
    EXPECT_EQ(S(RatioText(with.nk->ratio)), "0.85");
    EXPECT_TRUE(with.nk->satisfied);
    t.soilOn = false;
    const ChecksResult without = EvaluateChecks(Read(t), SocketOf(RoundSocket()));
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
        const ChecksResult r = EvaluateChecks(Read(t), SquareSocket());
        EXPECT_EQ(F2(r.body.capacity), c.capacity) << int(c.kind) << " " << c.psiText;
        EXPECT_FALSE(r.body.spiralTerm);
    }
}

TEST(PileBody, EachConcreteGradeOnceWithPsiZeroPointNine) {
    // 0.9 · fc · 1 000 000 mm² / 1000 = 900 · fc kN, fc by GB 50010-2010 table 4.1.4-1.
    const std::string expected[kConcreteGradeCount] = {
        "6480.00",  "8640.00",  "10710.00", "12870.00", "15030.00", "17190.00", "18990.00",
        "20790.00", "22770.00", "24750.00", "26730.00", "28620.00", "30420.00", "32310.00"};
    EXPECT_EQ(ConcreteItems().join(u' ').toStdString(),
              "C15 C20 C25 C30 C35 C40 C45 C50 C55 C60 C65 C70 C75 C80");
    for (int g = 0; g < kConcreteGradeCount; ++g) {
        ChecksTexts t;
        t.pileKind = PileKind::DryBored;
        t.concrete = ConcreteGrade(g);
        EXPECT_EQ(F2(EvaluateChecks(Read(t), SquareSocket()).body.capacity), expected[g])
            << S(ConcreteItems()[g]);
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
        const ChecksResult r = EvaluateChecks(Read(t), SquareSocket());
        EXPECT_TRUE(r.body.spiralTerm);
        EXPECT_EQ(F2(r.body.capacity), expected[g]) << S(SteelItems()[g]);
        EXPECT_EQ(r.body.fy, fy[g]) << S(SteelItems()[g]);
        EXPECT_EQ(r.body.axialCap, SteelGrade(g) == SteelGrade::HRB500) << S(SteelItems()[g]);
    }
    // Not ticked: As' is neither read nor counted, even when it is no number.
    ChecksTexts off;
    off.as = "abc";
    const ChecksResult r = EvaluateChecks(Read(off), SquareSocket());
    EXPECT_EQ(F2(r.body.capacity), "10725.00");
    EXPECT_EQ(r.body.as, 0.0);
    // Ticked without As': the bars' term is zero.
    ChecksTexts noBars;
    noBars.spiral = true;
    EXPECT_EQ(F2(EvaluateChecks(Read(noBars), SquareSocket()).body.capacity), "10725.00");
}

TEST(PileBody, ARoundPileUsesItsArea) {
    // d = 1000: Aps = 250000π mm²; C35, ψc 0.85: 0.85 · 16.7 · 250000π / 1000 = 11148.73 kN.
    ChecksTexts t;
    t.concrete = ConcreteGrade::C35;
    t.pileKind = PileKind::Precast;
    t.n = "11148.73";  // the capacity's two-decimal text
    const ChecksResult r = EvaluateChecks(Read(t), SocketOf(RoundSocket()));
    EXPECT_EQ(F2(r.body.capacity), "11148.73");
    // The capacity is 11148.7269... kN: N typed as its rounded text is above it.
    EXPECT_EQ(S(RatioText(r.n->ratio)), "1.00");
    EXPECT_FALSE(r.n->satisfied);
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
        const ChecksResult r = EvaluateChecks(Read(t), SquareSocket());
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
        const ChecksResult r = EvaluateChecks(Read(t), SquareSocket());
        EXPECT_EQ(S(GoverningText(r.governing)), c.governing) << c.nk << " " << c.n;
        EXPECT_EQ(S(ChecksSummary(r)), c.summary) << c.nk << " " << c.n;
    }
}

TEST(SocketHint, ZeroShortAndEnoughSocket) {
    struct Case {
        std::initializer_list<const char*> lr;
        std::string hint;
    };
    const Case cases[] = {
        {{"0"}, "嵌岩深度为0：桩端未嵌入基岩，按端阻计算"},
        {{"0.19"}, "嵌岩深度小于0.2m（JGJ 94-2008 第3.3.3条）"},
        {{"0.2"}, ""},
        {{"0.1", "0.1"}, ""},  // the sum of the layers counts
        {{"0.05", "0.15"}, ""},
        {{"0.1", "0.09"}, "嵌岩深度小于0.2m（JGJ 94-2008 第3.3.3条）"},
        {{"1"}, ""},
    };
    for (const Case& c : cases) {
        const Evaluation o = EvaluateTexts(RoundPile(c.lr));
        ASSERT_TRUE(o.ok()) << RefusalText(o);
        const ChecksResult r = ChecksOf(o.result);
        EXPECT_EQ(S(SocketHintText(r.hint)), c.hint) << *c.lr.begin();
        // A hint changes no result.
        EXPECT_EQ(r.qu, o.result.qu);
    }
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
    EXPECT_EQ(S(PsiCItems()[2]), "0.7～0.8 泥浆护壁和套管护壁非挤土灌注桩、部分挤土灌注桩、挤土灌注桩");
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
    for (SocketHint h : {SocketHint::NoSocket, SocketHint::ShortSocket}) texts << SocketHintText(h);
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
