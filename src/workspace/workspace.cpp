#include "workspace.h"

namespace ormolan {

Workspace::Workspace(QObject* parent) : QObject(parent) {}

void Workspace::clear() {
    appState_ = AppState{};
    optimize_ = OptimizeStartState();
}

BooksEdit Workspace::addPile(const CapacityRequest& request, const PileRecord& pile,
                             const QString& timeText) {
    const BooksEdit edit = AddPileToBooks(appState_, books_.table, books_.text, pile, timeText);
    if (edit.added) {
        entries_.push_back({request, timeText});
        footerTime_ = timeText;
        emit pileAdded(edit);
    }
    return edit;
}

RemoveOutcome Workspace::removeLastPile() {
    const RemoveOutcome outcome = RemoveLastPile(appState_, books_.table, books_.text);
    if (!entries_.empty()) entries_.pop_back();
    // The footers keep their time while a pile is left.
    if (appState_.PileCount == 0) {
        entries_.clear();
        footerTime_.clear();
    }
    emit pileRemoved(outcome);
    return outcome;
}

void Workspace::replaceBooks(const CalculationBooks& books, std::vector<BookPileEntry> entries,
                             const QString& footerTime, int pileCount, BookSet unsaved) {
    books_ = books;
    entries_ = std::move(entries);
    footerTime_ = footerTime;
    appState_.PileCount = pileCount;
    appState_.UnsavedBooks = unsaved;
    emit booksReplaced();
}

void Workspace::markTextBookSaved() {
    appState_.UnsavedBooks.setFlag(Book::Text, false);
}

void Workspace::markTableBookSaved() {
    appState_.UnsavedBooks.setFlag(Book::Table, false);
}

}  // namespace ormolan
