// A pile entering the calculation books and both memos of the viewer, when the books already
// hold 1 and 1,000 piles; and the removal of the last pile, which lays both memos out again.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

#include "mainwindow.h"
#include "viewerscreen.h"
#include "window_bench.h"

namespace {

using ormolan::MainWindow;

// A shown window on the viewer, its books holding `piles` piles of the default inputs.
struct Scene {
    MainWindow window;
    ormolan::CapacityRequest request;
    ormolan::CapacityOutcome outcome;

    explicit Scene(int piles) {
        window.show();
        QCoreApplication::processEvents();
        window.controls().computeButton->click();  // writes the layer cells of the record
        request = ormolan::RequestOf(window.mainScreen()->state());
        outcome = ormolan::ComputeCapacity(request);
        for (int i = 1; i < piles; ++i) AddPile();
        window.showScreen(MainWindow::Screen::Viewer);
        QCoreApplication::processEvents();
    }
    // The pile of the main screen entering the books again.
    void AddPile() {
        window.workspace().addPile(
            request, ormolan::ComputedPileOf(request, outcome, window.mainScreen()->state().rows),
            ormolan::BookFooterTime(QDateTime::currentDateTime(), QLocale::system()));
    }
    bool Consistent() {
        const ormolan::ViewerScreen* viewer = window.viewerScreen();
        return viewer->textBookMemo->document()->blockCount() == window.books().text.size() &&
               viewer->tableBookMemo->document()->blockCount() == window.books().table.size();
    }
};

void BM_AddPile(benchmark::State& state) {
    Scene scene(int(state.range(0)));
    for (auto _ : state) {
        scene.AddPile();
        QCoreApplication::processEvents();  // the shown memo lays out and paints
    }
    if (!scene.Consistent()) state.SkipWithError("the memos do not hold the books");
    state.counters["piles_at_end"] = scene.window.workspace().pileCount();
    state.counters["text_lines"] = double(scene.window.books().text.size());
}

void BM_RemoveLastPile(benchmark::State& state) {
    Scene scene(int(state.range(0)));
    QPushButton* remove = scene.window.viewerScreen()->removeButton;
    for (auto _ : state) {
        remove->click();
        QCoreApplication::processEvents();
        state.PauseTiming();
        scene.AddPile();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (!scene.Consistent()) state.SkipWithError("the memos do not hold the books");
}

}  // namespace

// A fixed number of iterations, so that the books grow by the same 200 piles in both runs.
BENCHMARK(BM_AddPile)->Arg(1)->Arg(1000)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemoveLastPile)->Arg(1000)->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    ormolan::bench::OffscreenWithoutDisplay();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
