// The window as it opens: every control with its text, state and colour.

#include <QGroupBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStackedLayout>
#include <QTableView>

#include "app_fixture.h"
#include "layergrid.h"
#include "optimize/candidatecsv.h"
#include "optimizescreen.h"
#include "project/recovery.h"
#include "projectcontroller.h"
#include "viewerscreen.h"
#include "workspace/inputrules.h"

namespace ormolan {
namespace {

using StartState = MainWindowTest;

TEST_F(StartState, WindowIsFixedCentredWithoutTitleBarButtons) {
    EXPECT_EQ(window().objectName(), "TVarn_FRM_Tesk1");
    EXPECT_EQ(window().windowTitle(), "Ormolan (JGJ/T72-2017)");
    EXPECT_EQ(window().size(), QSize(380, 800));
    EXPECT_EQ(window().minimumSize(), QSize(380, 800));
    EXPECT_EQ(window().maximumSize(), QSize(380, 800));
    const Qt::WindowFlags flags = window().windowFlags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_FALSE(flags &
                 (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(window().geometry().center().x() - available.center().x()), 2);

    const QImage frame = window().grab().toImage();
    const QRgb top = frame.pixel(2, 2);  // deep sky blue 0x00BFFF
    EXPECT_LE(qRed(top), 2);
    EXPECT_NEAR(qGreen(top), 0xBF, 2);
    EXPECT_EQ(qBlue(top), 0xFF);
    EXPECT_GT(qGray(frame.pixel(2, 760)), 235);  // nearly white at the foot
}

TEST_F(StartState, OnlyTheMainScreenIsShown) {
    EXPECT_TRUE(Shown("MainFormLayer"));
    for (const char* name :
         {"JieGuo_DocLayer", "YouHuaFormLayer", "ComFormLayer", "ChartLayer", "YHchartLayer"})
        EXPECT_FALSE(Shown(name)) << name;
    EXPECT_EQ(window().appState().PileCount, 0);
    EXPECT_EQ(window().appState().UnsavedBooks, BookSet());
    EXPECT_EQ(window().sortState().dOrder, SortOrder::Unsorted);
    EXPECT_EQ(window().sortState().raOrder, SortOrder::Unsorted);
}

// The command line builds its piles and candidates on the window's start state and pick
// lists: they must stay the same.
TEST_F(StartState, CommandLineStartsFromTheSameInputs) {
    const CapacityRequest screen = RequestOf(window().mainScreen()->state());
    const MainScreenSettings start = StartMainScreenSettings();
    ASSERT_EQ(screen.layers.size(), 1u);
    EXPECT_EQ(screen.layers[0], start.row0);
    EXPECT_EQ(screen.coefficientOn, start.coefficientOn);
    EXPECT_EQ(screen.coefficientText, start.coefficientText);
    EXPECT_EQ(screen.precision, start.precision);
}

TEST_F(StartState, ControlsHoldTheirTextsAndPlaces) {
    struct Expect {
        const char* name;
        QString text;
        QRect place;  // in its parent
    };
    const Expect controls[] = {
        {"lb_cxm", "Ormolan", {80, 10, 210, 33}},
        {"cbt_CopyRight", "©", {336, 6, 21, 21}},
        {"lb_jmlx", "桩身截面类型", {8, 32, 200, 32}},
        {"cbb_jmlx", "圆桩", {272, 32, 89, 32}},
        {"lb_dd", "桩  身   直   径 d (mm)", {8, 67, 200, 32}},
        {"cbe_dd", "1000", {272, 67, 89, 32}},
        {"lb_tyzd", "椭圆直段长度 c (mm)", {8, 102, 200, 32}},
        {"cbe_tyzd", "0", {272, 102, 89, 32}},
        {"lb_yanchengshu", "嵌岩段岩层数", {8, 32, 130, 32}},
        {"cbb_yanchengshu", "1", {122, 32, 240, 32}},
        {"lb_chezhuduanzhuquzhi", "侧阻端阻取值", {8, 68, 130, 32}},
        {"cbb_chezhuduanzhuquzhi", "程序自动插值", {122, 68, 240, 32}},
        {"lb_chazhiyiju", "自动插值依据", {8, 104, 130, 32}},
        {"cbb_chazhiyiju", "岩石单轴极限抗压强度", {122, 104, 240, 32}},
        {"ckb_duanzhuxishu", "残渣厚度小于50mm的钻孔、冲孔灌注桩和无残渣挖孔桩", {8, 142, 281, 40}},
        {"cbt_kuozhanbiaoge", "展开", {320, 166, 40, 32}},
        {"lb_duanzhuxishu", "极限端阻力值调整系数", {32, 184, 169, 20}},
        {"cbe_duanzhuxishu", "1.1", {210, 172, 70, 32}},
        {"lb_kesair", "单桩竖向极限承载力值 Qu(kN)", {8, 32, 260, 33}},
        {"edt_Quk", "", {272, 32, 89, 32}},
        {"lb_ra", "单桩竖向承载力特征值 Ra(kN)", {8, 67, 260, 33}},
        {"edt_ra", "", {272, 67, 89, 32}},
        {"lb_rc", "其中桩端端阻力所占百分比为", {8, 102, 260, 33}},
        {"edt_percent", "", {272, 102, 89, 32}},
        {"lb_guifan1", "《高层建筑岩土工程勘察标准》(JGJ/T72-2017)", {8, 134, 360, 31}},
        {"lb_guifan2", "估算单桩竖向承载力依据：第8.3.12条", {8, 154, 360, 31}},
        {"cbt_JingDu", "≈", {340, 10, 21, 21}},
        {"popbox_jingdu", "个位取整", {250, 0, 90, 32}},
        {"cbt_compute", "计算", {40, 732, 100, 33}},
        {"cbt_View", "结果", {40, 732, 100, 33}},
        {"cbt_YouHua", "★", {172, 738, 20, 20}},
        {"cbt_tuichu", "退出", {224, 732, 100, 33}},
        {"lb_shuoming", "", {10, 768, 360, 33}},
    };
    for (const Expect& c : controls) {
        EXPECT_EQ(Text(c.name), c.text) << c.name;
        EXPECT_EQ(Find(c.name)->geometry(), c.place) << c.name;
    }
    EXPECT_EQ(Find<QGroupBox>("gpb_srcs")->title(), "基桩参数");
    EXPECT_EQ(Find<QGroupBox>("gpb_yscs")->title(), "基岩参数");
    EXPECT_EQ(Find<QGroupBox>("gpb_scjg")->title(), "计算结果");
    EXPECT_EQ(Find("StringGrid_KC1")->geometry(), QRect(8, 208, 354, 120));
    EXPECT_EQ(Find("img_logo")->geometry(), QRect(0, 768, 380, 32));

    const std::pair<const char*, const char*> hints[] = {
        {"cbt_CopyRight", "版权信息"}, {"cbt_YouHua", "筛选优化"}, {"cbt_JingDu", "调整精度"}};
    for (const auto& [name, hint] : hints) EXPECT_EQ(Find(name)->toolTip(), hint) << name;
    EXPECT_EQ(Find("lb_cxm")->font().pixelSize(), 24);
    EXPECT_EQ(Colour("lb_cxm"), 0xFF8A2BE2u);
    EXPECT_EQ(Find("cbt_YouHua")->font().pixelSize(), 14);
    EXPECT_EQ(Colour("cbt_YouHua"), kRed);
    for (const char* name : {"edt_Quk", "edt_ra", "edt_percent"}) {
        auto* edit = Find<QLineEdit>(name);
        EXPECT_TRUE(edit->isReadOnly()) << name;
        EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight) << name;
        EXPECT_EQ(edit->font().pixelSize(), 18) << name;
        EXPECT_EQ(Colour(name), kGreen) << name;
    }
}

TEST_F(StartState, ListsHoldTheirItems) {
    EXPECT_EQ(Items("cbb_jmlx"), QStringList({"圆桩", "椭圆桩", "矩形桩"}));
    EXPECT_EQ(Items("cbe_dd"), QStringList({"1000", "1100", "1200", "1300", "1400", "1500", "1600", "1700",
                                            "1800", "1900", "2000"}));
    EXPECT_EQ(Items("cbe_tyzd"), QStringList({"  100", "  200", "  300", "  400", "  500", "  600", "  700",
                                              "  800", "  900", "1000", "1100", "1200"}));
    EXPECT_EQ(Find<QComboBox>("cbe_tyzd")->currentIndex(), -1);
    EXPECT_EQ(Items("cbb_yanchengshu"), QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(
        Items("cbb_chezhuduanzhuquzhi"),
        QStringList({"人工指定", "程序自动插值", "自动插值与人工指定取大值", "自动插值与人工指定取小值"}));
    EXPECT_EQ(Items("cbb_chazhiyiju"), QStringList({"岩石单轴极限抗压强度", "岩石风化程度+岩体完整程度(超规)",
                                                    "岩石风化程度+岩体完整性指数(超规)"}));
    EXPECT_EQ(Items("cbe_duanzhuxishu"), QStringList({"1.0", "1.1", "1.2"}));
    EXPECT_EQ(Items("popbox_jingdu"),
              QStringList({"两位小数", "一位小数", "个位取整", "十位取整", "百位取整"}));
}

TEST_F(StartState, EnabledAndShownStates) {
    for (const char* name : {"lb_chazhiyiju", "ckb_duanzhuxishu", "cbb_jmlx", "cbe_dd", "cbt_compute"})
        EXPECT_TRUE(Enabled(name)) << name;
    for (const char* name : {"lb_tyzd", "cbe_tyzd", "cbb_chazhiyiju", "lb_duanzhuxishu", "cbe_duanzhuxishu"})
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_FALSE(Find<QCheckBox>("ckb_duanzhuxishu")->isChecked());
    EXPECT_EQ(Colour("lb_chezhuduanzhuquzhi"), kBlack);
    EXPECT_EQ(Colour("lb_chazhiyiju"), kBlack);
    EXPECT_TRUE(Shown("cbt_compute"));
    EXPECT_FALSE(Shown("cbt_View"));
    EXPECT_FALSE(Shown("popbox_jingdu"));
    EXPECT_TRUE(Shown("img_logo"));
    EXPECT_FALSE(Find<QLabel>("img_logo")->pixmap().isNull());
    EXPECT_FALSE(Shown("lb_shuoming"));
    EXPECT_EQ(Colour("lb_shuoming"), kRed);
}

// Work left by an earlier run is announced as news, in the status line's neutral black.
TEST_F(StartState, LeftWorkIsAnnouncedInTheNormalColour) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        RecoveryJournal left(folder.path());
        ASSERT_TRUE(left.Record(window().project().document(), QString()).ok());
    }
    window().project().startRecovery(folder.path());
    EXPECT_EQ(Status(), "发现上次未保存的工作，可从“文件”菜单恢复");
    EXPECT_EQ(Colour("lb_shuoming"), kBlack);
    EXPECT_FALSE(Shown("img_logo"));
}

TEST_F(StartState, GridHasOneDefaultRowAndThreeColumns) {
    LayerGrid* grid = Grid();
    ASSERT_EQ(grid->rowCount(), 1);
    ASSERT_EQ(grid->columnCount(), 20);
    const QStringList row0 = {"1", "1.00", "中风化", "较完整", "0.65", "25.00", "9000.00", "800.00"};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(Cell(0, c), row0[c]) << c;
    for (int c = 8; c < 20; ++c) EXPECT_EQ(Cell(0, c), "") << c;
    EXPECT_EQ(VisibleColumns(), (std::set<int>{0, 1, 5}));
    const QStringList headers = {"岩层",
                                 "嵌岩 lr(m)",
                                 " 风化程度",
                                 " 完整程度",
                                 "完整性指数",
                                 "   frk(MPa)",
                                 "指定端阻qpr(kPa)",
                                 "指定侧阻qsir(kPa)",
                                 "插值端阻qpr(kPa)",
                                 "插值侧阻qsir(kPa)",
                                 "计算端阻qpr(kPa)",
                                 "计算侧阻qsir(kPa)",
                                 "   Qu(kN)",
                                 "   Qrk(kN)",
                                 " ∑Qsir(kN)",
                                 "   Qsir(kN)",
                                 "   Qsir/Qu",
                                 "侧阻占比图例",
                                 "       备        注",
                                 ""};
    for (int c = 0; c < 20; ++c)
        EXPECT_EQ(grid->model()->headerData(c, Qt::Horizontal).toString(), headers[c]) << c;
    const int widths[] = {40, 70, 70, 70, 78, 80, 120, 120, 120, 120, 120, 120, 80, 80, 80, 80, 80};
    grid->setVisibleColumns(std::bitset<20>().set());
    for (int c = 0; c < 17; ++c) EXPECT_EQ(grid->columnWidth(c), widths[c]) << c;
    EXPECT_EQ(grid->columnWidth(18), 200);
    EXPECT_TRUE(grid->tabKeyNavigation());
    EXPECT_TRUE(grid->showGrid());
}

TEST_F(StartState, LayerNumberStaysAtTheLeftEdgeWhileScrolling) {
    Click("cbt_kuozhanbiaoge");
    LayerGrid* grid = Grid();
    QTableView* frozen = grid->frozenColumnView();
    ASSERT_TRUE(frozen->isVisible());
    QCoreApplication::processEvents();
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    EXPECT_GT(grid->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(frozen->x(), grid->frameWidth());
    EXPECT_EQ(frozen->width(), 40);
    EXPECT_EQ(frozen->model()->index(0, 0).data().toString(), "1");
    for (int c = 1; c < 20; ++c) EXPECT_TRUE(frozen->isColumnHidden(c)) << c;
}

TEST_F(StartState, ScreensHoldTheirControls) {
    ViewerScreen* viewer = window().viewerScreen();
    EXPECT_EQ(viewer->lb_jisuanjieguo->text(), "计算结果");
    EXPECT_EQ(viewer->cbt_PageBook->text(), "1");
    EXPECT_EQ(viewer->cbt_PageBook->toolTip(), "切换计算书");
    EXPECT_TRUE(viewer->meo_jisuanjieguo_Doc->isReadOnly());
    EXPECT_EQ(viewer->meo_jisuanjieguo_Doc->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(viewer->meo_jisuanjieguo_Doc->font().pixelSize(), 14);
    EXPECT_TRUE(viewer->meo_jisuanjieguo_Xls->isHidden());
    EXPECT_FALSE(viewer->meo_jisuanjieguo_Doc->isHidden());
    EXPECT_EQ(viewer->cbt_Exit->text(), "返回");
    EXPECT_EQ(viewer->cbt_Save->text(), "保存");
    EXPECT_EQ(viewer->cbt_sanchu->text(), "x");
    EXPECT_EQ(viewer->cbt_sanchu->toolTip(), "删除最末数据");
    EXPECT_FALSE(viewer->cbt_sanchu->isEnabled());
    EXPECT_EQ(viewer->tcb_meoFontSize->minimum(), 4);
    EXPECT_EQ(viewer->tcb_meoFontSize->maximum(), 24);
    EXPECT_EQ(viewer->tcb_meoFontSize->value(), 14);
    EXPECT_EQ(viewer->tcb_meoFontSize->toolTip(), "调整字体大小");

    OptimizeScreen* optimize = window().optimizeScreen();
    EXPECT_EQ(optimize->lb_youhuabiaoti->text(), "嵌岩桩优化设计");
    EXPECT_EQ(optimize->lb_huzhu->text(), "1、点击表头排序   2、双击获取数据");
    EXPECT_EQ(optimize->cbt_zhangkai->text(), "展开");
    EXPECT_EQ(optimize->cbt_YHcompute->text(), "计算");
    EXPECT_TRUE(optimize->cbt_YHcompute->isEnabled());
    EXPECT_EQ(optimize->cbt_YHsaixuan->text(), "筛选");
    EXPECT_FALSE(optimize->cbt_YHsaixuan->isEnabled());
    EXPECT_EQ(optimize->cbt_YHsave->text(), "存盘");
    EXPECT_FALSE(optimize->cbt_YHsave->isEnabled());
    EXPECT_EQ(optimize->cbt_YHfanhui->text(), "返回");
    EXPECT_EQ(optimize->lb_YHxingxi->text(), "");
    EXPECT_EQ(optimize->cbt_YHfanhui->geometry(), QRect(272, 732, 70, 33));
}

}  // namespace
}  // namespace ormolan
