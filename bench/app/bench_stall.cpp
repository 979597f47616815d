// The optimization screen's long work on 5,000,000 candidates, each step started from the
// event loop as a click is: its wall time, the largest gap between two ticks of a 1 ms timer
// on the GUI thread (the longest the window could not answer), and the process's peak memory
// and the memory it holds after the step, in bytes a candidate (target: at most 100 held
// after every step); what the filter adds a kept row beside the sort's order, 4 bytes a row;
// then how long closing the window blocks when it comes during a save's last step (the file
// being put in place).
//   bench_stall [candidates in thousands, 5000 by default] [saves of the full list, 1]
//   (offscreen unless a display is set)

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "backgroundjob.h"
#include "bench_support.h"
#include "mainwindow.h"
#include "optimize/candidates.h"
#include "optimize/enumeration.h"
#include "optimizescreen.h"
#include "window_bench.h"
#include "work/workers.h"

using namespace ormolan;

using bench::PeakMegabytes;
using bench::ResidentMegabytes;

using bench::ClickHeader;

namespace {

struct Figures {
    double seconds = 0;
    double stallMs = 0;
    double stallAt = 0;  // seconds from the start to the end of the largest stall
};

// Starts `step` from the event loop and runs the loop until the screen's work has ended,
// the 1 ms timer noting the largest gap between its ticks.
Figures Measure(OptimizeScreen& screen, const std::function<void()>& step) {
    QElapsedTimer clock;
    qint64 last = 0, largest = 0, largestAt = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (now - last > largest) {
            largest = now - last;
            largestAt = now;
        }
        last = now;
    });
    QEventLoop loop;
    bool started = false;
    QTimer::singleShot(0, qApp, [&] {
        step();
        started = true;
        if (!screen.busy()) loop.quit();
    });
    const auto connection = QObject::connect(&screen, &OptimizeScreen::workFinished, &loop, [&] {
        if (started) QTimer::singleShot(5, &loop, &QEventLoop::quit);  // the repaint after the end
    });
    clock.start();
    ticks.start();
    loop.exec();
    QObject::disconnect(connection);
    const qint64 now = clock.nsecsElapsed();
    if (now - last > largest) {
        largest = now - last;
        largestAt = now;
    }
    return {double(now) / 1e9, double(largest) / 1e6, double(largestAt) / 1e9};
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenWithoutDisplay();
    QTemporaryDir home;
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    const int thousands = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    const int saves = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;

    MainWindow window;
    window.show();
    QCoreApplication::processEvents();
    window.controls().optimizeButton->click();
    OptimizeScreen& screen = *window.optimizeScreen();
    // Round piles: `thousands` x 1000 diameters... as 10 depths and 100 strengths each.
    RangeGrid* ranges = screen.rangeGrid;
    const QStringList rows[] = {{"1", "1", "1"},
                                {"1000", QString::number(1000 + thousands - 1), "1"},
                                {},
                                {},
                                {},
                                {},
                                {"1.0d", "10.0d", "1.0d"},
                                {"35", "134", "1"}};
    for (int row = 0; row < 8; ++row)
        for (int column = 1; column <= rows[row].size(); ++column)
            ranges->setCellText(row, column, rows[row][column - 1]);
    // About half of the rows pass the filter.
    ranges->setCellText(9, 1, "60000");
    ranges->setCellText(9, 2, "0");

    std::printf("%d workers on %d cores, %s candidates\n", WorkerCount(), AvailableCores(),
                qPrintable(GroupedCount(qint64(thousands) * 1000)));
    const double candidates = double(thousands) * 1000;
    // Bytes a candidate: the most the process has held so far, and what it holds after the step.
    std::printf("%-44s %10s %14s %10s %6s %6s\n", "step", "seconds", "largest stall", "ending at", "peak",
                "held");
    double largestHeld = 0;
    auto line = [&](const char* what, const Figures& f) {
        const double held = ResidentMegabytes() * 1024 * 1024 / candidates;
        largestHeld = std::max(largestHeld, held);
        std::printf("%-44s %10.3f %11.1f ms %8.3f s %6.1f %6.1f\n", what, f.seconds, f.stallMs, f.stallAt,
                    PeakMegabytes() * 1024 * 1024 / candidates, held);
    };
    QTemporaryDir exports;
    screen.askCsvPath = [&](const QString&) { return exports.filePath(QStringLiteral("list.csv")); };
    QTableView* full = screen.fullTable;
    line("\"计算\"", Measure(screen, [&] { screen.computeButton->click(); }));
    std::printf("  status \"%s\"\n", qPrintable(screen.statusLine->text()));
    const double afterRun = PeakMegabytes();
    line("header d: sort", Measure(screen, [&] { ClickHeader(full, 2); }));
    const double afterSort = PeakMegabytes();
    line("header Ra: sort", Measure(screen, [&] { ClickHeader(full, 4); }));
    line("header Ra again: reverse", Measure(screen, [&] { ClickHeader(full, 4); }));
    for (int i = 0; i < saves; ++i)
        line("\"存盘\" of the full list", Measure(screen, [&] { screen.saveVisibleList(); }));
    line("\"导出CSV\" of the full list", Measure(screen, [&] { screen.csvButton->click(); }));
    const double heldBeforeFilter = ResidentMegabytes();
    line("\"筛选\" (Ra from 60000)", Measure(screen, [&] { screen.filterButton->click(); }));
    const double filteredBytes =
        (ResidentMegabytes() - heldBeforeFilter) * 1024 * 1024 / screen.filteredList()->rowCount();
    std::printf("  status \"%s\"\n", qPrintable(screen.statusLine->text()));
    line("\"存盘\" of the filtered list", Measure(screen, [&] { screen.saveVisibleList(); }));
    line("\"导出CSV\" of the filtered list", Measure(screen, [&] { screen.csvButton->click(); }));
    line("filtered header Ra: sort", Measure(screen, [&] { ClickHeader(screen.filteredTable, 4); }));
    line("filtered header d: sort", Measure(screen, [&] { ClickHeader(screen.filteredTable, 2); }));
    const double peak = PeakMegabytes();
    screen.computeButton->setEnabled(true);
    line("\"计算\", \"停止\" after 200 ms", Measure(screen, [&] {
             screen.computeButton->click();
             QTimer::singleShot(200, &screen, [&] { screen.computeButton->click(); });
         }));
    std::printf("  status \"%s\"\n", qPrintable(screen.statusLine->text()));
    // The run again, then a save of its list whose last step (putting the file in place, which no stop
    // can cut short) takes a second, the window closed during it.
    screen.computeButton->setEnabled(true);
    Measure(screen, [&] { screen.computeButton->click(); });
    BackgroundJob& job = screen.backgroundJob();
    std::atomic<bool> lastStep = false;
    job.gate = [&](JobControl&, JobPoint point) {
        if (point != JobPoint::End) return;
        lastStep = true;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    };
    screen.saveVisibleList();
    while (job.busy() && !lastStep) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const bool saving = job.busy();
    QElapsedTimer closing;
    closing.start();
    window.close();
    std::printf("%-44s %10.3f s (the save %s)\n", "close during the save's last step",
                double(closing.nsecsElapsed()) / 1e9, saving ? "still running" : "had ended");
    std::printf("peak memory after the run: %.1f MB (%.0f bytes a candidate)\n", afterRun,
                afterRun * 1024 * 1024 / candidates);
    std::printf("peak memory after the first sort: %.1f MB (%.0f bytes a candidate)\n", afterSort,
                afterSort * 1024 * 1024 / candidates);
    std::printf("peak memory: %.1f MB (%.1f bytes a candidate)\n", peak, peak * 1024 * 1024 / candidates);
    std::printf("held after a step: at most %.1f bytes a candidate (target at most 100)\n", largestHeld);
    std::printf(
        "the filter: %.1f bytes held a kept row more, against the sort's order, 4 bytes a row (ratio %.2f;\n"
        "  the kept rows' places and the filtered list's view, the full list's view given back)\n",
        filteredBytes, filteredBytes / 4);
    return 0;
}
