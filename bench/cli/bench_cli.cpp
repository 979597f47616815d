// Timings of the ormolan-cli program: 100,000 piles of 3 layers from CSV to CSV (target:
// under 2 s on 8 cores), the same with the two books, the start-up (target: under 50 ms), and
// `optimize` of 5,000,000 candidates with its CSV and --text file against the window's run
// and save of the same candidates in this process (target: within 2 times).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "../bench_support.h"
#include "optimize/candidatecsv.h"
#include "optimize/candidatefile.h"
#include "optimize/enumeration.h"
#include "optimize/ranges.h"
#include "work/workers.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The time runs from before the process is started until it has exited, so it includes creating
// the process. The result is in milliseconds.
double RunMs(const QStringList& args, int* exitCode = nullptr) {
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(ORMOLAN_CLI), args);
    // -1 waits without a time limit; the default limit of 30 seconds could cut a long run short.
    process.waitForFinished(-1);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (exitCode) *exitCode = process.exitCode();
    return ms;
}

// Returns the median, not the fastest time: after sorting, 3 runs give index 1 and 21 runs give
// index 10. A single run returns its own time, and runs must be at least 1 for the index to exist.
double Best(int runs, const QStringList& args) {
    std::vector<double> times;
    times.reserve(std::size_t(runs));
    for (int i = 0; i < runs; ++i) times.push_back(RunMs(args));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Each pile takes three rows, one a layer, with values cycling on p: p = 4 gives the second
// section, d = 1200, and frk 19 in layer 2 and 34 in layer 3. The whole text is built in memory
// and written once.
void WritePiles(const QString& path, int piles) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    QByteArray bytes =
        "pile,section,d,c,mode,basis,coefficient,precision,layer,lr,weathering,integrity,kv,frk,qpr,qsir\n";
    const char* sections[] = {"圆桩", "椭圆桩", "矩形桩"};
    for (int p = 0; p < piles; ++p) {
        const QByteArray name = "P" + QByteArray::number(p + 1);
        bytes += name + ',' + sections[p % 3] + ',' + QByteArray::number(800 + 100 * (p % 10)) +
                 ",600,程序自动插值,岩石单轴极限抗压强度,,个位取整,1,0.5,中风化,较完整,0.6,8,,\n";
        // The eight leading commas leave the columns from pile to precision empty, so the row
        // carries only layer values and belongs to the pile named above it.
        bytes += ",,,,,,,,2,1.25,中风化,较完整,0.6," + QByteArray::number(15 + p % 10) + ",,\n";
        bytes += ",,,,,,,,3,2,微风化,完整,0.85," + QByteArray::number(30 + p % 20) + ",,\n";
    }
    file.write(bytes);
}

// Round piles: 5000 diameters, 10 depths, 100 strengths = 5,000,000 candidates, on the
// main screen a window starts with.
ormolan::RangeTexts FiveMillionRanges() {
    // Starts from the default grid, so rows not set below keep their default texts.
    ormolan::RangeTexts texts = ormolan::RangeTextsOf(ormolan::RangeGridDefaults());
    texts[0] = {u"1"_s, u"1"_s, u"1"_s};
    texts[1] = {u"1000"_s, u"5999"_s, u"1"_s};
    texts[6] = {u"1.0d"_s, u"5.5d"_s, u"0.5d"_s};
    // Both ends count: (59.75 - 35) / 0.25 = 99 steps give 100 values, as (5.5 - 1.0) / 0.5 = 9
    // steps give the 10 of row 6. A change to any of these rows changes the 5,000,000 that main
    // prints as fixed text.
    texts[7] = {u"35"_s, u"59.75"_s, u"0.25"_s};
    return texts;
}

// The option column is the index into texts, counted from 0, so the program run from this file
// gets the same ranges as the run in this process.
void WriteRanges(const QString& path, const ormolan::RangeTexts& texts) {
    QByteArray bytes = "option,min,max,step\n";
    for (std::size_t row = 0; row < texts.size(); ++row)
        bytes += QByteArray::number(qulonglong(row)) + ',' + texts[row][0].toUtf8() + ',' +
                 texts[row][1].toUtf8() + ',' + texts[row][2].toUtf8() + '\n';
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// Reads the first number of /proc/loadavg, the average over the last minute. Where the file can't
// be read, load stays 0.
double LoadAverage() {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

// "计算" and then "存盘" of the optimization screen, as the window runs them: the enumeration
// on the workers, the list, and the candidate file written by the window's save.
double WindowRunAndSave(const QString& path) {
    using namespace ormolan;
    const auto start = bench::Clock::now();
    const int workers = WorkerCount();
    // The ranges are dereferenced without a check, so the texts of FiveMillionRanges must stay
    // readable as ranges.
    EnumerationResult result = EnumerateCandidatesInParallel(
        *ReadOptimizationRanges(FiveMillionRanges()).ranges, StartMainScreenSettings(), nullptr, workers);
    CandidateTableModel full, filtered;
    SortState sort;
    FinishEnumeration(result, full, filtered, sort);
    // Taken after FinishEnumeration, so the run time includes filling the list as well as the
    // enumeration.
    const double run = bench::Seconds(start);
    const CandidateSaveResult saved =
        SaveCandidateFile(path, full.rows(), full.format(), CandidateFileKind::AllCandidates,
                          u"计算时间：2026/12/25 18:00:00"_s, nullptr, workers);
    // Read before the printing and the file size query, which keeps both out of the total. The
    // save time is this total less the run time.
    const double total = bench::Seconds(start);
    std::printf("window: run %.2f s, save %.2f s (%s, %.0f MB)\n", run, total - run,
                saved.end == CandidateSaveResult::End::Saved ? "saved" : "failed",
                double(QFileInfo(path).size()) / 1e6);
    return total;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString piles = dir.filePath(QStringLiteral("piles.csv"));
    WritePiles(piles, 100000);
    const QString out = dir.filePath(QStringLiteral("results.csv"));
    int exitCode = -1;
    // The time of this first run is dropped. It supplies the exit code printed below, since Best
    // doesn't pass one on, and the timed runs then find the output file already there.
    RunMs({QStringLiteral("compute"), piles, QStringLiteral("-o"), out}, &exitCode);
    std::printf("cores: %u\n", std::thread::hardware_concurrency());
    std::printf(
        "100000 piles x 3 layers, CSV to CSV: %.0f ms (median of 3, exit %d; target < 2000 ms on 8 cores)\n",
        Best(3, {QStringLiteral("compute"), piles, QStringLiteral("-o"), out}), exitCode);
    std::printf("the same on one thread: %.0f ms\n",
                Best(1, {QStringLiteral("compute"), piles, QStringLiteral("-o"), out,
                         QStringLiteral("--threads"), QStringLiteral("1")}));
    std::printf("the same with --books: %.0f ms\n",
                Best(1, {QStringLiteral("compute"), piles, QStringLiteral("-o"), out,
                         QStringLiteral("--books"), dir.filePath(QStringLiteral("books"))}));
    // Starting a process is short and its time varies, so the median is taken over 21 runs instead
    // of 3.
    std::printf("start-up (--version): %.1f ms (median of 21; target < 50 ms)\n",
                Best(21, {QStringLiteral("--version")}));

    // optimize of 5,000,000 candidates.
    std::printf("\noptimize, 5,000,000 candidates, %d workers, load average %.2f\n", ormolan::WorkerCount(),
                LoadAverage());
    const QString ranges = dir.filePath(u"ranges.csv"_s);
    WriteRanges(ranges, FiveMillionRanges());
    const QString text = dir.filePath(u"candidates.txt"_s);
    // Returns seconds, while RunMs returns milliseconds; the divisions by 1000 below bring both to
    // one unit for the ratios.
    const double window = WindowRunAndSave(text);
    // The --text run writes to this same path later, so removing the file makes that run create it
    // anew and frees the disk space meanwhile.
    QFile::remove(text);
    const QString csv = dir.filePath(u"candidates.csv"_s);
    const double csvOnly = RunMs({u"optimize"_s, ranges, u"-o"_s, csv}, &exitCode) / 1000;
    std::printf("ormolan-cli optimize -o CSV: %.2f s (exit %d, %.0f MB)\n", csvOnly, exitCode,
                double(QFileInfo(csv).size()) / 1e6);
    // Removed only after its size is printed, so that the second optimize run also starts without
    // an old CSV.
    QFile::remove(csv);
    const double both = RunMs({u"optimize"_s, ranges, u"-o"_s, csv, u"--text"_s, text}, &exitCode) / 1000;
    std::printf("ormolan-cli optimize -o CSV --text FILE: %.2f s (exit %d)\n", both, exitCode);
    // Both ratios are over the window's run and save together: a window time of 4 s and a CSV time
    // of 6 s would print 1.50.
    std::printf("window run + save %.2f s: the CSV %.2f times it, CSV and --text %.2f times it (target 2)\n",
                window, csvOnly / window, both / window);
    // Compared with the average printed before the optimize runs, this shows how loaded the
    // machine was while they were timed.
    std::printf("load average after: %.2f\n", LoadAverage());
    return 0;
}
