#include "pileundo.h"

namespace ormolan {

PileListCommand::PileListCommand(Workspace& workspace, PileListChange change)
    : QUndoCommand(change.what), workspace_(workspace), change_(std::move(change)) {}

void PileListCommand::undo() {
    workspace_.restorePiles(*change_.before);
}

void PileListCommand::redo() {
    if (done_) {
        done_ = false;
        return;
    }
    workspace_.restorePiles(*change_.after);
}

PileHistory::PileHistory(Workspace& workspace, QObject* parent)
    : QObject(parent), workspace_(workspace), stack_(this) {
    connect(&workspace_, &Workspace::pileListChanged, this,
            [this](const PileListChange& change, bool restoring) {
                if (!restoring) stack_.push(new PileListCommand(workspace_, change));
            });
    connect(&workspace_, &Workspace::booksReplaced, this, [this] { stack_.clear(); });
}

}  // namespace ormolan
