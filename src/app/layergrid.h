#pragma once
// The rock-layer grid StringGrid_KC1: a view over the main screen's layer rows, twenty typed
// columns, one row per layer, the layer number frozen at the left edge, pick lists and number
// editors in the input columns and the side-resistance share drawn as a bar.

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <bitset>
#include <vector>

#include "book/pilerecord.h"
#include "screen/capacityrequest.h"
#include "screen/layercolumn.h"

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

// The layer rows as a table model. It mirrors the rows the main screen's state holds: the
// screen shows its state with showRows, and a cell written through setData (an editor's
// commit, or code) is reported with cellWritten for the screen to put into its state.
class LayerGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Takes the rows of the state: rows go or come at the end, changed cells are reported.
    void showRows(const std::vector<GridRowTexts>& rows);
    // Layers derived from a borehole: no cell opens an editor.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }

  signals:
    void cellWritten(int row, int column, const QString& text);

  private:
    bool isCell(const QModelIndex& index) const;
    std::vector<GridRowTexts> rows_;
    bool readOnly_ = false;
};

class LayerGrid : public QTableView {
    Q_OBJECT
  public:
    static constexpr int kShareBarColumn = ColumnIndex(LayerColumn::SideShareBar);
    static const QStringList& headers();
    static bool isInputColumn(int column) { return IsLayerInput(static_cast<LayerColumn>(column)); }

    explicit LayerGrid(QWidget* parent = nullptr);
    ~LayerGrid() override;

    int rowCount() const { return model_->rowCount(); }
    int columnCount() const { return model_->columnCount(); }
    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    void setCurrentCell(int row, int column) { setCurrentIndex(model_->index(row, column)); }
    QString cellText(int row, int column) const;
    // Writes a cell as code does: no change rule runs, the main screen's state takes the text.
    void setCellText(int row, int column, const QString& text);
    // Shows the rows of the main screen's state.
    void showRows(const std::vector<GridRowTexts>& rows) { model_->showRows(rows); }
    void setVisibleColumns(const std::bitset<kGridColumns>& columns);
    // The layers of a placed pile, derived from a borehole: shown, not edited.
    void setReadOnly(bool readOnly);
    bool readOnly() const { return model_->readOnly(); }
    std::bitset<kGridColumns> visibleColumns() const;
    // Editable while the current cell is in an input column.
    bool cellsEditable() const { return editTriggers() != QAbstractItemView::NoEditTriggers; }
    QTableView* frozenColumnView() const { return frozen_; }
    // An open editor's text committed and the edit ended, as Enter does.
    void commitOpenEditor();
    // Column 0 never scrolls out of sight; the others scroll as usual.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  signals:
    void editingDone(int row, int column);
    void cellWritten(int row, int column, const QString& text);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // Tab and Shift+Tab go through the shown cells, an open editor moving with them, and on
    // to the next control after the last one (before the first with Shift+Tab).
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

  private:
    void updateFrozenGeometry();
    QModelIndex tabCell(bool next) const;
    void onCurrentChanged(const QModelIndex& current);

    LayerGridModel* model_ = nullptr;
    QTableView* frozen_ = nullptr;
    LayerGridDelegate* delegate_ = nullptr;
};

}  // namespace ormolan
