// Saving and opening a project of 1,000 piles (target: under 100 ms each), and the recovery
// record that follows one "计算" in a project that already holds 1,000 piles (target: under
// 2 ms).
//
// Measured on 15 cores shared with other work (RelWithDebInfo), opening 1,000 piles of 3 and
// of 9 layers: 57.6 ms and 108 ms (load 12) with the books rebuilt pile after pile and each
// line made of a chain of temporary strings; 14.9 ms and 29.8 ms (load 5.6) with the piles
// rebuilt in blocks on the workers and each line built into one string; 29.2 ms and 62.2 ms
// of that on one worker. Saving: 4.4 ms and 9.4 ms.

#include <benchmark/benchmark.h>

#include <QJsonDocument>
#include <QTemporaryDir>

#include "bench_piles.h"
#include "project/projectfile.h"
#include "project/recovery.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

using bench::PileRequest;

ProjectDocument Project(int piles, int layers) {
    ProjectDocument d;
    for (int i = 0; i < piles; ++i)
        d.piles.push_back(
            {PileRequest(i, layers), u"计算时间：2026/12/22 9:"_s + QString::number(10 + i % 50)});
    d.footerTime = d.piles.back().timeText;
    d.unsavedBooks = 3;
    d.screen.request = d.piles.back().request;
    return d;
}

void BM_SaveProject(benchmark::State& state) {
    const ProjectDocument document = Project(1000, int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"工程.ormolan"_s);
    for (auto _ : state) {
        const WriteResult result = WriteProjectFile(path, document);
        if (!result.ok()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveProject)->Arg(3)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_OpenProject(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"工程.ormolan"_s);
    WriteProjectFile(path, Project(1000, int(state.range(0))));
    for (auto _ : state) {
        const ProjectReading reading = ReadProjectFile(path);
        if (!reading.ok()) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(reading.books.text.size());
    }
}
BENCHMARK(BM_OpenProject)->Arg(3)->Arg(9)->Unit(benchmark::kMillisecond);

// The same on one worker (ORMOLAN_THREADS=1): a machine busy with other work.
void BM_OpenProjectOneWorker(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"工程.ormolan"_s);
    WriteProjectFile(path, Project(1000, int(state.range(0))));
    const QByteArray setting = qgetenv("ORMOLAN_THREADS");
    const bool wasSet = qEnvironmentVariableIsSet("ORMOLAN_THREADS");
    qputenv("ORMOLAN_THREADS", "1");
    for (auto _ : state) {
        const ProjectReading reading = ReadProjectFile(path);
        if (!reading.ok()) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(reading.books.text.size());
    }
    if (wasSet)
        qputenv("ORMOLAN_THREADS", setting);
    else
        qunsetenv("ORMOLAN_THREADS");
}
BENCHMARK(BM_OpenProjectOneWorker)->Arg(3)->Arg(9)->Unit(benchmark::kMillisecond);

// One record per change: a pile entering the books, then (to keep the size) leaving them.
void BM_RecoveryRecordPerPile(benchmark::State& state) {
    QTemporaryDir dir;
    RecoveryJournal journal(dir.path());
    ProjectDocument document = Project(1000, 3);
    journal.record(document, {});
    const BookPileEntry pile{PileRequest(7, 3), u"计算时间：2026/12/22 10:00:00"_s};
    for (auto _ : state) {
        document.piles.push_back(pile);
        document.footerTime = pile.timeText;
        journal.record(document, {});
        document.piles.pop_back();
        journal.record(document, {});
    }
    state.SetItemsProcessed(2 * state.iterations());
    journal.discard();
}
BENCHMARK(BM_RecoveryRecordPerPile)->Unit(benchmark::kMicrosecond);

// The first record of a run (or after a 新建): the whole project as a snapshot.
void BM_RecoverySnapshot(benchmark::State& state) {
    QTemporaryDir dir;
    const ProjectDocument document = Project(1000, 3);
    for (auto _ : state) {
        RecoveryJournal journal(dir.path());
        journal.record(document, {});
        journal.discard();
    }
}
BENCHMARK(BM_RecoverySnapshot)->Unit(benchmark::kMillisecond);

}  // namespace

// The parts of saving and opening a project of 1,000 piles of 9 layers, apart.
namespace {
void BM_PartToJson(benchmark::State& state) {
    const ProjectDocument d = Project(1000, 9);
    for (auto _ : state) benchmark::DoNotOptimize(ProjectToJson(d));
}
BENCHMARK(BM_PartToJson)->Unit(benchmark::kMillisecond);
void BM_PartFromJson(benchmark::State& state) {
    const QJsonObject o = ProjectToJson(Project(1000, 9));
    for (auto _ : state) benchmark::DoNotOptimize(ProjectFromJson(o));
}
BENCHMARK(BM_PartFromJson)->Unit(benchmark::kMillisecond);
void BM_PartBytes(benchmark::State& state) {
    const ProjectDocument d = Project(1000, 9);
    for (auto _ : state) benchmark::DoNotOptimize(ProjectFileBytes(d));
}
BENCHMARK(BM_PartBytes)->Unit(benchmark::kMillisecond);
void BM_PartParse(benchmark::State& state) {
    const QByteArray b = ProjectFileBytes(Project(1000, 9));
    for (auto _ : state) benchmark::DoNotOptimize(QJsonDocument::fromJson(b));
}
BENCHMARK(BM_PartParse)->Unit(benchmark::kMillisecond);
void BM_PartRebuild(benchmark::State& state) {
    const ProjectDocument d = Project(1000, 9);
    for (auto _ : state) benchmark::DoNotOptimize(RebuildBooks(d));
}
BENCHMARK(BM_PartRebuild)->Unit(benchmark::kMillisecond);
}  // namespace
namespace {
void BM_PartCompute(benchmark::State& state) {
    const ProjectDocument d = Project(1000, 9);
    for (auto _ : state)
        for (const BookPileEntry& p : d.piles) benchmark::DoNotOptimize(ComputeCapacity(p.request));
}
BENCHMARK(BM_PartCompute)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
