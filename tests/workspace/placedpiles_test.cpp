// Piles placed on the ground in the pile list: several placed in one step, a change of the
// ground recomputing exactly the piles standing on what changed, undone in one step; a refused
// change changing nothing; several piles moved at once.

#include "workspace/placedpiles.h"

#include <gtest/gtest.h>

#include "calc/numbertext.h"
#include "ground_fixture.h"
#include "workspace/pileundo.h"
#include "workspace/workspace.h"

using namespace ormolan;
using namespace ormolan::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

QString Time(int i) {
    return u"计算时间：2026/12/22 9:1"_s + QString::number(i) + u":02"_s;
}

// `count` piles of the start screen typed by hand (d = 1000, one layer), then the ground.
void Start(Workspace& workspace, int count) {
    CapacityRequest request = OwnRequest();
    request.checks.soilOn = false;
    for (int i = 0; i < count; ++i) {
        const CapacityOutcome outcome = ComputeCapacity(request);
        ASSERT_TRUE(outcome.ok());
        workspace.addPile(request, ComputedPileOf(request, outcome), Time(0));
    }
    ASSERT_TRUE(workspace.changeGround(WorkedGround(), u"地层与钻孔"_s, Time(0)).ok());
}

std::vector<qsizetype> Range(qsizetype from, qsizetype to) {
    std::vector<qsizetype> out;
    for (qsizetype i = from; i < to; ++i) out.push_back(i);
    return out;
}

// The places at which the piles of `after` are not the very piles of `before`.
std::vector<qsizetype> Recomputed(const PileList& before, const PileList& after) {
    std::vector<qsizetype> out;
    for (qsizetype i = 0; i < after.size(); ++i)
        if (before.piles[std::size_t(i)] != after.piles[std::size_t(i)]) out.push_back(i);
    return out;
}

TEST(PlacedPiles, AChangeOfTheGroundRecomputesExactlyThePilesStandingOnIt) {
    Workspace workspace;
    PileHistory history(workspace);
    Start(workspace, 14);
    // Twelve piles on ZK1 with top 10.50 and 2.0 m into ⑥ in one step, one more on ZK2.
    ASSERT_EQ(workspace.placePiles(Range(0, 12), SocketPlacement(), Time(1)), QString());
    ASSERT_EQ(workspace.placePiles({12}, SocketPlacement({u"ZK2"_s}), Time(1)), QString());
    EXPECT_EQ(history.stack().count(), 14 + 1 + 2);  // the computes, the ground, the two placements
    const PileList placed = workspace.piles();
    for (qsizetype i = 0; i < 12; ++i) {
        const ListedPile& pile = placed.at(i);
        ASSERT_TRUE(pile.entry.placement && pile.onGround);
        EXPECT_EQ(pile.entry.request.layers.size(), 2u);
        EXPECT_TRUE(pile.entry.request.checks.soilOn);  // placed: its soil counts
        EXPECT_EQ(FormatFixed(pile.record.qss, 15, 2), u"2811.73"_s);
    }
    EXPECT_FALSE(placed.at(13).entry.placement);

    // ZK2's ② a metre thicker (③ thinner): its one pile, none of the twelve.
    GroundTexts ground = workspace.groundTexts();
    ground.boreholes[1].layers[1].bottom = u"10.0"_s;
    ListOutcome outcome = workspace.changeGround(ground, u"修改钻孔ZK2"_s, Time(2));
    ASSERT_TRUE(outcome.ok()) << outcome.fault.toStdString();
    EXPECT_EQ(outcome.recomputed, 1);
    EXPECT_EQ(RecomputedText(outcome.recomputed), u"已重新计算 1 根桩"_s);
    EXPECT_EQ(Recomputed(placed, workspace.piles()), std::vector<qsizetype>{12});
    EXPECT_NE(workspace.piles().at(12).record.ra, placed.at(12).record.ra);

    // A bottom of ZK1: the twelve.
    const PileList beforeZk1 = workspace.piles();
    const CalculationBooks booksBefore = workspace.books();
    ground.boreholes[0].layers[3].bottom = u"15.5"_s;  // ④ half a metre deeper, ⑤ thinner
    outcome = workspace.changeGround(ground, u"修改钻孔ZK1"_s, Time(3));
    ASSERT_TRUE(outcome.ok()) << outcome.fault.toStdString();
    EXPECT_EQ(RecomputedText(outcome.recomputed), u"已重新计算 12 根桩"_s);
    EXPECT_EQ(Recomputed(beforeZk1, workspace.piles()), Range(0, 12));
    EXPECT_EQ(workspace.piles().at(0).entry.request.layers[0][1], u"2.5"_s);  // ⑤ now 2.5 m
    EXPECT_NE(workspace.books().text, booksBefore.text);

    // One undo takes the ground and the twelve piles back, books and all.
    const int steps = history.stack().count();
    history.undo();
    EXPECT_EQ(workspace.groundTexts().boreholes[0].layers[3].bottom, u"15.0"_s);
    EXPECT_EQ(Recomputed(beforeZk1, workspace.piles()), std::vector<qsizetype>{});
    EXPECT_EQ(workspace.books().text, booksBefore.text);
    EXPECT_EQ(workspace.books().table, booksBefore.table);
    history.redo();
    EXPECT_EQ(workspace.piles().at(0).entry.request.layers[0][1], u"2.5"_s);
    EXPECT_EQ(history.stack().count(), steps);

    // A stratum both holes cross: all thirteen.
    ground.strata[4].frk = u"25"_s;
    EXPECT_EQ(workspace.changeGround(ground, u"修改地层⑤"_s, Time(4)).recomputed, 13);

    // A change a placed pile cannot stand: refused by name, nothing changes.
    const PileList kept = workspace.piles();
    GroundTexts shallow = ground;
    shallow.boreholes[0].layers.back().bottom = u"19"_s;  // ZK1's bottom at −6.50, above the tips
    outcome = workspace.changeGround(shallow, u"修改钻孔ZK1"_s, Time(5));
    EXPECT_EQ(outcome.fault, u"桩ZH1的桩端标高−7.50低于钻孔ZK1孔底−6.50"_s);
    EXPECT_EQ(workspace.piles().piles, kept.piles);
    EXPECT_EQ(workspace.groundTexts(), ground);
    EXPECT_EQ(history.stack().count(), steps + 1);
}

TEST(PlacedPiles, APileLeftToItsOwnRowsKeepsTheDerivedOnesAndAMoveOfTheGroundLeavesIt) {
    Workspace workspace;
    Start(workspace, 2);
    ASSERT_EQ(workspace.placePiles({0, 1}, SocketPlacement(), Time(1)), QString());
    const PileList placed = workspace.piles();
    workspace.unplacePiles({1});
    const ListedPile& typed = workspace.piles().at(1);
    EXPECT_FALSE(typed.entry.placement);
    EXPECT_EQ(typed.entry.request.layers, placed.at(1).entry.request.layers);
    EXPECT_EQ(typed.tableRow, placed.at(1).tableRow);
    // ZK1 changes: the placed pile follows, the typed one does not.
    const PileRef typedPile = workspace.piles().piles[1];
    GroundTexts ground = workspace.groundTexts();
    ground.boreholes[0].groundLevel = u"12.00"_s;
    const ListOutcome outcome = workspace.changeGround(ground, u"修改钻孔ZK1"_s, Time(2));
    EXPECT_EQ(outcome.recomputed, 1);
    EXPECT_EQ(workspace.piles().piles[1], typedPile);
    EXPECT_EQ(workspace.piles().at(1).tableRow, placed.at(1).tableRow);
}

TEST(PlacedPiles, ARenamedBoreholeOrStratumTakesItsPilesAlong) {
    Workspace workspace;
    Start(workspace, 1);
    ASSERT_EQ(workspace.placePiles({0}, SocketPlacement(), Time(1)), QString());
    GroundTexts ground = workspace.groundTexts();
    ground.boreholes[0].name = u"ZK01"_s;
    for (BoreholeTexts& hole : ground.boreholes)
        for (BoreholeLayerTexts& layer : hole.layers)
            if (layer.stratum == u"⑥"_s) layer.stratum = u"⑥-1"_s;
    ground.strata[5].id = u"⑥-1"_s;
    // Without the renames the pile's borehole is gone.
    EXPECT_EQ(workspace.changeGround(ground, u"修改"_s, Time(2)).fault, u"桩ZH1的钻孔ZK1不存在"_s);
    GroundRenames renames;
    renames.boreholes.insert(u"ZK1"_s, u"ZK01"_s);
    renames.strata.insert(u"⑥"_s, u"⑥-1"_s);
    const ListOutcome outcome = workspace.changeGround(ground, u"修改"_s, Time(2), renames);
    ASSERT_TRUE(outcome.ok()) << outcome.fault.toStdString();
    const PilePlacement& placement = *workspace.piles().at(0).entry.placement;
    EXPECT_EQ(placement.boreholes, QStringList{u"ZK01"_s});
    EXPECT_EQ(placement.bearing, u"⑥-1"_s);
    EXPECT_EQ(workspace.piles().at(0).onGround->governingCase().derivation.borehole, u"ZK01"_s);
}

TEST(PlacedPiles, SeveralPilesMoveAtOnce) {
    struct Case {
        std::vector<qsizetype> selected;
        int step;
        QString order;
        std::vector<qsizetype> places;
    };
    // Piles A..F; a selected pile passes its unselected neighbour, those packed at an end stay.
    const std::vector<Case> cases{
        {{1, 3}, -1, u"BADCEF"_s, {0, 2}},       {{1, 3}, +1, u"ACBEDF"_s, {2, 4}},
        {{0, 1, 4}, -1, u"ABCEDF"_s, {0, 1, 3}}, {{4, 5}, +1, u"ABCDEF"_s, {4, 5}},
        {{0, 5}, +1, u"BACDEF"_s, {1, 5}},
    };
    PileList list;
    for (char16_t c = u'A'; c <= u'F'; ++c) {
        auto pile = std::make_shared<ListedPile>();
        pile->name = QString(QChar(c));
        list.piles.push_back(pile);
    }
    for (const Case& c : cases) {
        const PileList moved = MovedPiles(list, c.selected, c.step);
        QString order;
        for (const PileRef& pile : moved.piles) order += pile->name;
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(MovedIndices(list.size(), c.selected, c.step), c.places) << c.order.toStdString();
    }
}

}  // namespace
