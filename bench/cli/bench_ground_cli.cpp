// ormolan-cli on the ground: 10,000 piles placed on 400 boreholes, derived and computed from
// the three CSV files to the results (target: under 1 s), and the same work in this process
// (the ground read, the piles derived on the workers, computed) to show where the time goes.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "../bench_support.h"
#include "../ground_job.h"
#include "book/csv.h"
#include "book/pilebatch.h"
#include "work/workers.h"
#include "workspace/groundcsv.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

// Measures from before the start of the process to its exit, in milliseconds. The exit code is
// written on every call, so the pointer must not be null.
double RunMs(const QStringList& args, int* exitCode) {
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(ORMOLAN_CLI), args);
    process.waitForFinished(-1);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    *exitCode = process.exitCode();
    return ms;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString strata = dir.filePath(u"strata.csv"_s), boreholes = dir.filePath(u"boreholes.csv"_s),
                  piles = dir.filePath(u"piles.csv"_s), out = dir.filePath(u"results.csv"_s);
    // The three files depend on each other by name: the piles refer to boreholes such as ZK1 and
    // to stratum ⑥, so they must come from matching generators.
    bench::WriteFile(strata, bench::GroundStrataCsv());
    bench::WriteFile(boreholes, bench::GroundBoreholesCsv());
    bench::WriteFile(piles, bench::GroundPilesCsv());
    const QStringList args{u"compute"_s,     piles,     u"--strata"_s, strata,
                           u"--boreholes"_s, boreholes, u"-o"_s,       out};
    std::vector<double> times;
    times.reserve(5);
    int exitCode = -1;
    // Every run overwrites the same results file, and exitCode keeps the status of the last run
    // only.
    for (int run = 0; run < 5; ++run) times.push_back(RunMs(args, &exitCode));
    std::sort(times.begin(), times.end());
    std::printf("ormolan-cli compute, %d piles on %d boreholes (half between two), %d workers:\n",
                bench::kGroundPiles, bench::kGroundBoreholes, WorkerCount());
    // With five sorted times, index 2 is the median and index 0 the fastest; another number of
    // runs needs another index here.
    std::printf("  %.0f ms (median of 5, best %.0f ms; target under 1000 ms), exit status %d\n", times[2],
                times[0], exitCode);

    // The same in this process, step by step.
    auto start = bench::Clock::now();
    GroundTexts texts;
    // The CSV texts are generated inside the timed span, so the ground time includes building them
    // as well as parsing and reading them.
    texts.strata = ReadStrataCsv(ParseCsv(bench::GroundStrataCsv()).records).strata;
    texts.boreholes = ReadBoreholesCsv(ParseCsv(bench::GroundBoreholesCsv()).records).boreholes;
    auto read = ReadGround(texts);
    const Ground ground = std::get<Ground>(std::move(read));
    const double groundMs = bench::Seconds(start) * 1e3;
    // The clock restarts before each step, so the four times don't overlap.
    start = bench::Clock::now();
    // The list isn't const because the same piles go through the two steps below: placed on the
    // ground first, then computed.
    PileListReading list = ReadPileList(ParseCsv(bench::GroundPilesCsv()).records);
    const double listMs = bench::Seconds(start) * 1e3;
    start = bench::Clock::now();
    // Placing has to come before ComputePileBatch: the generated pile rows leave their layer
    // columns empty and give only boreholes, a top level, a bearing stratum and a socket.
    const auto placed = PlacePileInputs(list.piles, &ground, {}, 0);
    const double deriveMs = bench::Seconds(start) * 1e3;
    start = bench::Clock::now();
    const std::vector<PileResult> results = ComputePileBatch(list.piles);
    const double computeMs = bench::Seconds(start) * 1e3;
    // Counted after computeMs is taken, so it costs the measurement nothing. A count below the
    // number of piles shows that some results weren't computed.
    const auto computed =
        std::count_if(results.begin(), results.end(), [](const PileResult& r) { return r.computed; });
    std::printf(
        "  in process: ground read %.1f ms, pile list read %.1f ms, derived at every borehole and computed "
        "there %.1f ms, the governing request computed for the results %.1f ms (%lld computed)\n",
        groundMs, listMs, deriveMs, computeMs, static_cast<long long>(computed));
    (void)placed;
    return 0;
}
