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
#include <functional>

#include "workspace/workspace.h"

namespace ormolan {

class PileHistory;

class PileListCommand : public QUndoCommand {
  public:
    // A change the Workspace has already made: the first redo (on the push) does nothing.
    PileListCommand(PileHistory& history, PileListChange change);
    // The change goes to the history's discard.
    ~PileListCommand() override;
    void undo() override;
    void redo() override;

  private:
    PileHistory& history_;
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

    // Where the changes the history lets go (the redo steps a new change cuts off, a history
    // cleared) are freed, by default at once: the lists of a change of thousands of piles
    // take tens of milliseconds to free. Set it to nothing before what it hands them to goes.
    std::function<void(PileListChange)> discard;

  private:
    friend class PileListCommand;
    Workspace& workspace_;
    QUndoStack stack_;
};

}  // namespace ormolan
