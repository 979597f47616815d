// Any text in any field, any grid cell, any order of clicks: the window stays whole and
// consistent, and nothing escapes a handler.

#include <QCheckBox>
#include <QRandomGenerator>

#include "app_fixture.h"

namespace ormolan {
namespace {

using Robustness = MainWindowTest;

// Runs 600 random steps, each of which types a text, picks a list entry, fills a grid cell, clicks
// a button or goes back to the main screen, then compares the grid and buttons with the state of
// the lists. Expected values are worked out afresh from the widgets after each step, so the test
// keeps no model of its own.
TEST_F(Robustness, RandomInputsAndClicksKeepTheScreenConsistent) {
    const QStringList texts = {"",     " ",     "abc", "-1",  "0",    "1e400",  "nan",  "inf", "1,5", "12abc",
                               "1e-9", "99999", "1.2", "0.9", "-0.0", "中风化", "完整", "+",   ".",   "1e"};
    const char* edits[] = {"cbe_dd", "cbe_tyzd", "cbe_duanzhuxishu"};
    const char* lists[] = {"cbb_jmlx", "cbb_yanchengshu", "cbb_chezhuduanzhuquzhi", "cbb_chazhiyiju"};
    const char* buttons[] = {"cbt_compute", "cbt_View",         "cbt_kuozhanbiaoge",
                             "cbt_JingDu",  "ckb_duanzhuxishu", "cbt_YouHua"};
    // A fixed seed repeats the same sequence, so a step number printed by a failure can be reached
    // again.
    QRandomGenerator random(20261222);
    // Gives 0 to n - 1: pick(6) yields 0 to 5, where 5 falls to the default branch.
    auto pick = [&](int n) { return static_cast<int>(random.bounded(n)); };
    for (int step = 0; step < 600; ++step) {
        switch (pick(6)) {
            case 0: {
                ComboEdit* edit = Edit(edits[pick(3)]);
                if (edit->isEnabled()) edit->setText(texts[pick(int(texts.size()))]);
                break;
            }
            case 1: {
                auto* box = Find<QComboBox>(lists[pick(4)]);
                if (box->isEnabled()) box->setCurrentIndex(pick(box->count()));
                break;
            }
            case 2: {
                const int rows = Grid()->rowCount();
                // Columns 1 to 7 take text; column 0 holds the row number, checked below.
                Grid()->setCellText(pick(rows), 1 + pick(7), texts[pick(int(texts.size()))]);
                break;
            }
            case 3: {
                auto* button = Find<QAbstractButton>(buttons[pick(6)]);
                // Another screen may cover the main one, which makes its buttons invisible; the
                // click is then skipped.
                if (button->isVisible() && button->isEnabled()) QTest::mouseClick(button, Qt::LeftButton);
                break;
            }
            case 4:
                if (Shown("popbox_jingdu")) Find<QComboBox>("popbox_jingdu")->setCurrentIndex(pick(5));
                QTest::mouseDClick(Find("lb_chazhiyiju"), Qt::LeftButton);
                break;
            default:
                // Without this way back, one click on cbt_View would leave the main buttons out of
                // reach for the remaining steps.
                if (window().currentScreen() != MainWindow::Screen::Main)
                    window().showScreen(MainWindow::Screen::Main);
                break;
        }
        // The list index counts from zero: index 0 means one row, index 2 means three.
        ASSERT_EQ(Grid()->rowCount(), Find<QComboBox>("cbb_yanchengshu")->currentIndex() + 1) << step;
        // The cast relies on the list entries standing in the order of the enum values.
        const auto mode =
            static_cast<ResistanceMode>(Find<QComboBox>("cbb_chezhuduanzhuquzhi")->currentIndex());
        const auto basis = static_cast<InterpolationBasis>(Find<QComboBox>("cbb_chazhiyiju")->currentIndex());
        ASSERT_EQ(Grid()->visibleColumns(),
                  ormolan::VisibleColumns(mode, basis, Text("cbt_kuozhanbiaoge") == "折叠"))
            << step;
        for (int row = 0; row < Grid()->rowCount(); ++row) ASSERT_EQ(Cell(row, 0), QString::number(row + 1));
        QWidget* screen = window().mainScreen();
        // Exactly one of the two buttons is shown. Visibility is asked relative to the main
        // screen, because isVisible() would be false for both while another screen is up.
        ASSERT_NE(Find("cbt_compute")->isVisibleTo(screen), Find("cbt_View")->isVisibleTo(screen)) << step;
    }
}

}  // namespace
}  // namespace ormolan
