/*
 * Holds the rules by which the main screen's state changes, as functions on a MainScreenState. The
 * setters for inputs return at once when the value is the same; otherwise they store it and drop
 * the old results through ResetResults, and the text ones also apply the verdict of an input rule.
 * Compute ties the parts together: RequestOf takes the inputs out of the state, ComputeCapacity
 * works on them, ApplyOutcome writes the answer back and ShowPileNotes adds to the status line.
 * While derivedFrom is set, the grid's layer inputs and the layer count are locked and change
 * through ShowDerivedRows.
 */
#include "mainscreenstate.h"

#include <algorithm>

#include "calc/conclusion.h"

namespace ormolan {
namespace {

// Without a status to show only the text is emptied; statusShown and statusColour stay as they
// were. The input's colour is set either way, so a corrected input loses its old one.
void ApplyVerdict(MainScreenState& state, const InputVerdict& verdict, Argb& inputColour) {
    if (verdict.showStatus)
        ShowStatus(state, verdict.message, verdict.statusColour);
    else
        state.statusText.clear();
    inputColour = verdict.inputColour;
}

void SetInputColour(MainScreenState& state, ScreenInput input, Argb colour) {
    switch (input) {
        case ScreenInput::None:
            break;
        case ScreenInput::Diameter:
            state.diameterColour = colour;
            break;
        case ScreenInput::StraightLength:
            state.straightColour = colour;
            break;
        case ScreenInput::Coefficient:
            state.coefficientColour = colour;
            break;
    }
}

// The basis list is left out on purpose: ChangeMode may turn it off, and this must not turn it on.
void ApplyEnabledStates(MainScreenState& state, const EnabledStates& states) {
    state.basisLabelEnabled = states.basisLabel;
    state.coefficientSwitchEnabled = states.coefficientSwitch;
    state.coefficientInputEnabled = states.coefficientInput;
}

}  // namespace

const QStringList& DiameterItems() {
    static const QStringList items = {"1000", "1100", "1200", "1300", "1400", "1500",
                                      "1600", "1700", "1800", "1900", "2000"};
    return items;
}

const QStringList& StraightItems() {
    static const QStringList items = {"  100", "  200", "  300", "  400", "  500", "  600",
                                      "  700", "  800", "  900", "1000",  "1100",  "1200"};
    return items;
}

// The order is that of the grid's columns, as StartState copies the texts slot by slot.
const LayerTexts& DefaultLayerTexts() {
    static const LayerTexts texts = {"1", "1.00", "中风化", "较完整", "0.65", "25.00", "9000.00", "800.00"};
    return texts;
}

// Sets the fields directly rather than through the commit functions, so no rule runs and no status
// or colour comes from the starting texts.
MainScreenState StartState() {
    MainScreenState state;
    state.diameterLabel = QStringLiteral("桩  身   直   径 d (mm)");
    state.diameterText = DiameterItems().front();
    state.straightLabel = QStringLiteral("椭圆直段长度 c (mm)");
    state.straightItems = StraightItems();
    state.straightText = QStringLiteral("0");
    state.coefficientText = QStringLiteral("1.1");
    state.rows.resize(1);
    for (std::size_t column = 0; column < DefaultLayerTexts().size(); ++column)
        state.rows[0][column] = DefaultLayerTexts()[column];
    return state;
}

// Replays stored inputs through the same functions the screen uses, so labels, colours and enabled
// states come out as if they had been entered. The section goes first because ChangeSection puts
// in a straight length of its own, which the stored one must replace. The coefficient switch
// precedes the mode because ChangeMode derives its enabled states from it.
MainScreenState StateOfInputs(const CapacityRequest& inputs, bool expanded) {
    MainScreenState state = StartState();
    ChangeSection(state, inputs.section);
    CommitDiameterText(state, inputs.sizeText1);
    CommitStraightText(state, inputs.sizeText2);
    SetCoefficientOn(state, inputs.coefficientOn);
    CommitCoefficientText(state, inputs.coefficientText);
    ChangeLayerCount(state, static_cast<int>(inputs.layers.size()));
    ChangeMode(state, inputs.mode);
    ChangeBasis(state, inputs.basis);
    // Bounded by both sizes, since ChangeLayerCount clamps the count: with no stored layers one
    // row remains and keeps its starting texts.
    for (std::size_t row = 0; row < inputs.layers.size() && row < state.rows.size(); ++row)
        for (std::size_t column = 0; column < inputs.layers[row].size(); ++column)
            state.rows[row][column] = inputs.layers[row][column];
    state.precision = inputs.precision;
    state.expanded = expanded;
    state.checks = inputs.checks.trimmed();
    state.layerNames = inputs.layerNames;
    return state;
}

void SetChecks(MainScreenState& state, const ChecksTexts& checks) {
    // Both sides are trimmed here, so a change of outer blanks alone does not throw away the
    // results.
    ChecksTexts trimmed = checks.trimmed();
    if (trimmed == state.checks) return;
    state.checks = std::move(trimmed);
    ResetResults(state);
}

ColumnSet VisibleColumns(const MainScreenState& state) {
    return VisibleColumns(state.mode, state.basis, state.expanded);
}

void ShowStatus(MainScreenState& state, const QString& text, Argb colour) {
    state.statusShown = true;
    state.statusColour = colour;
    state.statusText = text;
}

// The status line and the result cells in the grid are not touched; the cells are emptied by a
// write of the next outcome.
void ResetResults(MainScreenState& state) {
    state.results = ResultTexts{};
    state.methodLine = MethodLine{};
    state.resultsShown = false;
}

void ChangeSection(MainScreenState& state, SectionType section) {
    if (state.section == section) return;
    state.section = section;
    const SectionInputs inputs = SectionInputsFor(section);
    state.diameterLabel = inputs.diameterLabel;
    state.straightLabel = inputs.straightLabel;
    state.straightEnabled = inputs.straightEnabled;
    state.straightItems = inputs.straightItems;
    state.straightItem = -1;
    // Three cases: a valid index selects that item and takes its text, an index past the list
    // empties the text, and a negative one means free text. The first two do not run the length
    // rule.
    if (inputs.straightItemIndex >= 0 && inputs.straightItemIndex < inputs.straightItems.size()) {
        state.straightItem = inputs.straightItemIndex;
        state.straightText = inputs.straightItems[inputs.straightItemIndex];
    } else if (inputs.straightItemIndex >= 0) {
        state.straightText.clear();
    } else {
        // Goes through the commit so that the text is judged and coloured; if it equals the
        // present text, nothing happens there.
        CommitStraightText(state, inputs.straightText);
    }
    ResetResults(state);
}

void CommitDiameterText(MainScreenState& state, const QString& text) {
    if (state.diameterText == text) return;
    state.diameterText = text;
    ResetResults(state);
    ApplyVerdict(state, DiameterRule(text), state.diameterColour);
}

void CommitStraightText(MainScreenState& state, const QString& text) {
    if (state.straightText == text) return;
    state.straightText = text;
    // Typed text is no longer a chosen item, even if it reads the same as one in the list.
    state.straightItem = -1;
    ResetResults(state);
    ApplyVerdict(state, StraightLengthRule(text), state.straightColour);
}

void SetCoefficientOn(MainScreenState& state, bool on) {
    if (state.coefficientOn == on) return;
    state.coefficientOn = on;
    state.coefficientInputEnabled = on;
    ResetResults(state);
}

void CommitCoefficientText(MainScreenState& state, const QString& text) {
    if (state.coefficientText == text) return;
    state.coefficientText = text;
    ResetResults(state);
    ApplyVerdict(state, CoefficientRule(text), state.coefficientColour);
}

void ChangeMode(MainScreenState& state, ResistanceMode mode) {
    if (state.mode == mode) return;
    state.mode = mode;
    const EnabledStates states = EnabledStatesFor(mode, state.coefficientOn);
    ApplyEnabledStates(state, states);
    // One way only: a mode can switch the list off, but changing to another mode does not switch
    // it on again. ToggleBasisList does that.
    if (states.basisListDisabled) state.basisListEnabled = false;
    state.modeLabelColour = ModeLabelColour(mode);
    const InputVerdict status = ModeStatus(mode);
    // The mode's message replaces whatever the line showed, including the verdict on an earlier
    // input.
    ShowStatus(state, status.message, status.statusColour);
    ResetResults(state);
}

void ChangeBasis(MainScreenState& state, InterpolationBasis basis) {
    if (state.basis == basis) return;
    state.basis = basis;
    state.basisLabelColour = BasisLabelColour(basis);
    // The list can be operated only outside mode 0, where this equals the mode's states;
    // code that changes the basis in mode 0 keeps that mode's states.
    ApplyEnabledStates(state, EnabledStatesFor(state.mode, state.coefficientOn));
    ResetResults(state);
}

void ToggleBasisList(MainScreenState& state) {
    state.basisListEnabled = !state.basisListEnabled;
}

// Counts outside the range are brought into it, so 0 becomes 1. New rows start out empty except
// for their number, and rows cut off lose their texts.
void ChangeLayerCount(MainScreenState& state, int n) {
    n = std::clamp(n, 1, kMaxLayers);
    if (state.layerCount == n || !state.derivedFrom.isEmpty()) return;
    state.layerCount = n;
    state.rows.resize(static_cast<std::size_t>(n));
    // Numbers all rows anew from 1, overwriting any other text in the layer column.
    for (int row = 0; row < n; ++row)
        state.rows[static_cast<std::size_t>(row)][ColumnSlot(LayerColumn::Layer)] = QString::number(row + 1);
    ResetResults(state);
}

void ToggleExpanded(MainScreenState& state) {
    state.expanded = !state.expanded;
}

// Leaves the results alone, so text may change while a cell is being edited; FinishCellEdit drops
// them afterwards.
void SetCell(MainScreenState& state, int row, LayerColumn column, const QString& text) {
    if (row < 0 || row >= static_cast<int>(state.rows.size()) || ColumnIndex(column) < 0 ||
        ColumnIndex(column) >= kLayerColumnCount)
        return;
    // Rows derived from a borehole refuse their input columns, while result columns stay open so
    // that ApplyOutcome can still fill them.
    if (!state.derivedFrom.isEmpty() && IsLayerInput(column)) return;
    state.rows[static_cast<std::size_t>(row)][ColumnSlot(column)] = text;
}

void ShowDerivedRows(MainScreenState& state, const CapacityRequest& derived, const QString& borehole) {
    // The lock has to be lifted first, or ChangeLayerCount would refuse the new count when other
    // derived rows are showing. It is set again near the end, once the rows are in place.
    state.derivedFrom.clear();
    ChangeLayerCount(state, int(derived.layers.size()));
    // ChangeLayerCount clamps the count and returns early when it is unchanged, so the rows are
    // brought to the exact size here before they are indexed.
    state.rows.resize(derived.layers.size());
    for (std::size_t row = 0; row < derived.layers.size(); ++row) {
        // Starts from an empty row, so result cells of the pile shown before do not remain beside
        // the new inputs.
        GridRowTexts cells;
        for (std::size_t column = 0; column < derived.layers[row].size(); ++column)
            cells[column] = derived.layers[row][column];
        state.rows[row] = cells;
    }
    // Only the soil part comes from the derived request; the other checks stay as entered.
    state.checks.soil = derived.checks.trimmed().soil;
    state.layerNames = derived.layerNames;
    state.derivedFrom = borehole;
    ResetResults(state);
}

void FinishCellEdit(MainScreenState& state) {
    ResetResults(state);
}

void TogglePrecisionChooser(MainScreenState& state) {
    state.precisionChooserShown = !state.precisionChooserShown;
}

CapacityRequest RequestOf(const MainScreenState& state) {
    CapacityRequest request;
    request.section = state.section;
    request.sizeText1 = state.diameterText;
    request.sizeText2 = state.straightText;
    request.mode = state.mode;
    request.basis = state.basis;
    request.coefficientOn = state.coefficientOn;
    request.coefficientText = state.coefficientText;
    request.precision = state.precision;
    request.checks = state.checks;
    // The count and the rows can differ after ShowDerivedRows, for instance with no derived layers
    // (count 1, no rows), so the smaller one is used.
    const std::size_t n = std::min(static_cast<std::size_t>(state.layerCount), state.rows.size());
    // The names of the layers the grid still holds.
    request.layerNames.assign(
        state.layerNames.begin(),
        state.layerNames.begin() + std::ptrdiff_t(std::min(n, state.layerNames.size())));
    while (!request.layerNames.empty() && request.layerNames.back().isEmpty()) request.layerNames.pop_back();
    request.layers.resize(n);
    for (std::size_t row = 0; row < n; ++row)
        for (std::size_t column = 0; column < request.layers[row].size(); ++column)
            request.layers[row][column] = state.rows[row][column];
    return request;
}

// Applies the writes in the order given, so a later status or colour replaces an earlier one.
void ApplyOutcome(MainScreenState& state, const CapacityOutcome& outcome) {
    for (const ScreenWrite& write : outcome.writes) {
        switch (write.kind) {
            case ScreenWrite::Kind::ShowStatus:
                ShowStatus(state, write.text, write.colour);
                break;
            case ScreenWrite::Kind::EmptyStatus:
                state.statusText.clear();
                break;
            case ScreenWrite::Kind::InputColour:
                SetInputColour(state, write.input, write.colour);
                break;
            case ScreenWrite::Kind::SizeTexts:
                // These commits reset the results and may write to the status line when the text
                // differs, which is why the results are stored after the loop.
                CommitDiameterText(state, write.text);
                CommitStraightText(state, write.text2);
                break;
            case ScreenWrite::Kind::EmptyResultCells: {
                // write.row is a number of leading rows here, not an index: 3 empties the result
                // columns of rows 0 to 2. Negative or too large numbers are brought into range.
                const std::size_t rows =
                    std::min(static_cast<std::size_t>(std::max(write.row, 0)), state.rows.size());
                for (std::size_t row = 0; row < rows; ++row)
                    for (int column = kLayerInputColumnCount; column < kLayerColumnCount; ++column)
                        state.rows[row][static_cast<std::size_t>(column)].clear();
                break;
            }
            case ScreenWrite::Kind::Cell:
                SetCell(state, write.row, static_cast<LayerColumn>(write.column), write.text);
                break;
        }
    }
    // A stop leaves the results as Compute reset them; the message and the red input come last, so
    // they win over the writes.
    if (outcome.stop) {
        ShowStatus(state, outcome.stop->message, kRed);
        SetInputColour(state, outcome.stop->input, kRed);
        return;
    }
    state.resultColour = outcome.resultColour;
    state.results = outcome.texts;
    state.methodLine = MethodLineOf(outcome.result, state.precision);
}

namespace {

// The notes of a computed pile after what the compute showed on the status line: the refused
// inputs of its checks (red: the pile does not satisfy its checks) and the socket-depth hint.
// They are the screen's alone: the transcript, and with it the results file's message, stays
// as it was.
void ShowPileNotes(MainScreenState& state, const CapacityResult& result, ResultPrecision precision) {
    const PileConclusion conclusion = ConclusionOf(result);
    QStringList notes = ConclusionNotes(conclusion);
    // Uses the precision the pile was computed with, passed in from the request.
    if (const QString hint = SocketHintText(ChecksOf(result, precision).socket); !hint.isEmpty())
        notes << hint;
    if (notes.isEmpty()) return;
    // A status that is not shown counts as empty, so its old text is not joined to the notes.
    const QString shown = state.statusShown ? state.statusText : QString();
    // Red if a check has faults, otherwise magenta when the notes stand alone, otherwise the
    // colour already showing. A shown "A" with notes "B" and "C" becomes "A；B；C".
    const Argb colour = !conclusion.faults.empty() ? kRed : shown.isEmpty() ? kMagenta : state.statusColour;
    const QString text = notes.join(u'；');
    ShowStatus(state, shown.isEmpty() ? text : shown + u'；' + text, colour);
}

}  // namespace

// The reset comes first so that a stopped run shows no results of an earlier one. The request is
// kept as it was sent, even if the outcome then rewrites the size texts, and the notes come after
// ApplyOutcome because they are added to the status it leaves.
ComputeRun Compute(MainScreenState& state) {
    ComputeRun run;
    ResetResults(state);
    run.request = RequestOf(state);
    run.outcome = ComputeCapacity(run.request);
    ApplyOutcome(state, run.outcome);
    if (run.outcome.ok()) ShowPileNotes(state, run.outcome.result, run.request.precision);
    return run;
}

void ShowResultsEntered(MainScreenState& state) {
    state.resultsShown = true;
    state.precisionChooserShown = false;
}

// Looks at the result texts and not at resultsShown, which ShowResultsEntered sets: a pile can
// have results before that view is entered.
bool ResultShown(const MainScreenState& state) {
    return !state.results.ra.isEmpty();
}

// The section goes first, as its change would overwrite the pile's straight length. Cells of the
// remaining row that are not set below keep their texts.
void Load(MainScreenState& state, const CandidatePile& pile) {
    ChangeSection(state, pile.section);
    CommitDiameterText(state, pile.sizeText1);
    CommitStraightText(state, pile.sizeText2);
    ChangeLayerCount(state, 1);
    ChangeMode(state, ResistanceMode::Interpolated);
    ChangeBasis(state, InterpolationBasis::RockStrength);
    SetCell(state, 0, LayerColumn::SocketLength, pile.depthText);
    SetCell(state, 0, LayerColumn::Frk, pile.frkText);
    state.layerNames.clear();  // another pile's layer
}

}  // namespace ormolan
