#include "listactions.h"

#include <algorithm>
#include <numeric>

#include "calc/numbertext.h"
#include "optimize/ranges.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

std::vector<quint32> ExactExchangeSortOrder(std::span<const double> keys) {
    const std::size_t n = keys.size();
    std::vector<double> key(keys.begin(), keys.end());
    std::vector<quint32> order(n);
    std::iota(order.begin(), order.end(), quint32(0));
    for (std::size_t i = 0; i < n; ++i) {
        // Row i meets rows i+1.. in turn and is exchanged with each strictly smaller one,
        // so it holds the running minimum while the rows it leaves behind move outward.
        double current = key[i];
        quint32 currentRow = order[i];
        for (std::size_t j = i + 1; j < n; ++j) {
            if (current > key[j]) {
                std::swap(current, key[j]);
                std::swap(currentRow, order[j]);
            }
        }
        key[i] = current;
        order[i] = currentRow;
    }
    return order;
}

std::vector<quint32> ExchangeSortOrder(std::span<const double> keys) {
    if (keys.size() <= kExactExchangeSortLimit) return ExactExchangeSortOrder(keys);
    std::vector<quint32> order(keys.size());
    std::iota(order.begin(), order.end(), quint32(0));
    std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return keys[a] < keys[b]; });
    return order;
}

ListActionOutcome SortCandidateList(CandidateTableModel& list, int column, SortState& state) {
    ListActionOutcome out;
    const int n = list.rowCount();
    if (n < 2) {
        out.message = u"无需排序"_s;
        return out;
    }
    out.selectFirstRow = true;
    if (column != 2 && column != 4) {
        out.message = u"仅支持d、Ra排序"_s;
        return out;
    }
    SortOrder& moved = column == 2 ? state.dOrder : state.raOrder;
    SortOrder& other = column == 2 ? state.raOrder : state.dOrder;
    if (moved == SortOrder::Unsorted) {
        // Keys are read once, from the texts the list shows.
        std::vector<double> keys(static_cast<std::size_t>(n));
        for (int r = 0; r < n; ++r) keys[std::size_t(r)] = ParseNumberText(list.text(r, column));
        list.permuteRows(ExchangeSortOrder(keys));
        moved = SortOrder::Ascending;
    } else {
        list.reverseRows();
        moved = moved == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
    }
    other = SortOrder::Unsorted;
    const bool ascending = moved == SortOrder::Ascending;
    if (column == 2)
        out.message = ascending ? u"d升序排列完成"_s : u"d降序排列完成"_s;
    else
        out.message = ascending ? u"Ra升序排列完成"_s : u"Ra降序排列完成"_s;
    list.setSortHeaders(state);
    out.enableSave = true;
    return out;
}

ListActionOutcome FilterCandidateList(const CandidateTableModel& full, const QString& minText,
                                      const QString& maxText, CandidateTableModel& filtered, SortState& state,
                                      AppState& app) {
    ListActionOutcome out;
    const RaWindowReading reading = ReadRaWindow(minText, maxText);
    if (!reading.ok()) {
        out.message = reading.error;
        out.colour = kRed;
        return out;
    }
    const RaWindow window = *reading.window;
    std::vector<CandidateRow> kept;
    const int n = full.rowCount();
    for (int r = 0; r < n; ++r) {
        const double ra = ParseNumberText(full.text(r, 4));
        if (window.lo <= ra && ra <= window.hi) kept.push_back(full.rows()[std::size_t(r)]);
    }
    const std::size_t count = kept.size();
    filtered.setRows(std::move(kept), full.format());
    out.showFiltered = true;
    out.disableFilter = true;
    if (count == 0) {
        out.message = u"无满足条件桩，调整区间再筛选"_s;
        out.disableSave = true;
    } else {
        out.message = u"筛选完成，桩数："_s + QString::number(count) + u" 根"_s;
        out.enableSave = true;
        app.SaveTarget = 1;
    }
    state = SortState{};
    filtered.resetRaHeader();
    return out;
}

}  // namespace ormolan
