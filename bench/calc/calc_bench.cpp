// Cost of the compute action (the texts read, the design evaluated, the screen transcript
// made) and of its stages, and of the number texts beside the standard-library conversions on
// the same numbers.

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "calc/evaluate.h"
#include "calc/numbertext.h"
#include "screen/capacityrequest.h"
#include "screen/designtexts.h"
#include "screen/screentranscript.h"

using namespace ormolan;

namespace {

// A round pile whose layers differ in their number and strength text alone. The nine strengths
// repeat from the tenth layer on, so the runs with 9 layers use each of them once.
CapacityRequest Request(int layers) {
    CapacityRequest r;
    r.section = SectionType::Round;
    r.sizeText1 = "1000";
    r.sizeText2 = "0";
    r.mode = ResistanceMode::Interpolated;
    r.basis = InterpolationBasis::RockStrength;
    r.coefficientOn = true;
    r.coefficientText = "1.1";
    r.precision = ResultPrecision::TwoDecimals;
    const char* frk[] = {"12", "25", "37.5", "45", "18", "52", "8", "29", "33"};
    for (int i = 0; i < layers; ++i) {
        r.layers.push_back(LayerTexts{QString::number(i + 1), "1.35", "", "", "", frk[i % 9], "9000", "800"});
    }
    return r;
}

// The numbers one run formats: per layer columns 8 to 15 (eight), 16 and 17; then the
// three result edits.
std::vector<double> FormattedNumbers(const CapacityOutcome& o) {
    std::vector<double> v;
    const CapacityResult& r = o.result;
    for (std::size_t i = 0; i < r.layers.size(); ++i) {
        const LayerResult& l = r.layers[i];
        v.insert(v.end(), {l.interpolatedQpr, l.interpolatedQsir, l.usedQpr, l.usedQsir, l.runningQsr, l.qsir,
                           l.sideShare, l.sideShare});
        // The totals stand in the last layer's row alone, so they follow the final group of eight
        // and leave the groups before them aligned.
        if (i + 1 == r.layers.size()) v.insert(v.end(), {r.qu, r.qpr});
    }
    v.insert(v.end(), {r.qu, r.ra, r.endShare});
    return v;
}

void BM_ComputeCapacity(benchmark::State& state) {
    const CapacityRequest request = Request(int(state.range(0)));
    for (auto _ : state) {
        CapacityOutcome o = ComputeCapacity(request);
        benchmark::DoNotOptimize(o);
    }
    // Computed once more after the loop, so that counting the numbers adds nothing to the time.
    state.counters["numbers"] = double(FormattedNumbers(ComputeCapacity(request)).size());
}
BENCHMARK(BM_ComputeCapacity)->Arg(1)->Arg(9);

// The stages of it apart: the texts read into a design, the design evaluated.
void BM_ReadPileDesign(benchmark::State& state) {
    const CapacityRequest request = Request(int(state.range(0)));
    for (auto _ : state) {
        DesignReading d = ReadPileDesign(request);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_ReadPileDesign)->Arg(1)->Arg(9);

void BM_Evaluate(benchmark::State& state) {
    // The texts are read once, before the loop, so the time is the evaluation's alone.
    const PileDesign design = ReadPileDesign(Request(int(state.range(0)))).design;
    for (auto _ : state) {
        Evaluation e = Evaluate(design);
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_Evaluate)->Arg(1)->Arg(9);

// std::to_chars (shortest) on the numbers a run of the same size formats.
void BM_ToCharsSameNumbers(benchmark::State& state) {
    // The run is computed beforehand; the loop times just the conversions.
    const std::vector<double> numbers = FormattedNumbers(ComputeCapacity(Request(int(state.range(0)))));
    char buf[64];
    for (auto _ : state) {
        for (double v : numbers) {
            auto r = std::to_chars(buf, buf + sizeof buf, v);
            benchmark::DoNotOptimize(r.ptr);
        }
        // Makes the compiler treat the bytes written to buf as observed, so it can't drop the
        // writes as dead.
        benchmark::ClobberMemory();
    }
    state.counters["numbers"] = double(numbers.size());
}
BENCHMARK(BM_ToCharsSameNumbers)->Arg(1)->Arg(9);

// The number texts alone of such a run: FormatGeneral for the cells, FormatFixed for the
// share column and the three result edits.
void BM_NumberTextsSameNumbers(benchmark::State& state) {
    const CapacityOutcome o = ComputeCapacity(Request(int(state.range(0))));
    const std::vector<double> numbers = FormattedNumbers(o);
    for (auto _ : state) {
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            // The last three numbers are the result edits, and index 6 of each group of eight is
            // the share column. With one layer (13 numbers) the indexes 6, 10, 11 and 12 are
            // fixed; 8 and 9, the totals, give 0 and 1 modulo 8 and stay general.
            const bool fixed = i + 3 >= numbers.size() || i % 8 == 6;
            benchmark::DoNotOptimize(fixed ? FormatFixed(numbers[i], 7, 2) : FormatGeneral(numbers[i]));
        }
    }
    state.counters["numbers"] = double(numbers.size());
}
BENCHMARK(BM_NumberTextsSameNumbers)->Arg(1)->Arg(9);

// Long fractions, short ones, a whole number and one below 1, so that no single length of text
// decides the result. kTexts spells the same eight numbers in the same order; change both
// together.
const std::array<double, 8> kValues = {9581.857593448869, 4790.929, 73.77049180327869,  0.333333333333333,
                                       1500.25,           1000,     26.229508196721312, 123456.789};

void BM_FormatGeneral(benchmark::State& state) {
    for (auto _ : state) {
        for (double v : kValues) benchmark::DoNotOptimize(FormatGeneral(v));
    }
    // Counts numbers, not passes over the array: 1,000 iterations make 8,000 items, so the rates
    // of the benchmarks over these eight values compare directly.
    state.SetItemsProcessed(std::int64_t(state.iterations() * std::ssize(kValues)));
}
BENCHMARK(BM_FormatGeneral);

void BM_ToCharsShortest(benchmark::State& state) {
    char buf[64];
    for (auto _ : state) {
        for (double v : kValues) {
            auto r = std::to_chars(buf, buf + sizeof buf, v);
            benchmark::DoNotOptimize(r.ptr);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * std::ssize(kValues)));
}
BENCHMARK(BM_ToCharsShortest);

void BM_FormatFixed(benchmark::State& state) {
    for (auto _ : state) {
        for (double v : kValues) benchmark::DoNotOptimize(FormatFixed(v, 7, 2));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * std::ssize(kValues)));
}
BENCHMARK(BM_FormatFixed);

void BM_ToCharsFixed(benchmark::State& state) {
    char buf[64];
    for (auto _ : state) {
        for (double v : kValues) {
            // Two decimals, as 0.33 for 0.333333333333333. The longest text here is 123456.79, far
            // below the 64 bytes of buf; fixed notation of a very large double would not fit.
            auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
            benchmark::DoNotOptimize(r.ptr);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * std::ssize(kValues)));
}
BENCHMARK(BM_ToCharsFixed);

const std::array<const char*, 8> kTexts = {"9581.857593448869",  "4790.929",  "73.77049180327869",
                                           "0.333333333333333",  "1500.25",   "1000",
                                           "26.229508196721312", "123456.789"};

void BM_ParseNumberText(benchmark::State& state) {
    // The QStrings are made before the loop, so neither their allocation nor the Latin-1
    // conversion is timed.
    std::vector<QString> texts;
    texts.reserve(std::size(kTexts));
    for (const char* t : kTexts) texts.push_back(QString::fromLatin1(t));
    for (auto _ : state) {
        for (const QString& t : texts) benchmark::DoNotOptimize(ParseNumberText(t));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * std::ssize(kTexts)));
}
BENCHMARK(BM_ParseNumberText);

void BM_FromChars(benchmark::State& state) {
    // Built ahead of the loop as well, which keeps the comparison with ParseNumberText to the
    // parsing.
    std::vector<std::string> texts(kTexts.begin(), kTexts.end());
    for (auto _ : state) {
        for (const std::string& t : texts) {
            // std::from_chars leaves its target untouched when it fails, so v needs a value of its
            // own before the call.
            double v = 0;
            std::from_chars(t.data(), t.data() + t.size(), v);
            benchmark::DoNotOptimize(v);
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * std::ssize(kTexts)));
}
BENCHMARK(BM_FromChars);

}  // namespace

// Supplies main, which runs the benchmarks that the BENCHMARK lines above registered during static
// initialization.
BENCHMARK_MAIN();
