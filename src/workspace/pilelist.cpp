/*
 * Holds the operations on the pile list and keeps its two books, table and text, in step with it.
 * Editing functions take a list and return a changed copy; the piles are shared by reference and a
 * changed pile is a new object. That is what lets PileHunks compare two lists by pointer and
 * BooksEditBetween turn the difference into line splices. The splices depend on the table row and
 * report length stored with each pile, which MakePile and PileListOf fill in. PileListOf builds a
 * whole list from stored entries, reusing results and book lines that fit.
 */
#include "pilelist.h"

#include <algorithm>
#include <unordered_map>

#include "book/books.h"
#include "screen/screentranscript.h"
#include "work/workers.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

// The piles whose reports (or entries) one worker makes at a time when the books (or the
// project's entries) are made.
constexpr qint64 kReportBlockPiles = 256;

// Copying the list copies references, not piles. Both books are marked unsaved, as a change to a
// pile shows in either.
PileList Changed(const PileList& list) {
    PileList out = list;
    out.unsaved = Book::Text | Book::Table;
    return out;
}

}  // namespace

qsizetype PileList::indexOf(quint64 id) const {
    if (id == 0) return -1;  // no pile's
    for (std::size_t i = 0; i < piles.size(); ++i)
        if (piles[i]->id == id) return qsizetype(i);
    return -1;
}

// Names are compared exactly and the first match wins; -1 means the name is free.
qsizetype PileList::indexOf(const QString& name) const {
    for (std::size_t i = 0; i < piles.size(); ++i)
        if (piles[i]->name == name) return qsizetype(i);
    return -1;
}

// `self` is the place of the pile being named, so that it may keep its own name. The general
// naming rules are tested first, and an empty result means the name can be used.
QString PileNameFault(const PileList& list, const QString& name, qsizetype self) {
    if (QString fault = PileNameFault(name); !fault.isEmpty()) return fault;
    const qsizetype other = list.indexOf(name);
    if (other >= 0 && other != self) return u"桩名“"_s + name + u"”已有一根桩在用"_s;
    return {};
}

// Starts with the number after the last pile and climbs past names in use. With 3 piles and no
// extra the first try is NumberedPileName(3), as that function counts from 0; `extra` leaves room
// for piles about to be added.
QString DefaultPileName(const PileList& list, qsizetype extra) {
    for (qsizetype number = list.size() + extra + 1;; ++number) {
        QString name = NumberedPileName(number - 1);
        if (list.indexOf(name) < 0) return name;
    }
}

PileRef MakePile(quint64 id, const QString& name, BookPileEntry entry, ComputedPile computed,
                 std::shared_ptr<const PileOnGround> onGround) {
    auto pile = std::make_shared<ListedPile>();
    // Assigns the whole computed part, record included, so it has to come before the record gets
    // its name below.
    static_cast<ComputedPile&>(*pile) = std::move(computed);
    pile->onGround = std::move(onGround);
    pile->id = id;
    pile->name = name;
    pile->entry = std::move(entry);
    pile->record.name = name;
    // The row and the number of report lines are made once, after the record is complete, and kept
    // with the pile. The report itself is made again whenever it is needed, so a long list does
    // not hold all its text.
    pile->tableRow = TableBookRow(pile->record);
    pile->reportLines = PileBookEntry(pile->record).size();
    return pile;
}

QStringList PileReport(const ListedPile& pile) {
    return PileBookEntry(pile.record);
}

// Nothing is computed again: the results are copied and only the name, the row and the line count
// are made anew. The id stays, so a pile can still be found by it after renaming.
PileRef RenamedPile(const ListedPile& pile, const QString& name) {
    return MakePile(pile.id, name, pile.entry, pile, pile.onGround);
}

PileList AppendedPiles(const PileList& list, const std::vector<PileRef>& piles, const QString& footerTime) {
    PileList out = Changed(list);
    out.piles.insert(out.piles.end(), piles.begin(), piles.end());
    out.footerTime = footerTime;
    return out;
}

PileList ReplacedPile(const PileList& list, qsizetype index, PileRef pile) {
    PileList out = Changed(list);
    // The time is read before the reference is moved into the list on the next line. The index
    // must be valid.
    out.footerTime = pile->entry.timeText;
    out.piles[std::size_t(index)] = std::move(pile);
    return out;
}

// The indices refer to the list as given and may come in any order or repeat. Each pile is looked
// up among them in turn, so the cost grows with the product of both counts.
PileList RemovedPiles(const PileList& list, const std::vector<qsizetype>& indices) {
    PileList out = Changed(list);
    out.piles.clear();
    for (qsizetype i = 0; i < list.size(); ++i)
        if (std::find(indices.begin(), indices.end(), i) == indices.end())
            out.piles.push_back(list.piles[std::size_t(i)]);
    // An empty list has no books, so neither a footer time nor an unsaved mark may remain.
    if (out.piles.empty()) {
        out.footerTime.clear();
        out.unsaved = {};
    }
    return out;
}

PileList RemovedLastPile(const PileList& list) {
    // A plain copy rather than Changed, so the unsaved marks stay as they were unless the last
    // pile goes. An empty list is accepted.
    PileList out = list;
    if (!out.piles.empty()) out.piles.pop_back();
    if (out.piles.empty()) {
        out.footerTime.clear();
        out.unsaved = {};
    }
    return out;
}

PileList RenamedPileAt(const PileList& list, qsizetype index, const QString& name) {
    PileList out = Changed(list);
    out.piles[std::size_t(index)] = RenamedPile(list.at(index), name);
    return out;
}

// `to` is the place in the list after the pile has been taken out. Moving 0 to 2 in A B C D gives
// B C D first and then B C A D.
PileList MovedPile(const PileList& list, qsizetype from, qsizetype to) {
    PileList out = Changed(list);
    PileRef pile = out.piles[std::size_t(from)];
    out.piles.erase(out.piles.begin() + std::ptrdiff_t(from));
    out.piles.insert(out.piles.begin() + std::ptrdiff_t(to), std::move(pile));
    return out;
}

// The copy goes right behind its original, and the piles after it move down one place.
PileList CopiedPile(const PileList& list, qsizetype index, PileRef copy) {
    PileList out = Changed(list);
    out.piles.insert(out.piles.begin() + std::ptrdiff_t(index + 1), std::move(copy));
    return out;
}

// The name is written only when it differs from the numbered name of its place. PileListOf gives
// an entry without a name that same numbered name, so nothing is lost when the list is read back
// in the same order.
BookPileEntry PileEntryOf(const PileList& list, qsizetype index) {
    BookPileEntry entry = list.at(index).entry;
    if (list.at(index).name != NumberedPileName(index)) entry.name = list.at(index).name;
    return entry;
}

std::vector<BookPileEntry> PileEntriesOf(const PileList& list) {
    std::vector<BookPileEntry> entries(std::size_t(list.size()));
    // Up to one block of piles is done by a single worker. Each index has its own slot, so the
    // entries keep the order of the list.
    RunInBlocks(list.size(), kReportBlockPiles, list.size() > kReportBlockPiles ? WorkerCount() : 1,
                [&](qint64 begin, qint64 end) {
                    for (qint64 i = begin; i < end; ++i)
                        entries[std::size_t(i)] = PileEntryOf(list, qsizetype(i));
                    return true;
                });
    return entries;
}

// Emptying the entries on the workers spreads the cost of freeing their many texts; what remains
// for the caller is a vector of empty entries to drop.
void ReleaseEntries(std::vector<BookPileEntry>& entries) {
    const auto count = qint64(entries.size());
    RunInBlocks(count, kReportBlockPiles, count > kReportBlockPiles ? WorkerCount() : 1,
                [&](qint64 begin, qint64 end) {
                    for (qint64 i = begin; i < end; ++i) entries[std::size_t(i)] = BookPileEntry();
                    return true;
                });
    entries.clear();
    entries.shrink_to_fit();
}

// The replaced indices are places in `list`, and they stay right because the new piles are added
// only at the end.
PileList ImportedPiles(const PileList& list, const std::vector<std::pair<qsizetype, PileRef>>& replaced,
                       const std::vector<PileRef>& appended, const QString& footerTime) {
    PileList out = Changed(list);
    for (const auto& [index, pile] : replaced) out.piles[std::size_t(index)] = pile;
    out.piles.insert(out.piles.end(), appended.begin(), appended.end());
    out.footerTime = footerTime;
    return out;
}

// The table is heading, one row a pile and footer; the text is the reports followed by one line
// with the footer time. TableBookLines, TextBookLines and BooksEditBetween count on this layout,
// so a change here must be made there too.
CalculationBooks BooksOf(const PileList& list) {
    CalculationBooks books;
    if (list.empty()) return books;
    books.table.reserve(kTableBookHeadingLines + list.size() + kTableBookFooterLines);
    books.text.reserve(TextBookLines(list));
    books.table += TableBookHeading();
    for (const PileRef& pile : list.piles) books.table << pile->tableRow;
    // The reports made on the workers, a block of piles each, and joined in order.
    std::vector<QStringList> reports =
        MapBlocks<QStringList>(list.size(), kReportBlockPiles, WorkerCount(), [&](qint64 begin, qint64 end) {
            QStringList lines;
            for (qint64 i = begin; i < end; ++i) lines += PileReport(list.at(i));
            return lines;
        });
    for (QStringList& lines : reports) books.text.append(std::move(lines));
    books.table += TableBookFooter(list.footerTime);
    books.text << list.footerTime;
    return books;
}

qsizetype TableBookLines(const PileList& list) {
    return list.empty() ? 0 : kTableBookHeadingLines + list.size() + kTableBookFooterLines;
}

qsizetype TextBookLines(const PileList& list) {
    if (list.empty()) return 0;
    // Starts at 1 for the footer time that closes the text book.
    qsizetype lines = 1;
    for (const PileRef& pile : list.piles) lines += pile->reportLines;
    return lines;
}

// Piles are compared by reference, so a pile that was renamed or computed again counts as taken
// out and put in. The runs come back in ascending order, with places in both lists, and equal
// lists give none.
std::vector<PileHunk> PileHunks(const std::vector<PileRef>& before, const std::vector<PileRef>& after) {
    const auto nb = qsizetype(before.size()), na = qsizetype(after.size());
    qsizetype first = 0;
    while (first < nb && first < na && before[std::size_t(first)] == after[std::size_t(first)]) ++first;
    qsizetype tail = 0;
    // The common tail is counted only in what the common head left over, so no pile is claimed by
    // both. With equal lists the head takes everything and the tail stays 0.
    while (tail < nb - first && tail < na - first &&
           before[std::size_t(nb - 1 - tail)] == after[std::size_t(na - 1 - tail)])
        ++tail;
    const qsizetype endB = nb - tail, endA = na - tail;
    if (first == endB && first == endA) return {};
    // A few piles between the same ones: one run.
    if (endB - first <= 4 || endA - first <= 4) return {{first, endB - first, first, endA - first}};
    // Otherwise the piles both hold between them are matched, the longest run of them that
    // keeps its order stays, and every other pile is taken out or put in.
    std::unordered_map<const ListedPile*, qsizetype> placeInAfter;
    // Maps each pile to its place in `after`, so the matches are found in one pass instead of
    // comparing every pair.
    placeInAfter.reserve(std::size_t(endA - first));
    for (qsizetype a = first; a < endA; ++a) placeInAfter.emplace(after[std::size_t(a)].get(), a);
    struct Match {
        qsizetype b, a;
    };
    std::vector<Match> matches;
    for (qsizetype b = first; b < endB; ++b)
        if (const auto it = placeInAfter.find(before[std::size_t(b)].get()); it != placeInAfter.end())
            matches.push_back({b, it->second});
    // The longest increasing run of places in `after` (patience sorting).
    std::vector<std::size_t> tails, previous(matches.size());
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), matches[i].a,
                                         [&](std::size_t t, qsizetype a) { return matches[t].a < a; });
        previous[i] = at == tails.begin() ? std::size_t(-1) : *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<Match> kept(tails.size());
    // Follows the links back from the end of the longest run and fills `kept` from behind. The
    // count k reaches 0 together with the link of -1, so that value is never used as an index.
    for (std::size_t i = tails.empty() ? std::size_t(-1) : tails.back(), k = tails.size(); k > 0;
         i = previous[i])
        kept[--k] = matches[i];
    std::vector<PileHunk> hunks;
    qsizetype b = first, a = first;
    // What lies between two kept piles becomes one run. With b and a both at 3 and the next kept
    // pile at 5 before and 7 after, 2 piles are taken out and 4 put in.
    for (const Match& m : kept) {
        if (m.b > b || m.a > a) hunks.push_back({b, m.b - b, a, m.a - a});
        b = m.b + 1;
        a = m.a + 1;
    }
    if (endB > b || endA > a) hunks.push_back({b, endB - b, a, endA - a});
    return hunks;
}

// Gives the edit that turns the books of `before` into those of `after`: a full exchange when
// either list is empty, splices for small changes, or just the `whole` mark when too much differs.
BooksEdit BooksEditBetween(const PileList& before, const PileList& after) {
    BooksEdit edit;
    edit.added = true;
    if (before.empty() || after.empty()) {
        // A book begins or ends: made or emptied whole.
        const CalculationBooks books = BooksOf(after);
        edit.table.removedTailLines = int(TableBookLines(before));
        edit.table.appendedLines = books.table;
        edit.text.removedTailLines = int(TextBookLines(before));
        edit.text.appendedLines = books.text;
        return edit;
    }
    const std::vector<PileHunk> hunks = PileHunks(before.piles, after.piles);
    // Where each run's reports start in the text book before the edit, and how many lines
    // the runs change.
    std::vector<qsizetype> textAt;
    textAt.reserve(hunks.size());
    qsizetype line = 0, pile = 0, edited = 0;
    for (const PileHunk& hunk : hunks) {
        // `pile` and `line` only move forward, which works because the runs are in ascending
        // order; the list before the edit is walked at most once.
        for (; pile < hunk.before; ++pile) line += before.at(pile).reportLines;
        textAt.push_back(line);
        for (qsizetype i = hunk.before; i < hunk.before + hunk.removed; ++i)
            edited += before.at(i).reportLines;
        for (qsizetype i = hunk.after; i < hunk.after + hunk.inserted; ++i) edited += after.at(i).reportLines;
    }
    // Past either limit only the mark is returned, without any lines, so the receiver has to make
    // the whole books itself. The count covers report lines taken out and put in.
    if (edited > kMostEditedLines || hunks.size() > kMostEditedRuns) {
        edit.whole = true;
        return edit;
    }
    // From the last run to the first: each splice is at a line the ones before it left alone.
    for (std::size_t k = hunks.size(); k-- > 0;) {
        const PileHunk& hunk = hunks[k];
        // The table has one row a pile, so the place follows from the index. The text needs the
        // line worked out above, since reports differ in length.
        BookSplice table{kTableBookHeadingLines + hunk.before, hunk.removed, {}};
        BookSplice text{textAt[k], 0, {}};
        for (qsizetype i = hunk.before; i < hunk.before + hunk.removed; ++i)
            text.removed += before.at(i).reportLines;
        for (qsizetype i = hunk.after; i < hunk.after + hunk.inserted; ++i) {
            table.inserted << after.at(i).tableRow;
            text.inserted += PileReport(after.at(i));
        }
        edit.table.splices.push_back(std::move(table));
        edit.text.splices.push_back(std::move(text));
    }
    // The time is the last line of both books, so only that line is exchanged, and only when it
    // changed.
    if (before.footerTime != after.footerTime) {
        edit.table.removedTailLines = 1;
        edit.table.appendedLines = {after.footerTime};
        edit.text.removedTailLines = 1;
        edit.text.appendedLines = {after.footerTime};
    }
    return edit;
}

// Null stands both for no texts and for texts that cannot be read; a caller that needs the reason
// must read them itself.
std::shared_ptr<const GroundState> GroundStateOf(const GroundTexts& texts) {
    if (texts.empty()) return nullptr;
    auto read = ReadGround(texts);
    auto* ground = std::get_if<Ground>(&read);
    if (!ground) return nullptr;
    return std::make_shared<const GroundState>(GroundState{texts, std::move(*ground)});
}

// Each pile's results come from the best source at hand: a fresh derivation on the ground, the
// results passed in, or a new computation from its request. `computed` and `onGround` are used
// only when they have one element for each entry, and the books only when their layout fits the
// list.
PileList PileListOf(const std::vector<BookPileEntry>& entries, const QStringList& names,
                    const QString& footerTime, BookSet unsaved, const CalculationBooks& books,
                    quint64 firstId, std::vector<ComputedPile> computed,
                    std::shared_ptr<const GroundState> ground,
                    std::vector<std::shared_ptr<const PileOnGround>> onGround) {
    PileList list;
    list.ground = ground;
    list.footerTime = footerTime;
    list.unsaved = unsaved;
    const auto count = qint64(entries.size());
    if (count == 0) return list;
    // The books of these piles hold each one's row at its place under the heading and each
    // one's report from its title line to the next.
    const std::vector<qsizetype> starts = TextBookPileStarts(books.text);
    // The books are cut into piles only if the table has exactly the expected lines and the text
    // one title a pile; otherwise every row and line count is made afresh.
    const bool split = books.table.size() == kTableBookHeadingLines + count + kTableBookFooterLines &&
                       qint64(starts.size()) == count && !books.text.isEmpty();
    list.piles.resize(std::size_t(count));
    RunInBlocks(count, 32, WorkerCount(), [&](qint64 begin, qint64 end) {
        for (qint64 i = begin; i < end; ++i) {
            const BookPileEntry& entry = entries[std::size_t(i)];
            // A name passed in comes before the entry's own, and an empty one gives way to the
            // numbered name of the place.
            const QString given = i < names.size() ? names[qsizetype(i)] : entry.name;
            const QString name = given.isEmpty() ? NumberedPileName(qsizetype(i)) : given;
            auto pile = std::make_shared<ListedPile>();
            pile->entry = entry;
            ComputedPile& made = *pile;
            const std::shared_ptr<const PileOnGround> stands =
                entry.placement && onGround.size() == entries.size() ? onGround[std::size_t(i)] : nullptr;
            std::optional<PlacedPile> placed;
            // Derived here only when the caller gave no finished derivation. If it fails, the pile
            // falls back to the results passed in or to the request as stored.
            if (entry.placement && ground && !stands) {
                auto derived = ComputePlacedPile(ground->ground, *entry.placement, entry.request, name);
                if (auto* p = std::get_if<PlacedPile>(&derived)) placed = std::move(*p);
            }
            // The request must be replaced before the results are chosen, because the last branch
            // below computes from it.
            if (stands) {
                pile->entry.request = DerivedRequest(entry.request, stands->governingCase().derivation);
                pile->onGround = stands;
            }
            if (placed) {
                made = ComputedPileOf(placed->request, placed->outcome);
                pile->entry.request = std::move(placed->request);
                pile->onGround = std::make_shared<const PileOnGround>(std::move(placed->ground));
            } else if (computed.size() == entries.size()) {
                // Moved out of the shared vector without a lock, as each index is visited by one
                // worker once.
                made = std::move(computed[std::size_t(i)]);
            } else {
                made = ComputedPileOf(pile->entry.request, ComputeCapacity(pile->entry.request));
            }
            // The assignments to `made` above overwrite the record, so its number and name can be
            // set only after them.
            pile->record.pileNumber = int(i + 1);
            pile->record.name = name;
            // Ids run on from firstId in list order. It should be above 0, because indexOf treats
            // 0 as no pile's id.
            pile->id = firstId + quint64(i);
            pile->name = name;
            pile->entry.name.clear();  // the list's name is the pile's
            const qsizetype first = split ? starts[std::size_t(i)] : 0;
            // A report ends where the next one starts; the last ends before the closing footer
            // line.
            const qsizetype last = !split          ? 0
                                   : i + 1 < count ? starts[std::size_t(i + 1)]
                                                   : books.text.size() - 1;
            const QString row = split ? books.table[kTableBookHeadingLines + qsizetype(i)] : QString();
            // Books that print another name for the pile are not its books.
            if (split && row.mid(3, name.size() + 1) == name + u' ' && last - first > 1 &&
                books.text[first + 1].endsWith(u": "_s + name)) {
                // Keeping the given row and line count saves making the report, and it keeps later
                // splices in line with the books as they stand.
                pile->tableRow = row;
                pile->reportLines = last - first;
            } else {
                pile->tableRow = TableBookRow(pile->record);
                pile->reportLines = PileBookEntry(pile->record).size();
            }
            list.piles[std::size_t(i)] = std::move(pile);
        }
        return true;
    });
    return list;
}

}  // namespace ormolan
