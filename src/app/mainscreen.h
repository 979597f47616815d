#pragma once
// The main screen MainFormLayer: the pile section, the rock layers with their grid, the
// results and the status line. The screen holds a MainScreenState, turns each user action
// into one of the state's rule functions and shows the state it gets back; it never reads
// its data back from a widget.

#include <QWidget>

#include "screen/capacityrequest.h"
#include "workspace/mainscreenstate.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ormolan {

class ClickLabel;
class ComboEdit;
class ElideLabel;
class LayerGrid;
class Workspace;
class WrapCheckBox;

// Controls of the main screen; their objectNames are in objectnames.h.
struct MainScreenControls {
    QLabel* title = nullptr;
    QPushButton* aboutButton = nullptr;
    QGroupBox* sectionGroup = nullptr;
    QLabel* sectionLabel = nullptr;
    QComboBox* sectionList = nullptr;
    QLabel* diameterLabel = nullptr;
    ComboEdit* diameterEdit = nullptr;
    QLabel* straightLabel = nullptr;
    ComboEdit* straightEdit = nullptr;
    QGroupBox* rockGroup = nullptr;
    QLabel* layerCountLabel = nullptr;
    QComboBox* layerCountList = nullptr;
    QLabel* modeLabel = nullptr;
    QComboBox* modeList = nullptr;
    ClickLabel* basisLabel = nullptr;
    QComboBox* basisList = nullptr;
    WrapCheckBox* coefficientSwitch = nullptr;
    QPushButton* expandButton = nullptr;
    QLabel* coefficientLabel = nullptr;
    ComboEdit* coefficientEdit = nullptr;
    LayerGrid* layerGrid = nullptr;
    QGroupBox* resultGroup = nullptr;
    QLabel* quLabel = nullptr;
    QLineEdit* quField = nullptr;
    QLabel* raLabel = nullptr;
    QLineEdit* raField = nullptr;
    QLabel* endShareLabel = nullptr;
    QLineEdit* endShareField = nullptr;
    QLabel* standardLabel = nullptr;
    QLabel* articleLabel = nullptr;
    QLabel* methodLine = nullptr;  // JGJ 94-2008 beside the results, when adopted or compared
    QPushButton* precisionButton = nullptr;
    QComboBox* precisionChooser = nullptr;
    QPushButton* computeButton = nullptr;
    QPushButton* viewButton = nullptr;
    QPushButton* optimizeButton = nullptr;
    QPushButton* exitButton = nullptr;
    QPushButton* chartButton = nullptr;
    QPushButton* checksButton = nullptr;    // "验算": the soil layers and the checks
    QPushButton* pileListButton = nullptr;  // "桩表": the pile list
    QLabel* logo = nullptr;
    ElideLabel* statusLine = nullptr;
};

// The status line while the main screen changes a pile of the list: "正在修改 ZH3".
QString PileEditNotice(const QString& name);

class MainScreen : public QWidget {
    Q_OBJECT
  public:
    MainScreen(Workspace& workspace, QWidget* parent = nullptr);
    ~MainScreen() override;

    const MainScreenControls& controls() const { return c_; }
    const MainScreenState& state() const { return state_; }
    // The title row (lb_cxm, "©"): a place for further small buttons of the main screen.
    QWidget* titleRow() { return this; }

    // Whether a successful compute's pile enters the calculation books.
    enum class BookEntry { Enters, None };
    // The compute action of "计算" (also run by the precision chooser): results withdrawn, the
    // request computed, the outcome shown; on success the pile enters the books and "结果"
    // takes the place of "计算", unless `entry` is None (a candidate of the optimization
    // screen). Returns the run.
    ComputeRun compute(BookEntry entry = BookEntry::Enters);
    // A pile from outside put onto the screen, every change through its rule.
    void load(const CandidatePile& pile);
    // Withdraws the shown results.
    void resetResults();
    // The enumeration's start: the status line shown, one layer interpolated on the rock
    // strength, through the rules. Returns the request the screen holds then.
    CapacityRequest prepareForCandidates();
    // Status line.
    void showStatus(const QString& text, Argb colour);
    // The pile's soil layers, load and body ("验算"), without blank soil rows at the end: a
    // change withdraws the results shown and counts as a committed input.
    const ChecksTexts& checks() const { return state_.checks; }
    void setChecks(const ChecksTexts& checks);
    // Commits what is typed but not yet committed (a field being edited, an open cell
    // editor), as leaving it does: before an action of the window takes the job.
    void commitPendingEdits();
    // A whole other screen (a project opened, 新建): every control shows `state`; no change
    // rule runs and no input counts as committed.
    void restore(const MainScreenState& state);
    // A pile of the list put onto the screen to be changed: its inputs through their rules
    // (the grid stays as expanded as it is), "正在修改" and its name on the status line.
    // A placed pile names the borehole its layers are derived at (`derivedFrom`): they are then
    // shown read-only, with "岩层由钻孔ZK1推算" on the status line.
    void openPile(const CapacityRequest& request, const QString& name, const QString& derivedFrom = {});
    // The rows of the placed pile being changed, derived anew (a change of the ground, an undo).
    void showDerivedRows(const CapacityRequest& derived, const QString& borehole);
    // The layers typed by hand again (the pile is no longer changed, or no longer placed).
    void endDerivedRows();
    // "结果" in place of "计算", as after a compute that entered the books.
    void showResultsEntered();
    // While "计算" runs (the pile list changes under it).
    bool computing() const { return computing_; }

  signals:
    // The compute action stopped at a check.
    void computeStopped();
    void viewRequested();      // "结果"
    void optimizeRequested();  // "★"
    void aboutRequested();     // "©"
    void exitRequested();      // "退出"
    void chartRequested();     // "曲线"
    void checksRequested();    // "验算"
    void pilesRequested();     // "桩表"

  private:
    void build();
    void connectHandlers();
    // Runs one action on the state and shows what changed; an exception becomes a red status.
    template <typename Action>
    void act(Action&& action, bool committed = true);
    void render(const MainScreenState& before, bool all);

    Workspace& workspace_;
    MainScreenState state_;
    MainScreenControls c_;
    bool computing_ = false;
};

}  // namespace ormolan
