/*
 * Draws a candidate list as a chart of Ra against d|a and turns a click on the chart back into a
 * row of the list. Showing a list, or a change its model signals, leads to redraw(), which builds
 * a whole new chart, records the points it kept in drawn_ and stores the axis ranges.
 * chartPosition() depends on those ranges, and both the click search and pointOfRow() go through
 * it, so they agree with the last redraw().
 */
#include "candidatescatter.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPushButton>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <limits>

#include "calc/numbertext.h"
#include "chartscreen.h"
#include "messagebox.h"
#include "objectnames.h"
#include "optimize/enumeration.h"
#include "optimize/scattercsv.h"
#include "widgets.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace names = objectnames::scatter;
namespace {

struct SectionLook {
    CandidateSection section;
    QColor colour;
    QScatterSeries::MarkerShape shape;
};
// redraw() goes through this table in order, which sets the order of the series. A row whose
// section has no entry here gets no point, though it still widens the axes and is counted in the
// label.
const SectionLook kLooks[] = {
    {CandidateSection::Round, QColor(0x1F, 0x5F, 0xC0), QScatterSeries::MarkerShapeCircle},
    {CandidateSection::Elliptical, QColor(0x20, 0x90, 0x40), QScatterSeries::MarkerShapeTriangle},
    {CandidateSection::Rectangular, QColor(0xE0, 0x70, 0x10), QScatterSeries::MarkerShapeRectangle},
    {CandidateSection::Square, QColor(0x90, 0x30, 0xB0), QScatterSeries::MarkerShapeRotatedRectangle},
};

QPushButton* Button(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    auto* button = Place<QPushButton>(parent, name, x, y, w, h);
    button->setText(text);
    button->setFont(ChartFont(14));
    return button;
}

}  // namespace

CandidateScatter::CandidateScatter(QWidget* parent) : QWidget(parent) {
    setObjectName(names::kScreen);
    resize(380, 800);
    title = Place<QLabel>(this, names::kTitle, u"候选方案分布"_s, 80, 10, 210, 33);
    title->setFont(ChartFont(24));
    SetTextColour(title, 0xFF0000FFu);
    title->setAlignment(Qt::AlignCenter);
    chartView = Place<QChartView>(this, names::kChartView, 0, 50, 380, 640);
    chartView->viewport()->installEventFilter(this);
    countLabel = Place<QLabel>(this, names::kCountLabel, 10, 694, 360, 30);
    countLabel->setFont(ChartFont(13));
    countLabel->setAlignment(Qt::AlignCenter);
    exitButton = Button(this, names::kExitButton, u"返回"_s, 40, 732, 100, 33);
    exportButton = Button(this, names::kExportButton, u"导出"_s, 240, 732, 100, 33);
    exportButton->setToolTip(u"导出为 PNG、SVG 图片或 CSV 数据"_s);

    connect(exitButton, &QPushButton::clicked, this, &CandidateScatter::exitRequested);
    AddButtonKeys(this, exitButton, {QKeySequence(Qt::Key_Escape)});
    connect(exportButton, &QPushButton::clicked, this, [this] {
        RunGuarded(
            [this] {
                AskAndExportChart(this, chartView, u"嵌岩桩优化候选方案分布.png"_s, [this] {
                    // Called when a CSV is exported: it takes every row of the list, not just the
                    // drawn points.
                    return list_ ? CandidateCsv(list_->rows(), list_->format())
                                 : QByteArray(kCandidateCsvHeader);
                });
            },
            [this](const QString& error) { ShowMessage(this, error); });
    });
    redraw();
}

// The list is not owned: the QPointer turns null when the model is destroyed, and the next
// redraw() then treats it as empty.
void CandidateScatter::showCandidates(const CandidateTableModel* list, std::optional<RaWindow> window) {
    // Without this the old list would go on triggering redraws, and showing the same list twice
    // would redraw twice for each change.
    if (list_) disconnect(list_, nullptr, this, nullptr);
    list_ = list;
    window_ = window;
    if (list) {
        connect(list, &QAbstractItemModel::modelReset, this, [this] { redraw(); });
        connect(list, &QAbstractItemModel::layoutChanged, this, [this] { redraw(); });
        connect(list, &QAbstractItemModel::rowsRemoved, this, [this] { redraw(); });
        connect(list, &QAbstractItemModel::rowsInserted, this, [this] { redraw(); });
    }
    redraw();
}

void CandidateScatter::redraw() {
    const CandidateRowsView rows = list_ ? list_->rows() : CandidateRowsView();
    // The entries point at series of the chart that is deleted below, so they are dropped first.
    drawn_.clear();

    // The ranges: every candidate, and the finite bounds of the window.
    double x0 = std::numeric_limits<double>::infinity(), x1 = -x0, y0 = x0, y1 = -x0;
    for (const CandidateRow& row : rows) {
        x0 = std::min(x0, row.size1);
        x1 = std::max(x1, row.size1);
        y0 = std::min(y0, row.ra);
        y1 = std::max(y1, row.ra);
    }
    // Without rows the infinities would reach the axes. The window can still stretch this range:
    // 3000 to 5000 gives 0 to 5000 for y.
    if (rows.empty()) x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    if (window_) {
        // A lower bound of 0 or less and an upper bound of 1e15 or more count as open and leave
        // the axis alone. A finite bound is tried at both ends, since the window may lie wholly
        // above or below the candidates.
        if (window_->lo > 0) y0 = std::min(y0, window_->lo), y1 = std::max(y1, window_->lo);
        if (window_->hi < 1e15) y1 = std::max(y1, window_->hi), y0 = std::min(y0, window_->hi);
    }
    // Sizes from 800 to 1800 get 40 on each side. A single size has no span to take 4% of, so a
    // tenth of its value is used: 1000 gives 900 to 1100.
    const double xPad = x1 > x0 ? (x1 - x0) * 0.04 : std::max(1.0, x0 * 0.1);
    const double yPad = y1 > y0 ? (y1 - y0) * 0.04 : std::max(1.0, y0 * 0.1);
    auto* xAxis = new QValueAxis;
    auto* yAxis = new QValueAxis;
    SetUpAxis(xAxis, u"d|a (mm)"_s, std::max(0.0, x0 - xPad), x1 + xPad, "%.0f");
    SetUpAxis(yAxis, u"承载力特征值 Ra (kN)"_s, std::max(0.0, y0 - yPad), y1 + yPad, "%.0f");
    // Read back from the axes because SetUpAxis() rounds the range; positions computed from x0 and
    // x1 would miss the drawn points.
    xMin_ = xAxis->min(), xMax_ = xAxis->max(), yMin_ = yAxis->min(), yMax_ = yAxis->max();

    auto* chart = new QChart;
    chart->setTitle(u"候选方案 Ra — d|a"_s);
    chart->setTitleFont(ChartFont(15));
    chart->legend()->setFont(ChartFont(12));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 12, 4));

    if (window_) {
        // The band is cut to the axis, so a window open above 5000 is filled up to the top of the
        // chart.
        const double lo = std::max(window_->lo, yMin_), hi = std::min(window_->hi, yMax_);
        if (hi > lo) {
            auto* upper = new QLineSeries;
            auto* lower = new QLineSeries;
            upper->append({QPointF(xMin_, hi), QPointF(xMax_, hi)});
            lower->append({QPointF(xMin_, lo), QPointF(xMax_, lo)});
            auto* band = new QAreaSeries(upper, lower);
            upper->setParent(band);  // the area series does not own its bounds
            lower->setParent(band);
            band->setName(u"筛选 Ra(kN)"_s);
            band->setColor(QColor(0xFF, 0xD0, 0x40, 0x60));
            band->setBorderColor(QColor(0xC0, 0x90, 0x00));
            chart->addSeries(band);
        }
    }

    // One drawn point per cell of kCellPixels: the first row that falls into it.
    // The view's own size: its viewport has none before it is first shown.
    const QSize area = chartView->size();
    // A view of 380 by 640 gives 56 columns and 96 lines, so at most 5376 points per section.
    const int columns = std::max(40, (area.width() - 100) / kCellPixels);
    const int lines = std::max(40, (area.height() - 160) / kCellPixels);
    const double xScale = columns / (xMax_ - xMin_), yScale = lines / (yMax_ - yMin_);
    for (const SectionLook& look : kLooks) {
        std::vector<int> cells;
        DrawnSeries drawn;
        QList<QPointF> points;
        for (int i = 0; i < int(rows.size()); ++i) {
            const CandidateRow& row = rows[std::size_t(i)];
            if (row.section != look.section) continue;
            if (cells.empty()) cells.assign(std::size_t(columns) * std::size_t(lines), 0);
            // With 56 columns over 800 to 1800, a size of 1000 lands at 11.2, in column 11. A
            // value equal to the axis maximum would give column 56, one past the grid, hence the
            // clamp.
            const int cx = std::clamp(int((row.size1 - xMin_) * xScale), 0, columns - 1);
            const int cy = std::clamp(int((row.ra - yMin_) * yScale), 0, lines - 1);
            int& cell = cells[std::size_t(cy) * std::size_t(columns) + std::size_t(cx)];
            if (cell) continue;
            cell = 1;
            // Both lists grow together: viewportClicked() and pointOfRow() rely on point i of the
            // series belonging to rows[i].
            points.append(QPointF(row.size1, row.ra));
            drawn.rows.push_back(i);
        }
        if (points.isEmpty()) continue;
        auto* series = new QScatterSeries;
        series->setName(CandidateSectionLabel(look.section).remove(u' '));
        series->setMarkerShape(look.shape);
        series->setMarkerSize(8);
        series->setColor(look.colour);
        series->setBorderColor(look.colour.darker(130));
        series->replace(points);
        chart->addSeries(series);
        drawn.series = series;
        drawn_.push_back(std::move(drawn));
    }

    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    }
    // setChart() leaves the previous chart to the caller, so it is deleted here, with its series
    // and axes, once the view has let go of it.
    QChart* old = chartView->chart();
    chartView->setChart(chart);
    delete old;

    QString count = u"共 "_s + GroupedCount(qint64(rows.size())) + u" 个方案"_s;
    if (window_) {
        count += u"，筛选 Ra："_s + FormatGeneral(window_->lo) + u"～"_s +
                 (window_->hi < 1e15 ? FormatGeneral(window_->hi) : u"∞"_s) + u" kN"_s;
    }
    countLabel->setText(count);
}

// Linear within the stored ranges, with y reversed because chart coordinates grow downwards: on an
// axis from 0 to 10000, an Ra of 2500 sits a quarter of the plot height above the bottom.
QPointF CandidateScatter::chartPosition(QPointF value) const {
    const QRectF plot = chartView->chart()->plotArea();
    return {plot.left() + (value.x() - xMin_) / (xMax_ - xMin_) * plot.width(),
            plot.bottom() - (value.y() - yMin_) / (yMax_ - yMin_) * plot.height()};
}

// A row merged into a cell that was already taken has no entry in drawn_ and gives nullopt.
std::optional<QPoint> CandidateScatter::pointOfRow(int row) const {
    for (const DrawnSeries& drawn : drawn_) {
        const auto at = std::find(drawn.rows.begin(), drawn.rows.end(), row);
        if (at == drawn.rows.end()) continue;
        const QPointF value = drawn.series->at(int(at - drawn.rows.begin()));
        QChart* chart = chartView->chart();
        return chartView->mapFromScene(chart->mapToScene(chartPosition(value)));
    }
    return std::nullopt;
}

bool CandidateScatter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == chartView->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QPoint position = mouse->position().toPoint();
            RunGuarded([&] { viewportClicked(position); },
                       [this](const QString& error) { ShowMessage(this, error); });
        }
    }
    // The release is not consumed, so the chart view still handles it.
    return QWidget::eventFilter(watched, event);
}

void CandidateScatter::viewportClicked(QPoint position) {
    QChart* chart = chartView->chart();
    const QPointF click = chart->mapFromScene(chartView->mapToScene(position));
    // Distances are compared squared, against 100 for 10 pixels: a point 6 across and 8 down is
    // just within reach. Of two equally near points the later one wins.
    double best = double(kClickPixels) * kClickPixels;
    int bestRow = -1;
    for (const DrawnSeries& drawn : drawn_) {
        const QList<QPointF> points = drawn.series->points();
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QPointF d = chartPosition(points[i]) - click;
            const double distance = d.x() * d.x() + d.y() * d.y();
            if (distance <= best) {
                best = distance;
                bestRow = drawn.rows[std::size_t(i)];
            }
        }
    }
    // Emitted after the loops, because a receiver may change the list and so make redraw() replace
    // drawn_.
    if (bestRow >= 0) emit candidateClicked(bestRow);
}

}  // namespace ormolan
