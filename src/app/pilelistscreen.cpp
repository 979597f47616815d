/*
 * Shows the piles in a sortable table and turns clicks into changes of the workspace. Two row
 * numberings meet here: the view's, which follows the sorting, and the list's, which the model and
 * the workspace use; selectedPiles() and selectPiles() translate between them, and the handlers
 * work in list rows. A handler reads the selection, asks the user through a replaceable dialog
 * function where needed, and calls the workspace. The workspace's signals then refresh the model,
 * and the selection is restored by pile id. Import is the exception in its flow: it reads the file
 * as a background job and enters the piles in the job's completion callback.
 */
#include "pilelistscreen.h"

#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTableView>
#include <algorithm>

#include "book/books.h"
#include "longwork.h"
#include "messagebox.h"
#include "objectnames.h"
#include "placementdialog.h"
#include "widgets.h"
#include "workspace/pileimport.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

// Cancelling gives a null string, while an accepted but empty field gives an empty, non-null one.
// rename() relies on that difference.
QString DefaultAskName(QWidget* parent, const QString& name) {
    QInputDialog dialog(parent);
    dialog.setObjectName(objectnames::piles::kRenameDialog);
    dialog.setWindowTitle(u"重命名"_s);
    dialog.setLabelText(u"新桩名（1～12 个字符）："_s);
    dialog.setTextValue(name);
    dialog.setOkButtonText(u"确定"_s);
    dialog.setCancelButtonText(u"取消"_s);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.textValue();
}

// Cancel is the default button, so pressing Enter without looking deletes nothing. Escape or
// closing the box ends in Cancel too, and the result is then false.
bool DefaultConfirmDelete(QWidget* parent, const QStringList& names) {
    QMessageBox box(QMessageBox::Question, parent->window()->windowTitle(),
                    u"删除 "_s + names.join(u'、') + u" 共 "_s + QString::number(names.size()) + u" 根桩？"_s,
                    QMessageBox::Yes | QMessageBox::Cancel, parent);
    box.setObjectName(objectnames::piles::kDeleteMessage);
    box.button(QMessageBox::Yes)->setText(u"删除"_s);
    box.button(QMessageBox::Cancel)->setText(u"取消"_s);
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Yes;
}

QString DefaultImportFile(QWidget* parent) {
    QFileDialog dialog(parent, u"导入桩表"_s,
                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                       u"桩表 CSV 文件 (*.csv)"_s);
    dialog.setObjectName(objectnames::piles::kImportDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return ChosenFile(dialog);
}

// Skipping is both the default and the escape button, so Enter, Escape and closing the box leave
// the piles of the list as they are. Only a click on the replace button gives true.
bool DefaultAskReplace(QWidget* parent, const QStringList& names) {
    QMessageBox box(QMessageBox::Question, parent->window()->windowTitle(),
                    u"桩表中已有同名的桩："_s + names.join(u'、') +
                        u"。\n替换同名桩：以导入的桩代替它们，名称和位置不变；"
                        u"跳过同名桩：只导入新的桩。"_s,
                    QMessageBox::NoButton, parent);
    box.setObjectName(objectnames::piles::kSameNamesMessage);
    QPushButton* replace = box.addButton(u"替换同名桩"_s, QMessageBox::AcceptRole);
    replace->setObjectName(objectnames::piles::kReplaceButton);
    QPushButton* skip = box.addButton(u"跳过同名桩"_s, QMessageBox::RejectRole);
    skip->setObjectName(objectnames::piles::kSkipButton);
    box.setDefaultButton(skip);
    box.setEscapeButton(skip);
    box.exec();
    // With buttons of its own the box returns no standard button code from exec(), so the answer
    // is read from the button that was clicked.
    return box.clickedButton() == replace;
}

// With the default width of 84, the buttons of a row start 92 apart: 10, 102, 194 and 286. The
// last ends at 370, which leaves the same margin of 10 on the right of the 380 wide screen as on
// the left.
QPushButton* Button(QWidget* parent, const char* name, const QString& text, int x, int y, int w = 84) {
    return Place<QPushButton>(parent, name, text, x, y, w, 33);
}

// The view's order: by the sort keys of the model (numbers as numbers, texts with their
// digits as numbers, "ZH2" before "ZH10"), equal keys in the list's order.
class PileSortModel : public QSortFilterProxyModel {
    Q_OBJECT

  public:
    explicit PileSortModel(QObject* parent) : QSortFilterProxyModel(parent) {
        // The proxy sorts by the raw keys, not by the displayed texts, in which a formatted number
        // would sort as text.
        setSortRole(PileListModel::SortRole);
        collator_.setNumericMode(true);
    }

  protected:
    // Both indices belong to the source model, so row() is the place in the list, not in the view.
    // Numbers are compared as numbers only when both keys are doubles; a number beside a text is
    // compared as text.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        const QVariant a = left.data(sortRole()), b = right.data(sortRole());
        if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double)
            return a.toDouble() < b.toDouble();
        const int order = collator_.compare(a.toString(), b.toString());
        return order != 0 ? order < 0 : left.row() < right.row();
    }

  private:
    QCollator collator_;
};

}  // namespace

// The order of the steps matters: the model is set before anything connects to the table's
// selection model, and the buttons exist before the first showList(), which enables or disables
// them through showEnabled().
PileListScreen::PileListScreen(Workspace& workspace, LongWork& work, QWidget* parent)
    : QWidget(parent), workspace_(workspace), work_(work), model_(this) {
    setObjectName(objectnames::piles::kScreen);
    setFixedSize(380, 800);
    // The four questions start out as the real dialogs with this screen as parent. A caller can
    // assign other functions after construction, and the handlers will use those.
    askName = [this](const QString& name) { return DefaultAskName(this, name); };
    confirmDelete = [this](const QStringList& names) { return DefaultConfirmDelete(this, names); };
    chooseImportFile = [this] { return DefaultImportFile(this); };
    askReplace = [this](const QStringList& names) { return DefaultAskReplace(this, names); };

    title = Place<QLabel>(this, objectnames::piles::kTitle, u"桩表"_s, 80, 10, 210, 33);
    SetPixelSize(title, 24);
    title->setAlignment(Qt::AlignCenter);
    pileTable = Place<QTableView>(this, objectnames::piles::kPileTable, 5, 50, 370, 550);
    sorted_ = new PileSortModel(this);
    sorted_->setSourceModel(&model_);
    // setModel() gives the table a new selection model. The connection to selectionChanged further
    // down must therefore come after this line, or it would listen to an object the table no
    // longer uses.
    pileTable->setModel(sorted_);
    pileTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    pileTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    pileTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pileTable->verticalHeader()->setDefaultSectionSize(24);
    pileTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    pileTable->horizontalHeader()->setHighlightSections(false);
    // The names number the rows. The conclusion takes the width its texts need ("不满足（Nk≤Ra、
    // N≤桩身承载力）；超规"): the view scrolls sideways when they are longer than the room left;
    // the columns of the ground follow it. A click on a heading sorts the view.
    pileTable->verticalHeader()->hide();
    pileTable->horizontalHeader()->setStretchLastSection(false);
    // The view's own sorting is not switched on, since a heading has a third state here, the
    // list's order. The clicks go to headingClicked() instead, and sortBy() shows or hides the
    // indicator.
    pileTable->horizontalHeader()->setSectionsClickable(true);
    pileTable->horizontalHeader()->setSortIndicatorShown(false);
    // One width for each column from Borehole to the last. A column added there needs an entry
    // here, or the loop reads past the end of the array.
    const int groundWidths[] = {70, 64, 48, 52};
    for (int column = PileListModel::Borehole; column < PileListModel::ColumnCount; ++column)
        pileTable->setColumnWidth(column, groundWidths[column - PileListModel::Borehole]);
    // One width for each column before Verdict, 310 in all. Of the table's 370 about 60 is left
    // for the conclusion before the view has to scroll.
    const int widths[] = {54, 44, 78, 38, 48, 48};
    for (int column = 0; column < PileListModel::Verdict; ++column)
        pileTable->setColumnWidth(column, widths[column]);
    pileTable->horizontalHeader()->setSectionResizeMode(PileListModel::Verdict,
                                                        QHeaderView::ResizeToContents);

    openButton = Button(this, objectnames::piles::kOpenButton, u"打开"_s, 10, 648);
    renameButton = Button(this, objectnames::piles::kRenameButton, u"重命名"_s, 102, 648);
    copyButton = Button(this, objectnames::piles::kCopyButton, u"复制"_s, 194, 648);
    deleteButton = Button(this, objectnames::piles::kDeleteButton, u"删除"_s, 286, 648);
    upButton = Button(this, objectnames::piles::kUpButton, u"上移"_s, 10, 688);
    downButton = Button(this, objectnames::piles::kDownButton, u"下移"_s, 102, 688);
    importButton = Button(this, objectnames::piles::kImportButton, u"导入"_s, 194, 688);
    newButton = Button(this, objectnames::piles::kNewButton, u"新建桩"_s, 286, 688);
    groundButton = Button(this, objectnames::piles::kGroundButton, u"钻孔"_s, 10, 608);
    placeButton = Button(this, objectnames::piles::kPlaceButton, u"布置"_s, 102, 608);
    groundButton->setToolTip(u"地层与钻孔"_s);
    placeButton->setToolTip(u"把选中的桩布置在钻孔上（可一次布置多根）"_s);
    designButton = Button(this, objectnames::piles::kDesignButton, u"设计"_s, 194, 608);
    designButton->setToolTip(u"按荷载设计：选中的桩（未选中时为全部桩）的最短嵌岩深度与最经济的桩径"_s);
    exitButton = Button(this, objectnames::piles::kExitButton, u"返回"_s, 40, 732, 100);
    booksButton = Button(this, objectnames::piles::kBooksButton, u"查看计算书"_s, 224, 732, 100);
    openButton->setToolTip(u"在主界面修改这根桩"_s);
    importButton->setToolTip(u"导入桩表 CSV（与命令行的格式相同）"_s);
    newButton->setToolTip(u"计算时追加新桩，不再修改已有的桩"_s);

    connect(exitButton, &QPushButton::clicked, this, &PileListScreen::exitRequested);
    AddButtonKeys(this, exitButton, {QKeySequence(Qt::Key_Escape)});
    connect(booksButton, &QPushButton::clicked, this, &PileListScreen::booksRequested);
    // Handlers that work on the list run through guarded(), so that an error in them becomes a
    // message. Buttons that only emit a signal are connected without it.
    connect(openButton, &QPushButton::clicked, this, [this] { guarded([this] { open(); }); });
    connect(pileTable, &QTableView::doubleClicked, this, [this] { guarded([this] { open(); }); });
    connect(renameButton, &QPushButton::clicked, this, [this] { guarded([this] { rename(); }); });
    connect(copyButton, &QPushButton::clicked, this, [this] { guarded([this] { copy(); }); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { guarded([this] { deletePiles(); }); });
    connect(upButton, &QPushButton::clicked, this, [this] { guarded([this] { move(-1); }); });
    connect(downButton, &QPushButton::clicked, this, [this] { guarded([this] { move(1); }); });
    connect(importButton, &QPushButton::clicked, this, [this] { guarded([this] { import(); }); });
    connect(groundButton, &QPushButton::clicked, this, &PileListScreen::groundRequested);
    connect(designButton, &QPushButton::clicked, this, [this] { emit designRequested(selectedPiles()); });
    connect(placeButton, &QPushButton::clicked, this, [this] { guarded([this] { place(); }); });
    connect(pileTable->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &PileListScreen::headingClicked);
    // An index of -1 means that no pile is being changed. showEnabled() offers this button only
    // while the index is 0 or more.
    connect(newButton, &QPushButton::clicked, this, [this] { workspace_.setEditedPile(-1); });
    connect(pileTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PileListScreen::showEnabled);

    // A change of the list updates the model from its before and after states, replaced books load
    // it afresh, and a change of the edited pile touches just the bold row and the buttons.
    connect(&workspace_, &Workspace::pileListChanged, this, &PileListScreen::showChange);
    connect(&workspace_, &Workspace::booksReplaced, this, &PileListScreen::showList);
    connect(&workspace_, &Workspace::editedPileChanged, this, [this] {
        model_.showEdited(workspace_.editedPile());
        showEnabled();
    });
    showList();
}

// Only the font is answered here; other roles come from the base model. A valid index has a row of
// at least 0, so a negative edited row puts no pile in bold.
QVariant PileListShownModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::FontRole && index.isValid() && index.row() == editedRow()) {
        QFont font;
        font.setBold(true);
        return font;
    }
    return PileListModel::data(index, role);
}

// Runs a handler and shows the error text it is given over this screen. It is defined in the
// source file because it is used only here.
template <typename Handler>
void PileListScreen::guarded(Handler&& handler) {
    RunGuarded(handler, [this](const QString& error) { ShowMessage(this, error); });
}

// The list shown anew, the piles that were selected still selected where they are now.
void PileListScreen::showList() {
    // Must be read before the model changes: the ids are looked up by row in the model's list, and
    // afterwards the same rows may hold other piles.
    const std::vector<SelectedPile> selected = selectedIds();
    model_.showList(workspace_.piles(), workspace_.editedPile());
    reselect(selected);
}

// A change of the list: the rows of the piles it changed follow, the others stay.
void PileListScreen::showChange(const PileListChange& change) {
    // Read while the model still holds the old list, as in showList(). The change must carry both
    // lists, since both pointers are dereferenced below.
    const std::vector<SelectedPile> selected = selectedIds();
    model_.showChange(*change.before, *change.after, workspace_.editedPile());
    reselect(selected);
}

// Keeps the id, which survives moves, together with the row, which only serves reselect() as a
// hint where to look first.
std::vector<PileListScreen::SelectedPile> PileListScreen::selectedIds() const {
    std::vector<SelectedPile> ids;
    for (const qsizetype row : selectedPiles()) ids.push_back({model_.list().at(row).id, row});
    return ids;
}

void PileListScreen::reselect(const std::vector<SelectedPile>& selected) {
    const PileList& list = model_.list();
    std::vector<qsizetype> rows;
    for (const SelectedPile& pile : selected) {
        // Where it was, or a place beside it (a move), before the whole list is looked through.
        qsizetype row = -1;
        // A pile that was in row 5 is looked for in rows 5, 4 and 6. The bounds are checked first,
        // because row 0 has no row before it and the list may have become shorter.
        for (const qsizetype near : {pile.row, pile.row - 1, pile.row + 1})
            if (near >= 0 && near < list.size() && list.at(near).id == pile.id) row = near;
        // A pile that is no longer in the list gives a negative row and simply drops out of the
        // selection.
        if (row < 0) row = list.indexOf(pile.id);
        if (row >= 0) rows.push_back(row);
    }
    selectPiles(rows);
    showEnabled();
}

// Works everything out again from the selection, the list and the edited pile, so it may be called
// at any time. Whatever changes one of these, or the sorting, has to end in a call of it.
void PileListScreen::showEnabled() {
    const std::vector<qsizetype> selected = selectedPiles();
    const bool one = selected.size() == 1;
    const qsizetype count = model_.list().size();
    openButton->setEnabled(one);
    renameButton->setEnabled(one);
    copyButton->setEnabled(one);
    deleteButton->setEnabled(!selected.empty());
    // Several piles move at once, while the view shows the list's own order; a move that
    // would change nothing is not offered.
    const bool listOrder = sortColumn_ < 0;
    upButton->setEnabled(listOrder && !selected.empty() && MovedIndices(count, selected, -1) != selected);
    downButton->setEnabled(listOrder && !selected.empty() && MovedIndices(count, selected, 1) != selected);
    placeButton->setEnabled(!selected.empty());
    designButton->setEnabled(count > 0);
    newButton->setEnabled(workspace_.editedPile() >= 0);
    booksButton->setEnabled(count > 0);
}

// The selection model gives view rows, in no order to rely on. If view rows 0 and 1 show list rows
// 7 and 2, the result is {2, 7}. Ascending order lets callers take front() as the topmost pile of
// the list and lets showEnabled() compare the rows with the moved ones.
std::vector<qsizetype> PileListScreen::selectedPiles() const {
    std::vector<qsizetype> rows;
    for (const QModelIndex& index : pileTable->selectionModel()->selectedRows())
        rows.push_back(sorted_->mapToSource(index).row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Takes list rows and replaces the whole selection in a single step, so the selection does not
// pass through a state for each pile. An empty vector clears it.
void PileListScreen::selectPiles(const std::vector<qsizetype>& rows) {
    QItemSelection selection;
    for (const qsizetype row : rows) {
        const QModelIndex first = sorted_->mapFromSource(model_.index(int(row), 0));
        // The range covers the full width, because selectedRows() reports only rows selected in
        // every column. With the first cell alone, selectedPiles() would come back empty.
        selection.select(first, first.siblingAtColumn(PileListModel::ColumnCount - 1));
    }
    pileTable->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // Keyboard movement goes on from the first of the rows. NoUpdate keeps the change of the
    // current cell from altering the selection just made.
    if (!rows.empty())
        pileTable->selectionModel()->setCurrentIndex(
            sorted_->mapFromSource(model_.index(int(rows.front()), 0)), QItemSelectionModel::NoUpdate);
    // Needed even though selectionChanged is connected: no signal comes when the same rows stay
    // selected, yet the list may have changed. Row 4 of 5 cannot move down, but it can once a
    // sixth pile is added.
    showEnabled();
}

void PileListScreen::sortBy(int column, Qt::SortOrder order) {
    const std::vector<qsizetype> selected = selectedPiles();
    // A column outside the table's range counts as -1, for which the proxy goes back to the order
    // of the list.
    sortColumn_ = column >= 0 && column < PileListModel::ColumnCount ? column : -1;
    sortOrder_ = order;
    sorted_->sort(sortColumn_, order);
    QHeaderView* heading = pileTable->horizontalHeader();
    heading->setSortIndicatorShown(sortColumn_ >= 0);
    if (sortColumn_ >= 0) heading->setSortIndicator(sortColumn_, order);
    // The list rows are unaffected by sorting, so the same numbers select the same piles. This
    // call also refreshes the move buttons, which depend on the sortColumn_ set above.
    selectPiles(selected);
}

// Three clicks on column 2 give ascending, descending and the list's order. A click on another
// heading in between starts that column at ascending.
void PileListScreen::headingClicked(int column) {
    if (column != sortColumn_) return sortBy(column, Qt::AscendingOrder);
    if (sortOrder_ == Qt::AscendingOrder) return sortBy(column, Qt::DescendingOrder);
    sortBy(-1, Qt::AscendingOrder);
}

// A double click on the table comes here too, without the button's enabled state in between, so
// the count is checked again.
void PileListScreen::open() {
    const std::vector<qsizetype> selected = selectedPiles();
    if (selected.size() != 1) return;
    emit openRequested(selected.front());
}

void PileListScreen::rename() {
    const std::vector<qsizetype> selected = selectedPiles();
    if (selected.size() != 1) return;
    const qsizetype row = selected.front();
    const QString name = askName(model_.list().at(row).name);
    // Only a null string counts as cancelled. An empty name goes on to renamePile(), whose answer
    // is shown if it is not empty.
    if (name.isNull()) return;
    const QString fault = workspace_.renamePile(row, name);
    if (!fault.isEmpty()) ShowMessage(this, fault)->setObjectName(objectnames::piles::kRenameMessage);
}

void PileListScreen::copy() {
    const std::vector<qsizetype> selected = selectedPiles();
    if (selected.size() != 1) return;
    workspace_.copyPile(selected.front());
    // Expects the copy directly below its original, so copying row 3 selects row 4. The model must
    // already show the new list at this point.
    selectPiles({selected.front() + 1});
}

void PileListScreen::deletePiles() {
    const std::vector<qsizetype> selected = selectedPiles();
    if (selected.empty()) return;
    QStringList names;
    // The names are gathered before the question, in list order, so the user reads them as they
    // stand in the list.
    for (const qsizetype row : selected) names << model_.list().at(row).name;
    if (!confirmDelete(names)) return;
    workspace_.removePiles(selected);
}

// The step is -1 for up and 1 for down. A single pile is given its target row, and a target
// outside the list ends the move: row 0 with step -1 would be -1. Several piles go to movePiles(),
// which returns the rows to select afterwards.
void PileListScreen::move(int step) {
    const std::vector<qsizetype> selected = selectedPiles();
    if (selected.empty() || sortColumn_ >= 0) return;
    if (selected.size() == 1) {
        const qsizetype to = selected.front() + step;
        if (to < 0 || to >= model_.list().size()) return;
        workspace_.movePile(selected.front(), to);
        selectPiles({to});
        return;
    }
    selectPiles(workspace_.movePiles(selected, step));
}

void PileListScreen::place() {
    const std::vector<qsizetype> selected = selectedPiles();
    if (selected.empty()) return;
    const GroundTexts& ground = workspace_.groundTexts();
    // Besides telling the user what to enter first, this makes sure that front() below has a
    // borehole to return.
    if (ground.boreholes.empty()) {
        ShowMessage(this, u"尚未输入地层与钻孔：请先在“钻孔”中输入"_s)
            ->setObjectName(objectnames::piles::kPlacementMessage);
        return;
    }
    std::vector<quint64> ids;
    ids.reserve(selected.size());
    for (const qsizetype row : selected) ids.push_back(model_.list().at(row).id);
    const ListedPile& first = model_.list().at(selected.front());
    PilePlacement initial;
    // The dialog starts from the placement of the topmost selected pile. If that pile has none, it
    // starts with the first borehole, whatever the other selected piles have.
    if (first.entry.placement) {
        initial = *first.entry.placement;
    } else {
        initial.boreholes = {ground.boreholes.front().name};
    }
    auto* dialog = new PlacementDialog(ground, initial, int(selected.size()), this);
    // The piles by who they are: the list is the same while the dialog is open (it is modal).
    const auto indices = [this, ids] {
        std::vector<qsizetype> rows;
        // A pile whose id is not found is left out, so the workspace is given only rows that
        // exist.
        for (const quint64 id : ids)
            if (const qsizetype row = workspace_.piles().indexOf(id); row >= 0) rows.push_back(row);
        return rows;
    };
    // The returned text tells the dialog how it went: empty when the piles were placed, otherwise
    // the fault. After a fault the selection is left alone.
    dialog->apply = [this, indices](const PilePlacement& placement) {
        const std::vector<qsizetype> rows = indices();
        QString fault = workspace_.placePiles(
            rows, placement, BookFooterTime(QDateTime::currentDateTime(), QLocale::system()));
        if (fault.isEmpty()) selectPiles(rows);
        return fault;
    };
    dialog->remove = [this, indices] { workspace_.unplacePiles(indices()); };
    // open() returns at once, while the dialog is still showing. The two functions above therefore
    // hold the ids by value and not by reference to this call's variables.
    dialog->open();
}

void PileListScreen::import() {
    const QString path = chooseImportFile();
    if (path.isEmpty()) return;
    // Read and computed in the background (the names checked against the list as it is now;
    // nothing changes it meanwhile), entered when done.
    work_.start(
        this, u"正在导入…"_s, 0, true,
        [path, list = workspace_.piles()](JobControl& control) {
            // The job works on its own copy of the list, made when the capture was set up, so the
            // background work does not read the workspace.
            return ReadPileImport(path, list, &control);
        },
        [this, path](const PileImport& import, bool) {
            // A stopped import enters nothing and shows no message.
            if (import.stopped) return;
            // Taken before the piles are entered, to tell the new rows from the old: with 10 piles
            // before and 13 after, rows 10 to 12 are new.
            const qsizetype before = workspace_.piles().size();
            // Piles of names the list has replace theirs, or are skipped, as the user says.
            const bool replace =
                import.error.isEmpty() && !import.sameNamed.empty() && askReplace(SameNames(import));
            // Read after the question has been answered, so the time is that of the entry and not
            // of the moment the question appeared.
            const QString time = BookFooterTime(QDateTime::currentDateTime(), QLocale::system());
            // After an error nothing is entered, but the message below is still built. An empty
            // list of same-named piles tells the workspace to replace none.
            if (import.error.isEmpty())
                workspace_.importPiles(import.piles,
                                       replace ? import.sameNamed : decltype(import.sameNamed){}, time);
            // Collects the rows to select: replaced piles are found by name, since they keep it,
            // and new ones by their place at the end.
            std::vector<qsizetype> touched;
            if (replace)
                for (const Workspace::NamedPile& pile : import.sameNamed)
                    touched.push_back(workspace_.piles().indexOf(pile.name));
            for (qsizetype row = before; row < workspace_.piles().size(); ++row) touched.push_back(row);
            // The replaced piles come in the order of the import, not of the list. Sorting makes
            // the topmost one the current row in selectPiles().
            std::sort(touched.begin(), touched.end());
            // When nothing was entered, the user's selection stays as it was instead of being
            // cleared.
            if (!touched.empty()) selectPiles(touched);
            const QString message = PileImportMessage(path, import, replace);
            if (!message.isEmpty())
                ShowMessage(this, message)->setObjectName(objectnames::piles::kImportMessage);
        },
        [this, path](const std::exception_ptr&) {
            // Reached when the job ends with an exception. Its content is not examined, so the
            // text names the file and gives only a general cause.
            ShowMessage(this, u"无法导入 "_s + QDir::toNativeSeparators(path) + u"：内存不足或内部错误"_s)
                ->setObjectName(objectnames::piles::kImportMessage);
        });
}

}  // namespace ormolan

#include "pilelistscreen.moc"
