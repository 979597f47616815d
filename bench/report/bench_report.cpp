// The PDF of the calculation books of 200 piles, written whole (target: under 2 s).

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "report/bookdocument.h"
#include "sample_books.h"

using namespace ormolan;

namespace {

// Builds the books and project info once, outside the timed loop, and each pass then overwrites
// the same PDF, so the time is that of WriteBooksPdf alone.
void BM_WriteBooksPdf(benchmark::State& state) {
    const BooksContent books = sample::Books(int(state.range(0)));
    const ProjectInfo info{
        QStringLiteral("滨江花园二期"), QStringLiteral("GC-2026-017"), {}, {}, {}, {}, {}, {}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("books.pdf"));
    for (auto _ : state) {
        const WriteResult result = WriteBooksPdf(path, books, info);
        if (!result.ok()) state.SkipWithError(result.error.toStdString().c_str());
    }
    state.counters["pdf_kB"] = double(QFileInfo(path).size()) / 1024;
}
// 200 reaches the benchmark as state.range(0). Wall time sets the iteration count, while the CPU
// column covers the whole process, worker threads included.
BENCHMARK(BM_WriteBooksPdf)->Arg(200)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the application object exists before any benchmark
// runs and outlives them all.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // fonts need the application
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
