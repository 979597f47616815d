// Any range texts through the optimization screen's work: reading the ranges, the enumeration
// (when it yields a bounded number of candidates), both sorts, the filter, the candidate
// files and the calculation books of the last candidate. Nothing may crash, and each step
// keeps what it promises: the sort orders the rows as the exchange sort would, the filter
// keeps exactly the rows inside the window, the files' lines made one at a time are the
// lines made at once, and the books' edits describe the books.
#include <QStringEncoder>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "book/books.h"
#include "calc/numbertext.h"
#include "fuzz_reader.h"
#include "optimize/candidatefile.h"
#include "optimize/enumeration.h"
#include "optimize/listactions.h"
#include "screen/screentranscript.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

// Above this many candidates a run is too slow for fuzzing; the count alone is checked.
constexpr qint64 kMaxFuzzCandidates = 300;

// Ends the run, naming the broken promise's line.
[[noreturn]] void Broken(int line) {
    std::fprintf(stderr, "fuzz_optimize: check on line %d failed\n", line);
    std::abort();
}
#define Check(condition) ((condition) ? void() : Broken(__LINE__))

bool Bad(const QString& text) {
    return text.contains(u"inf"_s, Qt::CaseInsensitive) || text.contains(u"nan"_s, Qt::CaseInsensitive);
}

// The exchange sort itself: for i, then j from i, rows i and j change places when key i is
// greater.
std::vector<quint32> QuadraticExchangeSort(const std::vector<double>& keys) {
    std::vector<double> k = keys;
    std::vector<quint32> order(k.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = quint32(i);
    for (std::size_t i = 0; i < k.size(); ++i)
        for (std::size_t j = i; j < k.size(); ++j)
            if (k[i] > k[j]) {
                std::swap(k[i], k[j]);
                std::swap(order[i], order[j]);
            }
    return order;
}

std::vector<double> Keys(const CandidateTableModel& list, int column) {
    std::vector<double> keys(std::size_t(list.rowCount()));
    for (int r = 0; r < list.rowCount(); ++r) keys[std::size_t(r)] = ParseNumberText(list.text(r, column));
    return keys;
}

std::vector<quint32> Numbers(const CandidateTableModel& list) {
    std::vector<quint32> numbers;
    for (const CandidateRow& row : list.rows()) numbers.push_back(row.number);
    return numbers;
}

void CheckSort(CandidateTableModel& list, int column, SortState& state) {
    const std::vector<quint32> before = Numbers(list);
    const std::vector<double> keys = Keys(list, column);
    const bool fresh = (column == 2 ? state.dOrder : state.raOrder) == SortOrder::Unsorted;
    (void)SortCandidateList(list, column, state);
    const std::vector<quint32> after = Numbers(list);
    Check(after.size() == before.size());
    if (fresh && before.size() >= 2) {
        const std::vector<quint32> order = QuadraticExchangeSort(keys);
        for (std::size_t i = 0; i < order.size(); ++i) Check(after[i] == before[order[i]]);
    } else if (before.size() >= 2) {
        for (std::size_t i = 0; i < after.size(); ++i) Check(after[i] == before[before.size() - 1 - i]);
    }
}

void CheckFile(const CandidateTableModel& list, CandidateFileKind kind) {
    const QString footer = u"计算时间：2026/1/2 3:04:05"_s;
    const QStringList lines = CandidateFileLines(list, kind, footer);
    Check(lines.size() == CandidateFileLineCount(list));
    QStringEncoder gbk("GBK");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        Check(lines[i] == CandidateFileLineAt(list, kind, footer, i));
        Check(!Bad(lines[i]));
        (void)gbk.encode(lines[i]);
        Check(!gbk.hasError());  // a candidate list can always be saved
    }
    Check(lines.last() == footer);
}

// The grid rows of the main screen after the compute action: the inputs, then its writes.
std::vector<GridRowTexts> GridRows(const CapacityRequest& request, const CapacityOutcome& outcome) {
    std::vector<GridRowTexts> rows(request.layers.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < kInputColumns; ++c) rows[r][std::size_t(c)] = request.layers[r][std::size_t(c)];
    for (const ScreenWrite& write : outcome.writes) {
        if (write.kind == ScreenWrite::Kind::EmptyResultCells) {
            for (int r = 0; r < write.row && r < int(rows.size()); ++r)
                for (int c = kInputColumns; c < kGridColumns; ++c)
                    rows[std::size_t(r)][std::size_t(c)].clear();
        } else if (write.kind == ScreenWrite::Kind::Cell) {
            Check(write.row >= 0 && write.row < int(rows.size()) && write.column >= 0 &&
                  write.column < kGridColumns);
            rows[std::size_t(write.row)][std::size_t(write.column)] = write.text;
        }
    }
    return rows;
}

void Apply(QStringList& mirror, const BookEdit& edit) {
    Check(edit.removedTailLines >= 0 && edit.removedTailLines <= mirror.size());
    mirror.resize(mirror.size() - edit.removedTailLines);
    mirror += edit.appendedLines;
}

void CheckBooks(const std::vector<CapacityRequest>& requests) {
    CalculationBookLines state;
    QStringList &table = state.table, &text = state.text;
    QStringList tableMirror, textMirror;
    for (const CapacityRequest& request : requests) {
        const CapacityOutcome outcome = ComputeCapacity(request);
        if (!outcome.ok()) continue;
        PileRecord pile = MakePileRecord(request, outcome.result, GridRows(request, outcome));
        const BooksEdit edit = AddPileToBooks(state, pile, u"计算时间：2026/1/2"_s);
        Check(edit.added);
        Apply(tableMirror, edit.table);
        Apply(textMirror, edit.text);
        Check(table == tableMirror && text == textMirror);
        pile.pileNumber = state.pileCount;  // the number the books gave it
        const QStringList entry = PileBookEntry(pile);
        Check(text.size() > entry.size() && text.mid(text.size() - 1 - entry.size(), entry.size()) == entry);
    }
    while (state.pileCount > 0) {
        const int piles = state.pileCount;
        const RemoveOutcome removed = RemoveLastPile(state);
        Check(removed.booksEmptied == (piles < 2));
        Check(removed.booksEmptied ? table.isEmpty() && text.isEmpty() : !table.isEmpty());
        if (removed.booksEmptied) break;
        Check(state.pileCount == piles - 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    MainScreenSettings settings;
    settings.precision = ResultPrecision(in.Byte() % 5);
    settings.coefficientOn = in.Byte() % 2;
    const int sortSteps = in.Byte();

    // Texts in the order of the grid, each one the window's default once the input ends.
    const RangeGridTexts defaults = RangeGridDefaults();
    RangeTexts texts = RangeTextsOf(defaults);
    for (RangeRowTexts& row : texts)
        for (QString& cell : row) cell = in.TextOr(cell);
    const QString raMin = in.TextOr(defaults[9][1]);
    const QString raMax = in.TextOr(defaults[9][2]);
    settings.coefficientText = in.TextOr(u"1.1"_s);
    settings.row0 = {u"1"_s,    u"1.00"_s,  u"中风化"_s,  u"较完整"_s,
                     u"0.65"_s, u"25.00"_s, u"9000.00"_s, u"800.00"_s};
    for (QString& cell : settings.row0) cell = in.TextOr(cell);

    const RangesReading reading = ReadOptimizationRanges(texts);
    Check(reading.ok() != !reading.error.isEmpty());
    if (!reading.ok()) return 0;
    const OptimizationRanges& ranges = *reading.ranges;
    const qint64 count = CountCandidates(ranges);
    Check(count >= 1);
    if (count > kMaxCandidates) Check(!TooManyCandidatesMessage(count).isEmpty());
    if (count > kMaxFuzzCandidates) return 0;

    EnumerationResult result = EnumerateCandidates(ranges, settings);
    Check(result.end != EnumerationResult::End::TooMany);
    Check(result.rows.size() <= std::size_t(count));
    Check((result.end == EnumerationResult::End::Stopped) == result.stop.has_value());
    if (result.end == EnumerationResult::End::Completed) Check(result.rows.size() == std::size_t(count));
    const int accepted = int(result.rows.size());
    CandidateTableModel full, filtered;
    SortState state;
    const EnumerationOutcome outcome = FinishEnumeration(result, full, filtered, state);
    Check(outcome.end == result.end && outcome.rows == std::size_t(accepted));
    Check(full.rowCount() == accepted);
    for (int r = 0; r < full.rowCount(); ++r)
        for (int c = 0; c < kCandidateColumns; ++c) Check(!Bad(full.text(r, c)));

    // Sorts by d and by Ra in the order the input's bits choose, then the filter.
    for (int step = 0; step < 4; ++step) CheckSort(full, (sortSteps >> step) & 1 ? 4 : 2, state);
    const ListActionOutcome filter = FilterCandidateList(full, raMin, raMax, filtered, state);
    if (const RaWindowReading window = ReadRaWindow(raMin, raMax); window.ok()) {
        std::vector<quint32> kept;
        for (int r = 0; r < full.rowCount(); ++r) {
            const double ra = ParseNumberText(full.text(r, 4));
            if (window.window->lo <= ra && ra <= window.window->hi)
                kept.push_back(full.rows()[std::size_t(r)].number);
        }
        Check(Numbers(filtered) == kept);
        Check(filter.event == ListEvent::Filtered && filter.count == kept.size());
    } else {
        Check(filter.event == ListEvent::RaWindowRefused && filter.error == window.error);
    }
    for (int step = 4; step < 8; ++step) CheckSort(filtered, (sortSteps >> step) & 1 ? 4 : 2, state);
    if (full.rowCount() > 0) CheckFile(full, CandidateFileKind::AllCandidates);
    if (filtered.rowCount() > 0) CheckFile(filtered, CandidateFileKind::FilteredCandidates);

    std::vector<CapacityRequest> piles;
    if (result.previousRequest) piles.push_back(*result.previousRequest);
    if (result.lastRequest) piles.push_back(*result.lastRequest);
    CheckBooks(piles);
    return 0;
}
