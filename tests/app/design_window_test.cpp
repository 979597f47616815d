// The design for the load in the real window: a project opened, "设计" of the pile list, the
// settings, the run on the screen's job (held, stopped), the table and the alternatives, "采用"
// and its undo, the books following.

#include <QCheckBox>
#include <QDir>
#include <QProcess>
#include <QProgressBar>
#include <QTableView>

#include "app_fixture.h"
#include "book/bookfile.h"
#include "book/csv.h"
#include "designscreen.h"
#include "pilelistscreen.h"
#include "project/projectfile.h"
#include "projectcontroller.h"

namespace ormolan {
namespace {
using namespace Qt::Literals::StringLiterals;

// d = 1000 by frk 30 in one row of 1 m, 两位小数, with Nk (empty: none).
BookPileEntry Pile(const QString& name, const QString& nk, const QString& n = {}) {
    // The second text of the single layer row is the socket depth, 1 m here; it is the text that
    // adopting a design rewrites, so later tests read it back as layers[0][1]. An empty nk is a
    // real case for the callers: such a pile is left undesigned with a message, not treated as a
    // load of zero.
    BookPileEntry pile;
    CapacityRequest& r = pile.request;
    r.sizeText1 = u"1000"_s;
    r.sizeText2 = u"0"_s;
    r.precision = ResultPrecision::TwoDecimals;
    r.layers = {{u"1"_s, u"1"_s, {}, {}, {}, u"30"_s, {}, {}}};
    r.checks.nk = nk;
    r.checks.n = n;
    pile.name = name;
    pile.timeText = u"计算时间：2026/12/22 9:15:02"_s;
    return pile;
}

// Reads the displayed text rather than the stored values, so rounding and blank cells are part of
// what is compared. The cells come in the model's column order, and adding or moving a column
// changes the lists expected from it.
QStringList Row(const QAbstractItemModel* model, int row) {
    QStringList cells;
    for (int c = 0; c < model->columnCount(); ++c) cells << model->index(row, c).data().toString();
    return cells;
}

// Names of the visible controls of `screen` that `control` overlaps, "outside" when it leaves it.
QStringList Covered(QWidget* screen, QWidget* control) {
    // Both rectangles are mapped into the screen's coordinates first, because geometry() is
    // relative to the direct parent and nested controls would otherwise be compared in different
    // systems.
    const QRect place(control->mapTo(screen, QPoint(0, 0)), control->size());
    QStringList covered;
    if (!screen->rect().contains(place)) covered << "outside";
    for (QWidget* other : screen->findChildren<QWidget*>()) {
        // Ancestors and descendants share area with the control by design, and hidden widgets and
        // separate windows take no room on the screen, so none of these count as an overlap.
        if (other == control || other->isWindow() || !other->isVisible() || control->isAncestorOf(other) ||
            other->isAncestorOf(control))
            continue;
        const QRect rect(other->mapTo(screen, QPoint(0, 0)), other->size());
        // Touching edges do not intersect; one shared pixel does. A widget without an object name
        // still adds an entry, an empty string, so the caller's comparison with an empty list
        // fails for it too.
        if (rect.intersects(place)) covered << other->objectName();
    }
    return covered;
}

// Drives the design screen through clicks and keys as a user would, on a project written to a
// temporary folder. The order in the tests is Open, then ToDesign, then Run; row selection needs
// the rows that a run fills in.
class DesignWindow : public MainWindowTest {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test goes on
        // without a folder to write its project into.
        ASSERT_TRUE(documents_.valid());
        MainWindowTest::SetUp();
    }
    // The project of these piles opened as a user opens it.
    void Open(const std::vector<BookPileEntry>& piles, const GroundTexts& ground = {}) {
        // The piles go through the project file and back instead of straight into the workspace,
        // so a design starts from what a saved project holds. The list must not be empty, since
        // the footer time is taken from its last pile.
        ProjectDocument d;
        d.piles = piles;
        d.ground = ground;
        d.footerTime = piles.back().timeText;
        const QString path = documents_.home() + u"/design.ormolan"_s;
        ASSERT_TRUE(WriteFileSafely(path, ProjectFileBytes(d)).ok());
        ASSERT_TRUE(Finished(window().project().openFile(path)));
        ASSERT_EQ(window().workspace().pileCount(), int(piles.size()));
    }
    DesignScreen& D() { return *window().designScreen(); }
    void ToDesign() {
        Click("cbt_Piles");
        Click("cbt_Design");
        ASSERT_EQ(window().currentScreen(), MainWindow::Screen::Design);
    }
    void TypeField(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        // The explicit Delete is needed for empty text: keyClicks would then send nothing and the
        // old value would stay. Return commits the field, which is when the settings are checked.
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // "设计全部" / "设计所选", to the end of the run.
    void Run() {
        Click("cbt_DesignRun");
        // qWaitFor keeps the event loop turning while it polls, so the screen can take the job's
        // result; a blocking wait on this thread would hold that up. The limit is one minute.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !D().working(); }, 60000));
    }
    void SelectRow(int row, bool add = false) {
        QTableView* view = D().designTable;
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        // Control adds the row to the selection, while a plain click replaces it. The click goes
        // to the viewport because visualRect is given in its coordinates.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, add ? Qt::ControlModifier : Qt::NoModifier,
                          cell.center());
    }
    QString ListCell(int row, int column) {
        return window().pileListScreen()->pileTable->model()->index(row, column).data().toString();
    }

    TemporaryDocuments documents_;
};

TEST_F(DesignWindow, TheScreenFitsOverlapsNothingAndDesignsEveryPile) {
    // One pile for each outcome of a run: P1 has a load that a deeper socket can carry, P2 has no
    // Nk at all, and P3 has a load beyond the deepest socket allowed.
    Open({Pile(u"P1"_s, u"10000"_s), Pile(u"P2"_s, {}), Pile(u"P3"_s, u"1e9"_s)});
    ToDesign();
    EXPECT_EQ(D().size(), QSize(380, 800));
    EXPECT_EQ(Text("lb_Design"), "按荷载设计");
    EXPECT_EQ(Text("edt_Diameters"),
              "600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500, 1600, 1800, 2000, 2200, 2500");
    EXPECT_EQ(Text("edt_SocketStep"), "0.1");
    EXPECT_EQ(Text("edt_SocketMax"), "5d");
    EXPECT_EQ(Text("edt_CostConcrete"), "1");
    EXPECT_EQ(Text("edt_CostRock"), "3");
    EXPECT_EQ(Text("lb_CostFormula"), "相对造价 = 1·Ap·L + 3·Ap·hr（Ap：m²，L、hr：m；L未知时取hr）");
    EXPECT_EQ(Text("cbt_DesignRun"), "设计全部");
    EXPECT_EQ(Text("cbt_DesignApply"), "采用");
    EXPECT_EQ(Text("cbt_DesignExit"), "返回");
    EXPECT_FALSE(Enabled("cbt_DesignApply"));
    for (QWidget* child : D().findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible()) continue;
        EXPECT_EQ(Covered(&D(), child), QStringList()) << child->objectName().toStdString();
    }

    // The pile's own size, the shortest socket: 2.0 m carries Nk = 10,000.
    QTest::mouseClick(D().keepSizeSwitch, Qt::LeftButton, {}, QPoint(8, D().keepSizeSwitch->height() / 2));
    ASSERT_TRUE(D().keepSizeSwitch->isChecked());
    EXPECT_FALSE(Enabled("edt_Diameters"));
    Run();
    // This pointer is read again after the second run, so the test relies on the screen refilling
    // the same model rather than putting a new one in the table.
    const QAbstractItemModel* table = D().designTable->model();
    ASSERT_EQ(table->rowCount(), 3);
    // At this size Ra grows by 188.50 for each 0.1 m: 8168.14 at the present 1.00 m, 9864.60 at
    // 1.9 m, still under 10,000, and 10053.10 at 2.0 m, the first step that passes. The ratio is
    // 10000 / 10053.10 = 0.99. With no borehole L is unknown and taken as hr, so the cost is 4 ×
    // 0.7854 × 2 = 6.28. The cells after Nk≤Ra are the pile as it stands now.
    EXPECT_EQ(Row(table, 0), (QStringList{"P1", "", "1000", "2.00", "", "", "10053.10", "0.99", "", "",
                                          "6.28", "Nk≤Ra", "1000", "1.00", "8168.14", ""}));
    EXPECT_EQ(table->index(1, int(DesignColumn::Message)).data().toString(), "未给出Nk");
    EXPECT_EQ(table->index(2, int(DesignColumn::Size)).data().toString(), "");
    // Continuing the same growth to 5 m gives Ra = 15707.96, and 1e9 divided by that two-decimal
    // value is 63661.99; the unrounded Ra would give 63661.98.
    EXPECT_EQ(table->index(2, int(DesignColumn::Message)).data().toString(),
              "嵌岩5d = 5 m时Nk/Ra = 63661.99");
    EXPECT_EQ(Text("lb_DesignStatus"),
              "共 3 根桩：有设计 1 根，无满足验算的设计 1 根（P3），未设计 1 根（P2）");
    // No row has been clicked yet: after a run the alternatives already show P1.
    EXPECT_EQ(Text("lb_DesignAlternatives"), "P1 各桩径的最短嵌岩深度");
    EXPECT_EQ(Row(D().alternativesTable->model(), 0),
              (QStringList{"1000", "2.00", "10053.10", "6.28", "推荐"}));

    // Every size of the list: 1200 needs 0.5 m, the cheapest (4·Ap·hr = 2.26).
    QTest::mouseClick(D().keepSizeSwitch, Qt::LeftButton, {}, QPoint(8, D().keepSizeSwitch->height() / 2));
    TypeField(D().diametersEdit, u"1000, 1100, 1200"_s);
    Run();
    // The cheapest size wins, not the smallest: 1000 needs 2.00 m at 6.28 and 1100 needs 1.20 m at
    // 4.56, while 1200 passes with 0.50 m at 2.26. For 1200 one step less gives about 9952.57,
    // short of 10,000.
    EXPECT_EQ(Row(table, 0).mid(0, 11),
              (QStringList{"P1", "", "1200", "0.50", "", "", "10178.76", "0.98", "", "", "2.26"}));
    SelectRow(0);
    const QAbstractItemModel* alternatives = D().alternativesTable->model();
    ASSERT_EQ(alternatives->rowCount(), 3);
    EXPECT_EQ(Row(alternatives, 0), (QStringList{"1000", "2.00", "10053.10", "6.28", ""}));
    EXPECT_EQ(Row(alternatives, 1), (QStringList{"1100", "1.20", "10090.80", "4.56", ""}));
    EXPECT_EQ(Row(alternatives, 2), (QStringList{"1200", "0.50", "10178.76", "2.26", "推荐"}));
    // The settings go with the project.
    EXPECT_EQ(window().workspace().designTexts().diameters, "1000, 1100, 1200");
    // The star is the mark of unsaved changes: typing design settings alters the project even
    // though no pile has been changed.
    EXPECT_TRUE(window().windowTitle().contains(u'*'));
}

// 采用 writes the proposed design into the selected piles, one step: Ctrl+Z takes it back,
// and the books and the list follow.
TEST_F(DesignWindow, TheChosenDesignAppliedAndUndone) {
    Open({Pile(u"P1"_s, u"10000"_s), Pile(u"P2"_s, u"9000"_s)});
    const QStringList booksBefore = window().books().table;
    ToDesign();
    QTest::mouseClick(D().keepSizeSwitch, Qt::LeftButton, {}, QPoint(8, D().keepSizeSwitch->height() / 2));
    Run();
    SelectRow(1);
    ASSERT_TRUE(Enabled("cbt_DesignApply"));
    Click("cbt_DesignApply");
    ASSERT_TRUE(WaitForLongWork());
    EXPECT_EQ(Text("lb_DesignStatus"), "已采用 1 根桩的设计");
    const ListedPile& p2 = window().workspace().piles().at(1);
    EXPECT_TRUE(p2.entry.designed);
    // P2's load is 9,000: 1.4 m gives 8922.12 and 1.5 m gives 9110.62, so 1.5 is the shortest. It
    // has to reach both the request's text and the computed record.
    EXPECT_EQ(p2.entry.request.layers[0][1], "1.5");
    EXPECT_EQ(FormatFixed(p2.record.hr, 15, 2), "1.50");
    EXPECT_EQ(window().workspace().piles().at(0).record.hr, 1.0);  // not selected
    const QAbstractItemModel* table = D().designTable->model();
    // The columns for the present pile follow the adoption without another run.
    EXPECT_EQ(table->index(1, int(DesignColumn::CurrentHr)).data().toString(), "1.50");
    EXPECT_EQ(table->index(1, int(DesignColumn::CurrentRa)).data().toString(), "9110.62");
    EXPECT_NE(window().books().table, booksBefore);
    EXPECT_TRUE(window().books().table.join(u'\n').contains(u"1.50"_s));
    Click("cbt_DesignExit");
    EXPECT_EQ(ListCell(1, 3), "1.50");

    QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ListCell(1, 3), "1.00");
    EXPECT_FALSE(window().workspace().piles().at(1).entry.designed);
    // The last two lines of the earlier book are left out of this comparison; all the lines before
    // them must be back as they were.
    EXPECT_EQ(window().books().table.mid(0, booksBefore.size() - 2),
              booksBefore.mid(0, booksBefore.size() - 2));
    EXPECT_EQ(table->index(1, int(DesignColumn::CurrentHr)).data().toString(), "1.00");

    // After the undo the design applies again; with both rows selected both piles take theirs.
    Click("cbt_Design");
    // No new run is made here: the proposals outlive both leaving the screen and the undo. P2
    // stands at 1.00 m again, so both piles have something to take.
    SelectRow(0);
    SelectRow(1, true);
    Click("cbt_DesignApply");
    ASSERT_TRUE(WaitForLongWork());
    EXPECT_EQ(Text("lb_DesignStatus"), "已采用 2 根桩的设计");
    EXPECT_EQ(FormatFixed(window().workspace().piles().at(0).record.hr, 15, 2), "2.00");
    // Adopted already: nothing to adopt again.
    Click("cbt_DesignApply");
    // Checked right after the click with no wait for long work, since nothing is left to compute.
    EXPECT_EQ(Text("lb_DesignStatus"), "所选的桩已采用其设计");
}

// "设计所选" designs the piles selected in the list; 岩面倾斜 (on 验算) raises the minimum.
TEST_F(DesignWindow, SelectedPilesAndInclinedRock) {
    // At d = 1000 a load of 1,000 is carried by even the shallowest socket, so the depths found
    // are the minimum depths themselves and show the effect of inclined rock alone.
    BookPileEntry inclined = Pile(u"P2"_s, u"1000"_s);
    inclined.request.checks.inclinedRock = true;
    Open({Pile(u"P1"_s, u"1000"_s), inclined, Pile(u"P3"_s, u"1000"_s)});
    Click("cbt_Piles");
    PileListScreen* list = window().pileListScreen();
    // These are positions in the list counted from 0, so P2 and P3 are chosen, and table row 0
    // below is P2. The selection has to be made before the design screen is opened.
    list->selectPiles({1, 2});
    Click("cbt_Design");
    EXPECT_EQ(Text("cbt_DesignRun"), "设计所选");
    QTest::mouseClick(D().keepSizeSwitch, Qt::LeftButton, {}, QPoint(8, D().keepSizeSwitch->height() / 2));
    Run();
    const QAbstractItemModel* table = D().designTable->model();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->index(0, 0).data().toString(), "P2");
    EXPECT_EQ(table->index(0, int(DesignColumn::Hr)).data().toString(), "0.50");  // 0.5 m into inclined rock
    EXPECT_EQ(table->index(1, int(DesignColumn::Hr)).data().toString(), "0.20");
}

// A run held on the screen's job shows "停止" and the count; the stop leaves the table as it was.
TEST_F(DesignWindow, TheRunStopsAndBadSettingsAreRefusedByName) {
    Open({Pile(u"P1"_s, u"10000"_s)});
    ToDesign();
    {
        // Holding the job at its start keeps the run from finishing before the checks on the busy
        // screen are made. The wait for the end is inside the gate's scope, so the stop itself
        // must end the run, not the gate being let go.
        WorkGate gate(D().job(), JobPoint::Begin);
        Click("cbt_DesignRun");
        ASSERT_TRUE(gate.waitForWork());
        EXPECT_EQ(Text("cbt_DesignRun"), "停止");
        EXPECT_FALSE(Enabled("edt_SocketStep"));
        EXPECT_FALSE(Enabled("cbt_DesignApply"));
        Click("cbt_DesignRun");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !D().working(); }));
    }
    EXPECT_EQ(Text("lb_DesignStatus"), "设计已停止");
    EXPECT_EQ(Text("cbt_DesignRun"), "设计全部");
    EXPECT_EQ(D().designTable->model()->rowCount(), 0);

    struct Case {
        const char* field;
        QString text;
        const char* message;
    };
    const Case cases[] = {
        {"edt_Diameters", u""_s, "试算桩径未填写"},
        {"edt_Diameters", u"1000, 800"_s, "试算桩径应从小到大排列：800排在1000之后"},
        {"edt_SocketStep", u"0"_s, "嵌岩深度步长应大于0"},
        {"edt_CostRock", u"-1"_s, "嵌岩钻进造价权重不应小于0"},
    };
    for (const Case& c : cases) {
        auto* field = Find<QLineEdit>(c.field);
        const QString before = field->text();
        // The message is expected as soon as the field is committed. The run is then tried as
        // well: it must not start, and the same message must stay.
        TypeField(field, c.text);
        EXPECT_EQ(Text("lb_DesignStatus"), c.message);
        EXPECT_EQ(Colour("lb_DesignStatus"), kRed);
        Click("cbt_DesignRun");
        EXPECT_FALSE(D().working());
        EXPECT_EQ(Text("lb_DesignStatus"), c.message);
        // Putting the old text back leaves a single bad field for the next case; after the last
        // one it also has to clear the message.
        TypeField(field, before);
    }
    EXPECT_EQ(Text("lb_DesignStatus"), "");
}

// The command line designs a project as the window does: the same cells in the same rows.
TEST_F(DesignWindow, TheCommandLinesTableIsTheWindows) {
    GroundTexts ground;
    const auto stratum = [](const char16_t* id, StratumKind kind, const char16_t* frk) {
        StratumTexts s;
        s.id = QString::fromUtf16(id);
        s.kind = kind;
        s.frk = QString::fromUtf16(frk);
        return s;
    };
    // The weaker rock ⑥ lies under ⑤, so a socket deepened past the bottom of ⑤ meets a lower frk.
    // In the borehole, depths are to the bottom of each stratum: ⑤ runs from 20.0 to 21.5.
    ground.strata = {stratum(u"①", StratumKind::Soil, u""), stratum(u"⑤", StratumKind::Rock, u"30"),
                     stratum(u"⑥", StratumKind::Rock, u"15")};
    BoreholeTexts hole;
    hole.name = u"ZK1"_s;
    hole.groundLevel = u"0.00"_s;
    hole.layers = {{u"①"_s, u"20.0"_s}, {u"⑤"_s, u"21.5"_s}, {u"⑥"_s, u"30.0"_s}};
    ground.boreholes = {hole};
    BookPileEntry placed = Pile(u"P4"_s, u"9000"_s);
    placed.placement = PilePlacement{{u"ZK1"_s}, u"0.00"_s, u"⑤"_s, u"0.5"_s, {}};
    BookPileEntry ellipse = Pile(u"P5"_s, u"12000"_s, u"20000"_s);
    ellipse.request.section = SectionType::Elliptical;
    ellipse.request.sizeText2 = u"500"_s;
    BookPileEntry rectangle = Pile(u"P6"_s, u"9000"_s);
    rectangle.request.section = SectionType::Rectangular;
    rectangle.request.sizeText2 = u"800"_s;
    Open({Pile(u"P1"_s, u"10000"_s), Pile(u"P2"_s, {}), Pile(u"P3"_s, u"5000"_s, u"20000"_s), placed, ellipse,
          rectangle},
         ground);
    ToDesign();
    // The list mixes single diameters with pairs of sides, so round, elliptical and rectangular
    // piles can be designed in one run.
    TypeField(D().diametersEdit, u"800, 1000, 1200, 1600, 1500×1000, 2000×1200"_s);
    Run();
    QString path = documents_.home() + u"/design.ormolan"_s;
    window().project().chooseSaveFile = [path](const QString&) { return path; };
    // The project is saved after the sizes are typed, over the file it was opened from; the
    // command line reads its settings from that file and would otherwise design with the earlier
    // list.
    ASSERT_TRUE(Finished(window().project().saveAs()));

    QProcess cli;
    cli.setWorkingDirectory(documents_.home());
    cli.start(QStringLiteral(ORMOLAN_CLI), {u"design"_s, path, u"-o"_s, u"design.csv"_s});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const CsvReading csv = ReadCsvFile(documents_.home() + u"/design.csv"_s);
    ASSERT_TRUE(csv.ok());
    const QAbstractItemModel* table = D().designTable->model();
    ASSERT_EQ(qsizetype(csv.records.size()), table->rowCount() + 1);
    EXPECT_EQ(csv.records[0].fields, DesignCsvHeader());
    const auto cell = [&](int row, DesignColumn c) { return table->index(row, int(c)).data().toString(); };
    for (int row = 0; row < table->rowCount(); ++row) {
        const QStringList& f = csv.records[std::size_t(row) + 1].fields;
        // The CSV keeps the two dimensions in separate fields, while the window joins them for a
        // rectangle and shows just the first for other sections. A pile without a design has no
        // first dimension, and the comparison then expects a blank cell, not a lone ×.
        const QString size = f[2] == u"矩形桩"_s ? f[3] + u'×' + f[4] : f[3];
        EXPECT_EQ((QStringList{f[0], f[1], f[3].isEmpty() ? QString() : size, f[5], f[6], f[7], f[8], f[9],
                               f[10], f[11], f[12], f[13], f[14]}),
                  (QStringList{cell(row, DesignColumn::Pile), cell(row, DesignColumn::Borehole),
                               cell(row, DesignColumn::Size), cell(row, DesignColumn::Hr),
                               cell(row, DesignColumn::TipLevel), cell(row, DesignColumn::Length),
                               cell(row, DesignColumn::Ra), cell(row, DesignColumn::NkRatio),
                               cell(row, DesignColumn::NkMaxRatio), cell(row, DesignColumn::NRatio),
                               cell(row, DesignColumn::Cost), cell(row, DesignColumn::Governing),
                               cell(row, DesignColumn::Message)}))
            << "row " << row;
    }
    // Each kind of pile has its design: the placed one at its borehole, the ellipse with its c.
    EXPECT_EQ(cell(3, DesignColumn::Borehole), "ZK1");
    // From ground level 0.00 down to 21.5 is the bottom of ⑤, which is 1.5 m of socket below its
    // top at 20.0.
    EXPECT_EQ(cell(3, DesignColumn::TipLevel), "-21.50");
    // Record 0 is the header, so record 5 is table row 4, the ellipse P5. Its second dimension is
    // checked here because the window's size cell does not show it.
    EXPECT_EQ(csv.records[5].fields[4], "500");
    EXPECT_EQ(cell(5, DesignColumn::Size), "1500×1000");
}

// The picture of the screen: docs/design-screen.png (make screenshots).
TEST_F(DesignWindow, PictureOfTheScreen) {
    BookPileEntry body = Pile(u"P4"_s, u"5000"_s, u"30000"_s);
    Open({Pile(u"P1"_s, u"10000"_s), Pile(u"P2"_s, u"6000"_s), Pile(u"P3"_s, u"16000"_s), body,
          Pile(u"P5"_s, {})});
    ToDesign();
    Run();
    SelectRow(0);
    // The temporary folder is deleted with its contents when the test ends, so the picture is kept
    // only if the environment variable names a folder.
    QTemporaryDir temp;
    const QString folder = qEnvironmentVariableIsSet("ORMOLAN_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("ORMOLAN_SCREENSHOT_DIR")
                               : temp.path();
    QDir().mkpath(folder);
    const QImage image = window().grab().toImage();
    // Dividing by the device pixel ratio gives the logical size, so the check also holds on a
    // scaled display.
    EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(380, 800));
    EXPECT_TRUE(image.save(folder + u"/design-screen.png"_s));
}

}  // namespace
}  // namespace ormolan
