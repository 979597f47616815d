#pragma once
// The main window TVarn_FRM_Tesk1: four screens stacked in one place, the main screen's
// inputs with their change rules, the compute action and the status line.

#include <QWidget>
#include <memory>

#include "book/appstate.h"
#include "calc/capacity.h"
#include "calc/rules.h"
#include "viewerscreen.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

namespace ormolan {

class ClickLabel;
class ComboEdit;
class LayerGrid;
class OptimizeScreen;
class SaveFlow;
class WrapCheckBox;
class TVarn_CZL_FRM_CopyRight;

// Controls of the main screen, named as their objectName.
struct MainScreenControls {
    QLabel* lb_cxm = nullptr;
    QPushButton* cbt_CopyRight = nullptr;
    QGroupBox* gpb_srcs = nullptr;
    QLabel* lb_jmlx = nullptr;
    QComboBox* cbb_jmlx = nullptr;
    QLabel* lb_dd = nullptr;
    ComboEdit* cbe_dd = nullptr;
    QLabel* lb_tyzd = nullptr;
    ComboEdit* cbe_tyzd = nullptr;
    QGroupBox* gpb_yscs = nullptr;
    QLabel* lb_yanchengshu = nullptr;
    QComboBox* cbb_yanchengshu = nullptr;
    QLabel* lb_chezhuduanzhuquzhi = nullptr;
    QComboBox* cbb_chezhuduanzhuquzhi = nullptr;
    ClickLabel* lb_chazhiyiju = nullptr;
    QComboBox* cbb_chazhiyiju = nullptr;
    WrapCheckBox* ckb_duanzhuxishu = nullptr;
    QPushButton* cbt_kuozhanbiaoge = nullptr;
    QLabel* lb_duanzhuxishu = nullptr;
    ComboEdit* cbe_duanzhuxishu = nullptr;
    LayerGrid* StringGrid_KC1 = nullptr;
    QGroupBox* gpb_scjg = nullptr;
    QLabel* lb_kesair = nullptr;
    QLineEdit* edt_Quk = nullptr;
    QLabel* lb_ra = nullptr;
    QLineEdit* edt_ra = nullptr;
    QLabel* lb_rc = nullptr;
    QLineEdit* edt_percent = nullptr;
    QLabel* lb_guifan1 = nullptr;
    QLabel* lb_guifan2 = nullptr;
    QPushButton* cbt_JingDu = nullptr;
    QComboBox* popbox_jingdu = nullptr;
    QPushButton* cbt_compute = nullptr;
    QPushButton* cbt_View = nullptr;
    QPushButton* cbt_YouHua = nullptr;
    QPushButton* cbt_tuichu = nullptr;
    QLabel* img_logo = nullptr;
    QLabel* lb_shuoming = nullptr;
};

class TVarn_FRM_Tesk1 : public QWidget {
    Q_OBJECT
  public:
    enum class Screen { Main, Viewer, Optimize };

    explicit TVarn_FRM_Tesk1(QWidget* parent = nullptr);
    ~TVarn_FRM_Tesk1() override;

    AppState& appState() { return appState_; }
    SortState& sortState() { return sortState_; }
    const MainScreenControls& controls() const { return c_; }
    QWidget* mainScreen() const { return mainLayer_; }
    // The viewer and the optimization screen are built right after the first frame is shown,
    // or at their first use, whichever comes first.
    ViewerScreen* viewerScreen();
    OptimizeScreen* optimizeScreen();
    // The About box, once "©" has created it.
    TVarn_CZL_FRM_CopyRight* aboutBox() const { return about_.get(); }

    // Shows one of the screens and hides the others.
    void ShowScreen(Screen screen);
    Screen currentScreen() const;

    // What the compute action reads from the main screen.
    CapacityRequest ReadCapacityRequest() const;
    // Replays a compute outcome onto the controls: the writes in order, then the stop or the
    // result texts and colour. Writing the size texts runs their change rules.
    void ApplyCapacityOutcome(const CapacityOutcome& outcome);
    // Status line: hides the logo for good, shows lb_shuoming with the text and colour.
    void ShowStatus(const QString& text, Argb colour);
    // Empties the three result fields, shows and enables "计算", hides "结果".
    void ResetResults();
    // After a successful compute from the main screen (SaveTarget 0): the pile of `request`
    // and `result`, with the layer rows as the compute left them, enters the calculation books
    // and "结果" takes the place of "计算". Does nothing while the optimization screen is served.
    void AddPileToBooks(const CapacityRequest& request, const CapacityResult& result);
    // The calculation books as the viewer shows them.
    const CalculationBooks& books() const { return books_; }
    // The save buttons' flow and its permission service.
    SaveFlow& saveFlow() { return *saveFlow_; }

  public slots:
    // The compute action of "计算"; also run by the precision chooser.
    void cbt_computeClick();

  protected:
    void paintEvent(QPaintEvent* event) override;
    // However the window is closed, the About box goes with it: a window of its own, it would
    // keep the program running.
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMainScreen();
    void BuildHiddenScreens();
    void FormCreate();
    void ConnectHandlers();
    void SetInputColour(ScreenInput input, Argb colour);
    void ApplyVisibleColumns();
    void ApplyVerdict(ComboEdit* input, const InputVerdict& verdict);
    bool Expanded() const;
    template <typename Handler>
    void Guarded(Handler&& handler);

    // Change rules of the main screen's inputs.
    void cbb_jmlxChange();
    void cbe_ddChange();
    void cbe_tyzdChange();
    void ckb_duanzhuxishuChange();
    void cbe_duanzhuxishuChange();
    void cbb_chezhuduanzhuquzhiChange();
    void cbb_chazhiyijuChange();
    void lb_chazhiyijuDblClick();
    void cbb_yanchengshuChange();
    void cbt_kuozhanbiaogeClick();
    void StringGrid_KC1EditingDone();
    void cbt_JingDuClick();
    void popbox_jingduChange();
    void cbt_ViewClick();
    void cbt_YouHuaClick();
    void cbt_CopyRightClick();
    void cbt_tuichuClick();

    AppState appState_;
    SortState sortState_;
    CalculationBooks books_;
    std::unique_ptr<SaveFlow> saveFlow_;
    MainScreenControls c_;
    QStackedLayout* screens_ = nullptr;
    QWidget* mainLayer_ = nullptr;
    ViewerScreen* viewer_ = nullptr;
    OptimizeScreen* optimize_ = nullptr;
    QWidget* spareLayer_ = nullptr;
    bool hiddenScreensPosted_ = false;
    std::unique_ptr<TVarn_CZL_FRM_CopyRight> about_;
};

}  // namespace ormolan
