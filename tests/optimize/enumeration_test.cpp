#include "optimize/enumeration.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "optimize/candidatefile.h"
#include "optimize/listactions.h"
#include "qstringprint.h"

namespace ormolan {
namespace {

using namespace Qt::Literals::StringLiterals;

// The main screen as a new window leaves it.
MainScreenSettings DefaultScreen() {
    // The texts of one rock layer. Each candidate replaces the depth at index 1 and the strength
    // at index 5; the rock description at index 2 stays as given here.
    MainScreenSettings s;
    s.row0 = {u"1"_s, u"1.00"_s, u"中风化"_s, u"较完整"_s, u"0.65"_s, u"25.00"_s, u"9000.00"_s, u"800.00"_s};
    // While this is off the coefficient text has no effect: Qpr of the first candidate stays 14661
    // and is not multiplied by 1.1.
    s.coefficientOn = false;
    s.coefficientText = u"1.1"_s;
    s.precision = ResultPrecision::Units;
    return s;
}

// Takes pairs of grid row and its three cells: first value, last value, step. Row 0 selects the
// sections (1 round, 2 elliptical, 3 rectangular, 4 square), row 1 is d, row 2 the ellipse's
// second size, rows 3 and 4 are a and b, row 5 is the square's side, row 6 the depth and row 7 the
// strength. Rows not named keep their defaults.
OptimizationRanges Ranges(const std::vector<std::pair<int, RangeRowTexts>>& changes = {}) {
    RangeTexts texts = RangeTextsOf(RangeGridDefaults());
    for (const auto& [row, cells] : changes) texts[std::size_t(row)] = cells;
    const RangesReading reading = ReadOptimizationRanges(texts);
    EXPECT_TRUE(reading.ok()) << reading.error.toStdString();
    // Falls back to empty ranges after a failed reading, so the test reports the error text
    // instead of reading an optional without a value.
    return reading.ranges.value_or(OptimizationRanges{});
}

QStringList RowTexts(const CandidateTableModel& list, int row) {
    QStringList texts;
    for (int c = 0; c < kCandidateColumns; ++c) texts << list.text(row, c);
    return texts;
}

// Holds everything one run touches. The sort state and both headers are set to sorted before the
// run, because only then can a test tell a reset from a state that was never changed.
struct Enumeration {
    EnumerationResult result;
    EnumerationOutcome outcome;
    CandidateTableModel full, filtered;
    SortState state{SortOrder::Ascending, SortOrder::Unsorted};

    Enumeration(const OptimizationRanges& ranges, const MainScreenSettings& screen = DefaultScreen()) {
        full.setSortHeaders(state);
        filtered.setSortHeaders({SortOrder::Unsorted, SortOrder::Descending});
        result = EnumerateCandidates(ranges, screen);
        // Has to come after the enumeration, whose result it takes, and after the headers are set,
        // since a completed run resets some of them and a stopped run must not.
        outcome = FinishEnumeration(result, full, filtered, state);
    }
};

TEST(EnumerationTest, DefaultRanges) {
    EXPECT_EQ(CountCandidates(Ranges()), 144);
    Enumeration run(Ranges());
    ASSERT_EQ(run.full.rowCount(), 144);
    EXPECT_EQ(run.outcome.end, EnumerationResult::End::Completed);
    EXPECT_EQ(run.outcome.rows, 144u);

    int counts[5] = {};
    for (const CandidateRow& row : run.full.rows()) ++counts[int(row.section)];
    EXPECT_EQ(counts[1], 18);
    EXPECT_EQ(counts[2], 54);
    EXPECT_EQ(counts[3], 54);
    EXPECT_EQ(counts[4], 18);

    EXPECT_EQ(RowTexts(run.full, 0),
              (QStringList{u"ZH-001"_s, u"圆  桩"_s, u"1000"_s, u"-"_s, u"9425"_s, u"1.00"_s, u"35.00"_s,
                           u"4189"_s, u"22%"_s, u"14661"_s, u"78%"_s, u"18850"_s, QString()}));
    EXPECT_EQ(RowTexts(run.full, 1),
              (QStringList{u"ZH-002"_s, u"圆  桩"_s, u"1000"_s, u"-"_s, u"10681"_s, u"1.00"_s, u"40.00"_s,
                           u"4608"_s, u"22%"_s, u"16755"_s, u"78%"_s, u"21363"_s, QString()}));
    // Nesting: strength innermost, then depth (2.0d of d 1000), then d.
    EXPECT_EQ(run.full.text(2, 5), u"2.00"_s);
    EXPECT_EQ(run.full.text(6, 2), u"1500"_s);
    EXPECT_EQ(run.full.text(6, 5), u"1.50"_s);
    EXPECT_EQ(run.full.text(143, 0), u"ZH-144"_s);
    EXPECT_EQ(RowTexts(run.full, 143).mid(1, 3), (QStringList{u"方  桩"_s, u"2000"_s, u"2000"_s}));
    EXPECT_EQ(run.full.text(143, 5), u"6.00"_s);

    // Sort state and the Ra headers are reset; column 2 keeps its arrow.
    EXPECT_EQ(run.state.dOrder, SortOrder::Unsorted);
    EXPECT_EQ(run.full.headerText(2), u"d|a(mm)▲"_s);
    EXPECT_EQ(run.filtered.headerText(4), u"  Ra(kN)"_s);

    // The main screen is left with the last candidate.
    ASSERT_TRUE(run.result.lastRequest);
    const CapacityRequest& last = *run.result.lastRequest;
    EXPECT_EQ(last.section, SectionType::Rectangular);
    EXPECT_EQ(last.sizeText1, u"2000"_s);
    EXPECT_EQ(last.sizeText2, u"2000"_s);
    ASSERT_EQ(last.layers.size(), 1u);
    EXPECT_EQ(last.layers[0][1], u"6.00"_s);
    EXPECT_EQ(last.layers[0][5], u"40.00"_s);
    EXPECT_EQ(last.layers[0][2], u"中风化"_s);
    EXPECT_EQ(last.mode, ResistanceMode::Interpolated);
    EXPECT_EQ(last.basis, InterpolationBasis::RockStrength);
}

// Row 94 (from 0) of the defaults, 矩形桩 2500 x 1000, 3.00 m, 35.00 MPa: Qsr 28000 of Qu
// 74666.6666666667 is a side share of exactly 37.5 % at the 15 significant digits of the
// grid's results (a hair above it in the raw doubles). The list and its file show what the
// grid's texts give.
TEST(EnumerationTest, SharesOnATieFollowTheGridTexts) {
    Enumeration run(Ranges());
    ASSERT_EQ(run.full.rowCount(), 144);
    // Rows 0 to 71 are the round and elliptical piles. The remaining 22 are 3 * 6 + 4: fourth size
    // (a 2500, b 1000), third depth, first strength. The shares 37.5 and 62.5 become 37% and 63%,
    // which still add up to 100; rounding both ties up would give 38% and 63%.
    EXPECT_EQ(RowTexts(run.full, 94),
              (QStringList{u"ZH-095"_s, u"矩形桩"_s, u"2500"_s, u"1000"_s, u"37333"_s, u"3.00"_s, u"35.00"_s,
                           u"28000"_s, u"37%"_s, u"46667"_s, u"63%"_s, u"74667"_s, QString()}));
    const QString line = CandidateFileLine(run.full.rows()[94], run.full.format(), 94, 144);
    EXPECT_EQ(line,
              u"  ZH-095    矩形桩       -         -       2500      1000      3.00     35.00      "
              u"28000      37%      46667      63%      74667     37333  "_s);
    // The saved file holds that line, in GBK.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"candidates.txt"_s);
    ASSERT_EQ(SaveCandidateFile(path, run.full.rows(), run.full.format(), CandidateFileKind::AllCandidates,
                                u"计算时间：2026/12/25 18:00:00"_s)
                  .end,
              CandidateSaveResult::End::Saved);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QStringEncoder gbk("GBK");
    // The CR LF in the searched bytes makes sure that the line ends there and nothing follows it.
    EXPECT_TRUE(bytes.contains(QByteArray(gbk.encode(line)) + "\r\n"));
}

TEST(EnumerationTest, FilterOfTheDefaults) {
    Enumeration run(Ranges());
    const ListActionOutcome out =
        FilterCandidateList(run.full, u"10000"_s, u"11000"_s, run.filtered, run.state);
    ASSERT_EQ(run.filtered.rowCount(), 1);
    EXPECT_EQ(RowTexts(run.filtered, 0).mid(0, 7),
              (QStringList{u"ZH-002"_s, u"圆  桩"_s, u"1000"_s, u"-"_s, u"10681"_s, u"1.00"_s, u"40.00"_s}));
    EXPECT_EQ(out.event, ListEvent::Filtered);
    EXPECT_EQ(out.count, 1u);
}

TEST(EnumerationTest, CandidateSizesAndDepths) {
    // 1.5d of d 1250 is 1.875 m, written and evaluated as 1.88.
    {
        // Equal first and last values with a step of 0 stand for a single value, so these ranges
        // leave one candidate.
        Enumeration run(Ranges({{0, {u"1"_s, u"1"_s, u"1"_s}},
                                {1, {u"1250"_s, u"1250"_s, u"0"_s}},
                                {6, {u"1.5d"_s, u"1.5d"_s, u"1.0d"_s}},
                                {7, {u"35"_s, u"35"_s, u"0"_s}}}));
        ASSERT_EQ(run.full.rowCount(), 1);
        EXPECT_EQ(run.full.text(0, 5), u"1.88"_s);
        EXPECT_EQ(run.result.lastRequest->layers[0][1], u"1.88"_s);
        // Qsr = 1333.33 kPa * 1.88 m * pi * 1250 mm / 1000
        EXPECT_EQ(run.full.text(0, 7), u"9844"_s);
        // The digits follow the number of candidates, so a single one gets no leading zeros.
        EXPECT_EQ(run.full.text(0, 0), u"ZH-1"_s);
    }
    // A rectangle whose b exceeds a: the longer side comes first; 2.0d is twice the shorter.
    {
        Enumeration run(Ranges({{0, {u"3"_s, u"3"_s, u"1"_s}},
                                {3, {u"1000"_s, u"1000"_s, u"0"_s}},
                                {4, {u"1500"_s, u"1500"_s, u"0"_s}},
                                {6, {u"2.0d"_s, u"2.0d"_s, u"1.0d"_s}},
                                {7, {u"35"_s, u"35"_s, u"0"_s}}}));
        ASSERT_EQ(run.full.rowCount(), 1);
        // Ra is taken from the list itself, so this compares only the section, the two sides and
        // the depth.
        EXPECT_EQ(RowTexts(run.full, 0).mid(1, 5),
                  (QStringList{u"矩形桩"_s, u"1500"_s, u"1000"_s, run.full.text(0, 4), u"2.00"_s}));
    }
    // An exchange of the sides never leaks into the next candidate: every candidate is the
    // a and b of its own loop values (a 1000 with b 2000 is 2000 by 1000, not 2000 by the
    // 1500 that the previous exchange left in the long-side field).
    {
        Enumeration run(Ranges({{0, {u"3"_s, u"3"_s, u"1"_s}},
                                {3, {u"1000"_s, u"1500"_s, u"500"_s}},
                                {4, {u"1000"_s, u"2000"_s, u"500"_s}},
                                {6, {u"2.0d"_s, u"2.0d"_s, u"1.0d"_s}},
                                {7, {u"35"_s, u"35"_s, u"0"_s}}}));
        ASSERT_EQ(run.full.rowCount(), 6);
        // The value of b changes faster than that of a. The pair 1500 by 1000 appears twice, once
        // exchanged from a 1000 with b 1500 and once as given; such duplicates stay in the list.
        const QStringList expected[6] = {
            {u"1000"_s, u"1000"_s, u"2.00"_s}, {u"1500"_s, u"1000"_s, u"2.00"_s},
            {u"2000"_s, u"1000"_s, u"2.00"_s}, {u"1500"_s, u"1000"_s, u"2.00"_s},
            {u"1500"_s, u"1500"_s, u"3.00"_s}, {u"2000"_s, u"1500"_s, u"3.00"_s},
        };
        for (int r = 0; r < 6; ++r)
            EXPECT_EQ((QStringList{run.full.text(r, 2), run.full.text(r, 3), run.full.text(r, 5)}),
                      expected[r])
                << r;
        // 2000 by 1000 at 2.00 m: Qsr 16000, Qpr 37333, Ra 26667.
        EXPECT_EQ(RowTexts(run.full, 2).mid(7, 5),
                  (QStringList{u"16000"_s, u"30%"_s, u"37333"_s, u"70%"_s, u"53333"_s}));
        EXPECT_EQ(run.full.text(2, 4), u"26667"_s);
    }
    // Squares only: both size columns hold the side; evaluated as rectangles.
    {
        Enumeration run(Ranges({{0, {u"4"_s, u"4"_s, u"1"_s}}}));
        ASSERT_EQ(run.full.rowCount(), 18);
        for (int r = 0; r < 18; ++r) {
            EXPECT_EQ(run.full.text(r, 1), u"方  桩"_s);
            EXPECT_EQ(run.full.text(r, 2), run.full.text(r, 3));
        }
        EXPECT_EQ(run.result.lastRequest->section, SectionType::Rectangular);
    }
    // Depths in mm.
    {
        Enumeration run(Ranges({{0, {u"1"_s, u"1"_s, u"1"_s}}, {6, {u"1500"_s, u"3000"_s, u"500"_s}}}));
        // Three diameters, four depths from 1500 to 3000, two strengths. Plain depths do not grow
        // with d, unlike those written with a d.
        ASSERT_EQ(run.full.rowCount(), 3 * 4 * 2);
        EXPECT_EQ(run.full.text(0, 5), u"1.50"_s);
        // Row 7 is the last of the first diameter: fourth depth, second strength.
        EXPECT_EQ(run.full.text(7, 5), u"3.00"_s);
    }
}

TEST(EnumerationTest, StrongRockContinuesAtTheUpperBand) {
    // The strengths are 35 and 70, so row 1 holds the strong rock. It has to be computed like
    // other candidates, not end the run as a strength of 3 does.
    Enumeration run(Ranges({{0, {u"1"_s, u"1"_s, u"1"_s}},
                            {1, {u"1000"_s, u"1000"_s, u"0"_s}},
                            {6, {u"1.0d"_s, u"1.0d"_s, u"1.0d"_s}},
                            {7, {u"35"_s, u"70"_s, u"35"_s}}}));
    ASSERT_EQ(run.full.rowCount(), 2);
    EXPECT_EQ(run.full.text(1, 6), u"70.00"_s);
    EXPECT_EQ(run.full.text(1, 9), u"25133"_s);  // 32000 kPa on pi * 1000^2 / 4
    EXPECT_EQ(run.full.text(1, 7), u"6283"_s);   // 2000 kPa on pi * 1000 * 1 m
}

TEST(EnumerationTest, RefusedCandidateStopsTheRun) {
    Enumeration run(Ranges({{7, {u"3"_s, u"40"_s, u"5"_s}}}));
    EXPECT_EQ(run.result.end, EnumerationResult::End::Stopped);
    ASSERT_TRUE(run.result.stop);
    EXPECT_EQ(run.result.stop->message, u"极软岩不适用"_s);
    EXPECT_EQ(run.full.rowCount(), 0);
    EXPECT_EQ(run.outcome.end, EnumerationResult::End::Stopped);
    EXPECT_EQ(run.outcome.rows, 0u);
    // Sort state and headers keep their values.
    EXPECT_EQ(run.state.dOrder, SortOrder::Ascending);
    EXPECT_EQ(run.filtered.headerText(4), u"Ra(kN)▼"_s);
    // The main screen gets the refused candidate.
    ASSERT_TRUE(run.result.lastRequest);
    EXPECT_EQ(run.result.lastRequest->sizeText1, u"1000"_s);
    EXPECT_EQ(run.result.lastRequest->sizeText2, u"0"_s);
    EXPECT_EQ(run.result.lastRequest->layers[0][5], u"3.00"_s);
    EXPECT_FALSE(run.result.previousRequest);  // nothing was accepted before it
}

TEST(EnumerationTest, RowsBeforeAStopKeepPlainNumbers) {
    // Squares of side 0 are refused after 18 + 54 + 54 good candidates.
    Enumeration run(Ranges({{5, {u"0"_s, u"0"_s, u"0"_s}}}));
    ASSERT_EQ(run.full.rowCount(), 126);
    // A stopped run gives its rows a digit count of 0, which shows bare numbers without prefix or
    // padding.
    EXPECT_EQ(run.full.text(0, 0), u"1"_s);
    EXPECT_EQ(run.full.text(125, 0), u"126"_s);
    // The message speaks of a rectangle because squares are evaluated as such.
    EXPECT_EQ(run.result.stop->message, u"矩形长边尺寸数据有错"_s);
    EXPECT_EQ(run.result.lastRequest->sizeText1, u"0"_s);
    // The depth is a multiple of the side, and the side is 0.
    EXPECT_EQ(run.result.lastRequest->layers[0][1], u"0.00"_s);
    // The last accepted candidate: the rectangle 3000 x 2000, depth 3.0d, frk 40.
    ASSERT_TRUE(run.result.previousRequest);
    EXPECT_EQ(run.result.previousRequest->section, SectionType::Rectangular);
    EXPECT_EQ(run.result.previousRequest->sizeText1, u"3000"_s);
    EXPECT_EQ(run.result.previousRequest->sizeText2, u"2000"_s);
    // Three times the shorter side, 2000.
    EXPECT_EQ(run.result.previousRequest->layers[0][1], u"6.00"_s);
    EXPECT_EQ(run.result.previousRequest->layers[0][5], u"40.00"_s);
}

TEST(EnumerationTest, CoefficientAndPrecisionOfTheMainScreen) {
    MainScreenSettings screen = DefaultScreen();
    screen.coefficientOn = true;
    screen.coefficientText = u"1.2"_s;
    screen.precision = ResultPrecision::TwoDecimals;
    Enumeration run(Ranges({{0, {u"1"_s, u"1"_s, u"1"_s}}}), screen);
    ASSERT_EQ(run.full.rowCount(), 18);
    // The coefficient multiplies only the end resistance, not Qsr. The text stays a whole number,
    // as two decimals apply to Ra alone.
    EXPECT_EQ(run.full.text(0, 9), u"17593"_s);     // 14660.77 * 1.2
    EXPECT_EQ(run.full.text(0, 4), u"10890.85"_s);  // (4188.79 + 17592.92) / 2
}

TEST(EnumerationTest, CountsAndTheCap) {
    EXPECT_EQ(CountCandidates(Ranges({{0, {u"1"_s, u"4"_s, u"2"_s}}})), 18 + 54);
    const OptimizationRanges many = Ranges({{1, {u"0"_s, u"1000000"_s, u"1"_s}}});
    EXPECT_EQ(CountCandidates(many), 1000001LL * 6 + 1000001LL * 3 * 6 + 54 + 18);
    Enumeration run(many);
    EXPECT_EQ(run.result.end, EnumerationResult::End::TooMany);
    EXPECT_EQ(run.full.rowCount(), 0);
    EXPECT_FALSE(run.result.lastRequest);
    EXPECT_EQ(run.outcome.end, EnumerationResult::End::TooMany);
    EXPECT_EQ(run.outcome.candidateCount, 24000096);
    EXPECT_EQ(TooManyCandidatesMessage(run.outcome.candidateCount),
              u"候选桩数量过多（24000096 根，上限 5000000 根），请缩小优化范围"_s);

    const OptimizationRanges huge =
        Ranges({{1, {u"0"_s, u"1"_s, u"1e-300"_s}}, {2, {u"0"_s, u"1"_s, u"1e-300"_s}}});
    EXPECT_EQ(CountCandidates(huge), std::numeric_limits<qint64>::max());
}

// A screen that adopts the smaller of JGJ/T 72-2017 and JGJ 94-2008 lists each candidate with
// the Ra it adopts, and the Ra window filters by it: the round piles take JGJ 94-2008's Ra
// where it is the smaller (soft rock, deep sockets), the other sections (不适用) keep
// JGJ/T 72-2017's.
TEST(EnumerationTest, TheCandidatesListAndFilterTheAdoptedRa) {
    const OptimizationRanges ranges =
        Ranges({{6, {u"1.0d"_s, u"5.0d"_s, u"2.0d"_s}}, {7, {u"6"_s, u"10"_s, u"4"_s}}});
    MainScreenSettings smaller = DefaultScreen();
    smaller.method.adopted = CapacityMethod::Smaller;
    Enumeration alone(ranges), both(ranges, smaller);
    ASSERT_EQ(both.full.rowCount(), alone.full.rowCount());
    int lower = 0;
    double window = 0, gap = 0;  // the Ra of the candidate JGJ 94-2008 lowers the most, and by how much
    CandidateGenerator generator(ranges, smaller);
    for (int i = 0; i < both.full.rowCount(); ++i) {
        ASSERT_TRUE(generator.next());
        const CandidateRow& a = alone.full.rows()[std::size_t(i)];
        const CandidateRow& b = both.full.rows()[std::size_t(i)];
        const CapacityResult r = generator.evaluate().result;
        EXPECT_EQ(b.qu, a.qu);
        ASSERT_TRUE(r.jgj94.has_value());
        if (b.section == CandidateSection::Round) {
            ASSERT_TRUE(r.jgj94->applies());
            EXPECT_EQ(b.ra, std::min(a.ra, r.jgj94->ra)) << "row " << i;
            lower += b.ra < a.ra;
            if (a.ra - b.ra > gap) {
                gap = a.ra - b.ra;
                window = std::round(b.ra);
            }
        } else {
            EXPECT_FALSE(r.jgj94->applies());
            EXPECT_EQ(b.ra, a.ra) << "row " << i;
        }
    }
    EXPECT_GT(lower, 0);
    ASSERT_GT(gap, 100);
    // The window [0, that Ra] keeps the candidates whose adopted Ra (as shown) lies in it.
    const auto kept = [window](Enumeration& run) {
        FilterCandidateList(run.full, u"0"_s, QString::number(window), run.filtered, run.state);
        int expected = 0;
        for (const CandidateRow& row : run.full.rows()) expected += std::round(row.ra) <= window;
        EXPECT_EQ(run.filtered.rowCount(), expected);
        return run.filtered.rowCount();
    };
    EXPECT_GT(kept(both), kept(alone));
}
}  // namespace
}  // namespace ormolan
