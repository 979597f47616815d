// The optimization screen's long work on the worker pool, on 5,000,000 candidates:
// the enumeration on every core against one thread, the save against a plain write of the
// same bytes, sort and filter. ORMOLAN_THREADS sets the number of workers.
//   bench_parallel [folder for the files, default the current folder]
//   bench_parallel --scaling   the enumeration alone on 1, 2, 4, 8, ... workers

#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "bench_support.h"
#include "book/bookfile.h"
#include "optimize/candidatefile.h"
#include "optimize/enumeration.h"
#include "optimize/listactions.h"
#include "screen/screentranscript.h"
#include "work/workers.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

using bench::Clock;
using bench::PeakKilobytes;
using bench::Seconds;

// CPU time of the process so far, every thread's user and system time.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The machine's load average over the last minute: other work takes cores from the workers.
double Load() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

MainScreenSettings Screen() {
    MainScreenSettings s;
    s.row0 = {u"1"_s, u"1.00"_s, u"中风化"_s, u"较完整"_s, u"0.65"_s, u"25.00"_s, u"9000.00"_s, u"800.00"_s};
    s.coefficientText = u"1.1"_s;
    return s;
}

// Round piles: 5000 diameters, 10 depths, 100 strengths = 5,000,000 candidates.
OptimizationRanges FiveMillionRanges() {
    RangeTexts texts = RangeTextsOf(RangeGridDefaults());
    texts[0] = {u"1"_s, u"1"_s, u"1"_s};
    texts[1] = {u"1000"_s, u"5999"_s, u"1"_s};
    texts[6] = {u"1.0d"_s, u"5.5d"_s, u"0.5d"_s};
    texts[7] = {u"35"_s, u"59.75"_s, u"0.25"_s};
    return *ReadOptimizationRanges(texts).ranges;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--scaling") == 0) {
        const OptimizationRanges ranges = FiveMillionRanges();
        double one = 0;
        for (int w = 1;; w = std::min(w * 2, AvailableCores())) {
            const auto start = Clock::now();
            const EnumerationResult r = EnumerateCandidatesInParallel(ranges, Screen(), nullptr, w);
            const double s = Seconds(start);
            if (w == 1) one = s;
            // The same candidates on w plain threads, each with a generator of its own and no
            // rows kept: what the machine gives for the evaluation alone.
            const auto bare = Clock::now();
            std::vector<std::thread> threads;
            threads.reserve(std::size_t(w));
            const qint64 n = r.candidateCount, share = (n + w - 1) / w;
            for (int t = 0; t < w; ++t)
                threads.emplace_back([&, t] {
                    CandidateGenerator g(ranges, Screen());
                    g.seek(t * share);
                    double sum = 0;
                    for (qint64 i = t * share; i < std::min(n, (t + 1) * share); ++i, g.next())
                        sum += g.evaluate().result.ra;
                    if (sum < 0) std::printf("?");
                });
            for (std::thread& t : threads) t.join();
            std::printf(
                "%2d workers: %.3f s, speed-up %.2f (%zu rows); the evaluation alone on %d threads %.3f s\n",
                w, s, one / s, r.rows.size(), w, Seconds(bare));
            if (w == AvailableCores()) break;
        }
        return 0;
    }
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const int cores = AvailableCores();
    const int workers = WorkerCount();
    const OptimizationRanges ranges = FiveMillionRanges();
    const MainScreenSettings screen = Screen();
    const qint64 count = CountCandidates(ranges);
    std::printf("candidates: %lld, cores the process may use: %d, workers: %d, load average %.2f\n\n",
                static_cast<long long>(count), cores, workers, Load());

    // 1. The run on every worker first, so that the peak memory is its own.
    const long rssBefore = PeakKilobytes();
    auto start = Clock::now();
    double cpu = CpuSeconds();
    EnumerationResult many = EnumerateCandidatesInParallel(ranges, screen, nullptr, workers);
    const double manySeconds = Seconds(start);
    const double manyCpu = CpuSeconds() - cpu;
    const long rssAfter = PeakKilobytes();
    CandidateTableModel full, filtered;
    SortState state;
    FinishEnumeration(many, full, filtered, state);

    start = Clock::now();
    cpu = CpuSeconds();
    const EnumerationResult one = EnumerateCandidatesInParallel(ranges, screen, nullptr, 1);
    const double oneSeconds = Seconds(start);
    const double oneCpu = CpuSeconds() - cpu;
    const bool same = one.rows.size() == full.rows().size() &&
                      std::equal(one.rows.begin(), one.rows.end(), full.rows().begin(),
                                 [](const CandidateRow& a, const CandidateRow& b) {
                                     return a.ra == b.ra && a.qu == b.qu && a.number == b.number;
                                 });

    // 2. The candidates' evaluation alone on one thread, on the same designs.
    start = Clock::now();
    double checksum = 0;
    for (CandidateGenerator g(ranges, screen); g.next();) checksum += g.evaluate().result.ra;
    const double computeSeconds = Seconds(start);

    // 3. How soon a stop request ends a run.
    JobControl control;
    EnumerationResult stopped;
    std::thread run([&] { stopped = EnumerateCandidatesInParallel(ranges, screen, &control, workers); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    start = Clock::now();
    control.requestStop();
    run.join();
    const double stopSeconds = Seconds(start);

    const double speedUp = oneSeconds / manySeconds;
    const double target = 0.6 * std::min(workers, 16);
    std::printf("%-58s %10s\n", "step (5,000,000 candidates)", "seconds");
    std::printf("%-58s %10.3f\n", "enumeration, one worker", oneSeconds);
    std::printf("%-58s %10.3f\n", "enumeration, every worker", manySeconds);
    std::printf("%-58s %10.3f\n", "the evaluation alone, one thread", computeSeconds);
    std::printf("speed-up %.2f on %d workers (target %.1f: %s); rows the same: %s\n", speedUp, workers,
                target, speedUp >= target ? "met" : "missed", same ? "yes" : "NO");
    // Wall time on a loaded machine measures the other work too; the CPU time of the run on
    // every worker against the one-thread run is what the parallel run itself costs.
    std::printf("CPU time: one worker %.3f s, every worker %.3f s (%.2f of it); load average now %.2f\n",
                oneCpu, manyCpu, manyCpu / oneCpu, Load());
    std::printf("worker run per core against the evaluation alone: %.2f\n",
                computeSeconds / manySeconds / std::max(1, workers));
    std::printf("stop request to the end of the run: %.1f ms (%s)\n", stopSeconds * 1000,
                stopped.end == EnumerationResult::End::Cancelled ? "cancelled" : "not cancelled");
    std::printf("peak memory of the run: %.1f MB for %zu rows = %.1f bytes a row (sizeof %zu)\n\n",
                double(rssAfter - rssBefore) / 1024.0, full.rows().size(),
                double(rssAfter - rssBefore) * 1024.0 / double(full.rows().size()), sizeof(CandidateRow));

    // 4. The save against a plain write of the same bytes, taken in turns: save, write, save,
    // write; the second save against the mean of the writes.
    const QString path = folder + u"/bench_candidates.txt"_s, plain = folder + u"/bench_plain.txt"_s;
    const auto save = [&] {
        const auto began = Clock::now();
        const CandidateSaveResult saved = SaveCandidateFile(
            path, full.rows(), full.format(), CandidateFileKind::AllCandidates, u"计算时间：-"_s);
        if (saved.end != CandidateSaveResult::End::Saved)
            std::printf("save failed: %s\n", qPrintable(saved.error));
        return Seconds(began);
    };
    save();
    QByteArray bytes;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    }
    // A plain write in 1 MB blocks; with `sync` also fsync, as the safe save's commit does.
    const auto write = [&](bool sync) {
        const auto began = Clock::now();
        QFile file(plain);
        if (file.open(QIODevice::WriteOnly))
            for (qsizetype from = 0; from < bytes.size(); from += 1 << 20)
                file.write(bytes.constData() + from, std::min<qsizetype>(1 << 20, bytes.size() - from));
        file.flush();
        if (sync) fsync(file.handle());
        file.close();
        return Seconds(began);
    };
    double plainSeconds = write(false), syncedSeconds = write(true);
    const double saveSeconds = save();
    plainSeconds = (plainSeconds + write(false)) / 2;
    syncedSeconds = (syncedSeconds + write(true)) / 2;
    const double mb = double(bytes.size()) / 1e6;
    std::printf("save %.0f MB: %.3f s = %.0f MB/s\n", mb, saveSeconds, mb / saveSeconds);
    std::printf("plain write with fsync %.3f s = %.0f MB/s: ratio %.2f (target 0.5)\n", syncedSeconds,
                mb / syncedSeconds, syncedSeconds / saveSeconds);
    std::printf("plain write into the page cache %.3f s = %.0f MB/s: ratio %.2f\n", plainSeconds,
                mb / plainSeconds, plainSeconds / saveSeconds);
    // The same bytes through the program's safe save, in blocks as the save hands them.
    start = Clock::now();
    qsizetype at = 0;
    WriteFileSafely(plain, [&](QByteArray& block, QString&) {
        block = bytes.mid(at, 600000);
        at += 600000;
        return at < bytes.size();
    });
    std::printf("the same bytes through WriteFileSafely: %.0f MB/s\n", mb / Seconds(start));
    QFile::remove(path);
    QFile::remove(plain);
    // Formatting alone, one thread, on a million rows.
    start = Clock::now();
    qsizetype formatted = 0;
    {
        QByteArray buffer;
        const std::span<const CandidateRow> rows(full.rows().storedRows());
        for (qsizetype from = 0; from < 1000000; from += 4096) {
            buffer.clear();
            AppendCandidateFileRows(buffer, rows.subspan(std::size_t(from), 4096), full.format(), from,
                                    count);
            formatted += buffer.size();
        }
    }
    const double formatSeconds = Seconds(start);
    std::printf("formatting alone on one thread: %.0f MB/s (%.2f us a row)\n\n",
                double(formatted) / 1e6 / formatSeconds, formatSeconds / 1e6 * 1e6);
    // Formatting alone on every worker, no writing.
    start = Clock::now();
    std::atomic<qint64> formattedMany{0};
    RunInBlocks(count, 4096, workers, [&](qint64 b, qint64 e) {
        QByteArray buffer;
        AppendCandidateFileRows(buffer, full.rows().storedRows().subspan(std::size_t(b), std::size_t(e - b)),
                                full.format(), b, count);
        formattedMany += buffer.size();
        return true;
    });
    std::printf("formatting alone on %d workers: %.0f MB/s\n\n", workers,
                double(formattedMany.load()) / 1e6 / Seconds(start));

    // 5. Filter and sort.
    start = Clock::now();
    FilterCandidateList(full, u"20000"_s, u"60000"_s, filtered, state);
    const double filterSeconds = Seconds(start);
    start = Clock::now();
    SortCandidateList(full, 4, state);
    const double sortRa = Seconds(start);
    start = Clock::now();
    SortCandidateList(full, 4, state);
    const double reverseRa = Seconds(start);
    start = Clock::now();
    SortCandidateList(full, 2, state);
    const double sortD = Seconds(start);
    std::printf("%-58s %10.3f\n", "filter 5,000,000 rows (target 0.3)", filterSeconds);
    std::printf("%-58s %10.3f\n", "sort 5,000,000 rows by Ra (target 1)", sortRa);
    std::printf("%-58s %10.3f\n", "reverse 5,000,000 rows", reverseRa);
    std::printf("%-58s %10.3f\n", "sort 5,000,000 rows by d (target 1)", sortD);
    std::printf("(%zu filtered, checksum %.0f)\n", std::size_t(filtered.rowCount()), checksum);
    return 0;
}
