// The Workspace: the books enter and leave through it, and it says so.

#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include "calc/capacity.h"
#include "workspace/mainscreenstate.h"

using namespace ormolan;

namespace {

PileRecord StartPile() {
    MainScreenState s = StartState();
    const ComputeRun run = Compute(s);
    return MakePileRecord(run.request, run.outcome.result, s.rows);
}

}  // namespace

TEST(Workspace, APileEntersOnlyWhileTheBooksAreServed) {
    Workspace workspace;
    int added = 0;
    QObject::connect(&workspace, &Workspace::pileAdded, [&](const BooksEdit& edit) {
        ++added;
        EXPECT_TRUE(edit.added);
    });
    workspace.setSaveTarget(SaveTarget::OptimizationLists);
    EXPECT_FALSE(workspace.addPile(StartPile(), "计算时间：").added);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(workspace.pileCount(), 0);
    EXPECT_TRUE(workspace.books().table.isEmpty());

    workspace.setSaveTarget(SaveTarget::Books);
    EXPECT_TRUE(workspace.addPile(StartPile(), "计算时间：").added);
    workspace.addPile(StartPile(), "计算时间：");
    EXPECT_EQ(added, 2);
    EXPECT_EQ(workspace.pileCount(), 2);
    EXPECT_EQ(workspace.appState().UnsavedBooks, Book::Text | Book::Table);
    EXPECT_FALSE(workspace.books().text.isEmpty());
}

TEST(Workspace, SavingAndRemovingAreRecorded) {
    Workspace workspace;
    workspace.addPile(StartPile(), "计算时间：");
    workspace.addPile(StartPile(), "计算时间：");
    workspace.markTextBookSaved();
    EXPECT_EQ(workspace.appState().UnsavedBooks, BookSet(Book::Table));
    workspace.markTableBookSaved();
    EXPECT_EQ(workspace.appState().UnsavedBooks, BookSet());

    int removed = 0;
    bool emptied = true;
    QObject::connect(&workspace, &Workspace::pileRemoved, [&](const RemoveOutcome& outcome) {
        ++removed;
        emptied = outcome.booksEmptied;
    });
    workspace.removeLastPile();
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(emptied);
    EXPECT_EQ(workspace.pileCount(), 1);
    workspace.removeLastPile();
    EXPECT_TRUE(emptied);
    EXPECT_TRUE(workspace.books().table.isEmpty());
    workspace.clear();
    EXPECT_EQ(workspace.saveTarget(), SaveTarget::Books);
}
