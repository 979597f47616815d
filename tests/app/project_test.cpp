// Project files in the window: the "文件" button and its menu, the title, saving and opening
// a whole job, asking before unsaved work goes, start-up with a file, and recovering the
// work of a run that was killed.

#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QTextBlock>
#include <QTimer>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>

#include "app_fixture.h"
#include "project/projectsettings.h"
#include "project_snapshot.h"
#include "projectcontroller.h"
#include "projectinfodialog.h"
#include "viewerscreen.h"

namespace ormolan {
namespace {
using namespace Qt::Literals::StringLiterals;
using testing::BooksSnapshot;
using testing::MainScreenSnapshot;
using testing::OptimizationSnapshot;

// Checks project files through the real main window: a job is entered on the screens, saved and
// opened in a second window, and text snapshots of the screen, the books and the optimization
// ranges are compared between the two. File dialogs are answered from nextFile_ and modal
// questions by a ModalAnswer, so both have to be in place before the action that asks. After a
// refused file, a failed save or a cancelled question, the tests check that the project stayed as
// it was. The recovery tests start a journal in a temporary folder and restore from one left by a
// killed process, written by hand or copied.
const QString kTitle = u"Ormolan (JGJ/T72-2017)"_s;

// Gives one text for an action, with "--" for a separator and the shortcut after a tab, as in
// "新建\tCtrl+N". The index in the list is therefore the position in the menu.
QStringList ActionTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << (a->isSeparator()
                      ? u"--"_s
                      : a->text() +
                            (a->shortcut().isEmpty() ? QString() : u"\t"_s + a->shortcut().toString()));
    return texts;
}

// Clicks `button` of every modal message box that shows while it lives, and keeps the
// first one's texts.
class ModalAnswer {
  public:
    explicit ModalAnswer(QMessageBox::StandardButton button) {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (count_++ == 0) {
                text_ = box->text();
                for (QAbstractButton* b : box->buttons()) buttons_ << b->text();
                name_ = box->objectName();
            }
            box->button(button)->click();
        });
        timer_.start(10);
    }
    int count() const { return count_; }
    const QString& text() const { return text_; }
    const QString& name() const { return name_; }
    QStringList buttons() const { return buttons_; }

  private:
    // Lives as long as the answer, so the end of the enclosing block stops the clicking and later
    // questions are left alone.
    QTimer timer_;
    int count_ = 0;
    QString text_, name_;
    QStringList buttons_;
};

class ProjectTest : public MainWindowTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(documents_.valid());
        MainWindowTest::SetUp();
        Seam(window());
    }
    // The file dialogs answer with `nextFile_`.
    void Seam(MainWindow& w) {
        w.project().chooseSaveFile = [this](const QString& suggested) {
            suggestedFiles_ << suggested;
            return nextFile_;
        };
        w.project().chooseOpenFile = [this](const QString&) { return nextFile_; };
    }
    QString FilePath(const QString& name) const { return documents_.home() + u'/' + name; }
    ProjectController& Project() { return window().project(); }
    // A fresh window, as the program starts.
    std::unique_ptr<MainWindow> FreshWindow() {
        auto w = std::make_unique<MainWindow>();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        // The viewer and the optimization screen follow the first frame: an opened file
        // replaces what they show.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->findChild<QWidget*>(u"JieGuo_DocLayer"_s) != nullptr; }));
        Seam(*w);
        return w;
    }
    QStringList Messages() {
        QStringList texts;
        for (QMessageBox* box : window().findChildren<QMessageBox*>(u"MessageBox"_s)) {
            texts << box->text();
            box->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return texts;
    }
    void SaveAs(const QString& name) {
        nextFile_ = FilePath(name);
        ASSERT_TRUE(Done(Project().saveAs()));
    }
    // An action that started (or was carried out) has ended: a file read or written as the
    // window's long work is in.
    static bool Done(MainWindow& w, bool started) {
        return started && QTest::qWaitFor([&] { return !w.longWork().busy(); }, 60000);
    }
    bool Done(bool started) { return Done(window(), started); }
    // The same for an action whose file is refused once read or written: only the wait.
    void Ended(MainWindow& w) { ASSERT_TRUE(Done(w, true)); }
    void Ended() { Ended(window()); }

    TemporaryDocuments documents_;
    QTemporaryDir recoveryFolder_;  // outlives the window and its journal's lock
    QString nextFile_;
    QStringList suggestedFiles_;
};

TEST_F(ProjectTest, TheFileButtonSitsInTheTitleRowOverNothingAndOffersTheProjectActions) {
    auto* button = Find<QPushButton>("cbt_Project");
    EXPECT_EQ(button->text(), "文件");
    EXPECT_EQ(button->geometry(), QRect(8, 6, 44, 21));
    EXPECT_TRUE(button->isVisible());
    for (const QWidget* other : window().mainScreen()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other != button && other->isVisible()) {
            EXPECT_FALSE(other->geometry().intersects(button->geometry()))
                << other->objectName().toStdString();
        }
    }
    EXPECT_EQ(ActionTexts(Project().menu()), QStringList({"新建\tCtrl+N", "打开…\tCtrl+O", "保存\tCtrl+S",
                                                          "另存为…\tCtrl+Shift+S", "--", "项目信息…"}));
    // The start state is untouched: no title, no status line, nothing to save.
    EXPECT_EQ(window().windowTitle(), kTitle);
    EXPECT_EQ(Status(), "<logo>");
    EXPECT_FALSE(Project().modified());
}

TEST_F(ProjectTest, TheTitleNamesTheFileAndMarksUnsavedChanges) {
    Type("cbe_dd", "1200");
    EXPECT_TRUE(Project().modified());
    EXPECT_EQ(window().windowTitle(), kTitle);  // no file yet: as before
    SaveAs(u"工程一"_s);                        // the suffix is added
    EXPECT_EQ(Project().filePath(), FilePath(u"工程一.ormolan"_s));
    EXPECT_EQ(suggestedFiles_, QStringList({FilePath(u"Documents/工程一.ormolan"_s)}));
    EXPECT_EQ(window().windowTitle(), "工程一.ormolan — Ormolan (JGJ/T72-2017)");
    Click("cbt_compute");
    EXPECT_EQ(window().windowTitle(), "工程一.ormolan* — Ormolan (JGJ/T72-2017)");
    ASSERT_TRUE(Done(Project().save()));
    EXPECT_EQ(window().windowTitle(), "工程一.ormolan — Ormolan (JGJ/T72-2017)");
    // The recent files follow, the newest first.
    SaveAs(u"工程二.ormolan"_s);
    emit Project().menu()->aboutToShow();
    const QStringList texts = ActionTexts(Project().menu());
    ASSERT_EQ(texts.size(), 9);
    EXPECT_EQ(texts[5], u"1  "_s + FilePath(u"工程二.ormolan"_s));
    EXPECT_EQ(texts[6], u"2  "_s + FilePath(u"工程一.ormolan"_s));
    ASSERT_TRUE(Project().newProject());
    Project().menu()->findChild<QAction*>(u"act_RecentProject2"_s)->trigger();
    Ended();
    EXPECT_EQ(window().windowTitle(), "工程一.ormolan — Ormolan (JGJ/T72-2017)");
    EXPECT_EQ(window().workspace().pileCount(), 1);
}

// The shortcuts belong to the window: they work on the viewer and the optimization screen.
TEST_F(ProjectTest, ShortcutsWorkOnEveryScreen) {
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    Click("cbt_compute");
    Click("cbt_View");
    nextFile_ = FilePath(u"viewer.ormolan"_s);
    QTest::keyClick(window().viewerScreen(), Qt::Key_S, Qt::ControlModifier);
    Ended();
    EXPECT_EQ(Project().filePath(), nextFile_);
    EXPECT_TRUE(QFile::exists(nextFile_));

    window().showScreen(MainWindow::Screen::Optimize);
    nextFile_ = FilePath(u"optimize.ormolan"_s);
    QTest::keyClick(window().optimizeScreen(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    Ended();
    EXPECT_EQ(Project().filePath(), nextFile_);
    EXPECT_EQ(FileBytes(nextFile_), FileBytes(FilePath(u"viewer.ormolan"_s)));

    // Ctrl+N from the optimization screen: back to the start, on the main screen.
    QTest::keyClick(window().optimizeScreen(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(window().currentScreen(), MainWindow::Screen::Main);
    EXPECT_EQ(window().windowTitle(), kTitle);
    EXPECT_EQ(window().workspace().pileCount(), 0);
}

// One job typed into the main screen as a user types it.
struct RoundTripCase {
    // Becomes the last part of the test's name as well, so it has to be unique and made of letters
    // and digits.
    const char* name;
    // Index in the list cbb_jmlx. With 0 there is no second size, and Drive leaves size2 alone.
    int section;
    QString size1, size2;
    bool coefficientOn;
    QString coefficient;
    int layers, mode, basis;
    // Row, column and text of single cells, entered after the rows have their default texts.
    std::vector<std::tuple<int, int, QString>> cells;
    int precision;  // chosen after the first pile, which computes the second pile
    bool expanded;
    bool unlocked;  // cbb_chazhiyiju left unlocked after the basis was chosen
};

// Makes GoogleTest print a failing case by its name instead of the bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class ProjectRoundTrip : public ProjectTest, public ::testing::WithParamInterface<RoundTripCase> {
  protected:
    // Enters the job in the order the screen needs: the section before its sizes, the number of
    // layers before their rows, the rows before the single cells that differ. It ends with two
    // piles asked for and the results withdrawn, so that the compute button is back when the
    // screen is saved.
    void Drive(const RoundTripCase& c) {
        Choose("cbb_jmlx", c.section);
        Type("cbe_dd", c.size1);
        if (c.section != 0) Type("cbe_tyzd", c.size2);
        if (c.coefficientOn) {
            Click("ckb_duanzhuxishu");
            Type("cbe_duanzhuxishu", c.coefficient);
        }
        // The list starts at one layer, so nine layers are item 8.
        Choose("cbb_yanchengshu", c.layers - 1);
        // Row 0 has its texts from the start; the rows added below it get the default texts
        // without the first entry. For nine layers these are rows 1 to 8.
        for (int row = 1; row < c.layers; ++row)
            SetRow(row, QStringList(DefaultLayerTexts().begin() + 1, DefaultLayerTexts().end()));
        Choose("cbb_chezhuduanzhuquzhi", c.mode);
        // Basis 0 is what the screen starts with, so the list can stay locked. For another one, a
        // double click on the label unlocks the list, and a second one locks it again unless the
        // case wants it left open.
        if (c.basis != 0) {
            QTest::mouseDClick(Find("lb_chazhiyiju"), Qt::LeftButton);  // opens the list
            Choose("cbb_chazhiyiju", c.basis);
            if (!c.unlocked) QTest::mouseDClick(Find("lb_chazhiyiju"), Qt::LeftButton);
        }
        for (const auto& [row, column, text] : c.cells) EditCell(row, column, text);
        Click("cbt_compute");
        Click("cbt_JingDu");
        Choose("popbox_jingdu", c.precision);  // computes again: a second pile
        if (c.expanded) Click("cbt_kuozhanbiaoge");
        // Puts the same text back into the cell. The inputs stay as they are, but the compute
        // button returns in place of the results, which is the state AsOpenedWithPiles starts
        // from.
        EditCell(0, 1, Cell(0, 1));  // the end of an edit withdraws the results
    }
};

TEST_P(ProjectRoundTrip, ASavedJobOpensAsTheSameScreenAndBooks) {
    const RoundTripCase& c = GetParam();
    Drive(c);
    ASSERT_GE(window().workspace().pileCount(), 1) << Status().toStdString();
    window().optimizeScreen()->rangeGrid->setCellText(1, 1, u"1.5e3"_s);
    window().optimizeScreen()->rangeGrid->setCellText(9, 2, u" 800"_s);
    SaveAs(u"工程一.ormolan"_s);
    const QStringList screen = MainScreenSnapshot(window());
    const QStringList books = BooksSnapshot(window());
    const QByteArray table = GbkFileBytes(window().books().table);
    const QByteArray text = GbkFileBytes(window().books().text);

    std::unique_ptr<MainWindow> fresh = FreshWindow();
    ASSERT_TRUE(Done(*fresh, fresh->project().openFile(FilePath(u"工程一.ormolan"_s))));
    EXPECT_EQ(MainScreenSnapshot(*fresh), testing::AsOpenedWithPiles(screen));
    EXPECT_EQ(BooksSnapshot(*fresh), books);
    EXPECT_EQ(GbkFileBytes(fresh->books().table), table);
    EXPECT_EQ(GbkFileBytes(fresh->books().text), text);
    EXPECT_EQ(fresh->workspace().pileCount(), window().workspace().pileCount());
    EXPECT_EQ(fresh->workspace().unsavedBooks(), window().workspace().unsavedBooks());
    EXPECT_EQ(OptimizationSnapshot(*fresh), OptimizationSnapshot(window()));
    EXPECT_EQ(fresh->windowTitle(), "工程一.ormolan — Ormolan (JGJ/T72-2017)");
    EXPECT_FALSE(fresh->project().modified());
    EXPECT_EQ(fresh->controls().basisList->isEnabled(), c.unlocked);
    // Saved again unchanged, the file is the same file.
    const QByteArray saved = FileBytes(FilePath(u"工程一.ormolan"_s));
    ASSERT_TRUE(Done(*fresh, fresh->project().save()));
    EXPECT_EQ(FileBytes(FilePath(u"工程一.ormolan"_s)), saved);
}

// The four jobs take the mode through 0 to 3 and cover one, two, three and nine layers, round,
// elliptical, rectangular and square sections, an emptied cell, and a list left unlocked. In the
// nine-layer job, cell {8, 1} is in the last row, so a lost or shifted row would show.
INSTANTIATE_TEST_SUITE_P(
    Jobs, ProjectRoundTrip,
    ::testing::Values(
        RoundTripCase{
            "RoundOneLayerSpecified", 0, u"1.5e3"_s, {}, true, u"1.2"_s, 1, 0, 0, {}, 0, false, false},
        RoundTripCase{"EllipseNineLayers",
                      1,
                      u"1200"_s,
                      u" 800"_s,
                      false,
                      {},
                      9,
                      1,
                      0,
                      {{8, 1, u"2.5"_s}, {4, 5, u"30"_s}},
                      4,
                      true,
                      false},
        RoundTripCase{"RectangleLargerOfBothEmptyKv",
                      2,
                      u"1600"_s,
                      u"1000"_s,
                      false,
                      {},
                      3,
                      2,
                      1,
                      {{1, 4, u""_s}},
                      3,
                      false,
                      false},
        RoundTripCase{"SquareSmallerOfBoth",
                      2,
                      u"1200"_s,
                      u"1200"_s,
                      true,
                      u"1.0"_s,
                      2,
                      3,
                      2,
                      {{1, 7, u" 800"_s}},
                      1,
                      true,
                      true}),
    [](const auto& test) { return std::string(test.param.name); });

QByteArray Json(const QJsonObject& object) {
    return QJsonDocument(object).toJson();
}

// Opening and saving run on the window's long work. Held before the file is read, the window
// waits (what is typed is dropped) and still shows what it had; "停止" leaves it so. Held
// after the file is written, the save is not done until the window has taken it in.
TEST_F(ProjectTest, TheWindowWaitsForAFileBeingReadOrWrittenAndAStoppedOpenChangesNothing) {
    Click("cbt_compute");
    SaveAs(u"工程一.ormolan"_s);
    ASSERT_TRUE(Project().newProject());
    LongWork& work = window().longWork();
    {
        WorkGate gate(work.job(), JobPoint::Begin);
        ASSERT_TRUE(Project().openFile(FilePath(u"工程一.ormolan"_s)));
        ASSERT_TRUE(gate.waitForWork());
        Type("cbe_dd", "1300");  // dropped
        EXPECT_EQ(Text("cbe_dd"), "1000");
        EXPECT_EQ(window().windowTitle(), kTitle);
        EXPECT_EQ(window().workspace().pileCount(), 0);
        QDialog* progress = work.progressDialog();
        ASSERT_TRUE(QTest::qWaitFor([&] { return progress->isVisible(); }));
        EXPECT_EQ(progress->findChild<QLabel*>()->text(), u"正在打开项目…"_s);
        QTest::mouseClick(progress->findChild<QPushButton*>(u"cbt_StopWork"_s), Qt::LeftButton);
        EXPECT_FALSE(work.busy());
    }
    EXPECT_EQ(window().windowTitle(), kTitle);
    EXPECT_EQ(window().workspace().pileCount(), 0);
    EXPECT_EQ(Messages(), QStringList());
    ASSERT_TRUE(Done(Project().openFile(FilePath(u"工程一.ormolan"_s))));
    EXPECT_EQ(window().workspace().pileCount(), 1);

    Type("cbe_dd", "1300");
    {
        WorkGate gate(work.job(), JobPoint::End);
        ASSERT_TRUE(Project().save());
        ASSERT_TRUE(gate.waitForWork());  // the file is written
        EXPECT_TRUE(Project().modified());
        QDialog* progress = work.progressDialog();
        ASSERT_TRUE(QTest::qWaitFor([&] { return progress->isVisible(); }));
        EXPECT_EQ(progress->findChild<QLabel*>()->text(), u"正在保存项目…"_s);
        EXPECT_FALSE(
            progress->findChild<QPushButton*>(u"cbt_StopWork"_s)->isVisible());  // a save goes to its end
        gate.open();
        ASSERT_TRUE(Done(true));
    }
    EXPECT_FALSE(Project().modified());
    EXPECT_EQ(window().windowTitle(), "工程一.ormolan — Ormolan (JGJ/T72-2017)");
}

// Opening a long project counts its piles in the progress dialog (each read, then computed
// again), and "停止" up to the moment the window takes the project in leaves the window as it
// was; let go, the project opens with every pile.
TEST_F(ProjectTest, OpeningALongProjectCountsItsPilesAndCanBeStoppedToTheEnd) {
    Click("cbt_compute");
    SaveAs(u"工程一.ormolan"_s);
    QJsonObject object = QJsonDocument::fromJson(FileBytes(FilePath(u"工程一.ormolan"_s))).object();
    QJsonObject books = object["books"].toObject();
    QJsonArray piles = books["piles"].toArray();
    while (piles.size() < 600) piles.append(piles.at(0));  // numbered piles, ZH1 to ZH600
    books["piles"] = piles;
    object["books"] = books;
    {
        QFile file(FilePath(u"长项目.ormolan"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Json(object));
    }
    ASSERT_TRUE(Project().newProject());
    LongWork& work = window().longWork();
    QDialog* progress = work.progressDialog();
    auto* bar = progress->findChild<QProgressBar*>(u"pb_Work"_s);
    auto* stop = progress->findChild<QPushButton*>(u"cbt_StopWork"_s);
    for (const bool stopped : {true, false}) {
        SCOPED_TRACE(stopped ? "stopped" : "let go");
        WorkGate gate(work.job(), JobPoint::End);
        ASSERT_TRUE(Project().openFile(FilePath(u"长项目.ormolan"_s)));
        ASSERT_TRUE(gate.waitForWork());  // read and computed, not yet taken in
        ASSERT_TRUE(QTest::qWaitFor([&] { return progress->isVisible() && bar->value() == bar->maximum(); }));
        EXPECT_EQ(progress->findChild<QLabel*>()->text(), u"正在打开项目…"_s);
        EXPECT_EQ(bar->maximum(), 1000);  // counted, not a busy bar
        EXPECT_TRUE(stop->isVisible());
        if (stopped) {
            QTest::mouseClick(stop, Qt::LeftButton);
            EXPECT_FALSE(work.busy());
            EXPECT_EQ(window().workspace().pileCount(), 0);
            EXPECT_EQ(window().windowTitle(), kTitle);
        } else {
            gate.open();
            ASSERT_TRUE(Done(true));
            EXPECT_EQ(window().workspace().pileCount(), 600);
            EXPECT_EQ(window().workspace().piles().at(599).name, u"ZH600"_s);
            EXPECT_EQ(window().windowTitle(), "长项目.ormolan — Ormolan (JGJ/T72-2017)");
        }
    }
    EXPECT_EQ(Messages(), QStringList());
}

// A bad file changes nothing: one message names the file and the fault.
TEST_F(ProjectTest, ABadFileIsRefusedWithOneMessageAndChangesNothing) {
    Click("cbt_compute");
    Type("cbe_dd", "1200");
    Click("cbt_compute");
    SaveAs(u"good.ormolan"_s);
    const QByteArray good = FileBytes(FilePath(u"good.ormolan"_s));
    const QJsonObject valid = QJsonDocument::fromJson(good).object();
    const auto with = [&](const std::function<void(QJsonObject&)>& change) {
        QJsonObject object = valid;
        change(object);
        return Json(object);
    };
    const auto inBooks = [](QJsonObject& o, const std::function<void(QJsonArray&)>& change) {
        QJsonObject books = o["books"].toObject();
        QJsonArray piles = books["piles"].toArray();
        change(piles);
        books["piles"] = piles;
        o["books"] = books;
    };
    const auto inScreen = [](QJsonObject& o, const char* key, const QJsonValue& value) {
        QJsonObject screen = o["screen"].toObject();
        screen[QString::fromLatin1(key)] = value;
        o["screen"] = screen;
    };
    struct Bad {
        const char* name;
        QByteArray bytes;
        QString fault;
    };
    const std::vector<Bad> cases = {
        {"empty", "", u"文件是空的"_s},
        {"not JSON", "ormolan", u"文件不是有效的 JSON（第 1 个字节附近有错）"_s},
        {"truncated", good.left(40), u"文件不完整（在第 40 个字节处中断）"_s},
        {"another format", with([](QJsonObject& o) { o["format"] = "ormolan-candidates"; }),
         u"这不是 Ormolan 项目文件"_s},
        {"a newer version", with([](QJsonObject& o) { o["version"] = 3; }),
         u"文件的版本 3 比本程序能读的版本 2 新，请用更新的程序打开"_s},
        {"a pile without its precision", with([&](QJsonObject& o) {
             inBooks(o, [](QJsonArray& piles) {
                 QJsonObject pile = piles[1].toObject();
                 pile.remove("precision");
                 piles[1] = pile;
             });
         }),
         u"第 2 根桩缺少字段 precision"_s},
        {"a wrong type", with([&](QJsonObject& o) { inScreen(o, "mode", u"1"_s); }),
         u"主界面的字段 mode 应为整数"_s},
        {"an item out of range", with([&](QJsonObject& o) { inScreen(o, "mode", 7); }),
         u"主界面的字段 mode 的值 7 超出范围 0～3"_s},
        {"ten layers", with([&](QJsonObject& o) {
             QJsonArray layers = o["screen"].toObject()["layers"].toArray();
             while (layers.size() < 10) layers.append(layers[0]);
             inScreen(o, "layers", layers);
         }),
         u"主界面的岩层数 10 不在 1～9 之间"_s},
        {"a control character", with([&](QJsonObject& o) { inScreen(o, "size1", u"10\t00"_s); }),
         u"主界面的字段 size1 含有控制字符"_s},
    };

    const QStringList screen = MainScreenSnapshot(window());
    const QStringList books = BooksSnapshot(window());
    for (const Bad& bad : cases) {
        SCOPED_TRACE(bad.name);
        const QString path = FilePath(u"坏的.ormolan"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bad.bytes);
        file.close();
        nextFile_ = path;
        EXPECT_TRUE(Done(Project().open()));  // read in the background, then refused
        EXPECT_EQ(Messages(), QStringList({u"无法打开文件 "_s + path + u"："_s + bad.fault}));
        EXPECT_EQ(MainScreenSnapshot(window()), screen);
        EXPECT_EQ(BooksSnapshot(window()), books);
        EXPECT_EQ(Project().filePath(), FilePath(u"good.ormolan"_s));
        EXPECT_EQ(window().windowTitle(), "good.ormolan — Ormolan (JGJ/T72-2017)");
    }
    EXPECT_EQ(FileBytes(FilePath(u"good.ormolan"_s)), good);
}

// 项目信息… edits the project's information through dlg_ProjectInfo; the file keeps it.
TEST_F(ProjectTest, TheProjectInformationFromTheMenuIsAChangeOfTheProject) {
    SaveAs(u"工程一.ormolan"_s);
    QTimer::singleShot(0, qApp, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), "dlg_ProjectInfo");
        dialog->findChild<QLineEdit*>(u"edt_ProjectName"_s)->setText(u"滨江花园二期"_s);
        qobject_cast<QDialog*>(dialog)->accept();
    });
    ASSERT_TRUE(Project().editProjectInfo());
    EXPECT_EQ(window().workspace().projectInfo().projectName, "滨江花园二期");
    EXPECT_EQ(window().windowTitle(), "工程一.ormolan* — Ormolan (JGJ/T72-2017)");
    ASSERT_TRUE(Done(Project().save()));
    std::unique_ptr<MainWindow> fresh = FreshWindow();
    ASSERT_TRUE(Done(*fresh, fresh->project().openFile(FilePath(u"工程一.ormolan"_s))));
    EXPECT_EQ(fresh->workspace().projectInfo().projectName, "滨江花园二期");
    // The dialog shows the project's own information, not the remembered one; cancelled, it
    // changes nothing.
    ProjectInfo other;
    other.projectName = u"别的工程"_s;
    SaveProjectInfo(*ProgramSettings(), other);
    QString shown;
    QTimer::singleShot(0, qApp, [&shown] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        shown = dialog->findChild<QLineEdit*>(u"edt_ProjectName"_s)->text();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_FALSE(fresh->project().editProjectInfo());
    EXPECT_EQ(shown, "滨江花园二期");
    EXPECT_FALSE(fresh->project().modified());
}

// 新建 and 打开 never throw unsaved work away silently.
TEST_F(ProjectTest, NewAsksToSaveUnsavedWorkAndThenStartsAgain) {
    Click("cbt_compute");
    Click("cbt_View");
    Click("cbt_PageBook");  // the table book shown
    Click("cbt_Exit");
    Choose("cbb_jmlx", 2);
    const QStringList changed = MainScreenSnapshot(window());
    {
        ModalAnswer cancel(QMessageBox::Cancel);
        EXPECT_FALSE(Project().newProject());
        EXPECT_EQ(cancel.name(), "msg_AskToSave");
        EXPECT_EQ(cancel.text(), "当前项目有未保存的修改，是否保存？");
        // In the order of the desktop's button layout.
        QStringList buttons = cancel.buttons(), expected{"保存", "不保存", "取消"};
        buttons.sort();
        expected.sort();
        EXPECT_EQ(buttons, expected);
    }
    EXPECT_EQ(MainScreenSnapshot(window()), changed);
    EXPECT_EQ(window().workspace().pileCount(), 1);
    {
        nextFile_ = FilePath(u"工程一.ormolan"_s);
        ModalAnswer save(QMessageBox::Save);
        EXPECT_TRUE(Project().newProject());
    }
    Ended();  // the file written, then the start state
    ASSERT_TRUE(QFile::exists(nextFile_));
    std::unique_ptr<MainWindow> start = FreshWindow();
    EXPECT_EQ(MainScreenSnapshot(window()), MainScreenSnapshot(*start));
    EXPECT_EQ(BooksSnapshot(window()), BooksSnapshot(*start));
    EXPECT_EQ(window().viewerScreen()->page(), ViewerScreen::Page::TextBook);
    EXPECT_EQ(Text("cbt_PageBook"), "1");
    EXPECT_TRUE(window().viewerScreen()->textBookMemo->isVisibleTo(window().viewerScreen()));
    EXPECT_EQ(Status(), "<logo>");
    EXPECT_EQ(window().windowTitle(), kTitle);
    EXPECT_EQ(window().workspace().pileCount(), 0);

    // A change of a reopened file names it; 不保存 goes on without writing.
    ASSERT_TRUE(Done(Project().openFile(nextFile_)));
    const QByteArray saved = FileBytes(nextFile_);
    Type("cbe_dd", "1300");
    {
        ModalAnswer discard(QMessageBox::Discard);
        EXPECT_TRUE(Project().newProject());
        EXPECT_EQ(discard.text(), "“工程一.ormolan”有未保存的修改，是否保存？");
    }
    EXPECT_EQ(FileBytes(nextFile_), saved);
    EXPECT_EQ(MainScreenSnapshot(window()), MainScreenSnapshot(*start));
}

TEST_F(ProjectTest, AFileNamedAtStartUpIsOpenedAndABadOneLeavesTheStartState) {
    Click("cbt_compute");
    SaveAs(u"工程一.ormolan"_s);
    const QStringList books = BooksSnapshot(window());

    std::unique_ptr<MainWindow> started = FreshWindow();
    StartProject(*started, {u"ormolan"_s, FilePath(u"工程一.ormolan"_s)});
    Ended(*started);
    EXPECT_EQ(started->windowTitle(), "工程一.ormolan — Ormolan (JGJ/T72-2017)");
    EXPECT_EQ(BooksSnapshot(*started), books);

    std::unique_ptr<MainWindow> start = FreshWindow();
    std::unique_ptr<MainWindow> bad = FreshWindow();
    StartProject(*bad, {u"ormolan"_s, FilePath(u"没有.ormolan"_s)});
    Ended(*bad);
    QStringList messages;
    for (QMessageBox* box : bad->findChildren<QMessageBox*>(u"MessageBox"_s)) messages << box->text();
    EXPECT_EQ(messages, QStringList({u"无法打开文件 "_s + FilePath(u"没有.ormolan"_s) + u"：文件不存在"_s}));
    EXPECT_EQ(MainScreenSnapshot(*bad), MainScreenSnapshot(*start));
    EXPECT_EQ(bad->windowTitle(), kTitle);
}

// 打开 asks once; a file that cannot be opened leaves the unsaved work as it was.
TEST_F(ProjectTest, OpenAsksOnceAndABadFileKeepsTheUnsavedWork) {
    SaveAs(u"工程一.ormolan"_s);
    Type("cbe_dd", "1300");
    nextFile_ = FilePath(u"工程一.ormolan"_s);
    {
        ModalAnswer discard(QMessageBox::Discard);
        EXPECT_TRUE(Project().open());
        EXPECT_EQ(discard.count(), 1);
    }
    Ended();  // the answer given, the file is read
    EXPECT_EQ(Text("cbe_dd"), "1000");
    Type("cbe_dd", "1300");
    nextFile_ = FilePath(u"没有.ormolan"_s);
    {
        ModalAnswer discard(QMessageBox::Discard);
        EXPECT_TRUE(Project().open());
        EXPECT_EQ(discard.count(), 1);
    }
    Ended();  // read in the background, then refused
    EXPECT_EQ(Messages(), QStringList({u"无法打开文件 "_s + nextFile_ + u"：文件不存在"_s}));
    EXPECT_EQ(Text("cbe_dd"), "1300");
    EXPECT_EQ(window().windowTitle(), "工程一.ormolan* — Ormolan (JGJ/T72-2017)");
}

// A save that fails names the file and the reason, and the project stays as it was.
TEST_F(ProjectTest, AFailedSaveNamesTheFileAndKeepsTheProject) {
    Type("cbe_dd", "1300");
    nextFile_ = FilePath(u"没有的文件夹/工程一.ormolan"_s);
    EXPECT_TRUE(Done(Project().saveAs()));  // written in the background, then refused
    const QStringList messages = Messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], u"无法保存文件 "_s + nextFile_ + u"：文件夹不存在"_s);
    EXPECT_EQ(Project().filePath(), "");
    EXPECT_TRUE(Project().modified());
    EXPECT_EQ(window().windowTitle(), kTitle);
}

// The journal follows the unsaved work; a save or 新建 ends it.
TEST_F(ProjectTest, TheRecoveryFileKeepsOnlyUnsavedWork) {
    Project().startRecovery(recoveryFolder_.path());
    EXPECT_EQ(Project().recoveryPath(), "");  // nothing unsaved: nothing kept
    Click("cbt_compute");
    const QString journal = Project().recoveryPath();
    ASSERT_TRUE(QFile::exists(journal));
    SaveAs(u"工程一.ormolan"_s);
    EXPECT_FALSE(QFile::exists(journal));
    Type("cbe_dd", "1300");
    // The path is asked for again, because the file of the first journal went with the save.
    ASSERT_TRUE(QFile::exists(Project().recoveryPath()));
    {
        ModalAnswer discard(QMessageBox::Discard);
        ASSERT_TRUE(Project().newProject());
    }
    EXPECT_FALSE(QFile::exists(Project().recoveryPath()));
}

// The whole path: a run computes, is killed, and the next run gets its screen and books back.
TEST_F(ProjectTest, TheWorkOfAKilledRunIsRecovered) {
    QTemporaryDir& xdg = recoveryFolder_;  // outlives this window's journal
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_DATA_HOME", xdg.filePath("data"));
    environment.insert("XDG_CONFIG_HOME", xdg.filePath("config"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(ORMOLAN_RECOVERY_CHILD), {xdg.path()});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return child.canReadLine() || child.state() != QProcess::Running; }, 60000));
    ASSERT_EQ(child.readLine(), "ready\n") << "exit code " << child.exitCode();
    const QString journal = QString::fromUtf8(FileBytes(xdg.filePath("journal.txt")));
    ASSERT_TRUE(QFile::exists(journal)) << journal.toStdString();
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    const QString folder = xdg.filePath("data/Ormolan/recovery");
    Project().startRecovery(folder);
    EXPECT_EQ(Status(), "发现上次未保存的工作，可从“文件”菜单恢复");
    emit Project().menu()->aboutToShow();
    EXPECT_EQ(ActionTexts(Project().menu()).constLast(), "恢复上次未保存的工作");
    ASSERT_TRUE(Project().recover());
    EXPECT_EQ(Status(), "已恢复上次未保存的工作");
    EXPECT_EQ(
        MainScreenSnapshot(window()).join(u'\n'),
        testing::AsOpenedWithPiles(QString::fromUtf8(FileBytes(xdg.filePath("screen.txt"))).split(u'\n'))
            .join(u'\n'));
    EXPECT_EQ(BooksSnapshot(window()).join(u'\n').toUtf8(), FileBytes(xdg.filePath("books.txt")));
    EXPECT_EQ(window().workspace().pileCount(), 2);
    EXPECT_TRUE(Project().modified());  // still unsaved, now kept by this run
    EXPECT_FALSE(QFile::exists(journal));
    EXPECT_TRUE(QFile::exists(Project().recoveryPath()));
    EXPECT_TRUE(FindLeftRecoveries(folder).empty());
}

// A journal left by another run: a copy of this run's own, which holds no lock.
QString LeftCopy(const QString& journal, const QString& folder) {
    QDir().mkpath(folder);
    QString left = folder + u"/run-left.ormolan-recovery"_s;
    QFile::remove(left);
    EXPECT_TRUE(QFile::copy(journal, left));
    return left;
}

// A restore that cannot read the journal keeps it and says why; the notice goes.
TEST_F(ProjectTest, ARestoreThatFailsLeavesTheJournalAndSaysWhy) {
    const QString folder = recoveryFolder_.filePath(u"left"_s);
    QDir().mkpath(folder);
    const QString journal = folder + u"/run-x.ormolan-recovery"_s;
    struct Case {
        const char* name;
        std::function<void()> make;
        QString reason;
    };
    std::vector<Case> cases = {
        {"a broken snapshot",
         [&] {
             QFile file(journal);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("{\"format\":\"ormolan-recovery\",\"version\":1}\n{\"snapshot\":7}\n");
         },
         u"恢复文件第 2 行已损坏"_s},
        {"a file that is too large to read",
         [&] {
             QFile file(journal);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(3 * kMaxProjectFileBytes + 1));  // sparse
         },
         u"文件过大"_s},
    };
    if (geteuid() != 0)  // the owner alone may read it, and root reads everything
        cases.push_back({"a file the user may not read",
                         [&] {
                             QFile file(journal);
                             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                             file.write("{}\n{}\n");
                             file.close();
                             ::chmod(QFile::encodeName(journal).constData(), 0);
                         },
                         u"无法读取（"_s});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(journal);
        c.make();
        const qint64 before = QFileInfo(journal).size();
        Project().startRecovery(folder);
        EXPECT_EQ(Status(), "发现上次未保存的工作，可从“文件”菜单恢复");
        EXPECT_FALSE(Project().recover());
        const QStringList messages = Messages();
        ASSERT_EQ(messages.size(), 1);
        const QString& message = messages[0];
        EXPECT_TRUE(message.startsWith(u"无法恢复上次未保存的工作：无法恢复 "_s +
                                       QDir::toNativeSeparators(journal) + u"："_s + c.reason))
            << message.toStdString();
        EXPECT_TRUE(message.endsWith(u"\n恢复文件保留在原处。"_s)) << message.toStdString();
        EXPECT_TRUE(QFile::exists(journal));
        EXPECT_EQ(QFileInfo(journal).size(), before);
        EXPECT_EQ(Status(), "<logo>");  // the notice is gone, nothing else is offered
        emit Project().menu()->aboutToShow();
        EXPECT_NE(ActionTexts(Project().menu()).constLast(), "恢复上次未保存的工作");
        ::chmod(QFile::encodeName(journal).constData(), 0600);
    }
}

// A control character in a field of the screen (a pasted Tab, "12\x0100" in cbe_dd) costs
// that field only: the books and every other input come back, and the field is named.
TEST_F(ProjectTest, ABadFieldOfTheScreenIsLeftOutAndTheRestRecovered) {
    // This run's journal and the copy are in different folders, so the second window finds the
    // copy and nothing else.
    Project().startRecovery(recoveryFolder_.filePath(u"own"_s));
    Click("cbt_compute");
    Type("cbe_tyzd", "0");
    QLineEdit* dd = Edit("cbe_dd")->lineEdit();
    dd->selectAll();
    // Two literals, because a hexadecimal escape takes in as many digits as follow: "\x0100" would
    // be one character and not the control character followed by "00".
    dd->insert(
        u"12\x01"
        "00"_s);
    QTest::keyClick(dd, Qt::Key_Return);
    window().optimizeScreen()->restore(window().optimizeScreen()->rangeTexts(), u"9\t000"_s, u"11000"_s);
    // The texts above were set by code and not typed, so the project is told of the change here,
    // before the journal is copied.
    Project().noteChange();
    const QStringList books = BooksSnapshot(window());
    const QString left = LeftCopy(Project().recoveryPath(), recoveryFolder_.filePath(u"left"_s));

    auto other = FreshWindow();
    other->project().startRecovery(recoveryFolder_.filePath(u"left"_s));
    ASSERT_TRUE(other->project().recover());
    QStringList messages;
    for (QMessageBox* box : other->findChildren<QMessageBox*>(u"MessageBox"_s)) messages << box->text();
    EXPECT_EQ(messages.join(u"\n--\n"),
              u"已恢复上次未保存的工作，但以下内容未能恢复（已清空）：\n"
              "主界面的字段 size1 含有控制字符\n"
              "优化设置的字段 raMin 含有控制字符"_s);
    EXPECT_EQ(BooksSnapshot(*other), books);
    EXPECT_EQ(other->workspace().pileCount(), 1);
    // Just the bad text is emptied. The same holds for raMin, while raMax beside it keeps its
    // 11000.
    EXPECT_EQ(other->mainScreen()->state().diameterText, "");
    EXPECT_EQ(other->optimizeScreen()->raMinText(), "");
    EXPECT_EQ(other->optimizeScreen()->raMaxText(), "11000");
    EXPECT_FALSE(QFile::exists(left));  // now kept by the other run's journal
    EXPECT_TRUE(QFile::exists(other->project().recoveryPath()));
}

// The work of a left journal of more piles than the journal writes at once is written by the
// journal's writer on its thread: the left file stays until this run's journal holds the work
// (the writer held here before it writes anything), then goes.
TEST_F(ProjectTest, ALongLeftJournalGoesOnceThisRunsJournalHoldsItsWork) {
    const QString folder = recoveryFolder_.filePath(u"long"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    ProjectDocument document = Project().document();
    for (int i = 0; i < int(RecoveryWriter::kRecordedAtOnce) + 6; ++i)
        document.piles.push_back(
            {document.screen.request, u"计算时间：2026/12/22 9:"_s + QString::number(10 + i)});
    document.footerTime = document.piles.back().timeText;
    document.unsavedBooks = 3;
    const QString left = folder + u"/run-left.ormolan-recovery"_s;
    {
        QFile file(left);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(RecoveryJournalText(document, {}));
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false, open = false;
    Project().recoveryGate = [&](RecoveryPoint) {
        std::unique_lock lock(mutex);
        if (open) return;
        reached = true;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
    };
    Project().startRecovery(folder);
    ASSERT_TRUE(Project().recover());
    ASSERT_EQ(window().workspace().pileCount(), int(document.piles.size()));
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return reached; });  // the recovered work made, nothing written
    }
    EXPECT_TRUE(QFile::exists(left));
    EXPECT_FALSE(QFile::exists(Project().recoveryPath()));
    {
        const std::lock_guard lock(mutex);
        open = true;
    }
    changed.notify_all();
    Project().waitForRecovery();
    EXPECT_FALSE(QFile::exists(left));
    const RecoveryReading journal = ReadRecoveryFile(Project().recoveryPath());
    ASSERT_TRUE(journal.project.ok()) << journal.project.error.toStdString();
    EXPECT_TRUE(*journal.project.document == Project().document());
    EXPECT_TRUE(FindLeftRecoveries(folder).empty());
}

// The journal holds the project information and every input: the user's alone.
TEST_F(ProjectTest, TheJournalIsTheUsersAlone) {
    const QString folder = recoveryFolder_.filePath(u"data/recovery"_s);
    Project().startRecovery(folder);
    Click("cbt_compute");
    const auto mode = [](const QString& path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        // Keeps the permission bits and drops the file type, so a folder and a file can be
        // compared in the same way.
        return st.st_mode & 0777;
    };
    EXPECT_EQ(mode(folder), 0700u);
    EXPECT_EQ(mode(Project().recoveryPath()), 0600u);
    EXPECT_EQ(mode(Project().recoveryPath() + u".lock"_s), 0600u);
    Type("cbe_dd", "1300");  // appended
    EXPECT_EQ(mode(Project().recoveryPath()), 0600u);
}

// A recovery folder that cannot be written is told once; the work goes on.
TEST_F(ProjectTest, ARecoveryFolderThatCannotBeWrittenIsToldOnce) {
    const QString file = recoveryFolder_.filePath(u"plain"_s);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Nothing can be created below a plain file, not even by root, so the test fails to write for
    // whoever runs it; a folder without write permission would not stop root.
    Project().startRecovery(file + u"/recovery"_s);
    Click("cbt_compute");
    const QString notice = u"无法写入恢复文件：文件夹不存在，未保存的工作将无法恢复"_s;
    EXPECT_EQ(Status(), notice);
    EXPECT_EQ(Find<QLabel>("lb_shuoming")->palette().color(QPalette::WindowText), QColor(0xFFFF0000));
    Type("cbe_dd", "1200");
    Click("cbt_compute");
    EXPECT_NE(Status(), notice);
    EXPECT_EQ(window().workspace().pileCount(), 2);
}

// The text of the line shown at the memo's top left.
QString TopLine(QPlainTextEdit* memo) {
    QTextCursor cursor = memo->cursorForPosition(QPoint(2, 2));
    // StartOfLine and EndOfLine go by the line as laid out, not by the block. In the viewer's memo
    // a block holds many lines, and selecting the block would return them together.
    cursor.movePosition(QTextCursor::StartOfLine);
    cursor.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// A large project's books in the viewer (kept in blocks of lines, so that opening stays
// fast) show, scroll and follow the books line for line as a memo of one block a line does.
TEST_F(ProjectTest, ALargeProjectShowsInTheViewerLineForLine) {
    Click("cbt_compute");
    ProjectDocument document = Project().document();
    document.piles.resize(260, document.piles.front());
    const QString path = FilePath(u"大项目.ormolan"_s);
    ASSERT_TRUE(WriteProjectFile(path, document).ok());
    {
        ModalAnswer discard(QMessageBox::Discard);
        ASSERT_TRUE(Project().openFile(path));
    }
    Ended();
    window().showScreen(MainWindow::Screen::Viewer);
    ViewerScreen* viewer = window().viewerScreen();
    // The memos' documents of a long book are made once the viewer is shown, on its thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer->preparingBooks(); }, 60000));
    QPlainTextEdit* memo = viewer->textBookMemo;
    const QStringList& book = window().books().text;
    ASSERT_GT(book.size(), 20000);
    EXPECT_LT(memo->document()->blockCount(), book.size() / 10);  // in blocks of lines

    // The same book in a memo of one block a line, beside it.
    QPlainTextEdit plain(viewer);
    plain.setGeometry(memo->geometry());
    plain.setReadOnly(true);
    plain.setLineWrapMode(QPlainTextEdit::NoWrap);
    plain.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    plain.setFont(memo->font());
    const auto expectSame = [&](const char* when) {
        SCOPED_TRACE(when);
        plain.setPlainText(window().books().text.join(u'\n'));
        plain.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(memo->toPlainText(), window().books().text.join(u'\n'));
        EXPECT_EQ(memo->document()->lineCount(), window().books().text.size());
        EXPECT_EQ(memo->verticalScrollBar()->maximum(), plain.verticalScrollBar()->maximum());
        for (int value : {0, 12345, memo->verticalScrollBar()->maximum()}) {
            memo->verticalScrollBar()->setValue(value);
            plain.verticalScrollBar()->setValue(value);
            QCoreApplication::processEvents();
            EXPECT_EQ(TopLine(memo), TopLine(&plain)) << value;
            EXPECT_EQ(TopLine(memo), window().books().text[value]) << value;
        }
    };
    expectSame("opened");
    viewer->fontSizeSlider->setValue(24);
    plain.setFont(memo->font());
    expectSame("at font size 24");
    viewer->pageButton->click();
    viewer->pageButton->click();
    expectSame("after the page switch");

    Click("cbt_Exit");
    Type("cbe_dd", "1300");
    Click("cbt_compute");  // pile 261 enters the books: the memo follows the edit
    window().showScreen(MainWindow::Screen::Viewer);
    ASSERT_EQ(window().workspace().pileCount(), 261);
    expectSame("after a pile was added");
    Click("cbt_sanchu");
    ASSERT_EQ(window().workspace().pileCount(), 260);
    expectSame("after the last pile was removed");
}

}  // namespace
}  // namespace ormolan
