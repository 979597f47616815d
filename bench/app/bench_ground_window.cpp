// The window on a large job on the ground: 10,000 piles placed on 400 boreholes, and one change
// of a stratum that every pile crosses (frk of ⑤ in StringGrid_Strata, as an editor commits it)
// recomputing all of them: its wall time from the event loop (target: under 0.5 s) and the
// largest gap between two ticks of a 1 ms timer on the GUI thread meanwhile (target: no stall
// over 50 ms); then its undo; then the same with the recovery journal on, as the program runs
// (the records of a change of many piles made and written on the journal's writer's thread).
//   bench_ground_window (offscreen unless a display is set)

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "../ground_job.h"
#include "bench_support.h"
#include "book/csv.h"
#include "groundscreen.h"
#include "mainwindow.h"
#include "objectnames.h"
#include "project/recoverywriter.h"
#include "projectcontroller.h"
#include "window_bench.h"
#include "work/workers.h"
#include "workspace/groundcsv.h"
#include "workspace/groundedit.h"
#include "workspace/pileimport.h"
#include "workspace/pileundo.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Figures {
    double ms = 0;
    double stallMs = 0;
};

// `step` started from the event loop, the loop run until it and the ground screen's job have
// ended and the window has painted, the 1 ms timer noting the largest gap between its ticks.
Figures Measure(MainWindow& window, const std::function<void()>& step) {
    GroundScreen* ground = window.groundScreen();
    QElapsedTimer clock;
    qint64 last = 0, largest = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        largest = std::max(largest, now - last);
        last = now;
    });
    Figures f;
    clock.start();
    ticks.start();
    qint64 begin = -1;
    QTimer::singleShot(5, &ticks, [&] {
        begin = clock.nsecsElapsed();
        step();
    });
    while (begin < 0 || ground->busy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    window.repaint();
    f.ms = double(clock.nsecsElapsed() - begin) / 1e6;
    const qint64 until = clock.nsecsElapsed() + 200'000'000;  // 0.2 s of ticks after it
    while (clock.nsecsElapsed() < until) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    f.stallMs = double(largest) / 1e6;
    return f;
}

}  // namespace

int main(int argc, char* argv[]) {
    bench::OffscreenWithoutDisplay();
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    MainWindow window;
    window.show();
    QCoreApplication::processEvents();
    Workspace& workspace = window.workspace();

    auto start = bench::Clock::now();
    GroundTexts texts;
    texts.strata = ReadStrataCsv(ParseCsv(bench::GroundStrataCsv()).records).strata;
    texts.boreholes = ReadBoreholesCsv(ParseCsv(bench::GroundBoreholesCsv()).records).boreholes;
    workspace.changeGround(texts, u"地层与钻孔"_s, u"计算时间：2026/12/25 18:00:00"_s);
    const QString pilesCsv = home.filePath(u"piles.csv"_s);  // read as 导入 reads it
    bench::WriteFile(pilesCsv, bench::GroundPilesCsv());
    const PileImport import = ReadPileImport(pilesCsv, workspace.piles());
    workspace.appendPiles(import.piles, u"计算时间：2026/12/25 18:00:00"_s);
    QCoreApplication::processEvents();
    std::printf("%lld piles placed on %zu boreholes imported in %.2f s (%d workers)\n",
                static_cast<long long>(workspace.piles().size()), workspace.groundTexts().boreholes.size(),
                bench::Seconds(start), WorkerCount());

    {
        GroundTexts changed = workspace.groundTexts();
        changed.strata[4].frk = u"22"_s;
        const auto t = bench::Clock::now();
        const ListOutcome outcome =
            ListOnGround(workspace.piles(), changed, u"计算时间：2026/12/25 18:01:00"_s);
        const double derive = bench::Seconds(t) * 1e3;
        const auto t2 = bench::Clock::now();
        const CalculationBooks books = BooksOf(outcome.list);
        std::printf(
            "alone: the piles derived and computed again %.0f ms, the books made of them %.0f ms (%lld "
            "lines)\n",
            derive, bench::Seconds(t2) * 1e3, static_cast<long long>(books.text.size()));
    }
    {
        // The Workspace alone, no window: what the change costs without the screens following it.
        Workspace bare;
        bare.changeGround(texts, u"地层与钻孔"_s, u"计算时间：2026/12/25 18:00:00"_s);
        bare.appendPiles(ReadPileImport(pilesCsv, bare.piles()).piles, u"计算时间：2026/12/25 18:00:00"_s);
        GroundTexts changed = bare.groundTexts();
        changed.strata[4].frk = u"22"_s;
        const PileList before = bare.piles();
        auto t = bench::Clock::now();
        bare.changeGround(changed, u"x"_s, u"计算时间：2026/12/25 18:01:00"_s);
        const double change = bench::Seconds(t) * 1e3;
        t = bench::Clock::now();
        bare.restorePiles(before);
        std::printf("the Workspace alone: the change %.0f ms, going back %.0f ms\n", change,
                    bench::Seconds(t) * 1e3);
    }
    window.showScreen(MainWindow::Screen::Ground);
    QCoreApplication::processEvents();
    auto* strata = window.findChild<QTableView*>(QString::fromLatin1(objectnames::ground::kStrataGrid));
    auto* status = window.findChild<QLabel*>(QString::fromLatin1(objectnames::ground::kStatusLine));
    const Figures change = Measure(window, [&] {
        strata->model()->setData(strata->model()->index(4, int(StratumColumn::Frk)), u"21"_s);
    });
    std::printf(
        "frk of ⑤ changed (\"%s\"): %.0f ms (target under 500 ms), largest stall %.0f ms (target "
        "under 50 ms)\n",
        status->text().toUtf8().constData(), change.ms, change.stallMs);
    const Figures undo = Measure(window, [&] { window.pileHistory().undo(); });
    std::printf("its undo: %.0f ms, largest stall %.0f ms (target under 50 ms)\n", undo.ms, undo.stallMs);

    // The same with the recovery journal, as the program runs: the records of a change of many
    // piles are made and written on the journal's writer's thread.
    ProjectController& project = window.project();
    project.startRecovery(home.filePath(u"recovery"_s));
    auto t = bench::Clock::now();
    project.waitForRecovery();
    std::printf(
        "with the recovery journal: its first snapshot written on the writer's thread %.0f ms after\n",
        bench::Seconds(t) * 1e3);
    const auto journalled = [&](const char* what, const std::function<void()>& step) {
        const Figures f = Measure(window, step);
        const auto waited = bench::Clock::now();
        project.waitForRecovery();  // long done: the measure ran the loop 0.2 s after the step
        std::printf("  %s: %.0f ms, largest stall %.0f ms (target under 50 ms)%s\n", what, f.ms, f.stallMs,
                    bench::Seconds(waited) > 1e-3 ? " (the writer still writing after 0.2 s)" : "");
    };
    journalled("frk of ⑤ changed", [&] {
        strata->model()->setData(strata->model()->index(4, int(StratumColumn::Frk)), u"23"_s);
    });
    journalled("its undo", [&] { window.pileHistory().undo(); });
    journalled("its redo", [&] { window.pileHistory().redo(); });
    journalled("frk of ⑤ changed again", [&] {
        strata->model()->setData(strata->model()->index(4, int(StratumColumn::Frk)), u"24"_s);
    });
    {
        // The writer's own work for such a change: the records of 10,000 piles made and appended.
        QTemporaryDir dir;
        RecoveryWriter writer(dir.path(), {});
        const auto state = [&] {
            ProjectDocument document;
            document.footerTime = workspace.footerTime();
            return RecoveryChange{workspace.sharedPiles(), document, {}};
        };
        writer.record(state());
        writer.waitUntilWritten();
        const qint64 before = QFileInfo(writer.path()).size();
        window.pileHistory().undo();
        t = bench::Clock::now();
        writer.record(state());
        writer.waitUntilWritten();
        std::printf("the writer's records of that change alone: %.0f ms on its thread, %.1f MB appended\n",
                    bench::Seconds(t) * 1e3, double(QFileInfo(writer.path()).size() - before) / 1e6);
        writer.discard();
    }
    std::printf("peak memory %.0f MB\n", bench::PeakMegabytes());
    return 0;
}
