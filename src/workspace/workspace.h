#pragma once
// The Workspace: what lives for the program's run beside the screens. It owns the calculation
// books, the pile count, which books are unsaved and the sort state of the candidate lists,
// and tells the screens when a pile enters or leaves the books and when an input of the main
// screen was committed. Qt Core only.

#include <QObject>
#include <QStringList>
#include <vector>

#include "book/appstate.h"
#include "book/books.h"
#include "book/pileentry.h"
#include "book/projectinfo.h"
#include "calc/capacity.h"
#include "optimizestate.h"

namespace ormolan {

// The two calculation books; the viewer's memos show them line for line.
struct CalculationBooks {
    QStringList table;
    QStringList text;
};

class Workspace : public QObject {
    Q_OBJECT
  public:
    explicit Workspace(QObject* parent = nullptr);

    // The program-wide records (PileCount, UnsavedBooks; the sort orders).
    AppState& appState() { return appState_; }
    const AppState& appState() const { return appState_; }
    SortState& sortState() { return optimize_.sort; }
    // The optimization screen's state, the sort orders of its lists among it.
    OptimizeState& optimizeState() { return optimize_; }
    const OptimizeState& optimizeState() const { return optimize_; }
    const CalculationBooks& books() const { return books_; }

    int pileCount() const { return appState_.PileCount; }

    // Start-up: no piles, nothing unsaved, the optimization screen as at start (its lists
    // unsorted).
    void clear();

    // A successful compute of `request` from the main screen: the pile enters both books.
    // Emits pileAdded.
    BooksEdit addPile(const CapacityRequest& request, const PileRecord& pile, const QString& timeText);
    // "删除": the last pile leaves both books. Emits pileRemoved.
    RemoveOutcome removeLastPile();
    // The piles of the books in book order, and the time text of both footers (the last added
    // pile's, kept when piles are removed; empty with empty books).
    const std::vector<BookPileEntry>& pileEntries() const { return entries_; }
    const QString& footerTime() const { return footerTime_; }
    // A whole other set of books (a project opened, 新建): the books, their piles and their
    // records; the sort state stays. Emits booksReplaced.
    void replaceBooks(const CalculationBooks& books, std::vector<BookPileEntry> entries,
                      const QString& footerTime, int pileCount, BookSet unsaved);

    // A book was written to its file.
    void markTextBookSaved();
    void markTableBookSaved();

    // The project information the reports print and the project file keeps (工程名称 and the
    // rest). The window fills it from the remembered values at start-up.
    const ProjectInfo& projectInfo() const { return projectInfo_; }
    void setProjectInfo(const ProjectInfo& info) {
        projectInfo_ = info;
        emit projectInfoChanged();
    }

    // Called by the main screen after each committed input change.
    void noteInputCommitted() { emit inputCommitted(); }

  signals:
    void pileAdded(const ormolan::BooksEdit& edit);
    void pileRemoved(const ormolan::RemoveOutcome& outcome);
    void booksReplaced();
    void inputCommitted();
    void projectInfoChanged();

  private:
    AppState appState_;
    OptimizeState optimize_ = OptimizeStartState();
    CalculationBooks books_;
    std::vector<BookPileEntry> entries_;
    QString footerTime_;
    ProjectInfo projectInfo_;
};

}  // namespace ormolan
