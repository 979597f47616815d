/*
 * Checks the search for a deeper rock socket that lets a pile carry its Nk, on typed piles and on
 * piles placed in a small two-borehole ground. A pile becomes a question, the question an answer
 * holding either a proposal or a message saying why there is none, and a proposal can then be
 * written into a new list and computed again. Typed piles have no ground to bound them, while a
 * placed pile may go no deeper than its bearing stratum allows. Results are compared as formatted
 * text, so rounding and wording are part of what is checked.
 */
#include "workspace/piledesigns.h"

#include <gtest/gtest.h>

#include "calc/numbertext.h"
#include "ground_fixture.h"

using namespace ormolan;
using namespace ormolan::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

std::string S(const QString& s) {
    return s.toStdString();
}

const QString kTime = u"计算时间：2026/12/22 9:15:02"_s;

// d = 1000 by frk, 两位小数, with Nk: one typed rock row of frk 30, or the ground's.
CapacityRequest Request(const QString& nk, const QString& lr = u"1"_s) {
    CapacityRequest r;
    r.sizeText1 = u"1000"_s;
    r.sizeText2 = u"0"_s;
    r.precision = ResultPrecision::TwoDecimals;
    // Column 1 holds the row's length and column 5 its frk. Column 1 is the text that an adopted
    // design rewrites.
    r.layers = {{u"1"_s, lr, {}, {}, {}, u"30"_s, {}, {}}};
    r.checks.nk = nk;
    return r;
}

PileRef Typed(const QString& name, const CapacityRequest& request) {
    const CapacityOutcome outcome = ComputeCapacity(request);
    // The function returns a value, so an ASSERT, which needs a void function, cannot stand here.
    EXPECT_TRUE(outcome.ok());
    return MakePile(1, name, {request, kTime}, ComputedPileOf(request, outcome));
}

// Ground 0.00 at ZK1: ① fill to 20.0 m (no qsik), ⑤ (frk 30) to 21.5, ⑥ (frk 15) to 30.0, the
// hole's bottom; ZK2 the same with ⑤ to 21.2.
GroundTexts TwoRocks() {
    GroundTexts g;
    g.strata = {Soil(u"①", u"杂填土", u""), Rock(u"⑤", u"中风化砂岩", u"", u"", u"", u"30"),
                Rock(u"⑥", u"强风化泥岩", u"", u"", u"", u"15")};
    // The depths are layer bottoms, so a thickness is a difference: ⑤ has 21.5 - 20.0 = 1.5 m at
    // ZK1 but 21.2 - 20.0 = 1.2 m at ZK2.
    g.boreholes = {Hole(u"ZK1", u"0.00", {{u"①", u"20.0"}, {u"⑤", u"21.5"}, {u"⑥", u"30.0"}}),
                   Hole(u"ZK2", u"0.00", {{u"①", u"20.0"}, {u"⑤", u"21.2"}, {u"⑥", u"30.0"}})};
    return g;
}

// The raw pointer leads into the ground state that the list refers to, so use it only while the
// list still holds that state.
struct PlacedList {
    PileList list;
    const Ground* ground = nullptr;
};
PlacedList Placed(const QString& nk, const QString& bearing, QStringList holes = {u"ZK1"_s}) {
    PlacedList out;
    out.list.ground = GroundStateOf(TwoRocks());
    EXPECT_TRUE(out.list.ground);
    out.ground = &out.list.ground->ground;
    BookPileEntry entry{Request(nk), kTime};
    PilePlacement p;
    p.boreholes = std::move(holes);
    p.topLevel = u"0.00"_s;
    // Bearing stratum and socket together fix the tip, so tipLevel stays empty here.
    p.bearing = bearing;
    p.socket = u"0.5"_s;
    entry.placement = p;
    auto made = MakePlacedPile(1, u"P1"_s, entry, *out.ground, 1);
    // A refusal is logged first because the std::get below would throw on it, and the exception
    // would not carry the text.
    if (auto* refusal = std::get_if<QString>(&made)) ADD_FAILURE() << S(*refusal);
    out.list.piles = {std::get<PileRef>(made)};
    return out;
}

// With the size kept, d stays 1000 and a heavier Nk has to be met by a deeper socket.
LoadDesignSettings KeepSize() {
    LoadDesignSettings s = DefaultLoadDesignSettings();
    s.keepSize = true;
    return s;
}

// Rounds the adopted Ra to the pile's own precision, so that it can be compared exactly with the
// Ra of a proposal.
double AdoptedPrinted(const ListedPile& pile) {
    return PrintedForce(AdoptedRa(pile.result), pile.design.precision);
}

// A typed pile: its last row lengthened, the design written into its inputs and computed as
// "计算" computes it gives the Ra the search found.
TEST(PileDesigns, TypedPileDesignedAndAdopted) {
    PileList list;
    list.piles = {Typed(u"ZH1"_s, Request(u"10000"_s))};
    const std::vector<DesignedPile> designed = DesignListPiles(list, {}, KeepSize(), 2);
    ASSERT_EQ(designed.size(), 1u);
    const DesignAttempt* a = designed[0].answer.proposal();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(S(FormatFixed(a->socket, 15, 2)), "2.00");

    const DesignRowTexts row = DesignRowOf(*designed[0].pile, designed[0].answer, &designed[0].question);
    // The cells for borehole, tip level and length are blank because a typed pile has no
    // placement. The ratio is 10000 / 10053.10 = 0.99.
    EXPECT_EQ(S(DesignCsvCells(row).join(u',')), "ZH1,,圆桩,1000,,2.00,,,10053.10,0.99,,,6.28,Nk≤Ra,");
    // The current values describe the pile as typed: at 1.00 m its 8168.14 is below the Nk of
    // 10000.
    EXPECT_EQ(S(row.currentHr), "1.00");
    EXPECT_EQ(S(row.currentRa), "8168.14");

    // The 0 is the pile's index in the list, not its id.
    const ListOutcome adopted = ListWithDesigns(list, {{0, *a}}, u"计算时间：2026/12/23 8:00:00"_s);
    ASSERT_TRUE(adopted.ok()) << S(adopted.fault);
    const ListedPile& pile = adopted.list.at(0);
    EXPECT_EQ(pile.id, list.at(0).id);
    EXPECT_EQ(S(pile.name), "ZH1");
    EXPECT_TRUE(pile.entry.designed);
    EXPECT_EQ(S(pile.entry.request.layers[0][1]), "2");
    EXPECT_EQ(AdoptedPrinted(pile), a->ra);
    EXPECT_EQ(S(ConclusionText(pile.record.conclusion)), "满足；合规");
    EXPECT_FALSE(list.at(0).entry.designed);  // the list before is as it was: the undo step
}

// The placed pile of bearing stratum ⑤ (1.5 m thick at ZK1) over ⑥.
TEST(PileDesigns, PlacedPileLengthenedInItsBearingStratum) {
    {
        const PlacedList placed = Placed(u"9000"_s, u"⑤"_s);
        const DesignQuestion q = QuestionOf(placed.list.at(0), placed.ground);
        ASSERT_TRUE(q.skip.isEmpty()) << S(q.skip);
        ASSERT_EQ(q.cases.size(), 1u);
        EXPECT_EQ(S(q.cases[0].roomText), "持力层⑤在ZK1处厚1.50 m");
        // Ground level 0.00 less the 20.0 m of fill.
        EXPECT_EQ(*q.cases[0].socketTop, -20.0);
        const PileDesignAnswer answer = DesignPile(q, KeepSize());
        ASSERT_NE(answer.proposal(), nullptr) << S(answer.message);
        const DesignRowTexts row = DesignRowOf(placed.list.at(0), answer, &q);
        // The full 1.50 m of ⑤ is used: the tip lies at -20.00 - 1.50 = -21.50, which makes the
        // pile 21.50 long from its top at 0.00.
        EXPECT_EQ(S(DesignCsvCells(row).join(u',')),
                  "P1,ZK1,圆桩,1000,,1.50,-21.50,21.50,9110.62,0.99,,,20.42,Nk≤Ra,");

        const ListOutcome adopted = ListWithDesigns(placed.list, {{0, *answer.proposal()}}, kTime);
        ASSERT_TRUE(adopted.ok()) << S(adopted.fault);
        const ListedPile& pile = adopted.list.at(0);
        EXPECT_EQ(S(pile.entry.placement->socket), "1.5");
        EXPECT_EQ(S(FormatFixed(AdoptedPrinted(pile), 15, 2)), "9110.62");
        ASSERT_TRUE(pile.onGround);
        EXPECT_EQ(pile.onGround->designLength, 21.5);
    }
    {
        // Even the whole stratum gives 9110.62, and 9500 / 9110.62 = 1.04, so the answer has no
        // proposal and its message names the limit.
        const PlacedList placed = Placed(u"9500"_s, u"⑤"_s);
        const PileDesignAnswer answer = DesignPile(QuestionOf(placed.list.at(0), placed.ground), KeepSize());
        EXPECT_EQ(answer.proposal(), nullptr);
        EXPECT_EQ(S(answer.message), "持力层⑤在ZK1处厚1.50 m，嵌岩1.50 m时Nk/Ra = 1.04");
    }
    {
        // ⑥ below ⑤ as the bearing stratum, to the hole's bottom: 1.5 m of ⑤ and 0.5 m of ⑥
        // carry less than 1.5 m of ⑤ alone; 2.1 m into ⑥ carries 9,000.
        const PlacedList placed = Placed(u"9000"_s, u"⑥"_s);
        EXPECT_EQ(S(FormatFixed(AdoptedPrinted(placed.list.at(0)), 15, 2)), "6990.04");
        const DesignQuestion q = QuestionOf(placed.list.at(0), placed.ground);
        // The room is 30.0 - 21.5 = 8.50 m.
        EXPECT_EQ(S(q.cases[0].roomText), "持力层⑥在ZK1处厚8.50 m（至孔底）");
        const PileDesignAnswer answer = DesignPile(q, KeepSize());
        ASSERT_NE(answer.proposal(), nullptr) << S(answer.message);
        EXPECT_EQ(S(FormatFixed(answer.proposal()->socket, 15, 2)), "2.10");
        // The socket counts from the top of ⑥, while hr also takes in the rock above it: 1.50 +
        // 2.10 = 3.60.
        EXPECT_EQ(S(FormatFixed(answer.proposal()->hr, 15, 2)), "3.60");
    }
}

// At two boreholes the thinner ⑤ bounds the socket, and both must pass.
TEST(PileDesigns, EveryBoreholeOfThePile) {
    const PlacedList placed = Placed(u"9500"_s, u"⑤"_s, {u"ZK1"_s, u"ZK2"_s});
    const DesignQuestion q = QuestionOf(placed.list.at(0), placed.ground);
    ASSERT_EQ(q.cases.size(), 2u);
    const PileDesignAnswer answer = DesignPile(q, KeepSize());
    // The case index follows the order of the pile's boreholes, so 1 is ZK2.
    EXPECT_EQ(answer.alternatives[0].roomCase, 1);
    EXPECT_EQ(S(answer.message), "持力层⑤在ZK2处厚1.20 m，嵌岩1.20 m时Nk/Ra = 1.11");
}

TEST(PileDesigns, PilesThatAreNotDesigned) {
    PileList list;
    CapacityRequest noLoad = Request({});
    // ZH1 has no load to design for and is skipped, whereas ZH2 is searched and nothing carries
    // its load. The tally counts the two apart.
    list.piles = {Typed(u"ZH1"_s, noLoad), Typed(u"ZH2"_s, Request(u"1e9"_s))};
    const std::vector<DesignedPile> designed = DesignListPiles(list, {}, KeepSize(), 1);
    EXPECT_EQ(S(DesignRowOf(*designed[0].pile, designed[0].answer).message), "未给出Nk");
    EXPECT_EQ(S(DesignTallyText(designed)),
              "共 2 根桩：有设计 0 根，无满足验算的设计 1 根（ZH2），未设计 1 根（ZH1）");

    PlacedList tip = Placed(u"1000"_s, u"⑤"_s);
    BookPileEntry entry = tip.list.at(0).entry;
    // The tip at -20.50 is where the 0.5 m socket in ⑤ had put it. The pile is as deep as before,
    // but no stratum is named for the search to deepen into.
    entry.placement->bearing.clear();
    entry.placement->socket.clear();
    entry.placement->tipLevel = u"-20.50"_s;
    auto made = MakePlacedPile(2, u"P2"_s, entry, *tip.ground, 1);
    // The streamed std::get runs only when the assertion fails, which is when the variant holds
    // the refusal text.
    ASSERT_TRUE(std::holds_alternative<PileRef>(made)) << S(std::get<QString>(made));
    EXPECT_EQ(S(QuestionOf(*std::get<PileRef>(made), tip.ground).skip),
              "按桩端标高布置，未指定持力层，无法加深嵌岩");
}

}  // namespace
