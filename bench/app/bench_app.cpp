// Start-up to the first shown frame, for the main window, an empty QWidget window and one with
// a line of Chinese text (as a fresh process, and again inside this one), and one click of
// "计算" on nine layers.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "layergrid.h"
#include "mainwindow.h"
#include "projectcontroller.h"
#include "window_bench.h"

namespace {

// Counts the paint events that reach a top-level window.
class FirstFrame : public QObject {
    Q_OBJECT

  public:
    bool painted = false;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

template <typename Window>
void ShowUntilPainted(benchmark::State& state) {
    for (auto _ : state) {
        FirstFrame frame;
        auto window = std::make_unique<Window>();
        window->installEventFilter(&frame);
        window->show();
        while (!frame.painted) QCoreApplication::processEvents(QEventLoop::AllEvents);
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

class EmptyWindow : public QWidget {
    Q_OBJECT

  public:
    EmptyWindow() { resize(380, 800); }
};

// For scale: an empty window that shows one line of Chinese text, which alone makes Qt load
// its font database and a CJK font, as any window with text must.
class OneLabelWindow : public QWidget {
    Q_OBJECT

  public:
    OneLabelWindow() {
        resize(380, 800);
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPixelSize(12);
        setFont(font);
        auto* label = new QLabel(QStringLiteral("嵌岩桩承载力"), this);
        label->move(10, 10);
    }
};

void BM_StartupEmptyWindow(benchmark::State& state) {
    ShowUntilPainted<EmptyWindow>(state);
}
void BM_StartupMainWindow(benchmark::State& state) {
    ShowUntilPainted<ormolan::MainWindow>(state);
}

// The whole program start: a fresh process that creates the application and one window and
// ends at its first painted frame.
template <typename Window>
int FirstFrameProcess(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstFrame frame;
    Window window;
    window.installEventFilter(&frame);
    window.show();
    while (!frame.painted) QCoreApplication::processEvents(QEventLoop::AllEvents);
    std::fflush(nullptr);
    std::_Exit(0);  // the first frame is the end of start-up; tearing down is not measured
}

void StartProcess(benchmark::State& state, const char* which) {
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-frame=") + which});
        if (!child.waitForFinished(30000) || child.exitCode() != 0) state.SkipWithError("the child failed");
    }
}
void BM_ProcessStartupEmptyWindow(benchmark::State& state) {
    StartProcess(state, "empty");
}
void BM_ProcessStartupOneLabelWindow(benchmark::State& state) {
    StartProcess(state, "label");
}
void BM_ProcessStartupMainWindow(benchmark::State& state) {
    StartProcess(state, "main");
}

// One click of "计算" on nine layers; with range(0) the recovery journal records it, with
// range(1) piles already in the books (each click adds one: 200 clicks).
void BM_ComputeClickNineLayers(benchmark::State& state) {
    QTemporaryDir recovery;  // outlives the window and its journal's lock
    ormolan::MainWindow window;
    window.show();
    QCoreApplication::processEvents();
    if (state.range(0) != 0) window.project().startRecovery(recovery.path());
    const auto& c = window.controls();
    c.layerCountList->setCurrentIndex(8);
    for (int row = 0; row < 9; ++row) {
        const QStringList cells = {
            "1.00", "中风化", "较完整", "0.65", QString::number(20 + 5 * row) + ".00", "9000.00", "800.00"};
        for (int column = 1; column <= 7; ++column) c.layerGrid->setCellText(row, column, cells[column - 1]);
    }
    c.expandButton->click();  // every result column shown
    for (int i = 0; i < state.range(1); ++i) {
        c.computeButton->click();
        window.mainScreen()->resetResults();
    }
    QCoreApplication::processEvents();
    for (auto _ : state) {
        c.computeButton->click();
        state.PauseTiming();
        if (!c.viewButton->isVisibleTo(window.mainScreen()))
            state.SkipWithError("the compute did not succeed");
        window.mainScreen()->resetResults();  // "计算" clickable again, as after an edit
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_ProcessStartupEmptyWindow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_ProcessStartupOneLabelWindow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_ProcessStartupMainWindow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_StartupEmptyWindow)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartupMainWindow)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ComputeClickNineLayers)
    ->ArgNames({"recovery", "piles"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1000})
    ->Args({1, 1000})
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    ormolan::bench::OffscreenWithoutDisplay();
    if (argc > 1 && qstrcmp(argv[1], "--first-frame=empty") == 0)
        return FirstFrameProcess<EmptyWindow>(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--first-frame=label") == 0)
        return FirstFrameProcess<OneLabelWindow>(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--first-frame=main") == 0)
        return FirstFrameProcess<ormolan::MainWindow>(argc, argv);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "bench_app.moc"
