#pragma once
// The pile list PileListLayer: the piles of the books in a table (lst_Piles) and what can be
// done with them: open one on the main screen to change it, rename, copy, delete, move,
// import a pile list, go back to appending new piles, and see the books.

#include <QWidget>
#include <functional>
#include <vector>

#include "workspace/pilelistmodel.h"
#include "workspace/workspace.h"

class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace ormolan {

class LongWork;

// The pile list's model with the pile being changed in bold.
class PileListShownModel : public PileListModel {
    Q_OBJECT

  public:
    using PileListModel::PileListModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

class PileListScreen : public QWidget {
    Q_OBJECT
  public:
    // `work` runs the import.
    PileListScreen(Workspace& workspace, LongWork& work, QWidget* parent = nullptr);

    // The dialogs, replaceable: the new name (empty: cancelled), whether to delete the named
    // piles, and the file to import (empty: cancelled).
    std::function<QString(const QString& name)> askName;
    std::function<bool(const QStringList& names)> confirmDelete;
    std::function<QString()> chooseImportFile;
    // 导入 of piles whose names the list has: true to replace them in place ("替换同名桩"),
    // false to skip them.
    std::function<bool(const QStringList& names)> askReplace;

    const PileListModel& model() const { return model_; }
    // The selected piles, in list order (the saved order, whatever the view is sorted by).
    std::vector<qsizetype> selectedPiles() const;
    void selectPiles(const std::vector<qsizetype>& rows);
    // The view sorted by a column (a click on its heading: ascending, descending, the list's
    // own order again); the list itself keeps its order. -1: the list's order.
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }
    void sortBy(int column, Qt::SortOrder order);

    QLabel* title = nullptr;
    QTableView* pileTable = nullptr;
    QPushButton* openButton = nullptr;
    QPushButton* renameButton = nullptr;
    QPushButton* copyButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* upButton = nullptr;
    QPushButton* downButton = nullptr;
    QPushButton* importButton = nullptr;
    QPushButton* newButton = nullptr;
    QPushButton* exitButton = nullptr;
    QPushButton* booksButton = nullptr;
    QPushButton* groundButton = nullptr;  // "钻孔"
    QPushButton* placeButton = nullptr;   // "布置"
    QPushButton* designButton = nullptr;  // "设计": the design for the load

  signals:
    void exitRequested();                 // "返回"
    void openRequested(qsizetype index);  // "打开": the pile onto the main screen
    void booksRequested();                // "查看计算书"
    void groundRequested();               // "钻孔": the strata and the boreholes
    // "设计": the design for the load of the piles selected (all when none is).
    void designRequested(const std::vector<qsizetype>& selected);

  private:
    void showList();
    void showChange(const PileListChange& change);
    struct SelectedPile {
        quint64 id = 0;
        qsizetype row = 0;
    };
    std::vector<SelectedPile> selectedIds() const;
    void reselect(const std::vector<SelectedPile>& selected);
    void showEnabled();
    void open();
    void rename();
    void copy();
    void deletePiles();
    void move(int step);
    void import();
    void place();
    void headingClicked(int column);
    template <typename Handler>
    void guarded(Handler&& handler);

    Workspace& workspace_;
    LongWork& work_;
    PileListShownModel model_;
    QSortFilterProxyModel* sorted_ = nullptr;  // the view's order
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

}  // namespace ormolan
