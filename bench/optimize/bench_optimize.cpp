// Timings of the optimization screen's work on large lists, printed as a table.
//   bench_optimize          1,000,000 candidates; the text-parsing sort on 5,000 rows
//   bench_optimize --full   also the text-parsing sort on all 20,000 rows (minutes)

#include <QString>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

#include "bench_support.h"
#include "calc/numbertext.h"
#include "optimize/enumeration.h"
#include "optimize/listactions.h"
#include "screen/screentranscript.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

using bench::PeakKilobytes;
using bench::Seconds;

// The fixed main screen values that both the enumeration and the bare generator loops start from,
// so each timing works on the same input.
MainScreenSettings Screen() {
    MainScreenSettings s;
    s.row0 = {u"1"_s, u"1.00"_s, u"中风化"_s, u"较完整"_s, u"0.65"_s, u"25.00"_s, u"9000.00"_s, u"800.00"_s};
    s.coefficientText = u"1.1"_s;
    return s;
}

// Round piles: 1000 diameters, 10 depths, 100 strengths = 1,000,000 candidates.
OptimizationRanges MillionRanges() {
    // Starts from the default grid and overwrites only entries 0, 1, 6 and 7; the other entries
    // keep their defaults.
    RangeTexts texts = RangeTextsOf(RangeGridDefaults());
    texts[0] = {u"1"_s, u"1"_s, u"1"_s};
    texts[1] = {u"1000"_s, u"1999"_s, u"1"_s};
    texts[6] = {u"1.0d"_s, u"5.5d"_s, u"0.5d"_s};
    // (59.75 - 35) / 0.25 + 1 = 100 values. The printed labels say 1,000,000 candidates as fixed
    // text, so a change to these steps has to be carried into them.
    texts[7] = {u"35"_s, u"59.75"_s, u"0.25"_s};
    // The ranges are dereferenced without a test, so the texts above must be ones that
    // ReadOptimizationRanges accepts.
    return *ReadOptimizationRanges(texts).ranges;
}

// The exchange sort as written, on keys parsed once.
void LiteralExchangeSort(std::vector<double>& keys) {
    // Pass i leaves the smallest remaining key at i: 3 1 2 becomes 1 3 2, then 1 2 3. Starting j
    // at i adds one comparison of a key with itself, which never swaps. For n keys that is
    // n(n+1)/2 comparisons, 200,010,000 for 20,000.
    const std::size_t n = keys.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i; j < n; ++j)
            if (keys[i] > keys[j]) std::swap(keys[i], keys[j]);
}

// The exchange sort on texts, parsing both texts at every comparison.
void TextExchangeSort(std::vector<QString>& texts) {
    // The same loops with two parses at each comparison: 5,000 texts take 12,502,500 comparisons
    // and so 25,005,000 parses.
    const std::size_t n = texts.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i; j < n; ++j)
            if (ParseNumberText(texts[i]) > ParseNumberText(texts[j])) std::swap(texts[i], texts[j]);
}

}  // namespace

int main(int argc, char** argv) {
    // The option is recognised only as the first argument.
    const bool full = argc > 1 && std::strcmp(argv[1], "--full") == 0;
    const OptimizationRanges ranges = MillionRanges();
    const MainScreenSettings screen = Screen();
    const qint64 count = CountCandidates(ranges);
    std::printf("candidates: %lld\n\n", static_cast<long long>(count));

    // 1. The full enumeration into the list model.
    CandidateTableModel fullList, filtered;
    // Belongs to fullList through the whole run: the sorts in step 5 depend on what earlier calls
    // left in it.
    SortState state;
    // A peak never falls again, so this is read before the first large step; later the
    // enumeration's share could not be told apart.
    const long rssBefore = PeakKilobytes();
    auto start = std::chrono::steady_clock::now();
    EnumerationResult result = EnumerateCandidates(ranges, screen);
    FinishEnumeration(result, fullList, filtered, state);
    const double enumerate = Seconds(start);
    const long rssAfter = PeakKilobytes();
    // Counts the stored rows but divides by the rows the model shows, so the figure departs from
    // sizeof when the two counts differ.
    const double rowBytes =
        double(fullList.rows().storedRows().size() * sizeof(CandidateRow)) / double(fullList.rowCount());

    // 2. ComputeCapacity alone on the same requests (the generator's own cost shown apart).
    start = std::chrono::steady_clock::now();
    // The layer counts are summed and printed later so that the loop has a result that is used.
    qint64 generated = 0;
    for (CandidateGenerator g(ranges, screen); g.next();) generated += g.request().layers.size();
    const double generate = Seconds(start);
    start = std::chrono::steady_clock::now();
    double checksum = 0;
    // A fresh generator builds every request again, so this time includes the building measured
    // just before; the table therefore prints that as "of which".
    for (CandidateGenerator g(ranges, screen); g.next();) checksum += ComputeCapacity(g.request()).result.ra;
    const double compute = Seconds(start);

    // 3. The bare arithmetic of the round pile's formulas on the same values.
    start = std::chrono::steady_clock::now();
    // The clock is already running, so making the three value lists counts as part of the
    // arithmetic.
    double bare = 0;
    const std::vector<double> ds = RangeValues(ranges.diameter), ks = RangeValues(ranges.socketDepth),
                              fs = RangeValues(ranges.rockStrength);
    for (double d : ds)
        for (double k : ks)
            for (double f : fs) {
                // d is in mm, so k * d / 10 is in cm; rounding there gives two decimals of a
                // metre. With k = 1.5 and d = 1005, 150.75 rounds to 151, giving 1.51 m.
                const double hr = std::round(k * d / 10) / 100;
                const double u = std::numbers::pi * d, ap = std::numbers::pi * d * d / 4;
                // Linear between strengths 30 and 60: f = 35 gives qp = 18666.67 and qs = 1333.33.
                const double qp = 16000 + (f - 30) / 30 * 16000, qs = 1200 + (f - 30) / 30 * 800;
                // The divisors turn mm into m and mm² into m². For d = 1000, k = 1, f = 35:
                // 4188.79 + 14660.77 = 18849.56, and half of it, 9424.78, is added to the sum.
                const double qu = qs * hr * u / 1000 + qp * ap / 1e6;
                bare += qu / 2;
            }
    const double arithmetic = Seconds(start);

    std::printf("%-52s %10s\n", "step (1,000,000 candidates)", "seconds");
    std::printf("%-52s %10.3f\n", "enumeration with rows into the model", enumerate);
    std::printf("%-52s %10.3f\n", "ComputeCapacity alone (requests from the generator)", compute);
    std::printf("%-52s %10.3f\n", "  of which building the requests", generate);
    std::printf("%-52s %10.4f\n", "bare arithmetic of the formulas", arithmetic);
    std::printf("%-52s %10.2f\n", "enumeration / ComputeCapacity alone", enumerate / compute);
    std::printf(
        "rows: %d, bytes per row: %.1f (sizeof %zu), peak memory %.1f MB (before enumeration %.1f MB)\n",
        fullList.rowCount(), rowBytes, sizeof(CandidateRow), double(rssAfter) / 1024.0,
        double(rssBefore) / 1024.0);
    std::printf("(checksums %.0f %.0f %lld)\n\n", checksum, bare, static_cast<long long>(generated));

    // 4. Sorting 20,000 rows by Ra in exchange-sort order.
    constexpr int kSmall = 20000;
    CandidateTableModel small;
    {
        // Every 50th candidate, in reverse order, so that the list is far from sorted.
        std::vector<CandidateRow> rows;
        // The highest index is 19999 * 50 = 999950, so fullList needs more rows than that. It must
        // also still be in enumeration order, which is why its own sorts come later.
        for (int i = kSmall - 1; i >= 0; --i) rows.push_back(fullList.rows()[std::size_t(i) * 50]);
        small.setRows(std::move(rows), fullList.format());
    }
    // A state of its own keeps this sort from affecting the later sorts of fullList.
    SortState smallState;
    start = std::chrono::steady_clock::now();
    SortCandidateList(small, 4, smallState);
    const double smallSort = Seconds(start);
    std::printf("%-52s %10.3f\n", "sort 20,000 rows by Ra (exchange order, n log n)", smallSort);
    std::vector<double> keys;
    keys.reserve(kSmall);
    // Read back from the list after its sort and parsed before the clock starts. The reversal
    // below then gives the literal sort an ordered list running the other way, not the order the
    // list's own sort began with.
    for (int i = 0; i < kSmall; ++i) keys.push_back(ParseNumberText(small.text(i, 4)));
    std::reverse(keys.begin(), keys.end());
    start = std::chrono::steady_clock::now();
    LiteralExchangeSort(keys);
    std::printf("%-52s %10.3f\n", "literal exchange sort of 20,000 parsed keys", Seconds(start));

    const int textRows = full ? kSmall : 5000;
    std::vector<QString> texts;
    texts.reserve(std::size_t(textRows));
    // Takes evenly spaced rows from the end backwards: with 5,000 rows the stride is 4 and the
    // indices run 19999, 19995, ... 3; with --full the stride is 1.
    for (int i = 0; i < textRows; ++i) texts.push_back(small.text(kSmall - 1 - i * (kSmall / textRows), 4));
    start = std::chrono::steady_clock::now();
    TextExchangeSort(texts);
    const double textSort = Seconds(start);
    const double scale = double(kSmall) / textRows;
    std::printf("sort %d rows parsing texts at each comparison      %10.3f", textRows, textSort);
    // Comparisons grow with the square of the row count, so 5,000 rows scale by 4 * 4 = 16: 2 s
    // measured would print about 32 s.
    if (!full) std::printf("  (20,000 rows: about %.1f s)", textSort * scale * scale);
    std::printf("\n");

    // 5. Sorting all 1,000,000 rows, then the reverse.
    start = std::chrono::steady_clock::now();
    SortCandidateList(fullList, 4, state);
    const double bigSort = Seconds(start);
    start = std::chrono::steady_clock::now();
    // The same column with the same state is what makes this call a reversal, so it must directly
    // follow the sort above.
    SortCandidateList(fullList, 4, state);
    const double bigReverse = Seconds(start);
    start = std::chrono::steady_clock::now();
    // Starts from the reversed Ra order, not from the enumeration's order.
    SortCandidateList(fullList, 2, state);
    const double bigSizeSort = Seconds(start);
    std::printf("%-52s %10.3f\n", "sort 1,000,000 rows by Ra", bigSort);
    std::printf("%-52s %10.3f\n", "reverse 1,000,000 rows", bigReverse);
    std::printf("%-52s %10.3f\n", "sort 1,000,000 rows by d", bigSizeSort);
    // Hard cases for the exchange order: two alternating keys, and descending keys in pairs.
    std::vector<double> alternating(1000000), pairs(1000000);
    for (std::size_t i = 0; i < alternating.size(); ++i) {
        alternating[i] = double(1 - i % 2);
        // Integer division makes the pairs: 500000, 499999, 499999, 499998, ... The first key and
        // the last, 0, stand alone.
        pairs[i] = double(std::size_t((pairs.size() - i) / 2));  // equal in pairs
    }
    start = std::chrono::steady_clock::now();
    // One element of the order is kept and printed at the end, so that the result is used.
    const std::size_t first = ExchangeSortOrder(alternating).front();
    std::printf("%-52s %10.3f\n", "exchange order of 1,000,000 keys 1 0 1 0 ...", Seconds(start));
    start = std::chrono::steady_clock::now();
    const std::size_t second = ExchangeSortOrder(pairs).front();
    std::printf("%-52s %10.3f\n", "exchange order of 1,000,000 keys in falling pairs", Seconds(start));
    std::printf("(%zu %zu) peak memory %.1f MB\n", first, second, double(PeakKilobytes()) / 1024.0);
    return 0;
}
