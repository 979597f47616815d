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
    // The order matters: the expected values below are written by position, so {false, true, true}
    // means that only filtering and saving are possible.
    bool compute, filter, save;
    bool operator==(const Buttons&) const = default;
};
// Stands in the namespace of Buttons so that gtest finds it; a failure then names each button with
// 1 or 0 instead of dumping bytes.
void PrintTo(const Buttons& b, std::ostream* os) {
    *os << "{compute " << b.compute << ", filter " << b.filter << ", save " << b.save << '}';
}
// Rendered with an empty list on purpose: these three depend on the state alone, unlike the chart
// and CSV buttons, which need rows.
Buttons Shown(const OptimizeState& state) {
    const OptimizeView view = RenderOptimizeScreen(state, 0);
    return {view.computeEnabled, view.filterEnabled, view.saveEnabled};
}

TEST(OptimizeState, StartState) {
    const OptimizeState state = OptimizeStartState();
    // Each row holds the first value, the last value and the step. The Ra window is kept apart, in
    // raMin and raMax, and has no step.
    EXPECT_EQ(state.ranges[0], (RangeRowTexts{u"1"_s, u"4"_s, u"1"_s}));
    EXPECT_EQ(state.ranges[6], (RangeRowTexts{u"1.0d"_s, u"3.0d"_s, u"1.0d"_s}));
    EXPECT_EQ(state.ranges[7], (RangeRowTexts{u"35.00"_s, u"40.00"_s, u"5.00"_s}));
    EXPECT_EQ(state.raMin, u"10000"_s);
    EXPECT_EQ(state.raMax, u"11000"_s);
    EXPECT_EQ(state.sort.dOrder, SortOrder::Unsorted);
    EXPECT_EQ(state.sort.raOrder, SortOrder::Unsorted);
    const OptimizeView view = RenderOptimizeScreen(state, 0);
    // Only the two button texts are set, so every other field must equal the default of
    // OptimizeView. A changed default there changes what this test expects.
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
    // Column 0 of the grid is the option's name, so grid column 2 is ranges[1][1], one lower. Row
    // 9 is the Ra window, where column 1 goes to raMin.
    SetRangeCell(state, 1, 2, u"2500"_s);
    SetRangeCell(state, 9, 1, u"0"_s);
    SetRangeCell(state, 9, 3, u"x"_s);  // the window has no step
    SetRangeCell(state, 8, 1, u"x"_s);  // the spacer row
    SetRangeCell(state, 3, 0, u"x"_s);  // an option's name
    EXPECT_EQ(state.ranges[1][1], u"2500"_s);
    EXPECT_EQ(RangeCell(state, 1, 2), u"2500"_s);
    EXPECT_EQ(state.raMin, u"0"_s);
    // Reading a cell that holds no state gives an empty text, not a failure.
    EXPECT_EQ(RangeCell(state, 9, 3), QString());
    // Comparing with a start state that got only the two accepted edits proves that the three "x"
    // writes left no trace anywhere.
    OptimizeState expected = OptimizeStartState();
    expected.ranges[1][1] = u"2500"_s;
    expected.raMin = u"0"_s;
    EXPECT_EQ(state, expected);
}

// The button states over the screen's events, each from the state the one before left.
TEST(OptimizeState, ButtonsFollowTheEvents) {
    // An empty optional leaves its button as it was, while true or false sets it. That is why the
    // refused sort click, with both empty, changes nothing.
    const auto outcome = [](std::optional<bool> save, std::optional<bool> filter) {
        ListActionOutcome out;
        out.saveAllowed = save;
        out.filterAllowed = filter;
        return out;
    };
    struct Step {
        const char* event;
        std::function<void(OptimizeState&)> apply;
        Buttons after;
    };
    // Edits fall into three groups. A range cell makes computing possible again and takes
    // filtering and saving away; a limit of the Ra window in row 9 gives filtering back and leaves
    // computing off; the note column, the spacer row and the window's missing step change nothing.
    const Step steps[] = {
        {"start", [](OptimizeState&) {}, {true, false, false}},
        {"enumeration with candidates",
         [](OptimizeState& s) {
             // The two flags at the end tell whether the run came to its end and whether it found
             // candidates.
             ApplyEnumerationOutcome(s, {u"计算完成，桩数：144 根"_s, kBlack, true, true});
         },
         {false, true, true}},
        {"edit of the note column", [](OptimizeState& s) { EndRangeEdit(s, 4, 4); }, {false, true, true}},
        {"edit of the spacer row", [](OptimizeState& s) { EndRangeEdit(s, 8, 2); }, {false, true, true}},
        {"filter found rows",
         [&](OptimizeState& s) { ApplyListOutcome(s, outcome(true, false)); },
         {false, false, true}},
        {"edit of the window's step", [](OptimizeState& s) { EndRangeEdit(s, 9, 3); }, {false, false, true}},
        {"saved", [](OptimizeState& s) { MarkListSaved(s); }, {false, false, false}},
        {"sorted",
         [&](OptimizeState& s) { ApplyListOutcome(s, outcome(true, std::nullopt)); },
         {false, false, true}},
        {"refused sort click",
         [&](OptimizeState& s) { ApplyListOutcome(s, outcome(std::nullopt, std::nullopt)); },
         {false, false, true}},
        {"edit of the Ra window", [](OptimizeState& s) { EndRangeEdit(s, 9, 2); }, {false, true, true}},
        {"filter found none",
         [&](OptimizeState& s) { ApplyListOutcome(s, outcome(false, false)); },
         {false, false, false}},
        {"edit of a range", [](OptimizeState& s) { EndRangeEdit(s, 7, 3); }, {true, false, false}},
        {"enumeration without candidates",
         [](OptimizeState& s) {
             // A completed run without candidates leaves all three buttons off: there is nothing
             // to filter or save, and computing waits for an edited range.
             ApplyEnumerationOutcome(s, {u"计算完成，桩数：0 根"_s, kBlack, true, false});
         },
         {false, false, false}},
        {"edit of the first range cell",
         [](OptimizeState& s) { EndRangeEdit(s, 0, 1); },
         {true, false, false}},
        {"enumeration stopped by a failed check",
         [](OptimizeState& s) {
             // A run that did not complete leaves computing possible, so it can be started again
             // without an edit.
             ApplyEnumerationOutcome(s, {u"运行中止，主界面可查看中止位置、原因"_s, kBlack, false, false});
         },
         {true, false, false}},
    };
    // One state goes through all the steps, so a step added or moved changes the start of those
    // after it. The event name in the message tells which one failed.
    OptimizeState state = OptimizeStartState();
    for (const Step& step : steps) {
        step.apply(state);
        EXPECT_EQ(Shown(state), step.after) << step.event;
    }
}

TEST(OptimizeState, ExpandShowsTheNotesAndTheDetailsTogether) {
    struct Expect {
        bool notes, details;
        QString text;
    };
    OptimizeState state = OptimizeStartState();
    const auto shown = [](const OptimizeState& s) {
        const OptimizeView v = RenderOptimizeScreen(s, 0);
        return Expect{v.notesShown, v.detailColumnsShown, v.expandText};
    };
    // The third entry is not the first again: folding also hides the notes, which the start state
    // shows. The button text names what the next click will do.
    const Expect sequence[] = {{true, false, u"展开"_s}, {true, true, u"折叠"_s}, {false, false, u"展开"_s}};
    for (const Expect& e : sequence) {
        // Looked at before the toggle, so the first entry describes the untouched start state.
        const Expect s = shown(state);
        EXPECT_EQ(s.notes, e.notes);
        EXPECT_EQ(s.details, e.details);
        EXPECT_EQ(s.text, e.text);
        ToggleExpanded(state);
    }

    // A project opened folds what was expanded and leaves the rest: the notes stay as they were.
    const RangeTexts ranges = OptimizeStartState().ranges;
    OptimizeState start = OptimizeStartState();
    EXPECT_TRUE(RestoredOptimizeState(start, ranges, u"0"_s, u"0"_s).notesShown);
    // Expanded once. Restoring then folds it, and the notes go too, while in the line above a
    // state that was never expanded keeps them.
    ToggleExpanded(start);
    const OptimizeState folded = RestoredOptimizeState(start, ranges, u"0"_s, u"0"_s);
    EXPECT_FALSE(folded.expanded);
    EXPECT_FALSE(folded.notesShown);
}

TEST(OptimizeState, RestoreStartsOverButKeepsTheSortOrders) {
    OptimizeState state = OptimizeStartState();
    ApplyEnumerationOutcome(state, {u"计算完成，桩数：144 根"_s, kBlack, true, true});
    ListActionOutcome filter;
    // The filtered list is put on show so that the comparison below can see the restore go back to
    // the full one.
    filter.showFilteredList = true;
    ApplyListOutcome(state, filter);
    state.sort.raOrder = SortOrder::Descending;
    RangeTexts ranges = state.ranges;
    ranges[1] = {u"800"_s, u"900"_s, u"100"_s};
    const OptimizeState restored = RestoredOptimizeState(state, ranges, u"1"_s, u"2"_s);
    // Built from the start state, so the buttons, the status line and the list shown must all have
    // gone back, leaving the given texts and the sort order as the only differences.
    OptimizeState expected = OptimizeStartState();
    expected.ranges = ranges;
    expected.raMin = u"1"_s;
    expected.raMax = u"2"_s;
    expected.sort.raOrder = SortOrder::Descending;
    EXPECT_EQ(restored, expected);
}

TEST(OptimizeState, TheFilterShowsItsListAndARunTheFullOne) {
    OptimizeState state = OptimizeStartState();
    ListActionOutcome found;
    found.message = u"筛选完成，桩数：1 根"_s;
    found.showFilteredList = true;
    ApplyListOutcome(state, found);
    OptimizeView view = RenderOptimizeScreen(state, 1);
    EXPECT_FALSE(view.fullListShown);
    EXPECT_TRUE(view.filteredListShown);
    EXPECT_EQ(view.status, u"筛选完成，桩数：1 根"_s);
    ListActionOutcome sorted;  // a sort keeps the list shown
    sorted.message = u"Ra升序排列完成"_s;
    ApplyListOutcome(state, sorted);
    EXPECT_TRUE(RenderOptimizeScreen(state, 1).filteredListShown);
    // Starting a run is enough to bring the full list back and clear the status line; no outcome
    // has been applied yet.
    BeginEnumeration(state);
    view = RenderOptimizeScreen(state, 0);
    EXPECT_TRUE(view.fullListShown);
    EXPECT_FALSE(view.filteredListShown);
    EXPECT_EQ(view.status, QString());
}

TEST(OptimizeState, WorkHoldsTheControlsAndGivesBackTheStatusLine) {
    OptimizeState state = OptimizeStartState();
    ApplyEnumerationOutcome(state, {u"计算完成，桩数：300000 根"_s, kBlack, true, true});
    ShowStatus(state, u"Ra升序排列完成"_s, kBlack);

    BeginWork(state);
    ShowWorkProgress(state, u"已存盘 150,000 / 300,000 行"_s, 150000, 300000);
    // The row count is passed as full, so the chart and CSV buttons are off because of the work
    // and not for want of rows.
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
    // Progress counts in thousandths: 150000 of 300000 gives 500.
    EXPECT_EQ(view.progress, 500);
    EXPECT_EQ(view.status, u"已存盘 150,000 / 300,000 行"_s);

    // Stopped: the notice, then the next work covers what the notice covered.
    EndWork(state);
    // Shown after the work has ended, as a notice laid over the status line; the message
    // underneath is kept.
    ShowStopNotice(state, u"存盘已停止，原文件未改动"_s);
    view = RenderOptimizeScreen(state, 300000);
    EXPECT_EQ(view.status, u"存盘已停止，原文件未改动"_s);
    // The buttons are back to what the enumeration left, so holding them during the work did not
    // overwrite their own states.
    EXPECT_EQ(Shown(state), (Buttons{false, true, true}));
    EXPECT_FALSE(view.progressShown);
    EXPECT_EQ(view.computeText, u"计算"_s);
    BeginWork(state);
    EndWork(state);
    // The work in between dropped the notice, and the sort message from before the first work
    // shows again.
    EXPECT_EQ(RenderOptimizeScreen(state, 300000).status, u"Ra升序排列完成"_s);

    // A notice another message replaced is not brought back.
    ShowStopNotice(state, u"排序已停止"_s);
    // An ordinary message replaces the notice and also becomes the one to return to, so the next
    // work ends on the export text and not on the older sort message.
    ShowStatus(state, u"已导出：a.csv"_s, kBlack);
    BeginWork(state);
    EndWork(state);
    EXPECT_EQ(RenderOptimizeScreen(state, 300000).status, u"已导出：a.csv"_s);
}

}  // namespace
}  // namespace ormolan
