/*
 * Runs the sort and the Ra filter on small candidate lists whose results can be worked out by
 * hand. Rows built from sizes and Ra values go into a table model, an action works on it together
 * with a SortState, and the tests read back the shown texts, the header arrows and the returned
 * outcome. The state carries over between actions, which is how a second click on a column
 * reverses it and how a filter clears the Ra order left by a sort. Where equal keys end up is part
 * of the expected result, so the sort order is also checked against a plain quadratic exchange
 * sort.
 */
#include "optimize/listactions.h"

#include <gtest/gtest.h>

#include <random>

#include "qstringprint.h"

namespace ormolan {
namespace {

using namespace Qt::Literals::StringLiterals;

// Qsr and Qpr both equal Ra and Qu is their sum, so the row is consistent: Ra is half of Qu and
// each share is 50 %.
CandidateRow Row(double size1, double ra, quint32 number) {
    CandidateRow row;
    row.section = CandidateSection::Round;
    row.size1 = size1;
    row.depth = 1;
    row.frk = 35;
    row.qu = 2 * ra;
    row.qpr = ra;
    row.qsr = ra;
    row.ra = ra;
    row.number = number;
    return row;
}

// A list whose rows carry the given sizes and Ra values, numbered from 1.
void Fill(CandidateTableModel& list, const std::vector<double>& sizes, const std::vector<double>& ras,
          ResultPrecision precision = ResultPrecision::Units) {
    // Both vectors are read by the same index, so ras needs at least as many values as sizes. The
    // digit count follows the list length: three rows give "ZH-2", without leading zeros.
    std::vector<CandidateRow> rows;
    for (std::size_t i = 0; i < sizes.size(); ++i) rows.push_back(Row(sizes[i], ras[i], quint32(i + 1)));
    list.setRows(std::move(rows), {precision, DecimalDigits(sizes.size())});
}

// Reads the texts in the present row order, so it shows both the order and the rounding a user
// sees.
QStringList Column(const CandidateTableModel& list, int column) {
    QStringList texts;
    for (int r = 0; r < list.rowCount(); ++r) texts << list.text(r, column);
    return texts;
}

// The exchange sort as written: compare rows i and j and exchange them when i is greater.
std::vector<quint32> LiteralExchangeSort(std::vector<double> keys) {
    // rows makes every exchange that keys makes, so at the end rows[i] is the original index of
    // the row now at position i. The keys are a copy, and the caller's list stays as it was.
    std::vector<quint32> rows(keys.size());
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = quint32(i);
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (std::size_t j = i; j < keys.size(); ++j)
            if (keys[i] > keys[j]) {
                std::swap(keys[i], keys[j]);
                std::swap(rows[i], rows[j]);
            }
    return rows;
}

TEST(ExchangeSortTest, EqualKeysEndInExchangeOrder) {
    // Traced: A > B exchanges to B A C D; in the next round A > D exchanges to B D C A; C and A
    // are equal and stay. A stable sort would give B D A C instead.
    const std::vector<double> keys{2, 1, 2, 1};                              // rows A, B, C, D
    EXPECT_EQ(ExchangeSortOrder(keys), (std::vector<quint32>{1, 3, 2, 0}));  // B, D, C, A
}

TEST(ExchangeSortTest, MatchesTheLiteralMethod) {
    // The fixed seed, and the remainders taken in place of library distributions, give the same
    // lists on every platform.
    std::mt19937 random(7);
    // The last list mixes -0.0 and 0.0, which compare as equal: a sort that told them apart would
    // end in another order.
    std::vector<std::vector<double>> lists{{}, {5}, {1, 1}, {2, 1}, {1, 2, 1, 2, 1, 2}, {-0.0, 0.0, -1, 0.0}};
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<double> keys(std::size_t(random() % 40));
        // One to six different values among up to 39 keys, so ties, where the order is hardest to
        // reproduce, are frequent.
        const unsigned distinct = 1 + unsigned(random() % 6);
        for (double& k : keys) k = double(random() % distinct);
        lists.push_back(keys);
    }
    // Long lists: few classes, descending runs, a sawtooth, many distinct keys.
    std::vector<double> few(3000), descending(3000), sawtooth(3000), distinct(3000);
    for (std::size_t i = 0; i < 3000; ++i) {
        few[i] = double(random() % 3);
        // Integer division takes the keys from 428 down to 0.
        descending[i] = double(std::size_t((3000 - i) / 7));  // runs of 7 equal keys
        sawtooth[i] = double(i % 50);
        // Up to 100000 different values, so here ties are rare.
        distinct[i] = double(random() % 100000) / 7;
    }
    for (const auto& keys : {few, descending, sawtooth, distinct}) lists.push_back(keys);
    for (const auto& keys : lists) {
        ASSERT_EQ(ExchangeSortOrder(keys), LiteralExchangeSort(keys)) << keys.size();
    }
}

TEST(SortCandidateListTest, ClickingColumnTwoSortsThenReverses) {
    CandidateTableModel list;
    // The Ra values have an order of their own: sorting by them would put the sizes at 1000, 2000,
    // 1500, so a sort on the wrong column is noticed.
    Fill(list, {1500, 1000, 2000}, {3, 1, 2});
    SortState state;
    struct Step {
        QStringList sizes;
        QString header2;
        SortOrder dOrder;
    };
    const Step steps[] = {
        {{u"1000"_s, u"1500"_s, u"2000"_s}, u"d|a(mm)▲"_s, SortOrder::Ascending},
        {{u"2000"_s, u"1500"_s, u"1000"_s}, u"d|a(mm)▼"_s, SortOrder::Descending},
        {{u"1000"_s, u"1500"_s, u"2000"_s}, u"d|a(mm)▲"_s, SortOrder::Ascending},
    };
    // The three clicks share one list and one state; each step starts from what the one before
    // left.
    for (const Step& step : steps) {
        const ListActionOutcome out = SortCandidateList(list, 2, state);
        EXPECT_EQ(Column(list, 2), step.sizes);
        EXPECT_EQ(out.event, ListEvent::Sorted);
        EXPECT_EQ(out.column, 2);
        EXPECT_EQ(out.order, step.dOrder);
        EXPECT_EQ(list.headerText(2), step.header2);
        EXPECT_EQ(list.headerText(4), u"  Ra(kN)"_s);
        EXPECT_EQ(state.dOrder, step.dOrder);
        EXPECT_EQ(state.raOrder, SortOrder::Unsorted);
    }
    // Rows move with their numbers: d 1000 was the second row.
    EXPECT_EQ(Column(list, 0), (QStringList{u"ZH-2"_s, u"ZH-1"_s, u"ZH-3"_s}));
}

TEST(SortCandidateListTest, OtherColumnSortsAfresh) {
    CandidateTableModel list;
    Fill(list, {1500, 1000, 2000, 1200, 1800}, {9000, 12000, 9500, 8000, 12000});
    SortState state;
    SortCandidateList(list, 2, state);
    SortCandidateList(list, 2, state);  // d descending: 2000 1800 1500 1200 1000
    // The sort starts from the order on screen, and that decides the tie at Ra 12000: size 1800
    // stands before 1000 in the descending list and stays ahead. From the original order, 1000
    // would have come first.
    const ListActionOutcome out = SortCandidateList(list, 4, state);
    EXPECT_EQ(out.event, ListEvent::Sorted);
    EXPECT_EQ(out.column, 4);
    EXPECT_EQ(out.order, SortOrder::Ascending);
    // Ra 9500, 12000, 9000, 8000, 12000 sorted by the exchange sort.
    EXPECT_EQ(Column(list, 4), (QStringList{u"8000"_s, u"9000"_s, u"9500"_s, u"12000"_s, u"12000"_s}));
    EXPECT_EQ(Column(list, 2), (QStringList{u"1200"_s, u"1500"_s, u"2000"_s, u"1800"_s, u"1000"_s}));
    EXPECT_EQ(list.headerText(2), u" d|a(mm)"_s);
    EXPECT_EQ(list.headerText(4), u"Ra(kN)▲"_s);
    EXPECT_EQ(state.dOrder, SortOrder::Unsorted);
    EXPECT_EQ(state.raOrder, SortOrder::Ascending);
    EXPECT_EQ(SortCandidateList(list, 4, state).order, SortOrder::Descending);
    // The second click gives the exact mirror of the list, with the two equal Ra values swapped as
    // well.
    EXPECT_EQ(Column(list, 2), (QStringList{u"1000"_s, u"1800"_s, u"2000"_s, u"1500"_s, u"1200"_s}));
    EXPECT_EQ(list.headerText(4), u"Ra(kN)▼"_s);
}

TEST(SortCandidateListTest, KeysAreTheShownTexts) {
    // At "十位取整" Ra 10689 and 10681 both show 10680 and count as equal.
    CandidateTableModel list;
    // The shown keys 10680, 10500, 10680, 10500 have the pattern 2, 1, 2, 1, so the rows end in
    // the order 2, 4, 3, 1.
    Fill(list, {1, 2, 3, 4}, {10689, 10500, 10681, 10500}, ResultPrecision::Tens);
    SortState state;
    SortCandidateList(list, 4, state);
    EXPECT_EQ(Column(list, 2), (QStringList{u"2"_s, u"4"_s, u"3"_s, u"1"_s}));
}

TEST(SortCandidateListTest, RefusedClicks) {
    CandidateTableModel list;
    Fill(list, {1500, 1000}, {2, 1});
    // The arrow is set by hand on an unsorted list, so any change a refused click made to rows,
    // state or header would show.
    SortState state{SortOrder::Ascending, SortOrder::Unsorted};
    list.setSortHeaders(state);
    for (int column : {0, 1, 3, 5, 8, 12}) {
        const ListActionOutcome out = SortCandidateList(list, column, state);
        EXPECT_EQ(out.event, ListEvent::NotSortable);
    }
    EXPECT_EQ(Column(list, 2), (QStringList{u"1500"_s, u"1000"_s}));
    EXPECT_EQ(state.dOrder, SortOrder::Ascending);
    EXPECT_EQ(list.headerText(2), u"d|a(mm)▲"_s);

    CandidateTableModel single;
    Fill(single, {1500}, {2});
    // Column 0 is not sortable, yet it too reports NothingToSort: with a single row, that answer
    // takes precedence over the column.
    for (int column : {0, 2, 4}) {
        const ListActionOutcome out = SortCandidateList(single, column, state);
        EXPECT_EQ(out.event, ListEvent::NothingToSort);
    }
    EXPECT_EQ(state.dOrder, SortOrder::Ascending);
    EXPECT_EQ(single.headerText(2), u" d|a(mm)"_s);
}

// gtest builds a new fixture for each test, so no filtered rows or sort state pass from one test
// to another.
class FilterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Fill(full, {1000, 1100, 1200, 1300, 1400}, {9425, 10681, 12000, 11000.4, 12000.4});
    }
    ListActionOutcome Filter(const QString& lo, const QString& hi) {
        return FilterCandidateList(full, lo, hi, filtered, state);
    }
    CandidateTableModel full, filtered;
    // Ra starts as Descending so that the reset made by a filter can be seen.
    SortState state{SortOrder::Unsorted, SortOrder::Descending};
};

TEST_F(FilterTest, KeepsRowsInTheWindowWithTheirNumbers) {
    // Both arrows are on beforehand, to show that the filter removes only the one on Ra.
    filtered.setSortHeaders({SortOrder::Ascending, SortOrder::Descending});
    const ListActionOutcome out = Filter(u"10000"_s, u"11000"_s);
    EXPECT_EQ(Column(filtered, 0), (QStringList{u"ZH-2"_s, u"ZH-4"_s}));  // 11000.4 shows 11000
    EXPECT_EQ(out.event, ListEvent::Filtered);
    EXPECT_EQ(out.count, 2u);
    EXPECT_EQ(state.dOrder, SortOrder::Unsorted);
    EXPECT_EQ(state.raOrder, SortOrder::Unsorted);
    EXPECT_EQ(filtered.headerText(4), u"  Ra(kN)"_s);
    EXPECT_EQ(filtered.headerText(2), u"d|a(mm)▲"_s);  // column 2 is left as it was
}

TEST_F(FilterTest, WindowBounds) {
    struct Case {
        QString lo, hi;
        QStringList kept;
    };
    // A bound of 0 or -1 sets no limit on its side. An upper bound that is positive but below the
    // lower one narrows the window to the lower value alone.
    const Case cases[] = {
        {u"0"_s, u"0"_s, {u"ZH-1"_s, u"ZH-2"_s, u"ZH-3"_s, u"ZH-4"_s, u"ZH-5"_s}},
        {u"12000"_s, u"11000"_s, {u"ZH-3"_s, u"ZH-5"_s}},  // only Ra shown as 12000
        {u"11000"_s, u"-1"_s, {u"ZH-3"_s, u"ZH-4"_s, u"ZH-5"_s}},
        {u"-1"_s, u"10681"_s, {u"ZH-1"_s, u"ZH-2"_s}},
    };
    // Each call replaces the rows of the one before: the third case keeps three rows after the
    // second kept two.
    for (const Case& c : cases) {
        Filter(c.lo, c.hi);
        EXPECT_EQ(Column(filtered, 0), c.kept) << c.lo.toStdString() << " " << c.hi.toStdString();
    }
}

TEST_F(FilterTest, ReadsTheFullListInItsPresentOrder) {
    SortCandidateList(full, 2, state);
    SortCandidateList(full, 2, state);  // descending
    // ZH-1 shows 9425 and falls out; the others keep the descending order of the full list.
    Filter(u"10000"_s, u"0"_s);
    EXPECT_EQ(Column(filtered, 0), (QStringList{u"ZH-5"_s, u"ZH-4"_s, u"ZH-3"_s, u"ZH-2"_s}));
}

TEST_F(FilterTest, NothingInTheWindow) {
    const ListActionOutcome out = Filter(u"20000"_s, u"30000"_s);
    EXPECT_EQ(filtered.rowCount(), 0);
    EXPECT_EQ(out.event, ListEvent::Filtered);
    EXPECT_EQ(out.count, 0u);
    EXPECT_EQ(state.raOrder, SortOrder::Unsorted);

    // Filtering an empty list is not an error and simply counts 0.
    full.clear();
    EXPECT_EQ(Filter(u"0"_s, u"0"_s).count, 0u);
}

TEST_F(FilterTest, UnreadableBoundStopsBeforeTouchingTheLists) {
    // Fills the filtered list with all five rows first, so that a refused call which cleared it
    // would be noticed.
    Filter(u"0"_s, u"0"_s);
    const ListActionOutcome out = Filter(u"10000"_s, u"11千"_s);
    EXPECT_EQ(out.event, ListEvent::RaWindowRefused);
    EXPECT_EQ(out.error, u"“11千”不是有效的数值"_s);
    EXPECT_EQ(filtered.rowCount(), 5);
    EXPECT_EQ(state.raOrder, SortOrder::Unsorted);
}

TEST_F(FilterTest, CopiesKeepThePlainNumbersOfAStoppedRun) {
    std::vector<CandidateRow> rows{Row(1000, 10500, 1), Row(1000, 10600, 2)};
    // Zero digits stands for plain numbers. The filtered list takes this over with the rows, so
    // the kept row reads "2" and not "ZH-2".
    full.setRows(rows, {ResultPrecision::Units, 0});
    Filter(u"10550"_s, u"0"_s);
    EXPECT_EQ(Column(filtered, 0), (QStringList{u"2"_s}));
}

}  // namespace
}  // namespace ormolan
