// Every pile keeps its own checks: the soil layers, the loads and the pile body of a pile go
// with it through 打开, 验算, 计算, 复制, 导入, undo and a project saved and opened again. A
// scenario of the fault that lost them, then random sequences of the pile list's operations
// run against a plain list of the piles expected, compared after every step with what the
// workspace holds and what the window shows.

#include <QFile>
#include <QTableView>
#include <random>

#include "app_fixture.h"
#include "calc/numbertext.h"
#include "checksscreen.h"
#include "pilelistscreen.h"
#include "projectcontroller.h"

namespace ormolan {
namespace {
using namespace Qt::Literals::StringLiterals;

// Drives the real main window with simulated clicks and keys, and checks that the checks typed for
// one pile never reach another. The fixture moves between the main, list and checks screens and
// types into them. One test plays a fixed scenario of two piles. The parameterised test builds on
// the same fixture and carries out each random step twice, once in the window and once in a plain
// `Model`, then compares the two. Texts typed on the checks screen reach a pile only with the next
// compute, so the model keeps the screen's values apart from the piles' values.
class PileChecksWindow : public MainWindowTest {
  protected:
    // The choosers are replaced so that no file dialog waits for a user. They capture `this` and
    // read the path when called, which is why the paths may be set after them.
    void SetUp() override {
        ASSERT_TRUE(documents_.valid());
        MainWindowTest::SetUp();
        CheckModels();
        window().project().chooseSaveFile = [this](const QString&) { return projectFile_; };
        window().project().chooseOpenFile = [this](const QString&) { return projectFile_; };
        List()->chooseImportFile = [this] { return importFile_; };
        projectFile_ = documents_.home() + u"/工程.ormolan"_s;
        importFile_ = documents_.home() + u"/piles.csv"_s;
    }
    ChecksScreen& C() { return *window().checksScreen(); }
    PileListScreen* List() { return window().pileListScreen(); }

    // The two exits are tried in turn, and any other screen left open fails the assertion. The
    // other navigation helpers start here, so they work from the main, list or checks screen.
    void ToMain() {
        if (window().currentScreen() == MainWindow::Screen::Checks) Click("cbt_ChecksExit");
        if (window().currentScreen() == MainWindow::Screen::Piles) Click("cbt_PilesExit");
        ASSERT_EQ(window().currentScreen(), MainWindow::Screen::Main);
    }
    void ToList() {
        ToMain();
        Click("cbt_Piles");
        ASSERT_EQ(window().currentScreen(), MainWindow::Screen::Piles);
    }
    void ToChecks() {
        ToMain();
        Click("cbt_Checks");
        ASSERT_EQ(window().currentScreen(), MainWindow::Screen::Checks);
    }
    void SelectRow(int row) {
        QTableView* view = List()->pileTable;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(view->model()->index(row, 0)).center());
    }
    // Selecting and deleting first lets an empty `text` clear the field, since `keyClicks` sends
    // no key for it. Return finishes the edit as a user would.
    void TypeField(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    void EditSoil(int row, SoilColumn column, const QString& text) {
        QTableView* grid = C().soilGrid;
        const QModelIndex index = grid->model()->index(row, int(column));
        const QPoint at = grid->visualRect(index).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QLineEdit* editor = nullptr;
        // The cell editor is a child of the viewport. Only a visible one counts, because an editor
        // already closed may still exist, hidden, until Qt deletes it.
        for (QLineEdit* line : grid->viewport()->findChildren<QLineEdit*>())
            if (line->isVisible()) editor = line;
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Qt's standard item delegates commit and close on Return through a queued call, so events
        // have to run before the next step reads the cell or opens another editor.
        QCoreApplication::processEvents();
    }
    // Clicks near the left edge, where the indicator is, because the centre of a wide Qt check box
    // can lie outside its clickable area.
    void Tick(QAbstractButton* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    // "计算" on the main screen with the first layer's socket length `lr`.
    void ComputeWith(const QString& lr) {
        ToMain();
        EditCell(0, 1, lr);
        Click("cbt_compute");
        ASSERT_TRUE(Shown("cbt_View")) << Status().toStdString();
    }
    QStringList Column(int column) {
        QStringList texts;
        const QAbstractItemModel* model = List()->pileTable->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        return texts;
    }

    TemporaryDocuments documents_;
    QString projectFile_, importFile_;
};

// The fault as a user met it: ZH1 counts its soil and carries a load on C40; ZH2 is plain.
// Opening ZH1 and visiting 验算 showed ZH2's (plain) checks, and an edit there wrote them into
// ZH1 on "计算": its soil was gone and its Qu changed without a word.
TEST_F(PileChecksWindow, AnOpenedPileShowsAndKeepsItsOwnChecks) {
    ToChecks();
    EditSoil(0, SoilColumn::Thickness, u"10"_s);
    EditSoil(0, SoilColumn::Qsis, u"40"_s);
    Tick(C().soilSwitch);
    TypeField(C().nkEdit, u"6000"_s);
    Choose("cbb_Concrete", int(ConcreteGrade::C40));
    ComputeWith(u"1.00"_s);
    ToChecks();
    // The screen still holds the first pile's checks after its compute, so this second tick turns
    // the soil off again.
    Tick(C().soilSwitch);
    TypeField(C().nkEdit, QString());
    Choose("cbb_Concrete", int(ConcreteGrade::C30));
    ComputeWith(u"1.00"_s);
    ToList();
    const QStringList qu = Column(PileListModel::Qu);
    ASSERT_EQ(qu.size(), 2);
    ASSERT_NE(qu[0], qu[1]);  // the soil counts in ZH1's Qu

    SelectRow(0);
    Click("cbt_PileOpen");
    ToChecks();
    EXPECT_TRUE(C().soilSwitch->isChecked());
    EXPECT_EQ(C().nkEdit->text(), u"6000"_s);
    EXPECT_EQ(C().concreteList->currentText(), u"C40"_s);
    EXPECT_EQ(SoilCellText(C().state(), 0, SoilColumn::Qsis), u"40"_s);
    // An edit followed by a compute makes the window write the checks back into the opened pile;
    // only looking at the screen would not test that. The list must then show the same Qu texts as
    // before.
    TypeField(C().nEdit, u"5000"_s);
    ComputeWith(u"1.00"_s);
    ToList();
    EXPECT_EQ(Column(PileListModel::Qu), qu);
    const ChecksTexts& kept = window().workspace().piles().at(0).entry.request.checks;
    EXPECT_TRUE(kept.soilOn);
    EXPECT_EQ(kept.nk, u"6000"_s);
    EXPECT_EQ(kept.n, u"5000"_s);
    EXPECT_EQ(kept.concrete, ConcreteGrade::C40);
    const ChecksTexts& plain = window().workspace().piles().at(1).entry.request.checks;
    EXPECT_FALSE(plain.soilOn);
    EXPECT_EQ(plain.nk, QString());
    EXPECT_EQ(plain.concrete, ConcreteGrade::C30);
}

// The inputs of a pile that the sequences change: the first layer's socket length and the checks.
struct ModelPile {
    // Identifies the pile wherever its row moves, as copies inserted above it shift the index.
    quint64 id = 0;
    QString lr;
    ChecksTexts checks;
};
using ModelList = std::vector<ModelPile>;

struct Model {
    ModelList piles;
    quint64 edited = 0;  // the id of the pile the main screen changes, 0 for none
    // Has to equal what the main screen's cell shows at the start, since the two are compared even
    // after steps that compute nothing.
    QString screenLr = u"1.00"_s;
    // May differ from the checks of the edited pile until a compute stores them there.
    ChecksTexts screenChecks;
    // Whole lists as they were before each change, the latest at the back. The edited pile and the
    // screen's values are not part of them, so undo leaves the main screen as it is.
    std::vector<ModelList> undo, redo;
    // Starts at 1 because 0 means no pile, and is not wound back by undo, so an id is never given
    // twice.
    quint64 nextId = 1;

    // Gives -1 when no pile is edited or the edited one is no longer in the list, the same value
    // expected of the workspace's `editedPile()`.
    qsizetype editedIndex() const {
        for (size_t i = 0; i < piles.size(); ++i)
            if (piles[i].id == edited) return qsizetype(i);
        return -1;
    }
    // Must be called while `piles` still holds the old list, which becomes the undo step. A new
    // change drops whatever could be redone.
    void change(ModelList next) {
        undo.push_back(piles);
        redo.clear();
        piles = std::move(next);
    }
};

QString Describe(const ChecksTexts& c) {
    QString soil;
    for (const SoilLayerTexts& row : c.trimmed().soil) soil += row.thickness + u'×' + row.qsis + u' ';
    return u"soil "_s + (c.soilOn ? u"on "_s : u"off "_s) + soil + u"Nk "_s + c.nk + u" N "_s + c.n;
}

class PileChecksSequence : public PileChecksWindow, public ::testing::WithParamInterface<unsigned> {};

TEST_P(PileChecksSequence, KeepsEveryPilesInputsAndChecks) {
    const QStringList lengths = {u"1.00"_s, u"1.5"_s, u"2.0"_s, u"2.5"_s, u"3.0"_s};
    const QStringList loads = {QString(), u"1000"_s, u"2500"_s, u"4000"_s};
    // The order must match `stepNames`, and `kSteps` stays last because it is the number of steps
    // to pick from.
    enum Step { Compute, Open, EditChecks, Copy, Import, Undo, Redo, NewPile, Reopen, kSteps };
    const char* const stepNames[] = {"计算", "打开", "验算",   "复制",      "导入",
                                     "撤销", "重做", "新建桩", "保存并打开"};
    {
        const unsigned seed = GetParam();
        Model m;
        // With the same standard library a seed repeats its sequence. Adding, removing or
        // reordering calls of `pick` changes what every seed runs.
        std::mt19937 random(seed);
        const auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
        QStringList log;
        int imported = 0;
        for (int step = 0; step < 60; ++step) {
            Step what = Step(pick(kSteps));
            // Undo can empty the list, and opening or copying needs a row.
            if (m.piles.empty() && (what == Open || what == Copy)) what = Compute;
            const int row = m.piles.empty() ? 0 : pick(int(m.piles.size()));
            log << QString::fromUtf8(stepNames[what]) + u' ' + QString::number(row);
            switch (what) {
                case Compute: {
                    const QString& lr = lengths[pick(int(lengths.size()))];
                    ComputeWith(lr);
                    m.screenLr = lr;
                    ModelList next = m.piles;
                    // With no edited pile each compute appends: two in a row give ids 1 and 2.
                    // Once pile 1 is opened, a compute changes it in its place and the list keeps
                    // its length.
                    if (const qsizetype at = m.editedIndex(); at >= 0) {
                        next[size_t(at)].lr = lr;
                        next[size_t(at)].checks = m.screenChecks;
                    } else {
                        next.push_back({m.nextId++, lr, m.screenChecks});
                    }
                    m.change(std::move(next));
                    break;
                }
                // Opening replaces the values on the screen, including checks not yet computed,
                // but is no undo step, so `change` is not called.
                case Open:
                    ToList();
                    SelectRow(row);
                    Click("cbt_PileOpen");
                    m.edited = m.piles[size_t(row)].id;
                    m.screenLr = m.piles[size_t(row)].lr;
                    m.screenChecks = m.piles[size_t(row)].checks;
                    break;
                case EditChecks: {
                    ToChecks();
                    // The screen shows the checks of the pile on the main screen.
                    ASSERT_TRUE(C().state().texts.trimmed() == m.screenChecks.trimmed())
                        << "seed " << seed << ": " << log.join(u", "_s).toStdString() << ": shows "
                        << Describe(C().state().texts).toStdString() << " for "
                        << Describe(m.screenChecks).toStdString();
                    ASSERT_EQ(C().nkEdit->text(), m.screenChecks.nk);
                    ASSERT_EQ(C().soilSwitch->isChecked(), m.screenChecks.soilOn);
                    switch (pick(3)) {
                        case 0:
                            m.screenChecks.nk = loads[pick(int(loads.size()))];
                            TypeField(C().nkEdit, m.screenChecks.nk);
                            break;
                        case 1:
                            m.screenChecks.n = loads[pick(int(loads.size()))];
                            TypeField(C().nEdit, m.screenChecks.n);
                            break;
                        // The thickness is 1 to 9. The tick toggles the switch, so the model
                        // inverts its flag rather than setting it.
                        default: {
                            const QString li = QString::number(1 + pick(9));
                            EditSoil(0, SoilColumn::Thickness, li);
                            EditSoil(0, SoilColumn::Qsis, u"40"_s);
                            Tick(C().soilSwitch);
                            m.screenChecks.soil.resize(1);
                            m.screenChecks.soil[0].thickness = li;
                            m.screenChecks.soil[0].qsis = u"40"_s;
                            m.screenChecks.soilOn = !m.screenChecks.soilOn;
                        }
                    }
                    Click("cbt_ChecksExit");
                    break;
                }
                // The copy goes right below its original under a new id, and the edited pile stays
                // the same. Copying row 0 of ids 1, 2 gives 1, 3, 2; if 2 was edited, its index
                // moves from 1 to 2.
                case Copy: {
                    ToList();
                    SelectRow(row);
                    Click("cbt_PileCopy");
                    ModelList next = m.piles;
                    ModelPile copy = next[size_t(row)];
                    copy.id = m.nextId++;
                    next.insert(next.begin() + row + 1, copy);
                    m.change(std::move(next));
                    break;
                }
                case Import: {
                    const QString& lr = lengths[pick(int(lengths.size()))];
                    const QString& nk = loads[pick(int(loads.size()))];
                    QFile file(importFile_);
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                    // The growing number keeps imported names distinct, so no question about
                    // same-named piles comes up. A length of 2.0 and a load of 2500 give
                    // `IMP1,0,1000,,1,0,,2,1,2.0,,,,30,,,2500`.
                    file.write(
                        ("pile,section,d,c,mode,basis,coefficient,precision,layer,lr,weathering,integrity,"
                         "kv,frk,qpr,qsir,Nk\r\nIMP" +
                         QString::number(++imported) + u",0,1000,,1,0,,2,1,"_s + lr + u",,,,30,,,"_s + nk +
                         u"\r\n"_s)
                            .toUtf8());
                    // Closing flushes the bytes before the window reads the file.
                    file.close();
                    ToList();
                    Click("cbt_PileImport");
                    ASSERT_TRUE(WaitForLongWork());  // read and computed in the background
                    ModelList next = m.piles;
                    ChecksTexts checks;
                    checks.nk = nk;
                    next.push_back({m.nextId++, lr, checks});
                    m.change(std::move(next));
                    break;
                }
                case Undo:
                case Redo: {
                    ToList();
                    // Undo and redo are the same move between two stacks with the roles swapped.
                    std::vector<ModelList>& from = what == Undo ? m.undo : m.redo;
                    std::vector<ModelList>& to = what == Undo ? m.redo : m.undo;
                    QTest::keyClick(
                        List()->pileTable, Qt::Key_Z,
                        what == Undo ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
                    // The key was pressed all the same, so the comparison below also shows that it
                    // changes nothing when there is no step left.
                    if (from.empty()) break;
                    to.push_back(m.piles);
                    m.piles = from.back();
                    from.pop_back();
                    break;
                }
                case NewPile:
                    // The button is disabled while no pile is being changed. The screen keeps its
                    // values, and the next compute appends a pile with them.
                    ToList();
                    if (List()->newButton->isEnabled()) Click("cbt_PileNew");
                    m.edited = 0;
                    break;
                // Only the undo history is expected to go. The piles, the edited pile and even
                // checks typed but not yet computed must come back from the file.
                case Reopen:
                    ToMain();
                    ASSERT_TRUE(Finished(window().project().saveAs()));
                    ASSERT_TRUE(Finished(window().project().open()));
                    m.undo.clear();
                    m.redo.clear();
                    break;
                case kSteps:
                    break;
            }
            // Undo may have removed the edited pile. A redo that brings it back does not make it
            // the edited one again.
            if (m.editedIndex() < 0) m.edited = 0;

            // What the workspace holds.
            const std::string where = "seed " + std::to_string(seed) + ": " + log.join(u", "_s).toStdString();
            const PileList& piles = window().workspace().piles();
            // Checked first so that the indexes used below exist in both lists.
            ASSERT_EQ(size_t(piles.size()), m.piles.size()) << where;
            for (size_t i = 0; i < m.piles.size(); ++i) {
                const CapacityRequest& held = piles.at(qsizetype(i)).entry.request;
                ASSERT_EQ(held.layers[0][1], m.piles[i].lr) << where << " pile " << i;
                ASSERT_TRUE(held.checks.trimmed() == m.piles[i].checks.trimmed())
                    << where << " pile " << i << ": " << Describe(held.checks).toStdString() << " for "
                    << Describe(m.piles[i].checks).toStdString();
            }
            ASSERT_EQ(window().workspace().editedPile(), m.editedIndex()) << where;
            // What the window shows: the list's socket lengths, the main screen's pile.
            QStringList hr;
            // The list shows two decimals, so a typed 1.5 is expected as 1.50, while the main
            // screen's cell must keep the text as typed.
            for (const ModelPile& pile : m.piles) hr << FormatFixed(pile.lr.toDouble(), 6, 2);
            ASSERT_EQ(Column(PileListModel::Hr), hr) << where;
            ASSERT_EQ(Cell(0, 1), m.screenLr) << where;
            ASSERT_TRUE(window().mainScreen()->state().checks == m.screenChecks.trimmed())
                << where << ": " << Describe(window().mainScreen()->state().checks).toStdString();
        }
    }
}

// Each seed is a test of its own with a fresh window, and failure messages name the seed and the
// steps so far.
INSTANTIATE_TEST_SUITE_P(Seeds, PileChecksSequence, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

}  // namespace
}  // namespace ormolan
