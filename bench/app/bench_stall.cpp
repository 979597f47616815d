// The optimization screen's long work on 5,000,000 candidates, each step started from the
// event loop as a click is: its wall time and the largest gap between two ticks of a 1 ms
// timer on the GUI thread (the longest the window could not answer); then how long closing
// the window blocks when it comes during a save's last step (the file being put in place).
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
    QTimer::singleShot(0, [&] {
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
    std::printf("%-44s %10s %14s %10s\n", "step", "seconds", "largest stall", "ending at");
    auto line = [](const char* what, const Figures& f) {
        std::printf("%-44s %10.3f %11.1f ms %8.3f s\n", what, f.seconds, f.stallMs, f.stallAt);
    };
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
    line("\"筛选\" (Ra from 60000)", Measure(screen, [&] { screen.filterButton->click(); }));
    std::printf("  status \"%s\"\n", qPrintable(screen.statusLine->text()));
    line("\"存盘\" of the filtered list", Measure(screen, [&] { screen.saveVisibleList(); }));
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
    const double candidates = double(thousands) * 1000;
    std::printf("peak memory after the run: %.1f MB (%.0f bytes a candidate)\n", afterRun,
                afterRun * 1024 * 1024 / candidates);
    std::printf("peak memory after the first sort: %.1f MB (%.0f bytes a candidate)\n", afterSort,
                afterSort * 1024 * 1024 / candidates);
    std::printf("peak memory: %.1f MB (%.0f bytes a candidate)\n", peak, peak * 1024 * 1024 / candidates);
    return 0;
}
