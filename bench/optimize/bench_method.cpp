// The optimization's 5,000,000 candidates with 采用 = 两者取小 (JGJ/T 72-2017 and JGJ 94-2008
// article 5.3.9 evaluated for every candidate, the smaller Ra listed) against JGJ/T 72-2017
// alone. Reference: within 1.3 times the time of JGJ/T 72-2017 alone. The runs alternate, each
// twice, and the faster of each pair is compared, so that other work on the machine weighs on
// both alike; the evaluations alone on one thread show what the second method costs itself.
// ORMOLAN_THREADS sets the number of workers of the parallel runs.
//   bench_method

#include <algorithm>
#include <cstdio>

#include "bench_support.h"
#include "optimize/enumeration.h"
#include "work/workers.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

using bench::Clock;
using bench::Seconds;

MainScreenSettings Screen(CapacityMethod method) {
    MainScreenSettings s;
    s.row0 = {u"1"_s, u"1.00"_s, u"中风化"_s, u"较完整"_s, u"0.65"_s, u"25.00"_s, u"9000.00"_s, u"800.00"_s};
    s.coefficientText = u"1.1"_s;
    s.method.adopted = method;
    return s;
}

// Round piles: 5000 diameters, 10 socket depths (1.0d to 5.5d: hard rock beyond table 5.3.9's
// last column from 4.0d on), 100 strengths = 5,000,000 candidates.
OptimizationRanges FiveMillionRanges() {
    RangeTexts texts = RangeTextsOf(RangeGridDefaults());
    texts[0] = {u"1"_s, u"1"_s, u"1"_s};
    texts[1] = {u"1000"_s, u"5999"_s, u"1"_s};
    texts[6] = {u"1.0d"_s, u"5.5d"_s, u"0.5d"_s};
    texts[7] = {u"35"_s, u"59.75"_s, u"0.25"_s};
    return *ReadOptimizationRanges(texts).ranges;
}

struct Run {
    double seconds = 0;
    std::size_t rows = 0;
    double sum = 0;  // of the listed Ra, so that nothing is optimized away
};

Run Enumerate(const OptimizationRanges& ranges, CapacityMethod method, int workers) {
    const auto start = Clock::now();
    const EnumerationResult r = EnumerateCandidatesInParallel(ranges, Screen(method), nullptr, workers);
    Run run{Seconds(start), r.rows.size(), 0};
    for (const CandidateRow& row : r.rows) run.sum += row.ra;
    return run;
}

// The evaluations alone on one thread, no rows kept.
Run EvaluateAlone(const OptimizationRanges& ranges, CapacityMethod method) {
    const auto start = Clock::now();
    Run run;
    for (CandidateGenerator g(ranges, Screen(method)); g.next(); ++run.rows) {
        const Evaluation e = g.evaluate();
        run.sum += e.result.adopted.ra;
    }
    run.seconds = Seconds(start);
    return run;
}

void Report(const char* what, const Run& alone, const Run& both, bool reference = true) {
    const double ratio = both.seconds / alone.seconds;
    std::printf("%-44s %9.3f s %9.3f s %7.2f  %s\n", what, alone.seconds, both.seconds, ratio,
                !reference     ? "(the evaluation itself, without the run's rows)"
                : ratio <= 1.3 ? "(reference 1.30: met)"
                               : "(reference 1.30: missed)");
}

}  // namespace

int main() {
    const OptimizationRanges ranges = FiveMillionRanges();
    const int workers = WorkerCount();
    std::printf("candidates: %lld, workers: %d\n\n", static_cast<long long>(CountCandidates(ranges)),
                workers);
    std::printf("%-44s %11s %11s %7s\n", "5,000,000 round candidates", "JGJ/T 72", "两者取小", "ratio");

    Run alone{1e9, 0, 0}, both{1e9, 0, 0};
    for (int pass = 0; pass < 2; ++pass) {
        const Run a = Enumerate(ranges, CapacityMethod::JgjT72, workers);
        const Run b = Enumerate(ranges, CapacityMethod::Smaller, workers);
        if (a.seconds < alone.seconds) alone = a;
        if (b.seconds < both.seconds) both = b;
    }
    Report("enumeration on every worker", alone, both);
    Run alone1{1e9, 0, 0}, both1{1e9, 0, 0};
    for (int pass = 0; pass < 2; ++pass) {
        const Run a = Enumerate(ranges, CapacityMethod::JgjT72, 1);
        const Run b = Enumerate(ranges, CapacityMethod::Smaller, 1);
        if (a.seconds < alone1.seconds) alone1 = a;
        if (b.seconds < both1.seconds) both1 = b;
    }
    Report("enumeration on one worker", alone1, both1);
    const Run one = EvaluateAlone(ranges, CapacityMethod::JgjT72);
    const Run two = EvaluateAlone(ranges, CapacityMethod::Smaller);
    Report("the evaluations alone, one thread", one, two, false);
    std::printf("\nrows listed: %zu and %zu; Ra summed %.6g and %.6g (两者取小 is never the larger)\n",
                alone.rows, both.rows, alone.sum, both.sum);
    std::printf("one evaluation: JGJ/T 72-2017 alone %.3f us, 两者取小 %.3f us\n", one.seconds / 5.0,
                two.seconds / 5.0);
    return 0;
}
