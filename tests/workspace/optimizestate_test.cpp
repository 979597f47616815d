// The optimization screen's rules as tables of state and what the controls show, without a
// display.

#include "workspace/optimizestate.h"

#include <gtest/gtest.h>

#include <functional>

#include "optimize/enumeration.h"
#include "optimize/listactions.h"

namespace ormolan {
namespace {
using namespace Qt::Literals::StringLiterals;

// Enabled states of "计算", "筛选" and "存盘" as the screen shows them.
struct Buttons {
    bool compute, filter, save;
    // Lets one EXPECT_EQ compare the three states together.
    bool operator==(const Buttons&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Buttons;
// without it a failure would show raw bytes. The flags print as 1 or 0.
void PrintTo(const Buttons& b, std::ostream* os) {
    *os << "{compute " << b.compute << ", filter " << b.filter << ", save " << b.save << '}';
}
Buttons Shown(const OptimizeState& state) {
    // A row count of 0 does for these three buttons, as the tables below expect them enabled with
    // it; the chart and CSV buttons are the ones that need rows.
    const OptimizeView view = RenderOptimizeScreen(state, 0);
    return {view.computeEnabled, view.filterEnabled, view.saveEnabled};
}

// What the optimization core reports.
EnumerationOutcome Enumerated(EnumerationResult::End end, std::size_t rows = 0, qint64 candidates = 0) {
    // Fields left out keep their defaults. rows is the number in the finished message, candidates
    // the number in the message about too many.
    EnumerationOutcome out;
    out.end = end;
    out.rows = rows;
    out.candidateCount = candidates;
    return out;
}
// The count matters to a Filtered event, where 0 means that no pile met the window; column and
// order stay at their defaults.
ListActionOutcome Listed(ListEvent event, std::size_t count = 0) {
    ListActionOutcome out;
    out.event = event;
    out.count = count;
    return out;
}
// Column 2 sorts by d and column 4 by Ra, as the status texts further down show.
ListActionOutcome Sorted(int column, SortOrder order) {
    ListActionOutcome out = Listed(ListEvent::Sorted);
    out.column = column;
    out.order = order;
    return out;
}

TEST(OptimizeState, StartState) {
    const OptimizeState state = OptimizeStartState();
    // Each range row holds its lower bound, upper bound and step as typed; a bound may be a
    // multiple of d, as in row 6, so the texts are compared and not numbers.
    EXPECT_EQ(state.ranges[0], (RangeRowTexts{u"1"_s, u"4"_s, u"1"_s}));
    EXPECT_EQ(state.ranges[6], (RangeRowTexts{u"1.0d"_s, u"3.0d"_s, u"1.0d"_s}));
    EXPECT_EQ(state.ranges[7], (RangeRowTexts{u"35.00"_s, u"40.00"_s, u"5.00"_s}));
    EXPECT_EQ(state.raMin, u"10000"_s);
    EXPECT_EQ(state.raMax, u"11000"_s);
    EXPECT_EQ(state.sort.dOrder, SortOrder::Unsorted);
    EXPECT_EQ(state.sort.raOrder, SortOrder::Unsorted);
    const OptimizeView view = RenderOptimizeScreen(state, 0);
    // Members not set below must equal the defaults of OptimizeView. Comparing the whole view
    // therefore also pins flags that no line here names, and a member whose start value differs
    // from its default has to be added.
    OptimizeView expected;
    expected.computeText = u"计算"_s;
    expected.expandText = u"展开"_s;
    EXPECT_EQ(view, expected);
    // "图示" and "导出CSV" while the shown list has rows.
    EXPECT_TRUE(RenderOptimizeScreen(state, 1).chartEnabled);
    EXPECT_TRUE(RenderOptimizeScreen(state, 1).csvEnabled);
}

TEST(OptimizeState, RangeCellsAreTheStateOthersAreNot) {
    OptimizeState state = OptimizeStartState();
    // Screen column 0 holds the option's name, so screen column 2 is index 1 of the stored row.
    SetRangeCell(state, 1, 2, u"2500"_s);
    // Row 9 is the Ra window, kept in raMin and raMax and not in ranges.
    SetRangeCell(state, 9, 1, u"0"_s);
    SetRangeCell(state, 9, 3, u"x"_s);  // the window has no step
    SetRangeCell(state, 8, 1, u"x"_s);  // the spacer row
    SetRangeCell(state, 3, 0, u"x"_s);  // an option's name
    EXPECT_EQ(state.ranges[1][1], u"2500"_s);
    EXPECT_EQ(RangeCell(state, 1, 2), u"2500"_s);
    EXPECT_EQ(state.raMin, u"0"_s);
    // A cell without state reads as an empty text, even after a write to it.
    EXPECT_EQ(RangeCell(state, 9, 3), QString());
    // Comparing the whole state shows that the three ignored writes left no trace anywhere, which
    // reading back single cells would not.
    OptimizeState expected = OptimizeStartState();
    expected.ranges[1][1] = u"2500"_s;
    expected.raMin = u"0"_s;
    EXPECT_EQ(state, expected);
}

// The button states over the screen's events, each from the state the one before left.
TEST(OptimizeState, ButtonsFollowTheEvents) {
    struct Step {
        const char* event;
        std::function<void(OptimizeState&)> apply;
        Buttons after;
    };
    // Read down the table, compute is offered once a range has been edited, filter while the
    // window has not been applied to the list, and save while the list shown has rows not yet
    // saved in their present order. The note column, the spacer row and the window's missing step
    // count as no edit. A row moved or inserted changes the starting state of those after it.
    const Step steps[] = {
        {"start", [](OptimizeState&) {}, {true, false, false}},
        {"enumeration with candidates",
         [](OptimizeState& s) {
             // A completed run matches its ranges, so compute goes off while the new list can be
             // filtered and saved.
             ApplyEnumerationOutcome(s, Enumerated(EnumerationResult::End::Completed, 144));
         },
         {false, true, true}},
        {"edit of the note column", [](OptimizeState& s) { EndRangeEdit(s, 4, 4); }, {false, true, true}},
        {"edit of the spacer row", [](OptimizeState& s) { EndRangeEdit(s, 8, 2); }, {false, true, true}},
        {"filter found rows",
         [](OptimizeState& s) { ApplyListOutcome(s, Listed(ListEvent::Filtered, 1)); },
         {false, false, true}},
        {"edit of the window's step", [](OptimizeState& s) { EndRangeEdit(s, 9, 3); }, {false, false, true}},
        {"saved", [](OptimizeState& s) { MarkListSaved(s); }, {false, false, false}},
        {"sorted",
         [](OptimizeState& s) { ApplyListOutcome(s, Sorted(4, SortOrder::Ascending)); },
         {false, false, true}},
        {"refused sort click",
         [](OptimizeState& s) { ApplyListOutcome(s, Listed(ListEvent::NotSortable)); },
         {false, false, true}},
        {"stopped sort",
         [](OptimizeState& s) { ApplyListOutcome(s, Listed(ListEvent::None)); },
         {false, false, true}},
        {"edit of the Ra window", [](OptimizeState& s) { EndRangeEdit(s, 9, 2); }, {false, true, true}},
        {"filter found none",
         [](OptimizeState& s) { ApplyListOutcome(s, Listed(ListEvent::Filtered, 0)); },
         {false, false, false}},
        {"edit of a range", [](OptimizeState& s) { EndRangeEdit(s, 7, 3); }, {true, false, false}},
        {"enumeration without candidates",
         [](OptimizeState& s) {
             // No candidates leaves all three buttons off; the next row shows that editing a range
             // brings compute back.
             ApplyEnumerationOutcome(s, Enumerated(EnumerationResult::End::Completed, 0));
         },
         {false, false, false}},
        {"edit of the first range cell",
         [](OptimizeState& s) { EndRangeEdit(s, 0, 1); },
         {true, false, false}},
        {"enumeration stopped by a failed check",
         [](OptimizeState& s) { ApplyEnumerationOutcome(s, Enumerated(EnumerationResult::End::Stopped, 5)); },
         {true, false, false}},
        {"enumeration of too many candidates",
         [](OptimizeState& s) {
             // Six million is above the limit of 5,000,000. Like a failed check or a stop by the
             // user, this end leaves compute on, so the run can be started again, and offers no
             // list.
             ApplyEnumerationOutcome(s, Enumerated(EnumerationResult::End::TooMany, 0, 6'000'000));
         },
         {true, false, false}},
        {"enumeration stopped by the user",
         [](OptimizeState& s) { ApplyEnumerationOutcome(s, Enumerated(EnumerationResult::End::Cancelled)); },
         {true, false, false}},
    };
    // One state is carried through all the steps and never reset.
    OptimizeState state = OptimizeStartState();
    for (const Step& step : steps) {
        step.apply(state);
        // EXPECT lets the loop go on after a mismatch. As a wrong state is handed on, look at the
        // first failing event first.
        EXPECT_EQ(Shown(state), step.after) << step.event;
    }
}

TEST(OptimizeState, ExpandShowsTheNotesAndTheDetailsTogether) {
    // text is the caption of the expand button, which names what the next click does: 展开 while the
    // details are hidden, 折叠 while they are shown.
    struct Expect {
        bool notes, details;
        QString text;
    };
    OptimizeState state = OptimizeStartState();
    const auto shown = [](const OptimizeState& s) {
        const OptimizeView v = RenderOptimizeScreen(s, 0);
        return Expect{v.notesShown, v.detailColumnsShown, v.expandText};
    };
    // The second toggle does not lead back to the start: the notes are shown at first without the
    // details, then both are shown, then both are hidden.
    const Expect sequence[] = {{true, false, u"展开"_s}, {true, true, u"折叠"_s}, {false, false, u"展开"_s}};
    for (const Expect& e : sequence) {
        const Expect s = shown(state);
        EXPECT_EQ(s.notes, e.notes);
        EXPECT_EQ(s.details, e.details);
        EXPECT_EQ(s.text, e.text);
        // Toggling after the checks lets the first entry test the start state itself.
        ToggleExpanded(state);
    }

    // A project opened folds what was expanded and leaves the rest: the notes stay as they were.
    const RangeTexts ranges = OptimizeStartState().ranges;
    // A fresh state is needed, as the loop has left the other one toggled three times.
    OptimizeState start = OptimizeStartState();
    EXPECT_TRUE(RestoredOptimizeState(start, ranges, u"0"_s, u"0"_s).notesShown);
    // Expanded this time, so the restore has to fold, and folding hides the notes just as the
    // second toggle above did.
    ToggleExpanded(start);
    const OptimizeState folded = RestoredOptimizeState(start, ranges, u"0"_s, u"0"_s);
    EXPECT_FALSE(folded.expanded);
    EXPECT_FALSE(folded.notesShown);
}

TEST(OptimizeState, RestoreStartsOverButKeepsTheSortOrders) {
    OptimizeState state = OptimizeStartState();
    // The run, the filter and the sort order move the state away from its start, so that a field
    // the restore failed to reset would show in the comparison.
    ApplyEnumerationOutcome(state, Enumerated(EnumerationResult::End::Completed, 144));
    ApplyListOutcome(state, Listed(ListEvent::Filtered, 3));
    state.sort.raOrder = SortOrder::Descending;
    RangeTexts ranges = state.ranges;
    // Row 1 now differs from the state's own ranges, which proves that the restored ranges come
    // from the argument.
    ranges[1] = {u"800"_s, u"900"_s, u"100"_s};
    const OptimizeState restored = RestoredOptimizeState(state, ranges, u"1"_s, u"2"_s);
    // Built from the start state, so whatever is not set below must have been reset, the status
    // and the button states included.
    OptimizeState expected = OptimizeStartState();
    expected.ranges = ranges;
    expected.raMin = u"1"_s;
    expected.raMax = u"2"_s;
    expected.sort.raOrder = SortOrder::Descending;
    EXPECT_EQ(restored, expected);
}

TEST(OptimizeState, TheFilterShowsItsListAndARunTheFullOne) {
    OptimizeState state = OptimizeStartState();
    // The filter outcome is applied without a run before it: this event alone switches the list
    // shown.
    ApplyListOutcome(state, Listed(ListEvent::Filtered, 1));
    OptimizeView view = RenderOptimizeScreen(state, 1);
    EXPECT_FALSE(view.fullListShown);
    EXPECT_TRUE(view.filteredListShown);
    EXPECT_EQ(view.status, u"筛选完成，桩数：1 根"_s);
    ApplyListOutcome(state, Sorted(4, SortOrder::Ascending));  // a sort keeps the list shown
    EXPECT_TRUE(RenderOptimizeScreen(state, 1).filteredListShown);
    // The switch back to the full list and the emptied status come with the start of the run,
    // before any outcome is known.
    BeginEnumeration(state);
    view = RenderOptimizeScreen(state, 0);
    EXPECT_TRUE(view.fullListShown);
    EXPECT_FALSE(view.filteredListShown);
    EXPECT_EQ(view.status, QString());
}

TEST(OptimizeState, WorkHoldsTheControlsAndGivesBackTheStatusLine) {
    OptimizeState state = OptimizeStartState();
    ApplyEnumerationOutcome(state, Enumerated(EnumerationResult::End::Completed, 300000));
    // This is the text the work below covers and has to give back.
    ShowStatus(state, u"Ra升序排列完成"_s, kBlack);

    BeginWork(state);
    ShowWorkProgress(state, u"已存盘 150,000 / 300,000 行"_s, 150000, 300000);
    // The rows are passed as present, so the chart and CSV buttons can be off here just because
    // work is running.
    OptimizeView view = RenderOptimizeScreen(state, 300000);
    EXPECT_FALSE(view.rangesEnabled);
    EXPECT_FALSE(view.listsEnabled);
    EXPECT_EQ(view.computeText, u"停止"_s);
    EXPECT_TRUE(view.computeEnabled);  // the stop, though "计算" itself is not possible
    EXPECT_FALSE(view.filterEnabled);
    EXPECT_FALSE(view.saveEnabled);
    EXPECT_FALSE(view.chartEnabled);
    EXPECT_FALSE(view.csvEnabled);
    EXPECT_TRUE(view.progressShown);
    // Progress is in thousandths: 150000 of 300000 gives 500.
    EXPECT_EQ(view.progress, 500);
    EXPECT_EQ(view.status, u"已存盘 150,000 / 300,000 行"_s);

    // Stopped: the notice, then the next work covers what the notice covered.
    EndWork(state);
    // The notice is shown after EndWork, once the controls are released, and stands over the
    // earlier status without replacing it for good.
    ShowStopNotice(state, u"存盘已停止，原文件未改动"_s);
    view = RenderOptimizeScreen(state, 300000);
    EXPECT_EQ(view.status, u"存盘已停止，原文件未改动"_s);
    // The same buttons as before the work: a stopped save leaves the list still to be saved.
    EXPECT_EQ(Shown(state), (Buttons{false, true, true}));
    EXPECT_FALSE(view.progressShown);
    EXPECT_EQ(view.computeText, u"计算"_s);
    // An empty piece of work is enough to drop the notice and bring back the sort message beneath
    // it.
    BeginWork(state);
    EndWork(state);
    EXPECT_EQ(RenderOptimizeScreen(state, 300000).status, u"Ra升序排列完成"_s);

    // A notice another message replaced is not brought back.
    ShowStopNotice(state, u"排序已停止"_s);
    // An ordinary status ends the notice and also replaces the text under it, so the next work
    // gives back this message and not the sort message.
    ShowStatus(state, u"已导出：a.csv"_s, kBlack);
    BeginWork(state);
    EndWork(state);
    EXPECT_EQ(RenderOptimizeScreen(state, 300000).status, u"已导出：a.csv"_s);
}

// What the core reports, in the screen's words and colours.
TEST(OptimizeState, TheWorkIsSaidInTheScreensWords) {
    using End = EnumerationResult::End;
    // Each run pairs the text with its colour. Red marks a run that a failed check or the
    // candidate limit ended; a stop by the user is black. The candidate number is written without
    // separators, unlike the progress texts.
    const struct {
        EnumerationOutcome outcome;
        OptimizeStatus status;
    } runs[] = {
        {Enumerated(End::Completed, 144), {u"计算完成，桩数：144 根"_s, kBlack}},
        {Enumerated(End::Completed, 0), {u"调整优化项重新计算"_s, kBlack}},
        {Enumerated(End::Stopped, 3), {u"运行中止，主界面可查看中止位置、原因"_s, kRed}},
        {Enumerated(End::TooMany, 0, 24000096),
         {u"候选桩数量过多（24000096 根，上限 5000000 根），请缩小优化范围"_s, kRed}},
        {Enumerated(End::Cancelled), {u"计算已停止"_s, kBlack}},
    };
    // Each outcome is checked twice, first as translated by EnumerationStatus and then as rendered
    // after ApplyEnumerationOutcome, so both the wording and its way through the state are
    // covered.
    for (const auto& run : runs) {
        EXPECT_EQ(EnumerationStatus(run.outcome), run.status) << run.status.text.toStdString();
        OptimizeState state = OptimizeStartState();
        ApplyEnumerationOutcome(state, run.outcome);
        EXPECT_EQ(RenderOptimizeScreen(state, 0).status, run.status.text);
        EXPECT_EQ(RenderOptimizeScreen(state, 0).statusColour, run.status.colour);
    }
    // Built apart from the table because Listed sets no error; the error text becomes the status
    // unchanged, in red.
    ListActionOutcome refused = Listed(ListEvent::RaWindowRefused);
    refused.error = u"“11千”不是有效的数值"_s;
    const struct {
        ListActionOutcome outcome;
        OptimizeStatus status;
    } actions[] = {
        {Sorted(2, SortOrder::Ascending), {u"d升序排列完成"_s, kBlack}},
        {Sorted(2, SortOrder::Descending), {u"d降序排列完成"_s, kBlack}},
        {Sorted(4, SortOrder::Ascending), {u"Ra升序排列完成"_s, kBlack}},
        {Sorted(4, SortOrder::Descending), {u"Ra降序排列完成"_s, kBlack}},
        {Listed(ListEvent::NotSortable), {u"仅支持d、Ra排序"_s, kBlack}},
        {Listed(ListEvent::NothingToSort), {u"无需排序"_s, kBlack}},
        {Listed(ListEvent::Filtered, 2), {u"筛选完成，桩数：2 根"_s, kBlack}},
        {Listed(ListEvent::Filtered, 0), {u"无满足条件桩，调整区间再筛选"_s, kBlack}},
        {refused, {u"“11千”不是有效的数值"_s, kRed}},
        {Listed(ListEvent::None), {QString(), kBlack}},
    };
    // None yields an empty text and a Filtered count of 0 a hint in place of a number, so both
    // need their own entries.
    for (const auto& action : actions)
        EXPECT_EQ(ListActionStatus(action.outcome), action.status) << action.status.text.toStdString();

    // Save and Csv are the two kinds of work that write a file, so their stop texts add that the
    // original file is unchanged.
    const struct {
        OptimizeWork work;
        QString progress, stopped;
    } works[] = {
        {OptimizeWork::Enumeration, u"已计算 1,234,567 / 5,000,000"_s, u"计算已停止"_s},
        {OptimizeWork::Save, u"已存盘 1,234,567 / 5,000,000 行"_s, u"存盘已停止，原文件未改动"_s},
        {OptimizeWork::Sort, u"正在排序 1,234,567 / 5,000,000 行"_s, u"排序已停止"_s},
        {OptimizeWork::Filter, u"已筛选 1,234,567 / 5,000,000 行"_s, u"筛选已停止"_s},
        {OptimizeWork::Csv, u"已导出 1,234,567 / 5,000,000 行"_s, u"导出已停止，原文件未改动"_s},
    };
    for (const auto& w : works) {
        EXPECT_EQ(WorkProgressText(w.work, 1234567, 5000000), w.progress);
        EXPECT_EQ(WorkStoppedText(w.work), w.stopped);
    }
    // The edges of the digit grouping: 0, 144 and 999 have no comma, and 1,000 is the first number
    // with one.
    EXPECT_EQ(WorkProgressText(OptimizeWork::Enumeration, 0, 144), u"已计算 0 / 144"_s);
    EXPECT_EQ(WorkProgressText(OptimizeWork::Enumeration, 999, 1000), u"已计算 999 / 1,000"_s);
    EXPECT_EQ(CsvExportedText(u"优化候选桩.csv"_s), u"已导出：优化候选桩.csv"_s);
}

}  // namespace
}  // namespace ormolan
