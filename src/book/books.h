#pragma once
// The two calculation books as line lists: the table book (one row per pile between a
// heading and a footer) and the text book (one full report per pile, then a time line).
//
// Every change returns the edit it made, so that a view showing the book can follow it
// without laying the whole book out again: first the splices in the middle (a change of the
// pile list touches the lines of the piles it changed, wherever they are), then the end:
// remove the last `removedTailLines` lines and append `appendedLines`.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <vector>

#include "book/pilerecord.h"

namespace ormolan {

// The `removed` lines from line `at` give way to `inserted`.
struct BookSplice {
    qsizetype at = 0;
    qsizetype removed = 0;
    QStringList inserted;
};

struct BookEdit {
    // In order, each at a line of the book as the splices before it left it.
    std::vector<BookSplice> splices;
    int removedTailLines = 0;
    QStringList appendedLines;
};

// The lines an edit adds to a book (negative where it takes lines away).
qsizetype LinesAdded(const BookEdit& edit);
// `book` as the edit leaves it; false (the book as it was) when the edit reaches beyond it.
bool ApplyEdit(QStringList& book, const BookEdit& edit);

// "计算时间：" + the locale's short date + " " + its long time; the time is left out when
// `now` is exactly midnight.
QString BookFooterTime(const QDateTime& now, const QLocale& locale);

// Appends the pile's row. Pile number 1 starts the book with its heading; any other number
// replaces the previous footer. The footer carries `timeText`.
BookEdit AppendPileToTableBook(QStringList& book, const PileRecord& pile, const QString& timeText);

// Appends the pile's report. Any pile number but 1 replaces the previous time line first.
BookEdit AppendPileToTextBook(QStringList& book, const PileRecord& pile, const QString& timeText);

// The pile's row of the table book; its heading (kTableBookHeadingLines) and its footer
// (kTableBookFooterLines) with the time text.
QString TableBookRow(const PileRecord& pile);
QStringList TableBookHeading();
QStringList TableBookFooter(const QString& timeText);

// The lines of one pile's report in the text book, without the closing time line.
QStringList PileBookEntry(const PileRecord& pile);

// The table book's heading: its title line, a rule, the two column heading lines and a rule.
inline constexpr int kTableBookHeadingLines = 5;
// Its footer: a rule, the note, a closing rule and the time line.
inline constexpr int kTableBookFooterLines = 4;

// Where each pile's report starts in the text book (the index of its title line), in order.
std::vector<qsizetype> TextBookPileStarts(const QStringList& textBook);

struct BooksEdit {
    bool added = false;  // false: the compute served the optimization screen, nothing changed
    // A change of so many lines (thousands of piles recomputed on a changed ground) that the
    // books are made again from the list rather than edited: `table` and `text` are empty.
    bool whole = false;
    BookEdit table;
    BookEdit text;
};

// The two books and the number of their piles (the number of the last pile).
struct CalculationBookLines {
    QStringList table;
    QStringList text;
    int pileCount = 0;
};

// A successful compute entering the books: raises the pile count, numbers the pile with it
// and appends it to both books with the same time text.
BooksEdit AddPileToBooks(CalculationBookLines& books, PileRecord pile, const QString& timeText);

struct RemoveOutcome {
    bool booksEmptied = false;  // the last remaining pile went: nothing is left to save or remove
    // The edits to the ends of the books, as AddPileToBooks gives them: the removed pile's
    // lines and everything below them go, the lines that followed them come back.
    BookEdit table;
    BookEdit text;
};

// Removes the last pile from both books. With fewer than two piles both books are emptied;
// otherwise the last table row and the whole last report go and the footers keep their time.
RemoveOutcome RemoveLastPile(CalculationBookLines& books);

}  // namespace ormolan
