// The optimization screen through the real window: ranges, enumeration, filter, sort,
// expand, saving the lists and sending a candidate to the main screen.

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

#include "app_fixture.h"
#include "backgroundjob.h"
#include "book/books.h"
#include "calc/numbertext.h"
#include "optimize/candidatecsv.h"
#include "optimize/candidates.h"
#include "optimizescreen.h"

namespace ormolan {
namespace {

// Enabled states of "计算", "筛选" and "存盘".
struct Buttons {
    // The order compute, filter, save is relied on by ButtonStates() and by the brace lists in the
    // tests: {false, true, true} reads as compute off, filter and save on. Reordering the fields
    // would still compile and would change what those expectations mean.
    bool compute, filter, save;
    bool operator==(const Buttons&) const = default;
};
// GoogleTest finds this function through the argument's namespace, so it has to stay beside
// Buttons; without it a failed comparison would print the struct as raw bytes.
void PrintTo(const Buttons& b, std::ostream* os) {
    *os << "{compute " << b.compute << ", filter " << b.filter << ", save " << b.save << '}';
}

// Drives the optimization screen mostly through real mouse and key events and reads the outcome
// back from widgets and models. SetRange() is the shortcut that writes cells without an editor;
// EditRange() is the full path of a user's edit, needed where a test checks that an edit gives a
// button back.
class Optimize : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (checkModels_) CheckModels();
        Click("cbt_YouHua");
    }
    // SetUp() reads this flag, so a derived fixture has to change it earlier, in its constructor,
    // as OptimizeWork does; a change in a test's body comes too late.
    bool checkModels_ = true;  // not for the lists of hundreds of thousands of rows

    OptimizeScreen& Screen() { return *window().optimizeScreen(); }
    RangeGrid* Ranges() { return Screen().rangeGrid; }
    QTableView* Full() { return Screen().fullTable; }
    QTableView* Filtered() { return Screen().filteredTable; }
    QString Info() { return Screen().statusLine->text(); }
    Argb InfoColour() { return TextColour(Screen().statusLine); }

    // Minimum, maximum and step of one row, written as the cells' texts.
    void SetRange(int row, const QStringList& texts) {
        // Column 0 holds the item's name, so texts[0] goes to column 1. A list shorter than three
        // leaves the remaining cells as they were: the two texts given for row 9 set the bounds
        // and do not touch the step column.
        for (int column = 1; column <= texts.size(); ++column)
            Ranges()->setCellText(row, column, texts[column - 1]);
    }
    // A user's edit: a click on the cell opens its editor, the text is typed, Enter ends it.
    void EditRange(int row, int column, const QString& text) {
        RangeGrid* grid = Ranges();
        const QModelIndex index = grid->model()->index(row, column);
        // With no current cell the click below is a change of current cell even when the same cell
        // was edited last.
        grid->setCurrentIndex(QModelIndex());
        // The click goes to the cell's rectangle in the viewport; a cell scrolled out of sight
        // would have its rectangle outside and the click would miss it.
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        QLineEdit* line = RangeEditor();
        ASSERT_NE(line, nullptr) << "no editor opened on (" << column << "," << row << ")";
        line->selectAll();
        // Typing alone would replace the selection, but an empty `text` types nothing; the Delete
        // makes the cell really empty in that case too.
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        // Lets whatever Enter has queued run before the check; RangeEditor() then disposes of the
        // closed editor, so one that is still found really stayed open.
        QCoreApplication::processEvents();
        ASSERT_EQ(RangeEditor(), nullptr) << "the editor stayed open";
    }
    QLineEdit* RangeEditor() {
        // Item views dispose of a closed editor with deleteLater(), and an ordinary
        // processEvents() may leave such deletions pending. Without this flush the old line edit
        // could still be among the viewport's children and be taken for an open editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QLineEdit* line : Ranges()->viewport()->findChildren<QLineEdit*>())
            if (line->isVisible()) return line;
        return nullptr;
    }
    void ClickOn(QPushButton* button) {
        // A click on a hidden or disabled button would have no effect and the test would fail much
        // later, so the state is asserted first. The assertion leaves this helper only; the
        // calling test goes on after the recorded failure.
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << qPrintable(button->text());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Runs, saves and long sorts and filters go on in the background; the screen says when
    // their outcome is shown.
    void WaitForWork() {
        // qWaitFor keeps the event loop running, which the screen needs to show an outcome; a
        // plain sleep would block it. The limit is 60,000 ms, and work that is already over
        // returns at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Screen().busy(); }, 60000)) << "the work never ended";
    }
    // Returns after a refused or aborted run as well as after a complete one, so callers tell the
    // outcomes apart by Info() and the number of rows.
    void Enumerate() {
        ClickOn(Screen().computeButton);
        WaitForWork();
    }
    // Does not wait: a short list is filtered within the click and can be read at once, while
    // tests with hundreds of thousands of rows have to call WaitForWork() afterwards.
    void Filter() { ClickOn(Screen().filterButton); }

    // Reads the display texts from the model rather than from the view, so the columns from 5 on
    // are included even while they are folded away. Rows are counted in the order shown, after any
    // sort.
    static QStringList Row(QTableView* view, int row) {
        QStringList texts;
        for (int c = 0; c < kCandidateColumns; ++c) texts << view->model()->index(row, c).data().toString();
        return texts;
    }
    static QString Header(QTableView* view, int column) {
        return view->model()->headerData(column, Qt::Horizontal).toString();
    }
    static int Rows(QTableView* view) { return view->model()->rowCount(); }
    // A mouse click on the header of the column created at `logical`, wherever it stands.
    static void ClickHeader(QTableView* view, int logical) {
        QHeaderView* header = view->horizontalHeader();
        // A hidden section has no width, so the computed point would fall on a neighbouring column
        // and the test would sort by the wrong one.
        ASSERT_FALSE(header->isSectionHidden(logical));
        // The position follows the column wherever it was dragged, since it is looked up by
        // logical index. The middle is used because a press near a section's edge starts a resize
        // instead of a click.
        const int x = header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    static void DoubleClickRow(QTableView* view, int row) {
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        // A double click as the mouse makes it: a click, then the second press.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }
    Buttons ButtonStates() {
        return {Screen().computeButton->isEnabled(), Screen().filterButton->isEnabled(),
                Screen().saveButton->isEnabled()};
    }
    // The main screen's status line, read while that screen is hidden.
    QString MainStatus() {
        // isVisible() would be false for every control here, because the main screen itself is
        // hidden behind this one. isVisibleTo() asks whether the label would show once its screen
        // does; "<logo>" stands for the state in which it would not.
        return Find("lb_shuoming")->isVisibleTo(window().mainScreen()) ? Text("lb_shuoming")
                                                                       : QStringLiteral("<logo>");
    }
    int Index(const char* name) { return Find<QComboBox>(name)->currentIndex(); }
};

// Fixes the layout that the other tests address by bare numbers: grid rows 0 to 7 are the ranges,
// row 9 is the Ra window, and columns 1 to 3 are minimum, maximum and step.
TEST_F(Optimize, StartStateOfGridsAndLists) {
    EXPECT_EQ(Ranges()->rowCount(), 10);
    QStringList headers;
    for (int c = 0; c < 5; ++c) headers << Ranges()->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, QStringList({"优化项", "最小值", "最大值", "步进值", "说  明"}));
    const QStringList row6 = {"嵌岩深度 hr(mm)", "1.0d", "3.0d", "1.0d",
                              "矩形为短边倍数,也可直接输入数值(不可混用)"};
    const QStringList row9 = {"筛选 Ra(kN)", "10000", "11000", "", "输入0不起控制作用"};
    // Row 8 is an empty gap between the ranges and the filter, which is why its five cells are
    // expected blank and why it refuses an editor in the next test.
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(Ranges()->cellText(6, c), row6[c]);
        EXPECT_EQ(Ranges()->cellText(8, c), "");
        EXPECT_EQ(Ranges()->cellText(9, c), row9[c]);
    }
    // The grid's note column is visible at the start although the lists are folded; the first
    // expand leaves it so, and the following fold hides it together with the lists' details.
    EXPECT_FALSE(Ranges()->isColumnHidden(RangeGrid::kNoteColumn));

    // The leading blanks belong to the header texts. A sorted column swaps its padded text for a
    // trimmed one with an arrow, so " d|a(mm)" and "d|a(mm)▲" are both exact expectations.
    const QStringList listHeaders = {"  桩编号", "截面类型", " d|a(mm)", " c|b(mm)", "  Ra(kN)",
                                     "   hr(m)", "frk(MPa)", " Qsr(kN)", "侧阻占比", " Qpr(kN)",
                                     "端阻占比", " Qrk(kN)", "    备注"};
    for (QTableView* list : {Full(), Filtered()}) {
        EXPECT_EQ(Rows(list), 0);
        for (int c = 0; c < kCandidateColumns; ++c) {
            EXPECT_EQ(Header(list, c), listHeaders[c]) << c;
            EXPECT_EQ(list->isColumnHidden(c), c >= 5) << c;
        }
        // The two lists share one rectangle, so exactly one of them may be visible at a time; the
        // full list is the one at the start.
        EXPECT_EQ(list->geometry(), QRect(5, 344, 370, 350));
        EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_TRUE(list->horizontalHeader()->sectionsMovable());
    }
    EXPECT_TRUE(Full()->isVisible());
    EXPECT_FALSE(Filtered()->isVisible());
    EXPECT_FALSE(Screen().progressBar->isVisible());
    EXPECT_EQ(ButtonStates(), (Buttons{true, false, false}));
}

TEST_F(Optimize, OnlyRangeCellsOpenAnEditor) {
    struct Case {
        int row, column;
        bool editable;
    };
    // The refused cells cover the reasons for a refusal: (9,3) because the filter has no step, row
    // 8 because it is the gap, and columns 0 and 4 because they hold the name and the note.
    const Case cases[] = {{0, 1, true},  {7, 3, true},  {9, 1, true},  {9, 2, true},  {9, 3, false},
                          {8, 1, false}, {8, 2, false}, {0, 0, false}, {3, 4, false}, {9, 0, false}};
    for (const Case& c : cases) {
        const QModelIndex index = Ranges()->model()->index(c.row, c.column);
        Ranges()->setCurrentIndex(QModelIndex());
        Ranges()->scrollTo(index);
        QTest::mouseClick(Ranges()->viewport(), Qt::LeftButton, {}, Ranges()->visualRect(index).center());
        // The grid's editable state has to follow the current cell, so it is compared beside the
        // presence of an editor: either one alone could be left over from the previous case.
        EXPECT_EQ(Ranges()->cellsEditable(), c.editable) << c.column << "," << c.row;
        EXPECT_EQ(RangeEditor() != nullptr, c.editable) << c.column << "," << c.row;
        if (QLineEdit* line = RangeEditor()) {
            EXPECT_EQ(line->alignment(), Qt::AlignCenter);
            // Closes the editor without taking over a text. RangeEditor() accepts any visible line
            // edit of the grid, so one left open would be counted for the next cell.
            QTest::keyClick(line, Qt::Key_Escape);
        }
    }
}

TEST_F(Optimize, DefaultEnumerationListsEveryCandidateInOrder) {
    Enumerate();
    ASSERT_EQ(Rows(Full()), 144);
    // The figures of a row hang together: Qsr 4189 + Qpr 14661 = Qrk 18850, Ra is half of that,
    // 9425, and 4189 / 18850 gives the 22% of the side resistance.
    EXPECT_EQ(Row(Full(), 0), QStringList({"ZH-001", "圆  桩", "1000", "-", "9425", "1.00", "35.00", "4189",
                                           "22%", "14661", "78%", "18850", ""}));
    // The strength varies fastest: the second row differs from the first in frk, 40 instead of 35,
    // with size and depth unchanged.
    const QStringList second = Row(Full(), 1);
    EXPECT_EQ(second.mid(0, 7), QStringList({"ZH-002", "圆  桩", "1000", "-", "10681", "1.00", "40.00"}));
    // Three depths and two strengths make six candidates for each size. Round and square piles
    // have three sizes, 3 × 6 = 18 each; elliptical and rectangular ones combine two lists of
    // three, 9 × 6 = 54 each; together 144. Comparing whole maps also catches an unexpected
    // section name.
    std::map<QString, int> sections;
    for (int r = 0; r < 144; ++r) ++sections[Full()->model()->index(r, 1).data().toString()];
    EXPECT_EQ(sections,
              (std::map<QString, int>{{"圆  桩", 18}, {"椭圆桩", 54}, {"矩形桩", 54}, {"方  桩", 18}}));
    // The first elliptical pile, and the last pile: a square of 2000 at 3.0d.
    EXPECT_EQ(Row(Full(), 18).mid(0, 7),
              QStringList({"ZH-019", "椭圆桩", "1000", "1000", "20091", "1.00", "35.00"}));
    const QStringList last = Row(Full(), 143);
    EXPECT_EQ(last, QStringList({"ZH-144", "方  桩", "2000", "2000", "77867", "6.00", "40.00", "70400", "45%",
                                 "85333", "55%", "155733", ""}));

    EXPECT_EQ(Info(), "计算完成，桩数：144 根");
    EXPECT_EQ(InfoColour(), kBlack);
    for (int c = 0; c < kCandidateColumns; ++c) EXPECT_EQ(Full()->isColumnHidden(c), c >= 5) << c;
    // A complete run switches the compute button off until a range cell is edited, while its list
    // can be filtered and saved.
    EXPECT_EQ(ButtonStates(), (Buttons{false, true, true}));
    EXPECT_EQ(window().workspace().pileCount(), 0);  // the candidates' computes entered no book
    EXPECT_EQ(window().workspace().pileCount(), 0);

    // The main screen holds the last candidate and its results, "计算" still offered.
    EXPECT_EQ(Index("cbb_jmlx"), 2);
    EXPECT_EQ(Text("cbe_dd"), "2000");
    // A square goes to the main screen with both size fields filled by its side; a round pile
    // leaves "0" in this second field.
    EXPECT_EQ(Text("cbe_tyzd"), "2000");
    EXPECT_EQ(Index("cbb_yanchengshu"), 0);
    EXPECT_EQ(Index("cbb_chezhuduanzhuquzhi"), 1);
    EXPECT_EQ(Index("cbb_chazhiyiju"), 0);
    EXPECT_EQ(Grid()->rowCount(), 1);
    // The depth was given as a multiple: 3.0d of a 2000 mm side is 6000 mm, shown here in metres.
    EXPECT_EQ(Cell(0, 1), "6.00");
    EXPECT_EQ(Cell(0, 5), "40.00");
    EXPECT_EQ(Text("edt_ra"), "77867");
    EXPECT_EQ(Text("edt_Quk"), "155733");
    EXPECT_FALSE(Find("img_logo")->isVisibleTo(window().mainScreen()));
    EXPECT_TRUE(Find("lb_shuoming")->isVisibleTo(window().mainScreen()));
    EXPECT_TRUE(Find("cbt_compute")->isVisibleTo(window().mainScreen()));
    EXPECT_TRUE(Enabled("cbt_compute"));
    // The way to the books stays hidden because the candidates' computes put no pile into them; an
    // ordinary compute on the main screen brings this button up.
    EXPECT_FALSE(Find("cbt_View")->isVisibleTo(window().mainScreen()));

    // A second run needs an edited range cell first.
    EditRange(0, 2, "1");
    EXPECT_EQ(ButtonStates(), (Buttons{true, true, true}));
    Enumerate();
    EXPECT_EQ(Rows(Full()), 18);
    // The digits of a pile number follow the length of the list: 144 rows give ZH-001, 18 rows two
    // digits, and a single row ZH-1.
    EXPECT_EQ(Row(Full(), 17).at(0), "ZH-18");
    EXPECT_EQ(Info(), "计算完成，桩数：18 根");
}

TEST_F(Optimize, TextTypedWithoutEnterCountsWhenComputeIsClicked) {
    // The editor is opened by a click and left open on purpose. The text has to reach the cell
    // when the compute button is clicked and before the ranges are read; otherwise the run would
    // use the old maximum and list 144 rows instead of 18.
    const QModelIndex index = Ranges()->model()->index(0, 2);
    QTest::mouseClick(Ranges()->viewport(), Qt::LeftButton, {}, Ranges()->visualRect(index).center());
    QLineEdit* line = RangeEditor();
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClicks(line, "1");
    Enumerate();
    EXPECT_EQ(RangeEditor(), nullptr);
    EXPECT_EQ(Ranges()->cellText(0, 2), "1");
    EXPECT_EQ(Rows(Full()), 18);
}

TEST_F(Optimize, RowsTakeTheTextsTheMainScreenHoldsAfterTheCompute) {
    // b longer than a: the main screen exchanges the sides; 2.0d is twice the shorter side.
    SetRange(0, {"3", "3", "1"});
    SetRange(3, {"1000", "1000", "500"});
    SetRange(4, {"1500", "1500", "500"});
    SetRange(6, {"2.0d", "2.0d", "1.0d"});
    SetRange(7, {"35", "35", "5"});
    // Chosen before the run because a row keeps texts in the precision of the compute: Ra reads
    // 20666.67 here, where the default precision gives whole numbers.
    Find<QComboBox>("popbox_jingdu")->setCurrentIndex(0);  // two decimals
    Enumerate();
    ASSERT_EQ(Rows(Full()), 1);
    // The sides appear as 1500 and 1000 although the ranges gave a = 1000 and b = 1500: the list
    // takes the texts over from the main screen after its compute instead of repeating the ranges.
    EXPECT_EQ(Row(Full(), 0).mid(0, 7),
              QStringList({"ZH-1", "矩形桩", "1500", "1000", "20666.67", "2.00", "35.00"}));
    EXPECT_EQ(Text("edt_ra"), "20666.67");
    EXPECT_EQ(Text("cbe_dd"), "1500");
    EXPECT_EQ(Text("cbe_tyzd"), "1000");
    EXPECT_EQ(Cell(0, 1), "2.00");
}

TEST_F(Optimize, RangeFaultsStopBeforeTheMainScreenIsTouched) {
    struct Case {
        int row;
        QStringList texts;
        QString message;
    };
    // The texts sit just beside valid ones: "1O00" has a letter O among its digits, "1.0" is a
    // number but the section row wants an integer, and the depth row starts as a multiple of d and
    // ends as a plain length.
    const Case cases[] = {
        {1, {"1O00", "2000", "500"}, "“1O00”不是有效的数值"},
        {1, {"", "2000", "500"}, "“”不是有效的数值"},
        {0, {"1.0", "4", "1"}, "“1.0”不是有效的整数"},
        {6, {"1.0d", "3000", "1.0d"}, "嵌岩深度不可混用mm与倍数d：“3000”"},
        {1, {"-1", "2000", "500"}, "桩径不能为负值"},
        {7, {"35", "-40", "5"}, "岩石单轴抗压强度不能为负值"},
        // 10,000,001 diameters, 3 depths and 2 strengths for round piles alone.
        {1, {"1000", "2000", "0.0001"}, "候选桩数量过多（60000006 根，上限 5000000 根），请缩小优化范围"},
    };
    // SetRange() leaves a faulty text in its cell, so the starting texts of the eight ranges are
    // kept and written back before each case; otherwise a later case could report the fault of an
    // earlier one.
    QStringList start[8];
    for (int row = 0; row < 8; ++row)
        for (int column = 1; column <= 3; ++column) start[row] << Ranges()->cellText(row, column);
    for (const Case& c : cases) {
        for (int row = 0; row < 8; ++row) SetRange(row, start[row]);
        // The count is meant for round piles alone. From 1000 to 2000 by 0.0001 there are
        // 10,000,000 steps and so 10,000,001 diameters; times 3 depths and 2 strengths that is
        // 60,000,006, over the limit of 5,000,000.
        if (c.message.startsWith("候选")) SetRange(0, {"1", "1", "1"});
        SetRange(c.row, c.texts);
        Enumerate();
        EXPECT_EQ(Info(), c.message);
        EXPECT_EQ(InfoColour(), kRed);
        EXPECT_EQ(Rows(Full()), 0);
        EXPECT_EQ(ButtonStates(), (Buttons{true, false, false}));
        EXPECT_EQ(MainStatus(), "<logo>");  // the main screen is untouched
        EXPECT_EQ(Text("cbe_dd"), "1000");
    }
}

TEST_F(Optimize, RefusedCandidateEndsTheRunAndStaysOnTheMainScreen) {
    // The step of 37 gives exactly the strengths 3 and 40. As 3 comes first and is refused, the
    // run ends on its first candidate and the list stays empty.
    SetRange(7, {"3", "40", "37"});
    Enumerate();
    EXPECT_EQ(Rows(Full()), 0);
    EXPECT_EQ(Info(), "运行中止，主界面可查看中止位置、原因");
    EXPECT_EQ(InfoColour(), kRed);
    EXPECT_EQ(MainStatus(), "极软岩不适用");
    EXPECT_EQ(Colour("lb_shuoming"), kRed);
    EXPECT_EQ(Cell(0, 5), "3.00");
    EXPECT_EQ(Text("edt_ra"), "");
    EXPECT_EQ(ButtonStates(), (Buttons{true, false, false}));

    // Stopped after the round piles: they stay, with their plain running numbers.
    SetRange(7, {"35", "40", "5"});
    // Sections 1 to 2 are the round piles followed by the elliptical ones. With a straight length
    // starting at 0 the first elliptical pile is refused, so the 18 round piles before it are what
    // remains.
    SetRange(0, {"1", "2", "1"});
    SetRange(2, {"0", "500", "500"});
    Enumerate();
    ASSERT_EQ(Rows(Full()), 18);
    // The ZH- numbers with their fixed width appear on complete lists; an aborted run shows the
    // bare running number. Its rows can be looked at, but filter and save stay off.
    EXPECT_EQ(Row(Full(), 0).at(0), "1");
    EXPECT_EQ(Row(Full(), 17).at(0), "18");
    EXPECT_EQ(Info(), "运行中止，主界面可查看中止位置、原因");
    EXPECT_EQ(MainStatus(), "椭圆直段长度数据有错");
    EXPECT_EQ(Colour("cbe_tyzd"), kRed);
    EXPECT_EQ(Index("cbb_jmlx"), 1);
    EXPECT_EQ(ButtonStates(), (Buttons{true, false, false}));
    // The refusal came at the section checks, so the grid still holds the results of the
    // candidate before it, the last round pile, beside the refused candidate's inputs.
    EXPECT_EQ(Cell(0, 1), "1.00");
    // The last round pile was 2000 at 3.0d with frk 40, so 1.00 and 35.00 are the refused
    // candidate's inputs. The result columns checked below still belong to the round pile.
    EXPECT_EQ(Cell(0, 5), "35.00");
    const QStringList lastRound = Row(Full(), 17);
    EXPECT_EQ(lastRound.mid(1, 3), QStringList({"圆  桩", "2000", "-"}));
    // Grid column 12 is set against the row's Qrk (text 11) and column 14 against its Qsr (text
    // 7). Both go through a number and are formatted again, so a different way of printing in the
    // grid does not count as a difference.
    EXPECT_EQ(FormatFixed(ParseNumberText(Cell(0, 12)), 10, 0), lastRound[11]);
    EXPECT_EQ(FormatFixed(ParseNumberText(Cell(0, 14)), 10, 0), lastRound[7]);
    EXPECT_EQ(Cell(0, 19), "较硬岩");
    EXPECT_EQ(Text("edt_ra"), "");
}

TEST_F(Optimize, FilterKeepsTheRowsInTheRaWindow) {
    Enumerate();
    Filter();
    EXPECT_TRUE(Filtered()->isVisible());
    EXPECT_FALSE(Full()->isVisible());
    // The window starts at 10000 to 11000: ZH-001 with 9425 lies below it and ZH-002 with 10681
    // inside.
    ASSERT_EQ(Rows(Filtered()), 1);
    EXPECT_EQ(Row(Filtered(), 0).mid(0, 7),
              QStringList({"ZH-002", "圆  桩", "1000", "-", "10681", "1.00", "40.00"}));
    EXPECT_EQ(Info(), "筛选完成，桩数：1 根");
    EXPECT_EQ(InfoColour(), kBlack);
    // The same window would give the same rows, so the filter button goes off until one of the
    // bounds is edited; saving now refers to the filtered list.
    EXPECT_EQ(ButtonStates(), (Buttons{false, false, true}));

    // An edit of the window offers the filter again; 0 switches a bound off.
    EditRange(9, 1, "108000");
    EditRange(9, 2, "0");
    EXPECT_EQ(ButtonStates(), (Buttons{false, true, true}));
    Filter();
    ASSERT_EQ(Rows(Filtered()), 2);
    // The bounds belong to the window: the rectangle of 3000 by 2000 at 6.00 m gives 108000.
    EXPECT_EQ(Row(Filtered(), 0).mid(0, 7),
              QStringList({"ZH-072", "椭圆桩", "2000", "2000", "121423", "6.00", "40.00"}));
    EXPECT_EQ(Row(Filtered(), 1).mid(0, 7),
              QStringList({"ZH-126", "矩形桩", "3000", "2000", "108000", "6.00", "40.00"}));
    EXPECT_EQ(Info(), "筛选完成，桩数：2 根");

    EditRange(9, 1, "1");
    EditRange(9, 2, "2");
    Filter();
    EXPECT_EQ(Rows(Filtered()), 0);
    // An empty result is shown as an empty list instead of falling back to the full one, and with
    // no rows there is nothing to save either.
    EXPECT_TRUE(Filtered()->isVisible());
    EXPECT_EQ(Info(), "无满足条件桩，调整区间再筛选");
    EXPECT_EQ(ButtonStates(), (Buttons{false, false, false}));

    // The edit gives the filter button back after the empty result, which the click in Filter()
    // depends on. The fault is then found when the bounds are read.
    EditRange(9, 1, "x");
    Filter();
    EXPECT_EQ(Info(), "“x”不是有效的数值");
    EXPECT_EQ(InfoColour(), kRed);
}

TEST_F(Optimize, HeaderClicksSortByDOrRaAndShowTheArrow) {
    Enumerate();
    // Reads the keys from the shown texts. Rounding cannot turn a sorted sequence into an unsorted
    // one, so the order can be checked on them, with equal neighbours allowed.
    auto column = [this](int c) {
        std::vector<double> keys;
        keys.reserve(std::size_t(Rows(Full())));
        for (int r = 0; r < Rows(Full()); ++r) keys.push_back(Full()->model()->index(r, c).data().toDouble());
        return keys;
    };
    ClickHeader(Full(), 2);
    EXPECT_EQ(Info(), "d升序排列完成");
    EXPECT_EQ(Header(Full(), 2), "d|a(mm)▲");
    EXPECT_EQ(Header(Full(), 4), "  Ra(kN)");
    EXPECT_TRUE(std::ranges::is_sorted(column(2)));
    EXPECT_EQ(Full()->currentIndex().row(), 0);
    EXPECT_EQ(Full()->currentIndex().column(), 2);
    // Many rows share a diameter, so this row also records how ties were placed. It has to be last
    // after the second click and first again after the third, which holds when the list is
    // reversed and not sorted anew.
    const QStringList firstAscending = Row(Full(), 0);

    ClickHeader(Full(), 2);
    EXPECT_EQ(Info(), "d降序排列完成");
    EXPECT_EQ(Header(Full(), 2), "d|a(mm)▼");
    EXPECT_TRUE(std::ranges::is_sorted(column(2), std::greater<>()));
    EXPECT_EQ(Row(Full(), 143), firstAscending);  // only reversed

    ClickHeader(Full(), 2);
    EXPECT_EQ(Info(), "d升序排列完成");
    EXPECT_EQ(Header(Full(), 2), "d|a(mm)▲");
    EXPECT_EQ(Row(Full(), 0), firstAscending);
    // The workspace keeps the order beside the screen. One key holds it at a time: after the sort
    // by Ra below, dOrder has to be Unsorted again, in step with the arrow leaving the d column.
    EXPECT_EQ(window().workspace().optimizeState().sort.dOrder, SortOrder::Ascending);

    // Ra sorts afresh and takes the arrow; column 4 is found by its place at creation even
    // after it was dragged to the front.
    Full()->horizontalHeader()->moveSection(Full()->horizontalHeader()->visualIndex(4), 0);
    ClickHeader(Full(), 4);
    EXPECT_EQ(Info(), "Ra升序排列完成");
    EXPECT_EQ(Full()->horizontalHeader()->visualIndex(4), 0);  // the moved column stays
    EXPECT_EQ(Header(Full(), 2), " d|a(mm)");
    EXPECT_EQ(Header(Full(), 4), "Ra(kN)▲");
    EXPECT_TRUE(std::ranges::is_sorted(column(4)));
    EXPECT_EQ(Row(Full(), 0).at(4), "9425");
    EXPECT_EQ(window().workspace().optimizeState().sort.dOrder, SortOrder::Unsorted);
    EXPECT_EQ(window().workspace().optimizeState().sort.raOrder, SortOrder::Ascending);

    const QStringList before = Row(Full(), 0);
    // These columns are visible and can be clicked but are no sort keys. The click may change the
    // status line; the rows and the Ra arrow have to stay.
    for (int c : {0, 1, 3}) {
        ClickHeader(Full(), c);
        EXPECT_EQ(Info(), "仅支持d、Ra排序") << c;
    }
    EXPECT_EQ(Row(Full(), 0), before);
    EXPECT_EQ(Header(Full(), 4), "Ra(kN)▲");

    // The filtered list of one row needs no sort; a new filter clears the Ra arrow.
    Filter();
    ClickHeader(Filtered(), 2);
    EXPECT_EQ(Info(), "无需排序");
    EXPECT_EQ(Header(Filtered(), 2), " d|a(mm)");
    EXPECT_EQ(Header(Filtered(), 4), "  Ra(kN)");
}

TEST_F(Optimize, ExpandShowsTheDetailAndNoteColumns) {
    // One button works on the grid and both lists, and its text names the next action. The hidden
    // filtered list is folded and unfolded as well, so it has the right columns when a filter
    // brings it up.
    ClickOn(Screen().expandButton);
    EXPECT_EQ(Screen().expandButton->text(), "折叠");
    EXPECT_FALSE(Ranges()->isColumnHidden(RangeGrid::kNoteColumn));
    for (QTableView* list : {Full(), Filtered()})
        for (int c = 0; c < kCandidateColumns; ++c) EXPECT_FALSE(list->isColumnHidden(c)) << c;

    // A detail column, shown now, is not a sort key.
    Enumerate();
    ClickHeader(Full(), 7);
    EXPECT_EQ(Info(), "仅支持d、Ra排序");

    ClickOn(Screen().expandButton);
    EXPECT_EQ(Screen().expandButton->text(), "展开");
    EXPECT_TRUE(Ranges()->isColumnHidden(RangeGrid::kNoteColumn));
    for (QTableView* list : {Full(), Filtered()})
        for (int c = 0; c < kCandidateColumns; ++c) EXPECT_EQ(list->isColumnHidden(c), c >= 5) << c;
}

// Saving into a temporary documents folder.
class OptimizeSave : public Optimize {
  protected:
    void SetUp() override {
        // The temporary documents folder is a member and so exists before the window is built. If
        // it could not be made, the fatal failure here keeps the test's body from running.
        ASSERT_TRUE(documents_.valid());
        Optimize::SetUp();
    }
    QString PathOf(const QString& name) {
        // An empty name gives the folder itself, the form the tests pass to mkpath() before they
        // put a file of their own there.
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + '/' + name;
    }
    static QByteArray Read(const QString& path) { return FileBytes(path, "<unreadable>"); }
    static QByteArray Gbk(const QStringList& lines) { return GbkFileBytes(lines); }
    // The file's bytes, the last line (the time of the save) taken as one of two moments.
    void SaveAndCompare(const QString& name, const QStringList& lines) {
        // The file ends with the time of its save, which the test cannot know exactly. It is taken
        // before and after, so a save that crosses a change of the printed time matches one of the
        // two.
        const QString before = BookFooterTime(QDateTime::currentDateTime(), QLocale::system());
        ClickOn(Screen().saveButton);  // through the save flow, which grants the right at once
        WaitForWork();
        const QString after = BookFooterTime(QDateTime::currentDateTime(), QLocale::system());
        const QByteArray bytes = Read(PathOf(name));
        QStringList early = lines, late = lines;
        early << before;
        late << after;
        // A match with the later time passes quietly. Otherwise the comparison with the earlier
        // time gives the second chance, and it is the one that prints the difference when both
        // fail.
        if (bytes != Gbk(late)) {
            EXPECT_EQ(bytes, Gbk(early));
        }
    }
    // Five lines, so the first pile stands at index 5 of a file's lines. Together with the three
    // lines of Foot() and the time, a file of n piles has 5 + n + 4 lines.
    static QStringList Head(const QString& title) {
        // The heading's lines, each written over a few literals.
        return {
            QString(58, '=') + ' ' + title + ' ' + QString(58, '='), QString(140, '-'),
            QString(
                " 基    桩  桩身截面  桩身直径  椭圆直段  矩形长边  矩形短边  嵌岩深度  岩石强度  极限侧阻  "
                "极限侧阻  "
                "极限端阻  极限端阻  嵌岩阻力  桩承载力 "),
            QString(
                " 编    号  类    型    d(mm)     c(mm)     a(mm)     b(mm)     hr(m)   frk(MPa)   Qsr(kN)  "
                "占百分比   "
                "Qpr(kN)  占百分比   Qrk(kN)   Ra(kN)  "),
            QString(140, '-')};
    }
    static QStringList Foot() {
        return {QString(140, '-'), " 注: 采用《高层建筑岩土工程勘察标准》(JGJ/T 72-2017)公式计算",
                QString(140, '=')};
    }

    TemporaryDocuments documents_;
};

TEST_F(OptimizeSave, FilteredListIsWrittenInGbkWithCrLfAndNumberedFromOne) {
    Enumerate();
    Filter();
    const QString absent = "    -     ";
    QStringList lines = Head("嵌岩桩优化计算筛选结果");
    // The file numbers its piles afresh: the row shown as ZH-002 is written as ZH-1, one digit
    // being enough for one pile.
    lines << QString(" ") + "  ZH-1    " + " 圆  桩   " + "  1000    " + absent + absent + absent +
                 "  1.00    " + " 40.00    " + "   4608   " + "   22%    " + "  16755   " + "   78%    " +
                 "  21363   " + "  10681  ";
    lines << Foot();
    SaveAndCompare("嵌岩桩优化计算筛选结果(依据JGJT72-2017)_表格.txt", lines);
    EXPECT_FALSE(Screen().saveButton->isEnabled());
    EXPECT_EQ(Rows(Filtered()), 1);
    EXPECT_FALSE(QFile::exists(PathOf("嵌岩桩优化计算原始结果(依据JGJT72-2017)_表格.txt")));
}

TEST_F(OptimizeSave, FullListIsWrittenInItsPresentOrder) {
    Enumerate();
    Screen().saveVisibleList();
    WaitForWork();
    const QByteArray bytes = Read(PathOf("嵌岩桩优化计算原始结果(依据JGJT72-2017)_表格.txt"));
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    QList<QByteArray> lines = bytes.split('\n');
    // The file ends with a line break, so the split leaves an empty piece after it that is not a
    // line.
    lines.removeLast();
    ASSERT_EQ(lines.size(), 5 + 144 + 4);
    for (QByteArray& line : lines) {
        ASSERT_TRUE(line.endsWith('\r'));
        // With the carriage return gone the lines compare with Gbk(...).chopped(2), which drops
        // the CR and LF from the expected text in the same way.
        line.chop(1);
    }
    const QString absent = "    -     ";
    const QStringList first = {QString(" ") + " ZH-001   " + " 圆  桩   " + "  1000    " + absent + absent +
                               absent + "  1.00    " + " 35.00    " + "   4189   " + "   22%    " +
                               "  14661   " + "   78%    " + "  18850   " + "   9425  "};
    // A square is written into the columns of the long and the short side, 2000 in both, and
    // leaves the diameter and the straight length as "-".
    const QStringList last = {QString(" ") + " ZH-144   " + " 方  桩   " + absent + absent + "  2000    " +
                              "  2000    " + "  6.00    " + " 40.00    " + "  70400   " + "   45%    " +
                              "  85333   " + "   55%    " + " 155733   " + "  77867  "};
    QStringList head = Head("嵌岩桩优化计算原始结果");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i], Gbk({head[i]}).chopped(2)) << i;
    EXPECT_EQ(lines[5], Gbk(first).chopped(2));
    EXPECT_EQ(lines[148], Gbk(last).chopped(2));
    for (int i = 0; i < 144; ++i) {
        // The size counts GBK bytes, two for a Chinese character: a leading blank, 13 columns of
        // 10 bytes and a last one of 9 make 1 + 130 + 9 = 140, the length of the ruled lines.
        EXPECT_EQ(lines[5 + i].size(), 140) << i;
        EXPECT_EQ(lines[5 + i].mid(2, 6), QString("ZH-%1").arg(i + 1, 3, 10, QChar('0')).toLatin1());
    }
    const QStringList foot = Foot();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[149 + i], Gbk({foot[i]}).chopped(2)) << i;
    EXPECT_TRUE(lines[152].startsWith(Gbk({"计算时间："}).chopped(2)));
    EXPECT_FALSE(Screen().saveButton->isEnabled());

    // After a sort by Ra, descending, the file follows the list and is numbered afresh.
    ClickHeader(Full(), 4);
    // The saved file no longer matches the list once its order has changed, so a sort offers the
    // save again.
    EXPECT_TRUE(Screen().saveButton->isEnabled());
    ClickHeader(Full(), 4);
    Screen().saveVisibleList();
    WaitForWork();
    lines = Read(PathOf("嵌岩桩优化计算原始结果(依据JGJT72-2017)_表格.txt")).split('\n');
    // Ascending, then descending: the lowest Ra, the former first row, is now the 144th pile at
    // index 5 + 143 = 148 and takes that number. These lines were not stripped after the split,
    // hence the '\r'.
    EXPECT_EQ(lines[148], Gbk(first).chopped(2).replace("ZH-001", "ZH-144") + '\r');
}

TEST_F(OptimizeSave, AFailedWriteIsShownAndKeepsTheButton) {
    Enumerate();
    const QString path = PathOf("嵌岩桩优化计算原始结果(依据JGJT72-2017)_表格.txt");
    // A folder under the file's own name makes the write fail without any change of access rights,
    // which would have no effect for a privileged user.
    ASSERT_TRUE(QDir().mkpath(path));  // a folder where the file should go
    Screen().saveVisibleList();
    WaitForWork();
    auto* box = Screen().findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text().contains("嵌岩桩优化计算原始结果(依据JGJT72-2017)_表格.txt"))
        << qPrintable(box->text());
    EXPECT_TRUE(Screen().saveButton->isEnabled());
    box->accept();
    // The closed box is deleted through a deferred deletion; without this flush findChild() could
    // still return it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Screen().findChild<QMessageBox*>(), nullptr);
}

TEST_F(Optimize, DoubleClickSendsTheRowToTheMainScreen) {
    Enumerate();
    // The first square: side 1000 at 1.0d and 35 MPa.
    ASSERT_EQ(Row(Full(), 126).mid(0, 2), QStringList({"ZH-127", "方  桩"}));
    // Row 126 counts from zero, after 18 round, 54 elliptical and 54 rectangular piles.
    DoubleClickRow(Full(), 126);
    EXPECT_EQ(window().currentScreen(), MainWindow::Screen::Main);
    EXPECT_EQ(Index("cbb_jmlx"), 2);
    EXPECT_EQ(Text("cbe_dd"), "1000");
    EXPECT_EQ(Text("cbe_tyzd"), "1000");
    EXPECT_EQ(Index("cbb_yanchengshu"), 0);
    EXPECT_EQ(Index("cbb_chezhuduanzhuquzhi"), 1);
    EXPECT_EQ(Index("cbb_chazhiyiju"), 0);
    EXPECT_EQ(Cell(0, 1), "1.00");
    EXPECT_EQ(Cell(0, 5), "35.00");
    // Sending a candidate fills in the inputs alone: the results are empty and no pile enters the
    // books until the user computes.
    EXPECT_EQ(Text("edt_ra"), "");
    EXPECT_EQ(Text("edt_Quk"), "");
    EXPECT_EQ(window().workspace().pileCount(), 0);

    // From the filtered list: a round pile, its second size "0".
    Click("cbt_YouHua");
    Filter();
    DoubleClickRow(Filtered(), 0);
    EXPECT_EQ(window().currentScreen(), MainWindow::Screen::Main);
    EXPECT_EQ(Index("cbb_jmlx"), 0);
    EXPECT_EQ(Text("cbe_dd"), "1000");
    // The list shows "-" for the missing second size of a round pile, but the main screen's field
    // receives "0".
    EXPECT_EQ(Text("cbe_tyzd"), "0");
    EXPECT_EQ(Cell(0, 5), "40.00");
    Click("cbt_compute");
    EXPECT_EQ(Text("edt_ra"), "10681");
    EXPECT_TRUE(Shown("cbt_View"));  // this compute entered the books
}

// ---- work in the background ----------------------------------------------------------------

class OptimizeWork : public OptimizeSave {
  protected:
    OptimizeWork() { checkModels_ = false; }
    // Round piles only: d 1000..1399 by 1, 1.0d..10.0d, 35..134 MPa: 400,000 candidates on two
    // workers. The gates, not the length of the run, hold it where a test looks.
    void LongRun() {
        // The size of the run is the product of the rows: 400 diameters × 10 depths × 100
        // strengths = 400,000, the total that the progress text shows.
        SetRange(0, {"1", "1", "1"});
        SetRange(1, {"1000", "1399", "1"});
        SetRange(6, {"1.0d", "10.0d", "1.0d"});
        SetRange(7, {"35", "134", "1"});
        Screen().setWorkerCount(2);
    }
    // 300,000 round piles: a list that is sorted, filtered and saved in the background.
    void LongList() {
        // 1500 diameters × 2 depths × 100 strengths = 300,000. That is also more than the 250,000
        // rows that the view takes in one step, which the test of the sorted list depends on.
        SetRange(0, {"1", "1", "1"});
        SetRange(1, {"1000", "2499", "1"});
        SetRange(6, {"1.0d", "2.0d", "1.0d"});
        SetRange(7, {"35", "134", "1"});
        Enumerate();
        ASSERT_EQ(Rows(Full()), 300000);
    }
    // What a running job shows, at once after its start.
    void ExpectRunning(const QString& status) {
        EXPECT_TRUE(Screen().busy());
        EXPECT_EQ(Info(), status);
        // The compute button doubles as the stop button, so it has to stay enabled while the
        // inputs, the lists and their actions are locked. The way back is open too, and leaving
        // the screen ends the run.
        EXPECT_EQ(Screen().computeButton->text(), "停止");
        EXPECT_TRUE(Screen().computeButton->isEnabled());
        EXPECT_TRUE(Screen().progressBar->isVisible());
        for (QWidget* control :
             std::initializer_list<QWidget*>{Ranges(), Full(), Filtered(), Screen().filterButton,
                                             Screen().saveButton, Screen().csvButton, Screen().chartButton})
            EXPECT_FALSE(control->isEnabled()) << qPrintable(control->objectName());
        EXPECT_TRUE(Screen().returnButton->isEnabled());
    }
    // Leaves out the filter, save and export buttons because their state depends on how the work
    // ended; each test checks those itself.
    void ExpectIdle() {
        EXPECT_FALSE(Screen().busy());
        EXPECT_EQ(Screen().computeButton->text(), "计算");
        EXPECT_FALSE(Screen().progressBar->isVisible());
        EXPECT_TRUE(Ranges()->isEnabled());
        EXPECT_TRUE(Full()->isEnabled());
    }
    QStringList AllRows(QTableView* view) {
        QStringList rows;
        // No cell text contains '|', so a joined row can be split again and piece 4 is its Ra. A
        // whole list as one QStringList is compared row by row in a single expectation.
        for (int r = 0; r < Rows(view); ++r) rows << Row(view, r).join('|');
        return rows;
    }
};

TEST_F(OptimizeWork, RunShowsItsProgressAndStopEndsIt) {
    LongRun();
    // Counts the reports of an end. The stop below comes when the evaluation is over but its
    // outcome is not shown, the moment at which one run could report twice.
    QSignalSpy finished(&Screen(), &OptimizeScreen::workFinished);
    // The run is held before its first candidate, then once every candidate is evaluated,
    // before its outcome is shown.
    WorkGate gate(Screen().backgroundJob(), JobPoint::Begin);
    // The gate has to be in place before the click, or the run could pass its beginning before the
    // test looks.
    ClickOn(Screen().computeButton);
    ASSERT_TRUE(gate.waitForWork());
    ExpectRunning("已计算 0 / 400,000");
    EXPECT_EQ(Screen().progressBar->value(), 0);
    // Lets the work go on from its beginning and catches it again at its end, so the progress can
    // be watched while the outcome cannot arrive yet.
    gate.holdNext(JobPoint::End);
    ASSERT_TRUE(gate.waitForWork());
    // The count and the bar follow the workers while the window goes on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Screen().progressBar->value() > 0; }, 20000));
    // The exact count depends on when the display was refreshed, so any number above zero with its
    // thousands grouped is accepted; "0 / 400,000" does not match because the first digit has to
    // be 1 to 9.
    static const QRegularExpression kCounted("^已计算 [1-9][0-9]{0,2}(,[0-9]{3})* / 400,000$");
    EXPECT_TRUE(kCounted.match(Info()).hasMatch()) << qPrintable(Info());
    EXPECT_TRUE(Screen().busy());
    EXPECT_EQ(Rows(Full()), 0);  // nothing is listed before the end

    // The same button stops the run, even one whose outcome is not shown yet; no second run
    // starts.
    ClickOn(Screen().computeButton);
    ExpectIdle();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(Info(), "计算已停止");
    EXPECT_EQ(InfoColour(), kBlack);
    EXPECT_EQ(Rows(Full()), 0);
    EXPECT_EQ(ButtonStates(), (Buttons{true, false, false}));
    EXPECT_FALSE(Screen().csvButton->isEnabled());
    // Keeps the event loop going for 100 ms, in which a late outcome of the stopped run could
    // still change the status or be reported a second time.
    QTest::qWait(100);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(Info(), "计算已停止");

    // The next run lists in full.
    gate.open();
    // One diameter is left: 1 × 10 depths × 100 strengths = 1000 candidates.
    SetRange(1, {"1000", "1000", "1"});
    Enumerate();
    EXPECT_EQ(Rows(Full()), 1000);
    EXPECT_EQ(Info(), "计算完成，桩数：1000 根");
    EXPECT_EQ(ButtonStates(), (Buttons{false, true, true}));
    EXPECT_TRUE(Screen().csvButton->isEnabled());
    ExpectIdle();
}

TEST_F(OptimizeWork, LeavingTheScreenOrClosingTheWindowEndsTheRun) {
    for (const bool close : {false, true}) {
        // The first round left for the main screen, so the optimization screen has to be opened
        // again before the window is closed over a run.
        if (close) Click("cbt_YouHua");
        LongRun();
        WorkGate gate(Screen().backgroundJob(), JobPoint::Begin);
        ClickOn(Screen().computeButton);
        ASSERT_TRUE(Screen().busy());
        ASSERT_TRUE(gate.waitForWork());
        if (close) {
            // The window does not wait for the work: its outcome follows.
            window().close();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !Screen().busy(); }, 60000));
        } else {
            // Leaving ends the run within the click: the checks below follow without a wait,
            // although the run was caught at its beginning.
            ClickOn(Screen().returnButton);
        }
        EXPECT_FALSE(Screen().busy()) << close;
        EXPECT_EQ(Info(), "计算已停止") << close;
        EXPECT_EQ(Rows(Full()), 0) << close;
        EXPECT_EQ(Screen().computeButton->text(), "计算") << close;
        if (!close) {
            EXPECT_EQ(window().currentScreen(), MainWindow::Screen::Main);
        }
    }
}

// Twelve thousand round piles over three blocks, then the first elliptical pile is refused:
// the rows, the status and the main screen are those of one worker whatever their number.
TEST_F(OptimizeWork, WorkersGiveTheOneWorkerRun) {
    struct Case {
        QStringList sections, diameters, straight;
        int rows;
        QString status;
    };
    // First case: 2000 diameters × 2 depths × 3 strengths = 12,000 round piles before the refusal.
    // Second: 6000 round, 1000 × 3 × 6 = 18,000 elliptical, 3 × 2 × 6 = 36 rectangular and 101 × 6
    // = 606 square piles, 24,642 in all.
    const Case cases[] = {
        {{"1", "2", "1"},
         {"1000", "2999", "1"},
         {"0", "500", "500"},
         12000,
         "运行中止，主界面可查看中止位置、原因"},
        {{"1", "4", "1"}, {"1000", "1999", "1"}, {"1000", "1010", "5"}, 24642, "计算完成，桩数：24642 根"},
    };
    for (const Case& c : cases) {
        SetRange(0, c.sections);
        SetRange(1, c.diameters);
        SetRange(2, c.straight);
        SetRange(3, {"1000", "1010", "5"});
        SetRange(4, {"1000", "1001", "1"});
        SetRange(5, {"1000", "1100", "1"});
        SetRange(6, {"1.0d", "2.0d", "1.0d"});
        SetRange(7, {"35", "45", "5"});
        QStringList runs[2];
        QStringList shown[2];
        for (int run = 0; run < 2; ++run) {
            Screen().setWorkerCount(run == 0 ? 1 : 8);
            // A complete run leaves the button off until a range is edited. The second run has to
            // use the same ranges, so the button is switched on by hand.
            Screen().computeButton->setEnabled(true);
            Enumerate();
            runs[run] = AllRows(Full());
            // The main screen shows the candidate at which the run ended. Workers finish in no
            // fixed order, so these texts reveal a run that took its last or refused candidate
            // from whichever worker came last.
            shown[run] = {Info(),     MainStatus(), Text("cbe_dd"), Text("cbe_tyzd"),
                          Cell(0, 1), Cell(0, 5),   Text("edt_ra"), QString::number(Index("cbb_jmlx"))};
        }
        // The first run is held against known values before the second is compared with it; two
        // runs that were wrong in the same way would otherwise pass.
        EXPECT_EQ(runs[0].size(), c.rows);
        EXPECT_EQ(shown[0][0], c.status);
        EXPECT_EQ(runs[1], runs[0]);
        EXPECT_EQ(shown[1], shown[0]);
    }
}

TEST_F(OptimizeWork, StoppedSaveLeavesThePreviousFileWhole) {
    LongList();
    const QString path = PathOf("嵌岩桩优化计算原始结果(依据JGJT72-2017)_表格.txt");
    // Opening a file for writing does not create its folder, so the documents folder is made
    // first.
    ASSERT_TRUE(QDir().mkpath(PathOf("")));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the previous save\r\n");
    old.close();

    {
        // The gate lives in this block alone, so the complete save further down is not held.
        WorkGate gate(Screen().backgroundJob(), JobPoint::Begin);
        ClickOn(Screen().saveButton);
        ExpectRunning("已存盘 0 / 300,000 行");
        ASSERT_TRUE(gate.waitForWork());
        ClickOn(Screen().computeButton);
    }
    ExpectIdle();
    EXPECT_EQ(Info(), "存盘已停止，原文件未改动");
    EXPECT_EQ(Read(path), "the previous save\r\n");
    // The old file has to be the folder's sole entry: a stopped save may leave no half-written
    // file beside it.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    EXPECT_EQ(ButtonStates(), (Buttons{false, true, true}));

    // Saved to the end, the status line shows what it showed before.
    ClickOn(Screen().saveButton);
    WaitForWork();
    // The progress text was temporary: after a complete save the status line returns to the
    // message about the list.
    EXPECT_EQ(Info(), "计算完成，桩数：300000 根");
    const QByteArray bytes = Read(path);
    EXPECT_EQ(bytes.count('\n'), 5 + 300000 + 4);
    EXPECT_TRUE(bytes.contains(" ZH-300000 "));
    EXPECT_EQ(ButtonStates(), (Buttons{false, true, false}));
}

TEST_F(OptimizeWork, LongListsAreSortedAndFilteredInTheBackground) {
    LongList();
    const QStringList before = AllRows(Full());

    // Stopped, a sort or a filter changes nothing.
    {
        WorkGate gate(Screen().backgroundJob(), JobPoint::Begin);
        ClickHeader(Full(), 4);
        ExpectRunning("正在排序 0 / 300,000 行");
        ASSERT_TRUE(gate.waitForWork());
        ClickOn(Screen().computeButton);
    }
    EXPECT_EQ(Info(), "排序已停止");
    EXPECT_EQ(AllRows(Full()), before);
    // The arrow is set with the sorted rows; after a stop the header has to agree with the
    // unchanged order.
    EXPECT_EQ(Header(Full(), 4), "  Ra(kN)");
    SetRange(9, {"20000", "21000"});
    {
        WorkGate gate(Screen().backgroundJob(), JobPoint::Begin);
        Filter();
        ExpectRunning("已筛选 0 / 300,000 行");
        ASSERT_TRUE(gate.waitForWork());
        ClickOn(Screen().computeButton);
    }
    ExpectIdle();
    EXPECT_EQ(Info(), "筛选已停止");
    EXPECT_TRUE(Full()->isVisible());
    EXPECT_EQ(Rows(Filtered()), 0);
    EXPECT_EQ(ButtonStates(), (Buttons{false, true, true}));
    EXPECT_TRUE(Screen().chartButton->isEnabled());  // back with the list it shows
    EXPECT_TRUE(Screen().csvButton->isEnabled());

    // The sorted rows come into the view in steps: the first 250,000 at once, then the rest.
    QSignalSpy steps(Full()->model(), &QAbstractItemModel::rowsInserted);
    ClickHeader(Full(), 4);
    EXPECT_TRUE(Screen().busy());
    WaitForWork();
    ASSERT_EQ(steps.count(), 1);
    // The arguments of rowsInserted are the parent, the first and the last row, so the one
    // insertion adds rows 250,000 to 299,999. The spy is created before the click so that it
    // cannot miss it.
    EXPECT_EQ(steps[0][1].toInt(), 250000);
    EXPECT_EQ(steps[0][2].toInt(), 299999);
    EXPECT_EQ(Info(), "Ra升序排列完成");
    EXPECT_EQ(Header(Full(), 4), "Ra(kN)▲");
    std::vector<double> ra;
    ra.reserve(std::size_t(Rows(Full())));
    for (int r = 0; r < Rows(Full()); ++r)
        ra.push_back(Full()->model()->index(r, 4).data().toString().toDouble());
    EXPECT_TRUE(std::ranges::is_sorted(ra));
    EXPECT_EQ(Row(Full(), 0).at(4), "9425");
    EXPECT_EQ(Full()->currentIndex().row(), 0);
    const QStringList lowest = Row(Full(), 0);
    ClickHeader(Full(), 4);  // reversed on the workers too
    EXPECT_TRUE(Screen().busy());
    WaitForWork();
    EXPECT_EQ(Info(), "Ra降序排列完成");
    EXPECT_EQ(Header(Full(), 4), "Ra(kN)▼");
    // The row that came first in ascending order has to be the last one now, which also checks how
    // rows of equal Ra are reversed.
    EXPECT_EQ(Row(Full(), Rows(Full()) - 1), lowest);
    // Saved in the order shown (Ra, the last column): the highest first, the lowest last.
    ASSERT_TRUE(QDir().mkpath(PathOf("")));
    ClickOn(Screen().saveButton);
    WaitForWork();
    const QList<QByteArray> lines =
        Read(PathOf("嵌岩桩优化计算原始结果(依据JGJT72-2017)_表格.txt")).split('\n');
    ASSERT_EQ(lines.size(), 5 + 300000 + 4 + 1);
    const auto raOfLine = [](const QByteArray& line) {
        // Ra is the last column of the table, so the last word of a line is enough; simplified()
        // also removes the '\r' left by the split.
        return QString::fromLatin1(line.simplified().split(' ').last());
    };
    EXPECT_EQ(raOfLine(lines[5]), Row(Full(), 0).at(4));
    EXPECT_EQ(raOfLine(lines[5 + 299999]), "9425");
    // The first row as enumerated had a different Ra. Without this check a file written in the
    // original order could pass unnoticed.
    EXPECT_NE(Row(Full(), 0).at(4), before[0].split('|').value(4));

    const QStringList shownFull = AllRows(Full());
    Filter();
    EXPECT_TRUE(Screen().busy());
    WaitForWork();
    // The expected number is counted from the shown Ra values, independently of the filter, with
    // both bounds included.
    const auto inWindow = std::ranges::count_if(ra, [](double v) { return v >= 20000 && v <= 21000; });
    ASSERT_GT(inWindow, 0);
    EXPECT_EQ(Info(), QString("筛选完成，桩数：%1 根").arg(inWindow));
    EXPECT_EQ(Rows(Filtered()), inWindow);
    EXPECT_TRUE(Filtered()->isVisible());
    // In the full list's present order: Ra descending.
    EXPECT_GE(Row(Filtered(), 0).at(4).toDouble(), Row(Filtered(), Rows(Filtered()) - 1).at(4).toDouble());
    EXPECT_EQ(ButtonStates(), (Buttons{false, false, true}));
    // The filtered rows are the full list's own, read in place: the same texts as there.
    QStringList kept;
    // Picks the expected rows from the full list in its present order, so the comparison covers
    // the order of the filtered rows as well as which ones were kept.
    for (const QString& row : shownFull) {
        const double v = row.split('|')[4].toDouble();
        if (v >= 20000 && v <= 21000) kept << row;
    }
    EXPECT_EQ(AllRows(Filtered()), kept);

    // The hidden full list's view lets go of its rows; the next run shows them all again.
    EXPECT_FALSE(Full()->isVisible());
    // Rows() asks the model that the view shows, which is empty while the view is hidden; the list
    // behind it still has to hold its 300,000 rows.
    EXPECT_EQ(Rows(Full()), 0);
    EXPECT_EQ(Screen().fullList()->rowCount(), 300000);
    // Taking 134 out leaves 99 strengths: 1500 × 2 × 99 = 297,000. The edit through the cell also
    // gives the compute button back after the complete run.
    EditRange(7, 2, "133");
    Enumerate();
    EXPECT_TRUE(Full()->isVisible());
    EXPECT_EQ(Rows(Full()), 297000);
    EXPECT_EQ(Row(Full(), 296999).at(0), "ZH-297000");
}

TEST_F(OptimizeWork, LongCsvExportRunsInTheBackgroundAndStops) {
    LongList();
    ASSERT_TRUE(QDir().mkpath(PathOf("")));
    QString path = PathOf("long.csv");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the previous export\r\n");
    old.close();
    // Stands in for the file dialog. `path` is captured by reference, so it has to outlive the
    // clicks on the export button.
    Screen().askCsvPath = [&](const QString&) { return path; };

    {
        WorkGate gate(Screen().backgroundJob(), JobPoint::Begin);
        ClickOn(Screen().csvButton);
        ExpectRunning("已导出 0 / 300,000 行");
        ASSERT_TRUE(gate.waitForWork());
        ClickOn(Screen().computeButton);
    }
    ExpectIdle();
    EXPECT_EQ(Info(), "导出已停止，原文件未改动");
    EXPECT_EQ(Read(path), "the previous export\r\n");
    // A stopped export leaves the earlier file as the folder's one entry, with no partial file
    // beside it.
    EXPECT_EQ(QDir(PathOf("")).entryList(QDir::Files), QStringList{"long.csv"});
    EXPECT_TRUE(Screen().csvButton->isEnabled());

    ClickOn(Screen().csvButton);
    WaitForWork();
    EXPECT_EQ(Info(), "已导出：long.csv");
    ASSERT_TRUE(WriteCandidateListCsv(PathOf("cli.csv"), *Screen().fullList()).ok());
    EXPECT_EQ(Read(path), Read(PathOf("cli.csv")));
    // One line for the header and one for each of the 300,000 piles.
    EXPECT_EQ(Read(path).count('\n'), 300001);
}

// ---- 导出CSV ------------------------------------------------------------------------------

TEST_F(OptimizeSave, CsvExportWritesTheShownList) {
    ASSERT_TRUE(QDir().mkpath(PathOf("")));
    QPushButton* csv = Screen().csvButton;
    EXPECT_EQ(csv->text(), "导出CSV");
    EXPECT_FALSE(csv->isEnabled());
    QStringList asked;
    QString answer;
    // Records each suggested name and returns `answer` as it is at that moment, so changing the
    // variable directs the next click. The empty string of the first click stands for a cancelled
    // dialog.
    Screen().askCsvPath = [&](const QString& suggested) {
        asked << suggested;
        return answer;
    };
    Enumerate();
    ASSERT_TRUE(csv->isEnabled());

    // No name chosen: nothing is written.
    ClickOn(csv);
    EXPECT_EQ(asked, QStringList{PathOf("优化候选桩.csv")});
    EXPECT_FALSE(QFile::exists(PathOf("优化候选桩.csv")));
    EXPECT_EQ(Info(), "计算完成，桩数：144 根");

    // The full list, as the command line writes it.
    answer = PathOf("full.csv");
    ClickOn(csv);
    ASSERT_TRUE(WriteCandidateListCsv(PathOf("cli.csv"), *Screen().fullList()).ok());
    EXPECT_EQ(Read(PathOf("full.csv")), Read(PathOf("cli.csv")));
    EXPECT_EQ(Read(PathOf("full.csv")).count('\n'), 145);
    EXPECT_EQ(Info(), "已导出：full.csv");

    // The filtered list once it is shown.
    Filter();
    answer = PathOf("filtered.csv");
    ClickOn(csv);
    const QByteArray filtered = Read(answer);
    EXPECT_TRUE(filtered.startsWith("\xEF\xBB\xBF"));
    // The comparison starts after the three bytes of the UTF-8 byte order mark. Unlike the text
    // table, which numbers afresh, the CSV keeps the number shown in the list, ZH-002.
    EXPECT_EQ(QString::fromUtf8(filtered.mid(3)),
              "桩编号,截面类型,d|a(mm),c|b(mm),Ra(kN),hr(m),frk(MPa),Qsr(kN),侧阻占比,Qpr(kN),"
              "端阻占比,Qrk(kN),备注\r\n"
              "ZH-002,圆  桩,1000,-,10681,1.00,40.00,4608,22%,16755,78%,21363,\r\n");

    // A folder in the way: the message names the file; the button stays.
    answer = PathOf("folder.csv");
    ASSERT_TRUE(QDir().mkpath(answer));
    ClickOn(csv);
    auto* box = Screen().findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains("folder.csv")) << qPrintable(box->text());
    EXPECT_TRUE(box->text().contains("是一个文件夹")) << qPrintable(box->text());
    EXPECT_TRUE(csv->isEnabled());
    box->accept();

    // Without the test's answer a file dialog asks, in the documents folder.
    Screen().askCsvPath = nullptr;
    QString folder, name;
    // The click below does not return while the dialog is open, so the code that inspects it has
    // to be queued beforehand; it runs inside the dialog's own event loop.
    QTimer::singleShot(0, qApp, [&] {
        auto* dialog = Screen().findChild<QFileDialog*>(objectnames::optimize::kCsvFileDialog);
        ASSERT_NE(dialog, nullptr);
        folder = dialog->directory().absolutePath();
        name = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        // Ends the dialog's loop so that the click can return. The rejection counts as no name
        // chosen, and no file may appear.
        dialog->reject();
    });
    ClickOn(csv);
    EXPECT_EQ(folder, QFileInfo(PathOf("x")).absolutePath());
    EXPECT_EQ(name, "优化候选桩.csv");
    EXPECT_FALSE(QFile::exists(PathOf("优化候选桩.csv")));

    // An empty filtered list has nothing to export.
    EditRange(9, 1, "1");
    EditRange(9, 2, "2");
    Filter();
    EXPECT_FALSE(csv->isEnabled());
}

// In the title row, left of the title's text, over no other control.
TEST_F(Optimize, CsvButtonCoversNoOtherControl) {
    QPushButton* csv = Screen().csvButton;
    EXPECT_EQ(csv->geometry(), QRect(8, 10, 64, 24));
    EXPECT_TRUE(csv->isVisible());
    // The text needs 8 pixels to spare for the button's edges; a wider font or a longer caption
    // fails here before it is cut off on the screen.
    EXPECT_LE(csv->fontMetrics().horizontalAdvance(csv->text()) + 8, csv->width());
    QLabel* title = Screen().title;
    // The title's label may reach under the button, so its text is what must stay clear: a
    // rectangle of the text's size is centred on the label and tested in its place.
    QRect text(QPoint(), title->fontMetrics().size(0, title->text()));
    text.moveCenter(title->geometry().center());
    EXPECT_FALSE(csv->geometry().intersects(text));
    // geometry() is relative to a widget's parent, so rectangles can be compared among direct
    // children of the screen alone; the inner parts of the lists would have other origins.
    for (QWidget* other : Screen().findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (other != csv && other != title && other->isVisible()) {
            EXPECT_FALSE(csv->geometry().intersects(other->geometry())) << qPrintable(other->objectName());
        }
}

}  // namespace
}  // namespace ormolan
