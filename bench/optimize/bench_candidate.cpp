// One candidate on one core: the enumeration on one worker (each candidate's design made,
// evaluated, its row made with its numbers as the list's texts read back) against the bare
// arithmetic of the same formulas on the same values, each the median of five runs.
//   bench_candidate [candidates in thousands, 1000 by default]

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "bench_support.h"
#include "optimize/enumeration.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

using bench::Clock;
using bench::Seconds;

MainScreenSettings Screen() {
    MainScreenSettings s;
    s.row0 = {u"1"_s, u"1.00"_s, u"中风化"_s, u"较完整"_s, u"0.65"_s, u"25.00"_s, u"9000.00"_s, u"800.00"_s};
    s.coefficientText = u"1.1"_s;
    return s;
}

// Round piles: `thousands` diameters from 1000 mm, 10 depths (1.0d to 5.5d), 100 strengths
// (35 to 59.75 MPa): every strength is on the line of 较硬岩, 30 to 60 MPa.
OptimizationRanges Ranges(int thousands) {
    RangeTexts texts = RangeTextsOf(RangeGridDefaults());
    texts[0] = {u"1"_s, u"1"_s, u"1"_s};
    texts[1] = {u"1000"_s, QString::number(1000 + thousands - 1), u"1"_s};
    texts[6] = {u"1.0d"_s, u"5.5d"_s, u"0.5d"_s};
    texts[7] = {u"35"_s, u"59.75"_s, u"0.25"_s};
    return *ReadOptimizationRanges(texts).ranges;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int thousands = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const OptimizationRanges ranges = Ranges(thousands);
    const MainScreenSettings screen = Screen();
    const auto count = double(CountCandidates(ranges));
    const std::vector<double> ds = RangeValues(ranges.diameter), ks = RangeValues(ranges.socketDepth),
                              fs = RangeValues(ranges.rockStrength);

    std::vector<double> program, bare;
    double checksum = 0, bareChecksum = 0;
    std::size_t rows = 0;
    for (int run = 0; run < 5; ++run) {
        auto start = Clock::now();
        const EnumerationResult result = EnumerateCandidatesInParallel(ranges, screen, nullptr, 1);
        program.push_back(Seconds(start) / count * 1e9);
        rows = result.rows.size();
        checksum = result.rows.empty() ? 0 : result.rows.back().ra;

        // The formulas of one candidate from its three values, one candidate after the other
        // (the values stepped as the enumeration steps them, nothing of one candidate kept for
        // the next), its Ra kept as a row keeps it: the socket length from the multiple of d at
        // two decimals of a metre, the perimeter and the area of the section, qpr and qsir on
        // the line of 较硬岩 (16000 to 32000 kPa, 1200 to 2000 kPa), Qu and Ra.
        std::vector<double> ra(static_cast<std::size_t>(count));
        start = Clock::now();
        std::size_t id = 0, ik = 0, jf = 0;
        for (double& out : ra) {
            const double d = ds[id], k = ks[ik], f = fs[jf];
            const double hr = std::round(k * d / 10) / 100;
            const double u = std::numbers::pi * d, ap = std::numbers::pi * d * d / 4;
            const double qp = 16000 + (f - 30) / 30 * 16000, qs = 1200 + (f - 30) / 30 * 800;
            const double qu = qs * hr * u / 1000 + qp * ap / 1e6;
            out = qu / 2;
            if (++jf == fs.size()) {
                jf = 0;
                if (++ik == ks.size()) ik = 0, ++id;
            }
        }
        bare.push_back(Seconds(start) / count * 1e9);
        bareChecksum = ra.back();
    }
    const double candidate = Median(program), arithmetic = Median(bare);
    std::printf("%s candidates, one core, median of five runs\n", qPrintable(GroupedCount(qint64(count))));
    std::printf("%-52s %9.2f ns\n", "one candidate (design, evaluation, row)", candidate);
    std::printf("%-52s %9.2f ns\n", "the bare arithmetic of its formulas", arithmetic);
    std::printf("ratio %.1f (target at most 20)\n", candidate / arithmetic);
    std::printf("(%zu rows, last Ra %.6f and %.6f)\n", rows, checksum, bareChecksum);
    return 0;
}
