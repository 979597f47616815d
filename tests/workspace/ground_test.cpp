// The ground: strata and boreholes read and checked, a placed pile's layers derived at each of
// its boreholes (the worked example by both rules), the refusals and hints by name, and a pile
// between boreholes governed by the smallest Ra.

#include "workspace/ground.h"

#include <gtest/gtest.h>

#include "calc/numbertext.h"
#include "ground_fixture.h"

using namespace ormolan;
using namespace ormolan::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

std::vector<BoreholeDerivation> Derive(const GroundTexts& texts, const PilePlacement& placement,
                                       double d = 1000) {
    const Ground ground = ReadOrDie(texts);
    auto read = ReadPlacement(ground, placement, u"P1"_s);
    if (auto* refusal = std::get_if<QString>(&read)) {
        ADD_FAILURE() << refusal->toStdString();
        return {};
    }
    auto derived = DerivePile(ground, std::get<Placement>(read), u"P1"_s, d);
    if (auto* refusal = std::get_if<QString>(&derived)) {
        ADD_FAILURE() << refusal->toStdString();
        return {};
    }
    return std::get<std::vector<BoreholeDerivation>>(derived);
}

PlacedPile Compute(const GroundTexts& texts, const PilePlacement& placement,
                   const CapacityRequest& own = OwnRequest()) {
    auto placed = ComputePlacedPile(ReadOrDie(texts), placement, own, u"P1"_s);
    if (auto* refusal = std::get_if<QString>(&placed)) {
        ADD_FAILURE() << refusal->toStdString();
        return {};
    }
    return std::get<PlacedPile>(std::move(placed));
}

LayerTexts RockRow(const char16_t* number, const char16_t* lr, const char16_t* weathering, const char16_t* kv,
                   const char16_t* frk) {
    return {QString::fromUtf16(number),
            QString::fromUtf16(lr),
            QString::fromUtf16(weathering),
            u"较完整"_s,
            QString::fromUtf16(kv),
            QString::fromUtf16(frk),
            QString(),
            QString()};
}

// The rows of the worked example at ZK1: soil ② 6.5, ③ 3.5, ④ 3.0; rock ⑤ 3.0, ⑥ 2.0.
const std::vector<SoilLayerTexts> kWorkedSoil{{u"②粉质黏土"_s, u"6.5"_s, u"50"_s},
                                              {u"③中砂"_s, u"3.5"_s, u"60"_s},
                                              {u"④强风化砂岩"_s, u"3"_s, u"120"_s}};
const std::vector<LayerTexts> kWorkedRock{RockRow(u"1", u"3", u"中风化", u"0.60", u"20"),
                                          RockRow(u"2", u"2", u"微风化", u"0.70", u"45")};

TEST(GroundDerivation, WorkedExampleBySocketAndByTipLevel) {
    const auto bySocket = Derive(WorkedGround(), SocketPlacement());
    const auto byTip = Derive(WorkedGround(), TipPlacement(u"−7.50"_s));  // U+2212 as the survey prints it
    ASSERT_EQ(bySocket.size(), 1u);
    ASSERT_EQ(byTip.size(), 1u);
    for (const BoreholeDerivation& d : {bySocket[0], byTip[0]}) {
        EXPECT_EQ(LevelText(d.tipLevel), u"−7.50"_s);
        EXPECT_EQ(d.length, 18.0);
        EXPECT_EQ(d.hr, 5.0);
        EXPECT_EQ(d.soilRows, kWorkedSoil);
        EXPECT_EQ(d.rockRows, kWorkedRock);
        // ① lies above the pile top; every other stratum is crossed, ⑥ holding the tip.
        std::vector<double> lengths;
        for (const CrossedStratum& c : d.crossed) lengths.push_back(c.length);
        EXPECT_EQ(lengths, (std::vector<double>{6.5, 3.5, 3.0, 3.0, 2.0}));
        EXPECT_EQ(d.endStratum, u"⑥"_s);
    }

    // The soil counts: Qss = π × 1.0 × (6.5×50 + 3.5×60 + 3.0×120) = 2811.73 kN, and
    // Qu = Qss + Qsr + Qpr, the socket's part being that of the same pile typed by hand.
    const PlacedPile placed = Compute(WorkedGround(), SocketPlacement());
    ASSERT_TRUE(placed.outcome.ok());
    const ChecksResult& checks = placed.outcome.result.checks;
    EXPECT_TRUE(checks.soilCounted);
    EXPECT_EQ(FormatFixed(checks.qss, 15, 2), u"2811.73"_s);
    CapacityRequest byHand = OwnRequest();
    byHand.layers = kWorkedRock;
    byHand.checks.soil = kWorkedSoil;
    const CapacityOutcome typed = ComputeCapacity(byHand);
    ASSERT_TRUE(typed.ok());
    EXPECT_EQ(placed.outcome.result.qu, checks.qss + typed.result.checks.qrk);
    EXPECT_EQ(placed.outcome.texts.ra, typed.texts.ra);
    EXPECT_EQ(placed.outcome.rows, typed.rows);
    EXPECT_TRUE(placed.ground.hints().isEmpty());  // ZK1 reaches 10.00 m below the tip

    // The pile's own switch keeps the soil out.
    CapacityRequest soilOff = OwnRequest();
    soilOff.checks.soilOn = false;
    const PlacedPile rockOnly = Compute(WorkedGround(), SocketPlacement(), soilOff);
    EXPECT_FALSE(rockOnly.outcome.result.checks.soilCounted);
    EXPECT_EQ(rockOnly.outcome.result.qu, typed.result.checks.qrk);
}

TEST(GroundDerivation, TipOnABoundaryStandsOnTheStratumBelow) {
    // On the top of ⑥ (−5.50): ⑤ whole and ⑥ with lr 0 for the end resistance.
    auto d = Derive(WorkedGround(), TipPlacement(u"-5.5"_s));
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].rockRows, (std::vector<LayerTexts>{RockRow(u"1", u"3", u"中风化", u"0.60", u"20"),
                                                      RockRow(u"2", u"0", u"微风化", u"0.70", u"45")}));
    // On the top of the rock (−2.50, ④'s bottom): no socket, ⑤ gives the end resistance.
    d = Derive(WorkedGround(), TipPlacement(u"-2.50"_s));
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].hr, 0.0);
    EXPECT_EQ(d[0].rockRows, (std::vector<LayerTexts>{RockRow(u"1", u"0", u"中风化", u"0.60", u"20")}));
    // A socket of 0 into ⑥ is the same pile as the tip on ⑥'s top.
    PilePlacement zero = SocketPlacement();
    zero.socket = u"0"_s;
    EXPECT_EQ(Derive(WorkedGround(), zero)[0].rockRows,
              Derive(WorkedGround(), TipPlacement(u"-5.5"_s))[0].rockRows);
    // A pile top inside the bearing stratum: the socket is counted from the top.
    PilePlacement inside = SocketPlacement();
    inside.topLevel = u"-6.0"_s;
    d = Derive(WorkedGround(), inside);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(LevelText(d[0].tipLevel), u"−8.00"_s);
    EXPECT_EQ(d[0].rockRows, (std::vector<LayerTexts>{RockRow(u"1", u"2", u"微风化", u"0.70", u"45")}));
}

TEST(GroundDerivation, BetweenTwoBoreholesTheSmallestRaGoverns) {
    // By the socket rule ZK2 (more soil above the same socket) carries more: ZK1 governs, and
    // the design length is the longer one, ZK2's 22.70 m (tip −12.20).
    for (const QStringList& holes : {QStringList{u"ZK1"_s, u"ZK2"_s}, QStringList{u"ZK2"_s, u"ZK1"_s}}) {
        const PlacedPile placed = Compute(WorkedGround(), SocketPlacement(holes));
        ASSERT_EQ(placed.ground.cases.size(), 2u);
        const int zk1 = holes[0] == u"ZK1"_s ? 0 : 1;
        EXPECT_EQ(placed.ground.governing, zk1);
        EXPECT_LT(placed.ground.cases[std::size_t(zk1)].ra, placed.ground.cases[std::size_t(1 - zk1)].ra);
        EXPECT_EQ(placed.ground.designLength, 22.7);
        EXPECT_EQ(LevelText(placed.ground.cases[std::size_t(1 - zk1)].derivation.tipLevel), u"−12.20"_s);
        EXPECT_EQ(placed.outcome.result.ra, placed.ground.cases[std::size_t(zk1)].ra);
        EXPECT_EQ(placed.request.layers, kWorkedRock);
    }
    // By the tip level −7.50 the socket at ZK2 is 0.30 m of ⑤ alone: ZK2 governs.
    const PlacedPile byTip = Compute(WorkedGround(), TipPlacement(u"-7.50"_s, {u"ZK1"_s, u"ZK2"_s}));
    ASSERT_EQ(byTip.ground.cases.size(), 2u);
    EXPECT_EQ(byTip.ground.governing, 1);
    EXPECT_LT(byTip.ground.cases[1].ra, byTip.ground.cases[0].ra);
    EXPECT_EQ(byTip.ground.designLength, 18.0);
    EXPECT_EQ(byTip.request.layers,
              (std::vector<LayerTexts>{RockRow(u"1", u"0.3", u"中风化", u"0.60", u"20")}));
}

struct RefusalCase {
    const char* what;
    std::function<void(GroundTexts&, PilePlacement&)> change;
    QString message;
};

TEST(GroundDerivation, RefusalsName) {
    const std::vector<RefusalCase> cases{
        {"tip below the hole's bottom",
         [](GroundTexts& g, PilePlacement& p) {
             g.boreholes[1].layers.back().bottom = u"29.3"_s;  // ZK2's bottom at −17.50
             p = TipPlacement(u"-31.2"_s, {u"ZK1"_s, u"ZK2"_s});
             g.boreholes[0].layers.back().bottom = u"50"_s;
         },
         u"桩P3的桩端标高−31.20低于钻孔ZK2孔底−17.50"_s},
        {"bearing stratum missing from a borehole",
         [](GroundTexts& g, PilePlacement& p) {
             g.boreholes[1].layers.pop_back();
             p = SocketPlacement({u"ZK1"_s, u"ZK2"_s});
         },
         u"钻孔ZK2中没有桩P3的持力层⑥"_s},
        {"pile top above the ground", [](GroundTexts&, PilePlacement& p) { p.topLevel = u"13.00"_s; },
         u"桩P3的桩顶标高13.00高于钻孔ZK1孔口标高12.50"_s},
        {"pile top below the tip", [](GroundTexts&, PilePlacement& p) { p = TipPlacement(u"11"_s); },
         u"桩P3的桩顶标高10.50低于桩端标高11.00"_s},
        {"pile top at the tip", [](GroundTexts&, PilePlacement& p) { p = TipPlacement(u"10.5"_s); },
         u"桩P3的桩顶标高10.50等于桩端标高，桩长为0"_s},
        {"pile top below the bearing stratum",
         [](GroundTexts&, PilePlacement& p) {
             p.bearing = u"⑤"_s;
             p.topLevel = u"-6"_s;
         },
         u"桩P3的桩顶标高−6.00低于钻孔ZK1持力层⑤的层底标高−5.50"_s},
        {"tip in a soil stratum", [](GroundTexts&, PilePlacement& p) { p = TipPlacement(u"0"_s); },
         u"桩P3在钻孔ZK1的桩端落在土层④强风化砂岩中，嵌岩桩的桩端应进入岩层"_s},
        {"soil as the bearing stratum", [](GroundTexts&, PilePlacement& p) { p.bearing = u"④"_s; },
         u"桩P3在钻孔ZK1的桩端落在土层④强风化砂岩中，嵌岩桩的桩端应进入岩层"_s},
        {"socket through its stratum into soil",
         [](GroundTexts& g, PilePlacement& p) {
             g.strata.push_back(Soil(u"⑦", u"泥岩夹层", u"90"));
             g.boreholes[0].layers.back().bottom = u"19"_s;  // ⑥ is 1.0 m thick here
             g.boreholes[0].layers.push_back({u"⑦"_s, u"40"_s});
             p.bearing = u"⑥"_s;
         },
         u"桩P3在钻孔ZK1的桩端落在土层⑦泥岩夹层中，嵌岩桩的桩端应进入岩层"_s},
        {"borehole the ground lacks", [](GroundTexts&, PilePlacement& p) { p.boreholes = {u"ZK9"_s}; },
         u"桩P3的钻孔ZK9不存在"_s},
        {"no borehole", [](GroundTexts&, PilePlacement& p) { p.boreholes = {}; }, u"桩P3未指定钻孔"_s},
        {"bearing stratum missing from the table", [](GroundTexts&, PilePlacement& p) { p.bearing = u"⑨"_s; },
         u"桩P3的持力层⑨不在地层表中"_s},
        {"both rules", [](GroundTexts&, PilePlacement& p) { p.tipLevel = u"-7.5"_s; },
         u"桩P3的持力层与桩端标高只能给出其一"_s},
        {"neither rule", [](GroundTexts&, PilePlacement& p) { p.bearing.clear(); },
         u"桩P3缺少持力层或桩端标高"_s},
        {"socket not a number", [](GroundTexts&, PilePlacement& p) { p.socket = u"2m"_s; },
         u"桩P3的嵌入持力层深度“2m”不是有效的数值"_s},
        {"top level missing", [](GroundTexts&, PilePlacement& p) { p.topLevel = u" "_s; },
         u"桩P3缺少桩顶标高"_s},
    };
    for (const RefusalCase& c : cases) {
        GroundTexts g = WorkedGround();
        PilePlacement p = SocketPlacement();
        c.change(g, p);
        auto placed = ComputePlacedPile(ReadOrDie(g), p, OwnRequest(), u"P3"_s);
        ASSERT_TRUE(std::holds_alternative<QString>(placed)) << c.what;
        EXPECT_EQ(std::get<QString>(placed), c.message) << c.what;
    }
}

TEST(GroundReading, FaultsName) {
    const std::vector<std::pair<std::function<void(GroundTexts&)>, QString>> cases{
        {[](GroundTexts& g) { g.boreholes[1].layers[2].bottom = u"8.0"_s; },
         u"钻孔ZK2的地层③层底深度8.00不大于上一层的9.00"_s},
        {[](GroundTexts& g) { g.boreholes[1].layers[2].bottom = u"9"_s; },
         u"钻孔ZK2的地层③层底深度9.00不大于上一层的9.00"_s},
        {[](GroundTexts& g) { g.boreholes[1].layers[0].bottom = u"0"_s; },
         u"钻孔ZK2的地层①层底深度0.00应大于0"_s},
        {[](GroundTexts& g) { g.boreholes[1].layers[2].stratum = u"⑦"_s; },
         u"钻孔ZK2中的地层⑦不在地层表中"_s},
        {[](GroundTexts& g) { g.boreholes[1].layers[2].stratum = u"②"_s; }, u"钻孔ZK2的地层②连续出现两次"_s},
        {[](GroundTexts& g) { g.boreholes[1].layers[2].bottom = u""_s; }, u"钻孔ZK2的地层③缺少层底深度"_s},
        {[](GroundTexts& g) { g.boreholes[1].groundLevel = u"abc"_s; },
         u"钻孔ZK2的孔口标高“abc”不是有效的数值"_s},
        {[](GroundTexts& g) { g.boreholes[1].groundLevel = u""_s; }, u"钻孔ZK2缺少孔口标高"_s},
        {[](GroundTexts& g) { g.boreholes[1].name = u"ZK1"_s; }, u"钻孔名“ZK1”重复"_s},
        {[](GroundTexts& g) { g.boreholes[1].name = u"ZK 2"_s; }, u"第2个钻孔的钻孔名不能含空格"_s},
        {[](GroundTexts& g) { g.boreholes[1].layers.clear(); }, u"钻孔ZK2没有地层"_s},
        {[](GroundTexts& g) { g.strata[2].id = u"②"_s; }, u"地层编号“②”重复"_s},
        {[](GroundTexts& g) { g.strata[2].id = u""_s; }, u"第3个地层缺少编号"_s},
        {[](GroundTexts& g) { g.strata[1].qsik = u"-5"_s; }, u"地层②的qsik<0"_s},
        {[](GroundTexts& g) { g.strata[4].frk = u"2O"_s; }, u"地层⑤的frk“2O”不是有效的数值"_s},
        {[](GroundTexts& g) { g.strata[4].weathering = u"强风化"_s; },
         u"地层⑤的风化程度“强风化”应为微风化或中风化"_s},
    };
    for (const auto& [change, message] : cases) {
        GroundTexts g = WorkedGround();
        change(g);
        auto read = ReadGround(g);
        ASSERT_TRUE(std::holds_alternative<GroundFault>(read)) << message.toStdString();
        EXPECT_EQ(std::get<GroundFault>(read).message, message);
    }
    // A stratum may be missing from a borehole and come back lower down.
    GroundTexts g = WorkedGround();
    g.boreholes[1].layers = {{u"①"_s, u"2"_s}, {u"⑤"_s, u"4"_s}, {u"③"_s, u"6"_s}, {u"⑤"_s, u"30"_s}};
    EXPECT_TRUE(std::holds_alternative<Ground>(ReadGround(g)));
}

TEST(GroundDerivation, DepthHintsNeverRefuse) {
    // ZK1's bottom is at −17.50; d = 1000 asks 1d = 1.00 m and 3d = 3.00 m below the tip.
    const std::vector<std::pair<QString, QString>> cases{
        {u"-15.10"_s,
         u"钻孔ZK1在桩端以下深入2.40 m，小于3d = 3.00 m，仅可作一般性钻孔（JGJ 94-2008第3.2.2条）"_s},
        {u"-16.70"_s,
         u"钻孔ZK1在桩端以下深入0.80 m，小于1d，不满足一般性钻孔的要求（JGJ 94-2008第3.2.2条）"_s},
        {u"-17.50"_s,
         u"钻孔ZK1在桩端以下深入0.00 m，小于1d，不满足一般性钻孔的要求（JGJ 94-2008第3.2.2条）"_s},
        {u"-16.50"_s,
         u"钻孔ZK1在桩端以下深入1.00 m，小于3d = 3.00 m，仅可作一般性钻孔（JGJ 94-2008第3.2.2条）"_s},
        {u"-14.50"_s, QString()},
    };
    for (const auto& [tip, hint] : cases) {
        const PlacedPile placed = Compute(WorkedGround(), TipPlacement(tip));
        ASSERT_EQ(placed.ground.cases.size(), 1u) << tip.toStdString();
        EXPECT_TRUE(placed.outcome.ok());
        EXPECT_EQ(placed.ground.cases[0].derivation.hint, hint) << tip.toStdString();
    }
    // A rectangle's design diameter is its shorter side: 3b = 2.40 m with b = 800.
    CapacityRequest rectangle = OwnRequest();
    rectangle.section = SectionType::Rectangular;
    rectangle.sizeText1 = u"1600"_s;
    rectangle.sizeText2 = u"800"_s;
    EXPECT_EQ(HintDiameter(rectangle), 800.0);
    EXPECT_EQ(Compute(WorkedGround(), TipPlacement(u"-15.30"_s), rectangle).ground.cases[0].derivation.hint,
              u"钻孔ZK1在桩端以下深入2.20 m，小于3d = 2.40 m，仅可作一般性钻孔（JGJ 94-2008第3.2.2条）"_s);
}

TEST(GroundDerivation, LevelsReadAsTheSurveyPrintsThem) {
    EXPECT_EQ(ReadLevel(u"−7.50"_s).value, -7.5);
    EXPECT_EQ(ReadLevel(u" 12.5 "_s).value, 12.5);
    EXPECT_FALSE(ReadLevel(u""_s).value.has_value());
    EXPECT_EQ(ReadLevel(u"12,5"_s).fault, u"“12,5”不是有效的数值"_s);
    EXPECT_EQ(LevelText(-0.0), u"0.00"_s);
    EXPECT_EQ(LevelText(-7.5), u"−7.50"_s);
    // Differences of levels are taken as their texts show them: 10.3 − 4.1 is 6.2.
    GroundTexts g = WorkedGround();
    g.boreholes[0].groundLevel = u"10.3"_s;
    g.boreholes[0].layers[0].bottom = u"4.1"_s;
    PilePlacement p = TipPlacement(u"-7.5"_s);
    p.topLevel = u"10.3"_s;
    // ① now runs to 6.20, ② to 1.80 (8.5): ② is 4.40 m along the pile.
    const auto d = Derive(g, p);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].soilRows.front().thickness, u"4.4"_s);
}

}  // namespace
