// The enumeration on several workers against the one-thread run, and stopping it.

#include <gtest/gtest.h>

#include <QStringList>
#include <chrono>
#include <thread>

#include "calc/numbertext.h"
#include "optimize/candidatecsv.h"
#include "optimize/candidatefile.h"
#include "optimize/enumeration.h"
#include "optimize/listactions.h"
#include "optimize/scattercsv.h"
#include "qstringprint.h"
#include "screen/screentranscript.h"
#include "work/workers.h"

namespace ormolan {
namespace {

using namespace Qt::Literals::StringLiterals;

// The settings shared by the runs below. Tests that vary the coefficient or the precision change
// their own copy, so the runs being compared start from equal texts.
MainScreenSettings DefaultScreen() {
    MainScreenSettings s;
    s.row0 = {u"1"_s, u"1.00"_s, u"中风化"_s, u"较完整"_s, u"0.65"_s, u"25.00"_s, u"9000.00"_s, u"800.00"_s};
    s.coefficientText = u"1.1"_s;
    return s;
}

// Replaces whole rows of the default grid by index and reads the texts as the program would.
// Changes apply in order, so the later of two entries for one row wins. The row index is not
// checked here.
OptimizationRanges Ranges(const std::vector<std::pair<int, RangeRowTexts>>& changes) {
    RangeTexts texts = RangeTextsOf(RangeGridDefaults());
    for (const auto& [row, cells] : changes) texts[std::size_t(row)] = cells;
    const RangesReading reading = ReadOptimizationRanges(texts);
    // An ASSERT cannot be used in a function that returns a value. A bad range therefore marks the
    // test as failed, and value_or keeps the empty optional from being dereferenced.
    EXPECT_TRUE(reading.ok()) << reading.error.toStdString();
    return reading.ranges.value_or(OptimizationRanges{});
}

// Every field of a request, for comparing and printing.
QStringList RequestTexts(const std::optional<CapacityRequest>& r) {
    // A missing request gets a text of its own, so it compares unequal to a request whose fields
    // are filled in and reads clearly in a failure message.
    if (!r) return {u"none"_s};
    QStringList texts{QString::number(int(r->section)),
                      r->sizeText1,
                      r->sizeText2,
                      QString::number(int(r->mode)),
                      QString::number(int(r->basis)),
                      QString::number(r->coefficientOn),
                      r->coefficientText,
                      QString::number(int(r->precision))};
    for (const LayerTexts& layer : r->layers)
        for (const QString& cell : layer) texts << cell;
    return texts;
}

// Doubles are compared with == on purpose: the workers must do the same arithmetic as the single
// thread, and a difference in the last bit counts as a failure. The ASSERTs leave this function
// alone, so the caller goes on with its other checks.
void ExpectSameRows(const std::vector<CandidateRow>& a, const std::vector<CandidateRow>& b) {
    // Must come before the loop, which indexes b by the size of a.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const CandidateRow &x = a[i], &y = b[i];
        const bool same = x.section == y.section && x.size1 == y.size1 && x.size2 == y.size2 &&
                          x.depth == y.depth && x.frk == y.frk && x.qsr == y.qsr && x.qpr == y.qpr &&
                          x.qu == y.qu && x.ra == y.ra && x.number == y.number;
        ASSERT_TRUE(same) << "row " << i;
    }
}

// An enumeration result together with what the screen would show for it. Each one gets its own
// lists and starts from the same ascending state, so two of them can be compared field by field to
// see whether the runs also end alike for the user.
struct Finished {
    EnumerationResult result;
    EnumerationOutcome outcome;
    QStringList lastRow;  // the texts of the full list's last row
    int rowCount = 0;
    SortState state{SortOrder::Ascending, SortOrder::Unsorted};
    QString raHeader;

    explicit Finished(EnumerationResult r) : result(std::move(r)) {
        CandidateTableModel full, filtered;
        full.setSortHeaders(state);
        // FinishEnumeration works on this copy, so result still holds its rows for the later
        // comparison, whatever becomes of them on the way into the list.
        EnumerationResult moved = result;
        outcome = FinishEnumeration(moved, full, filtered, state);
        rowCount = full.rowCount();
        for (int c = 0; c < kCandidateColumns; ++c) lastRow << full.text(rowCount - 1, c);
        raHeader = full.headerText(2);
    }
};

void ExpectSameRun(const Finished& one, const Finished& many) {
    EXPECT_EQ(many.result.end, one.result.end);
    EXPECT_EQ(many.result.candidateCount, one.result.candidateCount);
    ExpectSameRows(many.result.rows, one.result.rows);
    EXPECT_EQ(many.result.stop.has_value(), one.result.stop.has_value());
    if (one.result.stop && many.result.stop) {
        EXPECT_EQ(many.result.stop->message, one.result.stop->message);
        EXPECT_EQ(many.result.stop->field, one.result.stop->field);
        EXPECT_EQ(many.result.stop->layer, one.result.stop->layer);
    }
    EXPECT_EQ(RequestTexts(many.result.lastRequest), RequestTexts(one.result.lastRequest));
    EXPECT_EQ(RequestTexts(many.result.previousRequest), RequestTexts(one.result.previousRequest));
    EXPECT_EQ(many.outcome.end, one.outcome.end);
    EXPECT_EQ(many.outcome.rows, one.outcome.rows);
    EXPECT_EQ(many.outcome.candidateCount, one.outcome.candidateCount);
    EXPECT_EQ(many.rowCount, one.rowCount);
    EXPECT_EQ(many.lastRow, one.lastRow);
    EXPECT_EQ(many.state.dOrder, one.state.dOrder);
    EXPECT_EQ(many.raHeader, one.raHeader);
}

// One enumeration with a chosen block size. The refusal index is stated by hand, so that the
// one-thread run is checked too and does not merely serve as the standard.
struct RangeCase {
    const char* name;
    std::vector<std::pair<int, RangeRowTexts>> changes;
    qint64 blockSize;
    qint64 refusedAt;  // index of the first refused candidate, -1 for none
};

TEST(ParallelEnumerationTest, SameAsTheOneThreadRun) {
    // The counts follow from the grid. In the long refusal case, 15 depths times 26 strengths make
    // 390 candidates a size, and 21 sizes come before the squares: 21 * 390 = 8190. Of 20,000
    // piles in blocks of 97, the 207th block holds the last 18, so a short final block is covered
    // as well.
    const std::vector<RangeCase> cases = {
        {"defaults, blocks of 10", {}, 10, -1},
        {"defaults, one candidate a block", {}, 1, -1},
        {"defaults, one block", {}, 4096, -1},
        // Squares of side 0 are refused after 126 good candidates: 126 = 12 * 10 + 6 lies in the
        // middle of a block of 10, begins a block of 7, and lies in the last block of 50.
        {"refusal in the middle of a block", {{5, {u"0"_s, u"0"_s, u"0"_s}}}, 10, 126},
        {"refusal at the start of a block", {{5, {u"0"_s, u"0"_s, u"0"_s}}}, 7, 126},
        {"refusal in the last block", {{5, {u"0"_s, u"0"_s, u"0"_s}}}, 50, 126},
        {"refusal of the first candidate", {{7, {u"3"_s, u"40"_s, u"5"_s}}}, 4, 0},
        // 20,000 round piles, millimetre depths, in many blocks.
        {"many blocks",
         {{0, {u"1"_s, u"1"_s, u"1"_s}},
          {1, {u"800"_s, u"2799"_s, u"1"_s}},
          {6, {u"1000"_s, u"5500"_s, u"500"_s}},
          {7, {u"35"_s, u"35"_s, u"0"_s}}},
         97,
         -1},
        // 390 strengths and depths a size: the squares of side 0 are refused after 8,190 of
        // 9,360 candidates, in block 127 of 147.
        {"refusal late in a long run",
         {{5, {u"0"_s, u"0"_s, u"0"_s}},
          {6, {u"1.0d"_s, u"8.0d"_s, u"0.5d"_s}},
          {7, {u"35"_s, u"60"_s, u"1"_s}}},
         64,
         8190},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const OptimizationRanges ranges = Ranges(c.changes);
        // Computed once and used as the reference for all four worker counts.
        const Finished one(EnumerateCandidates(ranges, DefaultScreen()));
        if (c.refusedAt >= 0) {
            ASSERT_EQ(one.result.end, EnumerationResult::End::Stopped);
            // The refused candidate's index equals the number of rows, because the good candidates
            // before it are kept and none after it is added.
            EXPECT_EQ(qint64(one.result.rows.size()), c.refusedAt);
        } else if (c.refusedAt == -1) {
            ASSERT_EQ(one.result.end, EnumerationResult::End::Completed);
        }
        // One worker still goes through the block machinery, and eight are more than the single
        // block of 4096 can occupy.
        for (int workers : {1, 2, 3, 8}) {
            SCOPED_TRACE(workers);
            // A fresh control for each run, so its counts start anew and can be compared with this
            // run alone.
            JobControl control;
            const Finished many(
                EnumerateCandidatesInParallel(ranges, DefaultScreen(), &control, workers, c.blockSize));
            ExpectSameRun(one, many);
            // The total is the full number of candidates even when the run is refused partway. The
            // done count need reach it just in a completed run, hence the condition below.
            EXPECT_EQ(control.total(), one.result.candidateCount);
            if (one.result.end == EnumerationResult::End::Completed) {
                EXPECT_EQ(control.done(), control.total());
            }
        }
    }
}

// Every candidate evaluated as the list evaluates it (the generator's design, without the
// texts) against the main screen's compute of its texts, over 1.3 million candidates of range
// sets with millimetre depths, multiples, the coefficient, refusals of sizes, strengths and the
// coefficient's text: the same refusal or the same result, and Qsr, Qpr and Qu of the list's
// row exactly as the texts of the grid's row 0 read back (columns 14, 13 and 12). Any
// candidate whose share or force lies on a rounding tie of the raw doubles shows up here.
TEST(ParallelEnumerationTest, CandidatesAreThoseOfTheMainScreensTexts) {
    struct Set {
        std::vector<std::pair<int, RangeRowTexts>> changes;
        bool coefficientOn;
        QString coefficient;
        ResultPrecision precision;
    };
    const std::vector<std::pair<int, RangeRowTexts>> sizes = {{1, {u"800"_s, u"2000"_s, u"50"_s}},
                                                              {2, {u"500"_s, u"1500"_s, u"250"_s}},
                                                              {3, {u"1500"_s, u"3000"_s, u"100"_s}},
                                                              {4, {u"800"_s, u"1500"_s, u"100"_s}},
                                                              {5, {u"800"_s, u"2000"_s, u"50"_s}}};
    // Appends the special rows after the common sizes. The third set gives row 1 twice, and its
    // own entry, starting at size 0, takes effect because it comes later.
    auto with = [&sizes](std::vector<std::pair<int, RangeRowTexts>> more) {
        std::vector<std::pair<int, RangeRowTexts>> all = sizes;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const std::vector<Set> sets = {
        {with({{6, {u"500"_s, u"6000"_s, u"250"_s}}, {7, {u"5"_s, u"80"_s, u"0.75"_s}}}), false, u"1.1"_s,
         ResultPrecision::Units},
        {with({{6, {u"0.5d"_s, u"4.0d"_s, u"0.25d"_s}}, {7, {u"6"_s, u"75"_s, u"0.5"_s}}}), true, u"1.15"_s,
         ResultPrecision::TwoDecimals},
        // Refusals: strengths below 5, sizes of 0, a negative or unreadable coefficient.
        {with({{1, {u"0"_s, u"1000"_s, u"500"_s}},
               {6, {u"1.0d"_s, u"2.0d"_s, u"1.0d"_s}},
               {7, {u"2"_s, u"8"_s, u"1"_s}}}),
         true, u"1.05"_s, ResultPrecision::Tens},
        {with({{7, {u"35"_s, u"40"_s, u"5"_s}}}), true, u"-0.5"_s, ResultPrecision::Units},
        {with({{7, {u"35"_s, u"40"_s, u"5"_s}}}), true, u"1,1"_s, ResultPrecision::Units},
    };
    qint64 compared = 0, refused = 0;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        SCOPED_TRACE(k);
        const Set& set = sets[k];
        const OptimizationRanges ranges = Ranges(set.changes);
        MainScreenSettings screen = DefaultScreen();
        screen.coefficientOn = set.coefficientOn;
        screen.coefficientText = set.coefficient;
        screen.precision = set.precision;
        const qint64 count = CountCandidates(ranges);
        // This run ends at its first refusal, so its rows may be fewer than the candidates
        // counted. The comparison below looks into them just while the index is in range.
        const EnumerationResult run = EnumerateCandidatesInParallel(ranges, screen);
        // A prototype that each block copies. The workers never move it on, so they can share it.
        const CandidateGenerator generator(ranges, screen);
        // What one block reports back. The workers write to their own Block and make no test
        // assertions; the results are judged afterwards on the test's thread.
        struct Block {
            qint64 firstDiffering = -1;
            qint64 refused = 0;
        };
        const std::vector<Block> blocks =
            MapBlocks<Block>(count, kEnumerationBlock, WorkerCount(), [&](qint64 begin, qint64 end) {
                Block b;
                // Advancing this copy does not disturb the other blocks. It has to be placed at
                // the block's first index before the loop, because next() goes forward one
                // candidate at a time.
                CandidateGenerator g = generator;
                g.seek(begin);
                g.detach();
                // The index and the generator advance together. If one moved without the other,
                // the row number and the lookup into the run's rows would belong to a different
                // candidate.
                for (qint64 i = begin; i < end; ++i, g.next()) {
                    const Evaluation light = g.evaluate();
                    const CapacityOutcome o = ComputeCapacity(g.request());
                    // Both must succeed or both must refuse. The branches below read a refusal or
                    // a result after this agreement is known, so neither is read where it is
                    // absent.
                    bool same = light.ok() == o.ok();
                    if (same && !o.ok()) {
                        same = light.refusal->message == o.refusal->message &&
                               light.refusal->field == o.refusal->field &&
                               light.refusal->layer == o.refusal->layer;
                        ++b.refused;
                    } else if (same) {
                        // Numbers count from 1 while candidates count from 0.
                        const CandidateRow row =
                            CandidateRowFrom(light.result, g.section(), g.depth(), g.frk(), quint32(i + 1));
                        // The row whose texts a user would see. Reading its cells back gives the
                        // rounded values, which is what the list's row has to hold.
                        const GridRowTexts& cells = o.rows.at(0);
                        same = row.qsr == ParseNumberText(cells[14]) &&
                               row.qpr == ParseNumberText(cells[13]) &&
                               row.qu == ParseNumberText(cells[12]) && row.ra == o.result.ra &&
                               row.size1 == ParseNumberText(o.sizeText1) &&
                               row.size2 == ParseNumberText(o.sizeText2) &&
                               (i >= qint64(run.rows.size()) || (row.qsr == run.rows[std::size_t(i)].qsr &&
                                                                 row.qu == run.rows[std::size_t(i)].qu));
                    }
                    if (!same) {
                        // Leaves this block at its first difference and keeps the index. The other
                        // blocks run to their own end.
                        b.firstDiffering = i;
                        break;
                    }
                }
                return b;
            });
        // The blocks come back in the order of their indices, so the first one that fails here
        // names the lowest differing candidate of the whole set.
        for (const Block& b : blocks) {
            ASSERT_EQ(b.firstDiffering, -1) << "first differing candidate";
            refused += b.refused;
        }
        compared += count;
    }
    // Guards the test itself: if the ranges were narrowed or the refusals disappeared, the
    // comparison could pass while covering very little.
    EXPECT_GT(compared, 1'300'000);
    EXPECT_GT(refused, 1000);
}

TEST(ParallelEnumerationTest, TooManyCandidates) {
    // Row 1 alone gives 1000 sizes, 491 depths and 96 strengths, about 47 million combinations.
    // Both runs have to report the excess in the same way, and the parallel one must manage
    // without a control.
    const OptimizationRanges ranges = Ranges({{1, {u"1000"_s, u"1999"_s, u"1"_s}},
                                              {6, {u"1.0d"_s, u"50.0d"_s, u"0.1d"_s}},
                                              {7, {u"5"_s, u"100"_s, u"1"_s}}});
    const Finished one(EnumerateCandidates(ranges, DefaultScreen()));
    const Finished many(EnumerateCandidatesInParallel(ranges, DefaultScreen(), nullptr, 4));
    ASSERT_EQ(many.result.end, EnumerationResult::End::TooMany);
    ExpectSameRun(one, many);
}

// A million round piles: long enough to be stopped in the middle.
OptimizationRanges MillionRanges() {
    // 1000 diameters, 10 depths and 100 strengths: from 35 to 59.75 in steps of 0.25 there are 99
    // steps and so 100 values. The total checked after the stop is their product.
    return Ranges({{0, {u"1"_s, u"1"_s, u"1"_s}},
                   {1, {u"1000"_s, u"1999"_s, u"1"_s}},
                   {6, {u"1.0d"_s, u"5.5d"_s, u"0.5d"_s}},
                   {7, {u"35"_s, u"59.75"_s, u"0.25"_s}}});
}

TEST(ParallelEnumerationTest, StopDuringARun) {
    const OptimizationRanges ranges = MillionRanges();
    for (int workers : {1, 3}) {
        SCOPED_TRACE(workers);
        JobControl control;
        EnumerationResult result;
        std::thread run(
            [&] { result = EnumerateCandidatesInParallel(ranges, DefaultScreen(), &control, workers); });
        while (control.done() < 20000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto asked = std::chrono::steady_clock::now();
        control.requestStop();
        run.join();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
        EXPECT_LT(seconds, 0.1);
        ASSERT_EQ(result.end, EnumerationResult::End::Cancelled);
        EXPECT_TRUE(result.rows.empty());
        EXPECT_FALSE(result.lastRequest);
        EXPECT_FALSE(result.previousRequest);
        EXPECT_LT(control.done(), control.total());
        EXPECT_EQ(control.total(), 1000000);

        // The lists stay empty, the sort state and headers as they were.
        CandidateTableModel full, filtered;
        SortState state{SortOrder::Ascending, SortOrder::Unsorted};
        full.setSortHeaders(state);
        const EnumerationOutcome outcome = FinishEnumeration(result, full, filtered, state);
        EXPECT_EQ(outcome.end, EnumerationResult::End::Cancelled);
        EXPECT_EQ(outcome.rows, 0u);
        EXPECT_EQ(full.rowCount(), 0);
        EXPECT_EQ(state.dOrder, SortOrder::Ascending);
        EXPECT_EQ(full.headerText(2), u"d|a(mm)▲"_s);
    }
}

TEST(ParallelEnumerationTest, GroupedCount) {
    EXPECT_EQ(GroupedCount(1234567), u"1,234,567"_s);
    EXPECT_EQ(GroupedCount(144), u"144"_s);
    EXPECT_EQ(GroupedCount(1000), u"1,000"_s);
    EXPECT_EQ(GroupedCount(-1234), u"-1,234"_s);
}

std::vector<CandidateRow> Copy(CandidateRowsView rows) {
    return {rows.begin(), rows.end()};
}

// 45,360 rows of every section, Ra and d with many equal keys: the exchange order of ties
// shows whether the keys were read right.
CandidateTableModel& LongList() {
    // Built on the first call and kept for the rest of the program, since enumerating it for each
    // test would be slow. Tests that sort, or set up a list of their own, must copy the rows: a
    // change here would reach the tests that run later.
    static CandidateTableModel list;
    if (list.rowCount() == 0) {
        const OptimizationRanges ranges =
            Ranges({{6, {u"1.0d"_s, u"8.0d"_s, u"0.5d"_s}}, {7, {u"35"_s, u"60"_s, u"0.2"_s}}});
        EnumerationResult result = EnumerateCandidates(ranges, DefaultScreen());
        CandidateTableModel filtered;
        SortState state;
        FinishEnumeration(result, list, filtered, state);
        // Tens: more ties in Ra.
        list.setRows(Copy(list.rows()), {ResultPrecision::Tens, list.format().numberWidth});
    }
    return list;
}

// In the enumerated list each row has its own number, so the sequence of numbers identifies both
// which rows are present and their order.
std::vector<quint32> Numbers(CandidateRowsView rows) {
    std::vector<quint32> numbers;
    for (const CandidateRow& row : rows) numbers.push_back(row.number);
    return numbers;
}

TEST(ParallelListTest, SortAndFilterAsOnOneThread) {
    const CandidateTableModel& list = LongList();
    ASSERT_EQ(list.rowCount(), 24 * 15 * 126);
    for (int column : {2, 4}) {
        SCOPED_TRACE(column);
        const std::vector<quint32> one = CandidateSortOrder(list.rows(), list.format(), column, nullptr, 1);
        ASSERT_EQ(one.size(), std::size_t(list.rowCount()));
        for (int workers : {2, 3, 8})
            EXPECT_EQ(CandidateSortOrder(list.rows(), list.format(), column, nullptr, workers), one);
        // The order is the exchange order of the shown texts' values.
        std::vector<double> keys;
        for (int r = 0; r < list.rowCount(); ++r) keys.push_back(ParseNumberText(list.text(r, column)));
        EXPECT_EQ(one, ExchangeSortOrder(keys));
    }
    const RaWindow window{30000, 90000};
    const std::vector<quint32> places = *PlacesInRaWindow(list.rows(), list.format(), window, nullptr, 1);
    const CandidateRowsView one(list.rows().storedRows(), places);
    ASSERT_GT(one.size(), 1000u);
    ASSERT_LT(one.size(), std::size_t(list.rowCount()));
    for (int workers : {2, 3, 8})
        EXPECT_EQ(*PlacesInRaWindow(list.rows(), list.format(), window, nullptr, workers), places);
    for (const CandidateRow& row : one) {
        const double ra = ParseNumberText(CandidateCellText(row, 4, list.format()));
        ASSERT_TRUE(ra >= 30000 && ra <= 90000) << ra;
    }
}

// Every text of a list, row by row.
std::vector<QStringList> Texts(const CandidateTableModel& list) {
    std::vector<QStringList> texts;
    for (int r = 0; r < list.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < kCandidateColumns; ++c) row << list.text(r, c);
        texts.push_back(row);
    }
    return texts;
}

QByteArray CsvBytes(const CandidateTableModel& list) {
    QByteArray bytes;
    QString error;
    EXPECT_TRUE(CandidateCsvBytes(list.rows(), list.format(), TextEncoding::Utf8)
                    .append(bytes, 0, list.rowCount() + 1, error));
    return bytes;
}

// The filtered list reads the full list's stored rows at the places kept; it must read as the
// copy of those rows that the filter made before (the rows whose shown Ra lies in the window,
// in the full list's present order), through every later sort and reverse, short or long,
// and leave the full list as it was.
TEST(ParallelListTest, FilteredListReadsAsACopyOfTheKeptRows) {
    const auto copyOf = [](const CandidateTableModel& full, double lo, double hi) {
        std::vector<CandidateRow> kept;
        for (int r = 0; r < full.rowCount(); ++r) {
            const double ra = ParseNumberText(full.text(r, 4));
            if (lo <= ra && ra <= hi) kept.push_back(full.row(r));
        }
        return kept;
    };
    for (const bool fullHasAnOrder : {false, true}) {
        SCOPED_TRACE(fullHasAnOrder);
        CandidateTableModel full;
        full.setRows(Copy(LongList().rows()), LongList().format());
        SortState fullState;
        if (fullHasAnOrder) {  // as a long list is sorted: an order beside the rows
            std::vector<quint32> order =
                ListOrderOf(full.rows(), CandidateSortOrder(full.rows(), full.format(), 4));
            ApplyListOrder(full, 4, fullState, order);
            order = ReversedListOrder(full.rows());
            ApplyListOrder(full, 4, fullState, order);
        } else {  // as a short list is sorted: its rows moved
            SortCandidateList(full, 2, fullState);
        }
        const std::vector<QStringList> fullTexts = Texts(full);

        CandidateTableModel filtered, copy;
        SortState state, copyState;
        const ListActionOutcome out = FilterCandidateList(full, u"30000"_s, u"90000"_s, filtered, state);
        copy.setRows(copyOf(full, 30000, 90000), full.format());
        ASSERT_GT(copy.rowCount(), 1000);
        ASSERT_LT(copy.rowCount(), full.rowCount());
        EXPECT_EQ(out.event, ListEvent::Filtered);
        EXPECT_EQ(out.count, std::size_t(copy.rowCount()));
        EXPECT_EQ(filtered.rows().storedRows().data(), full.rows().storedRows().data());  // no row copied
        const auto same = [&] {
            EXPECT_EQ(Texts(filtered), Texts(copy));
            EXPECT_EQ(filtered.headerText(2), copy.headerText(2));
            EXPECT_EQ(filtered.headerText(4), copy.headerText(4));
        };
        const auto sameFiles = [&] {
            EXPECT_EQ(CandidateFileLines(filtered, CandidateFileKind::FilteredCandidates, u"-"_s),
                      CandidateFileLines(copy, CandidateFileKind::FilteredCandidates, u"-"_s));
            EXPECT_EQ(CsvBytes(filtered), CsvBytes(copy));
        };
        same();
        sameFiles();
        // Short sorts and reverses (the rows are shared: the order moves, not the rows).
        for (int column : {2, 2, 4, 4}) {
            const ListActionOutcome byView = SortCandidateList(filtered, column, state);
            const ListActionOutcome byCopy = SortCandidateList(copy, column, copyState);
            EXPECT_EQ(byView.event, byCopy.event);
            EXPECT_EQ(byView.order, byCopy.order);
            same();
        }
        // Long ones, on the workers.
        for (int column : {2, 4}) {
            std::vector<quint32> byView =
                ListOrderOf(filtered.rows(),
                            CandidateSortOrder(filtered.rows(), filtered.format(), column, nullptr, 3), 3);
            std::vector<quint32> byCopy = ListOrderOf(
                copy.rows(), CandidateSortOrder(copy.rows(), copy.format(), column, nullptr, 1), 1);
            state = copyState = SortState{};
            const ListActionOutcome viewOutcome = ApplyListOrder(filtered, column, state, byView);
            const ListActionOutcome copyOutcome = ApplyListOrder(copy, column, copyState, byCopy);
            EXPECT_EQ(viewOutcome.event, ListEvent::Sorted);
            EXPECT_EQ(viewOutcome.order, copyOutcome.order);
            same();
            byView = ReversedListOrder(filtered.rows(), 3);
            byCopy = ReversedListOrder(copy.rows(), 1);
            ApplyListOrder(filtered, column, state, byView);
            ApplyListOrder(copy, column, copyState, byCopy);
            same();
        }
        sameFiles();
        EXPECT_EQ(Texts(full), fullTexts);
        // A filter again, of the full list as it stands, and one that keeps nothing.
        FilterCandidateList(full, u"20000"_s, u"40000"_s, filtered, state);
        copy.setRows(copyOf(full, 20000, 40000), full.format());  // and the rest of the filter as it was:
        copy.resetRaHeader();                                     // Ra's arrow goes, d's stays
        same();
        EXPECT_EQ(Texts(full), fullTexts);
        // The full list sorted and reversed while the filtered list reads its rows: the
        // filtered list stays as it was.
        SortCandidateList(full, 4, fullState);
        SortCandidateList(full, 4, fullState);
        same();
        const ListActionOutcome none = FilterCandidateList(full, u"1"_s, u"2"_s, filtered, state);
        EXPECT_EQ(none.event, ListEvent::Filtered);
        EXPECT_EQ(none.count, 0u);
        EXPECT_EQ(filtered.rowCount(), 0);
        EXPECT_EQ(filtered.text(0, 0), QString());
    }
}

TEST(ParallelListTest, ExchangeOrderOfManyKeysOnSeveralWorkers) {
    // Beyond 65,536 keys the sort goes in pieces, merged; classes go to the workers.
    std::vector<double> few(200000), alternating(100001), pairs(150000);
    quint32 seed = 12345;
    for (double& k : few) {
        seed = seed * 1103515245u + 12345u;
        k = double((seed >> 16) % 50);
    }
    for (std::size_t i = 0; i < alternating.size(); ++i) alternating[i] = double(1 - i % 2);
    for (std::size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = double(std::size_t((pairs.size() - i) / 2));  // equal in pairs
    for (const std::vector<double>* keys : {&few, &alternating, &pairs}) {
        const std::vector<quint32> one = ExchangeSortOrder(*keys);
        for (std::size_t i = 1; i < one.size(); ++i) ASSERT_LE((*keys)[one[i - 1]], (*keys)[one[i]]);
        for (int workers : {2, 3, 8}) EXPECT_EQ(ExchangeSortOrder(*keys, workers), one) << workers;
    }
}

// Beyond 65,536 rows the keys read from the list (four-byte codes here) are dealt into
// buckets on the workers: the order is the exchange order of the shown values still.
TEST(ParallelListTest, LongListSortedInBucketsAsOnOneThread) {
    // Four copies of 45,360 rows make 181,440, well past the threshold. The row numbers now occur
    // four times each, so this test compares positions and not numbers.
    std::vector<CandidateRow> rows;
    for (int copy = 0; copy < 4; ++copy)
        for (const CandidateRow& row : LongList().rows()) rows.push_back(row);
    CandidateTableModel list;
    list.setRows(std::move(rows), LongList().format());
    ASSERT_GT(list.rowCount(), 65536);
    for (int column : {2, 4}) {
        SCOPED_TRACE(column);
        std::vector<double> keys;
        for (int r = 0; r < list.rowCount(); ++r) keys.push_back(ParseNumberText(list.text(r, column)));
        // The reference comes from the shown texts and one worker, so it shares neither the key
        // reading nor the buckets with the sort under test.
        const std::vector<quint32> expected = ExchangeSortOrder(keys, 1);
        for (int workers : {1, 3, 8})
            EXPECT_EQ(CandidateSortOrder(list.rows(), list.format(), column, nullptr, workers), expected)
                << workers;
    }
}

TEST(ParallelListTest, StoppedSortAndFilterChangeNothing) {
    CandidateTableModel list;
    list.setRows(Copy(LongList().rows()), LongList().format());
    JobControl control;
    control.requestStop();
    const std::vector<quint32> order = CandidateSortOrder(list.rows(), list.format(), 4, &control, 3);
    EXPECT_TRUE(order.empty());
    EXPECT_FALSE(PlacesInRaWindow(list.rows(), list.format(), RaWindow{}, &control, 3).has_value());

    SortState state;
    const std::vector<quint32> before = Numbers(list.rows());
    const ListActionOutcome out = SortCandidateList(list, 4, state, order);
    EXPECT_EQ(out.event, ListEvent::None);
    EXPECT_EQ(state.raOrder, SortOrder::Unsorted);
    EXPECT_EQ(Numbers(list.rows()), before);
    EXPECT_EQ(list.headerText(4), u"  Ra(kN)"_s);
}

// A long list's sort made on the workers: the list only swaps in the order in which it reads
// its rows, and then shows, filters and saves them as the sort on the GUI thread leaves them;
// the previous order comes back to be freed. The second sort reads through the first's order.
TEST(ParallelListTest, OrderMadeOnTheWorkersAsTheSortOnTheGuiThread) {
    CandidateTableModel byList, byOrder;
    byList.setRows(Copy(LongList().rows()), LongList().format());
    byOrder.setRows(Copy(LongList().rows()), LongList().format());
    const std::vector<quint32> before = Numbers(byOrder.rows());
    SortState stateByList, stateByOrder;
    const auto same = [&] {
        EXPECT_EQ(Numbers(byOrder.rows()), Numbers(byList.rows()));
        EXPECT_EQ(byOrder.headerText(2), byList.headerText(2));
        EXPECT_EQ(byOrder.headerText(4), byList.headerText(4));
        EXPECT_EQ(stateByOrder.raOrder, stateByList.raOrder);
        EXPECT_EQ(stateByOrder.dOrder, stateByList.dOrder);
        for (int r : {0, 1, 777, byList.rowCount() - 1})
            for (int c = 0; c < kCandidateColumns; ++c) ASSERT_EQ(byOrder.text(r, c), byList.text(r, c));
    };
    bool first = true;
    for (int column : {2, 4}) {
        SCOPED_TRACE(column);
        const std::vector<quint32> places =
            CandidateSortOrder(byOrder.rows(), byOrder.format(), column, nullptr, 3);
        EXPECT_EQ(places, CandidateSortOrder(byList.rows(), byList.format(), column, nullptr, 1));
        const ListActionOutcome expected = SortCandidateList(byList, column, stateByList, places);
        std::vector<quint32> order = ListOrderOf(byOrder.rows(), places, 3);
        const ListActionOutcome out = ApplyListOrder(byOrder, column, stateByOrder, order);
        EXPECT_EQ(out.event, expected.event);
        EXPECT_EQ(out.event, ListEvent::Sorted);
        EXPECT_EQ(out.order, SortOrder::Ascending);
        EXPECT_EQ(out.column, column);
        EXPECT_NE(Numbers(byOrder.rows()), before);
        EXPECT_EQ(order.size(), first ? 0u : before.size());      // the previous order
        EXPECT_EQ(Numbers(byOrder.rows().storedRows()), before);  // no row moved
        same();
        // The second click reverses: the same as the list's own reverse.
        const ListActionOutcome reversedByList = SortCandidateList(byList, column, stateByList, places);
        order = ReversedListOrder(byOrder.rows(), 3);
        const ListActionOutcome reversed = ApplyListOrder(byOrder, column, stateByOrder, order);
        EXPECT_EQ(reversed.order, SortOrder::Descending);
        EXPECT_EQ(reversed.order, reversedByList.order);
        EXPECT_EQ(order.size(), before.size());
        same();
        first = false;
    }
    // What reads the list reads it in its order: the filter, the saved lines, the scatter's CSV.
    const RaWindow window{30000, 90000};
    EXPECT_EQ(
        Numbers(CandidateRowsView(byOrder.rows().storedRows(),
                                  *PlacesInRaWindow(byOrder.rows(), byOrder.format(), window, nullptr, 3))),
        Numbers(CandidateRowsView(byList.rows().storedRows(),
                                  *PlacesInRaWindow(byList.rows(), byList.format(), window, nullptr, 1))));
    QByteArray saved, expectedSaved;
    AppendCandidateFileRows(saved, byOrder.rows().subview(100, 5000), byOrder.format(), 100,
                            byOrder.rowCount());
    AppendCandidateFileRows(expectedSaved, CandidateRowsView(byList.rows().storedRows().subspan(100, 5000)),
                            byList.format(), 100, byList.rowCount());
    EXPECT_EQ(saved, expectedSaved);
    EXPECT_EQ(CandidateCsv(byOrder.rows(), byOrder.format()), CandidateCsv(byList.rows(), byList.format()));

    // The order of a stopped sort (none) changes nothing and says nothing.
    std::vector<quint32> none;
    SortState state;
    const std::vector<quint32> shown = Numbers(byOrder.rows());
    EXPECT_EQ(ApplyListOrder(byOrder, 4, state, none).event, ListEvent::None);
    EXPECT_EQ(state.raOrder, SortOrder::Unsorted);
    EXPECT_EQ(Numbers(byOrder.rows()), shown);
}

TEST(WorkersTest, WorkerCountFromTheSetting) {
    // The second argument is the fallback for a missing or unusable setting. A number above it is
    // accepted, as 12 with 6, while 100000 is refused, and so are a leading space and trailing
    // letters. With a fallback of 0 the count is still 1, because work needs at least one worker.
    EXPECT_EQ(WorkerCountFor(nullptr, 6), 6);
    EXPECT_EQ(WorkerCountFor("1", 6), 1);
    EXPECT_EQ(WorkerCountFor("12", 6), 12);
    for (const char* wrong : {"", "0", "-2", "3x", " 3", "100000"})
        EXPECT_EQ(WorkerCountFor(wrong, 6), 6) << wrong;
    EXPECT_EQ(WorkerCountFor(nullptr, 0), 1);
    EXPECT_GE(AvailableCores(), 1);
}

TEST(WorkersTest, BlocksInOrderAndStop) {
    // Every index once, results at their block's place.
    const std::vector<qint64> sums = MapBlocks<qint64>(1000, 64, 5, [](qint64 begin, qint64 end) {
        qint64 s = 0;
        for (qint64 i = begin; i < end; ++i) s += i;
        return s;
    });
    // 1000 indices in blocks of 64 make 15 full blocks and a last one of 40, from 960 to 999. Its
    // sum is (960 + 999) * 40 / 2 = 39180.
    ASSERT_EQ(sums.size(), 16u);
    EXPECT_EQ(sums[0], 63 * 64 / 2);
    EXPECT_EQ(sums[15], (960 + 999) * 40 / 2);
    qint64 total = 0;
    for (qint64 s : sums) total += s;
    EXPECT_EQ(total, 999 * 1000 / 2);

    // A body that returns false: no later block begins.
    std::atomic<qint64> highest{-1};
    // A single worker takes the blocks in order: 0, 10 and 20 return true, 30 returns false and is
    // the last to begin. With several workers, later blocks might already be running by then.
    RunInBlocks(100, 10, 1, [&](qint64 begin, qint64) {
        highest = begin;
        return begin < 30;
    });
    EXPECT_EQ(highest.load(), 30);

    // A stop before the start: nothing runs.
    JobControl control;
    control.requestStop();
    std::atomic<int> calls{0};
    // The body always returns true, so a count of zero can come just from the control and not from
    // the body ending the run.
    RunInBlocks(
        100, 10, 4, [&](qint64, qint64) { return ++calls > 0; }, &control);
    EXPECT_EQ(calls.load(), 0);

    // A failure in a worker reaches the caller.
    EXPECT_THROW(RunInBlocks(100, 10, 3,
                             [](qint64 begin, qint64) -> bool {
                                 if (begin == 50) throw std::runtime_error("block 5");
                                 return true;
                             }),
                 std::runtime_error);
}

// Faulting pages in keeps what they hold, in the rows written and in the room after them.
TEST(WorkersTest, PrefaultKeepsTheBytes) {
    std::vector<quint32> words;
    // Room for 2^20 words, of which the loop fills the first half. The other half is reserved
    // memory without elements, the kind of room that is faulted in before rows are appended.
    words.reserve(1 << 20);
    // The multiplier is odd, so modulo 2^32 the words all differ and just the first is zero. A
    // page that was cleared or mixed up would therefore show.
    for (quint32 i = 0; i < (1u << 19); ++i) words.push_back(i * 2654435761u);
    // The range runs to the capacity, past the last element, so it covers pages with data as well
    // as unused ones.
    PrefaultForWriting(words.data(), words.data() + words.capacity());
    PrefaultForWriting(words.data() + 1000, words.data() + 3000);  // pages already there
    for (quint32 i = 0; i < (1u << 19); ++i) ASSERT_EQ(words[i], i * 2654435761u) << i;
    while (words.size() < words.capacity()) words.push_back(7);
    // Filling up to the capacity causes no reallocation, so these words land in the very room that
    // was faulted in.
    EXPECT_EQ(words.back(), 7u);
}

}  // namespace
}  // namespace ormolan
