// The Workspace: the books enter and leave through it, and it says so.

#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include "screen/capacityrequest.h"
#include "workspace/mainscreenstate.h"

using namespace ormolan;

namespace {

// The start screen's pile computed and offered to the books with `time`.
BooksEdit AddStartPile(Workspace& workspace, const QString& time = "计算时间：") {
    MainScreenState s = StartState();
    const ComputeRun run = Compute(s);
    // The request comes from the run, not from the screen state, so the entry keeps the very input
    // its outcome was computed from.
    return workspace.addPile(run.request, ComputedPileOf(run.request, run.outcome, s.rows), time);
}

}  // namespace

TEST(Workspace, EveryAddedPileEntersTheBooks) {
    Workspace workspace;
    int added = 0;
    // Connected without a context object, the lambda runs directly within addPile, so the counter
    // is up to date as soon as the call returns.
    QObject::connect(&workspace, &Workspace::pileAdded, [&](const BooksEdit& edit) {
        ++added;
        EXPECT_TRUE(edit.added);
    });
    EXPECT_TRUE(AddStartPile(workspace).added);
    // The same pile with the same time is no duplicate to be dropped: it enters as a second pile.
    AddStartPile(workspace);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(workspace.pileCount(), 2);
    EXPECT_EQ(workspace.unsavedBooks(), Book::Text | Book::Table);
    EXPECT_FALSE(workspace.books().text.isEmpty());
}

TEST(Workspace, SavingAndRemovingAreRecorded) {
    Workspace workspace;
    AddStartPile(workspace);
    AddStartPile(workspace);
    // The books are marked one at a time to show that each has its own flag: saving the text book
    // leaves the table book unsaved.
    workspace.markTextBookSaved();
    EXPECT_EQ(workspace.unsavedBooks(), BookSet(Book::Table));
    workspace.markTableBookSaved();
    EXPECT_EQ(workspace.unsavedBooks(), BookSet());

    int removed = 0;
    // Starts as true so that the false expected after the first removal proves the slot has
    // written it.
    bool emptied = true;
    QObject::connect(&workspace, &Workspace::pileRemoved, [&](const RemoveOutcome& outcome) {
        ++removed;
        emptied = outcome.booksEmptied;
    });
    workspace.removeLastPile();
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(emptied);
    EXPECT_EQ(workspace.pileCount(), 1);
    // Two piles were added, so this second removal takes the count from 1 to 0, and only now does
    // the signal report the books as emptied.
    workspace.removeLastPile();
    EXPECT_TRUE(emptied);
    EXPECT_TRUE(workspace.books().table.isEmpty());
    // Clearing a workspace that is already empty is allowed and leaves the count at 0.
    workspace.clear();
    EXPECT_EQ(workspace.pileCount(), 0);
}

TEST(Workspace, ThePilesOfTheBooksAndTheFooterTimeFollowTheBooks) {
    Workspace workspace;
    AddStartPile(workspace, "计算时间：2026/12/22 9:15:02");
    AddStartPile(workspace, "计算时间：2026/12/22 9:16:40");
    ASSERT_EQ(workspace.pileEntries().size(), 2u);
    EXPECT_EQ(workspace.pileEntries()[0].timeText, "计算时间：2026/12/22 9:15:02");
    // The entry carries the size as the text of the start screen, not as a number.
    EXPECT_EQ(workspace.pileEntries()[1].request.sizeText1, "1000");
    EXPECT_EQ(workspace.footerTime(), "计算时间：2026/12/22 9:16:40");
    // The footers keep the removed pile's time while a pile is left.
    workspace.removeLastPile();
    EXPECT_EQ(workspace.pileEntries().size(), 1u);
    EXPECT_EQ(workspace.footerTime(), "计算时间：2026/12/22 9:16:40");
    // With no pile left there is no time to show, so the footer time falls back to an empty
    // string.
    workspace.removeLastPile();
    EXPECT_TRUE(workspace.pileEntries().empty());
    EXPECT_EQ(workspace.footerTime(), "");
}

// Replaced books are those of the piles that come with them, made from them: lines without
// piles are no books.
TEST(Workspace, ReplacedBooksAreThoseOfTheirPilesAndSaySo) {
    Workspace workspace;
    // One pile is there beforehand, so a count of 2 after the replacement shows that the old pile
    // is gone; appending would give 3.
    AddStartPile(workspace);
    Workspace other;
    AddStartPile(other, "计算时间：2026/12/22 9:15:02");
    AddStartPile(other, "计算时间：2026/12/22 9:16:40");
    int replaced = 0;
    QObject::connect(&workspace, &Workspace::booksReplaced, [&] { ++replaced; });
    // The lines are passed empty, so the books compared below must be built from the entries. The
    // unsaved set is taken as given: only the table book, although adding the piles had marked
    // both.
    workspace.replaceBooks({}, other.pileEntries(), other.footerTime(), BookSet(Book::Table));
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(workspace.pileCount(), 2);
    EXPECT_EQ(workspace.books().table, other.books().table);
    EXPECT_EQ(workspace.books().text, other.books().text);
    EXPECT_EQ(workspace.tableBookLines(), other.books().table.size());
    EXPECT_EQ(workspace.textBookLines(), other.books().text.size());
    EXPECT_EQ(workspace.unsavedBooks(), BookSet(Book::Table));

    // The reverse case: lines but no entries. The lines are dropped and both books end up empty,
    // yet the signal still fires and the given unsaved set still holds.
    workspace.replaceBooks({{"table"}, {"text", "book"}}, {}, "", BookSet(Book::Table));
    EXPECT_EQ(replaced, 2);
    EXPECT_TRUE(workspace.books().text.isEmpty());
    EXPECT_EQ(workspace.textBookLines(), 0);
    EXPECT_EQ(workspace.pileCount(), 0);
    EXPECT_TRUE(workspace.pileEntries().empty());
    EXPECT_EQ(workspace.unsavedBooks(), BookSet(Book::Table));
}
