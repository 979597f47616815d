// The keyboard: Tab and Shift+Tab through every screen, Esc for "返回" and the About box,
// Ctrl+Return for "计算", and the hints that name them.

#include <QAccessible>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolTip>

#include "aboutbox.h"
#include "app_fixture.h"
#include "optimize/candidates.h"
#include "optimizescreen.h"
#include "viewerscreen.h"

namespace ormolan {
namespace {

// Drives the window only through key events sent to whichever widget holds the focus, and checks
// the order by the names FocusName() gives. The tests therefore depend on enabled state and
// visibility: a control that is disabled or hidden at that moment drops out of the expected list.
class Keyboard : public MainWindowTest {
  protected:
    // The base SetUp() runs first, because window() is used right after it.
    // QApplication::focusWidget() is null while no window of the application is active, so every
    // test needs the wait. The fatal assertion keeps the test body from running if activation
    // fails.
    void SetUp() override {
        MainWindowTest::SetUp();
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    // The control that holds the focus as the user sees it: the field of an editable list is
    // the list; a table that Tab moves through, and its editor, is the table at its cell.
    static QString FocusName() {
        // Climbs from the focus widget through its parents, since the focus may sit in an inner
        // line edit or a cell editor. For a table with Tab navigation the current cell is added,
        // zero-based, so each cell counts as a stop of its own: "StringGrid_KC1[0,5]". A table
        // without it falls through to its plain object name, as "Grid2_Youhuajieguo" does.
        QWidget* focus = QApplication::focusWidget();
        if (!focus) return "<none>";
        for (QWidget* up = focus; up; up = up->parentWidget()) {
            if (auto* table = qobject_cast<QTableView*>(up); table && table->tabKeyNavigation())
                return QStringLiteral("%1[%2,%3]")
                    .arg(table->objectName())
                    .arg(table->currentIndex().row())
                    .arg(table->currentIndex().column());
            if (auto* box = qobject_cast<QComboBox*>(up)) return box->objectName();
        }
        return focus->objectName();
    }

    // The controls that `key` goes through from `first` until it comes back to it.
    QStringList Cycle(const char* first, Qt::Key key) {
        // The start is recorded as FocusName() reports it, and the walk ends when that same name
        // comes up again. The returned list holds the start once, at the front.
        Find(first)->setFocus(Qt::OtherFocusReason);
        QStringList seen{FocusName()};
        // The limit ends a walk that gets stuck or circles without meeting its start. It must stay
        // above the longest cycle expected here, the 31 stops of the optimization screen with its
        // filter button enabled.
        for (int guard = 0; guard < 80; ++guard) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QCoreApplication::processEvents();
            const QString name = FocusName();
            if (name == seen.front()) return seen;
            seen << name;
        }
        // Not fatal, so the caller still gets the list and its comparison shows where the walk
        // went astray.
        ADD_FAILURE() << "Tab did not come back to " << first << ": " << seen.join(", ").toStdString();
        return seen;
    }

    // Tab from `first`, and Shift+Tab the same way back.
    void ExpectCycle(const char* first, const QStringList& expected) {
        // `expected` must not be empty and must begin with the name that focusing `first` yields.
        EXPECT_EQ(Cycle(first, Qt::Key_Tab), expected);
        QStringList back{expected.front()};
        // Backwards the start stays in front and the rest is reversed: A, B, C becomes A, C, B.
        // The index is signed and stops before 0, so a list of one entry adds nothing.
        for (qsizetype i = expected.size() - 1; i > 0; --i) back << expected[i];
        EXPECT_EQ(Cycle(first, Qt::Key_Backtab), back);
    }
};

TEST_F(Keyboard, TabGoesThroughTheMainScreenInReadingOrder) {
    // The locked list cbb_chazhiyiju is disabled at the start and is therefore no stop. In the
    // grid's row only columns 0, 1 and 5 are stops.
    ExpectCycle("cbt_Project", {"cbt_Project",
                                "cbt_Piles",
                                "cbt_CopyRight",
                                "cbb_jmlx",
                                "cbe_dd",
                                "cbb_yanchengshu",
                                "cbb_chezhuduanzhuquzhi",
                                "ckb_duanzhuxishu",
                                "cbt_kuozhanbiaoge",
                                "StringGrid_KC1[0,0]",
                                "StringGrid_KC1[0,1]",
                                "StringGrid_KC1[0,5]",
                                "cbt_Checks",
                                "cbt_JingDu",
                                "edt_Quk",
                                "edt_ra",
                                "edt_percent",
                                "cbt_compute",
                                "cbt_YouHua",
                                "cbt_tuichu"});

    // Every input enabled, two layers, the results entered and the precision chooser shown.
    QTest::mouseDClick(Find("lb_chazhiyiju"), Qt::LeftButton);
    Click("ckb_duanzhuxishu");
    // Index 1 gives two layers, so the list has to be set before SetRow() can fill the second row,
    // which is row 1.
    Choose("cbb_yanchengshu", 1);
    SetRow(1, {"1.50", "微风化", "较破碎", "0.45", "40.00"});
    Click("cbt_compute");
    // A successful calculation puts cbt_View where cbt_compute was, and the second list relies on
    // that. If the input were refused, the status text printed here tells why.
    ASSERT_TRUE(Shown("cbt_View")) << Status().toStdString();
    Click("cbt_JingDu");
    ExpectCycle("cbt_Project", {"cbt_Project",
                                "cbt_Piles",
                                "cbt_CopyRight",
                                "cbb_jmlx",
                                "cbe_dd",
                                "cbb_yanchengshu",
                                "cbb_chezhuduanzhuquzhi",
                                "cbb_chazhiyiju",
                                "ckb_duanzhuxishu",
                                "cbe_duanzhuxishu",
                                "cbt_kuozhanbiaoge",
                                "StringGrid_KC1[0,0]",
                                "StringGrid_KC1[0,1]",
                                "StringGrid_KC1[0,5]",
                                "StringGrid_KC1[1,0]",
                                "StringGrid_KC1[1,1]",
                                "StringGrid_KC1[1,5]",
                                "cbt_Checks",
                                "popbox_jingdu",
                                "cbt_JingDu",
                                "edt_Quk",
                                "edt_ra",
                                "edt_percent",
                                "cbt_View",
                                "cbt_YouHua",
                                "cbt_tuichu",
                                "cbt_Chart"});
}

// The window opens with the focus on its first control in reading order, where Tab starts.
TEST_F(Keyboard, StartUpFocusIsOnTheFirstControlInReadingOrder) {
    // No focus is set by the test, so this sees what the window itself chose on opening.
    EXPECT_EQ(FocusName(), "cbt_Project");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "cbt_Piles");
}

// An open cell editor moves on with Tab and, at the last cell, gives way to the next control.
TEST_F(Keyboard, TabLeavesTheGridFromItsEditor) {
    LayerGrid* grid = Grid();
    grid->setFocus(Qt::OtherFocusReason);
    grid->setCurrentCell(0, 1);
    grid->edit(grid->currentIndex());
    QWidget* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "2.5");
    QTest::keyClick(editor, Qt::Key_Tab);
    // Tab commits the editor's text before moving on, and the next stop after column 1 is column
    // 5.
    EXPECT_EQ(Cell(0, 1), "2.5");
    EXPECT_EQ(FocusName(), "StringGrid_KC1[0,5]");
    ASSERT_NE(OpenEditor(), nullptr) << "the editor moves on with Tab";
    // The editor is looked up afresh, since the one now open belongs to another cell. With a
    // single layer, column 5 of row 0 is the last stop of the grid.
    QTest::keyClick(OpenEditor(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(OpenEditor(), nullptr);
    EXPECT_EQ(FocusName(), "cbt_Checks");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(FocusName(), "StringGrid_KC1[0,5]");
}

TEST_F(Keyboard, TabGoesThroughTheViewerAndTheOptimizationScreen) {
    Click("cbt_compute");
    Click("cbt_View");
    ExpectCycle("cbt_ExportCsv",
                {"cbt_ExportCsv", "cbt_ProjectInfo", "cbt_ExportPdf", "cbt_PageBook", "meo_jisuanjieguo_Doc",
                 "cbt_Exit", "cbt_Print", "cbt_Save", "cbt_sanchu", "tcb_meoFontSize", "cbt_Report"});
    Click("cbt_Exit");

    Click("cbt_YouHua");
    QStringList expected{"Grid2_Youhuajieguo", "cbt_zhangkai", "cbt_YHcompute", "cbt_YHfanhui"};
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 5; ++column)
            if (RangeGrid::isEditableCell(row, column))
                expected << QStringLiteral("Grid1_Youhuaxuanxiang[%1,%2]").arg(row).arg(column);
    ASSERT_EQ(expected.size(), 4 + 26);
    EXPECT_EQ(Cycle(objectnames::optimize::kFullTable, Qt::Key_Tab), expected);
    // The edit of the Ra window's cells that Tab went through has enabled "筛选".
    ASSERT_TRUE(window().optimizeScreen()->filterButton->isEnabled());
    expected.insert(3, "cbt_YHsaixuan");
    QStringList back{expected.front()};
    for (qsizetype i = expected.size() - 1; i > 0; --i) back << expected[i];
    EXPECT_EQ(Cycle(objectnames::optimize::kFullTable, Qt::Key_Backtab), back);
}

TEST_F(Keyboard, EscapeReturnsAndClosesTheAboutBox) {
    Click("cbt_compute");
    Click("cbt_View");
    // With the focus in the text memo, Esc must still reach the screen and not end in the text
    // widget.
    window().viewerScreen()->textBookMemo->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(window().currentScreen(), MainWindow::Screen::Main);

    Click("cbt_YouHua");
    // In an open range editor Esc abandons the edit and stays.
    RangeGrid* ranges = window().optimizeScreen()->rangeGrid;
    QTest::mouseClick(ranges->viewport(), Qt::LeftButton, {},
                      ranges->visualRect(ranges->model()->index(0, 1)).center());
    QLineEdit* editor = nullptr;
    // The viewport may also hold line edits that are not shown, so only a visible one counts as
    // the open editor.
    for (QLineEdit* line : ranges->viewport()->findChildren<QLineEdit*>())
        if (line->isVisible()) editor = line;
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(window().currentScreen(), MainWindow::Screen::Optimize);
    // With the editor closed, a second Esc goes to the screen and returns to the main one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(window().currentScreen(), MainWindow::Screen::Main);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);  // nothing on the main screen
    EXPECT_EQ(window().currentScreen(), MainWindow::Screen::Main);

    Click("cbt_CopyRight");
    AboutBox* about = window().aboutBox();
    // The About box is a window of its own and must be active before it is sent the key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(about));
    QTest::keyClick(about, Qt::Key_Escape);
    EXPECT_FALSE(about->isVisible());
}

TEST_F(Keyboard, ControlReturnComputesWhatTheFieldHolds) {
    Type("cbe_dd", "1200");
    Click("cbt_compute");
    const QString byMouse = Text("edt_Quk");
    ASSERT_FALSE(byMouse.isEmpty());

    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Return, Qt::ControlModifier}, {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier}};
    int piles = 1;
    for (const auto& [key, modifiers] : keys) {
        Type("cbe_dd", "1000");
        ASSERT_TRUE(Shown("cbt_compute"));
        Edit("cbe_dd")->lineEdit()->setFocus();
        Type("cbe_dd", "1200", false);  // typed, not committed
        QTest::keyClick(Edit("cbe_dd")->lineEdit(), key, modifiers);
        EXPECT_EQ(Text("edt_Quk"), byMouse) << key;
        EXPECT_TRUE(Shown("cbt_View")) << key;
        EXPECT_EQ(window().workspace().pileCount(), ++piles) << key;
    }
    // With "结果" in its place there is nothing to compute.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(window().workspace().pileCount(), piles);
    // Enter alone commits the field and computes nothing.
    Type("cbe_dd", "1100");
    EXPECT_EQ(Text("cbe_dd"), "1100");
    EXPECT_EQ(Text("edt_Quk"), "");
    EXPECT_TRUE(Shown("cbt_compute"));

    Click("cbt_YouHua");
    OptimizeScreen* optimize = window().optimizeScreen();
    // The strength's maximum typed into its open editor, 40.00 to 35.00: one strength instead
    // of two halves the default 144 candidates.
    RangeGrid* ranges = optimize->rangeGrid;
    const QModelIndex maximum = ranges->model()->index(7, 2);
    QTest::mouseClick(ranges->viewport(), Qt::LeftButton, {}, ranges->visualRect(maximum).center());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "35.00");
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(ranges->cellText(7, 2), "35.00");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !optimize->busy(); }, 60000)) << "the run never ended";
    EXPECT_EQ(optimize->fullList()->rowCount(), 72);
    EXPECT_FALSE(optimize->computeButton->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);  // disabled: nothing
    EXPECT_EQ(optimize->fullList()->rowCount(), 72);
    EXPECT_EQ(window().currentScreen(), MainWindow::Screen::Optimize);
}

TEST_F(Keyboard, HintsNameTheKeys) {
    const std::pair<QWidget*, QString> hints[] = {
        {Find("cbt_compute"), "计算 (Ctrl+Return)"},
        {window().optimizeScreen()->computeButton, "计算 (Ctrl+Return)"},
        {window().optimizeScreen()->returnButton, "返回 (Esc)"},
        {window().viewerScreen()->exitButton, "返回 (Esc)"},
        {Find("lb_chazhiyiju"), "双击此标签可选择插值依据"},
        {Find("cbb_chazhiyiju"), "双击此标签可选择插值依据"},
    };
    for (const auto& [widget, hint] : hints)
        EXPECT_EQ(widget->toolTip(), hint) << widget->objectName().toStdString();

    // The locked list shows its hint although it is disabled.
    QWidget* list = Find("cbb_chazhiyiju");
    ASSERT_FALSE(list->isEnabled());
    // The event is sent straight to the list, with the same point in local and in global
    // coordinates, so no mouse movement or hover delay is involved.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), list->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(list, &help);
    EXPECT_EQ(QToolTip::text(), "双击此标签可选择插值依据");
    // The tooltip is shared by the whole application and would otherwise outlast this test.
    QToolTip::hideText();
}

// What a screen reader says of each control: every control that takes the Tab on every screen
// has a name, a field its label's text as the label shows it now.
TEST_F(Keyboard, EveryControlOfEveryScreenHasANameAScreenReaderSays) {
    // Its name, or where a label names it (a list box, whose name on Linux is its value), the
    // label's; its blanks as one.
    const auto nameOf = [](QWidget* widget) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        if (!accessible) return QString();
        for (const auto& [label, relation] : accessible->relations(QAccessible::Label))
            if (qobject_cast<QLabel*>(label->object())) return label->text(QAccessible::Name).simplified();
        return accessible->text(QAccessible::Name).simplified();
    };
    using S = MainWindow::Screen;
    for (const S screen :
         {S::Main, S::Viewer, S::Optimize, S::Chart, S::CandidateChart, S::Checks, S::Piles, S::Ground}) {
        window().showScreen(screen);
        QWidget* shown = window().screenWidget(screen);
        QStringList unnamed;
        for (QWidget* widget : shown->findChildren<QWidget*>()) {
            if (!(widget->focusPolicy() & Qt::TabFocus) || widget->isWindow()) continue;
            bool part = false;  // of a compound control, named as a whole
            for (QWidget* up = widget->parentWidget(); up && up != shown && !part; up = up->parentWidget())
                part = (up->focusPolicy() & Qt::TabFocus) || up->focusProxy() == widget;
            if (!part && nameOf(widget).trimmed().isEmpty()) unnamed << widget->objectName();
        }
        EXPECT_EQ(unnamed, QStringList()) << "screen " << int(screen);
        // A label that names a control shows its text as written: no "&" taken for a mnemonic.
        for (QLabel* label : shown->findChildren<QLabel*>()) {
            if (label->buddy()) {
                EXPECT_FALSE(label->text().contains(u'&')) << qPrintable(label->objectName());
            }
        }
    }
    window().showScreen(S::Main);
    EXPECT_EQ(nameOf(Find(objectnames::mainscreen::kLayerCountList)), "嵌岩段岩层数");
    EXPECT_EQ(nameOf(Find(objectnames::mainscreen::kLayerGrid)), "基岩参数");  // its group
    // A field is named by its label as the label reads now.
    QWidget* diameter = Find(objectnames::mainscreen::kDiameterEdit);
    EXPECT_EQ(nameOf(diameter), Text(objectnames::mainscreen::kDiameterLabel).simplified());
    Choose(objectnames::mainscreen::kSectionList, 2);  // 矩形桩
    EXPECT_EQ(nameOf(diameter), "矩形长边尺寸 a (mm)");
    window().showScreen(S::Piles);
    EXPECT_EQ(nameOf(Find(objectnames::piles::kPileTable)), "桩表");  // the screen's title above it
    window().showScreen(S::Ground);
    EXPECT_EQ(nameOf(Find(objectnames::ground::kStrataGrid)), "地层（地层参数建议值）");  // its heading
    EXPECT_EQ(nameOf(Find(objectnames::ground::kXEdit)), "X(m)");
    EXPECT_EQ(nameOf(Find(objectnames::ground::kBoreholeStrataGrid)),
              "自上而下：所遇地层及其层底深度（孔口以下，m）；最末一层的层底即孔深");  // its hint
    window().showScreen(S::Viewer);
    EXPECT_EQ(nameOf(Find(objectnames::viewer::kFontSizeSlider)), "调整字体大小");  // its hint
}

}  // namespace
}  // namespace ormolan
