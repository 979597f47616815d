#include "workspace.h"

namespace ormolan {

Workspace::Workspace(QObject* parent) : QObject(parent) {}

void Workspace::clear() {
    appState_ = AppState{};
    sortState_ = SortState{};
}

BooksEdit Workspace::addPile(const PileRecord& pile, const QString& timeText) {
    if (saveTarget() != SaveTarget::Books) return {};
    const BooksEdit edit = AddPileToBooks(appState_, books_.table, books_.text, pile, timeText);
    if (edit.added) emit pileAdded(edit);
    return edit;
}

RemoveOutcome Workspace::removeLastPile() {
    const RemoveOutcome outcome = RemoveLastPile(appState_, books_.table, books_.text);
    emit pileRemoved(outcome);
    return outcome;
}

void Workspace::markTextBookSaved() {
    appState_.UnsavedBooks.setFlag(Book::Text, false);
}

void Workspace::markTableBookSaved() {
    appState_.UnsavedBooks.setFlag(Book::Table, false);
}

}  // namespace ormolan
