#pragma once
// Sorting and filtering the candidate lists.

#include <QString>
#include <optional>
#include <span>
#include <vector>

#include "optimize/candidates.h"
#include "optimize/ranges.h"
#include "screen/capacityrequest.h"
#include "work/workers.h"

namespace ormolan {

// The order in which the exchange sort leaves the rows: for i from 0 to n-1 and j from i to
// n-1, rows i and j are exchanged when the key of row i is greater than that of row j. It
// is not stable: keys 2, 1, 2, 1 in rows A, B, C, D end as B, D, C, A. Returns the
// permutation: position i of the result holds the row that was at order[i]. Computed in
// O(n log n) without running the quadratic method (see the source for why it is the same
// order), on `workers` threads.
std::vector<quint32> ExchangeSortOrder(std::span<const double> keys, int workers = 1);

// What a list action did; the optimization state says it in words and colour and enables
// the buttons by it (workspace/optimizestate.h).
enum class ListEvent : quint8 {
    None,             // a stopped sort: nothing changed
    NothingToSort,    // fewer than two rows
    NotSortable,      // a column other than d (2) and Ra (4)
    Sorted,           // `column` now in `order`
    RaWindowRefused,  // the Ra window's texts are refused: `error`
    Filtered,         // `count` rows kept in the filtered list, which is shown
};
struct ListActionOutcome {
    ListEvent event = ListEvent::None;
    int column = 0;                         // Sorted: 2 or 4
    SortOrder order = SortOrder::Unsorted;  // Sorted: Ascending or Descending
    std::size_t count = 0;                  // Filtered
    QString error;                          // RaWindowRefused: ReadRaWindow's message
};

// A click on the header of `column` (its index at creation) of `list`.
ListActionOutcome SortCandidateList(CandidateTableModel& list, int column, SortState& state);

// The long part of a sort, for a background thread. SortNeedsOrder: the click asks for a
// new order (an unsorted column 2 or 4 of two rows or more) rather than a reverse or a
// message alone. CandidateSortOrder: that order, the keys read on `workers` threads with
// `control` (may be null) counting the rows read; empty when stopped. The list must not
// change meanwhile. SortCandidateList with `order` then does the rest on the GUI thread;
// with an order of another size (a stopped sort) it changes nothing and says nothing.
bool SortNeedsOrder(const CandidateTableModel& list, int column, const SortState& state);
std::vector<quint32> CandidateSortOrder(CandidateRowsView rows, const CandidateListFormat& format, int column,
                                        JobControl* control = nullptr, int workers = WorkerCount());
ListActionOutcome SortCandidateList(CandidateTableModel& list, int column, SortState& state,
                                    const std::vector<quint32>& order);
// For a long list the new order is made on the workers too, and no row moves: ListOrderOf
// gives, from the places CandidateSortOrder found, the order in which the list is to read
// its stored rows (a column not sorted yet); ReversedListOrder the list's order reversed (a
// sorted one). ApplyListOrder then puts that order in the list's place, so the GUI thread
// only swaps, and `order` holds the previous order, to be freed off the GUI thread. An
// order of another size (a stopped sort) changes nothing and says nothing.
std::vector<quint32> ListOrderOf(CandidateRowsView rows, std::vector<quint32> places,
                                 int workers = WorkerCount());
std::vector<quint32> ReversedListOrder(CandidateRowsView rows, int workers = WorkerCount());
ListActionOutcome ApplyListOrder(CandidateTableModel& list, int column, SortState& state,
                                 std::vector<quint32>& order);

// The filter: reads the Ra window from its two texts (the minimum and the maximum), and makes
// `filtered` the list of the rows of `full` whose Ra lies in it, in their present order: a
// view of full's stored rows (their places), no row copied.
ListActionOutcome FilterCandidateList(const CandidateTableModel& full, const QString& minText,
                                      const QString& maxText, CandidateTableModel& filtered,
                                      SortState& state);
// The long part of a filter, for a background thread: the places among the stored rows (the
// indices into rows.storedRows()) of the rows whose shown Ra lies in `window` (ReadRaWindow of
// the two cells, read first on the GUI thread), in the list's order, read on `workers` threads
// with `control` (may be null) counting the rows read; nullopt when stopped. FinishFilter then
// does the rest of FilterCandidateList on the GUI thread, `full` unchanged meanwhile.
std::optional<std::vector<quint32>> PlacesInRaWindow(CandidateRowsView rows,
                                                     const CandidateListFormat& format,
                                                     const RaWindow& window, JobControl* control = nullptr,
                                                     int workers = WorkerCount());
ListActionOutcome FinishFilter(const CandidateTableModel& full, std::vector<quint32> places,
                               CandidateTableModel& filtered, SortState& state);

}  // namespace ormolan
