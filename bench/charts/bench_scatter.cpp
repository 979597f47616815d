// The candidate scatter of a million candidates, from the rows to its first picture (target:
// under 1 s). Two sets: candidates on the grid an enumeration gives, and a worst case of
// scattered values that fill every cell of the plot.

#include <QApplication>
#include <QChartView>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <cstdio>

#include "candidatescatter.h"
#include "optimize/candidates.h"

using namespace ormolan;

namespace {

std::vector<CandidateRow> Candidates(bool scattered) {
    std::vector<CandidateRow> rows;
    rows.reserve(1000000);
    QRandomGenerator random(13);
    const CandidateSection sections[] = {CandidateSection::Round, CandidateSection::Elliptical,
                                         CandidateSection::Rectangular, CandidateSection::Square};
    for (quint32 i = 0; i < 1000000; ++i) {
        CandidateRow row;
        row.section = sections[i % 4];
        if (scattered) {
            row.size1 = 600 + random.bounded(2400.0);
            row.ra = 1000 + random.bounded(60000.0);
        } else {
            row.size1 = 600 + 50 * double(i / 4 % 49);  // 600 .. 3000 by 50
            row.ra = row.size1 * row.size1 * 0.004 * (1 + i / 196 % 5100 / 1000.0);
        }
        row.number = i + 1;
        rows.push_back(row);
    }
    return rows;
}

void Measure(const char* name, bool scattered) {
    CandidateTableModel list;
    list.setRows(Candidates(scattered), {});
    CandidateScatter scatter;
    scatter.show();
    QElapsedTimer timer;
    timer.start();
    scatter.showCandidates(&list, RaWindow{20000, 30000});
    const qint64 drawn = timer.elapsed();
    const QImage picture = scatter.chartView->grab().toImage();  // the first paint
    const qint64 painted = timer.elapsed();
    std::size_t points = 0;
    for (const auto& series : scatter.drawn()) points += series.rows.size();
    std::printf("%-28s 1000000 candidates, %zu points drawn: series ready %lld ms, first paint %lld ms\n",
                name, points, static_cast<long long>(drawn), static_cast<long long>(painted));
    if (picture.isNull()) std::printf("  (no picture)\n");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Measure("grid of an enumeration:", false);
    Measure("scattered (worst case):", true);
    return 0;
}
