/*
 * Shows the ground that the workspace holds, as a grid of strata and a list of boreholes with the
 * fields and layers of the one chosen, and lets the user change it. The widgets are only a view: a
 * handler builds a GroundEdit from the workspace's texts and passes it to apply, which refuses it,
 * has the workspace make the change at once, or hands the work to a background job. Both routes
 * end in finished, and showGround then fills the widgets again from the workspace. While
 * showGround fills them, showing_ is true and the handlers of the fields, grids and list do
 * nothing. The row hole_ is the chosen borehole, or -1 when there is none, and showGround brings
 * it back into range on each call.
 */
#include "groundscreen.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>

#include "book/books.h"
#include "objectnames.h"
#include "screen/inputrules.h"
#include "widgets.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace names = objectnames::ground;
namespace {

constexpr int kRowHeight = 24;

// Pick lists in the columns that hold an item: a list of `items(column)` (editable where any
// text may be typed, as a stratum's id in a borehole).
class PickListDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    // The item function is kept and asked again for each editor opened, so a list that depends on
    // the workspace is current when it drops down.
    PickListDelegate(std::function<QStringList(int column)> items, bool editable, QObject* parent)
        : QStyledItemDelegate(parent), items_(std::move(items)), editable_(editable) {}

    // An empty item list marks a column of free text, which gets the ordinary line editor. The two
    // methods below tell the cases apart by whether the editor is a QComboBox.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const QStringList items = items_(index.column());
        if (items.isEmpty()) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* list = new QComboBox(parent);
        list->setEditable(editable_);
        list->addItems(items);
        return list;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* list = qobject_cast<QComboBox*>(editor)) {
            const QString text = index.data(Qt::EditRole).toString();
            const int at = list->findText(text);
            // findText gives -1 for a text that is not in the list, and the index is then left as
            // it was.
            if (at >= 0) list->setCurrentIndex(at);
            // Comes after the index is set, because choosing an item also replaces the edit text.
            // An id that is not among the items is still shown as it stands in the cell.
            if (list->isEditable()) list->setEditText(text);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* list = qobject_cast<QComboBox*>(editor)) {
            // The text goes to the model's setData, which stores nothing and only reports it, so
            // the same path serves chosen and typed texts.
            model->setData(index, list->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

  private:
    std::function<QStringList(int)> items_;
    bool editable_;
};

QPushButton* Button(QWidget* parent, const char* name, const QString& text, int x, int y, int w = 84) {
    return Place<QPushButton>(parent, name, text, x, y, w, 30);
}

// The model is set here, which also creates the grid's selection model; connectHandlers relies on
// that. The model is moved from the screen to the grid as parent, so it is deleted together with
// the grid.
QTableView* Grid(QWidget* parent, const char* name, GroundTableModel* model, int x, int y, int w, int h) {
    auto* grid = Place<QTableView>(parent, name, x, y, w, h);
    grid->setModel(model);
    model->setParent(grid);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setFixedHeight(kRowHeight);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Tab leaves the grid for the next widget instead of walking through the cells.
    grid->setTabKeyNavigation(false);
    return grid;
}

// importFile takes an empty answer as nothing chosen and stops without a message.
QString DefaultImportFile(QWidget* parent) {
    QFileDialog dialog(parent, u"导入地层或钻孔"_s,
                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                       u"CSV 文件 (*.csv)"_s);
    dialog.setObjectName(names::kImportDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return ChosenFile(dialog);
}

}  // namespace

// ---- The tables -----------------------------------------------------------------------------

GroundTableModel::GroundTableModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)) {}

// Tells the view as little as possible. Equal rows emit nothing, and an equal number of rows emits
// dataChanged, so the current cell survives an edit of one cell. Only a different count, say 3
// rows becoming 4, resets the model, and the view then loses its current cell.
void GroundTableModel::showRows(std::vector<QStringList> rows) {
    if (rows == rows_) return;
    if (rows.size() == rows_.size()) {
        rows_ = std::move(rows);
        if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int GroundTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}
int GroundTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(headers_.size());
}
// A row shorter than the headers is allowed: value() gives an empty text past its end.
QVariant GroundTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || std::size_t(index.row()) >= rows_.size()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return rows_[std::size_t(index.row())].value(index.column());
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}
// Stores nothing: the text is only announced through cellWritten. The cell shows it once the
// workspace has taken the edit and showRows brings it back, so after a refused edit the old text
// is still in place.
bool GroundTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    emit cellWritten(index.row(), index.column(), value.toString());
    return true;
}
QVariant GroundTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return headers_.value(section);
}
Qt::ItemFlags GroundTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

// ---- The screen -----------------------------------------------------------------------------

GroundScreen::GroundScreen(Workspace& workspace, QWidget* parent) : QWidget(parent), workspace_(workspace) {
    setObjectName(names::kScreen);
    setFixedSize(380, 800);
    chooseImportFile = [this] { return DefaultImportFile(this); };
    // The order matters: connectHandlers uses the widgets and selection models that build makes,
    // and showGround fills those widgets.
    build();
    connectHandlers();
    showGround();
}

GroundScreen::~GroundScreen() {
    // The child widgets are deleted by the base class, after this class's own members are gone. A
    // signal sent on the way, such as editingFinished when a field loses focus, would otherwise
    // run a handler on a half destroyed screen.
    stopReporting();
}

// Cuts the connections from the children to this screen, handlers written as lambdas included,
// since they were connected with this as their context. The search is recursive, so it also
// reaches the models and selection models that belong to the grids. It runs on destruction of the
// screen and on that of the workspace, whose reference the handlers use.
void GroundScreen::stopReporting() {
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
}

void GroundScreen::build() {
    title = Place<QLabel>(this, names::kTitle, u"地层与钻孔"_s, 80, 10, 220, 33);
    SetPixelSize(title, 24);
    title->setAlignment(Qt::AlignCenter);

    Place<QLabel>(this, names::kStrataLabel, u"地层（地层参数建议值）"_s, 10, 46, 360, 22);
    strataModel_ = new GroundTableModel(StratumHeaders(), this);
    strataGrid = Grid(this, names::kStrataGrid, strataModel_, 5, 70, 370, 190);
    // One width for each stratum column, in the order of StratumColumn; the loop reads
    // kStratumColumnCount of them, so a new column needs a width here. The ten add up to 614 in a
    // grid 370 wide, so it scrolls sideways.
    const int widths[] = {44, 84, 40, 70, 70, 70, 44, 64, 64, 64};
    for (int column = 0; column < kStratumColumnCount; ++column)
        strataGrid->setColumnWidth(column, widths[column]);
    // The view does not take ownership of a delegate, hence the grid as its parent.
    strataGrid->setItemDelegate(new PickListDelegate(
        [](int column) {
            switch (StratumColumn(column)) {
                case StratumColumn::Kind:
                    return QStringList{u"土"_s, u"岩"_s};
                case StratumColumn::Weathering:
                    // The leading empty item lets the user clear the cell again, as the list
                    // itself cannot be typed in.
                    return QStringList{QString()} + WeatheringItems();
                case StratumColumn::Integrity:
                    return QStringList{QString()} + IntegrityItems();
                default:
                    // No items: the cell is edited as free text.
                    return QStringList();
            }
        },
        false, strataGrid));
    strataGrid->setToolTip(
        u"土层填 qsik（空：不计侧阻，如填土）；岩层填风化程度、完整程度、Kv、frk 或 qpr、qsir"_s);
    addStratumButton = Button(this, names::kAddStratumButton, u"添加地层"_s, 10, 266);
    copyStratumButton = Button(this, names::kCopyStratumButton, u"复制地层"_s, 102, 266);
    deleteStratumButton = Button(this, names::kDeleteStratumButton, u"删除地层"_s, 194, 266);
    importStrataButton = Button(this, names::kImportStrataButton, u"导入地层"_s, 286, 266);
    importStrataButton->setToolTip(
        u"导入地层表 CSV：stratum,name,kind,qsik,weathering,integrity,kv,frk,qpr,qsir"_s);

    Place<QLabel>(this, names::kBoreholesLabel, u"钻孔"_s, 10, 304, 100, 22);
    boreholeList = Place<QListWidget>(this, names::kBoreholeList, 5, 328, 110, 300);
    Place<QLabel>(this, names::kNameLabel, u"钻孔名"_s, 122, 328, 80, 26);
    nameEdit = Place<QLineEdit>(this, names::kNameEdit, 206, 328, 166, 26);
    Place<QLabel>(this, names::kGroundLevelLabel, u"孔口标高(m)"_s, 122, 358, 80, 26);
    groundLevelEdit = Place<QLineEdit>(this, names::kGroundLevelEdit, 206, 358, 166, 26);
    Place<QLabel>(this, names::kXLabel, u"X(m)"_s, 122, 388, 36, 26);
    xEdit = Place<QLineEdit>(this, names::kXEdit, 160, 388, 84, 26);
    Place<QLabel>(this, names::kYLabel, u"Y(m)"_s, 250, 388, 36, 26);
    yEdit = Place<QLineEdit>(this, names::kYEdit, 288, 388, 84, 26);
    layersModel_ = new GroundTableModel(BoreholeStratumHeaders(), this);
    boreholeStrataGrid = Grid(this, names::kBoreholeStrataGrid, layersModel_, 122, 420, 253, 172);
    boreholeStrataGrid->setColumnWidth(0, 110);
    boreholeStrataGrid->horizontalHeader()->setStretchLastSection(true);
    // The ids are read from the workspace when an editor opens, so strata added since are offered.
    // The list is editable, so an id without a stratum in the table can be typed too; the bottom
    // depth column gets no items and thus a plain editor.
    boreholeStrataGrid->setItemDelegate(new PickListDelegate(
        [this](int column) {
            QStringList ids;
            if (column == int(BoreholeStratumColumn::Stratum))
                for (const StratumTexts& s : workspace_.groundTexts().strata) ids << s.id;
            return ids;
        },
        true, boreholeStrataGrid));
    boreholeStrataGrid->setToolTip(u"自上而下：所遇地层及其层底深度（孔口以下，m）；最末一层的层底即孔深"_s);
    addLayerButton = Button(this, names::kAddLayerButton, u"加一层"_s, 122, 598, 80);
    deleteLayerButton = Button(this, names::kDeleteLayerButton, u"删一层"_s, 208, 598, 80);

    addBoreholeButton = Button(this, names::kAddBoreholeButton, u"添加钻孔"_s, 10, 636);
    copyBoreholeButton = Button(this, names::kCopyBoreholeButton, u"复制钻孔"_s, 102, 636);
    deleteBoreholeButton = Button(this, names::kDeleteBoreholeButton, u"删除钻孔"_s, 194, 636);
    importBoreholesButton = Button(this, names::kImportBoreholesButton, u"导入钻孔"_s, 286, 636);
    importBoreholesButton->setToolTip(u"导入钻孔 CSV：borehole,ground_level,x,y,stratum,bottom_depth"_s);

    statusLine = Place<QLabel>(this, names::kStatusLine, QString(), 10, 672, 360, 54);
    statusLine->setWordWrap(true);
    statusLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    exitButton = Place<QPushButton>(this, names::kExitButton, u"返回"_s, 140, 734, 100, 33);
}

// Must run once, after build. Each editing handler starts from the workspace's present texts
// rather than from what the widgets show, and leaves refusing or taking the result to apply.
void GroundScreen::connectHandlers() {
    connect(strataModel_, &GroundTableModel::cellWritten, this,
            [this](int row, int column, const QString& text) {
                if (showing_) return;
                apply(SetStratumCell(workspace_.groundTexts(), row, StratumColumn(column), text));
            });
    connect(addStratumButton, &QPushButton::clicked, this,
            [this] { apply(AddStratum(workspace_.groundTexts())); });
    connect(copyStratumButton, &QPushButton::clicked, this,
            [this] { apply(CopyStratum(workspace_.groundTexts(), currentStratum())); });
    connect(deleteStratumButton, &QPushButton::clicked, this,
            [this] { apply(DeleteStratum(workspace_.groundTexts(), currentStratum())); });
    connect(importStrataButton, &QPushButton::clicked, this, &GroundScreen::importFile);
    connect(importBoreholesButton, &QPushButton::clicked, this, &GroundScreen::importFile);

    connect(boreholeList, &QListWidget::currentRowChanged, this, [this](int row) {
        // Refilling the list emits this signal too: clear() reports row -1, which would overwrite
        // hole_ in the middle of showGround and call it again.
        if (showing_) return;
        hole_ = row;
        showGround();
    });
    const std::pair<QLineEdit*, BoreholeField> fields[] = {{nameEdit, BoreholeField::Name},
                                                           {groundLevelEdit, BoreholeField::GroundLevel},
                                                           {xEdit, BoreholeField::X},
                                                           {yEdit, BoreholeField::Y}};
    for (const auto& [edit, field] : fields) {
        // The handler outlives the loop and its array, so it captures copies of the pointer and
        // the field.
        QLineEdit* e = edit;
        const BoreholeField f = field;
        // This signal can come without a change, for instance on Return; apply then finds equal
        // texts and makes no step of it.
        connect(e, &QLineEdit::editingFinished, this, [this, e, f] {
            if (showing_) return;
            apply(SetBoreholeField(workspace_.groundTexts(), hole_, f, e->text()), true);
        });
    }
    connect(layersModel_, &GroundTableModel::cellWritten, this,
            [this](int row, int column, const QString& text) {
                if (showing_) return;
                apply(SetBoreholeStratumCell(workspace_.groundTexts(), hole_, row,
                                             BoreholeStratumColumn(column), text));
            });
    connect(addLayerButton, &QPushButton::clicked, this,
            [this] { apply(AddBoreholeStratum(workspace_.groundTexts(), hole_)); });
    connect(deleteLayerButton, &QPushButton::clicked, this,
            [this] { apply(DeleteBoreholeStratum(workspace_.groundTexts(), hole_, currentLayer())); });
    connect(addBoreholeButton, &QPushButton::clicked, this,
            [this] { apply(AddBorehole(workspace_.groundTexts()), true); });
    connect(copyBoreholeButton, &QPushButton::clicked, this,
            [this] { apply(CopyBorehole(workspace_.groundTexts(), hole_), true); });
    connect(deleteBoreholeButton, &QPushButton::clicked, this,
            [this] { apply(DeleteBorehole(workspace_.groundTexts(), hole_), true); });
    connect(exitButton, &QPushButton::clicked, this, &GroundScreen::exitRequested);
    AddButtonKeys(this, exitButton, {QKeySequence(Qt::Key_Escape)});
    // Which buttons are usable depends on the current rows of the two grids, so each move of the
    // current cell asks again.
    connect(strataGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &GroundScreen::showEnabled);
    connect(boreholeStrataGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &GroundScreen::showEnabled);
    connect(&workspace_, &Workspace::groundChanged, this, &GroundScreen::showGround);
    // The window's Workspace goes before its screens (and a closing window's focus moves first).
    connect(&workspace_, &QObject::destroyed, this, &GroundScreen::stopReporting);
}

// Gives -1 when the grid has no current cell, as after a model reset; showEnabled then turns off
// the buttons that need a row.
int GroundScreen::currentStratum() const {
    const QModelIndex index = strataGrid->currentIndex();
    return index.isValid() ? index.row() : -1;
}

int GroundScreen::currentLayer() const {
    const QModelIndex index = boreholeStrataGrid->currentIndex();
    return index.isValid() ? index.row() : -1;
}

// Any number may be passed: showGround moves a row past the end to the last borehole and a
// negative one to the first.
void GroundScreen::selectBorehole(int hole) {
    hole_ = hole;
    showGround();
}

// Fills everything from the workspace. It also serves to undo on screen what was typed when an
// edit is refused, since the fields are set back to the stored texts.
void GroundScreen::showGround() {
    showing_ = true;
    const GroundTexts& g = workspace_.groundTexts();
    std::vector<QStringList> strata;
    for (const StratumTexts& s : g.strata) {
        QStringList row;
        for (int column = 0; column < kStratumColumnCount; ++column)
            row << StratumCellText(s, StratumColumn(column));
        strata.push_back(row);
    }
    strataModel_->showRows(std::move(strata));

    // Keeps hole_ on an existing borehole. With three boreholes and hole_ at 2, deleting one
    // leaves two and hole_ becomes 1. With none left it becomes -1, and the next line moves it to
    // 0 as soon as there is a borehole again.
    if (hole_ >= int(g.boreholes.size())) hole_ = int(g.boreholes.size()) - 1;
    if (hole_ < 0 && !g.boreholes.empty()) hole_ = 0;
    QStringList names;
    for (const BoreholeTexts& b : g.boreholes) names << b.name;
    QStringList shown;
    for (int i = 0; i < boreholeList->count(); ++i) shown << boreholeList->item(i)->text();
    // The list is rebuilt only when a name, the order or the count differs, so an edit of a layer
    // or a level leaves its items alone.
    if (shown != names) {
        boreholeList->clear();
        boreholeList->addItems(names);
    }
    // Needed after a rebuild, which loses the current row, and when hole_ was changed by code; -1
    // leaves no row current.
    boreholeList->setCurrentRow(hole_);
    // Points into the workspace's own texts, so it holds only while they are not changed; showing_
    // keeps the handlers from doing so here.
    const BoreholeTexts* hole = hole_ >= 0 ? &g.boreholes[std::size_t(hole_)] : nullptr;
    nameEdit->setText(hole ? hole->name : QString());
    groundLevelEdit->setText(hole ? hole->groundLevel : QString());
    xEdit->setText(hole ? hole->x : QString());
    yEdit->setText(hole ? hole->y : QString());
    std::vector<QStringList> layers;
    if (hole)
        for (const BoreholeLayerTexts& layer : hole->layers) layers.push_back({layer.stratum, layer.bottom});
    layersModel_->showRows(std::move(layers));
    showing_ = false;
    // A model reset clears the current cell without emitting currentChanged, and hole_ may have
    // moved, so the buttons are brought up to date here as well.
    showEnabled();
}

// Covers the screen's own push buttons, the exit button among them. Switching on enables all of
// them first, and showEnabled then turns off those that lack a borehole or a current row.
void GroundScreen::setButtonsEnabled(bool enabled) {
    for (QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        button->setEnabled(enabled);
    if (enabled) showEnabled();
}

void GroundScreen::showEnabled() {
    // During a job the buttons stay as setButtonsEnabled left them. Without this, moving the
    // current cell or a refused edit, which calls showGround, would switch some of them on again.
    if (job_.busy()) return;
    const bool hole = hole_ >= 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{nameEdit, groundLevelEdit, xEdit, yEdit, boreholeStrataGrid,
                                         addLayerButton, copyBoreholeButton, deleteBoreholeButton})
        w->setEnabled(hole);
    deleteLayerButton->setEnabled(hole && currentLayer() >= 0);
    copyStratumButton->setEnabled(currentStratum() >= 0);
    deleteStratumButton->setEnabled(currentStratum() >= 0);
}

void GroundScreen::showStatus(const QString& text, Argb colour) {
    SetTextColour(statusLine, colour);
    statusLine->setText(text);
}

// The one way from an edit to the workspace. boreholeRow says that edit.select is a row of the
// borehole list, which finished then makes current; for strata edits select is not used.
// Exceptions thrown inside end as a red status text.
void GroundScreen::apply(const GroundEdit& edit, bool boreholeRow) {
    RunGuarded(
        [&] {
            if (!edit.ok()) {
                showStatus(edit.fault, kRed);
                showGround();
                return;
            }
            // Tested before the busy job, so leaving a field unchanged during a calculation brings
            // no refusal.
            if (edit.texts == workspace_.groundTexts()) {
                showGround();
                return;
            }
            // The running job works from the list as it was at its start; a change now would make
            // its result unusable when it comes back.
            if (job_.busy()) {
                showStatus(u"正在重新计算，请稍候再修改"_s, kRed);
                showGround();
                return;
            }
            const PileList& piles = workspace_.piles();
            // Only piles with a placement count towards the choice of route. A count equal to
            // backgroundPiles already goes to the job; below it the change is made right here,
            // with the window waiting.
            const auto placed =
                std::count_if(piles.piles.begin(), piles.piles.end(),
                              [](const PileRef& pile) { return pile->entry.placement.has_value(); });
            if (placed >= backgroundPiles) return applyInBackground(edit, boreholeRow);
            const ListOutcome outcome = workspace_.changeGround(
                edit.texts, edit.what, BookFooterTime(QDateTime::currentDateTime(), QLocale::system()),
                edit.renames);
            finished(outcome, edit.select, boreholeRow);
        },
        [this](const QString& error) { showStatus(error, kRed); });
}

// The common end of both routes. It reads only the fault and the recomputed count of the outcome,
// because the job has by then moved the list out of it.
void GroundScreen::finished(const ListOutcome& outcome, int select, bool boreholeRow) {
    if (!outcome.ok()) {
        showStatus(outcome.fault, kRed);
        showGround();
        return;
    }
    // Set before showGround, so that the fields and layers shown are those of the new or copied
    // borehole. A negative select keeps the present row, subject to the range check there.
    if (boreholeRow && select >= 0) hole_ = select;
    showGround();
    // The empty text also wipes a fault left by an earlier edit.
    showStatus(outcome.recomputed > 0 ? RecomputedText(outcome.recomputed) : QString(), kBlack);
}

// The piles derived and computed and the books made of them on the job's thread; taken on the
// GUI thread when the list is still the one they were made from.
void GroundScreen::applyInBackground(const GroundEdit& edit, bool boreholeRow) {
    struct Made {
        ListOutcome outcome;
        PreparedList prepared;
    };
    // Shared by the work and its end handler: the job's thread fills it, and the GUI thread reads
    // it afterwards.
    auto made = std::make_shared<Made>();
    // A copy of the list, used twice: the job computes from it, and the end handler compares it
    // with the workspace's list of that moment.
    const PileList list = workspace_.piles();
    const QString time = BookFooterTime(QDateTime::currentDateTime(), QLocale::system());
    // The buttons wait, and an edit meanwhile is refused (apply); the field or grid being typed
    // in keeps the keyboard (taking it away would leave the window without a focus).
    setButtonsEnabled(false);
    showStatus(u"正在重新计算…"_s, kBlack);
    job_.start(
        this, 0,
        [made, list, edit, time](JobControl&) {
            made->outcome = ListOnGround(list, edit.texts, time, edit.renames);
            // Nothing is prepared for a refused change. The list is moved away here, while the
            // fault and the count stay in the outcome for finished.
            if (made->outcome.ok()) made->prepared = PrepareList(std::move(made->outcome.list));
        },
        [this, made, list, edit, boreholeRow](bool) {
            // Done before the guarded part, so the buttons come back even when that part throws.
            setButtonsEnabled(true);
            RunGuarded(
                [&] {
                    if (made->outcome.ok()) {
                        // Piles or ground changed in the meantime would be overwritten by a result
                        // made from the older list. The result is dropped instead, and the fault
                        // set here makes finished show it like any other refusal.
                        if (workspace_.piles().piles != list.piles ||
                            workspace_.piles().ground != list.ground)
                            made->outcome.fault = u"桩表已改动，地层的修改未采用，请重做"_s;
                        else
                            workspace_.takePrepared(std::move(made->prepared), edit.what);
                    }
                    finished(made->outcome, edit.select, boreholeRow);
                },
                [this](const QString& message) { showStatus(message, kRed); });
        },
        [this](std::exception_ptr error) {
            setButtonsEnabled(true);
            // The exception from the job's thread is thrown again inside RunGuarded, which turns
            // it into a text just as for an edit made at once.
            RunGuarded([&] { std::rethrow_exception(error); },
                       [this](const QString& message) { showStatus(message, kRed); });
        });
}

// Both import buttons end here, and nothing in this method depends on which was pressed. The
// import becomes an ordinary edit, so the checks, the choice of route and the messages of apply
// hold for it too.
void GroundScreen::importFile() {
    const QString path = chooseImportFile();
    if (path.isEmpty()) return;
    const CsvReading csv = ReadCsvFile(path);
    if (!csv.ok()) {
        showStatus(u"无法导入 "_s + path + u"："_s + csv.error, kRed);
        return;
    }
    GroundEdit edit = ImportGround(workspace_.groundTexts(), csv.records);
    // The file's name is put before the fault; apply then shows the text in red and changes
    // nothing.
    if (!edit.ok()) edit.fault = u"无法导入 "_s + QFileInfo(path).fileName() + u"："_s + edit.fault;
    apply(edit);
}

}  // namespace ormolan

#include "groundscreen.moc"
