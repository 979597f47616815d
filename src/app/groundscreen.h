#pragma once
// The screen GroundLayer "地层与钻孔", reached from the pile list ("钻孔"): the strata table
// (StringGrid_Strata), the borehole list (lst_Boreholes) with the selected borehole's fields and
// its strata grid (StringGrid_BoreholeStrata), buttons to add, copy, delete and import (CSV),
// and "返回". Every committed edit is one change of the ground in the Workspace (one step of
// the history): a refused one is said in the status line and the screen shows the ground as it
// is; an accepted one recomputes the piles placed on what changed ("已重新计算 12 根桩").

#include <QAbstractTableModel>
#include <QWidget>
#include <functional>

#include "backgroundjob.h"
#include "workspace/groundedit.h"
#include "workspace/workspace.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace ormolan {

// A table of texts over rows the screen gives it; a cell written by an editor is reported.
class GroundTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    GroundTableModel(QStringList headers, QObject* parent);
    void showRows(std::vector<QStringList> rows);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  signals:
    void cellWritten(int row, int column, const QString& text);

  private:
    QStringList headers_;
    std::vector<QStringList> rows_;
};

class GroundScreen : public QWidget {
    Q_OBJECT
  public:
    explicit GroundScreen(Workspace& workspace, QWidget* parent = nullptr);
    // Its controls report no more once it or the Workspace goes: a field losing the focus as
    // the window closes would edit a ground whose Workspace has gone already.
    ~GroundScreen() override;

    // The CSV file to import (empty: cancelled), replaceable.
    std::function<QString()> chooseImportFile;

    int selectedBorehole() const { return hole_; }
    void selectBorehole(int hole);

    // From this many placed piles on, a change of the ground is derived and computed on the
    // screen's job (the window keeps painting; the controls wait, "正在重新计算…"), and the
    // result is taken on the GUI thread at once, made ready there.
    int backgroundPiles = 2000;
    BackgroundJob& job() { return job_; }
    bool busy() const { return job_.busy(); }

    QLabel* title = nullptr;
    QTableView* strataGrid = nullptr;
    QPushButton* addStratumButton = nullptr;
    QPushButton* copyStratumButton = nullptr;
    QPushButton* deleteStratumButton = nullptr;
    QPushButton* importStrataButton = nullptr;
    QListWidget* boreholeList = nullptr;
    QLineEdit* nameEdit = nullptr;
    QLineEdit* groundLevelEdit = nullptr;
    QLineEdit* xEdit = nullptr;
    QLineEdit* yEdit = nullptr;
    QTableView* boreholeStrataGrid = nullptr;
    QPushButton* addLayerButton = nullptr;
    QPushButton* deleteLayerButton = nullptr;
    QPushButton* addBoreholeButton = nullptr;
    QPushButton* copyBoreholeButton = nullptr;
    QPushButton* deleteBoreholeButton = nullptr;
    QPushButton* importBoreholesButton = nullptr;
    QLabel* statusLine = nullptr;
    QPushButton* exitButton = nullptr;

  signals:
    void exitRequested();  // "返回"

  private:
    void build();
    void stopReporting();
    void connectHandlers();
    // The Workspace's ground on every control, the selected borehole kept where it can be.
    void showGround();
    void showEnabled();
    void setButtonsEnabled(bool enabled);
    void apply(const GroundEdit& edit, bool boreholeRow = false);
    void applyInBackground(const GroundEdit& edit, bool boreholeRow);
    void finished(const ListOutcome& outcome, int select, bool boreholeRow);
    void importFile();
    void showStatus(const QString& text, Argb colour);
    int currentStratum() const;
    int currentLayer() const;

    Workspace& workspace_;
    GroundTableModel* strataModel_ = nullptr;
    GroundTableModel* layersModel_ = nullptr;
    int hole_ = -1;
    bool showing_ = false;  // the controls are being set from the ground: no edit
    BackgroundJob job_{this};
};

}  // namespace ormolan
