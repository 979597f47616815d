#pragma once
// The Workspace: what lives for the program's run beside the screens. It owns the pile list
// (which holds the piles and which books are unsaved) and the calculation books made from
// it, the optimization screen's state (the sort state of the candidate lists among it), which
// pile the main screen is changing, and tells the screens when the piles change and when an
// input of the main screen was committed. Qt Core only.

#include <QObject>
#include <QStringList>
#include <vector>

#include "book/books.h"
#include "book/projectinfo.h"
#include "optimize/loaddesign.h"
#include "optimizestate.h"
#include "screen/capacityrequest.h"
#include "workspace/pilelist.h"
#include "workspace/placedpiles.h"

namespace ormolan {

// A change of the pile list: the lists before and after it (shared with the Workspace and the
// undo history: a list of a hundred thousand piles is not copied for them) and the edits that
// take the books of the one to those of the other.
struct PileListChange {
    std::shared_ptr<const PileList> before;
    std::shared_ptr<const PileList> after;
    BooksEdit edit;
    QString what;  // the change in words ("计算 ZH3")
};

// The edit of the end of `before` that gives `after`: the lines from the first that differs
// go, the rest of `after` follows.
BookEdit BookEditBetween(const QStringList& before, const QStringList& after);

// A list made ready for the Workspace on any thread (a change of the ground, thousands of piles
// derived and computed on a job's thread), taken as one change (Workspace::takePrepared): its
// books are edited where its piles changed, as any change's are.
struct PreparedList {
    PileList list;
};
PreparedList PrepareList(PileList list);

class Workspace : public QObject {
    Q_OBJECT
  public:
    explicit Workspace(QObject* parent = nullptr);

    // The optimization screen's state, the sort orders of its lists among it.
    OptimizeState& optimizeState() { return optimize_; }
    const OptimizeState& optimizeState() const { return optimize_; }
    // The books as the pile list shows them, made when asked (BooksOf): a change of the list
    // touches its changed piles' lines in what shows them (the edits it reports), never both
    // whole books. Their lengths in lines are kept.
    CalculationBooks books() const { return BooksOf(*list_); }
    qsizetype tableBookLines() const { return tableLines_; }
    qsizetype textBookLines() const { return textLines_; }

    // The piles in the books (the number of the last pile) and the books changed since they
    // were last saved: the pile list's.
    int pileCount() const { return int(list_->size()); }
    BookSet unsavedBooks() const { return list_->unsaved; }

    // Start-up: no piles, nothing unsaved, the optimization screen as at start (its lists
    // unsorted).
    void clear();

    // The piles of the books, in order; the same shared, for what keeps it past a change.
    const PileList& piles() const { return *list_; }
    std::shared_ptr<const PileList> sharedPiles() const { return list_; }

    // A successful compute of `request` from the main screen: the pile enters both books,
    // named "ZH" and its number (or the next number no pile has). Emits pileAdded.
    BooksEdit addPile(const CapacityRequest& request, ComputedPile pile, const QString& timeText);
    // "删除": the last pile leaves both books. Emits pileRemoved.
    RemoveOutcome removeLastPile();
    // The piles of the books in book order as the project file keeps them (PileEntriesOf,
    // made when asked), and the time text of both footers (the last added pile's, kept when
    // piles are removed; empty with empty books).
    std::vector<BookPileEntry> pileEntries() const { return PileEntriesOf(*list_); }
    const QString& footerTime() const { return list_->footerTime; }
    // A whole other set of books (a project opened, 新建): the books, their piles (named by
    // `names`, "ZH" and the number where none is given) and the piles computed from them (as
    // the project's reading made them; computed again when not given); the sort state stays,
    // no pile is being changed; the piles stand on `ground` (placed piles derived on it where
    // not computed). Emits booksReplaced.
    void replaceBooks(const CalculationBooks& books, const std::vector<BookPileEntry>& entries,
                      const QString& footerTime, BookSet unsaved, const QStringList& names = {},
                      std::vector<ComputedPile> computed = {}, const GroundTexts& ground = {});

    // The same with the list made already (off the GUI thread: PileListOf with ids from
    // nextPileId()). Returns what was replaced, for the caller to free where it likes.
    struct Replaced {
        std::shared_ptr<const PileList> list;
    };
    Replaced replacePiles(PileList list);
    // The id the next pile would be given.
    quint64 nextPileId() const { return nextId_; }

    // The changes of the pile list screen and of a compute that changes a pile. Each emits
    // pilesChanged; a refused one changes nothing and says why.
    // A successful compute of the pile at `index` (its name and place kept). A placed pile
    // takes `request` as its own inputs and is derived and computed again on its boreholes
    // (the refusal is returned, nothing changed).
    QString replacePile(qsizetype index, const CapacityRequest& request, ComputedPile pile,
                        const QString& timeText);
    void removePiles(std::vector<qsizetype> indices);
    QString renamePile(qsizetype index, const QString& name);
    void movePile(qsizetype from, qsizetype to);
    // The piles at `indices` one place up (−1) or down (+1) at once; returns where they are.
    std::vector<qsizetype> movePiles(const std::vector<qsizetype>& indices, int step);
    void copyPile(qsizetype index);  // the copy right after it, under a name of its own
    // Computed piles appended under their names (each checked with PileNameFault first).
    struct NamedPile {
        QString name;
        CapacityRequest request;
        ComputedPile pile;
        std::optional<PilePlacement> placement{};        // a pile placed on the ground
        std::shared_ptr<const PileOnGround> onGround{};  // where it stands
    };
    void appendPiles(const std::vector<NamedPile>& piles, const QString& timeText);
    // The ground (strata, boreholes) the piles stand on: empty texts when none is given.
    const GroundTexts& groundTexts() const;
    const Ground* ground() const { return list_->ground ? &list_->ground->ground : nullptr; }
    // The same, shared (null when none), for what outlives a change of it (a report's piles).
    std::shared_ptr<const Ground> sharedGround() const {
        return list_->ground ? std::shared_ptr<const Ground>(list_->ground, &list_->ground->ground) : nullptr;
    }
    // A change of the ground, one step of the history: every pile placed on what changed is
    // derived and computed again ("已重新计算 12 根桩"). A refused change changes nothing.
    ListOutcome changeGround(GroundTexts texts, const QString& what, const QString& timeText,
                             const GroundRenames& renames = {});
    // The piles at `indices` placed on the ground at once; the refusal, naming the pile, or empty.
    QString placePiles(const std::vector<qsizetype>& indices, const PilePlacement& placement,
                       const QString& timeText);
    // The piles at `indices` typed by hand again, keeping the rows derived last.
    void unplacePiles(const std::vector<qsizetype>& indices);
    // A list prepared from the one the Workspace holds (PrepareList), taken as one change of
    // the history, as changeGround takes its list.
    void takePrepared(PreparedList prepared, const QString& what);
    // 导入 with the same-named piles replaced: each of `replacing` takes the place of the pile
    // of its name (which it keeps, with its place in the list), the others are appended; one
    // change, one undo step.
    void importPiles(const std::vector<NamedPile>& appended, const std::vector<NamedPile>& replacing,
                     const QString& timeText);
    // The settings of the design for the load, as their fields hold them (the project keeps
    // them). Emits designTextsChanged when they change.
    const LoadDesignTexts& designTexts() const { return designTexts_; }
    void setDesignTexts(const LoadDesignTexts& texts);

    // Undo and redo: the list as it was. The books are unsaved unless they are empty.
    void restorePiles(const PileList& list);

    // The pile the main screen is changing ("正在修改 ZH3"; "计算" replaces it), -1 when it
    // appends. Emits editedPileChanged.
    qsizetype editedPile() const { return list_->indexOf(editedId_); }
    void setEditedPile(qsizetype index);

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
    // Every change of the pile list but a whole other one (booksReplaced): after pileAdded
    // and pileRemoved too. `restoring` for an undo or redo.
    void pileListChanged(const ormolan::PileListChange& change, bool restoring);
    // A change other than an added or a removed last pile: the books' edits.
    void booksEdited(const ormolan::BooksEdit& edit);
    void booksReplaced();
    void editedPileChanged();
    // The ground changed (a change of it, its undo or redo, a project opened).
    void groundChanged();
    void inputCommitted();
    void projectInfoChanged();
    void designTextsChanged();

  private:
    void endEditIfGone();
    void markSaved(Book book);
    // Takes the list and the books made from it; returns the change.
    PileListChange take(PileList next, QString what);
    void edited(PileList next, QString what, bool restoring = false);
    PileRef newPile(const QString& name, const CapacityRequest& request, ComputedPile pile,
                    const QString& timeText);

    OptimizeState optimize_ = OptimizeStartState();
    std::shared_ptr<const PileList> list_ = std::make_shared<const PileList>();
    qsizetype tableLines_ = 0, textLines_ = 0;  // of the books of list_
    quint64 nextId_ = 1;
    quint64 editedId_ = 0;
    ProjectInfo projectInfo_;
    LoadDesignTexts designTexts_ = DefaultLoadDesignTexts();
};

}  // namespace ormolan
