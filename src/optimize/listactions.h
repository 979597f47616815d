#pragma once
// Sorting and filtering the candidate lists.

#include <QString>
#include <span>
#include <vector>

#include "book/appstate.h"
#include "calc/capacity.h"
#include "optimize/candidates.h"

namespace ormolan {

// The order in which the exchange sort leaves the rows: for i from 0 to n-1 and j from i to
// n-1, rows i and j are exchanged when the key of row i is greater than that of row j. It
// is not stable: keys 2, 1, 2, 1 in rows A, B, C, D end as B, D, C, A. Returns the
// permutation: position i of the result holds the row that was at order[i]. Computed in
// O(n log n) without running the quadratic method (see the source for why it is the same
// order).
std::vector<quint32> ExchangeSortOrder(std::span<const double> keys);

// What a list action shows in lb_YHxingxi and does to the buttons.
struct ListActionOutcome {
    QString message;
    Argb colour = kBlack;
    bool enableSave = false;      // enable cbt_YHsave
    bool disableSave = false;     // disable cbt_YHsave
    bool disableFilter = false;   // disable cbt_YHsaixuan
    bool selectFirstRow = false;  // select the cell of the clicked column in row 0
    bool showFiltered = false;    // show Grid3_Youhuasaixuan, hide Grid2_Youhuajieguo
};

// A click on the header of `column` (its index at creation) of `list`.
ListActionOutcome SortCandidateList(CandidateTableModel& list, int column, SortState& state);

// A click of cbt_YHsaixuan: reads the Ra window from cells (1,9) and (2,9), and copies the
// rows of `full` whose Ra lies in it, in their present order, into `filtered`.
ListActionOutcome FilterCandidateList(const CandidateTableModel& full, const QString& minText,
                                      const QString& maxText, CandidateTableModel& filtered, SortState& state,
                                      AppState& app);

}  // namespace ormolan
