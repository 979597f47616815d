#include "optimizescreen.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <span>
#include <utility>

#include "backgroundjob.h"
#include "book/bookfile.h"
#include "book/books.h"
#include "layergrid.h"
#include "mainscreen.h"
#include "messagebox.h"
#include "objectnames.h"
#include "optimize/candidatecsv.h"
#include "optimize/candidatefile.h"
#include "optimize/candidates.h"
#include "optimize/enumeration.h"
#include "optimize/listactions.h"
#include "optimize/ranges.h"
#include "project/candidatesettings.h"
#include "widgets.h"
#include "work/workers.h"
#include "workspace/optimizestate.h"
#include "workspace/workspace.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace names = objectnames::optimize;
namespace {

constexpr QStringView kExpand = u"展开";
constexpr int kRaWindowRow = 9;
constexpr int kFirstDetailColumn = 5;

// CurrentChanged is the trigger that opens an editor as soon as a cell becomes current.
// RangeGrid::currentChanged() installs this set on an editable cell and takes it away on the
// others.
constexpr QAbstractItemView::EditTriggers kRangeEditTriggers =
    QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
    QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;

}  // namespace

// What a list view shows of its candidate rows: all of them, but after a change of many
// rows the first kRevealStep at once and the rest in steps from the event loop, since a view
// lays out a new row count at some nanoseconds a row (tens of milliseconds for millions).
// A list that is not shown shows none: its view keeps 8 bytes a row it shows.
class ShownRows : public QAbstractTableModel {
    Q_OBJECT

  public:
    // With 600,000 new rows the view gets 250,000 with the reset, 500,000 after the first step and
    // 600,000 after the second. A list of up to 250,000 rows appears whole.
    static constexpr int kRevealStep = 250'000;

    ShownRows(CandidateTableModel* rows, std::function<void()> onShown, QObject* parent)
        : QAbstractTableModel(parent), rows_(rows), onShown_(std::move(onShown)), shown_(rows->rowCount()) {
        connect(rows, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(rows, &QAbstractItemModel::modelReset, this, [this] {
            shown_ = visible_ ? std::min(rows_->rowCount(), kRevealStep) : 0;
            endResetModel();
            if (revealing()) scheduleStep();
        });
        connect(rows, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    }

    // Rows are still to be shown.
    bool revealing() const { return visible_ && shown_ < rows_->rowCount(); }
    // Whether the list is shown; true when that changed.
    bool setVisible(bool visible) {
        if (visible == visible_) return false;
        beginResetModel();
        visible_ = visible;
        shown_ = visible ? std::min(rows_->rowCount(), kRevealStep) : 0;
        endResetModel();
        if (revealing()) scheduleStep();
        return true;
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shown_; }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : rows_->columnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // The shown rows are the first shown_ rows of the list, so row and column carry over
        // unchanged. The index still has to be made anew, since an index belongs to the model that
        // created it.
        return rows_->data(rows_->index(index.row(), index.column()), role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        return rows_->headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return rows_->flags(rows_->index(index.row(), index.column()));
    }

  private:
    void scheduleStep() {
        if (stepPending_) return;
        stepPending_ = true;
        QTimer::singleShot(0, this, [this] {
            stepPending_ = false;
            const int count = rows_->rowCount();
            if (!visible_ || shown_ >= count) return;
            const int next = std::min(count, shown_ + kRevealStep);
            beginInsertRows({}, shown_, next - 1);
            shown_ = next;
            endInsertRows();
            if (revealing())
                scheduleStep();
            else if (onShown_)
                onShown_();
        });
    }

    CandidateTableModel* rows_;
    std::function<void()> onShown_;
    int shown_ = 0;
    bool visible_ = true;
    bool stepPending_ = false;
};

namespace {

// The rows' header of a candidate list: hidden, every row as high.
void SetUpRowHeader(QHeaderView* header) {
    header->hide();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultSectionSize(24);
}

// A list no longer shown gives back its view's room for its rows: the header keeps it even
// for no rows, a new one has none.
void ShowList(QTableView* view, ShownRows* rows, bool shown) {
    view->setVisible(shown);
    if (!rows->setVisible(shown) || shown) return;
    auto* header = new QHeaderView(Qt::Vertical, view);
    SetUpRowHeader(header);
    view->setVerticalHeader(header);
}

// A candidate list: read-only rows, clickable and movable headers, the detail columns hidden.
QTableView* CandidateList(QWidget* parent, const char* name, QAbstractItemModel* model) {
    static constexpr int kWidths[kCandidateColumns - 1] = {70, 70, 80, 70, 70, 70, 70, 70, 70, 70, 70, 70};
    auto* view = Place<QTableView>(parent, name, 5, 344, 370, 350);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    // The pile number is never cut: the column grows to the widest number of the list; a
    // narrowed column elides it in the middle and its hint holds it whole.
    view->setTextElideMode(Qt::ElideMiddle);
    const auto fitNumbers = [view, model] {
        int width = kWidths[0];
        if (const int rows = model->rowCount(); rows > 0) {
            const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
            const QFontMetrics metrics = view->fontMetrics();
            const auto advance = [&](int row) {
                return metrics.horizontalAdvance(model->index(row, 0).data().toString());
            };
            width = std::max(width, std::max(advance(0), advance(rows - 1)) + 2 * margin + 2);
        }
        view->setColumnWidth(0, width);
    };
    // A long list comes into the view in steps: its last rows bring the longest numbers.
    QObject::connect(model, &QAbstractItemModel::modelReset, view, fitNumbers);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view, fitNumbers);
    view->setTabKeyNavigation(false);  // Tab goes on to the next control; the arrows move in the list
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    SetUpRowHeader(view->verticalHeader());
    QHeaderView* header = view->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    for (int c = 0; c < kCandidateColumns - 1; ++c) view->setColumnWidth(c, kWidths[c]);
    for (int c = kFirstDetailColumn; c < kCandidateColumns; ++c) view->setColumnHidden(c, true);
    return view;
}

// The range cells are edited centred, as they are shown.
class RangeCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setAlignment(Qt::AlignCenter);
        return editor;
    }
};

// The file dialog of "导出CSV": a name without ".csv" gets it.
QString AskCsvPath(QWidget* parent, const QString& suggested) {
    QFileDialog dialog(parent, u"导出CSV"_s, QFileInfo(suggested).path(), u"CSV 文件 (*.csv)"_s);
    dialog.setObjectName(names::kCsvFileDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(u"csv"_s);
    dialog.selectFile(QFileInfo(suggested).fileName());
    return ChosenFile(dialog);
}

// A list's rows and the order they are read in are given back on the job's thread.
void DiscardRows(BackgroundJob& job, CandidateTableModel& list) {
    std::vector<quint32> order;
    job.discard(list.takeRows(&order));
    job.discard(std::move(order));
}

}  // namespace

// ---- the ranges grid ---------------------------------------------------------------------

const QStringList& RangeGrid::headers() {
    static const QStringList headers = {"优化项", "最小值", "最大值", "步进值", "说  明"};
    return headers;
}

// Decides for editing, tabbing and rendering alike which cells belong to the user. In the Ra row
// column 3 is refused: (9, 2) is editable and (9, 3) is not.
bool RangeGrid::isEditableCell(int row, int column) {
    if (row >= 0 && row < kRangeRows) return column >= 1 && column <= 3;
    return row == kRaWindowRow && (column == 1 || column == 2);
}

RangeGrid::RangeGrid(QWidget* parent) : QTableWidget(kRangeGridRows, kRangeGridColumns, parent) {
    setHorizontalHeaderLabels(headers());
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(24);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);
    static constexpr int kWidths[kRangeGridColumns] = {160, 54, 54, 54, 300};
    for (int c = 0; c < kRangeGridColumns; ++c) setColumnWidth(c, kWidths[c]);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    // No cell is current yet; currentChanged() sets the triggers cell by cell from here on.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    setItemDelegate(new RangeCellDelegate(this));
    // Each cell gets its item now, since cellText() reads a cell without one as empty and
    // setCellText() drops the text meant for it.
    for (int row = 0; row < kRangeGridRows; ++row)
        for (int column = 0; column < kRangeGridColumns; ++column) {
            auto* cell = new QTableWidgetItem;
            if (column >= 1 && column <= 3) cell->setTextAlignment(Qt::AlignCenter);
            setItem(row, column, cell);
        }
}

QString RangeGrid::cellText(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void RangeGrid::setCellText(int row, int column, const QString& text) {
    if (QTableWidgetItem* cell = item(row, column)) cell->setText(text);
}

// The rule for the new cell is set before the view acts on the change, so that the editor
// opens at once on a range cell and never on another.
void RangeGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    setEditTriggers(current.isValid() && isEditableCell(current.row(), current.column())
                        ? kRangeEditTriggers
                        : QAbstractItemView::NoEditTriggers);
    QTableWidget::currentChanged(current, previous);
}

// A second check besides the triggers, for calls that do not depend on them. editing_ is set only
// if an editor did open, so that closeEditor() knows which cell to report.
bool RangeGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (!index.isValid() || !isEditableCell(index.row(), index.column())) return false;
    const bool started = QTableWidget::edit(index, trigger, event);
    if (started) editing_ = index;
    return started;
}

void RangeGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const QPersistentModelIndex edited = editing_;
    editing_ = QPersistentModelIndex();
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    const bool leave =
        (next || hint == QAbstractItemDelegate::EditPreviousItem) && !tabCell(currentIndex(), next).isValid();
    QTableWidget::closeEditor(editor, leave ? QAbstractItemDelegate::NoHint : hint);
    if (edited.isValid()) emit editingDone(edited.row(), edited.column());
    if (leave) QWidget::focusNextPrevChild(next);  // NOLINT(bugprone-parent-virtual-call): leaves the table
}

// An invalid result means that no editable cell lies further in that direction, which the callers
// take as the sign to leave the grid. An invalid `from` asks for the first cell, or for the last
// when going backwards.
QModelIndex RangeGrid::tabCell(const QModelIndex& from, bool next) const {
    return TabCell(this, from, next, [](int row, int column) { return isEditableCell(row, column); });
}

QModelIndex RangeGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    // Without a current cell (the focus arriving) the first cell, as always.
    if ((cursorAction == MoveNext || cursorAction == MovePrevious) && currentIndex().isValid()) {
        const QModelIndex cell = tabCell(currentIndex(), cursorAction == MoveNext);
        // At either end the cursor stays where it is; leaving the grid is the business of
        // closeEditor() and focusNextPrevChild().
        return cell.isValid() ? cell : currentIndex();
    }
    return QTableWidget::moveCursor(cursorAction, modifiers);
}

bool RangeGrid::focusNextPrevChild(bool next) {
    // Past the last cell QWidget's own step, not the view's: the focus leaves the table.
    if (!tabCell(currentIndex(), next).isValid())
        return QWidget::focusNextPrevChild(next);  // NOLINT(bugprone-parent-virtual-call)
    return QTableWidget::focusNextPrevChild(next);
}

void RangeGrid::focusInEvent(QFocusEvent* event) {
    const bool tab = event->reason() == Qt::TabFocusReason;
    if (tab || event->reason() == Qt::BacktabFocusReason) {
        // Tab enters at the first editable cell and Shift+Tab at the last. A mouse click arrives
        // with another reason and keeps the cell it hits.
        const QModelIndex first = tabCell({}, tab);
        if (first.isValid() && first != currentIndex()) setCurrentIndex(first);
    }
    QTableWidget::focusInEvent(event);
}

// ---- the screen --------------------------------------------------------------------------

OptimizeScreen::OptimizeScreen(Workspace& workspace, MainScreen& mainScreen, QWidget* parent)
    : QWidget(parent), workspace_(workspace), main_(mainScreen), workers_(WorkerCount()) {
    setObjectName(names::kScreen);
    resize(380, 800);
    title = Place<QLabel>(this, names::kTitle, "嵌岩桩优化设计", 48, 12, 280, 33);
    QFont titleFont = title->font();
    titleFont.setPixelSize(24);
    title->setFont(titleFont);
    SetTextColour(title, 0xFF8A2BE2u);
    title->setAlignment(Qt::AlignCenter);
    // Left of the centred title's text, inside the title row.
    csvButton = Place<QPushButton>(this, names::kCsvButton, "导出CSV", 8, 10, 64, 24);
    csvButton->setEnabled(false);

    rangeGrid = Place<RangeGrid>(this, names::kRangeGrid, 5, 56, 370, 284);
    const RangeGridTexts defaults = RangeGridDefaults();
    for (int row = 0; row < kRangeGridRows; ++row)
        for (int column = 0; column < kRangeGridColumns; ++column)
            rangeGrid->setCellText(row, column, defaults[std::size_t(row)][std::size_t(column)]);

    // The lists take hundreds of megabytes; their work's buffers go back once freed.
    ReturnLargeBlocksToTheSystem();
    full_ = new CandidateTableModel(this);
    full_->setObjectName(names::kFullRows);
    filtered_ = new CandidateTableModel(this);
    filtered_->setObjectName(names::kFilteredRows);
    const auto shown = [this] { finishedIfDone(); };
    fullShown_ = new ShownRows(full_, shown, this);
    filteredShown_ = new ShownRows(filtered_, shown, this);
    fullTable = CandidateList(this, names::kFullTable, fullShown_);
    filteredTable = CandidateList(this, names::kFilteredTable, filteredShown_);
    progressBar = Place<QProgressBar>(this, names::kProgressBar, 28, 648, 280, 10);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    progressBar->hide();

    hintLabel = Place<QLabel>(this, names::kHintLabel, "1、点击表头排序   2、双击获取数据", 18, 696, 260, 25);
    expandButton = Place<QPushButton>(this, names::kExpandButton, kExpand.toString(), 318, 696, 40, 25);
    computeButton = Place<QPushButton>(this, names::kComputeButton, "计算", 32, 732, 70, 33);
    filterButton = Place<QPushButton>(this, names::kFilterButton, "筛选", 112, 732, 70, 33);
    filterButton->setEnabled(false);
    saveButton = Place<QPushButton>(this, names::kSaveButton, "存盘", 192, 732, 70, 33);
    saveButton->setEnabled(false);
    returnButton = Place<QPushButton>(this, names::kReturnButton, "返回", 272, 732, 70, 33);
    statusLine = Place<ElideLabel>(this, names::kStatusLine, QString(), 10, 770, 360, 25);
    SetTextColour(statusLine, kBlack);
    // Right of the title's box, in the title row.
    chartButton = Place<QPushButton>(this, names::kChartButton, "图示", 330, 10, 45, 24);
    chartButton->setToolTip("候选方案分布图");
    chartButton->setEnabled(false);

    job_ = new BackgroundJob(this);
    connect(job_, &BackgroundJob::progress, this, &OptimizeScreen::showProgress);

    connectHandlers();
    render();
}

// No handler may run while the controls are being destroyed (closing an open cell editor,
// for one, ends an edit).
OptimizeScreen::~OptimizeScreen() {
    delete job_;  // stops the work and waits for it; nothing more is delivered
    // working() and stopWork() test this pointer, so a later call finds no work instead of a
    // deleted job.
    job_ = nullptr;
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
}

// Runs a handler so that an error in it ends as a red status line. The lambdas given to it capture
// locals by reference, so they must have run before it returns.
template <typename Handler>
void OptimizeScreen::guarded(Handler&& handler) {
    RunGuarded(handler, [this](const QString& error) { showStatus(error, kRed); });
}

void OptimizeScreen::connectHandlers() {
    auto click = [this](QPushButton* button, void (OptimizeScreen::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { guarded([&] { (this->*handler)(); }); });
    };
    click(computeButton, &OptimizeScreen::onComputeClicked);
    click(filterButton, &OptimizeScreen::onFilterClicked);
    click(expandButton, &OptimizeScreen::onExpandClicked);
    click(csvButton, &OptimizeScreen::onCsvClicked);
    connect(rangeGrid, &RangeGrid::editingDone, this,
            [this](int row, int column) { guarded([&] { onRangeEdited(row, column); }); });
    auto list = [this](QTableView* view, void (OptimizeScreen::*headerClick)(int),
                       void (OptimizeScreen::*cellDblClick)(const QModelIndex&)) {
        connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, headerClick](int column) { guarded([&] { (this->*headerClick)(column); }); });
        connect(view, &QTableView::doubleClicked, this, [this, cellDblClick](const QModelIndex& index) {
            guarded([&] { (this->*cellDblClick)(index); });
        });
    };
    list(fullTable, &OptimizeScreen::onFullHeaderClicked, &OptimizeScreen::onFullRowDoubleClicked);
    list(filteredTable, &OptimizeScreen::onFilteredHeaderClicked,
         &OptimizeScreen::onFilteredRowDoubleClicked);
    connect(returnButton, &QPushButton::clicked, this, &OptimizeScreen::returnRequested);
    // Qt calls the slots of a signal in the order they were connected, so onRangeEdited() has
    // settled the state before inputsCommitted tells others.
    connect(rangeGrid, &RangeGrid::editingDone, this, &OptimizeScreen::inputsCommitted);
    connect(chartButton, &QPushButton::clicked, this, &OptimizeScreen::chartRequested);
    for (CandidateTableModel* model : {full_, filtered_}) {
        // Connected to the lists and not to the ShownRows, because render() works from the number
        // of rows in the list, not from how many have reached the view.
        connect(model, &QAbstractItemModel::modelReset, this, &OptimizeScreen::render);
        connect(model, &QAbstractItemModel::rowsInserted, this, &OptimizeScreen::render);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &OptimizeScreen::render);
    }
    // A range cell's text, once committed, is the state's.
    connect(rangeGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* cell) {
        // render() also sets off this signal when it writes a cell. It writes a text only where it
        // differs, so the state gets back its own text and the exchange ends there.
        SetRangeCell(state(), cell->row(), cell->column(), cell->text());
    });
    // Key_Return is the main key and Key_Enter the one on the number pad; Qt tells them apart.
    AddButtonKeys(this, computeButton,
                  {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    AddButtonKeys(this, returnButton, {QKeySequence(Qt::Key_Escape)});
}

QTableView* OptimizeScreen::shownView() const {
    return state().shown == CandidateListShown::Full ? fullTable : filteredTable;
}

CandidateTableModel* OptimizeScreen::shownList() const {
    return state().shown == CandidateListShown::Full ? full_ : filtered_;
}

OptimizeState& OptimizeScreen::state() {
    return workspace_.optimizeState();
}

const OptimizeState& OptimizeScreen::state() const {
    return workspace_.optimizeState();
}

void OptimizeScreen::render() {
    const OptimizeView view = RenderOptimizeScreen(state(), shownList()->rowCount());
    for (int row = 0; row < kRangeGridRows; ++row)
        for (int column = 1; column <= 3; ++column)
            if (RangeGrid::isEditableCell(row, column)) {
                const QString text = RangeCell(state(), row, column);
                if (rangeGrid->cellText(row, column) != text) rangeGrid->setCellText(row, column, text);
            }
    rangeGrid->setEnabled(view.rangesEnabled);
    rangeGrid->setColumnHidden(RangeGrid::kNoteColumn, !view.notesShown);
    for (QTableView* list : {fullTable, filteredTable}) {
        list->setEnabled(view.listsEnabled);
        for (int c = kFirstDetailColumn; c < kCandidateColumns; ++c)
            list->setColumnHidden(c, !view.detailColumnsShown);
    }
    ShowList(fullTable, fullShown_, view.fullListShown);
    ShowList(filteredTable, filteredShown_, view.filteredListShown);
    computeButton->setText(view.computeText);
    computeButton->setEnabled(view.computeEnabled);
    filterButton->setEnabled(view.filterEnabled);
    saveButton->setEnabled(view.saveEnabled);
    chartButton->setEnabled(view.chartEnabled);
    csvButton->setEnabled(view.csvEnabled);
    expandButton->setText(view.expandText);
    if (view.progressShown) {
        progressBar->setRange(0, kProgressSteps);
        progressBar->setValue(view.progress);
    } else {
        progressBar->setValue(0);
    }
    progressBar->setVisible(view.progressShown);
    SetTextColour(statusLine, view.statusColour);
    statusLine->setText(view.status);
}

std::optional<RaWindow> OptimizeScreen::shownRaWindow() const {
    const RaWindowReading reading = ReadRaWindow(state().raMin, state().raMax);
    // A window that starts at 0 and reaches 1e15 or more is reported like an unreadable one, as no
    // window. 0 to 5000 is returned, and so is 100 to 1e15, since both conditions must hold.
    if (!reading.ok() || (reading.window->lo == 0 && reading.window->hi >= 1e15)) return std::nullopt;
    return reading.window;
}

void OptimizeScreen::selectShownRow(int row) {
    QTableView* view = shownView();
    // Tested against the view's model, so a row that is in the list but has not reached the view
    // yet is passed over, just as a negative one is.
    if (row < 0 || row >= view->model()->rowCount()) return;
    view->selectRow(row);  // the current cell moves to the row, in the column it was in
    view->scrollTo(view->currentIndex(), QAbstractItemView::PositionAtCenter);
}

RangeTexts OptimizeScreen::rangeTexts() const {
    return state().ranges;
}

QString OptimizeScreen::raMinText() const {
    return state().raMin;
}

QString OptimizeScreen::raMaxText() const {
    return state().raMax;
}

void OptimizeScreen::restore(const RangeTexts& ranges, const QString& raMin, const QString& raMax) {
    stopWork();                                 // a run of the ranges being replaced ends first
    rangeGrid->setCurrentIndex(QModelIndex());  // an open editor ends before the texts change
    state() = RestoredOptimizeState(state(), ranges, raMin, raMax);
    // The rows came from the ranges just replaced, so neither list may outlast them. They are
    // emptied after the new state is in place, because a change of their rows runs render().
    full_->clear();
    filtered_->clear();
    render();
}

void OptimizeScreen::showStatus(const QString& text, Argb colour) {
    ormolan::ShowStatus(state(), text, colour);
    render();
}

// ---- background work ---------------------------------------------------------------------

template <class Work, class Finish>
void OptimizeScreen::startJob(qint64 total, OptimizeWork kind, Work work, Finish finish) {
    if (working()) return;
    work_ = kind;
    // What would change the ranges or the lists waits; "计算" becomes the stop button.
    BeginWork(state());
    // What the work freed goes back to the system before the next work needs room.
    job_->start(
        this, total,
        [work = std::move(work)](JobControl& control) mutable {
            auto result = work(control);
            ReleaseFreeMemory();
            return result;
        },
        [this, finish = std::move(finish)](auto result, bool stopped) mutable {
            endJob([&] { finish(std::move(result), stopped); });
        },
        [this](std::exception_ptr error) { endJob([&] { std::rethrow_exception(std::move(error)); }); });
}

void OptimizeScreen::showProgress(qint64 done, qint64 total) {
    if (!state().working || !work_) return;
    ShowWorkProgress(state(), WorkProgressText(*work_, done, total), done, total);
    render();
}

void OptimizeScreen::stopWork() {
    if (!job_) return;
    // While the window is closing the job is given 20 ms to stop; at other times no such limit is
    // passed.
    if (closing_)
        job_->stopWithin(std::chrono::milliseconds(20));
    else
        job_->stop();
}

void OptimizeScreen::stopWorkForClose() {
    // Stays set, so a stop that follows, such as the one from hideEvent(), keeps the short limit
    // too.
    closing_ = true;
    stopWork();
}

bool OptimizeScreen::working() const {
    return job_ && job_->busy();
}

// The work has ended (or was stopped): the controls come back as they were, then the work's
// outcome is shown.
void OptimizeScreen::endJob(const std::function<void()>& show) {
    work_.reset();
    EndWork(state());
    render();
    guarded(show);
    render();
    finishPending_ = true;
    finishedIfDone();
}

bool OptimizeScreen::busy() const {
    // Wider than working(): the handlers hold back new actions by working(), while rows still on
    // their way into a view merely delay workFinished.
    return working() || fullShown_->revealing() || filteredShown_->revealing();
}

void OptimizeScreen::finishedIfDone() {
    // Called at the end of a job and again when a ShownRows has shown its last row. With 600,000
    // rows the first call finds rows outstanding and returns, and the call after the second step
    // sends the signal. The flag is cleared before the signal, so a job gives one signal even if a
    // receiver starts another job.
    if (!finishPending_ || busy()) return;
    finishPending_ = false;
    emit workFinished();
}

void OptimizeScreen::showStopNotice(const QString& text) {
    ormolan::ShowStopNotice(state(), text);
    render();
}

void OptimizeScreen::hideEvent(QHideEvent* event) {
    // Leaving the screen (not a minimised window) ends the work.
    if (!event->spontaneous()) stopWork();
    QWidget::hideEvent(event);
}

// ---- enumeration -------------------------------------------------------------------------

void OptimizeScreen::onComputeClicked() {
    if (working()) {  // "停止"
        stopWork();
        return;
    }
    DiscardRows(*job_, *full_);
    DiscardRows(*job_, *filtered_);
    BeginEnumeration(state());
    render();

    const RangesReading reading = ReadOptimizationRanges(state().ranges);
    if (!reading.ok()) {
        showStatus(reading.error, kRed);
        return;
    }
    const qint64 count = CountCandidates(*reading.ranges);
    if (count > kMaxCandidates) {
        showStatus(TooManyCandidatesMessage(count), kRed);
        return;
    }

    // The main screen shows its messages from now on, and computes one rock layer by
    // automatic interpolation on the uniaxial strength; its change rules run as usual.
    // Every candidate is the main screen as it stands now, with the candidate's section,
    // sizes, depth and strength written into it.
    const MainScreenSettings settings = CandidateSettingsOf(main_.prepareForCandidates());

    // The candidates are evaluated on the workers; the lists and the main screen take the
    // outcome once the run has ended.
    const int workers = workers_;
    startJob(
        count, OptimizeWork::Enumeration,
        [ranges = *reading.ranges, settings, workers](JobControl& control) {
            EnumerationResult result = EnumerateCandidatesInParallel(ranges, settings, &control, workers);
            result.rows.shrink_to_fit();  // here rather than in the list
            return result;
        },
        [this](EnumerationResult result, bool stopped) {
            if (stopped) {
                // Nothing of a stopped run is listed, and the lists are empty.
                job_->discard(std::move(result.rows));
                result = EnumerationResult{};
                result.end = EnumerationResult::End::Cancelled;
                ApplyStoppedEnumeration(state());
            }
            const EnumerationOutcome outcome = FinishEnumeration(result, *full_, *filtered_, state().sort);
            if (result.previousRequest) putOntoMainScreen(*result.previousRequest);
            if (result.lastRequest) putOntoMainScreen(*result.lastRequest);
            ApplyEnumerationOutcome(state(), outcome);
            render();
        });
}

void OptimizeScreen::putOntoMainScreen(const CapacityRequest& request) {
    CandidatePile pile;
    pile.section = request.section;
    pile.sizeText1 = request.sizeText1;
    pile.sizeText2 = request.sizeText2;
    // The first layer is enough, since the candidates are computed with one rock layer. Without
    // layers the two texts stay empty.
    if (!request.layers.empty()) {
        pile.depthText = request.layers.front()[ColumnSlot(LayerColumn::SocketLength)];
        pile.frkText = request.layers.front()[ColumnSlot(LayerColumn::Frk)];
    }
    main_.load(pile);
    // Computes at once, unlike transferRow(), which loads a pile and leaves the computing to the
    // user.
    main_.compute(MainScreen::BookEntry::None);
}

// ---- filter, sort, expand ----------------------------------------------------------------

void OptimizeScreen::onFilterClicked() {
    if (working()) return;
    const QString minText = state().raMin;
    const QString maxText = state().raMax;
    const RaWindowReading reading = ReadRaWindow(minText, maxText);
    if (reading.ok() && full_->rowCount() > kBackgroundRows) {
        const CandidateRowsView rows = full_->rows();
        const CandidateListFormat format = full_->format();
        const int workers = workers_;
        startJob(
            qint64(rows.size()), OptimizeWork::Filter,
            [rows, format, window = *reading.window, workers](JobControl& control) {
                return PlacesInRaWindow(rows, format, window, &control, workers);
            },
            [this](std::optional<std::vector<quint32>> kept, bool stopped) {
                if (stopped || !kept) {
                    if (kept) job_->discard(std::move(*kept));
                    showStopNotice(WorkStoppedText(OptimizeWork::Filter));
                    return;
                }
                DiscardRows(*job_, *filtered_);
                showFilterOutcome(FinishFilter(*full_, std::move(*kept), *filtered_, state().sort));
            });
        return;
    }
    showFilterOutcome(FilterCandidateList(*full_, minText, maxText, *filtered_, state().sort));
}

void OptimizeScreen::showFilterOutcome(const ListActionOutcome& out) {
    ApplyListOutcome(state(), out);
    render();
}

void OptimizeScreen::onFullHeaderClicked(int column) {
    sortList(fullTable, full_, column);
}

void OptimizeScreen::onFilteredHeaderClicked(int column) {
    sortList(filteredTable, filtered_, column);
}

// `column` is the logical index, the column's place at creation, wherever it is shown now.
void OptimizeScreen::sortList(QTableView* view, CandidateTableModel* list, int column) {
    if (working()) return;
    if (list->rowCount() > kBackgroundRows && (column == 2 || column == 4)) {
        // The list's new order (or its order reversed) is made on the workers; no row moves,
        // and the list only swaps the order in.
        const bool newOrder = SortNeedsOrder(*list, column, state().sort);
        const CandidateRowsView rows = list->rows();
        const CandidateListFormat format = list->format();
        const int workers = workers_;
        startJob(
            qint64(rows.size()), OptimizeWork::Sort,
            [rows, format, column, workers, newOrder](JobControl& control) {
                if (!newOrder) {
                    std::vector<quint32> reversed = ReversedListOrder(rows, workers);
                    control.add(qint64(rows.size()));
                    return reversed;
                }
                std::vector<quint32> places = CandidateSortOrder(rows, format, column, &control, workers);
                if (control.stopRequested()) return std::vector<quint32>();
                return ListOrderOf(rows, std::move(places), workers);
            },
            [this, view, list, column](std::vector<quint32> order, bool stopped) {
                if (stopped || order.size() != list->rows().size()) {
                    job_->discard(std::move(order));
                    showStopNotice(WorkStoppedText(OptimizeWork::Sort));
                    return;
                }
                showSortOutcome(view, column, ApplyListOrder(*list, column, state().sort, order));
                job_->discard(std::move(order));  // the previous order, given back off this thread
            });
        return;
    }
    showSortOutcome(view, column, SortCandidateList(*list, column, state().sort));
}

void OptimizeScreen::showSortOutcome(QTableView* view, int column, const ListActionOutcome& out) {
    ApplyListOutcome(state(), out);
    render();
    // A click on a list of rows makes the clicked column's first cell the current one.
    if (out.event == ListEvent::Sorted || out.event == ListEvent::NotSortable)
        view->setCurrentIndex(view->model()->index(0, column));
}

void OptimizeScreen::onExpandClicked() {
    ToggleExpanded(state());
    render();
}

void OptimizeScreen::onRangeEdited(int row, int column) {
    // The text itself has reached the state through itemChanged by now, as the editor commits it
    // before it closes; this step settles the finished edit.
    EndRangeEdit(state(), row, column);
    render();
}

// ---- save --------------------------------------------------------------------------------

void OptimizeScreen::saveVisibleList() {
    guarded([this] {
        if (working()) return;
        const std::optional<CandidateFileKind> kind =
            CandidateListToSave(state().shown == CandidateListShown::Full, full_->rowCount(),
                                state().shown == CandidateListShown::Filtered, filtered_->rowCount());
        if (!kind) return;
        const CandidateTableModel& list = *kind == CandidateFileKind::AllCandidates ? *full_ : *filtered_;
        const FolderResult folder = DocumentsFolder();
        if (!folder.ok()) {
            ShowMessage(this, SaveFailure(CandidateFileName(*kind), folder.error).error);
            return;
        }
        // Written in the background, the rows formatted on the workers straight into GBK.
        const QString footer = BookFooterTime(QDateTime::currentDateTime(), QLocale::system());
        const QString path = FilePathIn(folder.path, CandidateFileName(*kind));
        const CandidateRowsView rows = list.rows();
        const CandidateListFormat format = list.format();
        const int workers = workers_;
        startJob(
            qint64(rows.size()), OptimizeWork::Save,
            [path, rows, format, kind = *kind, footer, workers](JobControl& control) {
                return SaveCandidateFile(path, rows, format, kind, footer, &control, workers);
            },
            [this](const CandidateSaveResult& result, bool) {
                switch (result.end) {
                    case CandidateSaveResult::End::Stopped:
                        showStopNotice(WorkStoppedText(OptimizeWork::Save));
                        return;
                    case CandidateSaveResult::End::Failed:
                        ShowMessage(this, result.error);
                        return;
                    case CandidateSaveResult::End::Saved:
                        MarkListSaved(state());
                        render();
                        return;
                }
            });
    });
}

// ---- CSV -----------------------------------------------------------------------------------

void OptimizeScreen::onCsvClicked() {
    if (working()) return;
    const CandidateTableModel& list = *shownList();
    if (list.rowCount() == 0) return;
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .filePath(u"优化候选桩.csv"_s);
    const QString path = askCsvPath ? askCsvPath(suggested) : AskCsvPath(this, suggested);
    if (path.isEmpty()) return;
    const auto show = [this, path](const WriteResult& written) {
        if (written.ok())
            showStatus(CsvExportedText(QFileInfo(path).fileName()), kBlack);
        else
            ShowMessage(this, written.error);
    };
    // The rows made on the workers, as the command line writes its CSV.
    const CandidateRowsView rows = list.rows();
    const CandidateListFormat format = list.format();
    const int workers = workers_;
    if (list.rowCount() <= kBackgroundRows) {
        show(WriteCandidateCsv(path, rows, format, TextEncoding::Utf8, nullptr, workers));
        return;
    }
    startJob(
        list.rowCount(), OptimizeWork::Csv,
        [path, rows, format, workers](JobControl& control) {
            return WriteCandidateCsv(path, rows, format, TextEncoding::Utf8, &control, workers);
        },
        [show, this](const WriteResult& written, bool stopped) {
            if (stopped && !written.ok())
                showStopNotice(WorkStoppedText(OptimizeWork::Csv));
            else
                show(written);
        });
}

// ---- transfer ----------------------------------------------------------------------------

void OptimizeScreen::onFullRowDoubleClicked(const QModelIndex& index) {
    // The index belongs to a ShownRows, whose rows are the first ones of the list, so its row
    // number holds for the list too.
    if (index.isValid()) transferRow(*full_, index.row());
}

void OptimizeScreen::onFilteredRowDoubleClicked(const QModelIndex& index) {
    if (index.isValid()) transferRow(*filtered_, index.row());
}

// The row's pile goes to the main screen, which computes nothing until "计算" is pressed.
void OptimizeScreen::transferRow(const CandidateTableModel& list, int row) {
    if (row < 0 || row >= list.rowCount()) return;
    const CandidateTransfer transfer = TransferOf(list.row(row), list.format());
    CandidatePile pile;
    pile.section = transfer.section;
    pile.sizeText1 = transfer.sizeText1;
    pile.sizeText2 = transfer.sizeText2;
    pile.depthText = transfer.depthText;
    pile.frkText = transfer.frkText;
    main_.load(pile);
    // The written cells run no change rule, so a pile that differs from the shown one only in
    // its depth or strength would otherwise keep the old results and hide "计算".
    main_.resetResults();
    // Sent last, so that the main screen already holds the pile when a receiver switches to it.
    // The return button sends the same signal.
    emit returnRequested();
}

}  // namespace ormolan

#include "optimizescreen.moc"
