/*
 * Shows rows of layer texts in a table, opens an editor in the input columns only, and reports
 * each written cell to whoever owns the state. An edit travels from the delegate's editor through
 * the model's setData, which stores the text and emits cellWritten, and the view passes that
 * signal on. State comes back through showRows, which changes the rows without emitting
 * cellWritten, so showing the state never looks like an edit. A second view laid over the left
 * edge shares the model, the selection and the vertical scroll position, so the constructor must
 * set the model before wiring anything to it. Tab handling is spread over several overrides that
 * all ask tabCell whether a further cell exists.
 */
#include "layergrid.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <cmath>

#include "calc/numbertext.h"
#include "objectnames.h"
#include "screen/inputrules.h"
#include "widgets.h"

namespace ormolan {
namespace {

// Pixel widths indexed by column, in the same order as headers(). A list shorter than kGridColumns
// still compiles, but the columns left out get width 0 and cannot be seen.
constexpr int kWidths[kGridColumns] = {40,  70,  70, 70, 78, 80, 120, 120, 120, 120,
                                       120, 120, 80, 80, 80, 80, 80,  100, 200, 100};
// In force only while the current cell is in an input column; onCurrentChanged swaps them with
// NoEditTriggers.
constexpr QAbstractItemView::EditTriggers kEditTriggers =
    QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;

bool IsPickColumn(int column) {
    return IsPickList(static_cast<LayerColumn>(column));
}

}  // namespace

// Built once, at the first call, and shared by reference afterwards. headerData indexes it without
// a check of its own beyond kLayerColumnCount, so it needs at least that many entries, in column
// order.
const QStringList& LayerGrid::headers() {
    static const QStringList headers = {"岩层",
                                        "嵌岩 lr(m)",
                                        " 风化程度",
                                        " 完整程度",
                                        "完整性指数",
                                        "   frk(MPa)",
                                        "指定端阻qpr(kPa)",
                                        "指定侧阻qsir(kPa)",
                                        "插值端阻qpr(kPa)",
                                        "插值侧阻qsir(kPa)",
                                        "计算端阻qpr(kPa)",
                                        "计算侧阻qsir(kPa)",
                                        "   Qu(kN)",
                                        "   Qrk(kN)",
                                        " ∑Qsir(kN)",
                                        "   Qsir(kN)",
                                        "   Qsir/Qu",
                                        "侧阻占比图例",
                                        "       备        注",
                                        ""};
    return headers;
}

// The model flags the computed cells as editable too, so the null result here is what keeps an
// editor from opening in them, whatever started the edit.
QWidget* LayerGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex& index) const {
    const int column = index.column();
    if (!LayerGrid::isInputColumn(column)) return nullptr;
    if (IsPickColumn(column)) {
        auto* box = new QComboBox(parent);
        box->addItems(static_cast<LayerColumn>(column) == LayerColumn::Weathering ? WeatheringItems()
                                                                                  : IntegrityItems());
        return box;
    }
    // Every character typed or pasted stays (full-width forms are committed in ASCII): a text
    // that is not a number alone is refused by "计算", which names it, never shortened here.
    auto* edit = new QLineEdit(parent);
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}

void LayerGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // A text that is not in the list gives index -1: the box opens with nothing picked, and
        // setModelData then writes nothing, so the cell keeps its old text unless the user picks
        // an item.
        box->setCurrentIndex(box->findText(text));
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(text);
        edit->selectAll();
    }
}

void LayerGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        if (box->currentIndex() >= 0) model->setData(index, box->currentText(), Qt::EditRole);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, NormalizeNumberText(edit->text()), Qt::EditRole);
    }
}

// Columns from Remark on are left-aligned, the ones before it centred. paint also goes through
// here for the share bar's background.
void LayerGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const int column = index.column();
    option->displayAlignment =
        column >= ColumnIndex(LayerColumn::Remark) ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter;
}

void LayerGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    if (index.column() != LayerGrid::kShareBarColumn) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell is first drawn with its text cleared, so the style still paints the background and
    // selection but the number does not show behind the bar.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    const QString text = index.data(Qt::DisplayRole).toString();
    // A blank share gets no bar at all, while a text that gives no finite number gets an empty
    // one.
    if (text.trimmed().isEmpty()) return;
    const double share = ParseNumberText(text);
    QStyleOptionProgressBar bar;
    bar.rect = option.rect.adjusted(2, 3, -2, -3);
    bar.minimum = 0;
    bar.maximum = 100;
    // The finiteness test comes first because clamp lets a NaN through and lround has no defined
    // result for it. A share of 37.6 fills 38 of 100, 140 fills 100 and -3 fills 0.
    bar.progress = std::isfinite(share) ? static_cast<int>(std::lround(std::clamp(share, 0.0, 100.0))) : 0;
    bar.textVisible = false;
    bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    bar.palette = option.palette;
    style->drawControl(QStyle::CE_ProgressBar, &bar, painter, widget);
}

// ---- the model ---------------------------------------------------------------------------

bool LayerGridModel::isCell(const QModelIndex& index) const {
    // The guard before the unchecked indexing of rows_ in data and setData. It also turns away an
    // index of another model, whose row and column would mean nothing here.
    return index.isValid() && index.model() == this && index.row() < rowCount() &&
           index.column() < kLayerColumnCount;
}

int LayerGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int LayerGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kLayerColumnCount;
}

QVariant LayerGridModel::data(const QModelIndex& index, int role) const {
    if (!isCell(index)) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
}

// Does not look at readOnly_: read-only stops editors through flags, while code can still write
// through setCellText.
bool LayerGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!isCell(index) || role != Qt::EditRole) return false;
    const QString text = value.toString();
    QString& cell = rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
    // Views are told only of a real change, but cellWritten goes out even when the text is the
    // same, so a commit without a change is reported too. Use text rather than cell after the
    // first signal: a slot that calls showRows may resize rows_ and leave the reference dangling.
    if (cell != text) {
        cell = text;
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    }
    emit cellWritten(index.row(), index.column(), text);
    return true;
}

QVariant LayerGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kLayerColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return LayerGrid::headers()[section];
}

Qt::ItemFlags LayerGridModel::flags(const QModelIndex& index) const {
    if (!isCell(index)) return Qt::NoItemFlags;
    if (readOnly_) return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

// An open editor is committed and closed first, since changing the flag does not close it and it
// would stay open over a read-only grid. The model emits nothing for the flag, hence the explicit
// repaint.
void LayerGrid::setReadOnly(bool readOnly) {
    if (readOnly == model_->readOnly()) return;
    if (readOnly) commitOpenEditor();
    model_->setReadOnly(readOnly);
    viewport()->update();
}

// Works by difference instead of resetting the model, so the selection, the current cell and the
// scroll position survive a refresh. Going from 5 rows to 3 removes rows 3 to 4 and compares rows
// 0 to 2; going from 2 to 4 compares rows 0 to 1 and inserts rows 2 to 3. Each change of the row
// count must stay between its begin and end calls, or the attached views lose track of the rows.
void LayerGridModel::showRows(const std::vector<GridRowTexts>& rows) {
    const int before = rowCount();
    const int after = static_cast<int>(rows.size());
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        rows_.resize(rows.size());
        endRemoveRows();
    }
    // Changed cells of the rows that stay, one report per changed row.
    for (int row = 0; row < std::min(before, after); ++row) {
        GridRowTexts& mine = rows_[static_cast<std::size_t>(row)];
        const GridRowTexts& theirs = rows[static_cast<std::size_t>(row)];
        if (mine == theirs) continue;
        // Finds the span from the first to the last changed column: changes in columns 3 and 7 are
        // reported as 3 to 7, with the unchanged ones between them included.
        int first = kLayerColumnCount, last = -1;
        for (int column = 0; column < kLayerColumnCount; ++column)
            if (mine[static_cast<std::size_t>(column)] != theirs[static_cast<std::size_t>(column)]) {
                first = std::min(first, column);
                last = column;
            }
        // Stored before the signal, because views read the new texts back through data() when it
        // arrives.
        mine = theirs;
        emit dataChanged(index(row, first), index(row, last), {Qt::DisplayRole, Qt::EditRole});
    }
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        rows_.insert(rows_.end(), rows.begin() + before, rows.end());
        endInsertRows();
    }
}

// ---- the view ----------------------------------------------------------------------------

LayerGrid::LayerGrid(QWidget* parent) : QTableView(parent) {
    model_ = new LayerGridModel(this);
    // The grid starts with one row of default texts. cellWritten is not connected yet, and
    // showRows would not emit it anyway.
    model_->showRows(std::vector<GridRowTexts>(1));
    // Must precede the column widths, which a header without sections ignores, and every use of
    // selectionModel(), because setModel installs a new one. Setting another model later would
    // leave the connections below on the old selection model.
    setModel(model_);
    connect(model_, &LayerGridModel::cellWritten, this, &LayerGrid::cellWritten);
    delegate_ = new LayerGridDelegate(this);
    setItemDelegate(delegate_);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(24);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < kGridColumns; ++c) setColumnWidth(c, kWidths[c]);
    setShowGrid(true);
    setTabKeyNavigation(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // No cell is current yet; onCurrentChanged turns editing on when an input cell becomes
    // current.
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The layer number stays at the left edge: a second view of the same model and selection
    // that shows column 0 only, laid over the grid.
    frozen_ = new QTableView(this);
    frozen_->setObjectName(objectnames::mainscreen::kLayerGridFrozen);
    frozen_->setModel(model());
    // A delegate of its own: with delegate_ shared, both views would react to the commitData and
    // closeEditor signals meant for one of them.
    frozen_->setItemDelegate(new LayerGridDelegate(frozen_));
    // The keyboard focus stays with the main grid, so the Tab and cursor overrides see the keys
    // even after a click on the frozen column.
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->verticalHeader()->hide();
    frozen_->verticalHeader()->setDefaultSectionSize(24);
    frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->horizontalHeader()->setHighlightSections(false);
    // Comes after setModel, which would replace it with a selection model of the frozen view's
    // own.
    frozen_->setSelectionModel(selectionModel());
    frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 1; c < kGridColumns; ++c) frozen_->setColumnHidden(c, true);
    frozen_->setColumnWidth(0, columnWidth(0));
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    frozen_->setFrameShape(QFrame::NoFrame);
    // Both are children of the grid; the viewport has to lie below, or it would cover the frozen
    // column.
    viewport()->stackUnder(frozen_);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int index, int, int size) {
        if (index == 0) {
            frozen_->setColumnWidth(0, size);
            updateFrozenGeometry();
        }
    });
    // The two scroll bars drive each other. This settles at once, because setValue with an
    // unchanged value emits nothing, and both views scroll per pixel, so a value means the same
    // offset in each.
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { onCurrentChanged(current); });
    // Reports the cell that is current when the signal is handled, not one looked up from the
    // editor; without a current cell both numbers are -1.
    connect(delegate_, &QAbstractItemDelegate::closeEditor, this, [this](QWidget*) {
        const QModelIndex index = currentIndex();
        emit editingDone(index.row(), index.column());
    });
    updateFrozenGeometry();
}

// The delegate and the selection model are destroyed by the base classes, after this class's part
// is gone. A signal sent during that time would run the lambdas above on a half-destroyed grid.
LayerGrid::~LayerGrid() {
    QObject::disconnect(delegate_, nullptr, this, nullptr);
    QObject::disconnect(selectionModel(), nullptr, this, nullptr);
}

// A row or column out of range gives an invalid index, and so an empty text.
QString LayerGrid::cellText(int row, int column) const {
    return model_->index(row, column).data().toString();
}

void LayerGrid::setCellText(int row, int column, const QString& text) {
    const QModelIndex index = model_->index(row, column);
    if (index.isValid()) model_->setData(index, text, Qt::EditRole);
}

// Sends the signals the delegate itself would send. commitData must come first: it writes the text
// through setModelData, and closing alone would drop it. NoHint leaves the current cell where it
// is.
void LayerGrid::commitOpenEditor() {
    if (state() != EditingState) return;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor) return;
    emit delegate_->commitData(editor);
    emit delegate_->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void LayerGrid::setVisibleColumns(const std::bitset<kGridColumns>& columns) {
    for (int c = 0; c < kGridColumns; ++c) setColumnHidden(c, !columns.test(static_cast<size_t>(c)));
}

std::bitset<kGridColumns> LayerGrid::visibleColumns() const {
    std::bitset<kGridColumns> shown;
    for (int c = 0; c < kGridColumns; ++c) shown.set(static_cast<size_t>(c), !isColumnHidden(c));
    return shown;
}

// With no current cell the triggers stay as they were last set.
void LayerGrid::onCurrentChanged(const QModelIndex& current) {
    if (!current.isValid()) return;
    setEditTriggers(isInputColumn(current.column()) ? kEditTriggers : QAbstractItemView::NoEditTriggers);
}

void LayerGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
}

// An invalid result means there is no further cell in that direction, which the callers take as
// the moment to leave the table. The predicate turns no cell down, so computed cells are stops as
// well.
QModelIndex LayerGrid::tabCell(bool next) const {
    return TabCell(this, currentIndex(), next, [](int, int) { return true; });
}

bool LayerGrid::focusNextPrevChild(bool next) {
    // Past the last cell QWidget's own step, not the view's: the focus leaves the table.
    if (!tabCell(next).isValid())
        return QWidget::focusNextPrevChild(next);  // NOLINT(bugprone-parent-virtual-call)
    // The view turns this into a Tab key press that reaches moveCursor, which relies on
    // setTabKeyNavigation(true) in the constructor.
    return QTableView::focusNextPrevChild(next);
}

void LayerGrid::focusInEvent(QFocusEvent* event) {
    const bool tab = event->reason() == Qt::TabFocusReason;
    if (tab || event->reason() == Qt::BacktabFocusReason) {
        // Entering by Tab or Shift+Tab searches afresh in the direction of travel instead of
        // returning to the earlier cell; a mouse click or a window activation keeps the current
        // cell. This runs before the base handler, which picks a cell itself when none is current.
        const QModelIndex first = TabCell(this, {}, tab, [](int, int) { return true; });
        if (first.isValid()) setCurrentIndex(first);
    }
    QTableView::focusInEvent(event);
}

// At the edge of the table the hint is replaced by NoHint: moveCursor would return the same cell
// there, and the base class could open the editor in it again. The editor is closed before the
// focus moves on.
void LayerGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    if ((next || hint == QAbstractItemDelegate::EditPreviousItem) && !tabCell(next).isValid()) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        QWidget::focusNextPrevChild(next);  // NOLINT(bugprone-parent-virtual-call): leaves the table
        return;
    }
    QTableView::closeEditor(editor, hint);
}

QModelIndex LayerGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    // Without a current cell (the focus arriving) the first cell, as always.
    if ((cursorAction == MoveNext || cursorAction == MovePrevious) && currentIndex().isValid()) {
        const QModelIndex cell = tabCell(cursorAction == MoveNext);
        // Staying put at the edge replaces the base class's wrap to the other end of the table.
        return cell.isValid() ? cell : currentIndex();
    }
    QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    if (cursorAction == MoveLeft && current.column() > 0 &&
        visualRect(current).topLeft().x() < frozen_->columnWidth(0)) {
        // Brings a cell hidden under the frozen column out to its right edge. With the scroll bar
        // at 100, the cell at x = 10 and a frozen width of 40, the new value is 70, which moves
        // the cell to x = 40.
        const int newValue =
            horizontalScrollBar()->value() + visualRect(current).topLeft().x() - frozen_->columnWidth(0);
        horizontalScrollBar()->setValue(newValue);
    }
    return current;
}

// Skips an invalid index too, as its column is -1.
void LayerGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (index.column() > 0) QTableView::scrollTo(index, hint);
}

// Placed inside the frame and as tall as header and viewport together, so the frozen header and
// rows line up with the grid's and the horizontal scroll bar stays uncovered. Needs a new call
// whenever the grid's size or the width of column 0 changes.
void LayerGrid::updateFrozenGeometry() {
    frozen_->setGeometry(frameWidth(), frameWidth(), columnWidth(0),
                         viewport()->height() + horizontalHeader()->height());
}

}  // namespace ormolan
