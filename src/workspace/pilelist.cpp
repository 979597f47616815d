#include "pilelist.h"

#include <algorithm>

#include "book/books.h"
#include "screen/screentranscript.h"
#include "work/workers.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

PileList Changed(const PileList& list) {
    PileList out = list;
    out.unsaved = Book::Text | Book::Table;
    return out;
}

}  // namespace

qsizetype PileList::indexOf(quint64 id) const {
    for (std::size_t i = 0; i < piles.size(); ++i)
        if (piles[i]->id == id) return qsizetype(i);
    return -1;
}

qsizetype PileList::indexOf(const QString& name) const {
    for (std::size_t i = 0; i < piles.size(); ++i)
        if (piles[i]->name == name) return qsizetype(i);
    return -1;
}

QString PileNameFault(const PileList& list, const QString& name, qsizetype self) {
    if (QString fault = PileNameFault(name); !fault.isEmpty()) return fault;
    const qsizetype other = list.indexOf(name);
    if (other >= 0 && other != self) return u"桩名“"_s + name + u"”已有一根桩在用"_s;
    return {};
}

QString DefaultPileName(const PileList& list, qsizetype extra) {
    for (qsizetype number = list.size() + extra + 1;; ++number) {
        QString name = NumberedPileName(number - 1);
        if (list.indexOf(name) < 0) return name;
    }
}

PileRef MakePile(quint64 id, const QString& name, BookPileEntry entry, ComputedPile computed) {
    auto pile = std::make_shared<ListedPile>();
    static_cast<ComputedPile&>(*pile) = std::move(computed);
    pile->id = id;
    pile->name = name;
    pile->entry = std::move(entry);
    pile->record.name = name;
    pile->tableRow = TableBookRow(pile->record);
    pile->report = PileBookEntry(pile->record);
    return pile;
}

PileRef RenamedPile(const ListedPile& pile, const QString& name) {
    return MakePile(pile.id, name, pile.entry, pile);
}

PileList AppendedPiles(const PileList& list, const std::vector<PileRef>& piles, const QString& footerTime) {
    PileList out = Changed(list);
    out.piles.insert(out.piles.end(), piles.begin(), piles.end());
    out.footerTime = footerTime;
    return out;
}

PileList ReplacedPile(const PileList& list, qsizetype index, PileRef pile) {
    PileList out = Changed(list);
    out.footerTime = pile->entry.timeText;
    out.piles[std::size_t(index)] = std::move(pile);
    return out;
}

PileList RemovedPiles(const PileList& list, const std::vector<qsizetype>& indices) {
    PileList out = Changed(list);
    out.piles.clear();
    for (qsizetype i = 0; i < list.size(); ++i)
        if (std::find(indices.begin(), indices.end(), i) == indices.end())
            out.piles.push_back(list.piles[std::size_t(i)]);
    if (out.piles.empty()) {
        out.footerTime.clear();
        out.unsaved = {};
    }
    return out;
}

PileList RemovedLastPile(const PileList& list) {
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

PileList MovedPile(const PileList& list, qsizetype from, qsizetype to) {
    PileList out = Changed(list);
    PileRef pile = out.piles[std::size_t(from)];
    out.piles.erase(out.piles.begin() + std::ptrdiff_t(from));
    out.piles.insert(out.piles.begin() + std::ptrdiff_t(to), std::move(pile));
    return out;
}

PileList CopiedPile(const PileList& list, qsizetype index, PileRef copy) {
    PileList out = Changed(list);
    out.piles.insert(out.piles.begin() + std::ptrdiff_t(index + 1), std::move(copy));
    return out;
}

BookPileEntry PileEntryOf(const PileList& list, qsizetype index) {
    BookPileEntry entry = list.at(index).entry;
    if (list.at(index).name != NumberedPileName(index)) entry.name = list.at(index).name;
    return entry;
}

std::vector<BookPileEntry> PileEntriesOf(const PileList& list) {
    std::vector<BookPileEntry> entries;
    entries.reserve(std::size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i) entries.push_back(PileEntryOf(list, i));
    return entries;
}

PileList ImportedPiles(const PileList& list, const std::vector<std::pair<qsizetype, PileRef>>& replaced,
                       const std::vector<PileRef>& appended, const QString& footerTime) {
    PileList out = Changed(list);
    for (const auto& [index, pile] : replaced) out.piles[std::size_t(index)] = pile;
    out.piles.insert(out.piles.end(), appended.begin(), appended.end());
    out.footerTime = footerTime;
    return out;
}

CalculationBooks BooksOf(const PileList& list) {
    CalculationBooks books;
    if (list.empty()) return books;
    qsizetype reportLines = 1;
    for (const PileRef& pile : list.piles) reportLines += pile->report.size();
    books.table.reserve(kTableBookHeadingLines + list.size() + kTableBookFooterLines);
    books.text.reserve(reportLines);
    books.table += TableBookHeading();
    for (const PileRef& pile : list.piles) {
        books.table << pile->tableRow;
        books.text += pile->report;
    }
    books.table += TableBookFooter(list.footerTime);
    books.text << list.footerTime;
    return books;
}

PileList PileListOf(const std::vector<BookPileEntry>& entries, const QStringList& names,
                    const QString& footerTime, BookSet unsaved, const CalculationBooks& books,
                    quint64 firstId, std::vector<ComputedPile> computed) {
    PileList list;
    list.footerTime = footerTime;
    list.unsaved = unsaved;
    const auto count = qint64(entries.size());
    if (count == 0) return list;
    // The books of these piles hold each one's row at its place under the heading and each
    // one's report from its title line to the next.
    const std::vector<qsizetype> starts = TextBookPileStarts(books.text);
    const bool split = books.table.size() == kTableBookHeadingLines + count + kTableBookFooterLines &&
                       qint64(starts.size()) == count && !books.text.isEmpty();
    list.piles.resize(std::size_t(count));
    RunInBlocks(count, 32, WorkerCount(), [&](qint64 begin, qint64 end) {
        for (qint64 i = begin; i < end; ++i) {
            const BookPileEntry& entry = entries[std::size_t(i)];
            const QString given = i < names.size() ? names[qsizetype(i)] : entry.name;
            const QString name = given.isEmpty() ? NumberedPileName(qsizetype(i)) : given;
            auto pile = std::make_shared<ListedPile>();
            ComputedPile& made = *pile;
            if (computed.size() == entries.size())
                made = std::move(computed[std::size_t(i)]);
            else
                made = ComputedPileOf(entry.request, ComputeCapacity(entry.request));
            pile->record.pileNumber = int(i + 1);
            pile->record.name = name;
            pile->id = firstId + quint64(i);
            pile->name = name;
            pile->entry = entry;
            pile->entry.name.clear();  // the list's name is the pile's
            const qsizetype first = split ? starts[std::size_t(i)] : 0;
            const qsizetype last = !split          ? 0
                                   : i + 1 < count ? starts[std::size_t(i + 1)]
                                                   : books.text.size() - 1;
            const QString row = split ? books.table[kTableBookHeadingLines + qsizetype(i)] : QString();
            // Books that print another name for the pile are not its books.
            if (split && row.mid(3, name.size() + 1) == name + u' ' && last - first > 1 &&
                books.text[first + 1].endsWith(u": "_s + name)) {
                pile->tableRow = row;
                pile->report = books.text.mid(first, last - first);
            } else {
                pile->tableRow = TableBookRow(pile->record);
                pile->report = PileBookEntry(pile->record);
            }
            list.piles[std::size_t(i)] = std::move(pile);
        }
        return true;
    });
    return list;
}

}  // namespace ormolan
