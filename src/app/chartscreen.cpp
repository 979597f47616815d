/*
 * Shows the capacity curves of one pile as two charts, over socket depth and over section size,
 * and holds the font, axis and export helpers that the candidate scatter also uses. showPile()
 * computes both curves together; switching and drawing only read them, and redraw() builds a fresh
 * chart each time. The export helpers take the view for images and a callback for CSV, so they
 * need to know nothing of the data behind a chart.
 */
#include "chartscreen.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>
#include <algorithm>

#include "calc/numbertext.h"
#include "messagebox.h"
#include "objectnames.h"
#include "widgets.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace names = objectnames::chart;

// Sized in pixels, not points, so that text keeps its proportion to the fixed pixel layout of the
// screens. The second family serves where the first is not installed.
QFont ChartFont(int pixels) {
    QFont font(u"Noto Sans CJK SC"_s);
    font.setFamilies({u"Noto Sans CJK SC"_s, u"WenQuanYi Zen Hei"_s});
    font.setPixelSize(pixels);
    return font;
}

// The axis can end up wider than asked, because applyNiceNumbers() rounds the range to even tick
// steps. A caller that computes positions must read min() and max() back afterwards.
void SetUpAxis(QValueAxis* axis, const QString& title, double lo, double hi, const char* format) {
    // Written as a negation so that a NaN `hi` is replaced too. Equal bounds, such as 0 and 0 for
    // a curve without a valid point, become 0 to 1.
    if (!(hi > lo)) hi = lo + 1;
    axis->setRange(lo, hi);
    axis->applyNiceNumbers();
    axis->setLabelFormat(QString::fromLatin1(format));
    axis->setTitleText(title);
    axis->setTitleFont(ChartFont(12));
    axis->setLabelsFont(ChartFont(11));
}

namespace {

// The message of a failed export, as the safe save words its own.
WriteResult ExportError(const QString& path, const QString& reason) {
    return SaveFailure(path, reason);
}

}  // namespace

// The content is built whole in memory and handed over in one WriteFileSafely() call, so a failed
// image or an unknown suffix returns before anything is written. The suffix alone picks the
// format, in upper or lower case, and `csv` is called for that format only.
WriteResult ExportChart(QChartView* view, const QString& path, const std::function<QByteArray()>& csv) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray bytes;
    if (suffix == u"csv"_s) {
        bytes = csv();
    } else if (suffix == u"png"_s) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!view->grab().save(&buffer, "PNG")) return {u"图片无法生成："_s + QFileInfo(path).fileName()};
    } else if (suffix == u"svg"_s) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(view->size());
        svg.setViewBox(QRect(QPoint(0, 0), view->size()));
        svg.setTitle(view->chart()->title());
        QPainter painter(&svg);
        view->render(&painter);
        // The generator writes the document out when painting ends, which has to happen while the
        // buffer is still open and before `bytes` is saved.
        painter.end();
    } else {
        return ExportError(path, u"只能导出 .png、.svg 或 .csv 文件"_s);
    }
    return WriteFileSafely(path, bytes);
}

void AskAndExportChart(QWidget* parent, QChartView* view, const QString& fileName,
                       const std::function<QByteArray()>& csv) {
    const FolderResult folder = DocumentsFolder();
    // The folder is only a suggestion: when it cannot be determined, the dialog gets the bare file
    // name.
    QFileDialog dialog(parent, u"导出"_s, folder.ok() ? FilePathIn(folder.path, fileName) : fileName);
    dialog.setObjectName(names::kExportDialog);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({u"PNG 图片 (*.png)"_s, u"SVG 矢量图 (*.svg)"_s, u"CSV 数据 (*.csv)"_s});
    QString path = ChosenFile(dialog);
    if (path.isEmpty()) return;
    // A typed suffix wins over the filter: "a.svg" under the PNG filter is exported as SVG.
    if (QFileInfo(path).suffix().isEmpty()) {
        // The suffix of the chosen filter: "PNG 图片 (*.png)" gives ".png".
        const QString filter = dialog.selectedNameFilter();
        const qsizetype star = filter.lastIndexOf(u"*."_s);
        if (star >= 0) path += filter.mid(star + 1).chopped(1);
    }
    const WriteResult written = ExportChart(view, path, csv);
    if (!written.ok()) ShowMessage(parent, written.error);
}

namespace {

constexpr Argb kTitleBlue = 0xFF0000FFu;

// One series per run of computed points, so that a refused point leaves a visible gap; only
// the first run appears in the legend.
template <typename Point, typename Value>
void AddCurve(QChart* chart, const Curve<Point>& curve, const QString& name, const QColor& colour,
              Value value, double Point::*x) {
    // Each run is a half-open index range: ten points with index 4 refused make the runs 0 to 4
    // and 5 to 10, drawn as two series of the same name and colour.
    bool first = true;
    for (const auto& [begin, end] : curve.segments()) {
        auto* series = new QLineSeries;
        series->setName(name);
        QPen pen(colour);
        pen.setWidthF(2);
        series->setPen(pen);
        QList<QPointF> points;
        points.reserve(end - begin);
        for (int i = begin; i < end; ++i) {
            const Point& p = curve.points[std::size_t(i)];
            points.append(QPointF(p.*x, value(p)));
        }
        series->replace(points);
        // A line through a single point draws nothing, so a run of one is shown as a dot.
        if (end - begin == 1) series->setPointsVisible(true);
        chart->addSeries(series);
        // The legend has markers for a series only once the chart holds it, so this must follow
        // addSeries().
        if (!first)
            for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(false);
        first = false;
    }
}

void AddMarker(QChart* chart, double x, double y, const QString& label) {
    auto* marker = new QScatterSeries;
    marker->setName(u"当前设计"_s);
    marker->setMarkerSize(11);
    marker->setColor(QColor(0xFF, 0x00, 0x00));
    marker->setBorderColor(QColor(0x80, 0x00, 0x00));
    marker->append(x, y);
    marker->setPointLabelsFormat(label);
    marker->setPointLabelsVisible(true);
    marker->setPointLabelsFont(ChartFont(12));
    marker->setPointLabelsColor(QColor(0x80, 0x00, 0x00));
    // Unclipped, so that the label of a point near the edge of the plot is not cut off there.
    marker->setPointLabelsClipping(false);
    chart->addSeries(marker);
    // Its label says what it is.
    for (QLegendMarker* entry : chart->legend()->markers(marker)) entry->setVisible(false);
}

// Must run after the last curve and marker: it attaches the series the chart holds at that moment.
// The axes are added first because a series can only be attached to an axis of its own chart,
// which then owns them.
void AttachAxes(QChart* chart, QValueAxis* x, QValueAxis* y) {
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
}

}  // namespace

ChartScreen::ChartScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(names::kScreen);
    resize(380, 800);
    title = Place<QLabel>(this, names::kTitle, u"承载力曲线"_s, 80, 10, 210, 33);
    title->setFont(ChartFont(24));
    SetTextColour(title, kTitleBlue);
    title->setAlignment(Qt::AlignCenter);
    chartView = Place<QChartView>(this, names::kChartView, 0, 50, 380, 640);
    chartView->setRenderHint(QPainter::Antialiasing);
    markerLabel = Place<QLabel>(this, names::kMarkerLabel, 10, 694, 360, 30);
    markerLabel->setFont(ChartFont(13));
    markerLabel->setAlignment(Qt::AlignCenter);
    exitButton = Place<QPushButton>(this, names::kExitButton, u"返回"_s, 20, 732, 100, 33);
    switchButton = Place<QPushButton>(this, names::kSwitchButton, u"桩径曲线"_s, 140, 732, 100, 33);
    switchButton->setToolTip(u"切换嵌岩深度曲线与桩径曲线"_s);
    exportButton = Place<QPushButton>(this, names::kExportButton, u"导出"_s, 260, 732, 100, 33);
    exportButton->setToolTip(u"导出为 PNG、SVG 图片或 CSV 数据"_s);
    for (QPushButton* b : {exitButton, switchButton, exportButton}) b->setFont(ChartFont(14));

    connect(exitButton, &QPushButton::clicked, this, &ChartScreen::exitRequested);
    AddButtonKeys(this, exitButton, {QKeySequence(Qt::Key_Escape)});
    connect(switchButton, &QPushButton::clicked, this, [this] {
        RunGuarded([this] { showChart(shown_ == Chart::Socket ? Chart::Size : Chart::Socket); },
                   [this](const QString& error) { ShowMessage(this, error); });
    });
    connect(exportButton, &QPushButton::clicked, this, [this] {
        RunGuarded(
            [this] {
                const QString name = shown_ == Chart::Socket ? u"嵌岩桩承载力-嵌岩深度曲线.png"_s
                                                             : u"嵌岩桩承载力-桩身尺寸曲线.png"_s;
                AskAndExportChart(this, chartView, name, [this] { return shownCsv(); });
            },
            [this](const QString& error) { ShowMessage(this, error); });
    });
    // Gives the view a titled chart with axes before the first showPile(); the draw methods accept
    // curves without points.
    redraw();
}

// Both curves are computed here, so showChart() can switch without computing again. The request is
// kept because drawing still reads its section and precision. A new pile opens on the socket
// chart, whichever was shown before.
void ChartScreen::showPile(const CapacityRequest& request) {
    request_ = request;
    curves_ = ComputeCapacityCurves(request);
    shown_ = Chart::Socket;
    redraw();
}

void ChartScreen::showChart(Chart chart) {
    shown_ = chart;
    redraw();
}

QByteArray ChartScreen::shownCsv() const {
    return shown_ == Chart::Socket ? SocketCurveCsv(curves_.socket) : SizeCurveCsv(curves_.size);
}

void ChartScreen::redraw() {
    auto* chart = new QChart;
    chart->setTitleFont(ChartFont(15));
    chart->legend()->setFont(ChartFont(12));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 12, 4));
    if (shown_ == Chart::Socket) {
        drawSocketChart(chart);
    } else {
        drawSizeChart(chart);
    }
    // setChart() returns ownership of the old chart to the caller, so it is deleted here, but only
    // after the new one has taken its place.
    QChart* old = chartView->chart();
    chartView->setChart(chart);
    delete old;
    // The button names the chart it leads to, not the one on show.
    switchButton->setText(shown_ == Chart::Socket ? u"桩径曲线"_s : u"深度曲线"_s);
}

void ChartScreen::drawSocketChart(QChart* chart) {
    chart->setTitle(u"承载力 — 总嵌岩深度"_s);
    const SocketCurve& curve = curves_.socket;
    // A pile that compares both methods has both Ra, each named by its standard (JGJ/T 72-2017,
    // JGJ 94-2008) as short as five entries in the legend's one line need.
    const bool jgj94 = SocketCurveHasJgj94(curve);
    if (jgj94) chart->legend()->setFont(ChartFont(11));
    AddCurve(
        chart, curve, u"Qu 极限"_s, QColor(0x1F, 0x3F, 0xA0), [](const auto& p) { return p.qu; },
        &SocketCurvePoint::hr);
    AddCurve(
        chart, curve, jgj94 ? u"Ra 72"_s : u"Ra 特征"_s, QColor(0xD0, 0x20, 0x20),
        [](const auto& p) { return p.ra; }, &SocketCurvePoint::hr);
    if (jgj94)
        AddCurve(
            chart, curve, u"Ra 94"_s, QColor(0x80, 0x30, 0xB0), [](const auto& p) { return p.ra94; },
            &SocketCurvePoint::hr);
    AddCurve(
        chart, curve, u"Qsr 侧阻"_s, QColor(0x20, 0x90, 0x40), [](const auto& p) { return p.qsr; },
        &SocketCurvePoint::hr);
    AddCurve(
        chart, curve, u"Qpr 端阻"_s, QColor(0xE0, 0x80, 0x10), [](const auto& p) { return p.qpr; },
        &SocketCurvePoint::hr);
    // The highest value over the valid points, with ra94 counted only where the point has one. A
    // top of 20000 asks for an axis up to 21000; with no valid point it stays 0, which SetUpAxis()
    // turns into 0 to 1.
    double top = 0;
    for (const SocketCurvePoint& p : curve.points)
        if (p.valid) top = std::max({top, p.qu, p.qsr, p.qpr, p.jgj94 ? p.ra94 : 0.0});
    const CurrentDesign& current = curves_.current;
    // Both conditions are needed: a computed design may still have no point on this curve, and a
    // negative index must not reach `points`.
    if (current.ok() && curve.current >= 0) {
        const SocketCurvePoint& here = curve.points[std::size_t(curve.current)];
        AddMarker(chart, here.hr, here.ra, u"Ra = "_s + current.texts.ra + u" kN"_s);
        markerLabel->setText(
            u"当前设计：hr = "_s + FormatGeneral(here.hr) + u" m，Ra = "_s + current.texts.ra + u" kN"_s +
            (jgj94 && here.jgj94
                 ? u"，JGJ 94：Ra = "_s + ResultForceText(request_.precision, here.ra94) + u" kN"_s
                 : QString()));
    } else {
        // Without a stop the label is emptied, so the text of the previous chart or pile does not
        // stay.
        markerLabel->setText(current.stop ? u"当前设计无法计算："_s + current.stop->message : QString());
    }
    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    // The first and last points serve as the ends of the axis, which relies on the points being in
    // ascending order of hr.
    SetUpAxis(x, u"总嵌岩深度 hr (m)"_s, curve.points.empty() ? 0 : curve.points.front().hr,
              curve.points.empty() ? 1 : curve.points.back().hr, "%g");
    SetUpAxis(y, u"承载力 (kN)"_s, 0, top * 1.05, "%.0f");
    AttachAxes(chart, x, y);
}

void ChartScreen::drawSizeChart(QChart* chart) {
    const bool rectangle =
        request_.section == SectionType::Rectangular || request_.section == SectionType::Square;
    // Each text must end in a space and a one-letter symbol: the title drops the last two
    // characters and the marker label takes the last one, so "桩身直径 d" gives "桩身直径" and "d".
    const QString size = rectangle ? u"矩形长边 a"_s : u"桩身直径 d"_s;
    chart->setTitle(u"承载力特征值 — "_s + size.left(size.size() - 2));
    const SizeCurve& curve = curves_.size;
    AddCurve(
        chart, curve, u"Ra 特征值"_s, QColor(0xD0, 0x20, 0x20), [](const auto& p) { return p.ra; },
        &SizeCurvePoint::size);
    // The chart has a single curve, and its title and vertical axis already say what it is.
    chart->legend()->setVisible(false);
    double top = 0;
    for (const SizeCurvePoint& p : curve.points)
        if (p.valid) top = std::max(top, p.ra);
    const CurrentDesign& current = curves_.current;
    if (current.ok() && curve.current >= 0) {
        const SizeCurvePoint& here = curve.points[std::size_t(curve.current)];
        AddMarker(chart, here.size, here.ra, u"Ra = "_s + current.texts.ra + u" kN"_s);
        markerLabel->setText(u"当前设计："_s + size.right(1) + u" = "_s + FormatGeneral(here.size) +
                             u" mm，Ra = "_s + current.texts.ra + u" kN"_s);
    } else {
        markerLabel->setText(current.stop ? u"当前设计无法计算："_s + current.stop->message : QString());
    }
    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    SetUpAxis(x, size + u" (mm)"_s, curve.points.empty() ? 0 : curve.points.front().size,
              curve.points.empty() ? 1 : curve.points.back().size, "%.0f");
    // The axis starts at 0, not at the smallest Ra, so heights on the chart stay in proportion to
    // the values.
    SetUpAxis(y, u"承载力特征值 Ra (kN)"_s, 0, top * 1.05, "%.0f");
    AttachAxes(chart, x, y);
}

}  // namespace ormolan
