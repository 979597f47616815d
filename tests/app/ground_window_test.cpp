// The ground in the real window: the screen 地层与钻孔 filled from the survey's CSV files,
// twelve piles placed on ZK1 in one step, a change of ZK1 recomputing them as one undo step, a
// placed pile on the main screen and on 验算 with its derived rows read-only, the pile list's
// view sorted without changing the saved order, several piles moved at once, and the command
// line's three files against the window's result for the same job.

#include <sys/stat.h>

#include <QDir>
#include <QHeaderView>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <condition_variable>
#include <mutex>

#include "app_fixture.h"
#include "book/csv.h"
#include "checksscreen.h"
#include "groundscreen.h"
#include "pilelistscreen.h"
#include "placementdialog.h"
#include "project/recovery.h"
#include "projectcontroller.h"
#include "workspace/pileundo.h"

namespace ormolan {
namespace {
using namespace Qt::Literals::StringLiterals;

QString Example(const char* name) {
    return QStringLiteral(ORMOLAN_EXAMPLES) + u'/' + QString::fromLatin1(name);
}

class GroundWindow : public MainWindowTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(documents_.valid());
        MainWindowTest::SetUp();
        window().groundScreen()->chooseImportFile = [this] { return nextFile_; };
        CheckModels();
    }
    PileListScreen* List() { return window().pileListScreen(); }
    GroundScreen* Ground() { return window().groundScreen(); }

    // `count` piles computed on the main screen (d = 1000, the start layer).
    void ComputePiles(int count) {
        for (int i = 0; i < count; ++i) {
            if (window().currentScreen() != MainWindow::Screen::Main)
                window().showScreen(MainWindow::Screen::Main);
            EditCell(0, 1, QString::number(1.0 + 0.1 * i));
            Click("cbt_compute");
            ASSERT_TRUE(Shown("cbt_View")) << Status().toStdString();
        }
    }
    // The example's strata and boreholes imported on the ground screen.
    void ImportExampleGround() {
        window().showScreen(MainWindow::Screen::Piles);
        Click("cbt_Ground");
        ASSERT_EQ(window().currentScreen(), MainWindow::Screen::Ground);
        nextFile_ = Example("strata.csv");
        Click("cbt_StrataImport");
        nextFile_ = Example("boreholes.csv");
        Click("cbt_BoreholeImport");
        ASSERT_EQ(window().workspace().groundTexts().boreholes.size(), 2u) << GroundStatus().toStdString();
    }
    QString GroundStatus() { return Find<QLabel>("lb_GroundStatus")->text(); }
    void ToList() {
        window().showScreen(MainWindow::Screen::Main);
        Click("cbt_Piles");
        ASSERT_EQ(window().currentScreen(), MainWindow::Screen::Piles);
    }
    void SelectRows(int first, int last) {
        QTableView* view = List()->pileTable;
        view->clearSelection();
        for (int row = first; row <= last; ++row) {
            const QRect cell = view->visualRect(view->model()->index(row, 0));
            view->scrollTo(view->model()->index(row, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton,
                              row == first ? Qt::NoModifier : Qt::ControlModifier,
                              view->visualRect(view->model()->index(row, 0)).center());
            (void)cell;
        }
    }
    QStringList Column(int column) {
        QStringList texts;
        const QAbstractItemModel* model = List()->pileTable->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        return texts;
    }
    QStringList SavedNames() {
        QStringList names;
        for (const PileRef& pile : window().workspace().piles().piles) names << pile->name;
        return names;
    }
    // The placement dialog shown (a closed one deletes itself later).
    PlacementDialog* Dialog() {
        for (PlacementDialog* dialog : List()->findChildren<PlacementDialog*>(u"dlg_Placement"_s))
            if (dialog->isVisible()) return dialog;
        return nullptr;
    }
    // "布置" for the selected piles: the boreholes, top level, and the bearing stratum with the
    // socket (or, with `tip`, the tip level), then "确定".
    void Place(const QString& holes, const QString& top, const QString& bearing, const QString& socket,
               const QString& tip = {}) {
        Click("cbt_PilePlace");
        PlacementDialog* dialog = Dialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        dialog->boreholesEdit->setText(holes);
        dialog->topEdit->setText(top);
        if (tip.isEmpty()) {
            dialog->bySocket->setChecked(true);
            dialog->bearingList->setCurrentIndex(dialog->bearingList->findData(bearing));
            dialog->socketEdit->setText(socket);
        } else {
            dialog->byTip->setChecked(true);
            dialog->tipEdit->setText(tip);
        }
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
        // Offscreen, no window is active once a modal dialog has gone: the window is made
        // active again, as the desktop does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window().activateWindow();
        QApplication::setActiveWindow(&window());
    }
    // Types into a line edit of the ground screen and leaves it (Enter), as a user commits it.
    void Commit(const char* name, const QString& text) {
        auto* edit = Find<QLineEdit>(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void Undo() { QTest::keyClick(List()->pileTable, Qt::Key_Z, Qt::ControlModifier); }

    TemporaryDocuments documents_;
    QString nextFile_;
    QTemporaryDir recoveryFolder_;  // outlives the window and its journal's lock
};

TEST_F(GroundWindow, TheScreenFitsTheWindowOverlapsNothingAndShowsTheImportedGround) {
    ImportExampleGround();
    EXPECT_EQ(GroundStatus(), QString());
    const QAbstractItemModel* strata = Find<QTableView>("StringGrid_Strata")->model();
    ASSERT_EQ(strata->rowCount(), 6);
    EXPECT_EQ(strata->index(4, 0).data().toString(), u"⑤"_s);
    EXPECT_EQ(strata->index(4, 2).data().toString(), u"岩"_s);
    EXPECT_EQ(strata->index(4, 7).data().toString(), u"20"_s);
    EXPECT_EQ(strata->index(1, 3).data().toString(), u"50"_s);
    auto* holes = Find<QListWidget>("lst_Boreholes");
    ASSERT_EQ(holes->count(), 2);
    holes->setCurrentRow(1);
    EXPECT_EQ(Find<QLineEdit>("edt_BoreholeName")->text(), u"ZK2"_s);
    EXPECT_EQ(Find<QLineEdit>("edt_GroundLevel")->text(), u"11.80"_s);
    EXPECT_EQ(Find<QLineEdit>("edt_BoreholeX")->text(), u"124.0"_s);
    const QAbstractItemModel* layers = Find<QTableView>("StringGrid_BoreholeStrata")->model();
    ASSERT_EQ(layers->rowCount(), 6);
    EXPECT_EQ(layers->index(5, 0).data().toString(), u"⑥"_s);
    EXPECT_EQ(layers->index(5, 1).data().toString(), u"29.3"_s);

    // Every control inside 380 × 800, none over another.
    std::vector<const QWidget*> controls;
    for (const QWidget* w : Ground()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->objectName().isEmpty() && w->isVisibleTo(Ground())) controls.push_back(w);
    EXPECT_EQ(controls.size(), 26u);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        EXPECT_TRUE(QRect(0, 0, 380, 800).contains(controls[i]->geometry()))
            << controls[i]->objectName().toStdString();
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << controls[i]->objectName().toStdString() << " " << controls[j]->objectName().toStdString();
    }
    // "返回" goes back to the pile list.
    Click("cbt_GroundExit");
    EXPECT_EQ(window().currentScreen(), MainWindow::Screen::Piles);

    // The picture: into ORMOLAN_SCREENSHOT_DIR when it is set (make screenshots).
    QTemporaryDir temp;
    const QString folder = qEnvironmentVariableIsSet("ORMOLAN_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("ORMOLAN_SCREENSHOT_DIR")
                               : temp.path();
    QDir().mkpath(folder);
    Click("cbt_Ground");
    holes->setCurrentRow(0);
    const QImage image = window().grab().toImage();
    EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(380, 800));
    EXPECT_TRUE(image.save(folder + "/ground-screen.png"));
}

TEST_F(GroundWindow, ABoreholeFileWithARefusedRowNamesItsLineAndChangesNothing) {
    ImportExampleGround();
    const GroundTexts before = window().workspace().groundTexts();
    QFile good(Example("boreholes.csv"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QString path = documents_.home() + u"/钻孔.csv"_s;
    QFile bad(path);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QString::fromUtf8(good.readAll()).replace(u",,,,③,14.0"_s, u",,,,③,8.0"_s).toUtf8());
    bad.close();
    const int steps = window().pileHistory().stack().count();
    nextFile_ = path;
    Click("cbt_BoreholeImport");
    EXPECT_EQ(GroundStatus(), u"无法导入 钻孔.csv：第 10 行：钻孔ZK2的地层③层底深度8.00不大于上一层的9.00"_s);
    EXPECT_EQ(window().workspace().groundTexts(), before);
    EXPECT_EQ(window().pileHistory().stack().count(), steps);
}

TEST_F(GroundWindow, TwelvePilesPlacedInOneStepAndAChangeOfZk1RecomputesThemAsOneUndoStep) {
    ComputePiles(13);
    ImportExampleGround();
    ToList();
    SelectRows(0, 11);
    const int steps = window().pileHistory().stack().count();
    Place(u"ZK1"_s, u"10.50"_s, u"⑥"_s, u"2.0"_s);
    EXPECT_EQ(Dialog(), nullptr);  // closed once the piles are placed
    EXPECT_EQ(window().pileHistory().stack().count(), steps + 1);
    const QStringList twelve = QStringList(12, u"ZK1"_s) << QString();
    EXPECT_EQ(Column(PileListModel::Borehole), twelve);
    EXPECT_EQ(Column(PileListModel::TopLevel), QStringList(12, u"10.50"_s) << QString());
    EXPECT_EQ(Column(PileListModel::Bearing), QStringList(12, u"⑥"_s) << QString());
    EXPECT_EQ(Column(PileListModel::Length), QStringList(12, u"18.00"_s) << QString());
    EXPECT_EQ(Column(PileListModel::Hr), QStringList(12, u"5.00"_s) << u"2.20"_s);
    const QStringList placedRa = Column(PileListModel::Ra);

    // ZK1's ground 0.10 m higher: every stratum 0.10 m higher, the tip too.
    Click("cbt_Ground");
    Find<QListWidget>("lst_Boreholes")->setCurrentRow(0);
    Commit("edt_GroundLevel", u"12.60"_s);
    EXPECT_EQ(GroundStatus(), u"已重新计算 12 根桩"_s);
    EXPECT_EQ(window().pileHistory().stack().count(), steps + 2);
    Click("cbt_GroundExit");
    EXPECT_EQ(Column(PileListModel::Length), QStringList(12, u"17.90"_s) << QString());
    EXPECT_NE(Column(PileListModel::Ra), placedRa);
    EXPECT_EQ(Column(PileListModel::Ra).constLast(), placedRa.constLast());  // the pile typed by hand

    // One undo takes the ground and the twelve piles back.
    Undo();
    EXPECT_EQ(Column(PileListModel::Length), QStringList(12, u"18.00"_s) << QString());
    EXPECT_EQ(Column(PileListModel::Ra), placedRa);
    Click("cbt_Ground");
    EXPECT_EQ(Find<QLineEdit>("edt_GroundLevel")->text(), u"12.50"_s);

    // A change the piles cannot stand is refused by name, and the field shows the ground again.
    Commit("edt_GroundLevel", u"9.00"_s);
    EXPECT_EQ(GroundStatus(), u"桩ZH1的桩顶标高10.50高于钻孔ZK1孔口标高9.00"_s);
    EXPECT_EQ(Find<QLineEdit>("edt_GroundLevel")->text(), u"12.50"_s);
    EXPECT_EQ(window().workspace().groundTexts().boreholes[0].groundLevel, u"12.50"_s);
    // A stratum both holes cross: its piles only (ZK2 has none).
    auto* strata = Find<QTableView>("StringGrid_Strata");
    strata->model()->setData(strata->model()->index(4, int(StratumColumn::Frk)), u"25"_s);
    EXPECT_EQ(GroundStatus(), u"已重新计算 12 根桩"_s);
}

// A saved project opens with its piles standing where they stood: the same books and columns,
// and a change of a borehole recomputes the piles placed on it only.
TEST_F(GroundWindow, AProjectOpensWithItsPilesOnTheGround) {
    ComputePiles(3);
    ImportExampleGround();
    ToList();
    SelectRows(0, 1);
    Place(u"ZK1;ZK2"_s, u"10.50"_s, u"⑥"_s, u"2.0"_s);
    ASSERT_EQ(Dialog(), nullptr);
    SelectRows(2, 2);
    Place(u"ZK1"_s, u"10.50"_s, u"⑥"_s, u"2.0"_s);
    ASSERT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Column(PileListModel::Borehole), (QStringList{u"ZK1、ZK2"_s, u"ZK1、ZK2"_s, u"ZK1"_s}));
    QString path = documents_.home() + u"/地层.ormolan"_s;
    window().project().chooseSaveFile = [path](const QString&) { return path; };
    ASSERT_TRUE(Finished(window().project().saveAs()));

    auto fresh = std::make_unique<MainWindow>();
    fresh->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fresh->findChild<QWidget*>(u"JieGuo_DocLayer"_s) != nullptr; }));
    ASSERT_TRUE(Finished(*fresh, fresh->project().openFile(path)));
    EXPECT_EQ(fresh->books().text, window().books().text);
    EXPECT_EQ(fresh->workspace().groundTexts(), window().workspace().groundTexts());
    const QAbstractItemModel* model = fresh->pileListScreen()->pileTable->model();
    for (const int column :
         {int(PileListModel::Borehole), int(PileListModel::Length), int(PileListModel::Ra)})
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(model->index(row, column).data(), List()->pileTable->model()->index(row, column).data())
                << row << " " << column;
    EXPECT_EQ(fresh->workspace().piles().at(0).entry.request.layers,
              window().workspace().piles().at(0).entry.request.layers);

    GroundTexts higher = fresh->workspace().groundTexts();
    higher.boreholes[1].groundLevel = u"11.90"_s;  // ZK2: the piles on it only
    const ListOutcome changed = fresh->workspace().changeGround(higher, u"地层与钻孔"_s, u"计算时间"_s);
    ASSERT_TRUE(changed.ok()) << changed.fault.toStdString();
    EXPECT_EQ(changed.recomputed, 2);
}

TEST_F(GroundWindow, APlacedPileShowsItsDerivedRowsReadOnlyOnTheMainScreenAndOnTheChecks) {
    ComputePiles(1);
    ImportExampleGround();
    ToList();
    SelectRows(0, 0);
    Place(u"ZK1"_s, u"10.50"_s, u"⑥"_s, u"2.0"_s);
    const QString ra = Column(PileListModel::Ra).at(0);
    Click("cbt_PileOpen");
    ASSERT_EQ(window().currentScreen(), MainWindow::Screen::Main);
    EXPECT_EQ(Status(), u"正在修改 ZH1；岩层由钻孔ZK1推算"_s);
    EXPECT_EQ(Grid()->rowCount(), 2);
    EXPECT_EQ(Cell(0, 1), u"3"_s);
    EXPECT_EQ(Cell(1, 1), u"2"_s);
    EXPECT_EQ(Cell(1, 5), u"45"_s);
    EXPECT_FALSE(Enabled("cbb_yanchengshu"));
    EXPECT_FALSE(Grid()->model()->flags(Grid()->model()->index(0, 1)) & Qt::ItemIsEditable);
    // 验算: the derived soil rows, read-only, counted.
    Click("cbt_Checks");
    ASSERT_EQ(window().currentScreen(), MainWindow::Screen::Checks);
    EXPECT_EQ(Find<QLabel>("lb_SoilDerived")->text(), u"土层由钻孔ZK1推算"_s);
    const QAbstractItemModel* soil = Find<QTableView>("StringGrid_Soil")->model();
    EXPECT_EQ(soil->index(0, 1).data().toString(), u"②粉质黏土"_s);
    EXPECT_EQ(soil->index(0, 2).data().toString(), u"6.5"_s);
    EXPECT_EQ(soil->index(2, 3).data().toString(), u"120"_s);
    EXPECT_EQ(Find<QTableView>("StringGrid_Soil")->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(Find<QCheckBox>("ckb_Soil")->isChecked());
    EXPECT_EQ(Find<QLineEdit>("edt_Qss")->text(), u"2811.73"_s);
    EXPECT_EQ(QString::number(qRound(Find<QLineEdit>("edt_ChecksRa")->text().toDouble())), ra);
    Click("cbt_ChecksExit");

    // A larger d, computed: the pile stays placed, its rows derived as before, its Ra the list's.
    Type("cbe_dd", u"1200"_s);
    Click("cbt_compute");
    EXPECT_EQ(Status(), u"已计入土层侧阻力Qss = 3374.07 kN"_s);  // π × 1.2 × 895
    EXPECT_EQ(Grid()->rowCount(), 2);
    ToList();
    EXPECT_EQ(Column(PileListModel::Size).at(0), u"1200"_s);
    EXPECT_EQ(Column(PileListModel::Borehole).at(0), u"ZK1"_s);
    EXPECT_NE(Column(PileListModel::Ra).at(0), ra);
    EXPECT_EQ(Column(PileListModel::Ra).at(0), Find<QLineEdit>("edt_ra")->text());
    // "新建桩": the screen types its layers by hand again.
    Click("cbt_PileNew");
    EXPECT_TRUE(Enabled("cbb_yanchengshu"));
}

TEST_F(GroundWindow, TheViewSortsByAnyColumnAndTheSavedOrderStays) {
    ComputePiles(4);  // hr 1.0, 1.1, 1.2, 1.3: Ra grows with them
    ImportExampleGround();
    ToList();
    SelectRows(1, 1);
    Place(u"ZK2"_s, u"10.50"_s, u"⑥"_s, u"2.0"_s);
    SelectRows(3, 3);
    Place(u"ZK1"_s, u"10.50"_s, u"⑥"_s, u"2.0"_s);
    const CalculationBooks books = window().books();
    const QStringList saved = SavedNames();
    QHeaderView* heading = List()->pileTable->horizontalHeader();
    const auto click = [&](int column) {
        QTest::mouseClick(heading->viewport(), Qt::LeftButton, {},
                          QPoint(heading->sectionViewportPosition(column) + 5, heading->height() / 2));
    };
    List()->pileTable->scrollTo(List()->pileTable->model()->index(0, PileListModel::Ra));
    click(PileListModel::Ra);
    const QStringList ascending = Column(PileListModel::Name);
    QStringList ra = Column(PileListModel::Ra);
    for (int i = 1; i < ra.size(); ++i) EXPECT_LE(ra[i - 1].toDouble(), ra[i].toDouble()) << i;
    EXPECT_EQ(ascending.first(), u"ZH1"_s);
    click(PileListModel::Ra);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(Column(PileListModel::Name), descending);
    EXPECT_FALSE(Enabled("cbt_PileUp"));  // moves wait for the list's own order
    EXPECT_EQ(SavedNames(), saved);
    EXPECT_EQ(window().books().table, books.table);
    // A pile picked in the sorted view is that pile.
    SelectRows(0, 0);
    EXPECT_EQ(List()->selectedPiles(), std::vector<qsizetype>{saved.indexOf(descending[0])});
    click(PileListModel::Ra);
    EXPECT_EQ(Column(PileListModel::Name), saved);
    // By borehole: the piles typed by hand first (no borehole), then ZK1, ZK2.
    List()->sortBy(PileListModel::Borehole, Qt::AscendingOrder);
    EXPECT_EQ(Column(PileListModel::Name), (QStringList{u"ZH1"_s, u"ZH3"_s, u"ZH4"_s, u"ZH2"_s}));
    List()->sortBy(PileListModel::Name, Qt::DescendingOrder);
    EXPECT_EQ(Column(PileListModel::Name), (QStringList{u"ZH4"_s, u"ZH3"_s, u"ZH2"_s, u"ZH1"_s}));
    EXPECT_EQ(SavedNames(), saved);
}

TEST_F(GroundWindow, SeveralSelectedPilesMoveAtOnceInOneStep) {
    ComputePiles(5);
    ToList();
    SelectRows(1, 1);
    QTest::mouseClick(List()->pileTable->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      List()->pileTable->visualRect(List()->pileTable->model()->index(3, 0)).center());
    const int steps = window().pileHistory().stack().count();
    Click("cbt_PileUp");
    EXPECT_EQ(SavedNames(), (QStringList{u"ZH2"_s, u"ZH1"_s, u"ZH4"_s, u"ZH3"_s, u"ZH5"_s}));
    EXPECT_EQ(List()->selectedPiles(), (std::vector<qsizetype>{0, 2}));
    EXPECT_TRUE(Enabled("cbt_PileUp"));  // ZH2 stays at the top, ZH4 can still pass ZH1
    Click("cbt_PileDown");
    Click("cbt_PileDown");
    EXPECT_EQ(SavedNames(), (QStringList{u"ZH1"_s, u"ZH3"_s, u"ZH2"_s, u"ZH5"_s, u"ZH4"_s}));
    EXPECT_EQ(window().pileHistory().stack().count(), steps + 3);
    Undo();
    EXPECT_EQ(SavedNames(), (QStringList{u"ZH1"_s, u"ZH2"_s, u"ZH3"_s, u"ZH4"_s, u"ZH5"_s}));
}

// The command line's three files and the window, the same job: the window's ground imported from
// the same CSV files and the pile list imported, then every pile's results compared.
TEST_F(GroundWindow, TheCommandLinesThreeFilesGiveTheWindowsResults) {
    const QString results = documents_.home() + u"/results.csv"_s;
    QProcess cli;
    cli.start(QStringLiteral(ORMOLAN_CLI),
              {u"compute"_s, Example("placed-piles.csv"), u"--strata"_s, Example("strata.csv"),
               u"--boreholes"_s, Example("boreholes.csv"), u"-o"_s, results});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 1);

    ImportExampleGround();
    ToList();
    List()->chooseImportFile = [] { return Example("placed-piles.csv"); };
    Click("cbt_PileImport");
    ASSERT_TRUE(WaitForLongWork());  // read and computed in the background
    // P3 is refused as the command line refuses it.
    auto* message = window().findChild<QMessageBox*>(u"msg_ImportPiles"_s);
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().contains(u"第 4 行 P3：桩P3的桩端标高−31.20低于钻孔ZK2孔底−17.50"_s))
        << message->text().toStdString();
    message->close();

    const CsvReading csv = ReadCsvFile(results);
    ASSERT_TRUE(csv.ok());
    QStringList names, qu, ra, holes, lengths;
    for (std::size_t i = 1; i < csv.records.size(); ++i) {
        const QStringList& row = csv.records[i].fields;
        if (row[1].isEmpty()) continue;  // refused
        names << row[0];
        qu << row[1];
        ra << row[2];
        holes << row[6];
        lengths << (row[7].isEmpty() ? QString() : row[7]);
    }
    EXPECT_EQ(Column(PileListModel::Name), names);
    EXPECT_EQ(Column(PileListModel::Qu), qu);
    EXPECT_EQ(Column(PileListModel::Ra), ra);
    QStringList governing;
    for (const QString& text : Column(PileListModel::Borehole)) governing << text.section(u'、', 0, 0);
    EXPECT_EQ(governing, holes);
    EXPECT_EQ(Column(PileListModel::Length), lengths);
}

}  // namespace
}  // namespace ormolan

namespace ormolan {
namespace {

// A long list's change of the ground is derived on the screen's job: held at its end, the
// screen waits and says so; let go, the piles are taken at once as one step of the history.
TEST_F(GroundWindow, ALongListsChangeRunsOnTheJobAndIsTakenAsOneStep) {
    ComputePiles(3);
    ImportExampleGround();
    ToList();
    SelectRows(0, 2);
    Place(u"ZK1"_s, u"10.50"_s, u"⑥"_s, u"2.0"_s);
    const QStringList ra = Column(PileListModel::Ra);
    Click("cbt_Ground");
    Ground()->backgroundPiles = 3;
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false, open = false;
    Ground()->job().gate = [&](JobControl& control, JobPoint at) {
        if (at != JobPoint::End) return;
        std::unique_lock lock(mutex);
        reached = true;
        changed.notify_all();
        while (!open && !control.stopRequested()) changed.wait_for(lock, std::chrono::milliseconds(1));
    };
    const int steps = window().pileHistory().stack().count();
    Find<QListWidget>("lst_Boreholes")->setCurrentRow(0);
    Commit("edt_GroundLevel", u"12.60"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const std::lock_guard lock(mutex);
        return reached;
    }));
    EXPECT_TRUE(Ground()->busy());
    EXPECT_FALSE(Enabled("cbt_GroundExit"));
    EXPECT_FALSE(Enabled("cbt_BoreholeAdd"));
    EXPECT_EQ(GroundStatus(), u"正在重新计算…"_s);
    EXPECT_EQ(window().workspace().groundTexts().boreholes[0].groundLevel, u"12.50"_s);  // not yet
    // An edit meanwhile is refused, the field showing the ground as it is.
    Commit("edt_BoreholeX", u"101"_s);
    EXPECT_EQ(GroundStatus(), u"正在重新计算，请稍候再修改"_s);
    EXPECT_EQ(Find<QLineEdit>("edt_BoreholeX")->text(), u"100.0"_s);
    {
        const std::lock_guard lock(mutex);
        open = true;
    }
    changed.notify_all();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Ground()->busy(); }));
    Ground()->job().gate = nullptr;
    EXPECT_TRUE(Enabled("cbt_GroundExit"));
    EXPECT_EQ(GroundStatus(), u"已重新计算 3 根桩"_s);
    EXPECT_EQ(window().workspace().groundTexts().boreholes[0].groundLevel, u"12.60"_s);
    EXPECT_EQ(window().pileHistory().stack().count(), steps + 1);
    Click("cbt_GroundExit");
    EXPECT_EQ(Column(PileListModel::Length), QStringList(3, u"17.90"_s));
    EXPECT_NE(Column(PileListModel::Ra), ra);
    // The books are those of the piles taken, as the list makes them.
    EXPECT_EQ(window().books().text, BooksOf(window().workspace().piles()).text);
    Undo();
    EXPECT_EQ(Column(PileListModel::Ra), ra);
}

// With the recovery journal on: a change of more placed piles than the journal writes at once
// is handed to its writer's thread; the window shows it at once and the journal holds it once
// the writer has written its line (held here before it writes anything), the undo likewise.
TEST_F(GroundWindow, AChangeOfManyPlacedPilesIsJournalledOnTheWritersThreadAsTheWindowGoesOn) {
    const int piles = int(RecoveryWriter::kRecordedAtOnce) + 2;
    ComputePiles(piles);
    ImportExampleGround();
    ToList();
    SelectRows(0, piles - 1);
    Place(u"ZK1"_s, u"10.50"_s, u"⑥"_s, u"2.0"_s);
    ProjectController& project = window().project();
    project.startRecovery(recoveryFolder_.path());
    project.waitForRecovery();
    ASSERT_NE(project.recoveryWriter(), nullptr);
    const auto journalHolds = [&](const ProjectDocument& document) {
        const RecoveryReading reading = ReadRecoveryFile(project.recoveryPath());
        return reading.project.ok() && *reading.project.document == document;
    };
    const ProjectDocument before = project.document();
    ASSERT_TRUE(journalHolds(before));

    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false, open = false;
    project.recoveryWriter()->setGate([&](RecoveryPoint at) {
        if (at != RecoveryPoint::Made) return;
        std::unique_lock lock(mutex);
        reached = true;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
    });
    const auto waitForWriter = [&] {
        return QTest::qWaitFor([&] {
            const std::lock_guard lock(mutex);
            return reached;
        });
    };
    const auto letGo = [&] {
        {
            const std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
        project.waitForRecovery();
        const std::lock_guard lock(mutex);
        reached = open = false;
    };
    Click("cbt_Ground");
    Find<QListWidget>("lst_Boreholes")->setCurrentRow(0);
    Commit("edt_GroundLevel", u"12.60"_s);
    EXPECT_EQ(GroundStatus(), u"已重新计算 "_s + QString::number(piles) + u" 根桩"_s);
    ASSERT_TRUE(waitForWriter());
    EXPECT_TRUE(journalHolds(before));  // its line made, nothing of it written yet
    const ProjectDocument changedGround = project.document();
    EXPECT_EQ(changedGround.ground.boreholes[0].groundLevel, u"12.60"_s);
    letGo();
    EXPECT_TRUE(journalHolds(changedGround));

    Click("cbt_GroundExit");
    Undo();
    EXPECT_EQ(window().workspace().groundTexts().boreholes[0].groundLevel, u"12.50"_s);
    ASSERT_TRUE(waitForWriter());
    EXPECT_TRUE(journalHolds(changedGround));
    letGo();
    EXPECT_TRUE(journalHolds(before));
    project.recoveryWriter()->setGate({});
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(project.recoveryPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace ormolan
