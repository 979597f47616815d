#include "listactions.h"

#include <algorithm>
#include <atomic>
#include <bit>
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
    // Empties the pool, with room for `capacity` nodes.
    void clear(std::size_t capacity) {
        nodes_.clear();
        nodes_.reserve(capacity);
    }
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

namespace {

// Keys as unsigned codes in the same order: a double's bits, the sign bit set for positive
// numbers and every bit flipped for negative ones (zero of either sign the same).
quint64 KeyCode(double key) {
    const auto bits = std::bit_cast<quint64>(key == 0 ? 0.0 : key);
    return bits & (quint64(1) << 63) ? ~bits : bits | (quint64(1) << 63);
}

// A set of rows that counts its members below a row: a bit a row and a Fenwick tree of the
// counts of every 512 rows (an eighth of a byte a row and a little more).
class RowSet {
  public:
    explicit RowSet(std::size_t rows) : words_((rows + 63) / 64, 0), tree_((rows + 511) / 512 + 1, 0) {}
    void insert(quint32 row) {
        words_[row / 64] |= quint64(1) << (row % 64);
        for (std::size_t b = row / 512 + 1; b < tree_.size(); b += b & (~b + 1)) ++tree_[b];
    }
    // Inserts rows[0..count) into the empty set, the tree built in one pass.
    void fill(const quint32* rows, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) words_[rows[i] / 64] |= quint64(1) << (rows[i] % 64);
        for (std::size_t b = 1; b < tree_.size(); ++b) {
            const std::size_t first = (b - 1) * 8, last = std::min(words_.size(), first + 8);
            for (std::size_t w = first; w < last; ++w) tree_[b] += quint32(std::popcount(words_[w]));
            const std::size_t parent = b + (b & (~b + 1));
            if (parent < tree_.size()) tree_[parent] += tree_[b];
        }
    }
    quint32 countBelow(quint32 row) const {
        quint32 count = 0;
        for (std::size_t b = row / 512; b > 0; b -= b & (~b + 1)) count += tree_[b];
        const std::size_t word = row / 64;
        for (std::size_t w = std::size_t(row / 512) * 8; w < word; ++w)
            count += quint32(std::popcount(words_[w]));
        return count + quint32(std::popcount(words_[word] & ((quint64(1) << (row % 64)) - 1)));
    }

  private:
    std::vector<quint64> words_;
    std::vector<quint32> tree_;
};

struct KeyedRow {
    quint64 code;
    quint32 row;
};
bool KeyedLess(const KeyedRow& a, const KeyedRow& b) {
    return a.code < b.code || (a.code == b.code && a.row < b.row);
}

// The exchange sort's order of rows 0..n-1 whose keys' codes (KeyCode) `codeOf` gives. No key
// is kept for every row: a long list's sort holds, beside its rows, the one vector of four
// bytes a row that becomes the order, and a few bits a row. The rows are dealt into buckets
// between splitters taken from a sample (each piece of the list counted, then written to
// its places, on the workers, the keys read each time), each bucket sorted by (key, row) on
// a worker with its own keys, the first row of every class of equal keys marked; then each
// class's order is written over its rows, the rows with a smaller key before each row
// counted in a RowSet of the rows of the classes before it. `control` (may be null) counts
// the rows dealt; empty when stopped.
template <typename CodeOf>
std::vector<quint32> ExchangeOrderBy(std::size_t n, const CodeOf& codeOf, int workers, JobControl* control) {
    workers = std::max(1, workers);
    std::vector<quint32> order(n);
    const std::size_t buckets = n < 65536 ? 1 : 32 * std::size_t(workers);
    std::vector<KeyedRow> splitters;
    if (buckets > 1) {
        std::vector<KeyedRow> sample;
        for (std::size_t i = 0; i < 16 * buckets; ++i) {
            const auto row = quint32(i * n / (16 * buckets));
            sample.push_back({codeOf(row), row});
        }
        std::sort(sample.begin(), sample.end(), KeyedLess);
        for (std::size_t k = 1; k < buckets; ++k) splitters.push_back(sample[k * sample.size() / buckets]);
    }
    const auto bucketOf = [&](quint32 row) -> std::size_t {
        if (splitters.empty()) return 0;
        return std::size_t(
            std::upper_bound(splitters.begin(), splitters.end(), KeyedRow{codeOf(row), row}, KeyedLess) -
            splitters.begin());
    };
    const qint64 pieceRows = 65536;
    const auto pieces = std::size_t(BlockCount(qint64(n), pieceRows));
    std::vector<std::size_t> places(pieces * buckets, 0);  // piece-major: counts, then first places
    RunInBlocks(
        qint64(n), pieceRows, workers,
        [&](qint64 begin, qint64 end) {
            std::size_t* const count = places.data() + std::size_t(begin / pieceRows) * buckets;
            for (qint64 r = begin; r < end; ++r) ++count[bucketOf(quint32(r))];
            if (control) control->add(end - begin);
            return true;
        },
        control);
    if (control && control->stopRequested()) return {};
    std::vector<std::size_t> bucketStart(buckets + 1, 0);
    std::size_t at = 0;
    for (std::size_t k = 0; k < buckets; ++k) {
        bucketStart[k] = at;
        for (std::size_t p = 0; p < pieces; ++p) {
            const std::size_t count = places[p * buckets + k];
            places[p * buckets + k] = at;
            at += count;
        }
    }
    bucketStart[buckets] = at;
    RunInBlocks(qint64(n), pieceRows, workers, [&](qint64 begin, qint64 end) {
        std::size_t* const place = places.data() + std::size_t(begin / pieceRows) * buckets;
        for (qint64 r = begin; r < end; ++r) order[place[bucketOf(quint32(r))]++] = quint32(r);
        return true;
    });
    std::vector<std::size_t>().swap(places);

    // starts: a bit for every place of the order at which a class begins.
    std::vector<quint64> starts((n + 63) / 64, 0);
    const auto markStart = [&](std::size_t place) {
        std::atomic_ref<quint64>(starts[place / 64])
            .fetch_or(quint64(1) << (place % 64), std::memory_order_relaxed);
    };
    std::vector<quint64> firstCode(buckets), lastCode(buckets);
    RunInBlocks(qint64(buckets), 1, workers, [&](qint64 k, qint64) {
        const std::size_t begin = bucketStart[std::size_t(k)], end = bucketStart[std::size_t(k) + 1];
        if (begin == end) return true;
        std::vector<KeyedRow> keyed(end - begin);
        for (std::size_t i = begin; i < end; ++i) keyed[i - begin] = {codeOf(order[i]), order[i]};
        std::sort(keyed.begin(), keyed.end(), KeyedLess);
        for (std::size_t i = begin; i < end; ++i) {
            order[i] = keyed[i - begin].row;
            if (i > begin && keyed[i - begin - 1].code < keyed[i - begin].code) markStart(i);
        }
        firstCode[std::size_t(k)] = keyed.front().code;
        lastCode[std::size_t(k)] = keyed.back().code;
        return true;
    });
    bool any = false;
    quint64 previous = 0;
    for (std::size_t k = 0; k < buckets; ++k) {
        if (bucketStart[k] == bucketStart[k + 1]) continue;
        if (!any || previous < firstCode[k]) markStart(bucketStart[k]);
        any = true;
        previous = lastCode[k];
    }
    const auto nextStart = [&](std::size_t place) {  // the first class start at or after `place`, else n
        for (std::size_t w = place / 64; place < n; place = ++w * 64) {
            const quint64 bits = starts[w] & (~quint64(0) << (place % 64));
            if (bits) return std::min(n, w * 64 + std::size_t(std::countr_zero(bits)));
        }
        return n;
    };

    // Each block of places orders the classes that begin in it, each class's order written
    // over its rows once they are read. The rows before a block's first class are counted
    // in the block's own RowSet, made before any order is written.
    const qint64 blocks = std::min<qint64>(std::min(workers, 4), std::max<qint64>(1, qint64(n) / 65536));
    const qint64 blockPlaces = std::max<qint64>(1, BlockCount(qint64(n), blocks));
    std::vector<std::optional<RowSet>> smaller(std::size_t(BlockCount(qint64(n), blockPlaces)));
    RunInBlocks(qint64(n), blockPlaces, workers, [&](qint64 from, qint64 to) {
        const std::size_t first = nextStart(std::size_t(from));
        if (first >= std::size_t(to)) return true;
        smaller[std::size_t(from / blockPlaces)].emplace(n).fill(order.data(), first);
        return true;
    });
    RunInBlocks(qint64(n), blockPlaces, workers, [&](qint64 from, qint64 to) {
        std::optional<RowSet>& set = smaller[std::size_t(from / blockPlaces)];
        if (!set) return true;
        SequenceTreap treap;
        for (std::size_t begin = nextStart(std::size_t(from)); begin < std::size_t(to);) {
            const std::size_t end = nextStart(begin + 1);
            if (end - begin > 1) {
                treap.clear(end - begin);
                int queue = -1;
                qint64 joined = 0;  // pass at which the previous row joined
                for (std::size_t i = begin; i < end; ++i) {
                    const quint32 row = order[i];
                    const qint64 before = set->countBelow(row);
                    queue = treap.rotate(queue, before - joined);
                    joined = before;
                    queue = treap.merge(queue, treap.makeNode(row));
                }
                queue = treap.rotate(queue, qint64(begin) - joined);  // begin = rows with a smaller key
                for (std::size_t i = begin; i < end; ++i) set->insert(order[i]);
                treap.writeInOrder(queue, order.data() + begin);
            } else {
                set->insert(order[begin]);
            }
            begin = end;
        }
        set.reset();
        return true;
    });
    return order;
}

}  // namespace

std::vector<quint32> ExchangeSortOrder(std::span<const double> keys, int workers) {
    return ExchangeOrderBy(
        keys.size(), [&](quint32 row) { return KeyCode(keys[row]); }, workers, nullptr);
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

std::vector<quint32> CandidateSortOrder(CandidateRowsView rows, const CandidateListFormat& format, int column,
                                        JobControl* control, int workers) {
    if (control) control->start(qint64(rows.size()));
    // The keys are the numbers the list shows, read from the rows' texts each time one is
    // needed (a few times a row): no key is kept for every row.
    return ExchangeOrderBy(
        rows.size(), [&](quint32 row) { return KeyCode(ShownNumber(rows[row], column, format)); }, workers,
        control);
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
    if (list.rowCount() < 2) {
        out.event = ListEvent::NothingToSort;
        return out;
    }
    if (column != 2 && column != 4) {
        out.event = ListEvent::NotSortable;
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
    list.setSortHeaders(state);
    out.event = ListEvent::Sorted;
    out.column = column;
    out.order = moved;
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

std::vector<quint32> ListOrderOf(CandidateRowsView rows, std::vector<quint32> places, int workers) {
    const std::span<const quint32> present = rows.order();
    if (places.size() != rows.size() || present.empty()) return places;
    RunInBlocks(qint64(places.size()), kListBlock, workers, [&](qint64 begin, qint64 end) {
        for (qint64 i = begin; i < end; ++i) places[std::size_t(i)] = present[places[std::size_t(i)]];
        return true;
    });
    return places;
}

std::vector<quint32> ReversedListOrder(CandidateRowsView rows, int workers) {
    const std::size_t n = rows.size();
    const std::span<const quint32> present = rows.order();
    std::vector<quint32> reversed(n);
    RunInBlocks(qint64(n), kListBlock, workers, [&](qint64 begin, qint64 end) {
        for (qint64 i = begin; i < end; ++i) {
            const std::size_t from = n - 1 - std::size_t(i);
            reversed[std::size_t(i)] = present.empty() ? quint32(from) : present[from];
        }
        return true;
    });
    return reversed;
}

ListActionOutcome ApplyListOrder(CandidateTableModel& list, int column, SortState& state,
                                 std::vector<quint32>& order) {
    const auto swap = [&] {
        if (order.size() != std::size_t(list.rowCount())) return false;
        list.swapOrder(order);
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
        out.event = ListEvent::RaWindowRefused;
        out.error = reading.error;
        return out;
    }
    return FinishFilter(full, *PlacesInRaWindow(full.rows(), full.format(), *reading.window), filtered,
                        state);
}

std::optional<std::vector<quint32>> PlacesInRaWindow(CandidateRowsView rows,
                                                     const CandidateListFormat& format,
                                                     const RaWindow& window, JobControl* control,
                                                     int workers) {
    const auto n = qint64(rows.size());
    if (control) control->start(n);
    // A bit a row (a block's bits are words of its own), then the places of the rows kept.
    static_assert(kListBlock % 64 == 0);
    std::vector<quint64> keep((rows.size() + 63) / 64, 0);
    std::atomic<qint64> kept{0};
    RunInBlocks(
        n, kListBlock, workers,
        [&](qint64 begin, qint64 end) {
            qint64 count = 0;
            for (qint64 r = begin; r < end; ++r) {
                const double ra = ShownNumber(rows[std::size_t(r)], 4, format);
                if (window.lo <= ra && ra <= window.hi) {
                    keep[std::size_t(r) / 64] |= quint64(1) << (r % 64);
                    ++count;
                }
            }
            kept += count;
            if (control) control->add(end - begin);
            return true;
        },
        control);
    if (control && control->stopRequested()) return std::nullopt;
    const std::span<const quint32> order = rows.order();
    std::vector<quint32> places;
    places.reserve(std::size_t(kept.load()));
    for (std::size_t w = 0; w < keep.size(); ++w)
        for (quint64 bits = keep[w]; bits != 0; bits &= bits - 1) {
            const std::size_t r = w * 64 + std::size_t(std::countr_zero(bits));
            places.push_back(order.empty() ? quint32(r) : order[r]);
        }
    return places;
}

ListActionOutcome FinishFilter(const CandidateTableModel& full, std::vector<quint32> places,
                               CandidateTableModel& filtered, SortState& state) {
    ListActionOutcome out;
    out.event = ListEvent::Filtered;
    out.count = places.size();
    filtered.setRowsOf(full, std::move(places), full.format());
    state = SortState{};
    filtered.resetRaHeader();
    return out;
}

}  // namespace ormolan
