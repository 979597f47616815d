#pragma once
// The screen DesignLayer "按荷载设计", reached from the pile list ("设计"): the settings of the
// design for the load (edt_Diameters, ckb_KeepSize, edt_SocketStep, edt_SocketMax,
// edt_CostConcrete, edt_CostRock, with the cost's formula), cbt_DesignRun ("设计全部", or
// "设计所选" for the piles selected in the list; "停止" while it runs on the screen's own job,
// pb_Design counting the piles), the table StringGrid_Design (each pile's proposed design
// beside its present values, or why none passes), the alternatives of the pile selected
// (StringGrid_DesignAlternatives: every size tried), cbt_DesignApply "采用" (the proposed
// designs of the selected rows written into those piles, one step of the history, on the
// window's long work) and cbt_DesignExit "返回".

#include <QAbstractTableModel>
#include <QWidget>
#include <vector>

#include "backgroundjob.h"
#include "workspace/piledesigns.h"
#include "workspace/workspace.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace ormolan {

class LongWork;

// The rows of the design table: each designed pile's texts.
class DesignTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;
    void showRows(std::vector<DesignRowTexts> rows);
    // One row's texts anew (its pile's present values after a change).
    void setRow(int row, DesignRowTexts texts);
    const std::vector<DesignRowTexts>& rows() const { return rows_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    std::vector<DesignRowTexts> rows_;
};

// The alternatives of one pile.
class AlternativesModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;
    void showRows(std::vector<AlternativeRowTexts> rows);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    std::vector<AlternativeRowTexts> rows_;
};

class DesignScreen : public QWidget {
    Q_OBJECT
  public:
    // `work` runs 采用 (the piles computed again).
    DesignScreen(Workspace& workspace, LongWork& work, QWidget* parent = nullptr);
    ~DesignScreen() override;

    // Shown from the pile list: the piles at `selected` (all of them when empty) are the ones
    // "设计" designs.
    void showFor(const std::vector<qsizetype>& selected);
    // The answers of the last run, in the table's order.
    const std::vector<DesignedPile>& designed() const { return designed_; }
    const DesignTableModel& table() const { return table_; }
    const AlternativesModel& alternatives() const { return alternatives_; }
    // The rows of the table selected, in order.
    std::vector<int> selectedRows() const;
    void selectRows(const std::vector<int>& rows);

    BackgroundJob& job() { return job_; }
    bool working() const { return job_.busy(); }
    void stopWork();
    void stopWorkForClose();

    QLabel* title = nullptr;
    QLineEdit* diametersEdit = nullptr;
    QCheckBox* keepSizeSwitch = nullptr;
    QLineEdit* stepEdit = nullptr;
    QLineEdit* maximumEdit = nullptr;
    QLineEdit* costConcreteEdit = nullptr;
    QLineEdit* costRockEdit = nullptr;
    QLabel* costFormula = nullptr;
    QPushButton* runButton = nullptr;
    QProgressBar* progressBar = nullptr;
    QTableView* designTable = nullptr;
    QLabel* alternativesTitle = nullptr;
    QTableView* alternativesTable = nullptr;
    QPushButton* applyButton = nullptr;
    QPushButton* exitButton = nullptr;
    QLabel* statusLine = nullptr;

  signals:
    void exitRequested();
    // A run or an adoption has ended and its outcome is shown.
    void workFinished();

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    void build();
    void stopReporting();
    void showTexts();
    LoadDesignTexts fieldTexts() const;
    void commitSettings();
    void run();
    void apply();
    void showEnabled();
    void showAlternatives();
    void followPiles();
    void showStatus(const QString& text, bool fault);
    template <typename Handler>
    void guarded(Handler&& handler);

    Workspace& workspace_;
    LongWork& work_;
    BackgroundJob job_;
    std::vector<qsizetype> selected_;  // the piles "设计所选" designs; empty: all
    std::vector<DesignedPile> designed_;
    std::vector<PileRef> shown_;  // the pile each row's present values are of
    DesignTableModel table_;
    AlternativesModel alternatives_;
    bool closing_ = false;
};

}  // namespace ormolan
