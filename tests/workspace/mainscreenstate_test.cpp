// The main screen's rules on its state alone, without a widget.

#include "workspace/mainscreenstate.h"

#include <gtest/gtest.h>

using namespace ormolan;

// gtest finds this overload through the argument's type, as QString and the function share the
// global namespace. The quotes make an empty text or a leading blank, as in " 800", visible in a
// failure.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The start state with the results of one successful "计算" on it.
MainScreenState Computed() {
    // Filling in the results and showing them are two calls, and both are made here so that a test
    // can see either one withdrawn.
    MainScreenState state = StartState();
    const ComputeRun run = Compute(state);
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this function
    // has to return a state.
    EXPECT_TRUE(run.outcome.ok());
    ShowResultsEntered(state);
    return state;
}

}  // namespace

TEST(MainScreenState, StartStateIsTheScreenAtStartUp) {
    const MainScreenState s = StartState();
    EXPECT_EQ(s.section, SectionType::Round);
    EXPECT_EQ(s.diameterText, "1000");
    EXPECT_EQ(s.straightText, "0");
    EXPECT_FALSE(s.straightEnabled);
    EXPECT_EQ(s.layerCount, 1);
    // ASSERT, since the lines below index row 0 and would read past the end of an empty list.
    ASSERT_EQ(s.rows.size(), 1u);
    EXPECT_EQ(s.rows[0][ColumnSlot(LayerColumn::Layer)], "1");
    EXPECT_EQ(s.rows[0][ColumnSlot(LayerColumn::Frk)], "25.00");
    EXPECT_EQ(s.rows[0][ColumnSlot(LayerColumn::Qu)], "");
    EXPECT_EQ(s.mode, ResistanceMode::Interpolated);
    EXPECT_FALSE(s.basisListEnabled);
    EXPECT_EQ(s.coefficientText, "1.1");
    EXPECT_FALSE(s.coefficientInputEnabled);
    EXPECT_EQ(s.precision, ResultPrecision::Units);
    EXPECT_FALSE(s.statusShown);
    EXPECT_FALSE(s.resultsShown);
    // The overload on the state has to agree with the one on plain values; the last argument is
    // the expanded flag, false at the start.
    EXPECT_EQ(VisibleColumns(s),
              VisibleColumns(ResistanceMode::Interpolated, InterpolationBasis::RockStrength, false));
}

TEST(MainScreenState, ComputeWritesResultsAndTheLayerRow) {
    const MainScreenState s = Computed();
    EXPECT_EQ(s.results.qu, "14085");
    EXPECT_EQ(s.resultColour, kGreen);
    EXPECT_TRUE(s.resultsShown);
    // The cell keeps the unrounded value while the summary follows the precision held: with Units,
    // 14084.807 becomes the 14085 above.
    EXPECT_EQ(s.rows[0][ColumnSlot(LayerColumn::Qu)], "14084.8070635942");
    EXPECT_FALSE(s.rows[0][ColumnSlot(LayerColumn::UsedQpr)].isEmpty());
    // The request is what the state holds.
    const CapacityRequest request = RequestOf(s);
    // Computing leaves the inputs as texts: the layer below still says "25.00", not 25.
    EXPECT_EQ(request.sizeText1, "1000");
    ASSERT_EQ(request.layers.size(), 1u);
    EXPECT_EQ(request.layers[0][ColumnSlot(LayerColumn::Frk)], "25.00");
}

TEST(MainScreenState, AStoppedComputeMarksTheInputAndShowsNoResult) {
    MainScreenState s = StartState();
    // Written straight to the field, because CommitDiameterText would already put up its own red
    // message and the test could not tell that Compute finds the bad size by itself.
    s.diameterText = "0";  // as if held without its rule
    const ComputeRun run = Compute(s);
    // ASSERT, because the stop is dereferenced below and is there only when the outcome is not ok.
    ASSERT_FALSE(run.outcome.ok());
    EXPECT_TRUE(s.statusShown);
    EXPECT_EQ(s.statusText, run.outcome.stop->message);
    EXPECT_EQ(s.statusColour, kRed);
    EXPECT_EQ(s.diameterColour, kRed);
    EXPECT_EQ(s.results.qu, "");
    EXPECT_FALSE(s.resultsShown);
}

TEST(MainScreenState, RectangleSidesAreExchangedThroughTheirRules) {
    MainScreenState s = StartState();
    // The section is changed first, as the straight length is disabled for the round start section
    // and becomes an input only here.
    ChangeSection(s, SectionType::Rectangular);
    EXPECT_TRUE(s.straightEnabled);
    // The shorter side goes in first on purpose. After the compute the fields themselves, not only
    // the request, read 1200 and 800.
    CommitDiameterText(s, "800");
    CommitStraightText(s, "1200");
    const ComputeRun run = Compute(s);
    ASSERT_TRUE(run.outcome.ok()) << s.statusText.toStdString();
    EXPECT_EQ(s.diameterText, "1200");
    EXPECT_EQ(s.straightText, "800");
    EXPECT_FALSE(s.results.qu.isEmpty());
}

TEST(MainScreenState, EveryInputChangeWithdrawsTheResults) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since none of the lambdas captures anything.
        void (*change)(MainScreenState&);
    } const cases[] = {
        {"section", [](MainScreenState& s) { ChangeSection(s, SectionType::Elliptical); }},
        {"diameter", [](MainScreenState& s) { CommitDiameterText(s, "1200"); }},
        {"straight", [](MainScreenState& s) { CommitStraightText(s, "5"); }},
        {"switch", [](MainScreenState& s) { SetCoefficientOn(s, true); }},
        {"coefficient", [](MainScreenState& s) { CommitCoefficientText(s, "1.2"); }},
        {"mode", [](MainScreenState& s) { ChangeMode(s, ResistanceMode::Specified); }},
        {"basis", [](MainScreenState& s) { ChangeBasis(s, InterpolationBasis::WeatheringAndDegree); }},
        {"layers", [](MainScreenState& s) { ChangeLayerCount(s, 2); }},
        {"cell edit", [](MainScreenState& s) { FinishCellEdit(s); }},
    };
    for (const Case& c : cases) {
        // A fresh computed state for each case: the first change already withdraws the results, so
        // on a shared state the later cases would pass without doing anything. Each value must
        // also differ from the one held, such as 1200 against 1000 or 2 layers against 1, because
        // a value already held runs no rule. FinishCellEdit takes no value and withdraws the
        // results even though no cell was changed here.
        MainScreenState s = Computed();
        c.change(s);
        EXPECT_FALSE(s.resultsShown) << c.what;
        EXPECT_EQ(s.results.qu, "") << c.what;
    }
}

TEST(MainScreenState, AValueAlreadyHeldRunsNoRule) {
    const MainScreenState computed = Computed();
    MainScreenState s = computed;
    ChangeSection(s, SectionType::Round);
    CommitDiameterText(s, "1000");
    ChangeMode(s, ResistanceMode::Interpolated);
    ChangeLayerCount(s, 1);
    SetCoefficientOn(s, false);
    // The whole state is compared, so a rule that ran and touched only a colour or the status line
    // would show up as well.
    EXPECT_EQ(s, computed);
}

TEST(MainScreenState, InputRulesShowTheirVerdicts) {
    MainScreenState s = StartState();
    CommitDiameterText(s, "0");
    EXPECT_EQ(s.statusText, "桩身直径数据有错");
    EXPECT_EQ(s.statusColour, kRed);
    EXPECT_EQ(s.diameterColour, kRed);
    // The good value has to undo both marks of the bad one, the message and the red label.
    CommitDiameterText(s, "1200");
    EXPECT_TRUE(s.statusShown);  // the logo does not come back
    EXPECT_EQ(s.statusText, "");
    EXPECT_EQ(s.diameterColour, kBlack);
    // A value outside the suggested 1.1 to 1.2 gets a hint in magenta, not an error in red. The
    // verdict comes although the coefficient switch is off.
    CommitCoefficientText(s, "1.5");
    EXPECT_EQ(s.statusText, "提示：极限端阻力调整系数规范建议1.1~1.2");
    EXPECT_EQ(s.statusColour, kMagenta);
}

TEST(MainScreenState, ModeRuleSetsStatesColourAndHint) {
    MainScreenState s = StartState();
    // The list is opened first, because it is disabled at the start and the mode change could not
    // be seen closing it.
    ToggleBasisList(s);
    EXPECT_TRUE(s.basisListEnabled);
    ChangeMode(s, ResistanceMode::Specified);
    EXPECT_FALSE(s.basisListEnabled);
    EXPECT_FALSE(s.basisLabelEnabled);
    EXPECT_FALSE(s.coefficientSwitchEnabled);
    EXPECT_EQ(s.modeLabelColour, ModeLabelColour(ResistanceMode::Specified));
    EXPECT_EQ(s.statusText, "提示：指定的值需自行确定其合理性");
    EXPECT_EQ(VisibleColumns(s),
              VisibleColumns(ResistanceMode::Specified, InterpolationBasis::RockStrength, false));
    ToggleExpanded(s);
    EXPECT_EQ(VisibleColumns(s),
              VisibleColumns(ResistanceMode::Specified, InterpolationBasis::RockStrength, true));
}

TEST(MainScreenState, LayerCountNumbersTheRowsAndKeepsTheUpperOnes) {
    MainScreenState s = StartState();
    ChangeLayerCount(s, 3);
    ASSERT_EQ(s.rows.size(), 3u);
    EXPECT_EQ(s.rows[2][ColumnSlot(LayerColumn::Layer)], "3");
    EXPECT_EQ(s.rows[2][ColumnSlot(LayerColumn::SocketLength)], "");
    EXPECT_EQ(s.rows[0][ColumnSlot(LayerColumn::SocketLength)], "1.00");
    // Rows count from 0 here, so index 2 is the layer numbered 3.
    SetCell(s, 2, LayerColumn::SocketLength, "2.5");
    SetCell(s, 5, LayerColumn::SocketLength, "9");  // no such row: ignored
    // Going down to 2 and back to 3 drops the row that held "2.5" and makes a new one, which must
    // not bring the old text back.
    ChangeLayerCount(s, 2);
    ChangeLayerCount(s, 3);
    EXPECT_EQ(s.rows[2][ColumnSlot(LayerColumn::SocketLength)], "");  // a removed row goes with its cells
    // Zero is raised to one layer, so there is still a row to index.
    ChangeLayerCount(s, 0);
    EXPECT_EQ(s.layerCount, 1);
}

TEST(MainScreenState, LoadPutsACandidateOnThroughTheRules) {
    MainScreenState s = Computed();
    // The layer count and the mode are moved away from their start values, so that the checks
    // below prove Load sets them and does not just find them in place.
    ChangeLayerCount(s, 3);
    ChangeMode(s, ResistanceMode::Specified);
    // After the section come the two sizes, the socket length and the frk text; the last two end
    // up in the single row that is left.
    Load(s, {SectionType::Elliptical, "1200", "300", "4.00", "30.00"});
    EXPECT_EQ(s.section, SectionType::Elliptical);
    EXPECT_EQ(s.diameterText, "1200");
    EXPECT_EQ(s.straightText, "300");
    EXPECT_EQ(s.layerCount, 1);
    EXPECT_EQ(s.mode, ResistanceMode::Interpolated);
    EXPECT_EQ(s.basis, InterpolationBasis::RockStrength);
    EXPECT_EQ(s.rows[0][ColumnSlot(LayerColumn::SocketLength)], "4.00");
    EXPECT_EQ(s.rows[0][ColumnSlot(LayerColumn::Frk)], "30.00");
    EXPECT_FALSE(s.resultsShown);
    // Computing once more shows that the loaded texts reach the request and are accepted together.
    const ComputeRun run = Compute(s);
    ASSERT_TRUE(run.outcome.ok());
    EXPECT_EQ(run.request.sizeText2, "300");
}

// A reopened screen: the inputs put back through their rules give the screen they came from,
// labels, colours, enabling and status line included.
TEST(MainScreenState, TheInputsOfAScreenGiveTheScreenBack) {
    // The expanded flag is handed over beside the request: false here, true further down, where
    // the screen was expanded.
    EXPECT_EQ(StateOfInputs(RequestOf(StartState()), false), StartState());

    MainScreenState typed = StartState();
    ChangeSection(typed, SectionType::Rectangular);
    // A text that is a number but not in plain form. It has to come back as "1.5e3", not as 1500,
    // and the side below keeps its leading blank.
    CommitDiameterText(typed, "1.5e3");
    CommitStraightText(typed, " 800");
    SetCoefficientOn(typed, true);
    CommitCoefficientText(typed, "1.2");
    // The layers come before the cells, since SetCell ignores a row that does not exist; with nine
    // layers, index 8 is the last one.
    ChangeLayerCount(typed, 9);
    ChangeMode(typed, ResistanceMode::LargerOfBoth);
    ChangeBasis(typed, InterpolationBasis::WeatheringAndDegree);
    SetCell(typed, 8, LayerColumn::Frk, "");
    SetCell(typed, 3, LayerColumn::SocketLength, "2.5");
    typed.precision = ResultPrecision::TwoDecimals;
    ToggleExpanded(typed);
    const MainScreenState back = StateOfInputs(RequestOf(typed), true);
    // Equality of the whole state also covers what is derived from the inputs, such as labels and
    // enabling, which the request itself does not list.
    EXPECT_EQ(back, typed);
    EXPECT_EQ(back.diameterText, "1.5e3");
    EXPECT_EQ(back.straightText, " 800");
    EXPECT_EQ(back.rows[3][ColumnSlot(LayerColumn::SocketLength)], "2.5");

    // A bad size comes back red, with its message, as typed.
    MainScreenState bad = StartState();
    CommitDiameterText(bad, "abc");
    EXPECT_EQ(StateOfInputs(RequestOf(bad), false), bad);
    // Needed beside the comparison above, which would also hold if neither state were marked red.
    EXPECT_EQ(StateOfInputs(RequestOf(bad), false).diameterColour, kRed);
}
