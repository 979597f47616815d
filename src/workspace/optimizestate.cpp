/*
 * Moves the optimization screen's state from step to step and derives from it what the controls
 * show. Editing a range reopens computing and editing the Ra window reopens filtering, while
 * outcomes of the enumeration and list actions adjust those permissions. RenderOptimizeScreen
 * combines them with the working flag and changes nothing. During long work, progress texts take
 * over the status line: BeginWork puts the earlier status aside and EndWork restores it, so
 * outcome messages and ShowStopNotice belong after EndWork.
 */
#include "optimizestate.h"

#include "optimize/enumeration.h"
#include "optimize/listactions.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

constexpr int kRaWindowRow = 9;

// Grid columns 1 to 3 map to slots 0 to 2 of a range row, hence the column - 1 in the accessors;
// column 0 is refused.
bool IsRangeCell(int row, int column) {
    return row >= 0 && row < kRangeRows && column >= 1 && column <= 3;
}
bool IsRaWindowCell(int row, int column) {
    return row == kRaWindowRow && (column == 1 || column == 2);
}

}  // namespace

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
    // Notes shown while the view was collapsed carry over; notes that came with the expanded view
    // do not.
    restored.notesShown = state.notesShown && !state.expanded;
    return restored;
}

void SetRangeCell(OptimizeState& state, int row, int column, const QString& text) {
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

// SetRangeCell leaves the permissions alone; ending the edit raises the one its cell affects,
// whether or not the text changed.
void EndRangeEdit(OptimizeState& state, int row, int column) {
    if (IsRangeCell(row, column))
        state.computeAllowed = true;
    else if (IsRaWindowCell(row, column))
        state.filterAllowed = true;
}

void ToggleExpanded(OptimizeState& state) {
    state.expanded = !state.expanded;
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
    ShowStatus(state, outcome.message, outcome.colour);
    if (outcome.disableCompute) state.computeAllowed = false;
    // False leaves both permissions as they were; it does not lower them.
    if (outcome.enableFilterAndSave) {
        state.filterAllowed = true;
        state.saveAllowed = true;
    }
}

void ApplyStoppedEnumeration(OptimizeState& state) {
    state.filterAllowed = false;
    state.saveAllowed = false;
}

void ApplyListOutcome(OptimizeState& state, const ListActionOutcome& outcome) {
    if (outcome.showFilteredList) state.shown = CandidateListShown::Filtered;
    ShowStatus(state, outcome.message, outcome.colour);
    // An unset optional keeps the current permission, while a set one may raise or lower it.
    if (outcome.filterAllowed) state.filterAllowed = *outcome.filterAllowed;
    if (outcome.saveAllowed) state.saveAllowed = *outcome.saveAllowed;
}

void MarkListSaved(OptimizeState& state) {
    state.saveAllowed = false;
}

void BeginWork(OptimizeState& state) {
    // A stop notice gives way to what it covered.
    if (!state.stopNotice.isEmpty() && state.status == state.stopNotice) {
        // With status "A" covered by notice "B", "A" is put aside, so EndWork brings back "A" and
        // the old notice does not return. If another status has replaced the notice, the else
        // branch keeps that one.
        state.statusUnderWork = state.statusUnderStop;
        state.statusUnderWorkColour = state.statusUnderStopColour;
    } else {
        state.statusUnderWork = state.status;
        state.statusUnderWorkColour = state.statusColour;
    }
    state.stopNotice.clear();
    state.working = true;
    state.progress = 0;
}

void ShowWorkProgress(OptimizeState& state, const QString& text, qint64 done, qint64 total) {
    // Multiplied before dividing, as integer division of 1 by 4 would give 0; a total of zero or
    // less shows no progress.
    state.progress = total > 0 ? int(done * kProgressSteps / total) : 0;
    ShowStatus(state, text, kBlack);
}

void EndWork(OptimizeState& state) {
    state.working = false;
    state.progress = 0;
    ShowStatus(state, state.statusUnderWork, state.statusUnderWorkColour);
}

void ShowStopNotice(OptimizeState& state, const QString& text) {
    // The covered status must be saved before ShowStatus overwrites it.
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
    // During work this button is the stop button, so it stays enabled whatever computeAllowed
    // says.
    view.computeEnabled = idle ? state.computeAllowed : true;
    view.filterEnabled = idle && state.filterAllowed;
    view.saveEnabled = idle && state.saveAllowed;
    // Depends on the number of rows in view, not on a stored permission.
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
