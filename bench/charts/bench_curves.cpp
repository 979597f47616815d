// Both capacity curves of a 9-layer pile: about 160 computes of 9 layers (target: under 20 ms).

#include <benchmark/benchmark.h>

#include "screen/curves.h"

using namespace ormolan;

namespace {

// The loop index drives three texts of each layer: 5 + 7 * i, 3000 + 1000 * i and 300 + 100 * i,
// so the layer with i = 2 gets 19, 5000 and 500. A round section has "0" as its second size.
CapacityRequest NineLayers(ResistanceMode mode, SectionType section) {
    CapacityRequest r;
    r.section = section;
    r.sizeText1 = "1200";
    r.sizeText2 = section == SectionType::Round ? "0" : "800";
    r.mode = mode;
    for (int i = 0; i < kMaxLayers; ++i)
        r.layers.push_back(LayerTexts{QString::number(i + 1), "0.8", "", "", "", QString::number(5 + 7 * i),
                                      QString::number(3000 + 1000 * i), QString::number(300 + 100 * i)});
    return r;
}

void BM_CurvesOfANineLayerPile(benchmark::State& state) {
    // The two ranges arrive in the order of Args, mode first and section second, as ints cast back
    // to their enums.
    const CapacityRequest pile = NineLayers(ResistanceMode(state.range(0)), SectionType(state.range(1)));
    for (auto _ : state) {
        CapacityCurves curves = ComputeCapacityCurves(pile);
        benchmark::DoNotOptimize(curves);
    }
    // The label recomputes both curves after the timed loop, so counting their points adds nothing
    // to the measured time.
    state.SetLabel("points: " + std::to_string(ComputeSocketCurve(pile).points.size()) + " + " +
                   std::to_string(ComputeSizeCurve(pile).points.size()));
}
BENCHMARK(BM_CurvesOfANineLayerPile)
    ->ArgNames({"mode", "section"})
    ->Args({int(ResistanceMode::Interpolated), int(SectionType::Round)})
    ->Args({int(ResistanceMode::LargerOfBoth), int(SectionType::Rectangular)})
    ->Unit(benchmark::kMillisecond);

void BM_SocketCurveCsv(benchmark::State& state) {
    // The curve is built once before the loop, which leaves only the CSV writing in the timing.
    const SocketCurve curve =
        ComputeSocketCurve(NineLayers(ResistanceMode::Interpolated, SectionType::Round));
    for (auto _ : state) benchmark::DoNotOptimize(SocketCurveCsv(curve));
}
BENCHMARK(BM_SocketCurveCsv)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
