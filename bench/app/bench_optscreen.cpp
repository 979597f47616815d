// The optimization screen on a million candidates, driven through its buttons and headers:
// each step's time and the peak memory, printed as a table.
//   bench_optscreen   (offscreen unless a display is set)

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>

#include "bench_support.h"
#include "mainwindow.h"
#include "optimize/candidates.h"
#include "optimizescreen.h"
#include "window_bench.h"

using namespace ormolan;

using bench::PeakMegabytes;

using bench::ClickHeader;

namespace {

// The screen whose background work Seconds waits for. It is not owned here, and while it is null
// Seconds handles one round of events and returns without waiting.
OptimizeScreen* shown = nullptr;

// The step and the background work it starts, until its outcome is shown.
double Seconds(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    QCoreApplication::processEvents();
    while (shown && shown->busy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    // The platform variable has to be set before QApplication is built, because its constructor
    // picks the platform plugin.
    bench::OffscreenWithoutDisplay();
    // Declared before the application and the window, so the directory is removed only after both
    // are destroyed.
    QTemporaryDir home;
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);

    MainWindow window;
    window.show();
    QCoreApplication::processEvents();
    window.controls().optimizeButton->click();
    OptimizeScreen& screen = *window.optimizeScreen();
    // Set before the first timed step; without it a step that hands its work to the background
    // would be timed only up to the hand-over.
    shown = &screen;
    // Round piles: 1000 diameters, 10 depths, 100 strengths.
    RangeGrid* ranges = screen.rangeGrid;
    // Each entry gives one grid row its start, end and step; an empty entry leaves its row as it
    // is. Both ends count: 1000 to 1999 by 1 gives 1000 values, 1.0d to 5.5d by 0.5d gives 10, and
    // 35 to 59.75 by 0.25 gives 24.75 / 0.25 + 1 = 100, together 1,000,000.
    const QStringList rows[] = {{"1", "1", "1"},          {"1000", "1999", "1"},  {}, {}, {}, {},
                                {"1.0d", "5.5d", "0.5d"}, {"35", "59.75", "0.25"}};
    for (int row = 0; row < 8; ++row)
        for (int column = 1; column <= rows[row].size(); ++column)
            ranges->setCellText(row, column, rows[row][column - 1]);
    ranges->setCellText(9, 1, "0");
    ranges->setCellText(9, 2, "0");
    // The peak never falls, so a later reading minus this one shows only the growth beyond what
    // building the window had already reached.
    const double before = PeakMegabytes();

    std::printf("%-56s %10s\n", "step (1,000,000 candidates)", "seconds");
    auto line = [](const char* what, double seconds) { std::printf("%-56s %10.3f\n", what, seconds); };
    line("\"计算\": enumerate, list, main screen holds the last",
         Seconds([&] { screen.computeButton->click(); }));
    std::printf("  rows %d, status \"%s\"\n", screen.fullList()->rowCount(),
                qPrintable(screen.statusLine->text()));
    const double afterEnumeration = PeakMegabytes();
    QTableView* full = screen.fullTable;
    // grab() renders the table into a pixmap at once, so the painting falls inside the timed step.
    line("scroll to the last row and paint the list", Seconds([&] {
             full->verticalScrollBar()->setValue(full->verticalScrollBar()->maximum());
             full->grab();
         }));
    line("header d: exchange-sort order, ascending", Seconds([&] { ClickHeader(full, 2); }));
    line("header d again: reverse", Seconds([&] { ClickHeader(full, 2); }));
    line("header Ra: exchange-sort order, ascending", Seconds([&] { ClickHeader(full, 4); }));
    line("\"存盘\" of the full list (1,000,009 lines, GBK)", Seconds([&] { screen.saveVisibleList(); }));
    line("\"筛选\" with no bounds: every row copied", Seconds([&] { screen.filterButton->click(); }));
    std::printf("  rows %d, status \"%s\"\n", screen.filteredList()->rowCount(),
                qPrintable(screen.statusLine->text()));
    // Row 500000 counts from zero, so the filter step before this must have left more than 500,000
    // rows in the list.
    line("double click of a row: transfer to the main screen",
         Seconds([&] { emit screen.filteredTable->doubleClicked(screen.filteredList()->index(500000, 0)); }));
    std::printf("peak memory: %.1f MB before, %.1f MB after the enumeration, %.1f MB at the end\n", before,
                afterEnumeration, PeakMegabytes());
    return 0;
}
