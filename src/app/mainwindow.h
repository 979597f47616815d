#pragma once
// The main window TVarn_FRM_Tesk1: a thin shell that builds the screens, stacks them in one
// place, switches between them and owns the Workspace, the save flow and the About box.

#include <QWidget>
#include <memory>

#include "mainscreen.h"
#include "viewerscreen.h"
#include "workspace/workspace.h"

class QScrollArea;
class QStackedLayout;

namespace ormolan {

class AboutBox;
class CandidateScatter;
class DesignScreen;
class ChartScreen;
class ChecksScreen;
class GroundScreen;
class OptimizeScreen;
class PileHistory;
class PileListScreen;
class ProjectController;
class LongWork;
class SaveFlow;

class MainWindow : public QWidget {
    Q_OBJECT
  public:
    enum class Screen { Main, Viewer, Optimize, Chart, CandidateChart, Checks, Piles, Ground, Design };

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Workspace& workspace() { return workspace_; }
    CalculationBooks books() const { return workspace_.books(); }  // made when asked

    MainScreen* mainScreen() const { return main_; }
    const MainScreenControls& controls() const { return main_->controls(); }
    // The viewer and the optimization screen are built right after the first frame is shown,
    // or at their first use, whichever comes first.
    ViewerScreen* viewerScreen();
    OptimizeScreen* optimizeScreen();
    // The capacity curves of the main screen's pile ("曲线"), and the optimization screen's
    // candidates at a glance ("图示"): screens of their own, built with the hidden ones.
    ChartScreen* chartScreen();
    CandidateScatter* candidateScatter();
    // The soil layers and the checks of the main screen's pile ("验算").
    ChecksScreen* checksScreen();
    // The pile list ("桩表") and the undo history of its changes (Ctrl+Z, Ctrl+Shift+Z).
    PileListScreen* pileListScreen();
    PileHistory& pileHistory() { return *pileHistory_; }
    // The strata and the boreholes ("钻孔" of the pile list).
    GroundScreen* groundScreen();
    // The design for the load ("设计" of the pile list).
    DesignScreen* designScreen();
    // The About box, once "©" has created it.
    AboutBox* aboutBox() const { return about_.get(); }
    // The screens keep their design size inside it; it scrolls where the screen is too small
    // for the window.
    QScrollArea* scrollArea() const { return scrollArea_; }

    // The project file, the "文件" menu and the recovery journal.
    ProjectController& project() { return *project_; }
    // The window's long work (the report, the books' PDF, an import, a project opened or
    // saved): one at a time, the window painting meanwhile.
    LongWork& longWork() { return *longWork_; }

    // Shows one of the screens and hides the others.
    void showScreen(Screen screen);
    // The widget of a screen (built now if it was not yet).
    QWidget* screenWidget(Screen screen);
    Screen currentScreen() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // However the window is closed, the About box goes with it: a window of its own, it would
    // keep the program running.
    void closeEvent(QCloseEvent* event) override;
    // A shortcut of the window first commits what is typed on the main screen.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildHiddenScreens();
    void showAboutBox();
    void showCurves();
    void showChecks();
    void showCandidateChart();
    void leaveCandidateChart();
    void openPile(qsizetype index);
    // The main screen follows the placed pile it changes: its derived rows anew after a change
    // of the ground or an undo, typed by hand again once it changes none.
    void followEditedPile();
    void showViewer();
    // Sizes and places the window fully inside its screen's available area: at the design
    // size, fixed, where it fits with its frame; smaller and resizable, the content scrolling,
    // where it does not. Centred, or (a window taken to another screen) kept where it is as far
    // as the area allows.
    enum class Placement { Centred, Kept };
    void fitToScreen(Placement placement = Placement::Centred);

    Workspace workspace_;
    std::unique_ptr<SaveFlow> saveFlow_;
    QScrollArea* scrollArea_ = nullptr;
    QWidget* content_ = nullptr;
    QMargins fittedFrame_;        // the frame the window was last fitted with
    bool followsScreen_ = false;  // fitted again when it is taken to another screen
    QStackedLayout* screens_ = nullptr;
    MainScreen* main_ = nullptr;
    ViewerScreen* viewer_ = nullptr;
    OptimizeScreen* optimize_ = nullptr;
    ChartScreen* chart_ = nullptr;
    CandidateScatter* scatter_ = nullptr;
    ChecksScreen* checks_ = nullptr;
    PileListScreen* piles_ = nullptr;
    GroundScreen* ground_ = nullptr;
    DesignScreen* design_ = nullptr;
    PileHistory* pileHistory_ = nullptr;
    QWidget* spareLayer_ = nullptr;
    ProjectController* project_ = nullptr;
    LongWork* longWork_ = nullptr;
    bool hiddenScreensPosted_ = false;
    bool startFocusGiven_ = false;
    Screen current_ = Screen::Main;  // the screen shown
    std::unique_ptr<AboutBox> about_;
};

}  // namespace ormolan
