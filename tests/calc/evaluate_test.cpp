// The evaluation of a typed design: where each value came from, why a pile is beyond the
// standard, and which field a refusal names.

#include "calc/evaluate.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "calc/numbertext.h"
#include "calc/terms.h"
#include "calc_fixture.h"
#include "screen/designtexts.h"

using namespace ormolan;
using namespace ormolan::testing;

namespace {

// A hand value left out stays unset, which the evaluation can tell from a typed 0. Weathering and
// integrity keep their defaults, as the strength basis does not need them.
LayerDesign StrengthLayer(double lr, double frk, std::optional<double> qpr = {},
                          std::optional<double> qsir = {}) {
    LayerDesign l;
    l.socketLength = lr;
    l.frk = frk;
    l.specifiedQpr = qpr;
    l.specifiedQsir = qsir;
    return l;
}

// The basis is left at its default, interpolation on frk; tests of the weathering table set it
// themselves.
PileDesign Round(ResistanceMode mode, std::vector<LayerDesign> layers, double d = 1000) {
    PileDesign p;
    p.section = SectionType::Round;
    p.size1 = d;
    p.mode = mode;
    p.layers = std::move(layers);
    return p;
}

// Fifteen significant digits, as in 15033.3333333333, so far more of a value is pinned than by
// two-decimal text.
std::string Text(double v) {
    return FormatGeneral(v).toStdString();
}

}  // namespace

TEST(Evaluate, InterpolationOnFrkWithTheCoefficientAndTheArticles) {
    PileDesign p = Round(ResistanceMode::Interpolated, {StrengthLayer(2, 25)});
    p.endCoefficient = {true, 1.1};
    const Evaluation e = Evaluate(p);
    ASSERT_TRUE(e.ok());
    const CapacityResult& r = e.result;
    const LayerResult& l = r.layers.at(0);
    // The rule is optional, and the lines below read through it.
    ASSERT_TRUE(l.rule);
    // frk = 25.00 MPa, 较软岩 (15～30], the line (15, 9000)->(30, 16000).
    EXPECT_EQ(l.rule->qpr.source, AutomaticSource::StrengthLine);
    EXPECT_EQ(HardnessClassText(*l.hardness), "较软岩");
    const LinearInterpolation& line = *l.rule->qpr.line;
    EXPECT_EQ(line.x, 25);
    EXPECT_EQ(line.x1, 15);
    EXPECT_EQ(line.y1, 9000);
    EXPECT_EQ(line.x2, 30);
    EXPECT_EQ(line.y2, 16000);
    // 9000 + (25 − 15) / (30 − 15) · 7000 = 13666.67. This is the plain value on the line, before
    // the coefficient.
    EXPECT_EQ(FormatFixed(line.value, 10, 2), "13666.67");
    // Then multiplied by the coefficient; qsir never is.
    ASSERT_TRUE(l.endCoefficient);
    EXPECT_EQ(*l.endCoefficient, 1.1);
    EXPECT_TRUE(r.endCoefficientApplied);
    EXPECT_TRUE(r.endCoefficientAdvised);
    // interpolatedQpr already contains the coefficient: 13666.67 · 1.1 = 15033.33. Multiplying it
    // again by endCoefficient would count the factor twice; line->value is where the unmultiplied
    // figure stays.
    EXPECT_EQ(Text(l.interpolatedQpr), "15033.3333333333");
    EXPECT_EQ(Text(l.interpolatedQsir), "1066.66666666667");
    EXPECT_EQ(l.qprChoice.choice, ValueChoice::Automatic);
    EXPECT_EQ(l.usedQpr, l.interpolatedQpr);
    // Totals, standing and the articles.
    EXPECT_EQ(r.beyondStandardCount, 0);
    EXPECT_TRUE(r.beyondStandard.empty());
    EXPECT_EQ(r.standing, Standing::Within);
    EXPECT_EQ(r.qu, r.qsr + r.qpr);
    EXPECT_EQ(r.ra, r.qu / 2);
    EXPECT_EQ(r.quArticle.chapter, 8);
    EXPECT_EQ(r.quArticle.section, 3);
    EXPECT_EQ(r.quArticle.item, 12);
    EXPECT_EQ(r.raArticle.item, 9);
    EXPECT_EQ(r.safetyFactor, 2.0);
    // Outside 1..1.2 the coefficient still applies, without the advice.
    p.endCoefficient.value = 1.3;
    EXPECT_FALSE(Evaluate(p).result.endCoefficientAdvised);
    // In mode Specified it is never applied.
    PileDesign specified = Round(ResistanceMode::Specified, {StrengthLayer(1, 0, 9000, 800)});
    // A negative coefficient is refused when values are interpolated. That this pile is accepted
    // shows that mode Specified does not even check it.
    specified.endCoefficient = {true, -1};
    const Evaluation s = Evaluate(specified);
    ASSERT_TRUE(s.ok());
    EXPECT_FALSE(s.result.endCoefficientApplied);
    EXPECT_FALSE(s.result.layers[0].endCoefficient);
}

TEST(Evaluate, HardRockIsHeldAtTheTopOfTheTable) {
    const Evaluation e = Evaluate(Round(ResistanceMode::Interpolated, {StrengthLayer(1, 75)}));
    ASSERT_TRUE(e.ok());
    const LayerResult& l = e.result.layers[0];
    // The source tells a value held at the top of the table from one read on a line, though both
    // are automatic. For frk = 75 the results stay at 32000 and 2000 instead of growing with the
    // strength.
    EXPECT_EQ(l.rule->qpr.source, AutomaticSource::StrengthTop);
    EXPECT_EQ(*l.hardness, HardnessClass::Hard);
    EXPECT_EQ(l.usedQpr, 32000);
    EXPECT_EQ(l.usedQsir, 2000);
    EXPECT_EQ(e.result.standing, Standing::Within);  // the cap is the standard's own rule
}

// Which value each mode takes, and every reason the pile counts as beyond the standard.
TEST(Evaluate, ModesChooseAndCountTheirReasons) {
    // A hand value counts as a reason only where it is the one taken: 17000 over 16000 gives a
    // reason, while a qsir of 800 under 1200 gives none. In LargerOfBoth a tie goes to the hand
    // value and therefore counts. In SmallerOfBoth an unset value takes part as 0 and wins against
    // 1200.
    struct Case {
        const char* name;
        ResistanceMode mode;
        InterpolationBasis basis;
        std::optional<double> qpr, qsir;  // hand values of the layer at frk 30 (16000, 1200)
        ValueChoice qprChoice, qsirChoice;
        double usedQpr, usedQsir;
        int count;
        std::vector<BeyondStandardReason> reasons;
        Standing standing;
    } const cases[] = {
        {"interpolated",
         ResistanceMode::Interpolated,
         InterpolationBasis::RockStrength,
         99999,
         99999,
         ValueChoice::Automatic,
         ValueChoice::Automatic,
         16000,
         1200,
         0,
         {},
         Standing::Within},
        {"larger, hand qpr above",
         ResistanceMode::LargerOfBoth,
         InterpolationBasis::RockStrength,
         17000,
         800,
         ValueChoice::LargerSpecified,
         ValueChoice::LargerAutomatic,
         17000,
         1200,
         1,
         {BeyondStandardReason::SpecifiedQprTaken},
         Standing::RestsOnHandValues},
        {"larger, ties take the hand values",
         ResistanceMode::LargerOfBoth,
         InterpolationBasis::RockStrength,
         16000,
         1200,
         ValueChoice::LargerSpecified,
         ValueChoice::LargerSpecified,
         16000,
         1200,
         2,
         {BeyondStandardReason::SpecifiedQprTaken, BeyondStandardReason::SpecifiedQsirTaken},
         Standing::RestsOnHandValues},
        {"smaller, unset qsir counts as 0",
         ResistanceMode::SmallerOfBoth,
         InterpolationBasis::RockStrength,
         20000,
         std::nullopt,
         ValueChoice::SmallerAutomatic,
         ValueChoice::SmallerSpecified,
         16000,
         0,
         1,
         {BeyondStandardReason::SpecifiedQsirTaken},
         Standing::RestsOnHandValues},
        {"smaller, a negative hand value takes part",
         ResistanceMode::SmallerOfBoth,
         InterpolationBasis::RockStrength,
         -5,
         1300,
         ValueChoice::SmallerSpecified,
         ValueChoice::SmallerAutomatic,
         -5,
         1200,
         1,
         {BeyondStandardReason::SpecifiedQprTaken},
         Standing::RestsOnHandValues},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PileDesign p = Round(c.mode, {StrengthLayer(1, 30, c.qpr, c.qsir)});
        p.basis = c.basis;
        const Evaluation e = Evaluate(p);
        ASSERT_TRUE(e.ok());
        const LayerResult& l = e.result.layers[0];
        EXPECT_EQ(l.qprChoice.choice, c.qprChoice);
        EXPECT_EQ(l.qsirChoice.choice, c.qsirChoice);
        // The automatic value is kept in every mode, also where the hand value was taken, so both
        // sides of the choice remain readable.
        EXPECT_EQ(l.qprChoice.automatic, 16000);
        // Separates an unset qsir from a typed one; both can end up as 0 in usedQsir.
        EXPECT_EQ(l.qsirChoice.specifiedGiven, c.qsir.has_value());
        EXPECT_EQ(l.usedQpr, c.usedQpr);
        EXPECT_EQ(l.usedQsir, c.usedQsir);
        EXPECT_EQ(e.result.beyondStandardCount, c.count);
        // The sizes must agree before the loop indexes both lists with the same i.
        ASSERT_EQ(e.result.beyondStandard.size(), c.reasons.size());
        for (std::size_t i = 0; i < c.reasons.size(); ++i) {
            EXPECT_EQ(e.result.beyondStandard[i].reason, c.reasons[i]);
            EXPECT_EQ(e.result.beyondStandard[i].layer, 1);
        }
        EXPECT_EQ(e.result.standing, c.standing);
    }
    // Hand values alone: one reason per layer, resting on hand values.
    const Evaluation hand = Evaluate(
        Round(ResistanceMode::Specified, {StrengthLayer(1, 0, 9000, 800), StrengthLayer(1, 0, 3000, 300)}));
    ASSERT_TRUE(hand.ok());
    // The count is not the length of the list: in mode Specified the pile counts once, while both
    // layers have their own entry. A caller that needs the layers has to go through the list.
    EXPECT_EQ(hand.result.beyondStandardCount, 1);
    ASSERT_EQ(hand.result.beyondStandard.size(), 2u);
    EXPECT_EQ(hand.result.beyondStandard[1].reason, BeyondStandardReason::HandValues);
    EXPECT_EQ(hand.result.beyondStandard[1].layer, 2);
    EXPECT_EQ(hand.result.layers[0].qprChoice.choice, ValueChoice::Specified);
    // No class is derived from frk in this mode, so its 0 is not refused as too weak either.
    EXPECT_FALSE(hand.result.layers[0].hardness);
    EXPECT_EQ(hand.result.standing, Standing::RestsOnHandValues);
}

TEST(Evaluate, WeatheringTableRowAndItsReason) {
    PileDesign p = Round(ResistanceMode::LargerOfBoth, {});
    p.basis = InterpolationBasis::WeatheringAndDegree;
    LayerDesign l;
    l.socketLength = 1;
    l.weathering = Weathering::Moderate;
    l.integrity = Integrity::FairlyIntact;
    // Below the table's 16000 on purpose, and qsir is left unset, so that no hand value is the
    // larger one and the basis remains the only possible reason.
    l.specifiedQpr = 12000;
    p.layers = {l};
    const Evaluation e = Evaluate(p);
    ASSERT_TRUE(e.ok());
    const LayerResult& r = e.result.layers[0];
    // The rule is tested before its tableRow, since the second test reads through the first.
    ASSERT_TRUE(r.rule && r.rule->tableRow);
    EXPECT_EQ(r.rule->tableRow->qpr, 16000);
    EXPECT_EQ(r.rule->tableRow->qsir, 1200);
    EXPECT_EQ(LayerRemark(r), "中风化，岩体较完整");
    EXPECT_EQ(*r.strengthRange, StrengthRange::From15To30);
    EXPECT_EQ(r.qprChoice.choice, ValueChoice::LargerAutomatic);
    ASSERT_EQ(e.result.beyondStandard.size(), 1u);
    // Both values come from the table, yet the pile is beyond the standard because of the basis
    // itself. That is why its standing is Beyond and not RestsOnHandValues.
    EXPECT_EQ(e.result.beyondStandard[0].reason, BeyondStandardReason::WeatheringBasis);
    EXPECT_EQ(e.result.standing, Standing::Beyond);
}

TEST(Evaluate, RefusalsNameTheirField) {
    struct Case {
        const char* name;
        PileDesign design;
        DesignField field;
        int layer;
        const char* message;
    };
    PileDesign rectangle = Round(ResistanceMode::Interpolated, {StrengthLayer(1, 25)});
    rectangle.section = SectionType::Rectangular;
    rectangle.size2 = 0;
    PileDesign coefficient =
        Round(ResistanceMode::Interpolated, {StrengthLayer(1, 25), StrengthLayer(1, 25)});
    coefficient.endCoefficient = {true, -0.1};
    const Case cases[] = {
        {"d", Round(ResistanceMode::Interpolated, {StrengthLayer(1, 25)}, 0), DesignField::Size1, 0,
         "桩身直径数据有错"},
        {"b", rectangle, DesignField::Size2, 0, "矩形短边尺寸数据有错"},
        {"lr of layer 2 before any resistance",
         Round(ResistanceMode::Interpolated, {StrengthLayer(1, 2), StrengthLayer(-1, 25)}),
         DesignField::SocketLength, 2, "第2层岩石嵌岩深度<0"},
        {"frk", Round(ResistanceMode::Interpolated, {StrengthLayer(1, 25), StrengthLayer(1, 4.99)}),
         DesignField::Frk, 2, "极软岩不适用"},
        {"coefficient at the first layer", coefficient, DesignField::EndCoefficient, 1,
         "极限端阻力调整系数有错"},
        {"hand qsir", Round(ResistanceMode::Specified, {StrengthLayer(1, 0, 9000, -1)}),
         DesignField::SpecifiedQsir, 1, "第1层岩石侧阻qsrk<0"},
        {"zero capacity", Round(ResistanceMode::Specified, {StrengthLayer(1, 0, 0, 0)}),
         DesignField::Capacity, 0, "单桩极限承载力为0，请检查输入数据"},
        {"overflow of the section",
         Round(ResistanceMode::Specified, {StrengthLayer(1e300, 0, 1e300, 1e300)}, 1e300), DesignField::Size1,
         0, "桩身截面计算结果超出数值范围，请检查输入数据"},
        {"overflow of a layer", Round(ResistanceMode::Specified, {StrengthLayer(1e300, 0, 1e300, 1e300)}),
         DesignField::LayerTotals, 1, "第1层嵌岩段侧阻力Qsir计算结果超出数值范围，请检查输入数据"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Evaluation e = Evaluate(c.design);
        ASSERT_FALSE(e.ok());
        EXPECT_EQ(e.refusal->field, c.field);
        EXPECT_EQ(e.refusal->layer, c.layer);
        EXPECT_EQ(e.refusal->message.toStdString(), c.message);
    }
    // A layer field names its column of the layer grid.
    EXPECT_EQ(LayerColumnOf(DesignField::Frk), LayerColumn::Frk);
    EXPECT_EQ(LayerColumnOf(DesignField::SpecifiedQsir), LayerColumn::SpecifiedQsir);
    EXPECT_EQ(LayerColumnOf(DesignField::SocketLength), LayerColumn::SocketLength);
    EXPECT_FALSE(LayerColumnOf(DesignField::LayerTotals));
    EXPECT_FALSE(LayerColumnOf(DesignField::Size1));
    // What came before the refusal stays: the first layer of "frk" is evaluated.
    const Evaluation frk = Evaluate(cases[3].design);
    EXPECT_TRUE(frk.result.layers[0].rule);
    EXPECT_FALSE(frk.result.layers[1].rule);
}

// A text the reading stage refuses stops the evaluation where that field is read, unless an
// earlier check refuses first.
TEST(Evaluate, ReadingRefusalTakesItsPlaceInTheOrder) {
    // Two different errors: "4" is a number but too weak a strength, which only the evaluation
    // finds; "1,5" is no number, which the reading stage finds.
    CapacityRequest texts =
        RoundRequest(ResistanceMode::Interpolated, {StrengthRow("1", "4"), StrengthRow("1", "1,5")});
    const DesignReading reading = ReadPileDesign(texts);
    ASSERT_TRUE(reading.refusal);
    // Reading alone does not judge the strength of layer 1, so its first refusal lies in layer 2.
    EXPECT_EQ(reading.refusal->field, DesignField::Frk);
    EXPECT_EQ(reading.refusal->layer, 2);
    EXPECT_EQ(reading.refusal->message, "第2层岩石强度frk“1,5”不是有效的数值");
    // Layer 1's strength is refused first.
    EXPECT_EQ(EvaluateTexts(texts).refusal->message, "极软岩不适用");
    // Column 5 holds frk. With layer 1 now acceptable, the evaluation gets as far as layer 2, and
    // the refusal from reading appears with its text unchanged.
    texts.layers[0][5] = "25";
    const Evaluation e = EvaluateTexts(texts);
    ASSERT_FALSE(e.ok());
    EXPECT_EQ(e.refusal->message, "第2层岩石强度frk“1,5”不是有效的数值");
    // As with a refusal made by the evaluation itself, the layers before the refused field keep
    // their results.
    EXPECT_TRUE(e.result.layers[0].rule);
    // The design read: values, unset hand values, weathering and integrity from their texts.
    CapacityRequest degree =
        RoundRequest(ResistanceMode::LargerOfBoth, {Row("1.5", "微风化", "完整", "", "", "", "700")});
    degree.basis = InterpolationBasis::WeatheringAndDegree;
    const DesignReading d = ReadPileDesign(degree);
    // The strength is empty in this row, which is no refusal when the basis is weathering and
    // integrity.
    ASSERT_TRUE(d.ok());
    const LayerDesign& l = d.design.layers[0];
    EXPECT_EQ(l.socketLength, 1.5);
    EXPECT_EQ(l.weathering, Weathering::Slight);
    EXPECT_EQ(l.integrity, Integrity::Intact);
    // An empty hand value stays unset instead of becoming 0, while the 700 in the next column is
    // read as typed. The evaluation needs this difference for specifiedGiven.
    EXPECT_FALSE(l.specifiedQpr);
    EXPECT_EQ(l.specifiedQsir, 700);
}

namespace {

// Every value an evaluation holds that a presenter reads, as text: two evaluations that print
// the same are the same to every screen, book and file.
std::string Dump(const Evaluation& e) {
    std::string s;
    const auto put = [&s](double v) { s += Text(v) + " "; };
    const CapacityResult& r = e.result;
    s += std::to_string(int(r.section)) + (r.sidesExchanged ? " x " : " - ");
    for (double v : {r.size1, r.size2, r.perimeter, r.area, r.hr, r.endCoefficient}) put(v);
    s += std::to_string(r.endCoefficientApplied) + std::to_string(r.endCoefficientAdvised) + "\n";
    for (const LayerResult& l : r.layers) {
        s += std::to_string(l.number) + (l.interpolated ? " i " : " - ");
        for (double v : {l.lr, l.interpolatedQpr, l.interpolatedQsir, l.usedQpr, l.usedQsir, l.qsir,
                         l.runningQsr, l.sideShare, l.endCoefficient.value_or(-1)})
            put(v);
        for (const ChosenValue* c : {&l.qprChoice, &l.qsirChoice}) {
            s += std::to_string(int(c->choice)) + std::to_string(c->specifiedGiven) + " ";
            put(c->automatic);
            put(c->specified);
        }
        s += std::to_string(l.hardness ? int(*l.hardness) : -1) +
             std::to_string(l.strengthRange ? int(*l.strengthRange) : -1);
        if (l.rule) {
            for (const AutomaticValue* a : {&l.rule->qpr, &l.rule->qsir}) {
                s += " src" + std::to_string(int(a->source)) + " ";
                put(a->value);
                if (a->line)
                    for (double v : {a->line->x, a->line->x1, a->line->y1, a->line->x2, a->line->y2}) put(v);
            }
            s += std::to_string(int(l.rule->basis)) + std::to_string(int(l.rule->hardness)) +
                 std::to_string(l.rule->tableRow.has_value()) +
                 std::to_string(l.rule->weathering.has_value());
        }
        s += "\n";
    }
    for (double v : {r.qsr, r.qpr, r.qu, r.ra, r.endShare}) put(v);
    s += std::to_string(r.beyondStandardCount) + " " + std::to_string(int(r.standing)) + "\n";
    for (const BeyondStandardItem& b : r.beyondStandard) {
        s += std::to_string(int(b.reason)) + " " + std::to_string(b.layer) + " ";
        put(b.value);
    }
    s += std::to_string(r.checks.evaluated) + std::to_string(r.checks.soilCounted) + " " +
         std::to_string(r.checks.soil.size()) + " ";
    for (double v : {r.checks.qss, r.checks.qrk, r.checks.qu, r.checks.ra}) put(v);
    if (e.refusal)
        s += "\nrefused " + std::to_string(int(e.refusal->field)) + " " + std::to_string(e.refusal->layer) +
             " " + e.refusal->message.toStdString();
    return s;
}

}  // namespace

// The candidates evaluate one design after another into the same evaluation: each must come
// out as a fresh one, whatever the one before left there (more layers, reasons beyond the
// standard, a table row, soil, a refusal part of the way).
TEST(Evaluate, IntoAReusedEvaluationAsIntoAFreshOne) {
    std::vector<PileDesign> designs;
    designs.push_back(
        Round(ResistanceMode::LargerOfBoth,
              {StrengthLayer(1, 25, 20000, 900), StrengthLayer(0.5, 45), StrengthLayer(2, 70, 10, 3000)}));
    PileDesign weathering = Round(ResistanceMode::Interpolated, {StrengthLayer(1.5, 0)});
    weathering.basis = InterpolationBasis::WeatheringAndDegree;
    weathering.layers[0].weathering = Weathering::Slight;
    weathering.layers[0].integrity = Integrity::Intact;
    designs.push_back(weathering);
    designs.push_back(
        Round(ResistanceMode::Interpolated, {StrengthLayer(1, 25), StrengthLayer(1, 3)}));  // 极软岩
    PileDesign soil = Round(ResistanceMode::Interpolated, {StrengthLayer(2, 35)}, 1200);
    soil.checks.soilOn = true;
    soil.checks.soil = {{QStringLiteral("粉质黏土"), 3, 60}, {QStringLiteral("砂"), 2, 80}};
    soil.checks.nk = 5000;
    designs.push_back(soil);
    PileDesign rectangle = Round(ResistanceMode::Interpolated, {StrengthLayer(1.2, 12)}, 800);
    rectangle.section = SectionType::Rectangular;
    rectangle.size2 = 1500;
    rectangle.endCoefficient = {true, 1.1};
    designs.push_back(rectangle);
    designs.push_back(Round(ResistanceMode::Interpolated, {StrengthLayer(-1, 25)}));  // refused at once
    designs.push_back(Round(ResistanceMode::Interpolated, {StrengthLayer(1, 25)}));

    const std::optional<Refusal> none;
    const Refusal coefficient{DesignField::EndCoefficient, 0, QStringLiteral("极限端阻力调整系数有错")};
    for (int order = 0; order < 2; ++order) {
        Evaluation into;
        for (const PileDesign& design : designs) {
            for (const std::optional<Refusal>& reading : {none, std::optional<Refusal>(coefficient)}) {
                Evaluate(design, reading, into);
                EXPECT_EQ(Dump(into), Dump(Evaluate(design, reading)));
            }
        }
        std::reverse(designs.begin(), designs.end());
    }
}
