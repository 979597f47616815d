// The chart screen and the candidate scatter, driven as a user drives them.

#include <gtest/gtest.h>

#include <QAbstractSeries>
#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>

#include "../app/app_fixture.h"
#include "candidatescatter.h"
#include "chartscreen.h"

using namespace ormolan;

namespace {

// The pile most tests of the chart screen start from, simple enough to check by hand. A round 1000
// mm pile with a 1 m socket, 9000 kPa at the tip and 800 kPa on the side gives Qpr = 9000 * pi / 4
// = 7068.6 kN and Qsr = 800 * pi * 1 = 2513.3 kN, so Ra = 9581.9 / 2 = 4790.9 kN. The labels and
// axis limits expected below follow from these numbers.
CapacityRequest KnownPile() {
    CapacityRequest r;
    r.section = SectionType::Round;
    r.sizeText1 = "1000";
    r.sizeText2 = "0";
    r.mode = ResistanceMode::Specified;
    r.layers = {LayerTexts{"1", "1", "", "", "", "", "9000", "800"}};
    return r;
}

// Hidden legend markers are left out, so the list is what the user reads, in legend order. That is
// why the point of the current design, a series of its own, adds no name.
QStringList Names(QChart* chart) {
    QStringList names;
    for (QLegendMarker* marker : chart->legend()->markers())
        if (marker->isVisible()) names << marker->label();
    return names;
}

// A chart without an axis in that direction gives an empty text, so the caller's comparison fails
// instead of the lookup reading from an empty list.
QString AxisTitle(QChart* chart, Qt::Orientation orientation) {
    const QList<QAbstractAxis*> axes = chart->axes(orientation);
    return axes.isEmpty() ? QString() : axes.front()->titleText();
}

QString OpenMessage() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            QString text = box->text();
            box->close();
            return text;
        }
    return "<none>";
}

// Gives each test a shown chart screen with the known pile, and a documents folder for its
// exports. The folder is declared before the screen, so it is built first and destroyed last, and
// outlives the screen.
class ChartScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test clicks on a screen
        // that never appeared or saves into a folder that is missing.
        ASSERT_TRUE(documents_.valid());
        ASSERT_TRUE(DocumentsFolder().ok());
        screen_.showPile(KnownPile());
        screen_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen_));
    }
    QString Saved(const QString& name) { return documents_.home() + "/Documents/" + name; }

    TemporaryDocuments documents_;
    ChartScreen screen_;
};

}  // namespace

TEST_F(ChartScreenTest, ShowsTheCurvesOfAPileAndTogglesBetweenThem) {
    EXPECT_EQ(screen_.objectName(), "ChartLayer");
    EXPECT_EQ(screen_.size(), QSize(380, 800));
    QChart* chart = screen_.chartView->chart();
    EXPECT_EQ(chart->title(), "承载力 — 总嵌岩深度");
    EXPECT_EQ(Names(chart), (QStringList{"Qu 极限", "Ra 特征", "Qsr 侧阻", "Qpr 端阻"}));
    EXPECT_EQ(AxisTitle(chart, Qt::Horizontal), "总嵌岩深度 hr (m)");
    EXPECT_EQ(AxisTitle(chart, Qt::Vertical), "承载力 (kN)");
    EXPECT_EQ(screen_.markerLabel->text(), "当前设计：hr = 1 m，Ra = 4791 kN");
    // The current design is the last series of the chart, after the curves; a series added behind
    // it would break this lookup.
    auto* marker = qobject_cast<QScatterSeries*>(chart->series().constLast());
    ASSERT_NE(marker, nullptr);
    ASSERT_EQ(marker->count(), 1);
    EXPECT_EQ(marker->at(0), QPointF(1, 4790.9287967244345));
    EXPECT_EQ(marker->pointLabelsFormat(), "Ra = 4791 kN");
    // Nice ticks: hr from 0 to 3 m; Qu reaches 14608 kN, the axis 1.05 times that and rounded up.
    auto* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).constFirst());
    auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).constFirst());
    EXPECT_EQ(x->min(), 0);
    // The curve ends at the larger of twice the bottom layer's socket and three times the side:
    // max(2 * 1, 3 * 1000 / 1000) = 3 m.
    EXPECT_EQ(x->max(), 3);
    EXPECT_EQ(y->min(), 0);
    // 14608.4 * 1.05 = 15338.8, which rounds up to 20000.
    EXPECT_EQ(y->max(), 20000);

    // The button names the chart a click leads to, not the one on show.
    EXPECT_EQ(screen_.switchButton->text(), "桩径曲线");
    QTest::mouseClick(screen_.switchButton, Qt::LeftButton);
    // Fetched from the view again, so the checks hold whether a switch reuses the chart object or
    // puts a new one in its place.
    chart = screen_.chartView->chart();
    EXPECT_EQ(chart->title(), "承载力特征值 — 桩身直径");
    EXPECT_EQ(AxisTitle(chart, Qt::Horizontal), "桩身直径 d (mm)");
    EXPECT_EQ(AxisTitle(chart, Qt::Vertical), "承载力特征值 Ra (kN)");
    EXPECT_EQ(screen_.markerLabel->text(), "当前设计：d = 1000 mm，Ra = 4791 kN");
    EXPECT_EQ(screen_.switchButton->text(), "深度曲线");
    QTest::mouseClick(screen_.switchButton, Qt::LeftButton);
    EXPECT_EQ(screen_.chartView->chart()->title(), "承载力 — 总嵌岩深度");

    QSignalSpy back(&screen_, &ChartScreen::exitRequested);
    QTest::mouseClick(screen_.exitButton, Qt::LeftButton);
    EXPECT_EQ(back.count(), 1);
}

// A refused point splits the curve: two runs, one legend entry per quantity.
TEST_F(ChartScreenTest, ARefusedPointIsAGap) {
    CapacityRequest pile = KnownPile();
    // With the bottom socket at 0 the upper layer still gives 300 * pi * 1 * 2 = 1885 kN from its
    // side, so the first point has a capacity.
    pile.layers = {LayerTexts{"1", "2", "", "", "", "", "3000", "300"},
                   LayerTexts{"1", "1", "", "", "", "", "0", "800"}};
    screen_.showPile(pile);  // at the bottom layer's 0 the first layer still carries it: no gap
    // Four quantities in one run each, and the marker of the current design.
    EXPECT_EQ(screen_.chartView->chart()->series().size(), 5);
    pile.layers = {LayerTexts{"1", "1", "", "", "", "", "0", "800"}};
    screen_.showPile(pile);
    QChart* chart = screen_.chartView->chart();
    ASSERT_EQ(chart->series().size(), 5);  // hr = 0 has no capacity: one run per quantity after it
    // The range of 0 to 3 m is cut into 100 steps of 0.03 m. The refused point at 0 is left out of
    // the series, so the line begins at the next one.
    EXPECT_EQ(qobject_cast<QXYSeries*>(chart->series().constFirst())->at(0).x(), 0.03);
}

// A pile that compares both methods draws both Ra, each named by its standard, and the marker's
// line gives JGJ 94-2008's Ra too; into ORMOLAN_SCREENSHOT_DIR when set.
TEST_F(ChartScreenTest, TheSocketChartOfAPileComparingBothMethods) {
    CapacityRequest pile = KnownPile();
    pile.sizeText1 = "800";
    pile.mode = ResistanceMode::Interpolated;
    pile.layers = {LayerTexts{"1", "3.2", "", "", "", "7.2", "", ""}};
    // Choosing the smaller of both methods is what brings in the comparison; the same pile without
    // it has no JGJ 94 values.
    pile.checks.method.adopted = CapacityMethod::Smaller;
    screen_.showPile(pile);
    QChart* chart = screen_.chartView->chart();
    EXPECT_EQ(Names(chart), (QStringList{"Qu 极限", "Ra 72", "Ra 94", "Qsr 侧阻", "Qpr 端阻"}));
    // The plain Ra stays the JGJ/T 72 value, 2734 kN, although the other one is smaller.
    EXPECT_EQ(screen_.markerLabel->text(), "当前设计：hr = 3.2 m，Ra = 2734 kN，JGJ 94：Ra = 2678 kN");
    // Series follow the order of the legend, so "Ra 94" is at index 2. This holds while each
    // quantity is drawn in one run; a gap would add series and shift the index.
    auto* jgj94 = qobject_cast<QLineSeries*>(chart->series().at(2));
    ASSERT_NE(jgj94, nullptr);
    EXPECT_EQ(jgj94->name(), "Ra 94");
    const SocketCurve& curve = ComputeSocketCurve(pile);
    // Equal counts mean that no point was refused, so an index into the curve is also an index
    // into the series. The check of the current point below needs that.
    ASSERT_EQ(jgj94->count(), int(curve.points.size()));
    EXPECT_EQ(jgj94->at(curve.current).y(), curve.points[std::size_t(curve.current)].ra94);

    const QString folder = qEnvironmentVariable("ORMOLAN_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        // Saving does not create the folder, so it has to exist beforehand.
        EXPECT_TRUE(screen_.grab().toImage().save(folder + "/chart-socket-jgj94.png"));
    }
}

TEST_F(ChartScreenTest, ExportsCsvPngAndSvgThroughTheFileDialog) {
    // The answer has to be prepared before the click, because the click is what opens the dialog.
    AnswerFileDialog(Saved("socket.csv"));
    QTest::mouseClick(screen_.exportButton, Qt::LeftButton);
    // Compared byte for byte with the CSV function, so the screen may not add or convert anything
    // on the way to the file.
    EXPECT_EQ(FileBytes(Saved("socket.csv")), SocketCurveCsv(ComputeSocketCurve(KnownPile())));

    QTest::mouseClick(screen_.switchButton, Qt::LeftButton);
    // The suffix picks the format whatever its case, and the export follows the chart on show, now
    // the size curve.
    AnswerFileDialog(Saved("size.CSV"));
    QTest::mouseClick(screen_.exportButton, Qt::LeftButton);
    EXPECT_EQ(FileBytes(Saved("size.CSV")), SizeCurveCsv(ComputeSizeCurve(KnownPile())));

    AnswerFileDialog(Saved("size.png"));
    QTest::mouseClick(screen_.exportButton, Qt::LeftButton);
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(FileBytes(Saved("size.png")), "PNG"));
    // Pictures have a size of their own, 380 x 640, against 380 x 800 for the screen.
    EXPECT_EQ(picture.size() / picture.devicePixelRatio(), QSize(380, 640));

    AnswerFileDialog(Saved("size.svg"));
    QTest::mouseClick(screen_.exportButton, Qt::LeftButton);
    const QByteArray svg = FileBytes(Saved("size.svg"));
    EXPECT_TRUE(svg.contains("<svg"));
    // The font is named in the SVG, so a change of the chart's font shows up here.
    EXPECT_TRUE(svg.contains("Noto Sans CJK SC"));

    // Cancelled: nothing written, no message.
    AnswerFileDialog({});
    QTest::mouseClick(screen_.exportButton, Qt::LeftButton);
    EXPECT_EQ(OpenMessage(), "<none>");
    // The four files are socket.csv, size.CSV, size.png and size.svg; the cancelled export must
    // not add a fifth.
    EXPECT_EQ(QDir(documents_.home() + "/Documents").entryList(QDir::Files).size(), 4);
}

TEST_F(ChartScreenTest, ExportFailuresNameTheFile) {
    // A regular file in the place of a folder makes the save fail without any change of
    // permissions.
    ASSERT_TRUE(WriteFileSafely(Saved("plain"), QByteArray("x")).ok());
    AnswerFileDialog(Saved("plain/curve.csv"));  // under a regular file
    QTest::mouseClick(screen_.exportButton, Qt::LeftButton);
    // Only the start is compared, since the reason after the colon comes from the failed write.
    EXPECT_TRUE(OpenMessage().startsWith("无法保存文件 " + Saved("plain/curve.csv") + "："));

    AnswerFileDialog(Saved("curve.txt"));
    QTest::mouseClick(screen_.exportButton, Qt::LeftButton);
    EXPECT_EQ(OpenMessage(), "无法保存文件 " + Saved("curve.txt") + "：只能导出 .png、.svg 或 .csv 文件");
    EXPECT_FALSE(QFile::exists(Saved("curve.txt")));
}

namespace {

// Twenty rows, five sizes for each of four sections, with row = 5 * i + k. Row 7 has i = 1 and k =
// 2: 1200 mm and 2000 + 3000 + 700 = 5700 kN. Rows of the same size lie at least 700 kN apart, so
// each has a place of its own in the scatter and a click has one right answer.
std::vector<CandidateRow> SomeCandidates() {
    std::vector<CandidateRow> rows;
    const CandidateSection sections[] = {CandidateSection::Round, CandidateSection::Elliptical,
                                         CandidateSection::Rectangular, CandidateSection::Square};
    quint32 number = 1;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 5; ++k) {
            CandidateRow row;
            row.section = sections[i];
            row.size1 = 800 + 200 * k;
            row.size2 = 600;
            row.ra = 2000 + 1500 * k + 700 * i;
            row.number = number++;
            rows.push_back(row);
        }
    return rows;
}

}  // namespace

TEST(CandidateScatter, AClickOnAPointReportsItsRowAndTheWindowIsABand) {
    CandidateTableModel list;
    list.setRows(SomeCandidates(), {});
    CandidateScatter scatter;
    // The scatter is handed a pointer to the list and answers to later changes of it. The list is
    // declared first so that it outlives the scatter.
    scatter.showCandidates(&list, RaWindow{4000, 7000});
    scatter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scatter));
    QChart* chart = scatter.chartView->chart();
    EXPECT_EQ(Names(chart), (QStringList{"筛选 Ra(kN)", "圆桩", "椭圆桩", "矩形桩", "方桩"}));
    auto* band = qobject_cast<QAreaSeries*>(chart->series().constFirst());
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->upperSeries()->at(0).y(), 7000);
    EXPECT_EQ(band->lowerSeries()->at(0).y(), 4000);
    // The label counts the whole list; only 8 of the 20 candidates lie between 4000 and 7000 kN.
    EXPECT_EQ(scatter.countLabel->text(), "共 20 个方案，筛选 Ra：4000～7000 kN");

    QSignalSpy clicked(&scatter, &CandidateScatter::candidateClicked);
    // Rows 0, 13 and 19 lie outside the window (2000, 7900 and 10100 kN) and row 7 inside: the
    // band marks a range but does not keep the other points from being clicked.
    for (const int row : {0, 7, 13, 19}) {
        const std::optional<QPoint> at = scatter.pointOfRow(row);
        ASSERT_TRUE(at) << row;
        // Two pixels off in both directions, because a user seldom hits the centre of a point.
        QTest::mouseClick(scatter.chartView->viewport(), Qt::LeftButton, {}, *at + QPoint(2, -2));
        ASSERT_EQ(clicked.count(), 1) << row;
        // Taking the entry out empties the spy, so the count of 1 holds again for the next row.
        EXPECT_EQ(clicked.takeFirst().at(0).toInt(), row);
    }
    // Far from every point: nothing.
    QTest::mouseClick(scatter.chartView->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 0);

    // The list reversed: the same place is now the other row.
    const QPoint first = *scatter.pointOfRow(0);
    list.reverseRows();
    QTest::mouseClick(scatter.chartView->viewport(), Qt::LeftButton, {}, first);
    ASSERT_EQ(clicked.count(), 1);
    // Of 20 rows, the former row 0 is now row 19. The scatter has to notice the new order by
    // itself, as showCandidates is not called again.
    EXPECT_EQ(clicked.takeFirst().at(0).toInt(), 19);
}

TEST(CandidateScatter, ExportsTheCandidatesAsCsv) {
    TemporaryDocuments documents;
    ASSERT_TRUE(DocumentsFolder().ok());
    CandidateTableModel list;
    std::vector<CandidateRow> rows = SomeCandidates();
    // The first two rows are both round piles, hence the single legend entry below.
    rows.resize(2);
    rows[1].ra = 2513.2741228718346;
    list.setRows(rows, {ResultPrecision::Units, 3});  // named "ZH-001", "ZH-002" in the list
    CandidateScatter scatter;
    scatter.showCandidates(&list);
    EXPECT_EQ(Names(scatter.chartView->chart()), QStringList{"圆桩"});  // no window, no band
    const QString path = documents.home() + "/Documents/candidates.csv";
    AnswerFileDialog(path);
    // The scatter has not been shown at this point: the CSV export must work from the list alone.
    QTest::mouseClick(scatter.exportButton, Qt::LeftButton);
    EXPECT_EQ(FileBytes(path),
              "\xEF\xBB\xBF编号,截面,d|a(mm),Ra(kN)\r\nZH-001,圆桩,800,2000\r\nZH-002,圆桩,1000,2513."
              "2741228718346\r\n");
    // A stopped run's list numbers its rows plainly: so does the file.
    list.setRows(rows, {});
    const QString plain = documents.home() + "/Documents/stopped.csv";
    AnswerFileDialog(plain);
    QTest::mouseClick(scatter.exportButton, Qt::LeftButton);
    EXPECT_TRUE(FileBytes(plain).contains("\r\n1,圆桩,800,2000\r\n")) << FileBytes(plain).toStdString();
}

// Pictures of the charts; into ORMOLAN_SCREENSHOT_DIR when it is set (make screenshots).
TEST(ChartPictures, PicturesOfEveryChart) {
    QTemporaryDir temp;
    const QString folder = qEnvironmentVariableIsSet("ORMOLAN_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("ORMOLAN_SCREENSHOT_DIR")
                               : temp.path();
    // Created here because saving an image does not create missing folders.
    QDir().mkpath(folder);
    auto save = [&](QWidget* widget, const QString& name) {
        const QImage image = widget->grab().toImage();
        // Dividing by the pixel ratio gives the size in logical pixels, so the check also holds on
        // a display with a higher density.
        EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(380, 800)) << name.toStdString();
        EXPECT_TRUE(image.save(folder + "/" + name)) << name.toStdString();
    };
    CapacityRequest pile;
    pile.section = SectionType::Round;
    pile.sizeText1 = "1200";
    pile.sizeText2 = "0";
    pile.mode = ResistanceMode::Interpolated;
    pile.layers = {LayerTexts{"1", "2", "", "", "", "8", "", ""},
                   LayerTexts{"2", "1.5", "", "", "", "40", "", ""}};
    ChartScreen screen;
    screen.showPile(pile);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    save(&screen, "chart-socket.png");
    screen.showChart(ChartScreen::Chart::Size);
    save(&screen, "chart-size.png");

    std::vector<CandidateRow> rows;
    quint32 number = 1;
    for (const CandidateSection section : {CandidateSection::Round, CandidateSection::Elliptical,
                                           CandidateSection::Rectangular, CandidateSection::Square})
        for (int d = 800; d <= 2000; d += 100)
            for (int frk = 10; frk <= 60; frk += 10) {
                CandidateRow row;
                row.section = section;
                row.size1 = d;
                // The product runs from left to right in floating point, so frk / 10 is not cut to
                // a whole number. For a section value of 0, d = 800 and frk = 10 it gives 576 +
                // 500 = 1076 kN.
                row.ra = d * d * 0.0009 * frk / 10 * (1 + 0.3 * int(section)) + 50 * frk;
                row.number = number++;
                rows.push_back(row);
            }
    CandidateTableModel list;
    list.setRows(rows, {});
    CandidateScatter scatter;
    scatter.showCandidates(&list, RaWindow{3000, 6000});
    scatter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scatter));
    save(&scatter, "candidate-scatter.png");
}

// Markers closer than a few pixels merge, as finely before the first show as after it.
TEST(CandidateScatter, NearbyPointsMergeWhetherShownOrNot) {
    // An even lattice of 200 sizes by 200 capacities, much denser than the pixels of the plot, so
    // that neighbours have to merge.
    std::vector<CandidateRow> rows;
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 200; ++j) {
            CandidateRow row;
            row.size1 = 600 + 10 * i;
            row.ra = 1000 + 100 * j;
            row.number = quint32(rows.size() + 1);
            rows.push_back(row);
        }
    CandidateTableModel list;
    list.setRows(rows, {});
    CandidateScatter scatter;
    // Counts the points left after merging, summed over the drawn series.
    auto drawnPoints = [&] {
        std::size_t points = 0;
        for (const auto& drawn : scatter.drawn()) points += drawn.rows.size();
        return points;
    };
    scatter.showCandidates(&list);
    // Taken before the first show, when the widget has not been laid out on screen yet. The same
    // list shown again afterwards has to give the same count.
    const std::size_t hidden = drawnPoints();
    scatter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scatter));
    scatter.showCandidates(&list);
    EXPECT_EQ(drawnPoints(), hidden);
    // About 280 x 480 pixels of plot in cells of 5 (56 x 96 cells, the data on part of them): far
    // fewer than the 40,000 candidates, more than the 1,600 of a coarse 40 x 40 grid.
    EXPECT_LT(hidden, 5376u);
    EXPECT_GT(hidden, 2000u);
}
