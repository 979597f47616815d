/*
 * Holds the current pile list and passes changes of it to the screens. Most operations build a new
 * list from the current one and give it to `edited`, which calls `take` and then emits the
 * signals; addPile and removeLastPile call `take` themselves to send signals of their own. `take`
 * works out the edits of both books, swaps the shared list and returns the lists before and after.
 * replacePiles goes round this path and swaps in a whole other list. Lists are replaced, not
 * altered in place, so those held elsewhere stay valid.
 */
#include "workspace.h"

#include <algorithm>
#include <utility>

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

// The common start is kept and the rest replaced: from a b c to a b d e, two lines match, one is
// removed and d, e are appended. Equal books give an edit that removes and appends nothing.
BookEdit BookEditBetween(const QStringList& before, const QStringList& after) {
    const qsizetype common = std::min(before.size(), after.size());
    qsizetype same = 0;
    while (same < common && before[same] == after[same]) ++same;
    BookEdit edit;
    edit.removedTailLines = int(before.size() - same);
    edit.appendedLines = after.mid(same);
    return edit;
}

Workspace::Workspace(QObject* parent) : QObject(parent) {}

void Workspace::clear() {
    optimize_ = OptimizeStartState();
}

PreparedList PrepareList(PileList list) {
    return {std::move(list)};
}

// Swaps in the list without emitting anything; the callers do that. The edits and line counts are
// worked out while both lists are still at hand, before `next` is moved away.
PileListChange Workspace::take(PileList next, QString what) {
    PileListChange change;
    change.what = std::move(what);
    // The piles the lists share from the first on.
    const PileList& list = *list_;
    // The references are compared, not the contents of the piles: a pile made anew ends the shared
    // part even if its figures came out the same.
    std::size_t same = 0;
    while (same < list.piles.size() && same < next.piles.size() && list.piles[same] == next.piles[same])
        ++same;
    // The first pile of an empty list does not come this way: this edit starts by removing
    // footers, so that case goes to BooksEditBetween.
    if (!list.empty() && same == list.piles.size() && next.piles.size() > same) {
        // Piles appended (a compute, an import): the footers give way to their rows and
        // reports, and come back with the new time; the books change at their end only.
        change.edit.added = true;
        BookEdit& table = change.edit.table;
        BookEdit& text = change.edit.text;
        // The footers must go first, as the new rows and reports belong above them. The text
        // book's footer is one line.
        table.removedTailLines = kTableBookFooterLines;
        text.removedTailLines = 1;
        for (std::size_t i = same; i < next.piles.size(); ++i) {
            table.appendedLines << next.piles[i]->tableRow;
            text.appendedLines += PileReport(*next.piles[i]);
        }
        table.appendedLines += TableBookFooter(next.footerTime);
        text.appendedLines << next.footerTime;
    } else if (!next.empty() && same == next.piles.size() && list.piles.size() == same + 1 &&
               next.footerTime == list.footerTime) {
        // The last pile removed: its row and its report go, the footers stay as they were.
        change.edit.added = true;
        BookEdit& table = change.edit.table;
        BookEdit& text = change.edit.text;
        // The footer lines plus the one table row of the removed pile.
        table.removedTailLines = kTableBookFooterLines + 1;
        table.appendedLines = TableBookFooter(next.footerTime);
        // The lines of the pile's report plus the one footer line, which is then put back.
        text.removedTailLines = int(list.piles.back()->reportLines) + 1;
        text.appendedLines = {next.footerTime};
    } else {
        // Anything else touches the lines of the piles it changed.
        change.edit = BooksEditBetween(list, next);
    }
    tableLines_ = TableBookLines(next);
    // The text book's length is carried on from the old count by what the edit adds, and counted
    // afresh only when the whole book is replaced.
    textLines_ = change.edit.whole ? TextBookLines(next) : textLines_ + LinesAdded(change.edit.text);
    // The old list lives on in the change, so the reference `list` above stays valid until the
    // return.
    change.before = std::move(list_);
    list_ = std::make_shared<const PileList>(std::move(next));
    change.after = list_;
    return change;
}

// The new list is in place before the first signal, so a slot that asks for the piles or the line
// counts gets the new ones. `change` keeps both lists alive while the slots run.
void Workspace::edited(PileList next, QString what, bool restoring) {
    const PileListChange change = take(std::move(next), std::move(what));
    emit booksEdited(change.edit);
    emit pileListChanged(change, restoring);
    // Compares the shared grounds by pointer, so changes that carry the same ground along raise no
    // signal.
    if (change.before->ground != change.after->ground) emit groundChanged();
    endEditIfGone();
}

const GroundTexts& Workspace::groundTexts() const {
    // Gives the function something lasting to refer to when the list has no ground.
    static const GroundTexts none;
    return list_->ground ? list_->ground->texts : none;
}

ListOutcome Workspace::changeGround(GroundTexts texts, const QString& what, const QString& timeText,
                                    const GroundRenames& renames) {
    ListOutcome outcome = ListOnGround(*list_, std::move(texts), timeText, renames);
    // The list is copied here, not moved, because the caller receives `outcome` with its list as
    // well.
    if (outcome.ok()) edited(outcome.list, what);
    return outcome;
}

// The prepared list replaces whatever is held at this moment, so it must come from the current
// list; a change made in between would not be in it.
void Workspace::takePrepared(PreparedList prepared, const QString& what) {
    edited(std::move(prepared.list), what);
}

// An empty result means either that the piles were placed or that no index was in range. The
// indices are filtered here because ListWithPlacement uses them unchecked.
QString Workspace::placePiles(const std::vector<qsizetype>& indices, const PilePlacement& placement,
                              const QString& timeText) {
    std::vector<qsizetype> valid;
    for (qsizetype i : indices)
        if (i >= 0 && i < list_->size()) valid.push_back(i);
    if (valid.empty()) return {};
    ListOutcome outcome = ListWithPlacement(*list_, valid, placement, timeText);
    if (!outcome.ok()) return outcome.fault;
    edited(std::move(outcome.list), u"布置 "_s + QString::number(valid.size()) + u" 根桩"_s);
    return {};
}

void Workspace::unplacePiles(const std::vector<qsizetype>& indices) {
    PileList next = ListWithoutPlacement(*list_, indices);
    // None of the indices named a placed pile, so no change is reported.
    if (next.piles == list_->piles) return;
    edited(std::move(next), u"取消布置"_s);
}

// The places are returned even when nothing moved. They follow the list's order, not that of
// `indices`, and leave out indices out of range.
std::vector<qsizetype> Workspace::movePiles(const std::vector<qsizetype>& indices, int step) {
    PileList next = MovedPiles(*list_, indices, step);
    std::vector<qsizetype> places = MovedIndices(list_->size(), indices, step);
    if (next.piles != list_->piles)
        edited(std::move(next), u"移动 "_s + QString::number(indices.size()) + u" 根桩"_s);
    return places;
}

// A pile that is being changed and leaves the list is changed no more.
void Workspace::endEditIfGone() {
    // An id of 0 stands for no pile; nextId_ starts at 1, so it gives none that value.
    if (editedId_ == 0 || list_->indexOf(editedId_) >= 0) return;
    editedId_ = 0;
    emit editedPileChanged();
}

PileRef Workspace::newPile(const QString& name, const CapacityRequest& request, ComputedPile pile,
                           const QString& timeText) {
    return MakePile(nextId_++, name, {request, timeText}, std::move(pile));
}

// The name and the number come from the list before the pile joins it: with three piles, the new
// one is number 4. `take` is called directly, so pileAdded goes out in place of booksEdited.
BooksEdit Workspace::addPile(const CapacityRequest& request, ComputedPile pile, const QString& timeText) {
    const QString name = DefaultPileName(*list_);
    pile.record.pileNumber = int(list_->size()) + 1;
    const PileListChange change =
        take(AppendedPiles(*list_, {newPile(name, request, std::move(pile), timeText)}, timeText),
             u"计算 "_s + name);
    emit pileAdded(change.edit);
    emit pileListChanged(change, false);
    return change.edit;
}

RemoveOutcome Workspace::removeLastPile() {
    // Read before `take`, while the pile is still in the list; an empty list has no last pile to
    // ask.
    const QString name = list_->empty() ? QString() : list_->piles.back()->name;
    const PileListChange change = take(RemovedLastPile(*list_), u"删除 "_s + name);
    RemoveOutcome outcome;
    // list_ is already the new list here, so this tells whether the removal left the books empty.
    outcome.booksEmptied = list_->empty();
    outcome.table = change.edit.table;
    outcome.text = change.edit.text;
    emit pileRemoved(outcome);
    emit pileListChanged(change, false);
    endEditIfGone();
    return outcome;
}

void Workspace::replaceBooks(const CalculationBooks& books, const std::vector<BookPileEntry>& entries,
                             const QString& footerTime, BookSet unsaved, const QStringList& names,
                             std::vector<ComputedPile> computed, const GroundTexts& ground) {
    replacePiles(PileListOf(entries, names, footerTime, unsaved, books, nextId_, std::move(computed),
                            GroundStateOf(ground)));
}

Workspace::Replaced Workspace::replacePiles(PileList list) {
    // Keeps nextId_ above the ids that came with the list, so new piles get unused ones: with ids
    // up to 7 it becomes at least 8. It is not lowered for a list with smaller ids.
    for (const PileRef& pile : list.piles) nextId_ = std::max(nextId_, pile->id + 1);
    tableLines_ = TableBookLines(list);
    textLines_ = TextBookLines(list);
    Replaced replaced{std::exchange(list_, std::make_shared<const PileList>(std::move(list)))};
    const bool wasEditing = editedId_ != 0;
    // Cleared before booksReplaced, so that an id from the old list is not looked up in the new
    // one by a slot.
    editedId_ = 0;
    emit booksReplaced();
    if (wasEditing) emit editedPileChanged();
    return replaced;
}

// An index out of range returns an empty string, as success does. For a pile standing on the
// ground, the `pile` passed in goes unused: its result comes from deriving `request` on its
// boreholes.
QString Workspace::replacePile(qsizetype index, const CapacityRequest& request, ComputedPile pile,
                               const QString& timeText) {
    if (index < 0 || index >= list_->size()) return {};
    const ListedPile& old = list_->at(index);
    const QString name = old.name;
    if (old.entry.placement && list_->ground) {
        // A placed pile takes `request` as its own inputs and is derived again on its boreholes.
        BookPileEntry entry = old.entry;
        entry.request = request;
        entry.timeText = timeText;
        // The old id is kept, so a pile being changed on the main screen remains the one being
        // changed.
        auto made = MakePlacedPile(old.id, name, std::move(entry), list_->ground->ground, int(index) + 1);
        if (auto* refusal = std::get_if<QString>(&made)) return *refusal;
        edited(ReplacedPile(*list_, index, std::get<PileRef>(std::move(made))), u"修改 "_s + name);
        return {};
    }
    pile.record.pileNumber = int(index) + 1;
    edited(ReplacedPile(*list_, index, MakePile(old.id, name, {request, timeText}, std::move(pile))),
           u"修改 "_s + name);
    return {};
}

void Workspace::removePiles(std::vector<qsizetype> indices) {
    // Indices out of range are dropped first, so the list below is built from valid ones and
    // nothing is reported when none are left.
    indices.erase(std::remove_if(indices.begin(), indices.end(),
                                 [this](qsizetype i) { return i < 0 || i >= list_->size(); }),
                  indices.end());
    if (indices.empty()) return;
    edited(RemovedPiles(*list_, indices), u"删除 "_s + QString::number(indices.size()) + u" 根桩"_s);
}

QString Workspace::renamePile(qsizetype index, const QString& name) {
    if (index < 0 || index >= list_->size()) return {};
    if (QString fault = PileNameFault(*list_, name, index); !fault.isEmpty()) return fault;
    // The same name again is accepted without making a change of the list.
    if (list_->at(index).name == name) return {};
    const QString old = list_->at(index).name;
    edited(RenamedPileAt(*list_, index, name), u"重命名 "_s + old);
    return {};
}

void Workspace::movePile(qsizetype from, qsizetype to) {
    if (from < 0 || from >= list_->size() || to < 0 || to >= list_->size() || from == to) return;
    edited(MovedPile(*list_, from, to), u"移动 "_s + list_->at(from).name);
}

// Nothing is computed again: the copy takes over the entry, the results and the place on the
// ground, and differs by its new id and name.
void Workspace::copyPile(qsizetype index) {
    if (index < 0 || index >= list_->size()) return;
    const ListedPile& pile = list_->at(index);
    const QString name = DefaultPileName(*list_);
    edited(CopiedPile(*list_, index, MakePile(nextId_++, name, pile.entry, pile, pile.onGround)),
           u"复制 "_s + pile.name);
}

void Workspace::appendPiles(const std::vector<NamedPile>& piles, const QString& timeText) {
    if (piles.empty()) return;
    std::vector<PileRef> made;
    made.reserve(piles.size());
    for (const NamedPile& pile : piles) {
        BookPileEntry entry{pile.request, timeText};
        entry.placement = pile.placement;
        made.push_back(MakePile(nextId_++, pile.name, std::move(entry), pile.pile, pile.onGround));
    }
    edited(AppendedPiles(*list_, made, timeText), u"导入 "_s + QString::number(piles.size()) + u" 根桩"_s);
}

// The indices of the replaced piles refer to the current list and stay valid because it is swapped
// only by the one `edited` call at the end.
void Workspace::importPiles(const std::vector<NamedPile>& appended, const std::vector<NamedPile>& replacing,
                            const QString& timeText) {
    std::vector<std::pair<qsizetype, PileRef>> replaced;
    for (const NamedPile& pile : replacing) {
        const qsizetype index = list_->indexOf(pile.name);
        // A pile whose name is not in the list is left out, not appended.
        if (index < 0) continue;
        ComputedPile computed = pile.pile;
        computed.record.pileNumber = int(index) + 1;
        BookPileEntry entry{pile.request, timeText};
        entry.placement = pile.placement;
        // Takes over the id of the pile it replaces, so an edit in progress on that pile carries
        // on.
        replaced.emplace_back(index, MakePile(list_->at(index).id, pile.name, std::move(entry),
                                              std::move(computed), pile.onGround));
    }
    std::vector<PileRef> made;
    made.reserve(appended.size());
    for (const NamedPile& pile : appended) {
        BookPileEntry entry{pile.request, timeText};
        entry.placement = pile.placement;
        made.push_back(MakePile(nextId_++, pile.name, std::move(entry), pile.pile, pile.onGround));
    }
    if (replaced.empty() && made.empty()) return;
    edited(ImportedPiles(*list_, replaced, made, timeText),
           u"导入 "_s + QString::number(replaced.size() + made.size()) + u" 根桩"_s);
}

void Workspace::setDesignTexts(const LoadDesignTexts& texts) {
    if (texts == designTexts_) return;
    designTexts_ = texts;
    emit designTextsChanged();
}

// Works on a copy because the history keeps its own list. Going back does not write the files, so
// both books count as unsaved, whatever the stored list says, unless it is empty.
void Workspace::restorePiles(const PileList& list) {
    PileList next = list;
    next.unsaved = next.empty() ? BookSet() : Book::Text | Book::Table;
    edited(std::move(next), {}, true);
}

void Workspace::setEditedPile(qsizetype index) {
    // The id is kept rather than the index, so the right pile is still found after others are
    // moved or removed. An index out of range, such as −1, ends the edit.
    const quint64 id = index >= 0 && index < list_->size() ? list_->at(index).id : 0;
    if (id == editedId_) return;
    editedId_ = id;
    emit editedPileChanged();
}

void Workspace::markTextBookSaved() {
    markSaved(Book::Text);
}

void Workspace::markTableBookSaved() {
    markSaved(Book::Table);
}

// The list is shared with the history: the mark goes on a list of its own.
void Workspace::markSaved(Book book) {
    // Returns early for a book already saved, which spares copying the list.
    if (!list_->unsaved.testFlag(book)) return;
    // The copy holds the same piles and ground, so the next `take` still finds them shared. No
    // signal goes out for the mark.
    auto marked = std::make_shared<PileList>(*list_);
    marked->unsaved.setFlag(book, false);
    list_ = std::move(marked);
}

}  // namespace ormolan
