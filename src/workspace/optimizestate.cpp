/*
 * Keeps the rules of the optimization screen: which status text an outcome gets, and which
 * controls may be used after each action. Edits, runs, sorts and filters change an OptimizeState
 * in place, and RenderOptimizeScreen derives the look of the controls from it without changing it.
 * The three permissions (compute, filter, save) outlast background work, and the working flag
 * masks them only when the view is made. Work is bracketed by BeginWork and EndWork, which put the
 * status line aside and bring it back, so an outcome or a stop notice has to be applied after
 * EndWork or it is overwritten.
 */
#include "optimizestate.h"

#include "optimize/enumeration.h"
#include "optimize/listactions.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

// Row 8 lies between the range rows and this one and belongs to neither, so reads of it give an
// empty text and writes are dropped.
constexpr int kRaWindowRow = 9;

bool IsRangeCell(int row, int column) {
    return row >= 0 && row < kRangeRows && column >= 1 && column <= 3;
}
bool IsRaWindowCell(int row, int column) {
    return row == kRaWindowRow && (column == 1 || column == 2);
}

// Both literals are passed without a length, so they must end in a null character. An empty unit,
// as for the enumeration, adds nothing.
QString CountOfText(const char16_t* what, qint64 done, qint64 total, const char16_t* unit) {
    return QString::fromUtf16(what) + GroupedCount(done) + u" / "_s + GroupedCount(total) +
           QString::fromUtf16(unit);
}

}  // namespace

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be local to this source.
const QString kStopNotice = u"运行中止，主界面可查看中止位置、原因"_s;

OptimizeStatus EnumerationStatus(const EnumerationOutcome& outcome) {
    switch (outcome.end) {
        case EnumerationResult::End::TooMany:
            return {TooManyCandidatesMessage(outcome.candidateCount), kRed};
        case EnumerationResult::End::Stopped:
            return {kStopNotice, kRed};
        case EnumerationResult::End::Cancelled:
            return {u"计算已停止"_s, kBlack};
        case EnumerationResult::End::Completed:
            break;
    }
    // Reached only by a completed run, as the other ends have returned above.
    if (outcome.rows == 0) return {u"调整优化项重新计算"_s, kBlack};
    return {u"计算完成，桩数："_s + QString::number(outcome.rows) + u" 根"_s, kBlack};
}

OptimizeStatus ListActionStatus(const ListActionOutcome& outcome) {
    const bool ascending = outcome.order == SortOrder::Ascending;
    switch (outcome.event) {
        // An empty status, which ApplyListOutcome still writes, so the line is blanked.
        case ListEvent::None:
            return {};
        case ListEvent::NothingToSort:
            return {u"无需排序"_s, kBlack};
        case ListEvent::NotSortable:
            return {u"仅支持d、Ra排序"_s, kBlack};
        case ListEvent::Sorted:
            // Column 2 is worded as d and any other sorted column as Ra, so a further sortable
            // column needs its own text here.
            if (outcome.column == 2) return {ascending ? u"d升序排列完成"_s : u"d降序排列完成"_s, kBlack};
            return {ascending ? u"Ra升序排列完成"_s : u"Ra降序排列完成"_s, kBlack};
        case ListEvent::RaWindowRefused:
            return {outcome.error, kRed};
        case ListEvent::Filtered:
            if (outcome.count == 0) return {u"无满足条件桩，调整区间再筛选"_s, kBlack};
            return {u"筛选完成，桩数："_s + QString::number(outcome.count) + u" 根"_s, kBlack};
    }
    return {};
}

QString WorkProgressText(OptimizeWork work, qint64 done, qint64 total) {
    switch (work) {
        case OptimizeWork::Enumeration:
            return CountOfText(u"已计算 ", done, total, u"");
        case OptimizeWork::Save:
            return CountOfText(u"已存盘 ", done, total, u" 行");
        case OptimizeWork::Sort:
            return CountOfText(u"正在排序 ", done, total, u" 行");
        case OptimizeWork::Filter:
            return CountOfText(u"已筛选 ", done, total, u" 行");
        case OptimizeWork::Csv:
            return CountOfText(u"已导出 ", done, total, u" 行");
    }
    return {};
}

// The save and export texts say that the file is unchanged, so whatever stops such a write has to
// keep that true.
QString WorkStoppedText(OptimizeWork work) {
    switch (work) {
        case OptimizeWork::Enumeration:
            return u"计算已停止"_s;
        case OptimizeWork::Save:
            return u"存盘已停止，原文件未改动"_s;
        case OptimizeWork::Sort:
            return u"排序已停止"_s;
        case OptimizeWork::Filter:
            return u"筛选已停止"_s;
        case OptimizeWork::Csv:
            return u"导出已停止，原文件未改动"_s;
    }
    return {};
}

QString CsvExportedText(const QString& fileName) {
    return u"已导出："_s + fileName;
}

OptimizeState OptimizeStartState() {
    OptimizeState state;
    const RangeGridTexts defaults = RangeGridDefaults();
    state.ranges = RangeTextsOf(defaults);
    state.raMin = defaults[kRaWindowRow][1];
    state.raMax = defaults[kRaWindowRow][2];
    return state;
}

OptimizeState RestoredOptimizeState(const OptimizeState& state, const RangeTexts& ranges,
                                    const QString& raMin, const QString& raMax) {
    OptimizeState restored = OptimizeStartState();
    restored.ranges = ranges;
    restored.raMin = raMin;
    restored.raMax = raMax;
    restored.sort = state.sort;
    // The restored screen starts folded, so notes opened together with the detail columns close.
    // Notes showing while folded, as at start-up, stay.
    restored.notesShown = state.notesShown && !state.expanded;
    return restored;
}

void SetRangeCell(OptimizeState& state, int row, int column, const QString& text) {
    // Grid columns count from 1 and the stored texts from 0: the step in column 3 goes to index 2.
    if (IsRangeCell(row, column))
        state.ranges[std::size_t(row)][std::size_t(column - 1)] = text;
    else if (IsRaWindowCell(row, column))
        (column == 1 ? state.raMin : state.raMax) = text;
}

QString RangeCell(const OptimizeState& state, int row, int column) {
    if (IsRangeCell(row, column)) return state.ranges[std::size_t(row)][std::size_t(column - 1)];
    if (IsRaWindowCell(row, column)) return column == 1 ? state.raMin : state.raMax;
    return {};
}

// The text is not compared with the old one, so ending an edit without a change also allows the
// action.
void EndRangeEdit(OptimizeState& state, int row, int column) {
    if (IsRangeCell(row, column))
        state.computeAllowed = true;
    else if (IsRaWindowCell(row, column))
        state.filterAllowed = true;
}

void ToggleExpanded(OptimizeState& state) {
    state.expanded = !state.expanded;
    // Follows the new value of expanded rather than flipping itself. From the start state, folded
    // with notes shown, the first toggle leaves the notes shown and the second hides them.
    state.notesShown = state.expanded;
}

void ShowStatus(OptimizeState& state, const QString& text, Argb colour) {
    state.status = text;
    state.statusColour = colour;
}

void BeginEnumeration(OptimizeState& state) {
    state.shown = CandidateListShown::Full;
    ShowStatus(state, QString(), kBlack);
}

void ApplyEnumerationOutcome(OptimizeState& state, const EnumerationOutcome& outcome) {
    const OptimizeStatus status = EnumerationStatus(outcome);
    ShowStatus(state, status.text, status.colour);
    // A refused, cancelled or oversized run keeps computeAllowed, so it can be started again
    // without an edit.
    if (outcome.end != EnumerationResult::End::Completed) return;
    state.computeAllowed = false;
    if (outcome.rows > 0) {
        state.filterAllowed = true;
        state.saveAllowed = true;
    }
}

// computeAllowed is left alone, so the run can be repeated at once.
void ApplyStoppedEnumeration(OptimizeState& state) {
    state.filterAllowed = false;
    state.saveAllowed = false;
}

void ApplyListOutcome(OptimizeState& state, const ListActionOutcome& outcome) {
    if (outcome.event == ListEvent::Filtered) state.shown = CandidateListShown::Filtered;
    const OptimizeStatus status = ListActionStatus(outcome);
    ShowStatus(state, status.text, status.colour);
    if (outcome.event == ListEvent::Sorted) state.saveAllowed = true;
    if (outcome.event == ListEvent::Filtered) {
        // Stays off until EndRangeEdit on the Ra window or a completed enumeration with rows turns
        // it on.
        state.filterAllowed = false;
        state.saveAllowed = outcome.count > 0;
    }
}

void MarkListSaved(OptimizeState& state) {
    state.saveAllowed = false;
}

void BeginWork(OptimizeState& state) {
    // A stop notice gives way to what it covered.
    if (!state.stopNotice.isEmpty() && state.status == state.stopNotice) {
        // Example: with "A" on the line a save is stopped and its notice covers "A". The next work
        // puts "A" aside, not the notice, so EndWork shows "A" again. If another status has
        // replaced the notice meanwhile, the texts differ and that newer status is kept instead.
        state.statusUnderWork = state.statusUnderStop;
        state.statusUnderWorkColour = state.statusUnderStopColour;
    } else {
        state.statusUnderWork = state.status;
        state.statusUnderWorkColour = state.statusColour;
    }
    // The covered stop status is read only while this is non-empty, so clearing it retires both.
    state.stopNotice.clear();
    state.working = true;
    state.progress = 0;
}

void ShowWorkProgress(OptimizeState& state, const QString& text, qint64 done, qint64 total) {
    // Multiplied before dividing, in 64 bits, because done / total alone would be 0 until the end:
    // 1,234,567 of 5,000,000 gives 246. A total of 0 gives 0. Nothing is clamped, so done must not
    // exceed total.
    state.progress = total > 0 ? int(done * kProgressSteps / total) : 0;
    ShowStatus(state, text, kBlack);
}

void EndWork(OptimizeState& state) {
    state.working = false;
    state.progress = 0;
    ShowStatus(state, state.statusUnderWork, state.statusUnderWorkColour);
}

void ShowStopNotice(OptimizeState& state, const QString& text) {
    // Saved before ShowStatus overwrites it; BeginWork takes it from here.
    state.statusUnderStop = state.status;
    state.statusUnderStopColour = state.statusColour;
    ShowStatus(state, text, kBlack);
    state.stopNotice = text;
}

OptimizeView RenderOptimizeScreen(const OptimizeState& state, qsizetype shownRows) {
    OptimizeView view;
    const bool idle = !state.working;
    view.rangesEnabled = idle;
    view.listsEnabled = idle;
    view.fullListShown = state.shown == CandidateListShown::Full;
    view.filteredListShown = !view.fullListShown;
    view.computeText = idle ? u"计算"_s : u"停止"_s;
    // While work goes on this button is the stop button, so it is enabled even when computeAllowed
    // is false.
    view.computeEnabled = idle ? state.computeAllowed : true;
    view.filterEnabled = idle && state.filterAllowed;
    view.saveEnabled = idle && state.saveAllowed;
    // Depends on the rows shown, not on a permission, so a list already saved can still be charted
    // and exported.
    view.chartEnabled = idle && shownRows > 0;
    view.csvEnabled = view.chartEnabled;
    view.progressShown = state.working;
    view.progress = state.working ? state.progress : 0;
    view.status = state.status;
    view.statusColour = state.statusColour;
    view.expandText = state.expanded ? u"折叠"_s : u"展开"_s;
    view.notesShown = state.notesShown;
    view.detailColumnsShown = state.expanded;
    return view;
}

}  // namespace ormolan
