// JGJ 94-2008 beside JGJ/T 72-2017 in the window: 采用 and 成桩工艺 chosen on "验算", the line
// under the main screen's results, the Ra the checks and the pile list take, and nothing of it
// while the pile adopts JGJ/T 72-2017 alone.

#include <QDir>
#include <QGroupBox>
#include <QTableView>

#include "app_fixture.h"
#include "checksscreen.h"
#include "projectcontroller.h"
#include "workspace/pilelistmodel.h"

namespace ormolan {
namespace {
using namespace Qt::Literals::StringLiterals;

class MethodWindow : public MainWindowTest {
  protected:
    ChecksScreen& C() { return *window().checksScreen(); }
    // On "验算": 采用 and 成桩工艺 picked from their lists, then back on the main screen.
    void ChooseMethod(int method, int process = -1) {
        Click("cbt_Checks");
        ASSERT_TRUE(C().isVisible());
        Pick("cbb_Method", method);
        if (process >= 0) Pick("cbb_PileProcess", process);
        Click("cbt_ChecksExit");
    }
    void TypeField(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

// Names of the visible controls of `screen` that `control` overlaps, "outside" when it leaves it.
QStringList Covered(QWidget* screen, QWidget* control) {
    const QRect place(control->mapTo(screen, QPoint(0, 0)), control->size());
    QStringList covered;
    if (!screen->rect().contains(place)) covered << "outside";
    for (QWidget* other : screen->findChildren<QWidget*>()) {
        if (other == control || other->isWindow() || !other->isVisible() || control->isAncestorOf(other) ||
            other->isAncestorOf(control))
            continue;
        const QRect rect(other->mapTo(screen, QPoint(0, 0)), other->size());
        if (rect.intersects(place))
            covered << (other->objectName().isEmpty() ? other->metaObject()->className()
                                                      : other->objectName());
    }
    return covered;
}

// The visible controls of a screen overlap none but their own group's.
void ExpectNothingOverlaps(QWidget* screen) {
    for (QWidget* child : screen->findChildren<QWidget*>()) {
        const bool placed =
            child->parentWidget() == screen || qobject_cast<QGroupBox*>(child->parentWidget());
        if (!child->isVisible() || !placed) continue;
        EXPECT_EQ(Covered(screen, child), QStringList()) << child->objectName().toStdString();
    }
}

TEST_F(MethodWindow, TheListsOfTheChecksScreenAndTheirStart) {
    Click("cbt_Checks");
    auto* method = Find<QComboBox>("cbb_Method");
    auto* process = Find<QComboBox>("cbb_PileProcess");
    EXPECT_EQ(method->count(), 3);
    EXPECT_EQ(method->itemText(0), "JGJ/T 72-2017");
    EXPECT_EQ(method->itemText(1), "JGJ 94-2008");
    EXPECT_EQ(method->itemText(2), "两者取小");
    EXPECT_EQ(process->count(), 3);
    EXPECT_EQ(process->itemText(0), "泥浆护壁成桩");
    EXPECT_EQ(process->itemText(1), "干作业成桩（清底干净）");
    EXPECT_EQ(process->itemText(2), "泥浆护壁成桩后注浆");
    EXPECT_EQ(method->currentIndex(), 0);
    EXPECT_FALSE(process->isEnabled());  // the boring matters to JGJ 94-2008 only
    EXPECT_EQ(Text("lb_MethodNote"), "");
    ExpectNothingOverlaps(&C());
    Pick("cbb_Method", 2);
    EXPECT_TRUE(process->isEnabled());
    // The main screen's pile (d = 1000, 1 m at frk 25): JGJ 94-2008 between the rows at hr/d = 1.
    EXPECT_EQ(Text("lb_MethodNote"), "Ra = 8410 kN，ζr = 0.86；两者取小，采用JGJ/T 72-2017");
    EXPECT_EQ(Text("edt_ChecksRa"), "7042");
    Pick("cbb_Method", 1);
    EXPECT_EQ(Text("lb_MethodNote"), "Ra = 8410 kN，ζr = 0.86；采用JGJ 94-2008");
    EXPECT_EQ(Text("edt_ChecksRa"), "8410");  // the Ra the loads are compared with, as printed
    EXPECT_EQ(Text("edt_ChecksQu"), "16821");
    ExpectNothingOverlaps(&C());
}

// At the start nothing of JGJ 94-2008 shows; chosen, its line sits under the results, the
// standard's two lines making room for it, and withdraws with the results.
TEST_F(MethodWindow, TheLineUnderTheResults) {
    QWidget* main = Find("MainFormLayer");
    auto* line = Find<QLabel>("lb_MethodLine");
    const QRect standard = Find("lb_guifan1")->geometry(), article = Find("lb_guifan2")->geometry();
    Click("cbt_compute");
    EXPECT_EQ(Text("edt_ra"), "7042");
    EXPECT_FALSE(line->isVisible());

    ChooseMethod(1);
    EXPECT_FALSE(line->isVisible());  // the change withdrew the results
    Click("cbt_compute");
    EXPECT_EQ(Text("edt_ra"), "7042");  // JGJ/T 72-2017's own Ra stays on the screen
    ASSERT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), "JGJ 94-2008：Ra = 8,410 kN（ζr = 0.86）");
    EXPECT_EQ(Colour("lb_MethodLine"), kGreen);
    EXPECT_EQ(HintOver(line),
              "JGJ 94-2008 第5.3.9条：Quk = Qsk + Qrk = 0.00 + 16820.61 = 16820.61 kN，Ra = Quk / 2 = "
              "8410.31 kN\n采用JGJ 94-2008");
    EXPECT_EQ(Covered(main, line), QStringList());
    EXPECT_EQ(Covered(main, Find("lb_guifan2")), QStringList());
    // The precision of the results is the line's.
    Click("cbt_JingDu");
    Pick("popbox_jingdu", 0);
    EXPECT_EQ(line->text(), "JGJ 94-2008：Ra = 8,410.31 kN（ζr = 0.86）");

    // The pile list shows the adopted Ra.
    const PileList& piles = window().workspace().piles();
    ASSERT_GE(piles.size(), 1);
    EXPECT_EQ(PileListModel::cellText(piles.at(piles.size() - 1), PileListModel::Ra), "8410.31");

    // An elliptical pile: 不适用, the reason in the hint.
    Choose("cbb_jmlx", 1);
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(Find("lb_guifan1")->geometry(), standard);
    EXPECT_EQ(Find("lb_guifan2")->geometry(), article);
    Click("cbt_compute");
    EXPECT_EQ(line->text(), "JGJ 94-2008：不适用");
    EXPECT_EQ(Colour("lb_MethodLine"), kBlack);
    EXPECT_EQ(HintOver(line),
              "第5.3.9条按圆形桩径d取hr/d，非圆形截面不适用\nJGJ 94-2008不适用，采用JGJ/T 72-2017");

    // Back to JGJ/T 72-2017 alone: no line, the standard's lines where they were designed.
    Choose("cbb_jmlx", 0);
    ChooseMethod(0);
    Click("cbt_compute");
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(Find("lb_guifan1")->geometry(), standard);
    EXPECT_EQ(Find("lb_guifan2")->geometry(), article);
}

// Beyond table 5.3.9 the line is red and the checks screen gives the reason; the boring's
// factor counts.
TEST_F(MethodWindow, BeyondTheTableAndTheBoring) {
    EditCell(0, 1, u"5.2"_s);
    EditCell(0, 5, u"40"_s);
    ChooseMethod(1);
    Click("cbt_compute");
    EXPECT_EQ(Text("lb_MethodLine"), "JGJ 94-2008：Ra = 16,336 kN（ζr = 1.04）");
    EXPECT_EQ(Colour("lb_MethodLine"), kRed);
    Click("cbt_Checks");
    EXPECT_EQ(Text("lb_MethodNote"), "hr/d = 5.20 大于表5.3.9较硬岩一行的最大值4.0，ζr按4.0取1.04");
    EXPECT_EQ(TextColour(Find("lb_MethodNote")), kRed);
    Pick("cbb_PileProcess", 1);
    Click("cbt_ChecksExit");
    Click("cbt_compute");
    EXPECT_EQ(Text("lb_MethodLine"), "JGJ 94-2008：Ra = 19,604 kN（ζr = 1.25）");
}

// The choice goes with the pile into the project file and comes back on opening it; 新建 forgets it.
TEST_F(MethodWindow, TheChoiceGoesIntoTheProjectFile) {
    QTemporaryDir folder;
    QString path = folder.filePath(u"工程一.ormolan"_s);
    window().project().chooseSaveFile = [&](const QString&) { return path; };
    window().project().chooseOpenFile = [&](const QString&) { return path; };
    ChooseMethod(2, 2);
    Click("cbt_compute");
    const QString line = Text("lb_MethodLine");
    EXPECT_TRUE(line.startsWith(u"JGJ 94-2008：Ra = "_s)) << line.toStdString();
    ASSERT_TRUE(Finished(window().project().saveAs()));
    const QByteArray bytes = FileBytes(path);
    EXPECT_TRUE(bytes.contains("\"method\": 2")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\"process\": 2"));

    ASSERT_TRUE(window().project().newProject());
    Click("cbt_Checks");
    EXPECT_EQ(Find<QComboBox>("cbb_Method")->currentIndex(), 0);
    EXPECT_FALSE(Find<QComboBox>("cbb_PileProcess")->isEnabled());
    Click("cbt_ChecksExit");
    ASSERT_TRUE(Finished(window().project().open()));
    Click("cbt_Checks");
    EXPECT_EQ(Find<QComboBox>("cbb_Method")->currentIndex(), 2);
    EXPECT_EQ(Find<QComboBox>("cbb_PileProcess")->currentIndex(), 2);
    EXPECT_TRUE(Find<QComboBox>("cbb_PileProcess")->isEnabled());
    Click("cbt_ChecksExit");
    EditCell(0, 1, Cell(0, 1));  // the end of an edit withdraws the opened books' "结果"
    Click("cbt_compute");
    EXPECT_EQ(Text("lb_MethodLine"), line);
}

// Pictures of the main screen with the line and of "验算" with the choice; into
// ORMOLAN_SCREENSHOT_DIR when it is set (make screenshots).
TEST_F(MethodWindow, PicturesOfTheLineAndTheChoice) {
    QTemporaryDir temp;
    const QString folder = qEnvironmentVariableIsSet("ORMOLAN_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("ORMOLAN_SCREENSHOT_DIR")
                               : temp.path();
    QDir().mkpath(folder);
    EditCell(0, 1, u"3.2"_s);
    EditCell(0, 5, u"7.2"_s);
    Type("cbe_dd", u"800"_s);
    ChooseMethod(2);
    Click("cbt_compute");
    EXPECT_EQ(Text("lb_MethodLine"), "JGJ 94-2008：Ra = 2,678 kN（ζr = 1.48）");
    const QImage main = window().grab().toImage();
    EXPECT_TRUE(main.save(folder + "/main-screen-jgj94.png"));
    Click("cbt_Checks");
    TypeField(C().nkEdit, u"2700"_s);
    EXPECT_EQ(Text("edt_NkRatio"), "1.01  不满足");  // against 2678.14, the smaller Ra
    // Bored dry: JGJ 94-2008's ζr × 1.2 makes JGJ/T 72-2017's Ra the smaller.
    Pick("cbb_PileProcess", 1);
    EXPECT_EQ(Text("lb_MethodNote"), "Ra = 3214 kN，ζr = 1.78；两者取小，采用JGJ/T 72-2017");
    EXPECT_EQ(Text("edt_NkRatio"), "0.99  满足");
    const QImage checks = window().grab().toImage();
    EXPECT_TRUE(checks.save(folder + "/checks-screen-jgj94.png"));
}

}  // namespace
}  // namespace ormolan
