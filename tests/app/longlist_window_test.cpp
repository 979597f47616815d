// A long project's pile list in the window: every change of a pile in the middle (a rename, a
// move, a copy, a delete of piles far apart, undo and redo, a compute of an opened pile, "x")
// leaves the viewer's memos holding the books rebuilt from scratch from the project, the pile
// list showing the piles in order, and the recovery journal replaying to the project; the
// memos follow the changes whether the viewer is shown or not.

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>

#include "app_fixture.h"
#include "pilelistscreen.h"
#include "project/projectfile.h"
#include "project/recovery.h"
#include "projectcontroller.h"

namespace ormolan {
namespace {
using namespace Qt::Literals::StringLiterals;

// Pile i of the project: every section, mode and precision in turn, one to three layers.
CapacityRequest PileRequest(int i) {
    CapacityRequest r;
    r.section = static_cast<SectionType>(i % 3);
    r.sizeText1 = QString::number(1000 + 100 * (i % 7));
    r.sizeText2 = u"800"_s;
    r.mode = static_cast<ResistanceMode>(i % 4);
    r.basis = static_cast<InterpolationBasis>(i % 3);
    r.precision = static_cast<ResultPrecision>(i % 5);
    r.coefficientText = u"1.0"_s;
    for (int k = 0; k <= i % 3; ++k)
        r.layers.push_back({QString::number(k + 1), QString::number(1 + (i + k) % 4), u"中风化"_s,
                            u"较完整"_s, u"0.6"_s, QString::number(30 + k), u"9000"_s, u"800"_s});
    return r;
}

class LongListWindow : public MainWindowTest {
  protected:
    static constexpr int kPiles = int(ProjectController::kPreparedJournalFrom);

    void SetUp() override {
        ASSERT_TRUE(documents_.valid());
        ASSERT_TRUE(recovery_.isValid());
        MainWindowTest::SetUp();
        PileListScreen* list = window().pileListScreen();
        list->askName = [this](const QString&) { return nextName_; };
        list->confirmDelete = [](const QStringList&) { return true; };
        window().project().startRecovery(recovery_.path());
        ProjectDocument document;
        for (int i = 0; i < kPiles; ++i)
            document.piles.push_back(
                {PileRequest(i), u"计算时间：2026/12/22 9:"_s + QString::number(10 + i % 50)});
        document.footerTime = document.piles.back().timeText;
        document.unsavedBooks = 3;
        const QString path = documents_.home() + u"/长项目.ormolan"_s;
        ASSERT_TRUE(WriteProjectFile(path, document).ok());
        ASSERT_TRUE(Finished(window().project().openFile(path)));
        ASSERT_EQ(window().workspace().pileCount(), kPiles);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window().project().preparingJournal(); }, 60000));
    }
    PileListScreen* List() { return window().pileListScreen(); }
    // A click on a row of lst_Piles (scrolled to it), with Ctrl to add it to the selection.
    void SelectRow(int row, bool add = false) {
        QTableView* view = List()->pileTable;
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, add ? Qt::ControlModifier : Qt::NoModifier,
                          view->visualRect(index).center());
    }
    void ToList() {
        if (window().currentScreen() == MainWindow::Screen::Piles) return;
        if (window().currentScreen() == MainWindow::Screen::Viewer) Click("cbt_Exit");
        ASSERT_EQ(window().currentScreen(), MainWindow::Screen::Main);
        Click("cbt_Piles");
    }
    void ToViewer() {
        Click("cbt_PileBooks");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window().viewerScreen()->preparingBooks(); }, 60000));
    }
    // The viewer, the pile list and the journal after a step.
    void ExpectEverythingShowsTheProject(const char* step) {
        SCOPED_TRACE(step);
        const ProjectDocument document = window().project().document();
        const RebuiltBooks rebuilt = RebuildBooks(document);
        ASSERT_TRUE(rebuilt.ok()) << rebuilt.error.toStdString();
        ViewerScreen* viewer = window().viewerScreen();
        EXPECT_TRUE(viewer->tableBookMemo->toPlainText() == rebuilt.table.join(u'\n'));
        EXPECT_TRUE(viewer->textBookMemo->toPlainText() == rebuilt.text.join(u'\n'));
        EXPECT_EQ(viewer->textBookMemo->document()->lineCount(), rebuilt.text.size());
        EXPECT_EQ(window().workspace().textBookLines(), rebuilt.text.size());
        const QAbstractItemModel* model = List()->pileTable->model();
        ASSERT_EQ(model->rowCount(), qsizetype(document.piles.size()));
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString name = document.piles[std::size_t(row)].name;
            if (model->index(row, PileListModel::Name).data().toString() !=
                (name.isEmpty() ? NumberedPileName(row) : name)) {
                ADD_FAILURE() << "row " << row << " shows "
                              << model->index(row, 0).data().toString().toStdString();
                break;
            }
        }
        const RecoveryReading journal = ReadRecoveryFile(window().project().recoveryPath());
        ASSERT_TRUE(journal.project.ok()) << journal.project.error.toStdString();
        EXPECT_TRUE(*journal.project.document == document);
    }
    qsizetype JournalLines() { return FileBytes(window().project().recoveryPath(), {}).count('\n'); }

    TemporaryDocuments documents_;
    QTemporaryDir recovery_;
    QString nextName_;
};

TEST_F(LongListWindow, EveryChangeShowsAsTheBooksRebuiltFromScratch) {
    // Opened: the journal's snapshot is written ahead, and no journal is left for a clean project.
    EXPECT_TRUE(FindLeftRecoveries(recovery_.path()).empty());
    EXPECT_EQ(window().project().recoveryPath(), QString());
    ToList();
    SelectRow(1000);
    nextName_ = u"北区P1"_s;
    Click("cbt_PileRename");
    // The first change takes the snapshot and adds one record: the renamed pile.
    EXPECT_EQ(JournalLines(), 3);
    ToViewer();
    ExpectEverythingShowsTheProject("renamed, the viewer shown");

    ToList();
    EXPECT_EQ(List()->selectedPiles(), std::vector<qsizetype>{1000});
    Click("cbt_PileUp");
    Click("cbt_PileUp");
    Click("cbt_PileDown");
    EXPECT_EQ(List()->selectedPiles(), std::vector<qsizetype>{999});
    EXPECT_EQ(JournalLines(), 6);  // a record a move
    ExpectEverythingShowsTheProject("moved up twice and down once, the viewer hidden");
    Click("cbt_PileCopy");
    ExpectEverythingShowsTheProject("copied");

    SelectRow(3);
    SelectRow(kPiles - 3, true);
    Click("cbt_PileDelete");
    ASSERT_EQ(window().workspace().pileCount(), kPiles - 1);
    ExpectEverythingShowsTheProject("two piles far apart deleted");
    QTest::keyClick(List()->pileTable, Qt::Key_Z, Qt::ControlModifier);
    ExpectEverythingShowsTheProject("the delete undone");
    QTest::keyClick(List()->pileTable, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ExpectEverythingShowsTheProject("and done again");

    // A pile opened on the main screen and computed again: its lines and the footers' time.
    SelectRow(1500);
    Click("cbt_PileOpen");
    Type("cbe_dd", u"1450"_s);
    Click("cbt_compute");
    Click("cbt_View");
    ExpectEverythingShowsTheProject("a pile computed again, the viewer shown");
    Click("cbt_sanchu");
    ExpectEverythingShowsTheProject("the last pile removed by x");
    for (int i = 0; i < 3; ++i) {
        ToList();
        QTest::keyClick(List()->pileTable, Qt::Key_Z, Qt::ControlModifier);
    }
    ToViewer();
    ExpectEverythingShowsTheProject("three steps undone");
}

}  // namespace
}  // namespace ormolan
