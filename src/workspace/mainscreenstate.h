#pragma once
// The main screen as plain data, and every action on it as a function from state to state.
//
// The window holds one MainScreenState, turns each user action into one of the functions
// below and shows the state it gets back; nothing is read back from a widget. A function that
// changes an input runs that input's change rule, exactly as a user's change of the control
// does, so that code (the compute action's exchange of rectangle sides, the optimization
// screen's candidates) and the user go through the same rules.

#include <QString>
#include <QStringList>
#include <vector>

#include "book/pilerecord.h"
#include "screen/capacityrequest.h"
#include "screen/inputrules.h"
#include "screen/layercolumn.h"
#include "screen/methodline.h"
#include "screen/screentranscript.h"

namespace ormolan {

inline bool operator==(const ResultTexts& a, const ResultTexts& b) {
    return a.qu == b.qu && a.ra == b.ra && a.percent == b.percent;
}

struct MainScreenState {
    // The pile section (gpb_srcs).
    SectionType section = SectionType::Round;  // cbb_jmlx
    QString diameterLabel;                     // lb_dd
    QString diameterText;                      // cbe_dd, as last committed
    Argb diameterColour = kBlack;
    QString straightLabel;  // lb_tyzd
    bool straightEnabled = false;
    QStringList straightItems;  // items of cbe_tyzd
    int straightItem = -1;      // the item the section rule selected, -1 for free text
    QString straightText;       // cbe_tyzd, as last committed
    Argb straightColour = kBlack;

    // The rock layers (gpb_yscs).
    int layerCount = 1;  // cbb_yanchengshu item index + 1
    ResistanceMode mode = ResistanceMode::Interpolated;
    Argb modeLabelColour = kBlack;  // lb_chezhuduanzhuquzhi
    InterpolationBasis basis = InterpolationBasis::RockStrength;
    bool basisLabelEnabled = true;  // lb_chazhiyiju
    Argb basisLabelColour = kBlack;
    bool basisListEnabled = false;  // cbb_chazhiyiju
    bool coefficientOn = false;     // ckb_duanzhuxishu ticked
    bool coefficientSwitchEnabled = true;
    bool coefficientInputEnabled = false;  // lb_duanzhuxishu and cbe_duanzhuxishu
    QString coefficientText;               // cbe_duanzhuxishu, as last committed
    Argb coefficientColour = kBlack;
    bool expanded = false;           // cbt_kuozhanbiaoge shows "折叠"
    std::vector<GridRowTexts> rows;  // StringGrid_KC1, one row per layer
    ChecksTexts checks;  // "验算" (ChecksLayer): soil, load, body; no blank soil rows at the end
    std::vector<QString> layerNames;  // the rock layers' names of a pile from outside, kept with it
    // A pile placed on the ground: the borehole its rock and soil rows are derived at. The
    // layer count and the layers' input cells are then read-only (SetCell, ChangeLayerCount
    // leave them); empty for a pile typed by hand.
    QString derivedFrom;

    // The results (gpb_scjg) and the bottom rows.
    ResultTexts results;  // edt_Quk, edt_ra, edt_percent
    Argb resultColour = kGreen;
    MethodLine methodLine;  // lb_MethodLine: JGJ 94-2008 beside the results, when adopted or compared
    ResultPrecision precision = ResultPrecision::Units;  // popbox_jingdu
    bool precisionChooserShown = false;
    bool resultsShown = false;  // "结果" in place of "计算" (which is then disabled)

    // The status line: once shown, lb_shuoming hides the logo for good.
    bool statusShown = false;
    QString statusText;
    Argb statusColour = kRed;

    bool operator==(const MainScreenState&) const = default;
};

// Items of the size lists, in item order.
const QStringList& DiameterItems();  // cbe_dd
const QStringList& StraightItems();  // cbe_tyzd at start-up
// The default rock layer of row 0 at start-up, columns 0..7.
const LayerTexts& DefaultLayerTexts();

// The main screen as the program starts.
MainScreenState StartState();

// The screen holding `inputs` (a reopened project): the start screen with every input changed
// through its rule, in the order of the screen from top to bottom (section, sizes, the
// coefficient, layer count, mode, basis, the cells of the layer rows), then the precision and
// the expanded grid. No results are shown.
MainScreenState StateOfInputs(const CapacityRequest& inputs, bool expanded);

// Columns of StringGrid_KC1 shown for this state.
ColumnSet VisibleColumns(const MainScreenState& state);

// The status line: shows it (the logo goes for good) with a text and colour.
void ShowStatus(MainScreenState& state, const QString& text, Argb colour);
// Withdraws the shown results: empty result texts, "计算" shown and enabled, "结果" hidden.
void ResetResults(MainScreenState& state);

// Change rules of the inputs. Each does nothing when the value is the one already held, as a
// control reports no change then.
void ChangeSection(MainScreenState& state, SectionType section);
void CommitDiameterText(MainScreenState& state, const QString& text);
void CommitStraightText(MainScreenState& state, const QString& text);
void SetCoefficientOn(MainScreenState& state, bool on);
void CommitCoefficientText(MainScreenState& state, const QString& text);
void ChangeMode(MainScreenState& state, ResistanceMode mode);
void ChangeBasis(MainScreenState& state, InterpolationBasis basis);
void ToggleBasisList(MainScreenState& state);  // double click on lb_chazhiyiju
void ChangeLayerCount(MainScreenState& state, int n);
void ToggleExpanded(MainScreenState& state);  // cbt_kuozhanbiaoge
// A cell written without any rule (an editor's commit, or code); out-of-range cells are ignored,
// and so are the input cells of derived layers.
void SetCell(MainScreenState& state, int row, LayerColumn column, const QString& text);
// The end of a cell edit in StringGrid_KC1.
void FinishCellEdit(MainScreenState& state);
void TogglePrecisionChooser(MainScreenState& state);  // cbt_JingDu
// The pile's soil layers, load and body as "验算" leaves them (blank soil rows at the end
// dropped): a change withdraws the results.
void SetChecks(MainScreenState& state, const ChecksTexts& checks);

// The rows of a placed pile derived at `borehole` put in place of the screen's layers and soil
// rows (the layer count following), the results withdrawn; the layers read-only from now on.
void ShowDerivedRows(MainScreenState& state, const CapacityRequest& derived, const QString& borehole);

// What the compute action reads.
CapacityRequest RequestOf(const MainScreenState& state);
// Applies a compute outcome: the writes in order (writing the size texts runs their rules),
// then the stop or the result texts and colour.
void ApplyOutcome(MainScreenState& state, const CapacityOutcome& outcome);
// The compute action without the books: results withdrawn, the request computed and its
// outcome applied. Returns the outcome (with the request it was computed from).
struct ComputeRun {
    CapacityRequest request;
    CapacityOutcome outcome;
};
ComputeRun Compute(MainScreenState& state);
// A successful compute entered the books: "结果" in place of "计算", the chooser closed.
void ShowResultsEntered(MainScreenState& state);
// The result texts of a successful compute are on the screen: they stay until an input
// changes, whether or not the pile entered the books.
bool ResultShown(const MainScreenState& state);

// A pile put onto the main screen from outside (an optimization candidate): the section
// first (its rule resets the second size), the sizes, one layer interpolated on the rock
// strength, and the depth and strength of row 0. Every change runs its rule.
struct CandidatePile {
    SectionType section = SectionType::Round;
    QString sizeText1, sizeText2;
    QString depthText, frkText;  // columns 1 and 5 of row 0
};
void Load(MainScreenState& state, const CandidatePile& pile);

}  // namespace ormolan
