#pragma once
// The chart screen ChartLayer: how Qu, Ra, Qsr and Qpr grow with the socket length, and Ra with
// the pile size, for the pile of the main screen, with the current design marked.

#include <QFont>
#include <QWidget>
#include <functional>

#include "book/bookfile.h"
#include "screen/curves.h"

class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QValueAxis;

namespace ormolan {

// The font of the charts' texts: the program's CJK font at `pixels`.
QFont ChartFont(int pixels);
// An axis with its title, nice tick numbers over [lo, hi] and labels in `format` (printf).
void SetUpAxis(QValueAxis* axis, const QString& title, double lo, double hi, const char* format);

// Writes what `view` shows into `path` by its suffix (case ignored): ".png" a picture of the
// view, ".svg" the chart as vector drawing, ".csv" the bytes of `csv`. Every file goes through
// the safe save; a failure, and an unknown suffix, give a message naming the file.
WriteResult ExportChart(QChartView* view, const QString& path, const std::function<QByteArray()>& csv);
// Asks for a file name (Qt's own dialog, starting in the documents folder with `fileName`) and
// exports to it; a failure is shown in a message box. Nothing happens when the user cancels.
void AskAndExportChart(QWidget* parent, QChartView* view, const QString& fileName,
                       const std::function<QByteArray()>& csv);

class ChartScreen : public QWidget {
    Q_OBJECT
  public:
    enum class Chart { Socket, Size };

    explicit ChartScreen(QWidget* parent = nullptr);

    // Computes and shows the curves of `request`, the request of the main screen's last
    // compute; the socket chart comes first.
    void showPile(const CapacityRequest& request);
    const CapacityCurves& curves() const { return curves_; }

    void showChart(Chart chart);
    // The CSV of the chart shown.
    QByteArray shownCsv() const;

    QLabel* title = nullptr;
    QChartView* chartView = nullptr;
    QLabel* markerLabel = nullptr;        // the current design: hr or the size, and Ra
    QPushButton* exitButton = nullptr;    // "返回"
    QPushButton* switchButton = nullptr;  // toggles the two charts
    QPushButton* exportButton = nullptr;  // "导出"

  signals:
    // "返回": back to the main screen.
    void exitRequested();

  private:
    void redraw();
    void drawSocketChart(QChart* chart);
    void drawSizeChart(QChart* chart);

    CapacityRequest request_;
    CapacityCurves curves_;
    Chart shown_ = Chart::Socket;
};

}  // namespace ormolan
