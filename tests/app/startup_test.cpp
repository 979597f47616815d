// The window as it opens: every control with its text, state and colour.

#include <QGroupBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStackedLayout>
#include <QTableView>

#include "aboutbox.h"
#include "app_fixture.h"
#include "layergrid.h"
#include "optimize/candidatecsv.h"
#include "optimizescreen.h"
#include "project/recovery.h"
#include "projectcontroller.h"
#include "screen/inputrules.h"
#include "viewerscreen.h"

namespace ormolan {
namespace {

using namespace Qt::Literals::StringLiterals;
using StartState = MainWindowTest;

// Equal minimum and maximum sizes are what keep the window from being resized. The figures need a
// screen with room for 380 × 800; on a smaller one the window opens at another size, which the
// SmallScreen tests cover.
TEST_F(StartState, WindowIsFixedCentredWithoutTitleBarButtons) {
    EXPECT_EQ(window().objectName(), "TVarn_FRM_Tesk1");
    EXPECT_EQ(window().windowTitle(), "Ormolan (JGJ/T72-2017)");
    EXPECT_EQ(window().size(), QSize(380, 800));
    EXPECT_EQ(window().minimumSize(), QSize(380, 800));
    EXPECT_EQ(window().maximumSize(), QSize(380, 800));
    const Qt::WindowFlags flags = window().windowFlags();
    // CustomizeWindowHint turns off the platform's default title bar hints, so the buttons tested
    // next stay away only while it is set.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_FALSE(flags &
                 (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Centres are whole pixels and round, hence the tolerance of 2. Only the horizontal centre is
    // compared.
    EXPECT_LE(std::abs(window().geometry().center().x() - available.center().x()), 2);

    // grab() renders the window into an image, so nothing is read from the real screen. Pixels are
    // addressed in image coordinates, which equal window coordinates at a device pixel ratio of 1.
    const QImage frame = window().grab().toImage();
    const QRgb top = frame.pixel(2, 2);  // deep sky blue 0x00BFFF
    // Blending 0x00BFFF towards white raises red and green but leaves blue at 0xFF. So red and
    // green get a margin of 2 this close to the top, and blue is compared exactly.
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
    EXPECT_EQ(window().workspace().pileCount(), 0);
    EXPECT_EQ(window().workspace().unsavedBooks(), BookSet());
    EXPECT_EQ(window().workspace().optimizeState().sort.dOrder, SortOrder::Unsorted);
    EXPECT_EQ(window().workspace().optimizeState().sort.raOrder, SortOrder::Unsorted);
}

// The command line builds its piles and candidates on the window's start state and pick
// lists: they must stay the same.
TEST_F(StartState, CommandLineStartsFromTheSameInputs) {
    const CapacityRequest screen = RequestOf(window().mainScreen()->state());
    const MainScreenSettings start = StartMainScreenSettings();
    // A fatal check, because the next line reads layers[0].
    ASSERT_EQ(screen.layers.size(), 1u);
    EXPECT_EQ(screen.layers[0], start.row0);
    EXPECT_EQ(screen.coefficientOn, start.coefficientOn);
    EXPECT_EQ(screen.coefficientText, start.coefficientText);
    EXPECT_EQ(screen.precision, start.precision);
}

// A control as the user sees it on its screen: shown, named, placed on the screen or in one of
// its group boxes (the parts of a compound control go with it), in screen coordinates. A label
// is where its text is drawn (its box is often wider than its text); an empty one shows nothing.
struct ShownControl {
    QString name;
    QRect place;
};

// Visibility is asked relative to the screen, not to the desktop, so a screen that is not the
// current one can be measured too; the viewer is checked that way before it is opened.
std::vector<ShownControl> ShownControls(const QWidget* screen) {
    std::vector<ShownControl> shown;
    // findChildren descends through all levels, so controls inside group boxes are found without
    // recursion here. The parent test below then drops whatever sits deeper inside another
    // control.
    for (const QWidget* w : screen->findChildren<QWidget*>()) {
        const QWidget* parent = w->parentWidget();
        if (w->objectName().isEmpty() || !w->isVisibleTo(screen) || w->isWindow()) continue;
        if (parent != screen && !qobject_cast<const QGroupBox*>(parent)) continue;
        QRect place = w->rect();
        // A label with a picture keeps its full rectangle; only text labels are narrowed to what
        // they draw.
        if (const auto* label = qobject_cast<const QLabel*>(w); label && label->pixmap().isNull()) {
            if (label->text().isEmpty()) continue;
            // Without the word wrap flag boundingRect measures the text unwrapped; with it, the
            // text is broken at the width of the label's contents, as it is drawn.
            const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
            // boundingRect may return more than the rectangle it is given when the text does not
            // fit. The intersection cuts that off, since a label does not paint outside itself.
            place = label->fontMetrics().boundingRect(label->contentsRect(), flags, label->text()) &
                    label->contentsRect();
        }
        shown.push_back({w->objectName(), QRect(w->mapTo(screen, place.topLeft()), place.size())});
    }
    return shown;
}

// Every shown control lies inside the window (380 × 800 unless `size` says otherwise), and no two overlap
// unless one holds the other (a group box its controls) or the pair is one the design lays over each other
// (`designed`, as "a|b").
void ExpectLaidOutCleanly(const QWidget* screen, const QStringList& designed = {}, QSize size = {380, 800}) {
    // A fatal failure in a helper leaves only the helper, so the calling test goes on to its next
    // check. The size check matters because both loops below would pass on an empty list.
    const std::vector<ShownControl> shown = ShownControls(screen);
    ASSERT_GT(shown.size(), 5u);
    const QRect window(QPoint(), size);
    for (const ShownControl& c : shown)
        EXPECT_TRUE(window.contains(c.place)) << c.name.toStdString() << " leaves the window";
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const ShownControl& a = shown[i];
            const ShownControl& b = shown[j];
            // Rectangles that only touch do not intersect. contains() is also true of an equal
            // rectangle, so two controls with exactly the same place count as one holding the
            // other.
            if (!a.place.intersects(b.place) || a.place.contains(b.place) || b.place.contains(a.place))
                continue;
            // The key has the lesser name first, whatever order the controls were found in, so
            // entries of `designed` must be written that way: "cbe_duanzhuxishu|ckb_duanzhuxishu"
            // matches, the reverse would not.
            const QString pair = a.name < b.name ? a.name + u'|' + b.name : b.name + u'|' + a.name;
            EXPECT_TRUE(designed.contains(pair)) << pair.toStdString() << " overlap";
        }
}

// Tab goes through the shown controls of `screen` in reading order, from its first one: rows
// from the top, left to right within a row.
void ExpectTabInReadingOrder(QWidget* screen) {
    // Collects the places of the Tab stops in focus chain order, turns the list so that it begins
    // at the first control in reading order, then compares each neighbouring pair.
    std::vector<QRect> cycle;
    const QWidget* start = nullptr;
    // The focus chain is a ring through the whole window, not just this screen. `start` is null
    // until the first widget other than the screen is met, so the loop can begin, and it ends when
    // the ring returns there. The limit of 500 bounds the list of collected stops.
    for (QWidget* w = screen->nextInFocusChain(); w != start && cycle.size() < 500;
         w = w->nextInFocusChain()) {
        if (!start && w != screen) start = w;
        // Widgets of other screens are skipped here but still stepped through, as the chain runs
        // across them. The focus policy is a set of bits, so the test for TabFocus also accepts
        // StrongFocus.
        if (!screen->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(screen) ||
            !w->isEnabled() || w->focusProxy())  // an editable list: its field takes the focus
            continue;
        cycle.emplace_back(w->mapTo(screen, QPoint()), w->size());
    }
    ASSERT_GT(cycle.size(), 3u);
    // The cycle from its first control in reading order: the leftmost of those whose tops lie
    // above the bottom of the topmost one.
    const QRect top = *std::min_element(cycle.begin(), cycle.end(),
                                        [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    // First-row controls sort before the others, then by their left edge. With controls 25 high at
    // (200, 56) and (10, 60), the topmost ends at 80, both tops lie above that, and the one at x =
    // 10 comes first although it is 4 pixels lower.
    const auto first = std::min_element(cycle.begin(), cycle.end(), [&](const QRect& a, const QRect& b) {
        const bool aFirstRow = a.top() < top.bottom(), bFirstRow = b.top() < top.bottom();
        return aFirstRow != bFirstRow ? aFirstRow : a.left() < b.left();
    });
    // Rotating keeps the cyclic order, so it does not matter where in the ring the collecting
    // began. The step from the last control back to the first is not compared.
    std::rotate(cycle.begin(), first, cycle.end());
    for (std::size_t i = 1; i < cycle.size(); ++i) {
        const QRect& a = cycle[i - 1];
        const QRect& b = cycle[i];
        // Two controls share a row when their vertical spans meet; bottom() is the last pixel
        // inside, hence <= and >=. After a control covering 56 to 80, one with its top at 60 must
        // lie further right, while one with its top at 81 is on a new row and may start at any x.
        const bool sameRow = b.top() <= a.bottom() && b.bottom() >= a.top();
        EXPECT_TRUE(sameRow ? b.left() > a.left() : b.top() > a.top())
            << "Tab goes from the control at " << a.x() << "," << a.y() << " back to " << b.x() << ","
            << b.y();
    }
}

TEST_F(StartState, ScreensStayInsideTheWindowWithoutOverlapsAndTabInReadingOrder) {
    // The check box is wider than its text, which ends before the coefficient's field.
    const QStringList designed = {u"cbe_duanzhuxishu|ckb_duanzhuxishu"_s};
    ExpectLaidOutCleanly(window().mainScreen(), designed);
    ExpectTabInReadingOrder(window().mainScreen());
    ExpectLaidOutCleanly(window().viewerScreen());
    window().showScreen(MainWindow::Screen::Viewer);
    ExpectTabInReadingOrder(window().viewerScreen());
    // The same with nine expanded layers, the results, a message and the precision chooser.
    window().showScreen(MainWindow::Screen::Main);
    Click("cbt_CopyRight");
    // The next lines dereference the box, so the test stops here if the click did not create it.
    ASSERT_NE(window().aboutBox(), nullptr);
    ExpectLaidOutCleanly(window().aboutBox(), {}, QSize(260, 330));
    window().aboutBox()->hide();
    QTest::mouseDClick(Find("lb_chazhiyiju"), Qt::LeftButton);
    // The coefficient's field starts disabled while this box is unticked (see
    // EnabledAndShownStates), so the box is ticked well before a value is typed there.
    Click("ckb_duanzhuxishu");
    // Nine is the largest layer count the list offers. Each row gives five texts in the order of
    // grid columns 1 to 5: length, weathering, intactness, integrity index and frk.
    std::vector<QStringList> rows(9, {u"0.5"_s, {}, {}, {}, u"30"_s});
    rows[0].clear();  // the default layer
    rows[1] = {u"1.50"_s, u"微风化"_s, u"较破碎"_s, u"0.45"_s, u"40.00"_s};
    ReplayLayers(rows);
    Click("cbt_kuozhanbiaoge");
    // 1.3 is not among the list's own values 1.0, 1.1 and 1.2.
    Type("cbe_duanzhuxishu", u"1.3"_s);  // a hint in the status line
    Click("cbt_compute");
    // This only opens the chooser. Picking an entry would run the compute again and enter another
    // pile.
    Click("cbt_JingDu");
    // Without the result button and the open chooser the checks below would measure a barer screen
    // than intended; the status text tells why a compute was refused.
    ASSERT_TRUE(Shown("cbt_View") && Shown("popbox_jingdu")) << Status().toStdString();
    ExpectLaidOutCleanly(window().mainScreen(), designed);
    ExpectTabInReadingOrder(window().mainScreen());
}

// What the user reads where: the texts of every control, and the places that matter.
TEST_F(StartState, ControlsHoldTheirTexts) {
    // Texts are read by object name whether or not the control is shown: cbt_View and
    // popbox_jingdu are hidden at the start and already hold theirs.
    const std::pair<const char*, QString> controls[] = {
        {"lb_cxm", "Ormolan"},
        {"cbt_CopyRight", "©"},
        {"lb_jmlx", "桩身截面类型"},
        {"cbb_jmlx", "圆桩"},
        {"lb_dd", "桩  身   直   径 d (mm)"},
        {"cbe_dd", "1000"},
        {"lb_tyzd", "椭圆直段长度 c (mm)"},
        {"cbe_tyzd", "0"},
        {"lb_yanchengshu", "嵌岩段岩层数"},
        {"cbb_yanchengshu", "1"},
        {"lb_chezhuduanzhuquzhi", "侧阻端阻取值"},
        {"cbb_chezhuduanzhuquzhi", "程序自动插值"},
        {"lb_chazhiyiju", "自动插值依据"},
        {"cbb_chazhiyiju", "岩石单轴极限抗压强度"},
        {"ckb_duanzhuxishu", "残渣厚度小于50mm的钻孔、冲孔灌注桩和无残渣挖孔桩"},
        {"cbt_kuozhanbiaoge", "展开"},
        {"lb_duanzhuxishu", "极限端阻力值调整系数"},
        {"cbe_duanzhuxishu", "1.1"},
        {"lb_kesair", "单桩竖向极限承载力值 Qu(kN)"},
        {"edt_Quk", ""},
        {"lb_ra", "单桩竖向承载力特征值 Ra(kN)"},
        {"edt_ra", ""},
        {"lb_rc", "其中桩端端阻力所占百分比为"},
        {"edt_percent", ""},
        {"lb_guifan1", "《高层建筑岩土工程勘察标准》(JGJ/T72-2017)"},
        {"lb_guifan2", "估算单桩竖向承载力依据：第8.3.12条"},
        {"cbt_JingDu", "≈"},
        {"popbox_jingdu", "个位取整"},
        {"cbt_compute", "计算"},
        {"cbt_View", "结果"},
        {"cbt_YouHua", "★"},
        {"cbt_tuichu", "退出"},
        {"lb_shuoming", ""},
    };
    for (const auto& [name, text] : controls) EXPECT_EQ(Text(name), text) << name;
    // Anchors: the groups, the grid, and the controls that take turns in one place.
    const std::pair<const char*, QRect> anchors[] = {
        {"gpb_srcs", {5, 56, 370, 145}},     {"gpb_yscs", {5, 204, 370, 334}},
        {"gpb_scjg", {5, 542, 370, 184}},    {"StringGrid_KC1", {8, 208, 354, 120}},
        {"cbt_compute", {40, 732, 100, 33}}, {"cbt_View", {40, 732, 100, 33}},
        {"img_logo", {0, 768, 380, 32}},     {"lb_shuoming", {10, 768, 360, 33}},
    };
    // geometry() is relative to the parent, so a control inside a group box is measured from that
    // box's corner. The status line's box ends at 768 + 33 = 801, one pixel past the window; the
    // layout check measures a label by its drawn text, not by this box.
    for (const auto& [name, place] : anchors) EXPECT_EQ(Find(name)->geometry(), place) << name;
    EXPECT_EQ(Find<QGroupBox>("gpb_srcs")->title(), "基桩参数");
    EXPECT_EQ(Find<QGroupBox>("gpb_yscs")->title(), "基岩参数");
    EXPECT_EQ(Find<QGroupBox>("gpb_scjg")->title(), "计算结果");

    const std::pair<const char*, const char*> hints[] = {
        {"cbt_CopyRight", "版权信息"}, {"cbt_YouHua", "筛选优化"}, {"cbt_JingDu", "调整精度"}};
    for (const auto& [name, hint] : hints) EXPECT_EQ(Find(name)->toolTip(), hint) << name;
    // pixelSize() gives -1 for a font set in points, so these checks also require sizes set in
    // pixels.
    EXPECT_EQ(Find("lb_cxm")->font().pixelSize(), 24);
    EXPECT_EQ(Colour("lb_cxm"), 0xFF8A2BE2u);
    EXPECT_EQ(Find("cbt_YouHua")->font().pixelSize(), 14);
    EXPECT_EQ(Colour("cbt_YouHua"), kRed);
    for (const char* name : {"edt_Quk", "edt_ra", "edt_percent"}) {
        auto* edit = Find<QLineEdit>(name);
        EXPECT_TRUE(edit->isReadOnly()) << name;
        // alignment() carries a vertical flag as well, so it is masked before the comparison.
        EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight) << name;
        EXPECT_EQ(edit->font().pixelSize(), 18) << name;
        EXPECT_EQ(Colour(name), kGreen) << name;
    }
}

TEST_F(StartState, ListsHoldTheirItems) {
    EXPECT_EQ(Items("cbb_jmlx"), QStringList({"圆桩", "椭圆桩", "矩形桩"}));
    EXPECT_EQ(Items("cbe_dd"), QStringList({"1000", "1100", "1200", "1300", "1400", "1500", "1600", "1700",
                                            "1800", "1900", "2000"}));
    // The leading spaces belong to the item texts and are compared with them.
    EXPECT_EQ(Items("cbe_tyzd"), QStringList({"  100", "  200", "  300", "  400", "  500", "  600", "  700",
                                              "  800", "  900", "1000", "1100", "1200"}));
    // The field shows "0", which is no item of its list, so no index is current.
    EXPECT_EQ(Find<QComboBox>("cbe_tyzd")->currentIndex(), -1);
    EXPECT_EQ(Items("cbb_yanchengshu"), QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(
        Items("cbb_chezhuduanzhuquzhi"),
        QStringList({"人工指定", "程序自动插值", "自动插值与人工指定取大值", "自动插值与人工指定取小值"}));
    EXPECT_EQ(Items("cbb_chazhiyiju"), QStringList({"岩石单轴极限抗压强度", "岩石风化程度+岩体完整程度(超规)",
                                                    "岩石风化程度+岩体完整性指数(超规)"}));
    EXPECT_EQ(Items("cbe_duanzhuxishu"), QStringList({"1.0", "1.1", "1.2"}));
    // The order counts as well as the texts, because the viewer tests pick a precision by its
    // number.
    EXPECT_EQ(Items("popbox_jingdu"),
              QStringList({"两位小数", "一位小数", "个位取整", "十位取整", "百位取整"}));
}

TEST_F(StartState, EnabledAndShownStates) {
    for (const char* name : {"lb_chazhiyiju", "ckb_duanzhuxishu", "cbb_jmlx", "cbe_dd", "cbt_compute"})
        EXPECT_TRUE(Enabled(name)) << name;
    // The start section is the round pile, which has no straight length, so that label and field
    // are off. The basis list is off although its label lb_chazhiyiju, which takes a double click
    // in the layout test, is on.
    for (const char* name : {"lb_tyzd", "cbe_tyzd", "cbb_chazhiyiju", "lb_duanzhuxishu", "cbe_duanzhuxishu"})
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_FALSE(Find<QCheckBox>("ckb_duanzhuxishu")->isChecked());
    EXPECT_EQ(Colour("lb_chezhuduanzhuquzhi"), kBlack);
    EXPECT_EQ(Colour("lb_chazhiyiju"), kBlack);
    // Compute and result buttons occupy the same rectangle, so one of them must be hidden at a
    // time.
    EXPECT_TRUE(Shown("cbt_compute"));
    EXPECT_FALSE(Shown("cbt_View"));
    EXPECT_FALSE(Shown("popbox_jingdu"));
    // The logo and the status line share the foot of the window: the logo shows while there is no
    // message and gives way to one, as the next test checks.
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
        // The inner scope ends this journal's life before startRecovery looks at the folder, just
        // as an earlier run would be over by then.
        RecoveryJournal left(folder.path());
        ASSERT_TRUE(left.record(window().project().document(), QString()).ok());
    }
    window().project().startRecovery(folder.path());
    EXPECT_EQ(Status(), "发现上次未保存的工作，可从“文件”菜单恢复");
    EXPECT_EQ(Colour("lb_shuoming"), kBlack);
    EXPECT_FALSE(Shown("img_logo"));
}

TEST_F(StartState, GridHasOneDefaultRowAndThreeColumns) {
    LayerGrid* grid = Grid();
    ASSERT_EQ(grid->rowCount(), 1);
    // The grid holds all twenty columns from the start; the three of the test's name are the
    // visible ones.
    ASSERT_EQ(grid->columnCount(), 20);
    const QStringList row0 = {"1", "1.00", "中风化", "较完整", "0.65", "25.00", "9000.00", "800.00"};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(Cell(0, c), row0[c]) << c;
    // Columns 8 onwards hold interpolated and computed values, the legend and the remarks, so they
    // are empty before a compute.
    for (int c = 8; c < 20; ++c) EXPECT_EQ(Cell(0, c), "") << c;
    // Layer number, length and frk: the inputs that go with the start choice of interpolating from
    // the rock's uniaxial strength.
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
    // A hidden column reports a width of 0, so all twenty are shown before the widths are read.
    // The list covers columns 0 to 16, and 18 is checked on its own.
    grid->setVisibleColumns(std::bitset<20>().set());
    for (int c = 0; c < 17; ++c) EXPECT_EQ(grid->columnWidth(c), widths[c]) << c;
    EXPECT_EQ(grid->columnWidth(18), 200);
    EXPECT_TRUE(grid->tabKeyNavigation());
    EXPECT_TRUE(grid->showGrid());
}

TEST_F(StartState, LayerNumberStaysAtTheLeftEdgeWhileScrolling) {
    // The three start columns take 40 + 70 + 80 = 190 of the grid's 354 pixels and leave nothing
    // to scroll; the expanded table is wider than the grid.
    Click("cbt_kuozhanbiaoge");
    LayerGrid* grid = Grid();
    QTableView* frozen = grid->frozenColumnView();
    ASSERT_TRUE(frozen->isVisible());
    // Pending layout events are handled first, so that the scroll bar's maximum read next belongs
    // to the expanded table.
    QCoreApplication::processEvents();
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    EXPECT_GT(grid->horizontalScrollBar()->value(), 0);
    // The frozen view is placed in the grid's coordinates, just inside its frame, and must not
    // move with the scroll value. Its width of 40 is that of column 0, the one column it leaves
    // visible.
    EXPECT_EQ(frozen->x(), grid->frameWidth());
    EXPECT_EQ(frozen->width(), 40);
    EXPECT_EQ(frozen->model()->index(0, 0).data().toString(), "1");
    for (int c = 1; c < 20; ++c) EXPECT_TRUE(frozen->isColumnHidden(c)) << c;
}

TEST_F(StartState, ScreensHoldTheirControls) {
    ViewerScreen* viewer = window().viewerScreen();
    EXPECT_EQ(viewer->title->text(), "计算结果");
    EXPECT_EQ(viewer->pageButton->text(), "1");
    EXPECT_EQ(viewer->pageButton->toolTip(), "切换计算书");
    EXPECT_TRUE(viewer->textBookMemo->isReadOnly());
    EXPECT_EQ(viewer->textBookMemo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(viewer->textBookMemo->font().pixelSize(), 14);
    // isHidden() tells whether the memo itself was hidden. isVisible() would be false for both
    // memos here, as the viewer is not the current screen.
    EXPECT_TRUE(viewer->tableBookMemo->isHidden());
    EXPECT_FALSE(viewer->textBookMemo->isHidden());
    EXPECT_EQ(viewer->exitButton->text(), "返回");
    EXPECT_EQ(viewer->saveButton->text(), "保存");
    EXPECT_EQ(viewer->removeButton->text(), "x");
    EXPECT_EQ(viewer->removeButton->toolTip(), "删除最末数据");
    EXPECT_FALSE(viewer->removeButton->isEnabled());
    EXPECT_EQ(viewer->fontSizeSlider->minimum(), 4);
    EXPECT_EQ(viewer->fontSizeSlider->maximum(), 24);
    // The slider starts at the memos' own font size of 14, so opening the viewer changes nothing
    // until it is moved.
    EXPECT_EQ(viewer->fontSizeSlider->value(), 14);
    EXPECT_EQ(viewer->fontSizeSlider->toolTip(), "调整字体大小");

    OptimizeScreen* optimize = window().optimizeScreen();
    EXPECT_EQ(optimize->title->text(), "嵌岩桩优化设计");
    EXPECT_EQ(optimize->hintLabel->text(), "1、点击表头排序   2、双击获取数据");
    EXPECT_EQ(optimize->expandButton->text(), "展开");
    EXPECT_EQ(optimize->computeButton->text(), "计算");
    // Only the compute is available at first; filtering and saving stay off while there are no
    // candidates.
    EXPECT_TRUE(optimize->computeButton->isEnabled());
    EXPECT_EQ(optimize->filterButton->text(), "筛选");
    EXPECT_FALSE(optimize->filterButton->isEnabled());
    EXPECT_EQ(optimize->saveButton->text(), "存盘");
    EXPECT_FALSE(optimize->saveButton->isEnabled());
    EXPECT_EQ(optimize->returnButton->text(), "返回");
    EXPECT_EQ(optimize->statusLine->text(), "");
    EXPECT_EQ(optimize->returnButton->geometry(), QRect(272, 732, 70, 33));
}

}  // namespace
}  // namespace ormolan
