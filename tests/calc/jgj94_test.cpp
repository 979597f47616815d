// JGJ 94-2008 article 5.3.9 beside JGJ/T 72-2017: table 5.3.9 as the standard prints it,
// its interpolations, the factor of the boring, the cap beyond the table, the cases the
// method does not apply to, and the Ra a pile adopts.

#include "calc/jgj94.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "calc/evaluate.h"
#include "calc/numbertext.h"

using namespace ormolan;

namespace {

std::string S(const QString& s) {
    return s.toStdString();
}

// A round pile of diameter d (mm) socketed in layers of (lr m, frk MPa), its resistances
// interpolated on frk, adopting `method`.
PileDesign RoundPile(double d, std::initializer_list<std::pair<double, double>> layers,
                     CapacityMethod method = CapacityMethod::Jgj94,
                     PileProcess process = PileProcess::MudSupported) {
    PileDesign p;
    p.section = SectionType::Round;
    p.size1 = d;
    for (const auto& [lr, frk] : layers) {
        LayerDesign layer;
        layer.socketLength = lr;
        layer.frk = frk;
        p.layers.push_back(layer);
    }
    p.method = {method, process};
    return p;
}

CapacityResult Evaluated(const PileDesign& design) {
    const Evaluation e = Evaluate(design);
    EXPECT_TRUE(e.ok()) << (e.refusal ? S(e.refusal->message) : "");
    return e.result;
}

const Jgj94Result& Jgj94Of(const CapacityResult& r) {
    static const Jgj94Result none;
    EXPECT_TRUE(r.jgj94.has_value());
    return r.jgj94 ? *r.jgj94 : none;
}

// Source: 注册岩土工程师专业考试 worked answer (JGJ 94-2008 5.3.9): d = 0.8 m, socket 3.2 m in
// soft rock frk = 7.2 MPa, hr/d = 4, ζr = 1.48, Qsk = 1658 kN given; the answer takes π = 3.14
// (Qrk = 5354 kN) and gives Ra = 3506 kN ("3500").
TEST(Jgj94Test, PublishedAnswerOfTheExam) {
    PileDesign pile = RoundPile(800, {{3.2, 7.2}});
    // One soil layer of 1 m whose qsik makes u·qsik·li = 1658 kN.
    pile.checks.soilOn = true;
    pile.checks.soil.push_back({QStringLiteral("粉质黏土"), 1.0, 1658 / (std::numbers::pi * 0.8)});
    const CapacityResult r = Evaluated(pile);
    const Jgj94Result& j = Jgj94Of(r);
    ASSERT_TRUE(j.applies());
    EXPECT_DOUBLE_EQ(j.hrOverD, 4.0);
    EXPECT_EQ(j.table.band, RockBand::Soft);
    EXPECT_EQ(j.zetaR, 1.48);
    EXPECT_FALSE(j.beyond());
    EXPECT_EQ(S(FormatFixed(j.qrk, 15, 2)), "5356.29");
    EXPECT_NEAR(j.qrk, 5354, 5354 * 0.001);
    EXPECT_NEAR(j.qsk, 1658, 1e-9);
    EXPECT_EQ(S(FormatFixed(j.quk, 15, 2)), "7014.29");
    EXPECT_EQ(S(FormatFixed(j.ra, 15, 2)), "3507.14");
    EXPECT_NEAR(j.ra, 3506, 3506 * 0.001);
    EXPECT_EQ(r.adopted.method, CapacityMethod::Jgj94);
    EXPECT_EQ(r.adopted.ra, j.ra);
}

// Source: JGJ 94-2008 table 5.3.9, every cell, on piles whose hr/d is the column (d = 800 mm,
// hr = column × 0.8 m, which floating point gives only up to the last bits); frk 15 MPa is
// the soft row, 30.1 MPa the hard row.
TEST(Jgj94Test, EveryCellOfTheTableAtItsColumn) {
    const double soft[] = {0.60, 0.80, 0.95, 1.18, 1.35, 1.48, 1.57, 1.63, 1.66, 1.70};
    const double hard[] = {0.45, 0.65, 0.81, 0.90, 1.00, 1.04};
    for (int i = 0; i < kZetaColumnCount; ++i) {
        const double column = ZetaColumns()[std::size_t(i)];
        SCOPED_TRACE("hr/d = " + std::to_string(column));
        const Jgj94Result s = Jgj94Of(Evaluated(RoundPile(800, {{column * 0.8, 15}})));
        EXPECT_EQ(s.zetaR, soft[i]);
        EXPECT_FALSE(s.beyond());
        EXPECT_EQ(ZetaFromTable(column, 15).value, soft[i]);
        if (i < 6) {
            const Jgj94Result h = Jgj94Of(Evaluated(RoundPile(800, {{column * 0.8, 30.1}})));
            EXPECT_EQ(h.zetaR, hard[i]);
            EXPECT_FALSE(h.beyond());
            EXPECT_EQ(ZetaFromTable(column, 30.1).value, hard[i]);
        }
    }
    EXPECT_EQ(ZetaRowCells(ZetaRow::Soft), std::vector<double>(std::begin(soft), std::end(soft)));
    EXPECT_EQ(ZetaRowCells(ZetaRow::Hard), std::vector<double>(std::begin(hard), std::end(hard)));
}

// Source: JGJ 94-2008 table 5.3.9, notes 1 and 2 ("介于二者之间可内插取值", "当hr/d为非表列值时，
// ζr可内插取值"); the hard-rock case hr/d = 0.833 is a published worked answer (ζr = 0.76).
TEST(Jgj94Test, InterpolatesInHrOverDAndInFrk) {
    // hr = 1.0 m, d = 1.2 m: hr/d = 0.8333, between (0.5, 0.65) and (1.0, 0.81) of the hard row.
    const Jgj94Result h = Jgj94Of(Evaluated(RoundPile(1200, {{1.0, 40}})));
    EXPECT_EQ(h.table.band, RockBand::Hard);
    ASSERT_TRUE(h.table.hard);
    EXPECT_EQ(h.table.hard->x1(), 0.5);
    EXPECT_EQ(h.table.hard->y1(), 0.65);
    EXPECT_EQ(h.table.hard->x2(), 1.0);
    EXPECT_EQ(h.table.hard->y2(), 0.81);
    EXPECT_EQ(S(FormatFixed(h.zetaR, 15, 4)), "0.7567");
    EXPECT_EQ(S(FormatFixed(h.zetaR, 15, 2)), "0.76");

    // frk 22.5 MPa is halfway between the rows: at hr/d = 2, (1.18 + 0.90) / 2.
    const Jgj94Result b = Jgj94Of(Evaluated(RoundPile(1000, {{2.0, 22.5}})));
    EXPECT_EQ(b.table.band, RockBand::Between);
    ASSERT_TRUE(b.table.frkFraction);
    EXPECT_EQ(*b.table.frkFraction, 0.5);
    EXPECT_NEAR(b.zetaR, 1.04, 1e-12);
    // Both at once: hr/d = 1.5 and frk = 20: soft 1.065, hard 0.855, a third of the way.
    EXPECT_NEAR(ZetaFromTable(1.5, 20).value, 1.065 + (0.855 - 1.065) / 3, 1e-12);
    // The bounds of the band: 15 the soft row, 30 the hard row.
    EXPECT_EQ(ZetaFromTable(3, 15).band, RockBand::Soft);
    EXPECT_NEAR(ZetaFromTable(3, 30).value, 1.00, 1e-12);
}

// Source: JGJ 94-2008 table 5.3.9, note 3: dry boring (bottom cleaned) and grouting after
// mud-supported boring take 1.2 times the table's ζr.
TEST(Jgj94Test, TheBoringFactorMultipliesTheTable) {
    const struct {
        PileProcess process;
        double factor;
    } cases[] = {
        {PileProcess::MudSupported, 1.0}, {PileProcess::DryClean, 1.2}, {PileProcess::MudGrouted, 1.2}};
    for (const auto& c : cases) {
        const Jgj94Result j =
            Jgj94Of(Evaluated(RoundPile(800, {{3.2, 7.2}}, CapacityMethod::Jgj94, c.process)));
        EXPECT_EQ(j.factor, c.factor);
        EXPECT_EQ(j.table.value, 1.48);
        EXPECT_EQ(j.zetaR, 1.48 * c.factor);
        EXPECT_NEAR(j.qrk, 1.48 * c.factor * 7200 * std::numbers::pi * 0.64 / 4, 1e-9);
    }
}

// Beyond a row's last column ζr is held there and the pile is 超规 under this method.
TEST(Jgj94Test, BeyondTheTableHoldsTheLastColumnWithItsReason) {
    const struct {
        double frk, hr;  // d = 1000 mm
        double zeta;
        const char* reason;
    } cases[] = {
        {40, 5.2, 1.04, "hr/d = 5.20 大于表5.3.9较硬岩一行的最大值4.0，ζr按4.0取1.04"},
        {10, 9.0, 1.70, "hr/d = 9.00 大于表5.3.9软岩一行的最大值8.0，ζr按8.0取1.70"},
        // In between, the hard row is held beyond 4 while the soft row still reads 1.582.
        {20, 5.2, 1.582 + (1.04 - 1.582) / 3, "hr/d = 5.20 大于表5.3.9较硬岩一行的最大值4.0，ζr按4.0取1.04"},
        {20, 9.0, 1.70 + (1.04 - 1.70) / 3,
         "hr/d = 9.00 大于表5.3.9软岩一行的最大值8.0，ζr按8.0取1.70；"
         "hr/d = 9.00 大于表5.3.9较硬岩一行的最大值4.0，ζr按4.0取1.04"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const CapacityResult r = Evaluated(RoundPile(1000, {{c.hr, c.frk}}));
        const Jgj94Result& j = Jgj94Of(r);
        ASSERT_TRUE(j.applies());
        EXPECT_NEAR(j.zetaR, c.zeta, 1e-12);
        EXPECT_TRUE(j.beyond());
        EXPECT_EQ(S(ZetaBeyondTexts(j.table)), c.reason);
        EXPECT_TRUE(r.adopted.beyond);
    }
    // At the last column itself nothing is beyond.
    EXPECT_FALSE(Jgj94Of(Evaluated(RoundPile(1000, {{4.0, 40}}))).beyond());
    EXPECT_FALSE(Jgj94Of(Evaluated(RoundPile(1000, {{8.0, 10}}))).beyond());
}

// The whole socket gives hr, its weakest layer frk.
TEST(Jgj94Test, TakesTheWholeSocketAndTheSmallestFrk) {
    const Jgj94Result j = Jgj94Of(Evaluated(RoundPile(1000, {{1.0, 40}, {0.5, 20}, {1.5, 25}})));
    ASSERT_TRUE(j.applies());
    EXPECT_EQ(j.hr, 3.0);
    EXPECT_DOUBLE_EQ(j.hrOverD, 3.0);
    EXPECT_EQ(j.frk, 20);
    EXPECT_EQ(j.frkLayer, 2);
    EXPECT_EQ(S(FrkChoiceText(j)), "嵌岩段各层frk取最小值20 MPa");
    EXPECT_EQ(S(FrkChoiceText(Jgj94Of(Evaluated(RoundPile(800, {{3.2, 7.2}}))))), "frk = 7.2 MPa");
}

// 不适用 is a result, never a refusal; the pile then adopts JGJ/T 72-2017's Ra.
TEST(Jgj94Test, DoesNotApplyWithoutFrkOrToOtherSections) {
    struct Case {
        const char* name;
        PileDesign design;
        const char* reason;
    };
    PileDesign elliptical = RoundPile(800, {{2, 20}});
    elliptical.section = SectionType::Elliptical;
    elliptical.size2 = 500;
    PileDesign square = RoundPile(800, {{2, 20}}, CapacityMethod::Smaller);
    square.section = SectionType::Square;
    square.size2 = 800;
    PileDesign hand = RoundPile(800, {{2, 0}});
    hand.mode = ResistanceMode::Specified;
    hand.layers[0].specifiedQpr = 9000;
    hand.layers[0].specifiedQsir = 800;
    PileDesign weathering = RoundPile(800, {{2, 0}});
    weathering.basis = InterpolationBasis::WeatheringAndDegree;
    weathering.layers[0].weathering = Weathering::Moderate;
    weathering.layers[0].integrity = Integrity::FairlyIntact;
    const Case cases[] = {
        {"elliptical", elliptical, "第5.3.9条按圆形桩径d取hr/d，非圆形截面不适用"},
        {"square", square, "第5.3.9条按圆形桩径d取hr/d，非圆形截面不适用"},
        {"hand values", hand, "第1层岩石阻力为人工指定，未给出frk，第5.3.9条不适用"},
        {"weathering", weathering, "第1层岩石按风化程度取值，未给出frk，第5.3.9条不适用"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CapacityResult r = Evaluated(c.design);
        const Jgj94Result& j = Jgj94Of(r);
        EXPECT_FALSE(j.applies());
        EXPECT_EQ(S(Jgj94InapplicableText(j)), c.reason);
        EXPECT_EQ(r.adopted.method, CapacityMethod::JgjT72);
        EXPECT_TRUE(r.adopted.fellBack);
        EXPECT_EQ(r.adopted.ra, r.ra);
    }
    // The evaluation refuses a layer without frk under the strength rule before it comes here;
    // the method alone says so too.
    const Jgj94Result noFrk =
        EvaluateJgj94(RoundPile(800, {{1, 20}, {1, 0}}), SocketTotals{2513.27, 502654.82, 2, 0, 0, 0});
    EXPECT_EQ(S(Jgj94InapplicableText(noFrk)), "第2层岩石未给出frk，第5.3.9条不适用");
}

// 采用: JGJ/T 72-2017 alone evaluates nothing of the second method; JGJ 94-2008 is taken when
// chosen, and the smaller of both when compared.
TEST(Jgj94Test, AdoptsTheChosenOrTheSmallerRa) {
    // d = 800 with 3.2 m at 7.2 MPa: JGJ/T 72-2017 Ra = 2734.44 kN, JGJ 94-2008 2678.14 kN.
    const CapacityResult alone = Evaluated(RoundPile(800, {{3.2, 7.2}}, CapacityMethod::JgjT72));
    EXPECT_FALSE(alone.jgj94.has_value());
    EXPECT_EQ(alone.adopted.method, CapacityMethod::JgjT72);
    EXPECT_EQ(alone.adopted.ra, alone.ra);

    const CapacityResult smaller = Evaluated(RoundPile(800, {{3.2, 7.2}}, CapacityMethod::Smaller));
    const double ra94 = Jgj94Of(smaller).ra, ra72 = smaller.ra;
    EXPECT_EQ(S(FormatFixed(ra72, 15, 2)), "2734.44");
    EXPECT_EQ(S(FormatFixed(ra94, 15, 2)), "2678.14");
    EXPECT_EQ(smaller.ra, alone.ra);  // JGJ/T 72-2017's own Ra stays as it was
    EXPECT_EQ(smaller.adopted.method, CapacityMethod::Jgj94);
    EXPECT_EQ(smaller.adopted.ra, ra94);

    // Grouting after boring changes nothing of JGJ/T 72-2017 but makes JGJ 94-2008 the larger.
    const CapacityResult grouted =
        Evaluated(RoundPile(800, {{3.2, 7.2}}, CapacityMethod::Smaller, PileProcess::MudGrouted));
    ASSERT_GT(Jgj94Of(grouted).ra, grouted.ra);
    EXPECT_EQ(grouted.adopted.method, CapacityMethod::JgjT72);
    EXPECT_EQ(grouted.adopted.ra, grouted.ra);
    const CapacityResult chosen =
        Evaluated(RoundPile(800, {{3.2, 7.2}}, CapacityMethod::Jgj94, PileProcess::MudGrouted));
    EXPECT_EQ(chosen.adopted.method, CapacityMethod::Jgj94);
    EXPECT_EQ(chosen.adopted.ra, Jgj94Of(chosen).ra);
}

// The loads are compared with the Ra the pile adopts, as printed.
TEST(Jgj94Test, TheLoadCheckReadsTheAdoptedRa) {
    PileDesign pile = RoundPile(800, {{3.2, 7.2}}, CapacityMethod::JgjT72, PileProcess::MudGrouted);
    const double ra72 = Evaluated(pile).ra;
    pile.method.adopted = CapacityMethod::Jgj94;
    const double ra94 = Jgj94Of(Evaluated(pile)).ra;
    ASSERT_GT(ra94, ra72 * 1.1);
    pile.checks.nk = (ra72 + ra94) / 2;  // above JGJ/T 72-2017's Ra, below JGJ 94-2008's
    for (const auto& [method, ra, satisfied] :
         {std::tuple{CapacityMethod::JgjT72, ra72, false}, std::tuple{CapacityMethod::Jgj94, ra94, true},
          std::tuple{CapacityMethod::Smaller, ra72, false}}) {
        pile.method.adopted = method;
        const CapacityResult r = Evaluated(pile);
        ASSERT_TRUE(r.checks.nk);
        // As printed at the pile's precision (units).
        EXPECT_EQ(r.checks.adoptedRa, PrintedForce(ra, pile.precision));
        EXPECT_EQ(r.checks.nk->limit, std::round(ra));
        EXPECT_EQ(r.checks.nk->satisfied, satisfied);
        EXPECT_EQ(r.checks.ra, ra72);  // JGJ/T 72-2017's own Ra of the checks
    }
}

// Property: ζr is continuous in hr/d and in frk, and never decreases as hr/d grows. The
// steepest slopes of the table are 0.4 per unit of hr/d (0.2 over 0.5) and, between the rows,
// 0.66 / 15 per MPa.
TEST(Jgj94Test, ZetaIsContinuousAndNeverDecreasesWithHrOverD) {
    const double frks[] = {1, 7.2, 15, 15.000001, 18, 22.5, 29.99999, 30, 30.000001, 45, 120};
    constexpr double kStep = 1e-3;
    for (double frk : frks) {
        double before = ZetaFromTable(0, frk).value;
        for (int i = 1; i <= 12000; ++i) {
            const double h = i * kStep;
            const double zeta = ZetaFromTable(h, frk).value;
            ASSERT_GE(zeta, before - 1e-15) << "frk " << frk << ", hr/d " << h;
            ASSERT_LE(zeta - before, 0.4 * kStep + 1e-12) << "frk " << frk << ", hr/d " << h;
            before = zeta;
        }
    }
    for (double h : {0.0, 0.25, 0.8333, 2.0, 3.7, 4.0, 4.2, 6.5, 8.0, 9.5}) {
        double before = ZetaFromTable(h, 0.01).value;
        for (int i = 2; i <= 6000; ++i) {
            const double frk = i * 0.01;
            const double zeta = ZetaFromTable(h, frk).value;
            ASSERT_LE(std::abs(zeta - before), 0.66 / 15 * 0.01 + 1e-12) << "hr/d " << h << ", frk " << frk;
            before = zeta;
        }
        // Across the bounds of the band, in steps far below the grid's.
        for (double bound : {15.0, 30.0})
            EXPECT_NEAR(ZetaFromTable(h, bound).value, ZetaFromTable(h, bound + 1e-9).value, 1e-10);
    }
}

}  // namespace
