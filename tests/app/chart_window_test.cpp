// The chart screens in the window: "曲线" on the main screen shows the capacity curves of its
// pile, "图示" on the optimization screen the shown candidate list.

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QItemSelectionModel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTableView>
#include <algorithm>
#include <functional>

#include "app_fixture.h"
#include "candidatescatter.h"
#include "chartscreen.h"
#include "optimize/candidates.h"
#include "optimizescreen.h"

namespace ormolan {
namespace {

class Charts : public MainWindowTest {
  protected:
    std::vector<QString> ShownScreens() {
        std::vector<QString> shown;
        for (const char* name : {"MainFormLayer", "JieGuo_DocLayer", "YouHuaFormLayer", "ComFormLayer",
                                 "ChartLayer", "YHchartLayer"})
            if (Find(name)->isVisible()) shown.emplace_back(name);
        return shown;
    }
    QString Marker() { return window().chartScreen()->markerLabel->text(); }
    OptimizeScreen& Optimize() { return *window().optimizeScreen(); }
    CandidateScatter& Scatter() { return *window().candidateScatter(); }
    // The enumeration of the ranges as they stand, waited for.
    void Enumerate() {
        QTest::mouseClick(Optimize().computeButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Optimize().fullList()->rowCount() > 0; }));
    }
    // The cells of "筛选 Ra(kN)" typed as a user types them (an edit offers the filter again).
    void SetRaWindow(const QString& lo, const QString& hi) {
        RangeGrid* grid = Optimize().rangeGrid;
        for (const auto& [column, text] : {std::pair{1, lo}, std::pair{2, hi}}) {
            const QModelIndex index = grid->model()->index(9, column);
            grid->setCurrentIndex(QModelIndex());
            grid->scrollTo(index);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
            auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(line, nullptr) << "no editor on column " << column;
            line->selectAll();
            QTest::keyClicks(line, text);
            QTest::keyClick(line, Qt::Key_Return);
            QCoreApplication::processEvents();
            ASSERT_EQ(grid->cellText(9, column), text);
        }
    }
    // A click on the drawn point of `row` where Qt Charts places it, as the mouse makes it.
    void ClickPointOf(int row) {
        QChartView* view = Scatter().chartView;
        for (const CandidateScatter::DrawnSeries& drawn : Scatter().drawn()) {
            const auto at = std::find(drawn.rows.begin(), drawn.rows.end(), row);
            if (at == drawn.rows.end()) continue;
            const QPointF value = drawn.series->at(int(at - drawn.rows.begin()));
            const QPointF place = view->chart()->mapToPosition(value, drawn.series);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->mapFromScene(view->chart()->mapToScene(place)));
            return;
        }
        ADD_FAILURE() << "row " << row << " has no point of its own";
    }
    // The last row of the list that is drawn as a point of its own.
    int LastDrawnRow() {
        int last = -1;
        for (const CandidateScatter::DrawnSeries& drawn : Scatter().drawn())
            for (const int row : drawn.rows) last = std::max(last, row);
        return last;
    }
};

// The objectNames of the visible controls of `screen` that `control` overlaps, and "outside"
// when it leaves the screen.
QStringList Covered(QWidget* screen, QWidget* control) {
    const QRect place(control->mapTo(screen, QPoint(0, 0)), control->size());
    QStringList covered;
    if (!screen->rect().contains(place)) covered << "outside";
    for (QWidget* other : screen->findChildren<QWidget*>()) {
        if (other == control || other->isWindow() || !other->isVisible() || control->isAncestorOf(other))
            continue;
        const QRect rect(other->mapTo(screen, QPoint(0, 0)), other->size());
        if (rect.intersects(place))
            covered << (other->objectName().isEmpty() ? other->metaObject()->className()
                                                      : other->objectName());
    }
    return covered;
}

TEST_F(Charts, CurveButtonIsOfferedWhileTheResultsAreShown) {
    EXPECT_EQ(Text("cbt_Chart"), "曲线");
    EXPECT_EQ(Find("cbt_Chart")->geometry(), QRect(332, 732, 40, 33));
    EXPECT_TRUE(Shown("cbt_Chart"));
    EXPECT_FALSE(Enabled("cbt_Chart"));
    EXPECT_FALSE(Find("ChartLayer")->isVisible());

    Click("cbt_compute");
    EXPECT_TRUE(Enabled("cbt_Chart"));
    // Every change of an input withdraws the results, and the curves with them.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"d typed", [&] { Type("cbe_dd", "1100"); }},
        {"a layer cell", [&] { EditCell(0, 1, "2.00"); }},
        {"the coefficient switch", [&] { Click("ckb_duanzhuxishu"); }},
        {"the layer count",
         [&] {
             Choose("cbb_yanchengshu", 1);
             SetRow(1, {"1.50", "微风化", "较破碎", "0.45", "40.00", "16000.00", "1200.00"});
         }},
        {"the mode", [&] { Choose("cbb_chezhuduanzhuquzhi", 0); }},
        {"the section", [&] { Choose("cbb_jmlx", 2); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        EXPECT_FALSE(Enabled("cbt_Chart")) << name;
        EXPECT_EQ(Text("edt_ra"), "") << name;
        Click("cbt_compute");
        ASSERT_NE(Text("edt_ra"), "") << name << ": " << Status().toStdString();
        EXPECT_TRUE(Enabled("cbt_Chart")) << name;
    }
    // A compute that stops shows no result.
    Type("cbe_dd", "0");
    Click("cbt_compute");
    EXPECT_EQ(Text("edt_ra"), "");
    EXPECT_FALSE(Enabled("cbt_Chart"));
}

TEST_F(Charts, CurvesOpenInTheWindowAndReturnToTheMainScreenUnchanged) {
    Choose("cbb_yanchengshu", 1);
    SetRow(1, {"1.50", "微风化", "较破碎", "0.45", "40.00", "16000.00", "1200.00"});
    Click("cbt_compute");
    auto screenTexts = [&] {
        QStringList texts;
        for (const char* name : {"cbb_jmlx", "cbe_dd", "cbe_tyzd", "cbb_yanchengshu",
                                 "cbb_chezhuduanzhuquzhi", "edt_Quk", "edt_ra", "edt_percent", "lb_shuoming"})
            texts << Text(name);
        return texts + GridTexts();
    };
    const QStringList before = screenTexts();
    const QString ra = Text("edt_ra");

    Click("cbt_Chart");
    EXPECT_EQ(ShownScreens(), std::vector<QString>{"ChartLayer"});
    EXPECT_EQ(window().currentScreen(), MainWindow::Screen::Chart);
    EXPECT_EQ(Find("ChartLayer")->size(), window().mainScreen()->size());
    EXPECT_EQ(Find("ChartLayer")->size(), QSize(380, 800));
    // The two layers' 1.00 and 1.50 m make the total socket length of the marker.
    EXPECT_EQ(Marker(), "当前设计：hr = 2.5 m，Ra = " + ra + " kN");

    Click("cbt_ChartExit");
    EXPECT_EQ(ShownScreens(), std::vector<QString>{"MainFormLayer"});
    EXPECT_EQ(screenTexts(), before);
    EXPECT_TRUE(Shown("cbt_View"));
    EXPECT_TRUE(Enabled("cbt_Chart"));
    EXPECT_EQ(window().workspace().pileCount(), 1);  // the curves entered nothing into the books
}

// The marker is the main screen's pile as it stands after its compute, whatever the compute
// wrote back, at the precision it was shown with.
TEST_F(Charts, TheMarkerShowsTheRaOfTheMainScreen) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        QString marker;
    };
    const Case cases[] = {
        {"the start pile", [&] { Click("cbt_compute"); }, "当前设计：hr = 1 m，Ra = 7042 kN"},
        {"a rectangle typed narrow side first",
         [&] {
             Choose("cbb_jmlx", 2);
             Type("cbe_dd", "1000");
             Type("cbe_tyzd", "1600");
             Click("cbt_compute");
             EXPECT_EQ(Text("cbe_dd"), "1600");  // the compute put the long side first
         },
         "当前设计：hr = 1 m，Ra = 13707 kN"},
        {"two decimals",
         [&] {
             Click("cbt_JingDu");
             Pick("popbox_jingdu", 0);  // computes again at once
         },
         "当前设计：hr = 1 m，Ra = 13706.67 kN"},
    };
    for (const Case& c : cases) {
        c.setUp();
        ASSERT_TRUE(Enabled("cbt_Chart")) << c.name;
        Click("cbt_Chart");
        EXPECT_EQ(Marker(), "当前设计：hr = 1 m，Ra = " + Text("edt_ra") + " kN") << c.name;
        EXPECT_EQ(Marker(), c.marker) << c.name;
        Click("cbt_ChartExit");
    }
}

// The optimization run leaves its last candidate computed on the main screen, "计算" still
// offered: its curves can be drawn.
TEST_F(Charts, TheLastCandidateOfARunHasItsCurves) {
    Click("cbt_YouHua");
    Enumerate();
    QTest::mouseClick(Optimize().returnButton, Qt::LeftButton);
    EXPECT_TRUE(Shown("cbt_compute"));
    ASSERT_EQ(Text("edt_ra"), "77867");
    ASSERT_TRUE(Enabled("cbt_Chart"));
    Click("cbt_Chart");
    EXPECT_EQ(Marker(), "当前设计：hr = 6 m，Ra = 77867 kN");
}

class ChartExport : public Charts {
  protected:
    void SetUp() override {
        ASSERT_TRUE(documents_.valid());
        Charts::SetUp();
    }
    QString Saved(const QString& name) { return documents_.home() + "/Documents/" + name; }
    TemporaryDocuments documents_;
};

TEST_F(ChartExport, TheCsvIsTheCurveOfThePileOnTheScreen) {
    Click("cbt_compute");
    Click("cbt_Chart");
    AnswerFileDialog(Saved("socket.csv"));
    Click("cbt_ChartExport");
    const CapacityRequest start = RequestOf(ormolan::StartState());
    const QByteArray socket = FileBytes(Saved("socket.csv"));
    EXPECT_EQ(socket, SocketCurveCsv(ComputeSocketCurve(start)));
    // The line of the current 1 m holds the Ra of the main screen at full precision.
    const QList<QByteArray> lines = socket.split('\n');
    ASSERT_GT(lines.size(), 50);
    EXPECT_EQ(lines[0], "\xEF\xBB\xBFhr(m),Qsr(kN),Qpr(kN),Qu(kN),Ra(kN)\r");
    QList<QByteArray> current;
    for (const QByteArray& line : lines)
        if (line.startsWith("1,")) current = line.trimmed().split(',');
    ASSERT_EQ(current.size(), 5);
    EXPECT_EQ(QString::number(qRound(current[4].toDouble())), Text("edt_ra"));

    Click("cbt_ChartSwitch");
    AnswerFileDialog(Saved("size.csv"));
    Click("cbt_ChartExport");
    EXPECT_EQ(FileBytes(Saved("size.csv")), SizeCurveCsv(ComputeSizeCurve(start)));
}

TEST_F(Charts, CandidateChartButtonIsOfferedWhileTheShownListHasRows) {
    Click("cbt_YouHua");
    QPushButton* button = Optimize().chartButton;
    EXPECT_EQ(button->text(), "图示");
    EXPECT_EQ(button->geometry(), QRect(330, 10, 45, 24));
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(Find("YHchartLayer")->isVisible());

    Enumerate();
    EXPECT_TRUE(button->isEnabled());
    SetRaWindow("1", "2");  // no candidate in it: the empty filtered list is shown
    QTest::mouseClick(Optimize().filterButton, Qt::LeftButton);
    ASSERT_TRUE(Optimize().filteredTable->isVisible());
    EXPECT_EQ(Optimize().filteredList()->rowCount(), 0);
    EXPECT_FALSE(button->isEnabled());
    SetRaWindow("10000", "11000");
    QTest::mouseClick(Optimize().filterButton, Qt::LeftButton);
    EXPECT_EQ(Optimize().filteredList()->rowCount(), 1);
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(Charts, AClickOnACandidateSelectsItsRowInTheShownList) {
    Click("cbt_YouHua");
    Enumerate();
    SetRaWindow("20000", "60000");
    QTest::mouseClick(Optimize().chartButton, Qt::LeftButton);
    EXPECT_EQ(ShownScreens(), std::vector<QString>{"YHchartLayer"});
    EXPECT_EQ(Find("YHchartLayer")->size(), QSize(380, 800));
    EXPECT_EQ(Scatter().countLabel->text(), "共 144 个方案，筛选 Ra：20000～60000 kN");
    auto* band = qobject_cast<QAreaSeries*>(Scatter().chartView->chart()->series().front());
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->name(), "筛选 Ra(kN)");
    EXPECT_EQ(band->lowerSeries()->at(0).y(), 20000);
    EXPECT_EQ(band->upperSeries()->at(0).y(), 60000);

    // The last rows are below the list's first screenful: the click scrolls to the row.
    QTableView* full = Optimize().fullTable;
    const int row = LastDrawnRow();
    ASSERT_GT(row, 100);
    ClickPointOf(row);
    EXPECT_EQ(ShownScreens(), std::vector<QString>{"YouHuaFormLayer"});
    const QModelIndexList selected = full->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().row(), row);
    EXPECT_EQ(full->currentIndex().row(), row);
    EXPECT_TRUE(full->viewport()->rect().contains(full->visualRect(selected.front()).center()));

    // The filtered list: its own rows, counted on the chart.
    QTest::mouseClick(Optimize().filterButton, Qt::LeftButton);
    QTableView* filtered = Optimize().filteredTable;
    const int rows = Optimize().filteredList()->rowCount();
    ASSERT_GT(rows, 2);
    QTest::mouseClick(Optimize().chartButton, Qt::LeftButton);
    EXPECT_EQ(Scatter().countLabel->text(),
              "共 " + QString::number(rows) + " 个方案，筛选 Ra：20000～60000 kN");
    ClickPointOf(1);
    EXPECT_EQ(ShownScreens(), std::vector<QString>{"YouHuaFormLayer"});
    ASSERT_EQ(filtered->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(filtered->selectionModel()->selectedRows().front().row(), 1);

    // 0 in both cells bounds nothing: no band. "返回" leaves the selection as it was.
    SetRaWindow("0", "0");
    QTest::mouseClick(Optimize().chartButton, Qt::LeftButton);
    EXPECT_EQ(Scatter().countLabel->text(), "共 " + QString::number(rows) + " 个方案");
    for (QAbstractSeries* series : Scatter().chartView->chart()->series())
        EXPECT_EQ(qobject_cast<QAreaSeries*>(series), nullptr);
    QTest::mouseClick(Scatter().exitButton, Qt::LeftButton);
    EXPECT_EQ(ShownScreens(), std::vector<QString>{"YouHuaFormLayer"});
    EXPECT_EQ(filtered->selectionModel()->selectedRows().front().row(), 1);
}

TEST_F(Charts, EscapeLeavesBothChartScreensAsReturnDoes) {
    const auto escape = [] {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Escape);
    };
    Click("cbt_compute");
    Click("cbt_Chart");
    ASSERT_EQ(ShownScreens(), std::vector<QString>{"ChartLayer"});
    EXPECT_EQ(window().chartScreen()->exitButton->toolTip(), "返回 (Esc)");
    escape();
    EXPECT_EQ(ShownScreens(), std::vector<QString>{"MainFormLayer"});

    // A thousand round piles: the count groups its digits.
    Click("cbt_YouHua");
    RangeGrid* ranges = Optimize().rangeGrid;
    const std::pair<int, QStringList> rows[] = {{0, {"1", "1", "1"}},
                                                {1, {"1000", "1999", "1"}},
                                                {6, {"1.0d", "1.0d", "1.0d"}},
                                                {7, {"35", "35", "1"}}};
    for (const auto& [row, texts] : rows)
        for (int column = 1; column <= 3; ++column) ranges->setCellText(row, column, texts[column - 1]);
    Enumerate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Optimize().busy(); }));
    ASSERT_EQ(Optimize().fullList()->rowCount(), 1000);
    QTest::mouseClick(Optimize().chartButton, Qt::LeftButton);
    ASSERT_EQ(ShownScreens(), std::vector<QString>{"YHchartLayer"});
    EXPECT_EQ(Scatter().countLabel->text(), "共 1,000 个方案，筛选 Ra：10000～11000 kN");
    EXPECT_EQ(Scatter().exitButton->toolTip(), "返回 (Esc)");
    escape();
    EXPECT_EQ(ShownScreens(), std::vector<QString>{"YouHuaFormLayer"});
    escape();  // and on from there, as ever
    EXPECT_EQ(ShownScreens(), std::vector<QString>{"MainFormLayer"});
}

TEST_F(Charts, TheNewButtonsCoverNothing) {
    QWidget* main = window().mainScreen();
    EXPECT_EQ(Covered(main, Find("cbt_Chart")), QStringList());
    Click("cbt_compute");  // "结果" in place of "计算"
    EXPECT_EQ(Covered(main, Find("cbt_Chart")), QStringList());
    Click("cbt_YouHua");
    Enumerate();
    EXPECT_EQ(Covered(&Optimize(), Optimize().chartButton), QStringList());
}

}  // namespace
}  // namespace ormolan
