// Undo and redo of the pile list: each step goes back to the books before the change and
// forward to the books after it.

#include "workspace/pileundo.h"

#include <gtest/gtest.h>

#include "screen/capacityrequest.h"
#include "workspace/mainscreenstate.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

// A failed ASSERT_TRUE returns from this helper only, so the calling test runs on with no pile
// added and its later counts fail too.
void Compute(Workspace& workspace, const QString& socket, const QString& time) {
    MainScreenState s = StartState();
    SetCell(s, 0, LayerColumn::SocketLength, socket);
    // Qualified to pick the one-argument Compute of ormolan, not this helper of the same name.
    const ComputeRun run = ormolan::Compute(s);
    ASSERT_TRUE(run.outcome.ok());
    workspace.addPile(run.request, ComputedPileOf(run.request, run.outcome, s.rows), time);
}

}  // namespace

TEST(PileHistory, EveryChangeIsUndoneAndRedoneWithItsBooks) {
    Workspace workspace;
    PileHistory history(workspace);
    // books[0] holds the empty workspace and books[i] the state after step i, so undoing step i
    // must give books[i - 1] and redoing it books[i].
    std::vector<CalculationBooks> books{workspace.books()};
    const auto step = [&](auto&& change) {
        change();
        books.push_back(workspace.books());
    };
    step([&] { Compute(workspace, u"1.0"_s, u"计算时间：1"_s); });
    step([&] { Compute(workspace, u"2.0"_s, u"计算时间：2"_s); });
    step([&] { Compute(workspace, u"3.0"_s, u"计算时间：3"_s); });
    // From here the pile count goes 3, 3, 4 with the copy, 2 after places 0 and 3 leave together,
    // and 1 after the last removal.
    step([&] { workspace.renamePile(1, u"P2"_s); });
    step([&] { workspace.movePile(0, 2); });
    step([&] { workspace.copyPile(0); });
    step([&] { workspace.removePiles({0, 3}); });
    step([&] { workspace.removeLastPile(); });
    // Removing two piles in one call counts as one step.
    ASSERT_EQ(history.stack().count(), 8);

    for (std::size_t i = books.size() - 1; i > 0; --i) {
        history.undo();
        EXPECT_EQ(workspace.books().table, books[i - 1].table) << i;
        EXPECT_EQ(workspace.books().text, books[i - 1].text) << i;
    }
    EXPECT_EQ(workspace.pileCount(), 0);
    // Nothing was marked saved, so it is the undoing that leaves no book unsaved.
    EXPECT_EQ(workspace.unsavedBooks(), BookSet());
    for (std::size_t i = 1; i < books.size(); ++i) {
        history.redo();
        EXPECT_EQ(workspace.books().table, books[i].table) << i;
        EXPECT_EQ(workspace.books().text, books[i].text) << i;
    }
    EXPECT_EQ(workspace.pileCount(), 1);
    EXPECT_EQ(workspace.unsavedBooks(), Book::Text | Book::Table);
    EXPECT_EQ(history.stack().count(), 8);  // going back and forth adds no step
}

TEST(PileHistory, AnUndoneStepMarksTheSavedBooksUnsaved) {
    Workspace workspace;
    PileHistory history(workspace);
    Compute(workspace, u"1.0"_s, u"计算时间：1"_s);
    Compute(workspace, u"2.0"_s, u"计算时间：2"_s);
    // With both books marked saved, the flags expected below can come only from the undo.
    workspace.markTextBookSaved();
    workspace.markTableBookSaved();
    history.undo();
    EXPECT_EQ(workspace.unsavedBooks(), Book::Text | Book::Table);
    EXPECT_EQ(workspace.pileCount(), 1);
}

TEST(PileHistory, AnotherProjectStartsTheHistoryAnew) {
    Workspace workspace;
    PileHistory history(workspace);
    Compute(workspace, u"1.0"_s, u"计算时间：1"_s);
    // The computed pile had left one step on the stack, which must not survive the replacement.
    workspace.replaceBooks({}, {}, {}, {});
    EXPECT_EQ(history.stack().count(), 0);
    EXPECT_FALSE(history.stack().canUndo());
}
