#include "listactions.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "calc/numbertext.h"
#include "optimize/ranges.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

namespace {

// Why the order can be had without the quadratic method.
//
// Pass i of the exchange sort walks the chain of successive strict minima of rows i..n-1:
// m0 = row i, m1 = the first later row with a smaller key, m2 = the first row after m1 with
// a key smaller than m1's, ... up to mk, the first row holding the smallest key. Writing
// the rows as m0 B0 m1 B1 ... mk Bk (Bt the rows between mt and mt+1, all with keys >= mt),
// the pass leaves mk at position i followed by B0 m0 B1 m1 ... Bk-1 mk-1 Bk: every chain
// row moves behind its block. Three facts follow.
//  1. The final keys ascend, so only the order within a class of equal keys w matters.
//     The rows with keys > w never change the relative order of the others, so a class
//     evolves exactly as in the sort of the rows with keys <= w alone.
//  2. In that sort a row x of class w moves only while it belongs to the run of class-w
//     rows at the front of the unsorted part (before the first row with a smaller key):
//     at each pass the first row of that run moves to its end. Rows with smaller keys only
//     move rightwards, so the run only grows.
//  3. Every pass takes exactly one smaller-keyed row from before a row x that is not yet
//     in the run (either the extracted minimum, or the one chain row that jumps over x).
//     So x joins the run at the start of pass g(x), the number of rows with a smaller key
//     that stand before x in the original list.
// Hence, for each class: start with an empty queue; for the class's rows in list order,
// rotate the queue by one for every pass since the previous row joined, then append the
// row; finally rotate once for each remaining pass (the number of smaller keys in all). The
// queue is the class's final order. Rotations are done in O(log n) on an implicit treap,
// the counts g(x) with a Fenwick tree: O(n log n) in all.

// Implicit treap over a node pool: a sequence supporting split by position and merge.
class SequenceTreap {
  public:
    explicit SequenceTreap(std::size_t capacity) { nodes_.reserve(capacity); }
    int makeNode(quint32 value) {
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 7;
        seed_ ^= seed_ << 17;
        nodes_.push_back({value, seed_, 1, -1, -1});
        return int(nodes_.size()) - 1;
    }
    int size(int t) const { return t < 0 ? 0 : nodes_[std::size_t(t)].size; }
    int merge(int a, int b) {
        if (a < 0) return b;
        if (b < 0) return a;
        if (nodes_[std::size_t(a)].priority > nodes_[std::size_t(b)].priority) {
            nodes_[std::size_t(a)].right = merge(nodes_[std::size_t(a)].right, b);
            update(a);
            return a;
        }
        nodes_[std::size_t(b)].left = merge(a, nodes_[std::size_t(b)].left);
        update(b);
        return b;
    }
    // First `count` elements of t into `first`, the rest into `second`.
    void split(int t, int count, int& first, int& second) {
        if (t < 0) {
            first = second = -1;
            return;
        }
        Node& n = nodes_[std::size_t(t)];
        if (size(n.left) >= count) {
            split(n.left, count, first, nodes_[std::size_t(t)].left);
            update(t);
            second = t;
        } else {
            split(n.right, count - size(n.left) - 1, nodes_[std::size_t(t)].right, second);
            update(t);
            first = t;
        }
    }
    int rotate(int t, qint64 steps) {
        const int n = size(t);
        if (n < 2) return t;
        const int k = int(steps % n);
        if (k == 0) return t;
        int a = -1, b = -1;
        split(t, k, a, b);
        return merge(b, a);
    }
    void writeInOrder(int t, quint32* out) const {
        // Iterative in-order walk.
        std::vector<int> stack;
        while (t >= 0 || !stack.empty()) {
            while (t >= 0) {
                stack.push_back(t);
                t = nodes_[std::size_t(t)].left;
            }
            t = stack.back();
            stack.pop_back();
            *out++ = nodes_[std::size_t(t)].value;
            t = nodes_[std::size_t(t)].right;
        }
    }

  private:
    struct Node {
        quint32 value;
        quint32 priority;
        int size;
        int left, right;
    };
    void update(int t) {
        Node& n = nodes_[std::size_t(t)];
        n.size = 1 + size(n.left) + size(n.right);
    }
    std::vector<Node> nodes_;
    quint32 seed_ = 2463534242u;
};

}  // namespace

std::vector<quint32> ExchangeSortOrder(std::span<const double> keys, int workers) {
    const std::size_t n = keys.size();
    workers = std::max(1, workers);
    // Rows by ascending key, equal keys in list order: stable sorts of pieces, then stable
    // merges of neighbouring pieces, each step on the workers.
    std::vector<quint32> byKey(n);
    std::iota(byKey.begin(), byKey.end(), quint32(0));
    const auto less = [&](quint32 a, quint32 b) { return keys[a] < keys[b]; };
    const qint64 pieces = n < 65536 ? 1 : workers;
    const qint64 piece = qint64(n + std::size_t(pieces) - 1) / pieces;
    if (n > 0) {
        RunInBlocks(qint64(n), piece, workers, [&](qint64 begin, qint64 end) {
            std::stable_sort(byKey.begin() + begin, byKey.begin() + end, less);
            return true;
        });
        std::vector<quint32> merged(n);
        for (qint64 width = piece; width < qint64(n); width *= 2) {
            RunInBlocks(qint64(n), 2 * width, workers, [&](qint64 begin, qint64 end) {
                const qint64 middle = std::min(end, begin + width);
                std::merge(byKey.begin() + begin, byKey.begin() + middle, byKey.begin() + middle,
                           byKey.begin() + end, merged.begin() + begin, less);
                return true;
            });
            byKey.swap(merged);
        }
    }
    std::vector<quint32> classOf(n);
    std::vector<std::size_t> classStart;  // first index in byKey of each class
    for (std::size_t i = 0; i < n; ++i) {
        if (i == 0 || keys[byKey[i - 1]] < keys[byKey[i]]) classStart.push_back(i);
        classOf[byKey[i]] = quint32(classStart.size() - 1);
    }
    classStart.push_back(n);

    // smallerBefore[r]: rows with a smaller key before row r (Fenwick tree over classes).
    std::vector<quint32> smallerBefore(n);
    {
        std::vector<quint32> tree(classStart.size(), 0);
        for (std::size_t r = 0; r < n; ++r) {
            quint32 count = 0;
            for (std::size_t c = classOf[r]; c > 0; c -= c & (~c + 1)) count += tree[c];
            smallerBefore[r] = count;
            for (std::size_t c = classOf[r] + 1; c < tree.size(); c += c & (~c + 1)) ++tree[c];
        }
    }

    // Each class fills its own places of the order (the rows with smaller keys come first),
    // so blocks of classes go to the workers.
    std::vector<quint32> order(n);
    const qint64 classes = qint64(classStart.size()) - 1;
    RunInBlocks(
        classes, std::max<qint64>(1, classes / (8 * qint64(workers))), workers,
        [&](qint64 firstClass, qint64 endClass) {
            SequenceTreap treap(classStart[std::size_t(endClass)] - classStart[std::size_t(firstClass)]);
            for (qint64 c = firstClass; c < endClass; ++c) {
                const std::size_t begin = classStart[std::size_t(c)], end = classStart[std::size_t(c) + 1];
                if (end - begin == 1) {
                    order[begin] = byKey[begin];
                    continue;
                }
                int queue = -1;
                qint64 joined = 0;  // pass at which the previous row joined
                for (std::size_t i = begin; i < end; ++i) {
                    const quint32 row = byKey[i];
                    queue = treap.rotate(queue, qint64(smallerBefore[row]) - joined);
                    joined = smallerBefore[row];
                    queue = treap.merge(queue, treap.makeNode(row));
                }
                queue = treap.rotate(queue, qint64(begin) - joined);  // begin = rows with a smaller key
                treap.writeInOrder(queue, order.data() + begin);
            }
            return true;
        });
    return order;
}

namespace {
constexpr qint64 kListBlock = 16384;  // rows a block when reading keys

// The number the list shows in `column` (2 to 11) of `row`, read as ParseNumberText reads the
// cell's text, without making a QString for it.
double ShownNumber(const CandidateRow& row, int column, const CandidateListFormat& format) {
    char ascii[kNumberTextRoom];
    const int length = CandidateCellAscii(row, column, format, ascii);
    char16_t text[kNumberTextRoom];
    for (int i = 0; i < length; ++i) text[i] = char16_t(static_cast<unsigned char>(ascii[i]));
    return ParseNumberText(QStringView(text, length));
}

}  // namespace

bool SortNeedsOrder(const CandidateTableModel& list, int column, const SortState& state) {
    if (list.rowCount() < 2 || (column != 2 && column != 4)) return false;
    return (column == 2 ? state.dOrder : state.raOrder) == SortOrder::Unsorted;
}

std::vector<quint32> CandidateSortOrder(std::span<const CandidateRow> rows, const CandidateListFormat& format,
                                        int column, JobControl* control, int workers) {
    const qint64 n = qint64(rows.size());
    if (control) control->start(n);
    // Keys are read once, from the texts the list shows.
    std::vector<double> keys(rows.size());
    RunInBlocks(
        n, kListBlock, workers,
        [&](qint64 begin, qint64 end) {
            for (qint64 r = begin; r < end; ++r)
                keys[std::size_t(r)] = ShownNumber(rows[std::size_t(r)], column, format);
            if (control) control->add(end - begin);
            return true;
        },
        control);
    if (control && control->stopRequested()) return {};
    return ExchangeSortOrder(keys, workers);
}

ListActionOutcome SortCandidateList(CandidateTableModel& list, int column, SortState& state) {
    std::vector<quint32> order;
    if (SortNeedsOrder(list, column, state)) order = CandidateSortOrder(list.rows(), list.format(), column);
    return SortCandidateList(list, column, state, order);
}

namespace {

// The click's outcome; `reorder` puts the rows into their new order when the column was not
// sorted yet, `reverse` reverses them when it was; either returns false when it cannot (a
// stopped sort, which changes nothing and says nothing).
ListActionOutcome SortWith(CandidateTableModel& list, int column, SortState& state,
                           const std::function<bool()>& reorder, const std::function<bool()>& reverse) {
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
        if (!reorder()) return {};
        moved = SortOrder::Ascending;
    } else {
        if (!reverse()) return {};
        moved = moved == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
    }
    other = SortOrder::Unsorted;
    const bool ascending = moved == SortOrder::Ascending;
    if (column == 2)
        out.message = ascending ? u"d升序排列完成"_s : u"d降序排列完成"_s;
    else
        out.message = ascending ? u"Ra升序排列完成"_s : u"Ra降序排列完成"_s;
    list.setSortHeaders(state);
    out.saveAllowed = true;
    return out;
}

}  // namespace

ListActionOutcome SortCandidateList(CandidateTableModel& list, int column, SortState& state,
                                    const std::vector<quint32>& order) {
    return SortWith(
        list, column, state,
        [&] {
            if (order.size() != std::size_t(list.rowCount())) return false;
            list.permuteRows(order);
            return true;
        },
        [&] {
            list.reverseRows();
            return true;
        });
}

std::vector<CandidateRow> ReversedRows(std::span<const CandidateRow> rows, int workers) {
    const std::size_t n = rows.size();
    std::vector<CandidateRow> reversed(n);
    RunInBlocks(qint64(n), kListBlock, workers, [&](qint64 begin, qint64 end) {
        for (qint64 i = begin; i < end; ++i) reversed[std::size_t(i)] = rows[n - 1 - std::size_t(i)];
        return true;
    });
    return reversed;
}

std::vector<CandidateRow> RowsInOrder(std::span<const CandidateRow> rows, const std::vector<quint32>& order,
                                      int workers) {
    if (order.size() != rows.size()) return {};
    std::vector<CandidateRow> sorted(rows.size());
    RunInBlocks(qint64(rows.size()), kListBlock, workers, [&](qint64 begin, qint64 end) {
        for (qint64 i = begin; i < end; ++i) sorted[std::size_t(i)] = rows[order[std::size_t(i)]];
        return true;
    });
    return sorted;
}

ListActionOutcome SortCandidateList(CandidateTableModel& list, int column, SortState& state,
                                    std::vector<CandidateRow>& sorted) {
    const auto swap = [&] {
        if (sorted.size() != std::size_t(list.rowCount())) return false;
        sorted = list.replaceRows(std::move(sorted));
        return true;
    };
    return SortWith(list, column, state, swap, swap);
}

ListActionOutcome FilterCandidateList(const CandidateTableModel& full, const QString& minText,
                                      const QString& maxText, CandidateTableModel& filtered,
                                      SortState& state) {
    const RaWindowReading reading = ReadRaWindow(minText, maxText);
    if (!reading.ok()) {
        ListActionOutcome out;
        out.message = reading.error;
        out.colour = kRed;
        return out;
    }
    return FinishFilter(full, *RowsInRaWindow(full.rows(), full.format(), *reading.window), filtered, state);
}

ListActionOutcome FilterCandidateList(const CandidateTableModel& full, const QString& minText,
                                      const QString& maxText, CandidateTableModel& filtered, SortState& state,
                                      AppState&) {
    return FilterCandidateList(full, minText, maxText, filtered, state);
}

std::optional<std::vector<CandidateRow>> RowsInRaWindow(std::span<const CandidateRow> rows,
                                                        const CandidateListFormat& format,
                                                        const RaWindow& window, JobControl* control,
                                                        int workers) {
    const qint64 n = qint64(rows.size());
    if (control) control->start(n);
    std::vector<quint8> keep(rows.size());
    std::atomic<qint64> kept{0};
    RunInBlocks(
        n, kListBlock, workers,
        [&](qint64 begin, qint64 end) {
            qint64 count = 0;
            for (qint64 r = begin; r < end; ++r) {
                const double ra = ShownNumber(rows[std::size_t(r)], 4, format);
                const bool in = window.lo <= ra && ra <= window.hi;
                keep[std::size_t(r)] = in;
                count += in;
            }
            kept += count;
            if (control) control->add(end - begin);
            return true;
        },
        control);
    if (control && control->stopRequested()) return std::nullopt;
    std::vector<CandidateRow> out;
    out.reserve(std::size_t(kept.load()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (keep[r]) out.push_back(rows[r]);
    return out;
}

ListActionOutcome FinishFilter(const CandidateTableModel& full, std::vector<CandidateRow> kept,
                               CandidateTableModel& filtered, SortState& state) {
    ListActionOutcome out;
    const std::size_t count = kept.size();
    filtered.setRows(std::move(kept), full.format());
    out.showFilteredList = true;
    out.filterAllowed = false;
    if (count == 0) {
        out.message = u"无满足条件桩，调整区间再筛选"_s;
        out.saveAllowed = false;
    } else {
        out.message = u"筛选完成，桩数："_s + QString::number(count) + u" 根"_s;
        out.saveAllowed = true;
    }
    state = SortState{};
    filtered.resetRaHeader();
    return out;
}

}  // namespace ormolan
