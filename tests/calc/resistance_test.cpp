/*
 * Checks the geometry of the pile section and the three ways to find a rock layer's end resistance
 * qpr and side resistance qsir: from the strength frk, from the integrity degree, or from the
 * integrity index Kv. Each rule function returns either a rule, with its values and where they
 * came from, or a refusal with a message, a field and a layer. The tables walk through the bands
 * and their edges, then through the inputs that must be refused. InterpolateLinear, tested by
 * itself first, accounts for the values between the table points.
 */
#include "calc/resistance.h"

#include <gtest/gtest.h>

#include "calc/numbertext.h"
#include "calc/section.h"
#include "calc/terms.h"

using namespace ormolan;

namespace {
// Compares at 15 significant digits, so expected values can be written as short decimals and noise
// in the last bit of a double does not matter.
std::string Text(double v) {
    return FormatGeneral(v).toStdString();
}
}  // namespace

// The ellipse is a circle split by a straight part: with d = 1000 and length 500 the perimeter is
// 1000π + 2·500 and the area is 1000²π/4 + 1000·500. Round and square sections use the first size
// alone.
TEST(ComputeSection, PerimeterAndAreaBySection) {
    struct Case {
        SectionType section;
        double first, second;
        const char *perimeter, *area;
    } const cases[] = {
        {SectionType::Round, 1000, 0, "3141.59265358979", "785398.163397448"},
        {SectionType::Elliptical, 1000, 500, "4141.59265358979", "1285398.16339745"},
        {SectionType::Rectangular, 1200, 1000, "4400", "1200000"},
        {SectionType::Rectangular, 1500, 1500, "6000", "2250000"},
        {SectionType::Square, 800, 0, "3200", "640000"},
    };
    for (const Case& c : cases) {
        const SectionGeometry g = ComputeSection(c.section, c.first, c.second);
        EXPECT_EQ(Text(g.perimeter), c.perimeter) << int(c.section) << " " << c.first;
        EXPECT_EQ(Text(g.area), c.area) << int(c.section) << " " << c.first;
    }
}

TEST(OrderRectangleSides, LongSideFirstAndEqualSidesCountAsExchanged) {
    const OrderedSides up = OrderRectangleSides(1000, 1200);
    EXPECT_EQ(up.a, 1200);
    EXPECT_EQ(up.b, 1000);
    EXPECT_TRUE(up.exchanged);
    // Equal sides come back in the same order whichever way they are taken, so the flag is all
    // that shows how the tie is decided.
    EXPECT_TRUE(OrderRectangleSides(1500, 1500).exchanged);
    const OrderedSides kept = OrderRectangleSides(1500, 1000);
    EXPECT_FALSE(kept.exchanged);
    EXPECT_EQ(kept.a, 1500);
    EXPECT_EQ(kept.b, 1000);
}

// The arguments are x, then the two points as x1, y1, x2, y2. For x = 10 the result is 3000 + 5 ·
// 600 = 6000. Outside the points the line simply continues, so keeping x within a band is up to
// the caller.
TEST(InterpolateLinear, NeverClampsAndKeepsTheOrderOfOperations) {
    EXPECT_EQ(InterpolateLinear(10, 5, 3000, 15, 9000), 6000);
    EXPECT_EQ(InterpolateLinear(20, 5, 3000, 15, 9000), 12000);  // beyond the second point
    EXPECT_EQ(InterpolateLinear(0, 5, 3000, 15, 9000), 0);
    EXPECT_EQ(Text(InterpolateLinear(0.350001, 0.35, 9000, 0.55, 16000)), "9000.035");
    // 3000 + 0.1 / 0.35 · 6000, the same value that the index test below expects for Kv = 0.1.
    EXPECT_EQ(Text(InterpolateLinear(0.1, 0, 3000, 0.35, 9000)), "4714.28571428571");
}

// A band includes its upper bound: 15 is still in the first band, 30 in the second and 60 in the
// third. The lowest bound, 5, is accepted too, while 4.99 is refused. For frk = 20 the line from
// 15 to 30 gives qpr = 9000 + 5/15 · 7000 = 11333.33 and qsir = 800 + 5/15 · 400 = 933.33. Above
// 60 the values stay at 32000 and 2000.
TEST(ResistancesByStrength, BandsClassesLinesAndStops) {
    struct Case {
        double frk;
        const char *qpr, *qsir, *hardness;
        double x1, x2;  // the line's points on frk; 0 for the top of the table
        double qpr1, qpr2;
    } const cases[] = {
        {5, "3000", "300", "软岩", 5, 15, 3000, 9000},
        {10, "6000", "550", "软岩", 5, 15, 3000, 9000},
        {15, "9000", "800", "软岩", 5, 15, 3000, 9000},
        {20, "11333.3333333333", "933.333333333333", "较软岩", 15, 30, 9000, 16000},
        {25, "13666.6666666667", "1066.66666666667", "较软岩", 15, 30, 9000, 16000},
        {30, "16000", "1200", "较软岩", 15, 30, 9000, 16000},
        {45, "24000", "1600", "较硬岩", 30, 60, 16000, 32000},
        {60, "32000", "2000", "较硬岩", 30, 60, 16000, 32000},
        {75, "32000", "2000", "坚硬岩", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frk);
        const RuleOutcome r = ResistancesByStrength(c.frk, 1);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(Text(r.rule.qpr.value), c.qpr);
        EXPECT_EQ(Text(r.rule.qsir.value), c.qsir);
        EXPECT_EQ(HardnessClassText(r.rule.hardness).toStdString(), c.hardness);
        // The strength range and the table row belong to the rules that start from weathering.
        // Here frk is given, so both stay empty.
        EXPECT_FALSE(r.rule.strengthRange);
        EXPECT_FALSE(r.rule.tableRow);
        // x1 = 0 marks the top of the table, where the values are constant and no line exists. The
        // case has to end here, before the line is dereferenced.
        if (c.x1 == 0) {
            EXPECT_EQ(r.rule.qpr.source, AutomaticSource::StrengthTop);
            EXPECT_EQ(r.rule.qsir.source, AutomaticSource::StrengthTop);
            EXPECT_FALSE(r.rule.qpr.line);
            continue;
        }
        EXPECT_EQ(r.rule.qpr.source, AutomaticSource::StrengthLine);
        ASSERT_TRUE(r.rule.qpr.line);
        const LinearInterpolation& line = *r.rule.qpr.line;
        EXPECT_EQ(line.x, c.frk);
        EXPECT_EQ(line.x1, c.x1);
        EXPECT_EQ(line.x2, c.x2);
        EXPECT_EQ(line.y1, c.qpr1);
        EXPECT_EQ(line.y2, c.qpr2);
        EXPECT_EQ(line.value, r.rule.qpr.value);
        // The points of the line are also the bounds of the hardness class, so class and
        // interpolation cannot disagree about the band.
        const StrengthBounds band = BoundsOf(r.rule.hardness);
        EXPECT_EQ(band.lower, c.x1);
        EXPECT_EQ(band.upper, c.x2);
    }
    // Zero and negative strengths have a message of their own, apart from the one for rock that is
    // too weak. The text names no layer, so the layer number in the refusal is the way to find the
    // row.
    for (double frk : {0.0, -3.0}) {
        const RuleOutcome r = ResistancesByStrength(frk, 2);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.refusal->message, QStringLiteral("岩石单轴抗压强度值错"));
        EXPECT_EQ(r.refusal->field, DesignField::Frk);
        EXPECT_EQ(r.refusal->layer, 2);
    }
    EXPECT_EQ(ResistancesByStrength(4.99, 1).refusal->message, QStringLiteral("极软岩不适用"));
}

// Seven pairs of weathering and integrity have table values; the other pairs are refused. The
// hardness class follows from the pair as well: moderately weathered rock is in the first class up
// to 破碎 and in the second from 较破碎, while slightly weathered rock is in the third throughout.
TEST(ResistancesByDegree, EverySupportedCombinationAndEveryStop) {
    struct Case {
        const char16_t *weathering, *integrity;
        const char *qpr, *qsir, *hardness, *range;
    } const cases[] = {
        {u"中风化", u"极破碎", "3000", "300", "软岩", "(5～15]"},
        {u"中风化", u"破碎", "6000", "550", "软岩", "(5～15]"},
        {u"中风化", u"较破碎", "9000", "800", "较软岩", "(15～30]"},
        {u"中风化", u"较完整", "16000", "1200", "较软岩", "(15～30]"},
        {u"微风化", u"较破碎", "9000", "800", "较硬岩", "(30～60]"},
        {u"微风化", u"较完整", "16000", "1200", "较硬岩", "(30～60]"},
        {u"微风化", u"完整", "32000", "2000", "较硬岩", "(30～60]"},
    };
    for (const Case& c : cases) {
        const RuleOutcome r =
            ResistancesByDegree(WeatheringOf(c.weathering), IntegrityOf(QStringView(c.integrity)), 1);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(Text(r.rule.qpr.value), c.qpr);
        EXPECT_EQ(Text(r.rule.qsir.value), c.qsir);
        EXPECT_EQ(r.rule.qpr.source, AutomaticSource::DegreeTable);
        EXPECT_EQ(HardnessClassText(r.rule.hardness).toStdString(), c.hardness);
        // Asserted first because the range is dereferenced in the next line.
        ASSERT_TRUE(r.rule.strengthRange);
        EXPECT_EQ(StrengthRangeText(*r.rule.strengthRange).toStdString(), c.range);
        // The row read, with the table's values.
        ASSERT_TRUE(r.rule.tableRow);
        EXPECT_EQ(WeatheringText(r.rule.tableRow->weathering), QString::fromUtf16(c.weathering));
        EXPECT_EQ(IntegrityText(r.rule.tableRow->integrity), QString::fromUtf16(c.integrity));
        EXPECT_EQ(Text(r.rule.tableRow->qpr), c.qpr);
        EXPECT_EQ(Text(r.rule.tableRow->qsir), c.qsir);
        // Only the rule is filled in, which shows that the remark can be built from it without the
        // layer's other results.
        LayerResult layer;
        layer.rule = r.rule;
        EXPECT_EQ(LayerRemark(layer),
                  QString::fromUtf16(c.weathering) + "，岩体" + QString::fromUtf16(c.integrity));
    }
    struct Stop {
        const char16_t *weathering, *integrity;
        int layer;
        const char* message;
        DesignField field;
    } const stops[] = {
        {u"", u"", 1, "第1层岩石风化程度未明确", DesignField::Weathering},
        {u"强风化", u"完整", 3, "第3层岩石风化程度未明确", DesignField::Weathering},
        {u"中风化", u"", 2, "第2层岩体完整程度未明确", DesignField::Integrity},
        {u"微风化", u"", 1, "第1层岩体完整程度未明确", DesignField::Integrity},
        {u"中风化", u"完整", 1, "中风化仅支持极破碎～较完整", DesignField::Integrity},
        {u"中风化", u"很完整", 1, "中风化仅支持极破碎～较完整", DesignField::Integrity},
        {u"微风化", u"破碎", 1, "微风化仅支持较破碎～完整", DesignField::Integrity},
        {u"微风化", u"极破碎", 1, "微风化仅支持较破碎～完整", DesignField::Integrity},
    };
    // Weathering is judged first: with both texts empty, the refusal names the weathering. An
    // empty integrity counts as not given, whereas the unknown text 很完整 gets the same message as
    // 完整, a known degree that moderate weathering does not support.
    for (const Stop& s : stops) {
        const RuleOutcome r =
            ResistancesByDegree(WeatheringOf(s.weathering), IntegrityOf(QStringView(s.integrity)), s.layer);
        ASSERT_FALSE(r.ok()) << s.message;
        EXPECT_EQ(r.refusal->message.toStdString(), s.message);
        EXPECT_EQ(r.refusal->field, s.field) << s.message;
        EXPECT_EQ(r.refusal->layer, s.layer) << s.message;
    }
}

// Up to 0.35 the line runs from (0, 3000) to (0.35, 9000), then to (0.55, 16000); above that the
// table values apply without interpolation. The derived degree changes on its own bounds: 0.15 and
// 0.2 share a line but are 极破碎 and 破碎. Slightly weathered rock counts 0.35 as 较破碎, and 0.349999 is
// still taken, on the middle line extended downwards: 9000 - 0.000001 · 35000 = 8999.965.
TEST(ResistancesByIndex, BandsOfTheIntegrityIndex) {
    struct Case {
        const char16_t* weathering;
        double kv;
        const char *derived, *qpr, *qsir, *hardness, *range;
        AutomaticSource source;
    } const cases[] = {
        {u"中风化", 0.1, "极破碎", "4714.28571428571", "442.857142857143", "软岩", "(5～15]",
         AutomaticSource::IndexLine},
        {u"中风化", 0.15, "极破碎", "5571.42857142857", "514.285714285714", "软岩", "(5～15]",
         AutomaticSource::IndexLine},
        {u"中风化", 0.2, "破碎", "6428.57142857143", "585.714285714286", "软岩", "(5～15]",
         AutomaticSource::IndexLine},
        {u"中风化", 0.35, "破碎", "9000", "800", "软岩", "(5～15]", AutomaticSource::IndexLine},
        {u"中风化", 0.45, "较破碎", "12500", "1000", "较软岩", "(15～30]", AutomaticSource::IndexLine},
        {u"中风化", 0.55, "较破碎", "16000", "1200", "较软岩", "(15～30]", AutomaticSource::IndexLine},
        {u"中风化", 0.65, "较完整", "16000", "1200", "较软岩", "(15～30]", AutomaticSource::IndexTable},
        {u"中风化", 0.75, "较完整", "16000", "1200", "较软岩", "(15～30]", AutomaticSource::IndexTable},
        {u"微风化", 0.35, "较破碎", "9000", "800", "较硬岩", "(30～60]", AutomaticSource::IndexLine},
        {u"微风化", 0.349999, "较破碎", "8999.965", "799.998", "较硬岩", "(30～60]",
         AutomaticSource::IndexLine},
        {u"微风化", 0.75, "较完整", "16000", "1200", "较硬岩", "(30～60]", AutomaticSource::IndexTable},
        {u"微风化", 0.76, "完整", "32000", "2000", "较硬岩", "(30～60]", AutomaticSource::IndexTable},
        {u"微风化", 1, "完整", "32000", "2000", "较硬岩", "(30～60]", AutomaticSource::IndexTable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kv);
        const RuleOutcome r = ResistancesByIndex(WeatheringOf(c.weathering), c.kv, 1);
        ASSERT_TRUE(r.ok());
        ASSERT_TRUE(r.rule.integrity);
        EXPECT_EQ(IntegrityText(*r.rule.integrity).toStdString(), c.derived);
        EXPECT_EQ(Text(r.rule.qpr.value), c.qpr);
        EXPECT_EQ(Text(r.rule.qsir.value), c.qsir);
        EXPECT_EQ(r.rule.qpr.source, c.source);
        // The source tells which detail is present: a line for interpolated values, a table row
        // for constant ones, not both.
        EXPECT_EQ(r.rule.qpr.line.has_value(), c.source == AutomaticSource::IndexLine);
        EXPECT_EQ(r.rule.tableRow.has_value(), c.source == AutomaticSource::IndexTable);
        EXPECT_EQ(HardnessClassText(r.rule.hardness).toStdString(), c.hardness);
        EXPECT_EQ(StrengthRangeText(*r.rule.strengthRange).toStdString(), c.range);
        LayerResult layer;
        layer.rule = r.rule;
        EXPECT_EQ(LayerRemark(layer),
                  QString::fromUtf16(c.weathering) + "，岩体" + QString::fromUtf8(c.derived));
    }
    // The line of the middle band, with both points.
    const LinearInterpolation line = *ResistancesByIndex(Weathering::Moderate, 0.45, 1).rule.qpr.line;
    EXPECT_EQ(line.x1, 0.35);
    EXPECT_EQ(line.y1, 9000);
    EXPECT_EQ(line.x2, 0.55);
    EXPECT_EQ(line.y2, 16000);
    EXPECT_EQ(Text(line.value), "12500");
    // The index must be above 0 and at most 1, and each weathering degree narrows that further.
    // 0.76 and 0.34 lie just past the limits of 0.75 and 0.35 that the table above accepts.
    struct Stop {
        const char16_t* weathering;
        double kv;
        const char* message;
        DesignField field;
    } const stops[] = {
        {u"中风化", 0, "第2层岩体完整性指数有错", DesignField::IntegrityIndex},
        // The index is tested before the weathering degree.
        {u"", 1.2, "第2层岩体完整性指数有错", DesignField::IntegrityIndex},
        {u"", 0.5, "第2层岩石风化程度未明确", DesignField::Weathering},
        {u"中风化", 0.76, "中风化仅支持完整性指数≤0.75", DesignField::IntegrityIndex},
        {u"微风化", 0.34, "微风化仅支持完整性指数≥0.35", DesignField::IntegrityIndex},
    };
    for (const Stop& s : stops) {
        const RuleOutcome r = ResistancesByIndex(WeatheringOf(s.weathering), s.kv, 2);
        ASSERT_FALSE(r.ok()) << s.message;
        EXPECT_EQ(r.refusal->message.toStdString(), s.message);
        EXPECT_EQ(r.refusal->field, s.field);
    }
}
