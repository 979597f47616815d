/*
 * Records pile list changes as undo commands, each holding the whole list before and after, which
 * undo and redo hand back to the Workspace.
 */
#include "pileundo.h"

namespace ormolan {

// The base class is initialised first, so change.what is read before `change` is moved from.
PileListCommand::PileListCommand(PileHistory& history, PileListChange change)
    : QUndoCommand(change.what), history_(history), change_(std::move(change)) {}

PileListCommand::~PileListCommand() {
    if (history_.discard) history_.discard(std::move(change_));
}

void PileListCommand::undo() {
    history_.workspace_.restorePiles(*change_.before);
}

void PileListCommand::redo() {
    if (done_) {
        done_ = false;
        return;
    }
    history_.workspace_.restorePiles(*change_.after);
}

PileHistory::PileHistory(Workspace& workspace, QObject* parent)
    : QObject(parent), workspace_(workspace), stack_(this) {
    connect(&workspace_, &Workspace::pileListChanged, this,
            [this](const PileListChange& change, bool restoring) {
                // A restoring change is not pushed, since push() would drop the steps still to be
                // redone.
                if (!restoring) stack_.push(new PileListCommand(*this, change));
            });
    connect(&workspace_, &Workspace::booksReplaced, this, [this] { stack_.clear(); });
}

}  // namespace ormolan
