/*
 * Checks the search for the shortest rock socket, and the cheapest pile size, that carries given
 * loads. The helpers build a pile design, wrap it in a question with or without a borehole, and
 * hand it with settings to DesignPile. The answer then holds either a proposal or a message,
 * besides one alternative for each size tried. Numbers are mostly compared as printed text, so the
 * expected values are those a user would read. Later tests run many questions on several workers
 * against the one-by-one answers, and read the settings from typed texts, where a bad text must
 * come back as a fault naming its field.
 */
#include "optimize/loaddesign.h"

#include <gtest/gtest.h>

#include <string>

#include "calc/evaluate.h"
#include "calc/numbertext.h"

using namespace ormolan;

namespace {

// toStdString gives UTF-8, so the Chinese messages compare equal to the plain literals here, and
// gtest prints them readably on a failure.
std::string S(const QString& s) {
    return s.toStdString();
}
// Comparing at two decimals keeps the expectations free of binary rounding: a socket of
// 0.30000000000000004 still reads "0.30".
std::string F2(double v) {
    return FormatFixed(v, 15, 2).toStdString();
}

// Sets just the length and the strength; the other fields keep the defaults of LayerDesign. In the
// last row the length is a starting value that the search replaces: a row typed as 1 m is answered
// with 2.00 m below.
LayerDesign StrengthLayer(double lr, double frk) {
    LayerDesign l;
    l.socketLength = lr;
    l.frk = frk;
    return l;
}

// A round pile d = 1000 by 程序自动插值 on frk, 两位小数, with its rock rows and Nk.
PileDesign RoundPile(std::vector<LayerDesign> layers, double nk, double d = 1000) {
    PileDesign p;
    p.section = SectionType::Round;
    p.size1 = d;
    p.mode = ResistanceMode::Interpolated;
    p.basis = InterpolationBasis::RockStrength;
    p.precision = ResultPrecision::TwoDecimals;
    p.layers = std::move(layers);
    // Only Nk is set. A test that also wants the pile body checked sets checks.n itself.
    p.checks.nk = nk;
    return p;
}

// The same pile by hand values qpr = 3000 and qsir = 500 kPa in one row.
PileDesign HandPile(double nk) {
    // Starts without rows because the hand values need a row of their own, put in below. Section,
    // size, precision and Nk come from RoundPile.
    PileDesign p = RoundPile({}, nk);
    p.mode = ResistanceMode::Specified;
    LayerDesign l;
    l.socketLength = 1;
    l.specifiedQpr = 3000;
    l.specifiedQsir = 500;
    p.layers = {l};
    return p;
}

// The five empty members are the borehole's name, the pile top, the top of the bearing stratum,
// the room and its text, in the order Placed fills them. Without the levels the pile length L
// stays unknown, and without a room the socket's upper bound comes from the settings alone.
DesignQuestion Typed(PileDesign design) {
    DesignQuestion q;
    q.cases.push_back({std::move(design), {}, {}, {}, {}, {}});
    return q;
}

// The pile standing at ZK1 with its top at 0.00 and its bearing stratum from −20.00 down,
// `room` metres of it at the borehole.
DesignQuestion Placed(PileDesign design, std::optional<double> room, const QString& roomText = {}) {
    DesignQuestion q;
    // Top 0.00 and stratum top −20.00 put 20 m of pile above the rock: a 1.5 m socket gives L =
    // 21.50 and a tip at −21.50. An empty room sets no limit; roomText is what the messages quote
    // when the room is the limit.
    q.cases.push_back({std::move(design), u"ZK1"_qs, 0.0, -20.0, room, roomText});
    return q;
}

// Keeps the search to the pile's own size, so the answer has a single alternative and the list of
// diameters plays no part.
LoadDesignSettings KeepSize() {
    LoadDesignSettings s = DefaultLoadDesignSettings();
    s.keepSize = true;
    return s;
}

// Computes Ra directly for one socket, as a reference independent of the search. It changes the
// last row of a copy, so the design needs at least one row, and rounds the adopted Ra to the
// design's precision because the search compares it that way.
double Ra(const PileDesign& design, double socket) {
    PileDesign d = design;
    d.layers.back().socketLength = socket;
    const Evaluation e = Evaluate(d);
    return PrintedForce(AdoptedRa(e.result), d.precision);
}

// One rock row of frk 30, d = 1000 kept, Nk = 10,000: 1.9 m gives Ra 9,864.60, 2.0 m 10,053.10.
TEST(LoadDesign, ShortestSocketThatCarriesTheLoad) {
    const PileDesign pile = RoundPile({StrengthLayer(1, 30)}, 10000);
    // These two values bracket the load: 9,864.60 < 10,000 ≤ 10,053.10. With the default step of
    // 0.1 m the first socket that passes is therefore 2.0 m.
    EXPECT_EQ(F2(Ra(pile, 1.9)), "9864.60");
    EXPECT_EQ(F2(Ra(pile, 2.0)), "10053.10");
    const PileDesignAnswer answer = DesignPile(Typed(pile), KeepSize());
    // An assertion, not an expectation: the next line dereferences the proposal, and a null one
    // must end the test here with the search's own message.
    ASSERT_NE(answer.proposal(), nullptr) << S(answer.message);
    const DesignAttempt& a = *answer.proposal();
    EXPECT_EQ(F2(a.socket), "2.00");
    EXPECT_EQ(F2(a.hr), "2.00");
    EXPECT_EQ(F2(a.ra), "10053.10");
    // 10,000 / 10,053.10 = 0.9947.
    EXPECT_EQ(F2(*a.nkRatio), "0.99");
    EXPECT_FALSE(a.length);  // rock rows typed by hand: L not known, the cost takes hr
    // With hr standing in for L, the default weights 1 and 3 add up to 4: 1·Ap·2.0 + 3·Ap·2.0,
    // where Ap = 0.25·π·1² m².
    EXPECT_EQ(F2(a.cost), F2(4 * 0.25 * M_PI * 2.0));
    EXPECT_EQ(a.governing, CheckItem::Nk);
    EXPECT_EQ(answer.alternatives.size(), 1u);
}

// Only the last rock row is lengthened; the rows above keep their lengths.
TEST(LoadDesign, TheLastRockRowIsLengthened) {
    // The load sits 0.04 kN under the expected Ra, so a small change in the computed resistance
    // would move the answer to another socket. socket is the length in the last row, hr the sum of
    // both: 1.5 + 0.5.
    const PileDesign pile = RoundPile({StrengthLayer(1.5, 30), StrengthLayer(0.3, 15)}, 6990);
    const PileDesignAnswer answer = DesignPile(Typed(pile), KeepSize());
    ASSERT_NE(answer.proposal(), nullptr) << S(answer.message);
    // 1.5 m of frk 30 and 0.5 m of frk 15: Ra 6,990.04.
    EXPECT_EQ(F2(answer.proposal()->socket), "0.50");
    EXPECT_EQ(F2(answer.proposal()->hr), "2.00");
    EXPECT_EQ(F2(answer.proposal()->ra), "6990.04");
}

// The placed pile on bearing stratum ⑤ (frk 30), 1.5 m thick at ZK1, over ⑥ (frk 15).
TEST(LoadDesign, PlacedPileWithinItsBearingStratum) {
    const QString room = u"持力层⑤在ZK1处厚1.50 m"_qs;
    {
        const PileDesign pile = RoundPile({StrengthLayer(1, 30)}, 9000);
        // At 1.4 m Ra is still below 9,000, so the first passing socket is 1.5 m, exactly the
        // room. This shows that the bound itself is tried and that atRoom is set there.
        EXPECT_EQ(F2(Ra(pile, 1.4)), "8922.12");
        const PileDesignAnswer answer = DesignPile(Placed(pile, 1.5, room), KeepSize());
        ASSERT_NE(answer.proposal(), nullptr) << S(answer.message);
        const DesignAttempt& a = *answer.proposal();
        EXPECT_EQ(F2(a.socket), "1.50");
        EXPECT_EQ(F2(a.ra), "9110.62");
        EXPECT_EQ(F2(*a.length), "21.50");
        EXPECT_EQ(F2(*a.tipLevel), "-21.50");
        EXPECT_TRUE(a.atRoom);
    }
    {
        const PileDesignAnswer answer =
            DesignPile(Placed(RoundPile({StrengthLayer(1, 30)}, 9500), 1.5, room), KeepSize());
        // 9,500 / 9,110.62 = 1.04 at the full 1.5 m, so nothing passes. The failure is not a skip:
        // the pile was searched, the message opens with the room's text, and the deepest attempt
        // is kept in best.
        EXPECT_EQ(answer.proposal(), nullptr);
        EXPECT_FALSE(answer.skipped);
        EXPECT_EQ(S(answer.message), "持力层⑤在ZK1处厚1.50 m，嵌岩1.50 m时Nk/Ra = 1.04");
        EXPECT_EQ(F2(answer.alternatives[0].best->socket), "1.50");
    }
    {
        // ⑥ as the bearing stratum below the 1.5 m of ⑤: weaker still. Deeper is not stronger.
        const PileDesign pile = RoundPile({StrengthLayer(1.5, 30), StrengthLayer(0.5, 15)}, 9000);
        // The socket counts in the last row, below the fixed 1.5 m. The extra half metre of weaker
        // rock brings Ra from 9,110.62 down to 6,990.04, hence the ratio 9,000 / 6,990.04 = 1.29.
        EXPECT_EQ(F2(Ra(pile, 0.5)), "6990.04");
        const PileDesignAnswer answer =
            DesignPile(Placed(pile, 0.5, u"持力层⑥在ZK1处厚0.50 m"_qs), KeepSize());
        EXPECT_EQ(answer.proposal(), nullptr);
        EXPECT_EQ(S(answer.message), "持力层⑥在ZK1处厚0.50 m，嵌岩0.50 m时Nk/Ra = 1.29");
    }
}

// The bounds of the scan: a load too large leaves the best attempt at the upper bound, a load
// the shortest socket carries gives the lower bound.
struct BoundCase {
    const char* what;
    double d;
    bool inclined;
    // A number and a flag: {5, true} means 5d, {3.25, false} means 3.25 m.
    SocketMaximum maximum;
    // An empty entry is a pile without a limit from its stratum.
    std::vector<std::optional<double>> rooms;  // one case a borehole
    // Both bounds are texts as F2 prints them, in metres.
    const char* lower;
    const char* upper;
    // Index of the case whose room sets the upper bound, or -1 when the maximum from the settings
    // governs, as it does for a room of 6.0 m against 5d = 5.0 m.
    int roomCase;
};
class LoadDesignBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(LoadDesignBounds, ScanRunsFromTheMinimumToTheMaximum) {
    const BoundCase& c = GetParam();
    LoadDesignSettings settings = KeepSize();
    settings.maximum = c.maximum;
    // The two loads reach both ends of the scan. 1 kN is carried by the shortest socket, so design
    // is filled at the lower bound; 1e9 kN is carried by none, so best is filled at the upper.
    for (const double nk : {1.0, 1e9}) {
        DesignQuestion q;
        q.inclinedRock = c.inclined;
        // Each room becomes a borehole of its own with the same pile. One socket has to suit them
        // all, so the smallest room counts.
        for (std::size_t i = 0; i < c.rooms.size(); ++i)
            q.cases.push_back({RoundPile({StrengthLayer(1, 30)}, nk, c.d), u"ZK"_qs + QString::number(i + 1),
                               0.0, -20.0, c.rooms[i], u"room"_qs});
        const PileDesignAnswer answer = DesignPile(q, settings);
        ASSERT_EQ(answer.alternatives.size(), 1u);
        const SizeAlternative& alt = answer.alternatives[0];
        EXPECT_EQ(F2(alt.lower), c.lower) << c.what;
        EXPECT_EQ(F2(alt.upper), c.upper) << c.what;
        EXPECT_EQ(alt.roomCase, c.roomCase) << c.what;
        if (nk == 1) {
            ASSERT_TRUE(alt.design) << c.what;
            EXPECT_EQ(F2(alt.design->socket), c.lower) << c.what;
        } else {
            ASSERT_TRUE(alt.best) << c.what;
            EXPECT_EQ(F2(alt.best->socket), c.upper) << c.what;
        }
    }
}

// The lower bound is the larger of two limits: 0.2 m and 0.2d on flat rock, 0.5 m and 0.4d on
// inclined rock. For d = 800 flat, 0.2d is 0.16, so 0.20 holds; for d = 1500 it is 0.30. Inclined,
// d = 1000 gives 0.40, so 0.50 holds, and d = 1500 gives 0.60. The upper bound is the smaller of
// the maximum and the rooms.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadDesignBounds,
    ::testing::Values(
        BoundCase{"flat, 0.2 m governs", 800, false, {5, true}, {std::nullopt}, "0.20", "4.00", -1},
        BoundCase{"flat, 0.2d governs", 1500, false, {5, true}, {std::nullopt}, "0.30", "7.50", -1},
        BoundCase{"inclined, 0.5 m governs", 1000, true, {5, true}, {std::nullopt}, "0.50", "5.00", -1},
        BoundCase{"inclined, 0.4d governs", 1500, true, {5, true}, {std::nullopt}, "0.60", "7.50", -1},
        BoundCase{"maximum in m", 1000, false, {3.25, false}, {std::nullopt}, "0.20", "3.25", -1},
        BoundCase{"maximum as 2.5d", 1100, false, {2.5, true}, {std::nullopt}, "0.22", "2.75", -1},
        BoundCase{"bearing stratum's bottom", 1000, false, {5, true}, {1.55}, "0.20", "1.55", 0},
        BoundCase{"the shallower of two boreholes", 1000, false, {5, true}, {2.4, 1.2}, "0.20", "1.20", 1},
        BoundCase{"a room beyond the maximum", 1000, false, {5, true}, {6.0}, "0.20", "5.00", -1}));

// Off the step's grid the bounds themselves are tried: 0.22, 0.3, 0.4, ...
TEST(LoadDesign, StepsAreWholeMultiplesBetweenTheBounds) {
    LoadDesignSettings settings = KeepSize();
    // d = 1100: Ra at 0.22 m is 8,058.79, at 0.30 m 8,224.66, at 0.40 m 8,432.03.
    const PileDesign pile = RoundPile({StrengthLayer(1, 30)}, 8300, 1100);
    const PileDesignAnswer answer = DesignPile(Typed(pile), settings);
    ASSERT_NE(answer.proposal(), nullptr);
    // 8,300 lies between Ra at 0.30 m and at 0.40 m. Steps counted from the lower bound would try
    // 0.22, 0.32, 0.42 and never land on 0.40.
    EXPECT_EQ(F2(answer.proposal()->socket), "0.40");
    // F2 would hide a small error left by adding up steps, so the socket is also printed in the
    // general format.
    EXPECT_EQ(FormatGeneral(answer.proposal()->socket).toStdString(), "0.4");
    // 8,000 is below the 8,058.79 of 0.22 m, so the lower bound is itself the answer although it
    // is no multiple of 0.1.
    const PileDesignAnswer first = DesignPile(Typed(RoundPile({StrengthLayer(1, 30)}, 8000, 1100)), settings);
    EXPECT_EQ(F2(first.proposal()->socket), "0.22");
}

TEST(LoadDesign, NoSocketBetweenTheBounds) {
    // The room of 0.15 m is below the 0.20 m minimum, so the range is empty and no socket can be
    // offered. The message opens with whatever sets the upper bound: the room's text here, the
    // maximum from the settings in the second half.
    const PileDesignAnswer answer = DesignPile(
        Placed(RoundPile({StrengthLayer(1, 30)}, 9000), 0.15, u"持力层⑤在ZK1处厚0.15 m"_qs), KeepSize());
    EXPECT_EQ(answer.proposal(), nullptr);
    EXPECT_EQ(S(answer.message),
              "持力层⑤在ZK1处厚0.15 m，小于嵌岩深度下限0.20 m（JGJ 94-2008 第3.3.3条第6款）");
    LoadDesignSettings settings = KeepSize();
    settings.maximum = {0.1, false};
    EXPECT_EQ(S(DesignPile(Typed(RoundPile({StrengthLayer(1, 30)}, 9000)), settings).message),
              "嵌岩深度上限0.10 m小于嵌岩深度下限0.20 m（JGJ 94-2008 第3.3.3条第6款）");
}

// The loads are compared with the adopted Ra as printed: 百位取整 prints 10,053.10 as 10,000.
TEST(LoadDesign, RaAsPrinted) {
    // At 2.0 m the unrounded 10,053.10 would carry 10,010, but the printed 10,000 does not. The
    // search has to go on to 2.1 m, which prints as 10,200.
    PileDesign pile = RoundPile({StrengthLayer(1, 30)}, 10010);
    pile.precision = ResultPrecision::Hundreds;
    const PileDesignAnswer answer = DesignPile(Typed(pile), KeepSize());
    ASSERT_NE(answer.proposal(), nullptr);
    EXPECT_EQ(F2(answer.proposal()->socket), "2.10");
    EXPECT_EQ(F2(answer.proposal()->ra), "10200.00");
}

// Hand values qpr 3000, qsir 500 at d = 800, 1000, 1200 under 20 m of pile above the rock:
// Nk = 1,500 needs 1.2 m, 0.5 m and 0.24 m (the minimum).
struct RankingCase {
    const char* what;
    double nk;
    double costConcrete, costRock;
    double proposedD;
    // The cost as F2 prints it.
    const char* cost;
};
class LoadDesignRanking : public ::testing::TestWithParam<RankingCase> {};

TEST_P(LoadDesignRanking, CheapestThenShorterThenSmaller) {
    const RankingCase& c = GetParam();
    LoadDesignSettings settings = DefaultLoadDesignSettings();
    // These sizes take the place of the pile's own d = 1000.
    settings.diameters = {800, 1000, 1200};
    settings.costConcrete = c.costConcrete;
    settings.costRock = c.costRock;
    // A placed pile, so L is known as 20 m plus the socket. The costs and the tie on length depend
    // on it.
    const PileDesignAnswer answer = DesignPile(Placed(HandPile(c.nk), std::nullopt), settings);
    ASSERT_NE(answer.proposal(), nullptr) << c.what;
    EXPECT_EQ(answer.proposal()->size1, c.proposedD) << c.what;
    EXPECT_EQ(F2(answer.proposal()->cost), c.cost) << c.what;
    // The sizes that lose the ranking stay in the answer too.
    ASSERT_EQ(answer.alternatives.size(), 3u);
}

// The weights steer which rule decides. With 1 and 3 the costs differ. With both 0 all sizes cost
// the same, and at Nk = 1,500 the lengths 21.2, 20.5 and 20.24 m decide. At Nk = 100 the sizes 800
// and 1000 are both 20.2 m long as well, which leaves the size itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadDesignRanking,
    ::testing::Values(
        // 0.5027·(21.2 + 3·1.2) = 12.47, 0.7854·(20.5 + 3·0.5) = 17.28, 1.1310·(20.24 + 3·0.24) = 23.71.
        RankingCase{"the cheapest", 1500, 1, 3, 800, "12.47"},
        // Costs all 0: the shortest pile, 20.24 m at d = 1200.
        RankingCase{"a tie in cost goes to the shorter pile", 1500, 0, 0, 1200, "0.00"},
        // Every size at 0.2 m but 1200 (0.24 m): 800 and 1000 tie in cost and length.
        RankingCase{"then to the smaller size", 100, 0, 0, 800, "0.00"}));

TEST(LoadDesign, CostsOfTheAlternatives) {
    LoadDesignSettings settings = DefaultLoadDesignSettings();
    settings.diameters = {800, 1000, 1200};
    const PileDesignAnswer answer = DesignPile(Placed(HandPile(1500), std::nullopt), settings);
    ASSERT_EQ(answer.alternatives.size(), 3u);
    // The sockets agree with half of 3000·Ap + 500·π·d·hr. For d = 1000 that is 1,492 kN at 0.4 m
    // and 1,571 at 0.5 m, against Nk = 1,500. For d = 1200 the base alone gives 1,696, so the
    // minimum of 0.2d = 0.24 m is enough.
    const char* sockets[] = {"1.20", "0.50", "0.24"};
    const char* costs[] = {"12.47", "17.28", "23.71"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(answer.alternatives[std::size_t(i)].design);
        EXPECT_EQ(F2(answer.alternatives[std::size_t(i)].design->socket), sockets[i]);
        EXPECT_EQ(F2(answer.alternatives[std::size_t(i)].design->cost), costs[i]);
    }
}

// N above the body's capacity: no socket helps, whatever its length.
TEST(LoadDesign, OnlyTheBodyFails) {
    PileDesign pile = RoundPile({StrengthLayer(1, 30)}, 5000);
    pile.checks.n = 11000;  // C30, ψc 0.75: 8,423.40 kN
    // 11,000 / 8,423.40 = 1.31. The capacity of the body does not contain the socket length, so
    // the message says that deepening is of no use.
    const PileDesignAnswer kept = DesignPile(Typed(pile), KeepSize());
    EXPECT_EQ(kept.proposal(), nullptr);
    EXPECT_EQ(S(kept.message),
              "桩身承载力不足：N/桩身承载力 = 1.31（桩身承载力与嵌岩深度无关，加深嵌岩无效）");
    // The best attempt is the shortest socket that carries Nk.
    EXPECT_EQ(F2(kept.alternatives[0].best->socket), "0.20");

    LoadDesignSettings settings = DefaultLoadDesignSettings();
    // The capacity grows with the area: 8,423.40 · 1.1² = 10,192.31, and 11,000 / 10,192.31 =
    // 1.08. The larger size still fails but comes nearer, so the overall message names it.
    settings.diameters = {1000, 1100};  // 1100: 10,192.31 kN
    const PileDesignAnswer tried = DesignPile(Typed(pile), settings);
    EXPECT_EQ(S(tried.message),
              "d = 1100 mm时桩身承载力不足：N/桩身承载力 = 1.08（桩身承载力与嵌岩深度无关，加深嵌岩无效）");
    // The reason of an alternative leaves out the size, which the message over several sizes puts
    // in front.
    EXPECT_EQ(S(tried.alternatives[0].reason),
              "桩身承载力不足：N/桩身承载力 = 1.31（桩身承载力与嵌岩深度无关，加深嵌岩无效）");
}

// Nothing passes at any size: the size nearest to passing, at its best socket.
TEST(LoadDesign, BestAttemptNamesEveryFailedCheck) {
    PileDesign pile = RoundPile({StrengthLayer(1, 30)}, 110000, 2000);
    // The body capacity of 8,423.40 at d = 1000 grows to 33,693.60 at 2000 and 52,646.25 at 2500,
    // so N fails at both sizes: ratios 2.05 and 1.31.
    pile.checks.n = 69000;
    LoadDesignSettings settings = DefaultLoadDesignSettings();
    settings.diameters = {2000, 2500};
    const PileDesignAnswer answer = DesignPile(Typed(pile), settings);
    EXPECT_EQ(answer.proposal(), nullptr);
    // Both failed checks are named, joined by "；". The remark that deepening is useless is absent,
    // unlike where the body alone fails. The socket is written as the multiple and its value, 5d =
    // 12.5 m.
    EXPECT_EQ(S(answer.message),
              "d = 2500 mm、嵌岩5d = 12.5 m时 Nk/Ra = 1.12；桩身承载力不足：N/桩身承载力 = 1.31");
    // Alternatives stand in the order of the list, not by rank: index 0 is d = 2000, although 2500
    // is the better attempt.
    EXPECT_EQ(S(answer.alternatives[0].reason),
              "嵌岩5d = 10 m时Nk/Ra = 1.75；桩身承载力不足：N/桩身承载力 = 2.05");
}

TEST(LoadDesign, FaultsAndSkippedPiles) {
    PileDesign noLoad = RoundPile({StrengthLayer(1, 30)}, 0);
    // An unset Nk is different from a zero one. Without it there is nothing to search for, so the
    // pile is skipped with no alternatives, even though N is given.
    noLoad.checks.nk.reset();
    noLoad.checks.n = 100;
    const PileDesignAnswer skipped = DesignPile(Typed(noLoad), KeepSize());
    EXPECT_TRUE(skipped.skipped);
    EXPECT_EQ(S(skipped.message), "未给出Nk");
    EXPECT_TRUE(skipped.alternatives.empty());

    PileDesign c20 = RoundPile({StrengthLayer(1, 30)}, 1000);
    // N is given so that the concrete grade matters.
    c20.checks.n = 100;
    c20.checks.concrete = ConcreteGrade::C20;
    EXPECT_EQ(S(DesignPile(Typed(c20), KeepSize()).message),
              "桩身混凝土强度等级不得小于C25（JGJ 94-2008 第4.1.2条）");

    // A design the compute refuses is refused at every socket, in the compute's words.
    const PileDesign refused = RoundPile({StrengthLayer(1, -3)}, 1000);
    EXPECT_EQ(S(DesignPile(Typed(refused), KeepSize()).message), S(Evaluate(refused).refusal->message));
}

// A rectangle tries the a × b of the list, its short side giving the socket's 0.2d; with none
// listed it keeps its size. An ellipse keeps its c.
TEST(LoadDesign, SectionsTryTheirOwnSizes) {
    PileDesign rect = RoundPile({StrengthLayer(1, 30)}, 8000);
    rect.section = SectionType::Rectangular;
    rect.size1 = 1000;
    rect.size2 = 800;
    LoadDesignSettings settings = DefaultLoadDesignSettings();
    // The default settings list round diameters and no rectangles, so the rectangle falls back to
    // its own 1000×800 even though keepSize is not set.
    const PileDesignAnswer kept = DesignPile(Typed(rect), settings);
    ASSERT_EQ(kept.alternatives.size(), 1u);
    EXPECT_EQ(kept.alternatives[0].size1, 1000);
    settings.rectangles = {{1200, 1000}, {1500, 1200}};
    const PileDesignAnswer tried = DesignPile(Typed(rect), settings);
    ASSERT_EQ(tried.alternatives.size(), 2u);
    // From 1500×1200: 0.2 · 1.2 m = 0.24. The long side would have given 0.30.
    EXPECT_EQ(F2(tried.alternatives[1].lower), "0.24");
    EXPECT_EQ(S(SizeText(SectionType::Rectangular, 1500, 1200)), "a×b = 1500×1200 mm");

    PileDesign ellipse = RoundPile({StrengthLayer(1, 30)}, 8000);
    ellipse.section = SectionType::Elliptical;
    ellipse.size2 = 500;
    // Diameters replace size1 of the ellipse. The rectangles still in the settings are not used
    // for it, as the unchanged size2 of 500 shows.
    settings.diameters = {800, 1000};
    const PileDesignAnswer e = DesignPile(Typed(ellipse), settings);
    ASSERT_EQ(e.alternatives.size(), 2u);
    EXPECT_EQ(e.alternatives[0].size2, 500);
}

TEST(LoadDesign, ManyPilesOnTheWorkersAsOneByOne) {
    std::vector<DesignQuestion> questions;
    questions.reserve(60);
    // Strengths run from 10 to 59 and loads from 2,000 to 10,850, so the questions differ in their
    // answers and a mix-up of places would show.
    for (int i = 0; i < 60; ++i)
        questions.push_back(Typed(RoundPile({StrengthLayer(1, 10 + i % 50)}, 2000 + 150.0 * i)));
    const LoadDesignSettings settings = DefaultLoadDesignSettings();
    JobControl control;
    const std::vector<PileDesignAnswer> parallel = DesignPiles(questions, settings, 4, &control);
    // Progress counts whole questions, one for each pile.
    EXPECT_EQ(control.done(), 60);
    ASSERT_EQ(parallel.size(), questions.size());
    // Answers have to stand at the index of their question, whichever worker made them.
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const PileDesignAnswer one = DesignPile(questions[i], settings);
        EXPECT_EQ(parallel[i].proposed, one.proposed);
        EXPECT_EQ(S(parallel[i].message), S(one.message));
        // Some piles may have no proposal. The sockets are then not read, and comparing proposed
        // and the message covers the case.
        if (one.proposal()) {
            EXPECT_EQ(parallel[i].proposal()->socket, one.proposal()->socket);
        }
    }
    JobControl stopped;
    // The stop is asked for before the start, so no question is counted as done. The answer vector
    // still has its first place, holding an answer without alternatives.
    stopped.requestStop();
    const std::vector<PileDesignAnswer> none = DesignPiles(questions, settings, 4, &stopped);
    EXPECT_EQ(stopped.done(), 0);
    EXPECT_TRUE(none[0].alternatives.empty());
}

// ---- Settings ----------------------------------------------------------------------------------

TEST(LoadDesignSettings, DefaultsAndTheirTexts) {
    const LoadDesignTexts texts = DefaultLoadDesignTexts();
    EXPECT_EQ(S(texts.diameters),
              "600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500, 1600, 1800, 2000, 2200, 2500");
    EXPECT_EQ(S(texts.step), "0.1");
    EXPECT_EQ(S(texts.maximum), "5d");
    EXPECT_EQ(S(texts.costConcrete), "1");
    EXPECT_EQ(S(texts.costRock), "3");
    // The reading returns a variant: the settings, or the fault that kept them from being read.
    const auto read = ReadLoadDesignSettings(texts);
    ASSERT_TRUE(std::holds_alternative<LoadDesignSettings>(read));
    // The defaults exist both as texts and as values. Reading the texts must give the values, so a
    // change to one needs the same change in the other.
    EXPECT_EQ(std::get<LoadDesignSettings>(read), DefaultLoadDesignSettings());
    EXPECT_EQ(S(CostFormulaText(DefaultLoadDesignSettings())),
              "相对造价 = 1·Ap·L + 3·Ap·hr（Ap：m²，L、hr：m；L未知时取hr）");
}

TEST(LoadDesignSettings, ListsAndMaximaAsTyped) {
    LoadDesignTexts t = DefaultLoadDesignTexts();
    // Mixes full-width digits, several separators (，、; and a space) and three multiplication signs
    // (×, x, *). All are read; the one fault is the order of the last two rectangles.
    t.diameters = u"８００，1000、1200 × 1000; 1500x1200 1000*800"_qs;
    t.maximum = u"8"_qs;
    const auto read = ReadLoadDesignSettings(t);
    ASSERT_TRUE(std::holds_alternative<LoadDesignFault>(read));  // 1000×800 after 1500×1200
    EXPECT_EQ(S(std::get<LoadDesignFault>(read).message),
              "试算桩径应从小到大排列：1000×800排在1500×1200之后");
    // One typed list is split into diameters and rectangles. 1000 × 1200 comes back as 1200×1000,
    // the long side first, and DiametersText writes the diameters before the rectangles.
    t.diameters = u"８００，1000、1000 × 1200; 1500x1200"_qs;
    const LoadDesignSettings s = std::get<LoadDesignSettings>(ReadLoadDesignSettings(t));
    EXPECT_EQ(s.diameters, (std::vector<double>{800, 1000}));
    EXPECT_EQ(s.rectangles, (std::vector<RectangleSize>{{1200, 1000}, {1500, 1200}}));
    // A bare 8 is metres; the multiple of d needs its suffix, as in 5d.
    EXPECT_EQ(s.maximum, (SocketMaximum{8, false}));
    EXPECT_EQ(S(DiametersText(s.diameters, s.rectangles)), "800, 1000, 1200×1000, 1500×1200");
    // With the size kept the list is not needed, so an empty one is accepted here, while without
    // keepSize it is refused as not filled in.
    t.keepSize = true;
    t.diameters.clear();
    EXPECT_TRUE(std::get<LoadDesignSettings>(ReadLoadDesignSettings(t)).keepSize);
}

TEST(LoadDesignSettings, BadSettingsRefusedByName) {
    struct Case {
        LoadDesignField field;
        QString text;
        const char* message;
    };
    // Some limits worth keeping: a list of separators alone counts as empty, equal neighbours
    // break the ascending order, a step above 0 can still be too small (0.001 against 0.01 m), and
    // the weights are refused below 0 while step, maximum and sizes are refused at 0 as well.
    const Case cases[] = {
        {LoadDesignField::Diameters, u""_qs, "试算桩径未填写"},
        {LoadDesignField::Diameters, u" ， "_qs, "试算桩径未填写"},
        {LoadDesignField::Diameters, u"800, 1000, 900"_qs, "试算桩径应从小到大排列：900排在1000之后"},
        {LoadDesignField::Diameters, u"800, 800"_qs, "试算桩径应从小到大排列：800排在800之后"},
        {LoadDesignField::Diameters, u"800, abc"_qs, "试算桩径中的“abc”不是有效的数值"},
        {LoadDesignField::Diameters, u"0, 800"_qs, "试算桩径中的“0”应大于0"},
        {LoadDesignField::Step, u"0"_qs, "嵌岩深度步长应大于0"},
        {LoadDesignField::Step, u"-0.1"_qs, "嵌岩深度步长应大于0"},
        {LoadDesignField::Step, u"0.001"_qs, "嵌岩深度步长不应小于0.01 m"},
        {LoadDesignField::Step, u""_qs, "嵌岩深度步长未填写"},
        {LoadDesignField::Maximum, u"5e"_qs, "嵌岩深度上限“5e”不是有效的数值（米数，或d的倍数如5d）"},
        {LoadDesignField::Maximum, u"0d"_qs, "嵌岩深度上限应大于0"},
        {LoadDesignField::CostConcrete, u"-1"_qs, "混凝土造价权重不应小于0"},
        {LoadDesignField::CostRock, u"-0.5"_qs, "嵌岩钻进造价权重不应小于0"},
        {LoadDesignField::CostRock, u"三"_qs, "嵌岩钻进造价权重“三”不是有效的数值"},
    };
    for (const Case& c : cases) {
        LoadDesignTexts t = DefaultLoadDesignTexts();
        // One text of otherwise good defaults is replaced, so the fault can come from that field
        // alone. The last branch takes whatever is not named before it; a new field tested here
        // needs a branch of its own, or its text would land in costRock.
        QString* field = c.field == LoadDesignField::Diameters      ? &t.diameters
                         : c.field == LoadDesignField::Step         ? &t.step
                         : c.field == LoadDesignField::Maximum      ? &t.maximum
                         : c.field == LoadDesignField::CostConcrete ? &t.costConcrete
                                                                    : &t.costRock;
        *field = c.text;
        const auto read = ReadLoadDesignSettings(t);
        ASSERT_TRUE(std::holds_alternative<LoadDesignFault>(read)) << c.message;
        // The field is checked besides the message, since the fault has to point to the text that
        // caused it.
        EXPECT_EQ(std::get<LoadDesignFault>(read).field, c.field) << c.message;
        EXPECT_EQ(S(std::get<LoadDesignFault>(read).message), c.message);
    }
}

}  // namespace
