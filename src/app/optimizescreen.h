#pragma once
// The optimization screen YouHuaFormLayer: the ranges grid, the full and the filtered
// candidate list, their buttons and the status line. The screen enumerates the candidates,
// filters, sorts and saves the lists, and sends a chosen candidate to the main screen.

#include <QPersistentModelIndex>
#include <QTableWidget>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "optimize/ranges.h"
#include "screen/capacityrequest.h"
#include "screen/colours.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

namespace ormolan {

class BackgroundJob;
class CandidateTableModel;
class JobControl;
class ShownRows;
struct ListActionOutcome;
class MainScreen;
class Workspace;
struct OptimizeState;
enum class OptimizeWork : quint8;

// The ranges grid Grid1_Youhuaxuanxiang: ten rows of option, minimum, maximum, step and note.
// Only the range cells can be edited; the editor opens as soon as such a cell becomes the
// current one, so that the grid behaves as if its editor were always shown.
class RangeGrid : public QTableWidget {
    Q_OBJECT
  public:
    static constexpr int kNoteColumn = 4;
    static const QStringList& headers();
    // Rows 0 to 7 in the columns minimum, maximum and step; row 9 (the Ra window) in the
    // columns minimum and maximum.
    static bool isEditableCell(int row, int column);

    explicit RangeGrid(QWidget* parent = nullptr);

    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString& text);
    // Editable while the current cell is a range cell.
    bool cellsEditable() const { return editTriggers() != QAbstractItemView::NoEditTriggers; }

    using QTableWidget::edit;

  signals:
    // An edit of the cell ended, by Enter, by leaving the cell or by the focus moving away.
    void editingDone(int row, int column);

  protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // Tab and Shift+Tab go through the range cells and on to the next control after the last
    // one (before the first with Shift+Tab).
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    QModelIndex tabCell(const QModelIndex& from, bool next) const;
    QPersistentModelIndex editing_;
};

class OptimizeScreen : public QWidget {
    Q_OBJECT
  public:
    // The enumeration and the transfer put their candidates onto `mainScreen` through its
    // load and compute; the lists' sort state and the save target live in `workspace`.
    OptimizeScreen(Workspace& workspace, MainScreen& mainScreen, QWidget* parent = nullptr);
    ~OptimizeScreen() override;

    // The status line lb_YHxingxi.
    void showStatus(const QString& text, Argb colour);

    // The table writer of "存盘": writes the visible list, when it has rows, into its file in
    // the documents folder in the background and disables "存盘". A failure is shown in a
    // message box and leaves "存盘" enabled; a stopped save leaves the previous file whole.
    void saveVisibleList();

    // The inputs of a project: the minimum, maximum and step texts of rows 0..7 of the ranges
    // grid, and the Ra window of the filter (row 9).
    RangeTexts rangeTexts() const;
    QString raMinText() const;
    QString raMaxText() const;
    // A project opened, or 新建: the grid shows these texts and the rest of the screen is as
    // at start-up (no candidates, no message, "筛选" and "存盘" disabled, the notes folded).
    void restore(const RangeTexts& ranges, const QString& raMin, const QString& raMax);

    // Lists longer than this are sorted and filtered in the background.
    static constexpr int kBackgroundRows = 50'000;

    // True while a run, a save, a sort or a filter goes on in the background ("计算" reads
    // "停止", the progress bar shows the share done and the status line the count), and
    // while the lists still show the rows of a long outcome, step by step.
    bool busy() const;
    // Ends the background work, if any, as the user's stop does, and waits for it (a few
    // milliseconds). Leaving the screen and closing the window call it.
    void stopWork();
    // The window closes: the work is asked to stop, but a step it cannot leave (a saved file
    // being put in place) is not waited for here; the window's end waits for it.
    void stopWorkForClose();
    // The number of workers of the background work (ORMOLAN_THREADS or every core).
    void setWorkerCount(int workers) { workers_ = workers; }
    // The run, save, sort, filter or export going on in the background (tests hold it at a
    // known point through its gate).
    BackgroundJob& backgroundJob() const { return *job_; }

    // Asks where "导出CSV" writes, given the suggested path; an empty answer writes nothing.
    // A file dialog unless replaced.
    std::function<QString(const QString& suggested)> askCsvPath;

    CandidateTableModel* fullList() const { return full_; }
    CandidateTableModel* filteredList() const { return filtered_; }
    // The list shown: the filtered one once the filter has shown it, the full one otherwise.
    CandidateTableModel* shownList() const;
    // The window "筛选 Ra(kN)" as its cells hold it now, when it bounds Ra at all.
    std::optional<RaWindow> shownRaWindow() const;
    // Selects a row of the shown list and scrolls it into view.
    void selectShownRow(int row);

    QLabel* title = nullptr;
    RangeGrid* rangeGrid = nullptr;
    QTableView* fullTable = nullptr;
    QTableView* filteredTable = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* hintLabel = nullptr;
    QPushButton* expandButton = nullptr;
    QPushButton* computeButton = nullptr;
    QPushButton* filterButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* returnButton = nullptr;
    QLabel* statusLine = nullptr;
    QPushButton* chartButton = nullptr;  // "图示": the shown list as a chart
    QPushButton* csvButton = nullptr;

  signals:
    // "返回", and the end of a transfer: back to the main screen.
    void returnRequested();
    // "图示".
    void chartRequested();

    // An edit of a cell of the ranges grid ended.
    void inputsCommitted();

    // The background work has ended and its outcome is shown in full.
    void workFinished();

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    // Runs `work` on the job's thread (it may use workers_ threads) with the controls that
    // change the ranges or the lists disabled; `finish(result, stopped)` runs on this thread
    // once it has ended, after the controls are back, given the work's result and whether the
    // user stopped it.
    template <class Work, class Finish>
    void startJob(qint64 total, OptimizeWork kind, Work work, Finish finish);

    void connectHandlers();
    // The screen's state (the workspace keeps it) and the controls showing it.
    OptimizeState& state();
    const OptimizeState& state() const;
    void render();
    QTableView* shownView() const;
    template <typename Handler>
    void guarded(Handler&& handler);

    void onComputeClicked();
    void onFilterClicked();
    void onExpandClicked();
    void onRangeEdited(int row, int column);
    void onFullHeaderClicked(int column);
    void onFilteredHeaderClicked(int column);
    void onFullRowDoubleClicked(const QModelIndex& index);
    void onFilteredRowDoubleClicked(const QModelIndex& index);

    void sortList(QTableView* view, CandidateTableModel* list, int column);
    void showSortOutcome(QTableView* view, int column, const ListActionOutcome& out);
    void showFilterOutcome(const ListActionOutcome& out);
    void transferRow(const CandidateTableModel& list, int row);
    // The last or the refused candidate onto the main screen, then its compute.
    void putOntoMainScreen(const CapacityRequest& request);

    // The controls come back as they were; `show` then shows the work's outcome.
    void endJob(const std::function<void()>& show);
    void finishedIfDone();
    // A job runs in the background.
    bool working() const;
    void showProgress(qint64 done, qint64 total);
    // A save, a sort or a filter the user stopped says so until the next action.
    void showStopNotice(const QString& text);
    void onCsvClicked();

    Workspace& workspace_;
    MainScreen& main_;
    BackgroundJob* job_ = nullptr;
    std::optional<OptimizeWork> work_;  // the work running, for its progress text
    bool closing_ = false;
    bool finishPending_ = false;  // workFinished follows once the lists show every row
    ShownRows* fullShown_ = nullptr;
    ShownRows* filteredShown_ = nullptr;
    int workers_;
    CandidateTableModel* full_ = nullptr;
    CandidateTableModel* filtered_ = nullptr;
};

}  // namespace ormolan
