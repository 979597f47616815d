#include "calc/resistance.h"

#include <gtest/gtest.h>

#include "calc/numbertext.h"
#include "calc/section.h"

using namespace ormolan;

namespace {
std::string Text(double v) {
    return FormatGeneral(v).toStdString();
}
}  // namespace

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
    EXPECT_TRUE(OrderRectangleSides(1500, 1500).exchanged);
    const OrderedSides kept = OrderRectangleSides(1500, 1000);
    EXPECT_FALSE(kept.exchanged);
    EXPECT_EQ(kept.a, 1500);
    EXPECT_EQ(kept.b, 1000);
}

TEST(InterpolateLinear, NeverClampsAndKeepsTheOrderOfOperations) {
    EXPECT_EQ(InterpolateLinear(10, 5, 3000, 15, 9000), 6000);
    EXPECT_EQ(InterpolateLinear(20, 5, 3000, 15, 9000), 12000);  // beyond the second point
    EXPECT_EQ(InterpolateLinear(0, 5, 3000, 15, 9000), 0);
    EXPECT_EQ(Text(InterpolateLinear(0.350001, 0.35, 9000, 0.55, 16000)), "9000.035");
    EXPECT_EQ(Text(InterpolateLinear(0.1, 0, 3000, 0.35, 9000)), "4714.28571428571");
}

TEST(ResistancesByStrength, BandsClassesAndStops) {
    struct Case {
        double frk;
        const char *qpr, *qsir, *hardness;
        bool notice;
    } const cases[] = {
        {5, "3000", "300", "软岩", false},
        {10, "6000", "550", "软岩", false},
        {15, "9000", "800", "软岩", false},
        {20, "11333.3333333333", "933.333333333333", "较软岩", false},
        {25, "13666.6666666667", "1066.66666666667", "较软岩", false},
        {30, "16000", "1200", "较软岩", false},
        {45, "24000", "1600", "较硬岩", false},
        {60, "32000", "2000", "较硬岩", false},
        {75, "32000", "2000", "坚硬岩", true},
    };
    for (const Case& c : cases) {
        const LayerResistances r = ResistancesByStrength(c.frk);
        ASSERT_TRUE(r.ok()) << c.frk;
        EXPECT_EQ(Text(r.qpr), c.qpr) << c.frk;
        EXPECT_EQ(Text(r.qsir), c.qsir) << c.frk;
        EXPECT_EQ(r.hardnessClass.toStdString(), c.hardness) << c.frk;
        EXPECT_EQ(r.remark, r.hardnessClass);
        EXPECT_TRUE(r.strengthRange.isEmpty());
        EXPECT_EQ(r.hardRockNotice, c.notice) << c.frk;
    }
    EXPECT_EQ(kHardRockNotice, QStringLiteral("坚硬岩按较硬岩上限取值"));
    for (double frk : {0.0, -3.0}) {
        const LayerResistances r = ResistancesByStrength(frk);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.stop->message, QStringLiteral("岩石单轴抗压强度值错"));
        EXPECT_EQ(r.stop->input, ScreenInput::None);
    }
    EXPECT_EQ(ResistancesByStrength(4.99).stop->message, QStringLiteral("极软岩不适用"));
}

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
        const LayerResistances r = ResistancesByDegree(c.weathering, c.integrity, 1);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(Text(r.qpr), c.qpr);
        EXPECT_EQ(Text(r.qsir), c.qsir);
        EXPECT_EQ(r.hardnessClass.toStdString(), c.hardness);
        EXPECT_EQ(r.strengthRange.toStdString(), c.range);
        EXPECT_EQ(r.remark, QString::fromUtf16(c.weathering) + "，岩体" + QString::fromUtf16(c.integrity));
    }
    struct Stop {
        const char16_t *weathering, *integrity;
        int layer;
        const char* message;
    } const stops[] = {
        {u"", u"", 1, "第1层岩石风化程度未明确"},
        {u"强风化", u"完整", 3, "第3层岩石风化程度未明确"},
        {u"中风化", u"", 2, "第2层岩体完整程度未明确"},
        {u"微风化", u"", 1, "第1层岩体完整程度未明确"},
        {u"中风化", u"完整", 1, "中风化仅支持极破碎～较完整"},
        {u"微风化", u"破碎", 1, "微风化仅支持较破碎～完整"},
        {u"微风化", u"极破碎", 1, "微风化仅支持较破碎～完整"},
    };
    for (const Stop& s : stops) {
        const LayerResistances r = ResistancesByDegree(s.weathering, s.integrity, s.layer);
        ASSERT_FALSE(r.ok()) << s.message;
        EXPECT_EQ(r.stop->message.toStdString(), s.message);
    }
}

TEST(ResistancesByIndex, BandsOfTheIntegrityIndex) {
    struct Case {
        const char16_t* weathering;
        double kv;
        const char *derived, *qpr, *qsir, *hardness, *range;
    } const cases[] = {
        {u"中风化", 0.1, "极破碎", "4714.28571428571", "442.857142857143", "软岩", "(5～15]"},
        {u"中风化", 0.15, "极破碎", "5571.42857142857", "514.285714285714", "软岩", "(5～15]"},
        {u"中风化", 0.2, "破碎", "6428.57142857143", "585.714285714286", "软岩", "(5～15]"},
        {u"中风化", 0.35, "破碎", "9000", "800", "软岩", "(5～15]"},
        {u"中风化", 0.45, "较破碎", "12500", "1000", "较软岩", "(15～30]"},
        {u"中风化", 0.55, "较破碎", "16000", "1200", "较软岩", "(15～30]"},
        {u"中风化", 0.65, "较完整", "16000", "1200", "较软岩", "(15～30]"},
        {u"中风化", 0.75, "较完整", "16000", "1200", "较软岩", "(15～30]"},
        {u"微风化", 0.35, "较破碎", "9000", "800", "较硬岩", "(30～60]"},
        {u"微风化", 0.349999, "较破碎", "8999.965", "799.998", "较硬岩", "(30～60]"},
        {u"微风化", 0.75, "较完整", "16000", "1200", "较硬岩", "(30～60]"},
        {u"微风化", 0.76, "完整", "32000", "2000", "较硬岩", "(30～60]"},
        {u"微风化", 1, "完整", "32000", "2000", "较硬岩", "(30～60]"},
    };
    for (const Case& c : cases) {
        const LayerResistances r = ResistancesByIndex(c.weathering, c.kv, 1);
        ASSERT_TRUE(r.ok()) << c.kv;
        EXPECT_EQ(r.derivedIntegrity.toStdString(), c.derived) << c.kv;
        EXPECT_EQ(Text(r.qpr), c.qpr) << c.kv;
        EXPECT_EQ(Text(r.qsir), c.qsir) << c.kv;
        EXPECT_EQ(r.hardnessClass.toStdString(), c.hardness) << c.kv;
        EXPECT_EQ(r.strengthRange.toStdString(), c.range) << c.kv;
        EXPECT_EQ(r.remark, QString::fromUtf16(c.weathering) + "，岩体" + r.derivedIntegrity);
    }
    struct Stop {
        const char16_t* weathering;
        double kv;
        const char* message;
    } const stops[] = {
        {u"中风化", 0, "第2层岩体完整性指数有错"},
        {u"", 1.2, "第2层岩体完整性指数有错"},  // the index is tested before the weathering degree
        {u"", 0.5, "第2层岩石风化程度未明确"},
        {u"中风化", 0.76, "中风化仅支持完整性指数≤0.75"},
        {u"微风化", 0.34, "微风化仅支持完整性指数≥0.35"},
    };
    for (const Stop& s : stops) {
        const LayerResistances r = ResistancesByIndex(s.weathering, s.kv, 2);
        ASSERT_FALSE(r.ok()) << s.message;
        EXPECT_EQ(r.stop->message.toStdString(), s.message);
    }
}

TEST(AdjustEndResistance, CoefficientStopsHintsAndScales) {
    struct Case {
        double k;
        bool hint;
        const char* qpr;
    } const cases[] = {
        {1.0, false, "13666.6666666667"},
        {1.1, false, "15033.3333333333"},
        {1.2, false, "16400"},
        {0.9, true, "12300"},
        {1.3, true, "17766.6666666667"},
        {0, true, "0"},
    };
    const double qpr = ResistancesByStrength(25).qpr;
    for (const Case& c : cases) {
        const EndAdjustment a = AdjustEndResistance(qpr, c.k);
        ASSERT_FALSE(a.stop) << c.k;
        EXPECT_EQ(a.hint, c.hint) << c.k;
        EXPECT_EQ(Text(a.qpr), c.qpr) << c.k;
    }
    const EndAdjustment bad = AdjustEndResistance(qpr, -0.1);
    ASSERT_TRUE(bad.stop);
    EXPECT_EQ(bad.stop->message, QStringLiteral("极限端阻力调整系数有错"));
    EXPECT_EQ(bad.stop->input, ScreenInput::Coefficient);
    EXPECT_EQ(kCoefficientHint, QStringLiteral("提示：极限端阻力调整系数规范建议1.1~1.2"));
}

TEST(SelectResistances, LargerAndSmallerTakeTheSpecifiedValueOnTies) {
    struct Case {
        ResistanceMode mode;
        double specQpr, specQsir;
        double qpr, qsir;
        int taken;
    } const cases[] = {
        {ResistanceMode::Interpolated, 99999, 99999, 16000, 1200, 0},
        {ResistanceMode::Specified, 5, 6, 5, 6, 0},
        {ResistanceMode::LargerOfBoth, 9000, 800, 16000, 1200, 0},
        {ResistanceMode::LargerOfBoth, 17000, 800, 17000, 1200, 1},
        {ResistanceMode::LargerOfBoth, 16000, 1200, 16000, 1200, 2},
        {ResistanceMode::SmallerOfBoth, 16000, 1200, 16000, 1200, 2},
        {ResistanceMode::SmallerOfBoth, 20000, 0, 16000, 0, 1},
        {ResistanceMode::SmallerOfBoth, -5, 1300, -5, 1200, 1},
    };
    for (const Case& c : cases) {
        const SelectedResistances s = SelectResistances(c.mode, 16000, 1200, c.specQpr, c.specQsir);
        EXPECT_EQ(s.qpr, c.qpr) << int(c.mode) << " " << c.specQpr;
        EXPECT_EQ(s.qsir, c.qsir) << int(c.mode) << " " << c.specQsir;
        EXPECT_EQ(s.specifiedTaken, c.taken) << int(c.mode) << " " << c.specQpr;
    }
}
