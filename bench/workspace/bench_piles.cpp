// Cost of the pile list's changes with short and long lists: a compute entering the books and
// the removal of the last pile edit the books at their end, whatever their length; a rename or
// a move in the middle makes the books again from the piles' formatted lines.

#include <benchmark/benchmark.h>

#include "screen/screentranscript.h"
#include "workspace/mainscreenstate.h"
#include "workspace/workspace.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

// A workspace holding `n` three-layer piles, and the request and computed pile of one more.
struct Filled {
    Workspace workspace;
    CapacityRequest request;
    ComputedPile pile;

    explicit Filled(qsizetype n) {
        MainScreenState s = StartState();
        ChangeLayerCount(s, 3);
        for (int row = 1; row < 3; ++row)
            for (int column = 1; column < kInputColumns; ++column)
                SetCell(s, row, LayerColumn(column), s.rows[0][size_t(column)]);
        request = RequestOf(s);
        const CapacityOutcome outcome = ComputeCapacity(request);
        pile = ComputedPileOf(request, outcome);
        for (qsizetype i = 0; i < n; ++i) workspace.addPile(request, pile, u"计算时间：2026/12/22 9:15:02"_s);
    }
};

void BM_ComputeEntersTheBooks(benchmark::State& state) {
    Filled f(state.range(0));
    for (auto _ : state) {
        f.workspace.addPile(f.request, f.pile, u"计算时间：2026/12/22 9:16:40"_s);
        f.workspace.removeLastPile();
    }
    state.SetLabel("a compute and the viewer's x");
}

void BM_RenameInTheMiddle(benchmark::State& state) {
    Filled f(state.range(0));
    const qsizetype middle = state.range(0) / 2;
    bool other = false;
    for (auto _ : state) {
        f.workspace.renamePile(middle, other ? u"P1"_s : u"P2"_s);
        other = !other;
    }
}

void BM_MoveAndUndo(benchmark::State& state) {
    Filled f(state.range(0));
    for (auto _ : state) {
        const PileList before = f.workspace.piles();
        f.workspace.movePile(0, 1);
        f.workspace.restorePiles(before);
    }
    state.SetLabel("a move and its undo");
}

}  // namespace

BENCHMARK(BM_ComputeEntersTheBooks)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenameInTheMiddle)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveAndUndo)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
