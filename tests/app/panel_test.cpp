// The change rules of the main screen's inputs, driven as a user drives them.

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>

#include "app_fixture.h"

namespace ormolan {
namespace {

using Panel = MainWindowTest;

// Both ends are included, so Range(8, 18) gives eleven columns; a from above to gives an empty
// set.
std::set<int> Range(int from, int to) {
    std::set<int> s;
    for (int c = from; c <= to; ++c) s.insert(c);
    return s;
}

// The first set is taken by value and grown as a copy, so the caller's set stays as it was;
// columns present in both sets count once.
std::set<int> Union(std::set<int> a, const std::set<int>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// Visible columns and enabled states over every mode, basis and view, with the coefficient
// box ticked and not.
TEST_F(Panel, ColumnsAndEnabledStatesFollowModeBasisAndView) {
    // Indexed by basis: basis 0 adds column 5, basis 1 columns 2 and 3, basis 2 columns 2 and 4.
    const std::set<int> basisColumns[] = {{5}, {2, 3}, {2, 4}};
    for (int mode = 0; mode < 4; ++mode) {
        for (int basis = 0; basis < 3; ++basis) {
            for (const bool expanded : {false, true}) {
                for (const bool ticked : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "mode " << mode << " basis " << basis << " expanded "
                                                    << expanded << " ticked " << ticked);
                    // Reach the state from mode 1, where the basis list and the box can be used.
                    Choose("cbb_chezhuduanzhuquzhi", 1);
                    // The double click toggles the lock, and one window serves all the passes, so
                    // it is sent only while the list is locked. Sent every time, it would lock the
                    // list again on the passes that find it open.
                    if (!Enabled("cbb_chazhiyiju")) QTest::mouseDClick(Find("lb_chazhiyiju"), Qt::LeftButton);
                    Choose("cbb_chazhiyiju", basis);
                    // A click flips the box, which still holds the state of the previous pass; it
                    // is clicked only when that state differs from the wanted one.
                    if (Find<QCheckBox>("ckb_duanzhuxishu")->isChecked() != ticked) Click("ckb_duanzhuxishu");
                    // The mode under test comes last because mode 0 disables the basis list and
                    // the box, which could then no longer be set.
                    Choose("cbb_chezhuduanzhuquzhi", mode);
                    // The caption names what the next click will do, so "折叠" means the grid is
                    // expanded now. Reading it tells whether a click is needed.
                    if ((Text("cbt_kuozhanbiaoge") == "折叠") != expanded) Click("cbt_kuozhanbiaoge");
                    EXPECT_EQ(Text("cbt_kuozhanbiaoge"), expanded ? "折叠" : "展开");

                    // Built up from the two columns shown in every mode. Mode 2, basis 1, expanded
                    // gives 0 to 3 and 6 to 18; mode 1, basis 0, collapsed gives 0, 1, 5. Mode 0
                    // ignores the basis and, when expanded, leaves out 8 and 9: 0, 1, 6, 7 and 10
                    // to 18.
                    std::set<int> expected = {0, 1};
                    if (mode != 0) expected = Union(expected, basisColumns[basis]);
                    if (mode != 1) expected = Union(expected, {6, 7});
                    if (expanded) expected = Union(expected, Range(mode == 0 ? 10 : 8, 18));
                    EXPECT_EQ(VisibleColumns(), expected);

                    const bool interpolating = mode != 0;
                    EXPECT_EQ(Enabled("lb_chazhiyiju"), interpolating);
                    EXPECT_EQ(Enabled("cbb_chazhiyiju"), interpolating);  // unlocked above
                    EXPECT_EQ(Enabled("ckb_duanzhuxishu"), interpolating);
                    EXPECT_EQ(Find<QCheckBox>("ckb_duanzhuxishu")->isChecked(), ticked);  // kept in mode 0
                    EXPECT_EQ(Enabled("lb_duanzhuxishu"), interpolating && ticked);
                    EXPECT_EQ(Enabled("cbe_duanzhuxishu"), interpolating && ticked);
                    EXPECT_EQ(Colour("lb_chezhuduanzhuquzhi"), mode == 1 ? kBlack : kMagenta);
                    // Follows the basis alone: the label stays red for basis 1 and 2 even in mode
                    // 0, where it is disabled.
                    EXPECT_EQ(Colour("lb_chazhiyiju"), basis == 0 ? kBlack : kRed);
                    EXPECT_EQ(Status(), mode == 1 ? "" : "提示：指定的值需自行确定其合理性");
                    EXPECT_EQ(Colour("lb_shuoming"), mode == 1 ? kBlack : kMagenta);
                    EXPECT_FALSE(Shown("img_logo"));
                }
            }
        }
    }
}

TEST_F(Panel, BasisUnlockTogglesAndModeZeroLocksAgain) {
    QWidget* label = Find("lb_chazhiyiju");
    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_TRUE(Enabled("cbb_chazhiyiju"));
    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_FALSE(Enabled("cbb_chazhiyiju"));
    // The third double click unlocks the list again, so that mode 0 has an open lock to close.
    QTest::mouseDClick(label, Qt::LeftButton);
    Choose("cbb_chezhuduanzhuquzhi", 0);
    EXPECT_FALSE(Enabled("cbb_chazhiyiju"));
    QTest::mouseDClick(label, Qt::LeftButton);  // disabled label: nothing
    Choose("cbb_chezhuduanzhuquzhi", 1);
    // Going back to mode 1 does not bring the earlier unlock back, and a double click that had
    // counted in mode 0 would show here as an enabled list.
    EXPECT_FALSE(Enabled("cbb_chazhiyiju"));
    EXPECT_TRUE(Shown("img_logo") == false && Status() == "");  // mode 1: empty status line, no logo
}

TEST_F(Panel, SectionTypeSetsTheSizeInputs) {
    Choose("cbb_jmlx", 2);
    EXPECT_EQ(Text("lb_dd"), "矩形长边尺寸 a (mm)");
    EXPECT_EQ(Text("lb_tyzd"), "矩形短边尺寸 b (mm)");
    EXPECT_TRUE(Enabled("lb_tyzd"));
    EXPECT_TRUE(Enabled("cbe_tyzd"));
    EXPECT_EQ(Text("cbe_tyzd"), "1000");
    EXPECT_EQ(Items("cbe_tyzd"), QStringList({"1000", "1100", "1200", "1300", "1400", "1500", "1600", "1700",
                                              "1800", "1900", "2000"}));
    EXPECT_EQ(Status(), "<logo>");  // selecting an item of cbe_tyzd runs no rule

    // A diameter other than the starting 1000, to show further down that changing the section type
    // leaves this field alone.
    Type("cbe_dd", "1500");
    Type("cbe_tyzd", "-1");
    EXPECT_EQ(Status(), "椭圆直段长度数据有错");
    // Type 0 puts "0" in the field, which is not among its items. This is a change of text from
    // "-1", so the rule runs and clears the error, unlike the item selected for types 1 and 2.
    Choose("cbb_jmlx", 0);
    EXPECT_EQ(Text("lb_dd"), "桩  身   直   径 d (mm)");
    EXPECT_EQ(Text("lb_tyzd"), "椭圆直段长度 c (mm)");
    EXPECT_EQ(Text("cbe_tyzd"), "0");
    EXPECT_FALSE(Enabled("cbe_tyzd"));
    EXPECT_FALSE(Enabled("lb_tyzd"));
    EXPECT_EQ(Items("cbe_tyzd"), QStringList({"100", "200", "300", "400", "500", "600", "700", "800", "900",
                                              "1000", "1100", "1200"}));
    EXPECT_EQ(Text("cbe_dd"), "1500");
    EXPECT_EQ(Status(), "");  // the rule of cbe_tyzd ran on "0" and emptied the message
    EXPECT_EQ(Colour("cbe_tyzd"), kBlack);

    // Leaves an error standing before the type changes, so that a rule run by the switch would be
    // seen to wipe it.
    Type("cbe_dd", "abc");
    Choose("cbb_jmlx", 1);
    EXPECT_EQ(Text("cbe_tyzd"), "500");
    EXPECT_TRUE(Enabled("cbe_tyzd"));
    EXPECT_EQ(Status(), "桩身直径数据有错");  // kept: no rule of cbe_tyzd ran
}

TEST_F(Panel, SizeAndCoefficientRulesReportInTheStatusLine) {
    struct Case {
        const char* input;
        QString text;
        QString status;
        Argb statusColour;
        Argb inputColour;
    };
    const QString diameter = "桩身直径数据有错", straight = "椭圆直段长度数据有错";
    const QString coefficient = "极限端阻力调整系数有错", hint = "提示：极限端阻力调整系数规范建议1.1~1.2";
    // The order matters, since an emptied message keeps the colour of the row before: "1.0"
    // expects magenta after a hint, "1.1" expects red after an error. Neighbouring rows for one
    // input also need different texts, as a text already committed runs nothing. Zero is an error
    // for the diameter, valid for the straight length and only a hint for the coefficient. The
    // hint names 1.1~1.2, yet "1.0" passes without it.
    const Case cases[] = {
        {"cbe_dd", "0", diameter, kRed, kRed},
        {"cbe_dd", "1.5", "", kRed, kBlack},
        {"cbe_dd", "-5", diameter, kRed, kRed},
        {"cbe_dd", "99999", "", kRed, kBlack},
        {"cbe_dd", "abc", diameter, kRed, kRed},
        {"cbe_dd", "", diameter, kRed, kRed},
        {"cbe_tyzd", "-1", straight, kRed, kRed},
        {"cbe_tyzd", "0", "", kRed, kBlack},
        {"cbe_duanzhuxishu", "1.25", hint, kMagenta, kBlack},
        {"cbe_duanzhuxishu", "1.0", "", kMagenta, kBlack},
        {"cbe_duanzhuxishu", "0.9", hint, kMagenta, kBlack},
        {"cbe_duanzhuxishu", "1.2", "", kMagenta, kBlack},
        {"cbe_duanzhuxishu", "-0.1", coefficient, kRed, kRed},
        {"cbe_duanzhuxishu", "1.1", "", kRed, kBlack},
        {"cbe_duanzhuxishu", "0", hint, kMagenta, kBlack},
        {"cbe_duanzhuxishu", "x1", coefficient, kRed, kRed},
    };
    // Type 1 enables cbe_tyzd and the tick enables cbe_duanzhuxishu; both start out disabled.
    Choose("cbb_jmlx", 1);
    Click("ckb_duanzhuxishu");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.input << " " << c.text.toStdString());
        Type(c.input, c.text);
        EXPECT_EQ(Status(), c.status);
        EXPECT_EQ(Colour("lb_shuoming"), c.statusColour);  // emptying keeps the colour
        EXPECT_EQ(Colour(c.input), c.inputColour);
    }
}

TEST_F(Panel, ComboEditsCommitOnEnterLeavingOrChoosingOnly) {
    Type("cbe_dd", "0", false);
    EXPECT_EQ(Status(), "<logo>");  // typing alone runs nothing
    // Sent straight to the line edit, so the commit on leaving is tested without the window
    // needing real focus.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(Edit("cbe_dd")->lineEdit(), &leave);
    EXPECT_EQ(Status(), "桩身直径数据有错");
    EXPECT_EQ(Colour("cbe_dd"), kRed);
    // A marker text: the rule would write the same error again, so only a foreign text can show
    // that it did not run.
    Find<QLabel>("lb_shuoming")->setText("untouched");
    Type("cbe_dd", "0");  // the text already committed: nothing runs
    EXPECT_EQ(Status(), "untouched");
    // Typing "0" did not move the list's current item, which is still the first, "1000"; one step
    // down therefore gives "1100".
    QTest::keyClick(Edit("cbe_dd"), Qt::Key_Down);  // the next item chosen with the arrow key
    EXPECT_EQ(Text("cbe_dd"), "1100");
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(Colour("cbe_dd"), kBlack);
}

// Opening the list of a combo edit is no commit: a typed text counts only once an item is
// chosen, Enter is pressed or the field is left.
TEST_F(Panel, OpeningTheListOfAComboEditCommitsNothing) {
    // Computing makes cbt_View appear, and a committed change hides it again, which gives a second
    // sign of a commit beside the status line.
    Click("cbt_compute");
    ComboEdit* edit = Edit("cbe_dd");
    QLineEdit* line = edit->lineEdit();
    window().activateWindow();
    line->setFocus();
    // Without real focus, opening the list would take no focus from the line edit, and the checks
    // below would pass without testing anything.
    ASSERT_TRUE(line->hasFocus());
    // One text the diameter rule rejects and one that matches an item, which opening the list
    // might otherwise take as a choice.
    for (const char* typed : {"0", "1100"}) {  // "1100" is one of the items
        SCOPED_TRACE(typed);
        Type("cbe_dd", typed, false);
        edit->showPopup();
        QCoreApplication::processEvents();
        EXPECT_EQ(Status(), "<logo>");
        EXPECT_TRUE(Shown("cbt_View"));  // the results stay
        edit->hidePopup();
        QCoreApplication::processEvents();
    }
    // Chosen from the list: the item that was already committed changes nothing.
    Type("cbe_dd", "0", false);
    // Item 0 is "1000", the value last committed, so the pick replaces the typed "0" but runs no
    // rule and keeps the results.
    Pick("cbe_dd", 0);
    EXPECT_EQ(Text("cbe_dd"), "1000");
    EXPECT_EQ(Status(), "<logo>");
    EXPECT_TRUE(Shown("cbt_View"));
    // Typed, list opened and closed, then the field is left: that commits.
    Type("cbe_dd", "0", false);
    edit->showPopup();
    edit->hidePopup();
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(line, &leave);
    EXPECT_EQ(Status(), "桩身直径数据有错");
    EXPECT_FALSE(Shown("cbt_View"));
}

TEST_F(Panel, SettingTheValueAlreadyHeldRunsNothing) {
    // Each of these six calls passes the value the window starts with. The logo still standing
    // shows that none ran a rule, as even choosing mode 1 would leave an empty line instead.
    window().controls().sectionList->setCurrentIndex(0);
    window().controls().modeList->setCurrentIndex(1);
    window().controls().layerCountList->setCurrentIndex(0);
    window().controls().diameterEdit->setText("1000");
    window().controls().straightEdit->setText("0");
    window().controls().coefficientSwitch->setChecked(false);
    EXPECT_EQ(Status(), "<logo>");
    window().controls().diameterEdit->setText("0");  // code that changes the text runs the rule
    EXPECT_EQ(Status(), "桩身直径数据有错");
}

TEST_F(Panel, LayerCountKeepsRowsThatRemain) {
    EditCell(0, 1, "2.5");
    // The index is one less than the number of rows: index 2 gives three rows, index 0 gives one.
    Choose("cbb_yanchengshu", 2);
    ASSERT_EQ(Grid()->rowCount(), 3);
    EditCell(1, 1, "7");
    EditCell(2, 5, "40");
    // Shrinking drops rows 1 and 2 together with the "7" and "40" typed there, so growing again
    // must bring blank rows.
    Choose("cbb_yanchengshu", 0);
    ASSERT_EQ(Grid()->rowCount(), 1);
    Choose("cbb_yanchengshu", 2);
    ASSERT_EQ(Grid()->rowCount(), 3);
    EXPECT_EQ(Cell(0, 1), "2.5");
    // Never edited here: the first row starts with this degree, whereas added rows start empty
    // apart from their number.
    EXPECT_EQ(Cell(0, 2), "中风化");
    for (int row = 1; row < 3; ++row) {
        EXPECT_EQ(Cell(row, 0), QString::number(row + 1));
        for (int c = 1; c < 20; ++c) EXPECT_EQ(Cell(row, c), "") << row << "," << c;
    }
}

TEST_F(Panel, GridIsEditableOnlyInTheInputColumns) {
    // Expanding shows columns 8 to 18, so the read-only ones can be clicked too.
    Click("cbt_kuozhanbiaoge");
    LayerGrid* grid = Grid();
    for (int c = 0; c < 19; ++c) {
        grid->scrollTo(grid->model()->index(0, c));
        // Column 0 is drawn by a separate frozen view, so both the click target and the cell's
        // rectangle must come from that view.
        QTest::mouseClick(c == 0 ? grid->frozenColumnView()->viewport() : grid->viewport(), Qt::LeftButton,
                          {},
                          (c == 0 ? grid->frozenColumnView()->visualRect(grid->model()->index(0, 0))
                                  : grid->visualRect(grid->model()->index(0, c)))
                              .center());
        // In the starting mode and basis, columns 2, 3, 4, 6 and 7 are hidden, so within the
        // editable range only 1 and 5 are really checked.
        if (grid->isColumnHidden(c)) continue;
        EXPECT_EQ(grid->currentColumn(), c);
        EXPECT_EQ(grid->cellsEditable(), c >= 1 && c <= 7) << c;
    }
}

TEST_F(Panel, TabMovesToTheNextShownCell) {
    LayerGrid* grid = Grid();
    // A second row is needed for the Tab from column 5, the last one shown, to wrap to row 1,
    // column 0.
    Choose("cbb_yanchengshu", 1);
    grid->setCurrentCell(0, 1);
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->currentColumn(), 5);  // columns 2 to 4 are hidden
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 0);
}

TEST_F(Panel, PickListsOfferTheDegrees) {
    Choose("cbb_chezhuduanzhuquzhi", 1);
    QTest::mouseDClick(Find("lb_chazhiyiju"), Qt::LeftButton);
    // Basis 1 shows columns 2 and 3 together, so both pick lists can be opened in turn.
    Choose("cbb_chazhiyiju", 1);
    EditCell(0, 2, "微风化");
    EditCell(0, 3, "完整");
    EXPECT_EQ(Cell(0, 2), "微风化");
    EXPECT_EQ(Cell(0, 3), "完整");
    LayerGrid* grid = Grid();
    const std::pair<int, QStringList> lists[] = {{2, {"微风化", "中风化"}},
                                                 {3, {"完整", "较完整", "较破碎", "破碎", "极破碎"}}};
    for (const auto& [column, expected] : lists) {
        grid->setCurrentCell(0, column);
        grid->edit(grid->model()->index(0, column));
        auto* box = qobject_cast<QComboBox*>(OpenEditor());
        ASSERT_NE(box, nullptr) << column;
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        EXPECT_EQ(items, expected);
        // Escape closes the editor, and handling the pending events lets that finish before the
        // next column opens its own.
        QTest::keyClick(box, Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
}

}  // namespace
}  // namespace ormolan
