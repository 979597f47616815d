// Cost of a compute entering the books, with short books and with long ones: appending a
// pile to both books must not grow with the number of piles already there.

#include <benchmark/benchmark.h>

#include <numbers>

#include "book/books.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

// A pile filled in by hand, with no computation run, so the timing below covers the books alone.
// The numbers agree with each other: the three layers of 1.25 add up to hr = 3.75.
PileRecord ThreeLayerPile() {
    PileRecord p;
    p.section = SectionType::Elliptical;
    p.sizeText1 = u"1000"_s;
    p.sizeText2 = u"500"_s;
    // Two half circles of radius 500 joined by a 1000 by 500 rectangle, about 785,398 + 500,000 =
    // 1,285,398; the perimeter is the full circle plus the two straight sides of 500.
    p.area = std::numbers::pi * 500 * 500 + 1000 * 500;
    p.perimeter = std::numbers::pi * 1000 + 1000;
    p.hr = 3.75;
    p.qsr = 5468.2;
    p.qpr = 12000.5;
    // 5468.2 + 12000.5 = 17468.7, the text the last layer's cells carry.
    p.qu = p.qsr + p.qpr;
    p.ra = p.qu / 2;
    p.precision = ResultPrecision::Units;
    p.layerCountText = u"3"_s;
    p.mode = ResistanceMode::LargerOfBoth;
    p.modeText = u"自动插值与人工指定取大值"_s;
    p.basis = InterpolationBasis::WeatheringAndDegree;
    p.basisText = u"岩石风化程度+岩体完整程度(超规)"_s;
    p.thinSediment = true;
    p.coefficientText = u"1.1"_s;
    const QString ranges[] = {u"(5～15]"_s, u"(15～30]"_s, u"(30～60]"_s};
    for (int i = 0; i < 3; ++i) {
        PileLayerRecord layer;
        const QString cells[] = {QString::number(i + 1),
                                 u"1.25"_s,
                                 u"中风化"_s,
                                 u"较完整"_s,
                                 u"0.6"_s,
                                 u"25"_s,
                                 u"9000"_s,
                                 u"800"_s,
                                 u"13666.6666666667"_s,
                                 u"1066.66666666667"_s,
                                 u"13666.6666666667"_s,
                                 u"1066.66666666667"_s,
                                 i == 2 ? u"17468.7"_s : QString(),
                                 i == 2 ? u"12000.5"_s : QString(),
                                 u"4848.45"_s,
                                 u"4188.71579"_s,
                                 u"23.99%"_s,
                                 u"23.99"_s,
                                 u"较软岩"_s,
                                 u"较软岩"_s};
        // The bound is kGridColumns, not the array's length: the 20 texts above must cover each
        // column, or this reads past their end.
        for (int c = 0; c < kGridColumns; ++c) layer.cells[size_t(c)] = cells[c];
        layer.strengthRange = ranges[i];
        p.layers.push_back(layer);
    }
    return p;
}

// Books holding state.range(0) piles; each iteration adds one more pile and, untimed,
// removes it again.
void BM_AddPileToBooks(benchmark::State& state) {
    const PileRecord pile = ThreeLayerPile();
    const QString time = u"计算时间：2026/12/22 UTC 09:05:07"_s;
    CalculationBookLines app;
    // References, not copies, so the counters after the loop see the books as they then stand.
    QStringList &table = app.table, &text = app.text;
    for (int i = 0; i < state.range(0); ++i) AddPileToBooks(app, pile, time);
    for (auto _ : state) {
        BooksEdit edit = AddPileToBooks(app, pile, time);
        benchmark::DoNotOptimize(edit);
        state.PauseTiming();
        // Without this removal the books would grow with the iteration count, and the run for 1
        // pile would end up timing long books.
        RemoveLastPile(app);
        state.ResumeTiming();
    }
    state.counters["table_lines"] = double(table.size());
    state.counters["text_lines"] = double(text.size());
}
BENCHMARK(BM_AddPileToBooks)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
