#pragma once
// The candidate list at a glance: Ra against d|a, one colour and marker per section type, the
// filter window on Ra as a band. A click on a point reports its row in the list.

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "optimize/candidates.h"
#include "optimize/ranges.h"

class QChartView;
class QLabel;
class QPushButton;
class QScatterSeries;

namespace ormolan {

class CandidateScatter : public QWidget {
    Q_OBJECT
  public:
    // Markers closer than this many pixels are drawn as one: a million candidates draw as the
    // few thousand points the screen can show.
    static constexpr int kCellPixels = 5;
    // A click reaches the nearest drawn point within this many pixels.
    static constexpr int kClickPixels = 10;

    explicit CandidateScatter(QWidget* parent = nullptr);

    // Shows the rows of `list` (in its present order) and, when set, the Ra window as a band.
    // The chart follows later resets, sorts and removals of the list.
    void showCandidates(const CandidateTableModel* list, std::optional<RaWindow> window = std::nullopt);

    // The drawn points (after merging) and the list row each stands for, per section series.
    struct DrawnSeries {
        QScatterSeries* series = nullptr;
        std::vector<int> rows;  // rows[i]: the list row of point i of the series
    };
    const std::vector<DrawnSeries>& drawn() const { return drawn_; }
    // Where the point of `row` is drawn, in the coordinates of the chart view's viewport, or
    // nullopt when the row has no point of its own.
    std::optional<QPoint> pointOfRow(int row) const;

    QLabel* title = nullptr;
    QChartView* chartView = nullptr;
    QLabel* countLabel = nullptr;
    QPushButton* exitButton = nullptr;    // "返回"
    QPushButton* exportButton = nullptr;  // "导出"

  signals:
    // A click on a point: its row in the list's present order.
    void candidateClicked(int row);
    // "返回".
    void exitRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void redraw();
    void viewportClicked(QPoint position);
    // The place of a value in the chart's coordinates.
    QPointF chartPosition(QPointF value) const;

    QPointer<const CandidateTableModel> list_;
    std::optional<RaWindow> window_;
    std::vector<DrawnSeries> drawn_;
    double xMin_ = 0, xMax_ = 1, yMin_ = 0, yMax_ = 1;  // the axes' ranges
};

}  // namespace ormolan
