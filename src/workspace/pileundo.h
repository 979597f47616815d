#pragma once
// Undo and redo of the pile list: every change the Workspace reports (a compute entering the
// books or changing a pile, a removal, a rename, a move, a copy, an import) becomes one
// command on a QUndoStack; undoing it puts the list before it back, and the books, the pile
// count and the unsaved books follow. A whole other set of books (a project opened, 新建)
// starts the history anew.
//
// QUndoStack lives in Qt Gui in Qt 6, so the history is a layer of its own above the
// Workspace, which stays Qt Core: the Workspace makes its changes as values (the list before
// and after), the commands only hold them.

#include <QObject>
#include <QUndoCommand>
#include <QUndoStack>

#include "workspace/workspace.h"

namespace ormolan {

class PileListCommand : public QUndoCommand {
  public:
    // A change the Workspace has already made: the first redo (on the push) does nothing.
    PileListCommand(Workspace& workspace, PileListChange change);
    void undo() override;
    void redo() override;

  private:
    Workspace& workspace_;
    PileListChange change_;
    bool done_ = true;
};

class PileHistory : public QObject {
    Q_OBJECT
  public:
    explicit PileHistory(Workspace& workspace, QObject* parent = nullptr);

    QUndoStack& stack() { return stack_; }
    void undo() { stack_.undo(); }
    void redo() { stack_.redo(); }

  private:
    Workspace& workspace_;
    QUndoStack stack_;
};

}  // namespace ormolan
