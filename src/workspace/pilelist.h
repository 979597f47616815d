#pragma once
// The project's piles in book order: each a name, the inputs it was computed from, its
// design, its result and checks, and its record as the books print it. A list is a value: every operation
// below returns the list after it and leaves the one it was given as it was, so a change can be undone by
// going back to the list before it. The piles themselves are shared between the lists and never changed. The
// calculation books are made from a list (BooksOf). Qt Core only.

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "book/books.h"
#include "book/bookset.h"
#include "book/pileentry.h"
#include "book/pilename.h"
#include "book/pilerecord.h"
#include "screen/capacityrequest.h"
#include "workspace/ground.h"

namespace ormolan {

// The two calculation books; the viewer's memos show them line for line.
struct CalculationBooks {
    QStringList table;
    QStringList text;
};

// A computed pile (its design, result, checks and record, named) in the list.
struct ListedPile : ComputedPile {
    quint64 id = 0;  // who the pile is, kept when it is changed in place or renamed
    QString name;
    BookPileEntry entry;
    QString tableRow;  // its row of the table book
    // The lines of its report in the text book (PileReport), counted when the pile was made:
    // the report itself is made when the books are, so a long list does not hold its books.
    qsizetype reportLines = 0;
    // A pile placed on the ground (entry.placement set): its boreholes' cases, the governing one.
    std::shared_ptr<const PileOnGround> onGround{};
};
using PileRef = std::shared_ptr<const ListedPile>;
// The pile's report in the text book, without the time line (reportLines of them).
QStringList PileReport(const ListedPile& pile);

// The ground the piles stand on: its texts as the grids hold them and the ground they read as.
struct GroundState {
    GroundTexts texts;
    Ground ground;
};
// The ground of these texts; null when there are none or they do not read (ReadGround).
std::shared_ptr<const GroundState> GroundStateOf(const GroundTexts& texts);

struct PileList {
    std::vector<PileRef> piles;
    QString footerTime;  // the time of both books' footers: the latest compute's
    BookSet unsaved;     // the books changed since they were last saved
    // The strata and boreholes (shared between the lists; never changed); null: none. A list
    // holds it so that undoing a change of the ground takes back its piles with it.
    std::shared_ptr<const GroundState> ground{};

    qsizetype size() const { return qsizetype(piles.size()); }
    bool empty() const { return piles.empty(); }
    const ListedPile& at(qsizetype i) const { return *piles[std::size_t(i)]; }
    // The pile with this id, -1 when there is none.
    qsizetype indexOf(quint64 id) const;
    qsizetype indexOf(const QString& name) const;
};

// PileNameFault(name) (book/pilename.h), and the name is nobody else's in `list` (the pile at `self` may keep
// its own).
QString PileNameFault(const PileList& list, const QString& name, qsizetype self = -1);
// The name a new pile is given: "ZH" and its number in the books, or the next number that no
// pile of the list has taken.
QString DefaultPileName(const PileList& list, qsizetype extra = 0);

// A pile ready for the books: its record named, its lines formatted.
PileRef MakePile(quint64 id, const QString& name, BookPileEntry entry, ComputedPile pile,
                 std::shared_ptr<const PileOnGround> onGround = nullptr);
// The same pile under another name.
PileRef RenamedPile(const ListedPile& pile, const QString& name);

// The operations; each marks both books unsaved unless it says otherwise.
// A compute entering the books: the footers take its time.
PileList AppendedPiles(const PileList& list, const std::vector<PileRef>& piles, const QString& footerTime);
// A compute changing the pile at `index` (its name and place kept): the footers take its time.
PileList ReplacedPile(const PileList& list, qsizetype index, PileRef pile);
// The piles at `indices` leave; the footers keep their time. An emptied list has no time and
// nothing unsaved.
PileList RemovedPiles(const PileList& list, const std::vector<qsizetype>& indices);
// "删除最末数据": the last pile leaves; the unsaved books stay as they were while a pile is
// left.
PileList RemovedLastPile(const PileList& list);
PileList RenamedPileAt(const PileList& list, qsizetype index, const QString& name);
// The pile at `from` taken to the place `to`, the others keeping their order.
PileList MovedPile(const PileList& list, qsizetype from, qsizetype to);
// `copy` inserted right after the pile at `index`.
PileList CopiedPile(const PileList& list, qsizetype index, PileRef copy);
// 导入: each pile of `replaced` in the place of the pile at its index (its name and who it is
// kept), then `appended` after the last; the footers take `footerTime`.
PileList ImportedPiles(const PileList& list, const std::vector<std::pair<qsizetype, PileRef>>& replaced,
                       const std::vector<PileRef>& appended, const QString& footerTime);

// The entry of the pile at `index` as the project file keeps it: its name kept where it is
// not the pile's number; and the entries of every pile of the list, in order.
BookPileEntry PileEntryOf(const PileList& list, qsizetype index);
std::vector<BookPileEntry> PileEntriesOf(const PileList& list);
// Empties `entries` a block of them at a time on the workers: a long list's entries, each a
// few allocations, take a while to free on one thread.
void ReleaseEntries(std::vector<BookPileEntry>& entries);

// The books that show the list: empty for an empty list; else the table book's heading, one
// row per pile and its footer, and the text book's reports and the time line.
CalculationBooks BooksOf(const PileList& list);
// Their lengths in lines, without making them.
qsizetype TableBookLines(const PileList& list);
qsizetype TextBookLines(const PileList& list);

// A run of piles that differs between two lists: the `removed` piles from place `before` of
// the first give way to the `inserted` piles from place `after` of the second.
struct PileHunk {
    qsizetype before = 0, removed = 0;
    qsizetype after = 0, inserted = 0;
    bool operator==(const PileHunk&) const = default;
};
// The runs in which `after` differs from `before`, in order: every pile outside them is the
// same one (shared) in both lists and in the same order, so a change of one pile is one run
// of one pile whatever the length of the lists (a pile moved is a run where it left and one
// where it came).
std::vector<PileHunk> PileHunks(const std::vector<PileRef>& before, const std::vector<PileRef>& after);
// The edit of the books of `before` that gives those of `after`: a splice for each run of
// changed piles (their rows and their reports only) and, where the time changed, the footers'
// time lines; the books made or emptied whole where a list is empty. A change of more than
// kMostEditedLines lines of the text book, or of more than kMostEditedRuns runs, is `whole`.
inline constexpr qsizetype kMostEditedLines = 50000;
inline constexpr std::size_t kMostEditedRuns = 500;
BooksEdit BooksEditBetween(const PileList& before, const PileList& after);

// The list of a project's piles: each entry's computed pile as the project's reading made it
// (`computed`, one per entry), else each entry computed again on the workers; named by
// `names`, else by the entries' names (an empty name: "ZH" and its number), the ids from
// `firstId` on. The rows and reports are taken from `books` where they are the books of these
// piles (as the project's reading rebuilt them), else formatted. A placed pile (its entry's
// placement set) stands where `onGround` (one per entry, as the project's reading derived them)
// says, else it is derived and computed on `ground`; the list takes `ground`.
PileList PileListOf(const std::vector<BookPileEntry>& entries, const QStringList& names,
                    const QString& footerTime, BookSet unsaved, const CalculationBooks& books,
                    quint64 firstId, std::vector<ComputedPile> computed = {},
                    std::shared_ptr<const GroundState> ground = nullptr,
                    std::vector<std::shared_ptr<const PileOnGround>> onGround = {});

}  // namespace ormolan
