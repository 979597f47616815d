#pragma once
// The rock-layer grid StringGrid_KC1: twenty typed columns, one row per layer, the layer
// number frozen at the left edge, pick lists and number editors in the input columns and the
// side-resistance share drawn as a bar.

#include <QStyledItemDelegate>
#include <QTableWidget>
#include <bitset>

#include "calc/capacity.h"

class QTableView;

namespace ormolan {

class LayerGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

class LayerGrid : public QTableWidget {
    Q_OBJECT
  public:
    static constexpr int kShareBarColumn = 17;
    static const QStringList& Headers();
    static const QStringList& WeatheringItems();  // column 2
    static const QStringList& IntegrityItems();   // column 3
    static bool IsInputColumn(int column) { return column >= 1 && column < kInputColumns; }

    explicit LayerGrid(QWidget* parent = nullptr);
    ~LayerGrid() override;

    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString& text);
    // Row count n; rows beyond n go with their cells, added rows are empty.
    void setLayerCount(int n);
    void setVisibleColumns(const std::bitset<kGridColumns>& columns);
    std::bitset<kGridColumns> visibleColumns() const;
    // Editable while the current cell is in an input column.
    bool cellsEditable() const { return editTriggers() != QAbstractItemView::NoEditTriggers; }
    QTableView* frozenColumnView() const { return frozen_; }
    // Column 0 never scrolls out of sight; the others scroll as usual.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  signals:
    void cellSelected(int row, int column);
    void editingDone(int row, int column);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

  private:
    void updateFrozenGeometry();
    void onCurrentChanged(const QModelIndex& current);

    QTableView* frozen_ = nullptr;
    LayerGridDelegate* delegate_ = nullptr;
};

}  // namespace ormolan
