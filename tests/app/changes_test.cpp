// Every committed edit of an input of the main screen is a change of the job: the title gets
// its "*", 新建 and 打开 ask to save first, and the recovery journal holds the edit.

#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "aboutbox.h"
#include "app_fixture.h"
#include "project/recovery.h"
#include "projectcontroller.h"

namespace ormolan {
namespace {
using namespace Qt::Literals::StringLiterals;

// Answers every question box that shows while it lives with 取消, and keeps their names.
class CancelQuestions {
  public:
    CancelQuestions() {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            asked_ << box->objectName() + u": "_s + box->text();
            QAbstractButton* cancel = box->button(QMessageBox::Cancel);
            if (cancel)
                cancel->click();
            else
                box->done(0);
        });
        timer_.start(5);
    }
    const QStringList& asked() const { return asked_; }

  private:
    QTimer timer_;
    QStringList asked_;
};

class JobChanges : public MainWindowTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(documents_.valid());
        ASSERT_TRUE(recoveryFolder_.isValid());
        MainWindowTest::SetUp();
        window().project().chooseSaveFile = [this](const QString&) { return path_; };
        window().project().startRecovery(recoveryFolder_.path());
        Activate(&window());
    }
    // The window active again (a question box took it), as the user clicks into it.
    void Activate(QWidget* window) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // Ctrl+S with the main screen's focus: the job goes to a.ormolan.
    void SaveWithKeys() {
        Activate(&window());
        QTest::keyClick(window().mainScreen(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(WaitForLongWork());
        ASSERT_FALSE(window().project().modified());
        ASSERT_EQ(window().windowTitle(), "a.ormolan — Ormolan (JGJ/T72-2017)");
    }
    // What the journal holds, replayed, is the job the window holds.
    void ExpectJournalHoldsTheJob() {
        const QString journal = window().project().recoveryPath();
        ASSERT_FALSE(journal.isEmpty()) << "no journal was written";
        const RecoveryReading reading = ReadRecoveryFile(journal);
        ASSERT_TRUE(reading.project.ok()) << reading.project.error.toStdString();
        EXPECT_TRUE(*reading.project.document == window().project().document());
        EXPECT_TRUE(
            SameRequest(reading.project.document->screen.request, RequestOf(window().mainScreen()->state())));
    }

    TemporaryDocuments documents_;
    QTemporaryDir recoveryFolder_;
    QString path_ = documents_.home() + u"/a.ormolan"_s;
};

struct InputCase {
    const char* name;
    std::function<void()> before;  // brings the input into reach, before the save
    std::function<void()> edit;
};

TEST_F(JobChanges, EveryCommittedEditMarksTheJobAndReachesTheJournal) {
    const auto nothing = [] {};
    const auto unlockBasis = [this] { QTest::mouseDClick(Find("lb_chazhiyiju"), Qt::LeftButton); };
    const std::vector<InputCase> cases = {
        {"socket length typed into the grid", nothing, [this] { TypeCell(0, 1, u"2.25"_s); }},
        {"frk typed into the grid", nothing, [this] { TypeCell(0, 5, u"30"_s); }},
        {"a cell of an added row", [this] { Choose("cbb_yanchengshu", 1); },
         [this] { TypeCell(1, 5, u"45"_s); }},
        {"a grid pick list",
         [&] {
             unlockBasis();
             Choose("cbb_chazhiyiju", 1);
         },
         [this] { EditCell(0, 2, u"微风化"_s); }},
        {"the diameter field", nothing, [this] { Type("cbe_dd", u"1200"_s); }},
        {"the straight length field", [this] { Choose("cbb_jmlx", 1); },
         [this] { Type("cbe_tyzd", u"600"_s); }},
        {"the coefficient field", [this] { Click("ckb_duanzhuxishu"); },
         [this] { Type("cbe_duanzhuxishu", u"1.2"_s); }},
        {"the coefficient switch", nothing, [this] { Click("ckb_duanzhuxishu"); }},
        {"the section list", nothing, [this] { Choose("cbb_jmlx", 2); }},
        {"the layer count", nothing, [this] { Choose("cbb_yanchengshu", 1); }},
        {"the mode list", nothing, [this] { Choose("cbb_chezhuduanzhuquzhi", 0); }},
        {"the basis list", unlockBasis, [this] { Choose("cbb_chazhiyiju", 2); }},
        {"the basis unlock", nothing, unlockBasis},
        {"the expanded grid", nothing, [this] { Click("cbt_kuozhanbiaoge"); }},
        // The chooser closed by the pile that entered the books: the precision alone.
        {"the precision", [this] { Click("cbt_compute"); }, [this] { Choose("popbox_jingdu", 0); }},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(window().project().newProject());
        c.before();
        SaveWithKeys();
        const MainScreenState saved = window().mainScreen()->state();
        c.edit();
        ASSERT_FALSE(window().mainScreen()->state() == saved) << "the edit changed nothing";
        EXPECT_TRUE(window().project().modified());
        EXPECT_EQ(window().windowTitle(), "a.ormolan* — Ormolan (JGJ/T72-2017)");
        ExpectJournalHoldsTheJob();
        const MainScreenState edited = window().mainScreen()->state();
        {
            Activate(&window());
            CancelQuestions cancel;
            QTest::keyClick(window().mainScreen(), Qt::Key_N, Qt::ControlModifier);
            EXPECT_EQ(cancel.asked(),
                      QStringList({u"msg_AskToSave: “a.ormolan”有未保存的修改，是否保存？"_s}));
        }
        EXPECT_TRUE(window().mainScreen()->state() == edited) << "新建 went on after 取消";
        // Saved, the edit is in the file: 新建 then goes on without a question.
        SaveWithKeys();
        ASSERT_TRUE(window().project().newProject());
        ASSERT_TRUE(Finished(window().project().openFile(path_)));
        EXPECT_TRUE(SameRequest(RequestOf(window().mainScreen()->state()), RequestOf(edited)));
    }
}

// What is typed but not yet committed (the focus still in the field or the cell editor) counts
// before a shortcut of the window takes the job.
TEST_F(JobChanges, AShortcutTakesTheTextStillBeingTyped) {
    SaveWithKeys();
    // A cell editor left open: Ctrl+N asks, and nothing is lost.
    StartTypingCell(0, 1, u"2.25"_s);
    ASSERT_NE(OpenEditor(), nullptr);
    {
        CancelQuestions cancel;
        QTest::keyClick(OpenEditor(), Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(cancel.asked().size(), 1);
    }
    EXPECT_EQ(OpenEditor(), nullptr);
    EXPECT_EQ(Cell(0, 1), "2.25");
    EXPECT_EQ(window().windowTitle(), "a.ormolan* — Ormolan (JGJ/T72-2017)");

    // A field being typed: Ctrl+S saves what it shows.
    Activate(&window());
    QLineEdit* dd = Edit("cbe_dd")->lineEdit();
    dd->setFocus();
    dd->selectAll();
    QTest::keyClicks(dd, "1500");
    QTest::keyClick(dd, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(WaitForLongWork());
    EXPECT_EQ(window().windowTitle(), "a.ormolan — Ormolan (JGJ/T72-2017)");
    ASSERT_TRUE(window().project().newProject());
    ASSERT_TRUE(Finished(window().project().openFile(path_)));
    EXPECT_EQ(Text("cbe_dd"), "1500");
    EXPECT_EQ(Cell(0, 1), "2.25");
}

// The window's shortcuts also work while the About box is the active window.
TEST_F(JobChanges, ShortcutsWorkWhileTheAboutBoxIsActive) {
    Type("cbe_dd", "1200");
    Click("cbt_CopyRight");
    AboutBox* about = window().aboutBox();
    ASSERT_NE(about, nullptr);
    Activate(about);
    QTest::keyClick(about, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(WaitForLongWork());
    EXPECT_EQ(window().project().filePath(), path_);
    EXPECT_EQ(window().windowTitle(), "a.ormolan — Ormolan (JGJ/T72-2017)");
    Type("cbe_dd", "1300");
    Activate(about);
    {
        CancelQuestions cancel;
        QTest::keyClick(about, Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(cancel.asked().size(), 1);
    }
    EXPECT_EQ(Text("cbe_dd"), "1300");
    QString opened;
    window().project().chooseOpenFile = [&](const QString&) {
        opened = path_;
        return path_;
    };
    ASSERT_TRUE(Finished(window().project().save()));
    Activate(about);
    QTest::keyClick(about, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(WaitForLongWork());
    EXPECT_EQ(opened, path_);
}

}  // namespace
}  // namespace ormolan
