// The pile list: names and their rules, the changes of the list, and the books made from it,
// which are the books the book functions build pile by pile when nothing but computes and
// removals of the last pile happened.

#include "workspace/pilelist.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "book/books.h"
#include "book/pilename.h"
#include "book/textcolumns.h"
#include "screen/capacityrequest.h"
#include "workspace/mainscreenstate.h"
#include "workspace/pilelistmodel.h"
#include "workspace/workspace.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

// Piles of every section and two precisions, each a request that computes.
std::vector<CapacityRequest> VariedRequests() {
    const CapacityRequest start = RequestOf(StartState());
    std::vector<CapacityRequest> out;
    CapacityRequest r = start;
    out.push_back(r);
    r.section = SectionType::Elliptical;
    r.sizeText2 = u"500"_s;
    r.precision = ResultPrecision::TwoDecimals;
    out.push_back(r);
    r.section = SectionType::Rectangular;
    r.sizeText1 = u"1000"_s;  // the shorter side first: the compute exchanges them
    r.sizeText2 = u"2500"_s;
    r.precision = ResultPrecision::Hundreds;
    out.push_back(r);
    r.sizeText1 = r.sizeText2 = u"1200"_s;  // a square
    r.layers[0][1] = u"2.5"_s;
    out.push_back(r);
    return out;
}

ComputedPile PileOf(const CapacityRequest& request) {
    const CapacityOutcome outcome = ComputeCapacity(request);
    EXPECT_TRUE(outcome.ok());
    return ComputedPileOf(request, outcome);
}
PileRecord RecordOf(const CapacityRequest& request) {
    return PileOf(request).record;
}

QString Time(int i) {
    return u"计算时间：2026/12/22 9:1"_s + QString::number(i) + u":02"_s;
}

// A workspace holding the varied piles, computed in order as from the main screen.
void AddVaried(Workspace& workspace) {
    int i = 0;
    for (const CapacityRequest& request : VariedRequests())
        workspace.addPile(request, PileOf(request), Time(i++));
}

// The piles' names in order.
QStringList Names(const PileList& list) {
    QStringList names;
    for (const PileRef& pile : list.piles) names << pile->name;
    return names;
}

// The name printed in a table row (after its 3 blanks) and in a report's second line.
QStringList TableNames(const QStringList& table) {
    QStringList names;
    for (qsizetype i = kTableBookHeadingLines; i + kTableBookFooterLines < table.size(); ++i)
        names << table[i].mid(3).section(u' ', 0, 0);
    return names;
}
QStringList ReportNames(const QStringList& text) {
    QStringList names;
    for (const qsizetype start : TextBookPileStarts(text)) names << text[start + 1].section(u": "_s, 1);
    return names;
}

// The pile list shows the Ra the pile adopts and judges by the method it comes from; the
// books keep JGJ/T 72-2017's. A hard-rock socket of hr/d = 5.2 is beyond table 5.3.9.
TEST(PileList, TheListShowsTheAdoptedRaAndItsStanding) {
    CapacityRequest request = RequestOf(StartState());
    request.layers[0][1] = u"5.2"_s;
    request.layers[0][5] = u"40"_s;
    for (const CapacityMethod method : {CapacityMethod::JgjT72, CapacityMethod::Jgj94}) {
        request.checks.method.adopted = method;
        const CapacityOutcome outcome = ComputeCapacity(request);
        ASSERT_TRUE(outcome.ok());
        const CapacityResult& r = outcome.result;
        const PileList list = AppendedPiles(
            {}, {MakePile(1, u"ZH1"_s, BookPileEntry{request, Time(0)}, ComputedPileOf(request, outcome))},
            Time(0));
        const ListedPile& pile = list.at(0);
        const bool jgj94 = method == CapacityMethod::Jgj94;
        ASSERT_EQ(r.jgj94.has_value(), jgj94);
        const double ra = jgj94 ? r.jgj94->ra : r.ra;
        EXPECT_EQ(PileListModel::cellText(pile, PileListModel::Ra), ReportValueText(ra, 2));
        EXPECT_EQ(PileListModel::cellText(pile, PileListModel::Verdict),
                  jgj94 ? u"未验算；超规"_s : u"未验算；合规"_s);
        EXPECT_TRUE(pile.tableRow.contains(u' ' + ReportValueText(r.ra, 2) + u' '))
            << pile.tableRow.toStdString();
    }
}

}  // namespace

TEST(PileList, ComputesAndRemovalsOfTheLastPileGiveTheBooksOfTheBookFunctions) {
    Workspace workspace;
    CalculationBookLines state;
    QStringList &table = state.table, &text = state.text;
    int i = 0;
    for (const CapacityRequest& request : VariedRequests()) {
        AddPileToBooks(state, RecordOf(request), Time(i));
        const BooksEdit edit = workspace.addPile(request, PileOf(request), Time(i++));
        EXPECT_TRUE(edit.added);
        EXPECT_EQ(workspace.books().table, table);
        EXPECT_EQ(workspace.books().text, text);
    }
    // The edit of the second pile's compute is the books' own: the footers go, the pile and
    // new footers come.
    EXPECT_EQ(Names(workspace.piles()), QStringList({"ZH1", "ZH2", "ZH3", "ZH4"}));
    EXPECT_EQ(workspace.pileCount(), 4);
    for (int k = 0; k < 3; ++k) {
        RemoveLastPile(state);
        const RemoveOutcome outcome = workspace.removeLastPile();
        EXPECT_FALSE(outcome.booksEmptied);
        EXPECT_EQ(workspace.books().table, table);
        EXPECT_EQ(workspace.books().text, text);
    }
    // The next compute takes the freed number again, as the books number it.
    const CapacityRequest request = VariedRequests()[2];
    AddPileToBooks(state, RecordOf(request), Time(7));
    workspace.addPile(request, PileOf(request), Time(7));
    EXPECT_EQ(workspace.books().table, table);
    EXPECT_EQ(workspace.books().text, text);
    EXPECT_EQ(Names(workspace.piles()), QStringList({"ZH1", "ZH2"}));
}

TEST(PileList, AnAddedPilesEditTakesTheOldBooksToTheNewOnes) {
    Workspace workspace;
    std::vector<BooksEdit> edits;
    QObject::connect(&workspace, &Workspace::pileAdded,
                     [&](const BooksEdit& edit) { edits.push_back(edit); });
    AddVaried(workspace);
    ASSERT_EQ(edits.size(), 4u);
    EXPECT_EQ(edits[0].table.removedTailLines, 0);
    EXPECT_EQ(edits[0].table.appendedLines.size(), 10);
    EXPECT_EQ(edits[1].table.removedTailLines, 4);
    EXPECT_EQ(edits[1].table.appendedLines.size(), 5);
    EXPECT_EQ(edits[1].text.removedTailLines, 1);
    EXPECT_EQ(edits[1].text.appendedLines.back(), Time(1));
}

TEST(PileList, NamesKeepTheirRules) {
    const struct {
        QString name;
        QString fault;
    } cases[] = {
        {u"ZH1"_s, {}},
        {u"P-01"_s, {}},
        {u"北区１号"_s, {}},  // full-width digits are GBK's too
        {u"一二三四五六七八九十壹贰"_s, {}},
        {u"一二三四五六七八九十壹贰叁"_s, u"桩名最多 12 个字符"_s},
        {u"ABCDEFGHIJKLM"_s, u"桩名最多 12 个字符"_s},
        {u""_s, u"桩名不能为空"_s},
        {u"P 1"_s, u"桩名不能含空格"_s},
        {u"P\u30001"_s, u"桩名不能含空格"_s},  // the ideographic blank
        {u"P\t1"_s, u"桩名不能含控制字符"_s},
        {u"P\u00851"_s, u"桩名不能含控制字符"_s},
        {u"P😀"_s, u"桩名中的“😀”无法写入计算书（GBK 编码）"_s},
        {u"P한"_s, u"桩名中的“한”无法写入计算书（GBK 编码）"_s},
        // The length is checked before any character: a long name is refused for its length
        // whatever it holds, and one of millions of characters costs no more than a short one.
        {u"ABCDEFGHIJKL😀"_s, u"桩名最多 12 个字符"_s},
        {u"A B\tCDEFGHIJKLM"_s, u"桩名最多 12 个字符"_s},
        {QString(20'000'000, u'한'), u"桩名最多 12 个字符"_s},
    };
    for (const auto& c : cases) EXPECT_EQ(PileNameFault(c.name), c.fault) << c.name.toStdString();
}

TEST(PileList, ANameIsOnePilesOnly) {
    Workspace workspace;
    AddVaried(workspace);
    EXPECT_EQ(workspace.renamePile(1, u"ZH3"_s), u"桩名“ZH3”已有一根桩在用"_s);
    EXPECT_EQ(workspace.renamePile(1, u"A B"_s), u"桩名不能含空格"_s);
    EXPECT_EQ(Names(workspace.piles()), QStringList({"ZH1", "ZH2", "ZH3", "ZH4"}));
    EXPECT_EQ(workspace.renamePile(1, u"ZH2"_s), QString());  // its own name
    // A new pile is never given a name in use: after ZH1 went, ZH2..ZH4 stay and the next is ZH5.
    workspace.removePiles({0});
    const CapacityRequest request = VariedRequests()[0];
    workspace.addPile(request, PileOf(request), Time(5));
    EXPECT_EQ(Names(workspace.piles()), QStringList({"ZH2", "ZH3", "ZH4", "ZH5"}));
}

TEST(PileList, EveryChangeShowsInBothBooksAtItsPlace) {
    Workspace workspace;
    AddVaried(workspace);
    std::vector<PileListChange> changes;
    QObject::connect(&workspace, &Workspace::pileListChanged,
                     [&](const PileListChange& change, bool) { changes.push_back(change); });
    const QString footer = workspace.footerTime();
    const QString ellipticalRow = workspace.books().table[kTableBookHeadingLines + 1];
    QString summary;  // the first summary row of ZH2's report
    for (const QString& line : workspace.books().text)
        if (line.startsWith(u"        ZH2 "_s)) summary = line;

    EXPECT_EQ(workspace.renamePile(1, u"北区P2"_s), QString());
    EXPECT_EQ(TableNames(workspace.books().table), QStringList({"ZH1", "北区P2", "ZH3", "ZH4"}));
    EXPECT_EQ(ReportNames(workspace.books().text), QStringList({"ZH1", "北区P2", "ZH3", "ZH4"}));
    // The name takes the cell's 6 columns (two per ideograph) and the rest of the row stays.
    EXPECT_EQ(workspace.books().table[kTableBookHeadingLines + 1].mid(9), ellipticalRow.mid(11));
    ASSERT_FALSE(summary.isEmpty());
    EXPECT_TRUE(workspace.books().text.contains(summary.replace(u"ZH2   "_s, u"北区P2"_s)))
        << summary.toStdString();

    workspace.movePile(1, 3);
    EXPECT_EQ(TableNames(workspace.books().table), QStringList({"ZH1", "ZH3", "ZH4", "北区P2"}));
    workspace.copyPile(0);
    EXPECT_EQ(TableNames(workspace.books().table), QStringList({"ZH1", "ZH5", "ZH3", "ZH4", "北区P2"}));
    EXPECT_EQ(workspace.books().table[kTableBookHeadingLines + 1].mid(9),
              workspace.books().table[kTableBookHeadingLines].mid(9));
    EXPECT_EQ(workspace.footerTime(), footer);  // none of them a compute

    // A compute in place keeps the name and the place, and its time closes the books.
    CapacityRequest longer = VariedRequests()[1];
    longer.layers[0][1] = u"3.00"_s;
    workspace.replacePile(4, longer, PileOf(longer), Time(9));
    EXPECT_EQ(TableNames(workspace.books().table), QStringList({"ZH1", "ZH5", "ZH3", "ZH4", "北区P2"}));
    EXPECT_TRUE(workspace.books().table[kTableBookHeadingLines + 4].contains(u"   3.00    "_s));
    EXPECT_EQ(workspace.piles().at(4).entry.request.layers[0][1], u"3.00"_s);
    EXPECT_EQ(workspace.books().table.back(), Time(9));
    EXPECT_EQ(workspace.books().text.back(), Time(9));

    workspace.removePiles({0, 2});
    EXPECT_EQ(TableNames(workspace.books().table), QStringList({"ZH5", "ZH4", "北区P2"}));
    EXPECT_EQ(workspace.pileCount(), 3);
    EXPECT_EQ(workspace.books().table.size(), 12);

    // Each change's edit takes the books before it to the books after it.
    ASSERT_EQ(changes.size(), 5u);
    for (const PileListChange& change : changes) {
        for (const auto& [from, edit, after] :
             {std::tuple{BooksOf(*change.before).table, change.edit.table, BooksOf(*change.after).table},
              std::tuple{BooksOf(*change.before).text, change.edit.text, BooksOf(*change.after).text}}) {
            QStringList before = from;  // edited in place
            ASSERT_TRUE(ApplyEdit(before, edit)) << change.what.toStdString();
            EXPECT_EQ(before, after) << change.what.toStdString();
        }
    }
}

// The runs in which one list of piles differs from another: the piles outside them are the
// same ones in the same order, and taking each run's piles out and putting the other's in (from
// the last run to the first) gives the second list.
TEST(PileList, TheRunsOfChangedPilesAreThePilesThatChanged) {
    std::vector<PileRef> piles;
    piles.reserve(20);
    for (int i = 0; i < 20; ++i) piles.push_back(MakePile(quint64(i) + 1, NumberedPileName(i), {}, {}));
    const auto without = [&](std::vector<int> gone) {
        std::vector<PileRef> out;
        for (int i = 0; i < 20; ++i)
            if (std::find(gone.begin(), gone.end(), i) == gone.end()) out.push_back(piles[std::size_t(i)]);
        return out;
    };
    std::vector<PileRef> renamed = piles, inserted = piles, moved = without({2}), reversed = piles;
    renamed[7] = MakePile(8, u"北区P8"_s, {}, {});
    inserted.insert(inserted.begin() + 6, MakePile(21, u"ZH21"_s, {}, {}));
    moved.insert(moved.begin() + 17, piles[2]);
    std::reverse(reversed.begin() + 4, reversed.begin() + 12);
    struct Case {
        const char* what;
        std::vector<PileRef> after;
        std::vector<PileHunk> hunks;  // none: only checked to give the list
    };
    const Case cases[] = {
        {"the same piles", piles, {}},
        {"one pile renamed", renamed, {{7, 1, 7, 1}}},
        {"one pile inserted", inserted, {{6, 0, 6, 1}}},
        {"two piles far apart removed", without({3, 15}), {{3, 1, 3, 0}, {15, 1, 14, 0}}},
        {"a pile moved from near the start to near the end", moved, {{2, 1, 2, 0}, {18, 0, 17, 1}}},
        {"eight piles in reverse order", reversed, {}},
        {"the list emptied", {}, {{0, 20, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<PileHunk> hunks = PileHunks(piles, c.after);
        if (!c.hunks.empty() || c.after == piles) {
            EXPECT_EQ(hunks, c.hunks);
        }
        std::vector<PileRef> replayed = piles;
        for (auto hunk = hunks.rbegin(); hunk != hunks.rend(); ++hunk) {
            replayed.erase(replayed.begin() + hunk->before, replayed.begin() + hunk->before + hunk->removed);
            replayed.insert(replayed.begin() + hunk->before, c.after.begin() + hunk->after,
                            c.after.begin() + hunk->after + hunk->inserted);
        }
        EXPECT_EQ(replayed, c.after);
    }
}

// A change of one pile in the middle edits its own lines only: its row and its report, where
// they are; the footers stay unless the change is a compute.
TEST(PileList, AChangeOfOnePileEditsItsOwnLinesOnly) {
    Workspace workspace;
    AddVaried(workspace);
    AddVaried(workspace);
    BooksEdit edit;
    QObject::connect(&workspace, &Workspace::booksEdited, [&](const BooksEdit& e) { edit = e; });
    const CalculationBooks before = workspace.books();
    const std::vector<qsizetype> starts = TextBookPileStarts(before.text);
    ASSERT_EQ(workspace.renamePile(5, u"北区P6"_s), QString());
    const CalculationBooks after = workspace.books();
    ASSERT_EQ(edit.table.splices.size(), 1u);
    EXPECT_EQ(edit.table.splices[0].at, kTableBookHeadingLines + 5);
    EXPECT_EQ(edit.table.splices[0].removed, 1);
    EXPECT_EQ(edit.table.splices[0].inserted, QStringList{after.table[kTableBookHeadingLines + 5]});
    ASSERT_EQ(edit.text.splices.size(), 1u);
    EXPECT_EQ(edit.text.splices[0].at, starts[5]);
    EXPECT_EQ(edit.text.splices[0].removed, starts[6] - starts[5]);
    EXPECT_EQ(edit.text.splices[0].inserted, after.text.mid(starts[5], starts[6] - starts[5]));
    EXPECT_EQ(edit.table.removedTailLines + edit.text.removedTailLines, 0);
    EXPECT_EQ(workspace.textBookLines(), after.text.size());

    workspace.movePile(1, 6);  // one pile taken out and put in
    EXPECT_EQ(edit.table.splices.size(), 2u);
    EXPECT_EQ(edit.text.splices.size(), 2u);
    workspace.replacePile(2, VariedRequests()[3], PileOf(VariedRequests()[3]), Time(8));
    EXPECT_EQ(edit.table.splices.size(), 1u);
    EXPECT_EQ(edit.table.appendedLines, QStringList{Time(8)});  // and the footers' time
    EXPECT_EQ(edit.text.appendedLines, QStringList{Time(8)});
    EXPECT_EQ(workspace.textBookLines(), workspace.books().text.size());
    EXPECT_EQ(workspace.tableBookLines(), workspace.books().table.size());
}

// A change of piles all over a long list is no edit: the books are made again from the list
// by what shows them; the Workspace's line counts follow.
TEST(PileList, AChangeAllOverALongListIsMadeWhole) {
    Workspace workspace;
    std::vector<qsizetype> everyOther;
    for (int i = 0; i < 251; ++i) AddVaried(workspace);
    for (qsizetype i = 0; i < workspace.pileCount(); i += 2) everyOther.push_back(i);
    ASSERT_GT(everyOther.size(), kMostEditedRuns);
    BooksEdit edit;
    QObject::connect(&workspace, &Workspace::booksEdited, [&](const BooksEdit& e) { edit = e; });
    workspace.removePiles(everyOther);
    EXPECT_TRUE(edit.whole);
    EXPECT_TRUE(edit.table.splices.empty() && edit.text.splices.empty());
    EXPECT_EQ(workspace.tableBookLines(), workspace.books().table.size());
    EXPECT_EQ(workspace.textBookLines(), workspace.books().text.size());
    workspace.renamePile(3, u"北区P4"_s);
    EXPECT_FALSE(edit.whole);
    EXPECT_EQ(workspace.textBookLines(), workspace.books().text.size());
}

TEST(PileList, RemovingAllLeavesNothingUnsavedAndRestoringMarksTheBooks) {
    Workspace workspace;
    AddVaried(workspace);
    workspace.markTextBookSaved();
    workspace.markTableBookSaved();
    const PileList full = workspace.piles();
    const CalculationBooks books = workspace.books();
    workspace.renamePile(0, u"A"_s);
    EXPECT_EQ(workspace.unsavedBooks(), Book::Text | Book::Table);

    workspace.removePiles({0, 1, 2, 3});
    EXPECT_TRUE(workspace.books().table.isEmpty());
    EXPECT_TRUE(workspace.books().text.isEmpty());
    EXPECT_EQ(workspace.unsavedBooks(), BookSet());
    EXPECT_EQ(workspace.footerTime(), QString());

    // Going back to a list gives its books again; they differ from the saved files.
    workspace.restorePiles(full);
    EXPECT_EQ(workspace.books().table, books.table);
    EXPECT_EQ(workspace.books().text, books.text);
    EXPECT_EQ(workspace.unsavedBooks(), Book::Text | Book::Table);
    EXPECT_EQ(workspace.pileCount(), 4);
}

TEST(PileList, TheRemovedLastPileKeepsTheUnsavedBooksWhileAPileIsLeft) {
    Workspace workspace;
    AddVaried(workspace);
    workspace.markTableBookSaved();
    workspace.removeLastPile();
    EXPECT_EQ(workspace.unsavedBooks(), BookSet(Book::Text));
}

TEST(PileList, TheChangedPileIsFollowedThroughMovesAndGoesWithItsPile) {
    Workspace workspace;
    AddVaried(workspace);
    int changed = 0;
    QObject::connect(&workspace, &Workspace::editedPileChanged, [&] { ++changed; });
    EXPECT_EQ(workspace.editedPile(), -1);
    workspace.setEditedPile(2);
    workspace.movePile(2, 0);
    EXPECT_EQ(workspace.editedPile(), 0);
    workspace.renamePile(0, u"X"_s);
    const CapacityRequest request = VariedRequests()[0];
    workspace.replacePile(0, request, PileOf(request), Time(3));
    EXPECT_EQ(workspace.editedPile(), 0);
    EXPECT_EQ(workspace.piles().at(0).name, u"X"_s);
    workspace.removePiles({0});
    EXPECT_EQ(workspace.editedPile(), -1);
    EXPECT_EQ(changed, 2);  // taken up, and gone with its pile
}

TEST(PileList, AnOpenedProjectsPilesAreTakenFromItsBooksOrFormatted) {
    Workspace built;
    AddVaried(built);
    const std::vector<BookPileEntry> entries = built.pileEntries();
    const CalculationBooks books = built.books();
    for (const QStringList& names : {QStringList(), QStringList({"ZH1", "ZH2", "ZH3", "ZH4"})}) {
        const PileList list = PileListOf(entries, names, built.footerTime(), Book::Table, books, 1);
        EXPECT_EQ(Names(list), QStringList({"ZH1", "ZH2", "ZH3", "ZH4"}));
        EXPECT_EQ(BooksOf(list).table, books.table);
        EXPECT_EQ(BooksOf(list).text, books.text);
        EXPECT_EQ(list.unsaved, BookSet(Book::Table));
    }
    // A reading that left the books' lines (a long project opened in the window): the rows made
    // and the reports counted, the books made from them when asked are the books.
    std::vector<ComputedPile> computed;
    for (const CapacityRequest& request : VariedRequests()) computed.push_back(PileOf(request));
    const PileList unlined = PileListOf(entries, {}, built.footerTime(), {}, {}, 1, computed);
    EXPECT_EQ(TextBookLines(unlined), books.text.size());
    EXPECT_EQ(BooksOf(unlined).table, books.table);
    EXPECT_EQ(BooksOf(unlined).text, books.text);
    // Names the books do not print: the rows and reports are made for them.
    const PileList named = PileListOf(entries, {"P1", "", "P3", "P4"}, built.footerTime(), {}, books, 1);
    EXPECT_EQ(TableNames(BooksOf(named).table), QStringList({"P1", "ZH2", "P3", "P4"}));
    EXPECT_EQ(ReportNames(BooksOf(named).text), QStringList({"P1", "ZH2", "P3", "P4"}));
}

// Every listed pile holds its design, its result and its checks as its compute made them: the
// pile list, the report and the command line read them there. An opened project's piles come
// in as its reading computed them, numbered and named by the list.
TEST(PileList, APileHoldsItsDesignResultAndChecks) {
    Workspace workspace;
    AddVaried(workspace);
    const std::vector<CapacityRequest> requests = VariedRequests();
    ASSERT_EQ(workspace.piles().size(), qsizetype(requests.size()));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const CapacityOutcome outcome = ComputeCapacity(requests[i]);
        const ListedPile& pile = workspace.piles().at(qsizetype(i));
        EXPECT_EQ(pile.design.section, requests[i].section);
        EXPECT_EQ(pile.design.size1, outcome.design.size1);
        EXPECT_EQ(pile.design.precision, requests[i].precision);
        EXPECT_EQ(pile.result.ra, outcome.result.ra);
        EXPECT_EQ(pile.result.layers.size(), outcome.result.layers.size());
        EXPECT_EQ(pile.checks.ra, ChecksOf(outcome.result, requests[i].precision).ra);
        EXPECT_TRUE(pile.checks.body.capacity > 0);
        EXPECT_EQ(pile.record.ra, outcome.result.ra);
    }
    EXPECT_TRUE(workspace.piles().at(2).result.sidesExchanged);

    std::vector<ComputedPile> computed;
    computed.reserve(requests.size());
    for (const CapacityRequest& request : requests) computed.push_back(PileOf(request));
    computed[1].result.ra = 1234.5;  // seen only if the list takes what it is given
    const PileList list =
        PileListOf(workspace.pileEntries(), {}, workspace.footerTime(), {}, workspace.books(), 1, computed);
    EXPECT_EQ(list.at(1).result.ra, 1234.5);
    EXPECT_EQ(list.at(1).record.pileNumber, 2);
    EXPECT_EQ(list.at(1).record.name, u"ZH2"_s);
    EXPECT_EQ(list.at(0).result.ra, workspace.piles().at(0).result.ra);
}
