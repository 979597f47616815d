#include "optimizescreen.h"

#include <QDateTime>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <exception>

#include "book/bookfile.h"
#include "book/books.h"
#include "layergrid.h"
#include "mainscreen.h"
#include "messagebox.h"
#include "optimize/candidatefile.h"
#include "optimize/candidates.h"
#include "optimize/enumeration.h"
#include "optimize/listactions.h"
#include "optimize/ranges.h"
#include "widgets.h"
#include "workspace/workspace.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

const QString kExpand = QStringLiteral("展开");
const QString kCollapse = QStringLiteral("折叠");
constexpr int kRaWindowRow = 9;
constexpr int kFirstDetailColumn = 5;

constexpr QAbstractItemView::EditTriggers kRangeEditTriggers =
    QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
    QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;

// A candidate list: read-only rows, clickable and movable headers, the detail columns hidden.
QTableView* CandidateList(QWidget* parent, const char* name, CandidateTableModel* model) {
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
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [view, model] {
        int width = kWidths[0];
        if (model->rowCount() > 0) {
            const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
            const QFontMetrics metrics = view->fontMetrics();
            const int widest = std::max(metrics.horizontalAdvance(model->text(0, 0)),
                                        metrics.horizontalAdvance(model->text(model->rowCount() - 1, 0)));
            width = std::max(width, widest + 2 * margin + 2);
        }
        view->setColumnWidth(0, width);
    });
    view->setTabKeyNavigation(false);  // Tab goes on to the next control; the arrows move in the list
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(24);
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
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setAlignment(Qt::AlignCenter);
        return editor;
    }
};

}  // namespace

// ---- the ranges grid ---------------------------------------------------------------------

const QStringList& RangeGrid::Headers() {
    static const QStringList headers = {"优化项", "最小值", "最大值", "步进值", "说  明"};
    return headers;
}

bool RangeGrid::IsEditableCell(int row, int column) {
    if (row >= 0 && row < kRangeRows) return column >= 1 && column <= 3;
    return row == kRaWindowRow && (column == 1 || column == 2);
}

RangeGrid::RangeGrid(QWidget* parent) : QTableWidget(kRangeGridRows, kRangeGridColumns, parent) {
    setHorizontalHeaderLabels(Headers());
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
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    setItemDelegate(new RangeCellDelegate(this));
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
    setEditTriggers(current.isValid() && IsEditableCell(current.row(), current.column())
                        ? kRangeEditTriggers
                        : QAbstractItemView::NoEditTriggers);
    QTableWidget::currentChanged(current, previous);
}

bool RangeGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (!index.isValid() || !IsEditableCell(index.row(), index.column())) return false;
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
    if (leave) QWidget::focusNextPrevChild(next);
}

QModelIndex RangeGrid::tabCell(const QModelIndex& from, bool next) const {
    return TabCell(this, from, next, [](int row, int column) { return IsEditableCell(row, column); });
}

QModelIndex RangeGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    // Without a current cell (the focus arriving) the first cell, as always.
    if ((cursorAction == MoveNext || cursorAction == MovePrevious) && currentIndex().isValid()) {
        const QModelIndex cell = tabCell(currentIndex(), cursorAction == MoveNext);
        return cell.isValid() ? cell : currentIndex();
    }
    return QTableWidget::moveCursor(cursorAction, modifiers);
}

bool RangeGrid::focusNextPrevChild(bool next) {
    if (!tabCell(currentIndex(), next).isValid()) return QWidget::focusNextPrevChild(next);
    return QTableWidget::focusNextPrevChild(next);
}

void RangeGrid::focusInEvent(QFocusEvent* event) {
    const bool tab = event->reason() == Qt::TabFocusReason;
    if (tab || event->reason() == Qt::BacktabFocusReason) {
        const QModelIndex first = tabCell({}, tab);
        if (first.isValid() && first != currentIndex()) setCurrentIndex(first);
    }
    QTableWidget::focusInEvent(event);
}

// ---- the screen --------------------------------------------------------------------------

OptimizeScreen::OptimizeScreen(Workspace& workspace, MainScreen& mainScreen, QWidget* parent)
    : QWidget(parent), workspace_(workspace), main_(mainScreen) {
    setObjectName("YouHuaFormLayer");
    resize(380, 800);
    lb_youhuabiaoti = Place<QLabel>(this, "lb_youhuabiaoti", "嵌岩桩优化设计", 48, 12, 280, 33);
    QFont title = lb_youhuabiaoti->font();
    title.setPixelSize(24);
    lb_youhuabiaoti->setFont(title);
    SetTextColour(lb_youhuabiaoti, 0xFF8A2BE2u);
    lb_youhuabiaoti->setAlignment(Qt::AlignCenter);

    Grid1_Youhuaxuanxiang = Place<RangeGrid>(this, "Grid1_Youhuaxuanxiang", 5, 56, 370, 284);
    const RangeGridTexts defaults = RangeGridDefaults();
    for (int row = 0; row < kRangeGridRows; ++row)
        for (int column = 0; column < kRangeGridColumns; ++column)
            Grid1_Youhuaxuanxiang->setCellText(row, column, defaults[std::size_t(row)][std::size_t(column)]);

    full_ = new CandidateTableModel(this);
    full_->setObjectName("Grid2_Youhuajieguo_rows");
    filtered_ = new CandidateTableModel(this);
    filtered_->setObjectName("Grid3_Youhuasaixuan_rows");
    Grid2_Youhuajieguo = CandidateList(this, "Grid2_Youhuajieguo", full_);
    Grid3_Youhuasaixuan = CandidateList(this, "Grid3_Youhuasaixuan", filtered_);
    Grid3_Youhuasaixuan->hide();

    pb_YH_jingdu = Place<QProgressBar>(this, "pb_YH_jingdu", 28, 648, 280, 10);
    pb_YH_jingdu->setRange(0, 100);
    pb_YH_jingdu->setValue(0);
    pb_YH_jingdu->setTextVisible(false);
    pb_YH_jingdu->hide();

    lb_huzhu = Place<QLabel>(this, "lb_huzhu", "1、点击表头排序   2、双击获取数据", 18, 696, 260, 25);
    cbt_zhangkai = Place<QPushButton>(this, "cbt_zhangkai", kExpand, 318, 696, 40, 25);
    cbt_YHcompute = Place<QPushButton>(this, "cbt_YHcompute", "计算", 32, 732, 70, 33);
    cbt_YHsaixuan = Place<QPushButton>(this, "cbt_YHsaixuan", "筛选", 112, 732, 70, 33);
    cbt_YHsaixuan->setEnabled(false);
    cbt_YHsave = Place<QPushButton>(this, "cbt_YHsave", "存盘", 192, 732, 70, 33);
    cbt_YHsave->setEnabled(false);
    cbt_YHfanhui = Place<QPushButton>(this, "cbt_YHfanhui", "返回", 272, 732, 70, 33);
    lb_YHxingxi = Place<ElideLabel>(this, "lb_YHxingxi", QString(), 10, 770, 360, 25);
    SetTextColour(lb_YHxingxi, kBlack);

    ConnectHandlers();
}

// No handler may run while the controls are being destroyed (closing an open cell editor,
// for one, ends an edit).
OptimizeScreen::~OptimizeScreen() {
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
}

template <typename Handler>
void OptimizeScreen::Guarded(Handler&& handler) {
    RunGuarded(handler, [this](const QString& error) { ShowStatus(error, kRed); });
}

void OptimizeScreen::ConnectHandlers() {
    auto click = [this](QPushButton* button, void (OptimizeScreen::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { Guarded([&] { (this->*handler)(); }); });
    };
    click(cbt_YHcompute, &OptimizeScreen::cbt_YHcomputeClick);
    click(cbt_YHsaixuan, &OptimizeScreen::cbt_YHsaixuanClick);
    click(cbt_zhangkai, &OptimizeScreen::cbt_zhangkaiClick);
    connect(Grid1_Youhuaxuanxiang, &RangeGrid::editingDone, this,
            [this](int row, int column) { Guarded([&] { Grid1_YouhuaxuanxiangEditingDone(row, column); }); });
    auto list = [this](QTableView* view, void (OptimizeScreen::*headerClick)(int),
                       void (OptimizeScreen::*cellDblClick)(const QModelIndex&)) {
        connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, headerClick](int column) { Guarded([&] { (this->*headerClick)(column); }); });
        connect(view, &QTableView::doubleClicked, this, [this, cellDblClick](const QModelIndex& index) {
            Guarded([&] { (this->*cellDblClick)(index); });
        });
    };
    list(Grid2_Youhuajieguo, &OptimizeScreen::Grid2_YouhuajieguoHeaderClick,
         &OptimizeScreen::Grid2_YouhuajieguoCellDblClick);
    list(Grid3_Youhuasaixuan, &OptimizeScreen::Grid3_YouhuasaixuanHeaderClick,
         &OptimizeScreen::Grid3_YouhuasaixuanCellDblClick);
    connect(cbt_YHfanhui, &QPushButton::clicked, this, &OptimizeScreen::returnRequested);
    AddButtonKeys(this, cbt_YHcompute,
                  {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    AddButtonKeys(this, cbt_YHfanhui, {QKeySequence(Qt::Key_Escape)});
}

void OptimizeScreen::ShowStatus(const QString& text, Argb colour) {
    SetTextColour(lb_YHxingxi, colour);
    lb_YHxingxi->setText(text);
}

// ---- enumeration -------------------------------------------------------------------------

void OptimizeScreen::cbt_YHcomputeClick() {
    full_->clear();
    filtered_->clear();
    Grid2_Youhuajieguo->show();
    Grid3_Youhuasaixuan->hide();
    lb_YHxingxi->clear();
    workspace_.setSaveTarget(SaveTarget::OptimizationLists);

    RangeGridTexts texts;
    for (int row = 0; row < kRangeGridRows; ++row)
        for (int column = 0; column < kRangeGridColumns; ++column)
            texts[std::size_t(row)][std::size_t(column)] = Grid1_Youhuaxuanxiang->cellText(row, column);
    const RangesReading reading = ReadOptimizationRanges(RangeTextsOf(texts));
    if (!reading.ok()) {
        ShowStatus(reading.error, kRed);
        return;
    }
    const qint64 count = CountCandidates(*reading.ranges);
    if (count > kMaxCandidates) {
        ShowStatus(TooManyCandidatesMessage(count), kRed);
        return;
    }

    // The main screen shows its messages from now on, and computes one rock layer by
    // automatic interpolation on the uniaxial strength; its change rules run as usual.
    pb_YH_jingdu->setRange(0, 100);
    pb_YH_jingdu->setValue(0);
    pb_YH_jingdu->hide();
    // Every candidate is the main screen as it stands now, with the candidate's section,
    // sizes, depth and strength written into it.
    const CapacityRequest screen = main_.prepareForCandidates();
    MainScreenSettings settings;
    if (!screen.layers.empty()) settings.row0 = screen.layers.front();
    settings.coefficientOn = screen.coefficientOn;
    settings.coefficientText = screen.coefficientText;
    settings.precision = screen.precision;

    EnumerationResult result = EnumerateCandidates(*reading.ranges, settings);
    const EnumerationOutcome outcome = FinishEnumeration(result, *full_, *filtered_, workspace_.sortState());
    if (result.previousRequest) PutOntoMainScreen(*result.previousRequest);
    if (result.lastRequest) PutOntoMainScreen(*result.lastRequest);
    ShowStatus(outcome.message, outcome.colour);
    if (outcome.disableCompute) cbt_YHcompute->setEnabled(false);
    if (outcome.enableFilterAndSave) {
        cbt_YHsaixuan->setEnabled(true);
        cbt_YHsave->setEnabled(true);
    }
}

void OptimizeScreen::PutOntoMainScreen(const CapacityRequest& request) {
    CandidatePile pile;
    pile.section = request.section;
    pile.sizeText1 = request.sizeText1;
    pile.sizeText2 = request.sizeText2;
    if (!request.layers.empty()) {
        pile.depthText = request.layers.front()[ColumnSlot(LayerColumn::SocketLength)];
        pile.frkText = request.layers.front()[ColumnSlot(LayerColumn::Frk)];
    }
    main_.load(pile);
    main_.compute();
}

// ---- filter, sort, expand ----------------------------------------------------------------

void OptimizeScreen::cbt_YHsaixuanClick() {
    const ListActionOutcome out =
        FilterCandidateList(*full_, Grid1_Youhuaxuanxiang->cellText(kRaWindowRow, 1),
                            Grid1_Youhuaxuanxiang->cellText(kRaWindowRow, 2), *filtered_,
                            workspace_.sortState(), workspace_.appState());
    if (out.showFiltered) {
        Grid3_Youhuasaixuan->show();
        Grid2_Youhuajieguo->hide();
    }
    ShowStatus(out.message, out.colour);
    if (out.disableFilter) cbt_YHsaixuan->setEnabled(false);
    if (out.enableSave) cbt_YHsave->setEnabled(true);
    if (out.disableSave) cbt_YHsave->setEnabled(false);
}

void OptimizeScreen::Grid2_YouhuajieguoHeaderClick(int column) {
    SortList(Grid2_Youhuajieguo, full_, column);
}

void OptimizeScreen::Grid3_YouhuasaixuanHeaderClick(int column) {
    SortList(Grid3_Youhuasaixuan, filtered_, column);
}

// `column` is the logical index, the column's place at creation, wherever it is shown now.
void OptimizeScreen::SortList(QTableView* view, CandidateTableModel* list, int column) {
    const ListActionOutcome out = SortCandidateList(*list, column, workspace_.sortState());
    ShowStatus(out.message, out.colour);
    if (out.enableSave) cbt_YHsave->setEnabled(true);
    if (out.disableSave) cbt_YHsave->setEnabled(false);
    if (out.selectFirstRow) view->setCurrentIndex(list->index(0, column));
}

void OptimizeScreen::cbt_zhangkaiClick() {
    expanded_ = !expanded_;
    Grid1_Youhuaxuanxiang->setColumnHidden(RangeGrid::kNoteColumn, !expanded_);
    for (QTableView* view : {Grid2_Youhuajieguo, Grid3_Youhuasaixuan})
        for (int c = 0; c < kCandidateColumns; ++c)
            view->setColumnHidden(c, c >= kFirstDetailColumn && !expanded_);
    cbt_zhangkai->setText(expanded_ ? kCollapse : kExpand);
}

void OptimizeScreen::Grid1_YouhuaxuanxiangEditingDone(int row, int column) {
    if (row >= 0 && row < kRangeRows && column >= 1 && column <= 3)
        cbt_YHcompute->setEnabled(true);
    else if (row == kRaWindowRow && (column == 1 || column == 2))
        cbt_YHsaixuan->setEnabled(true);
}

// ---- save --------------------------------------------------------------------------------

void OptimizeScreen::SaveVisibleList() {
    Guarded([this] {
        const std::optional<CandidateFileKind> kind =
            CandidateListToSave(!Grid2_Youhuajieguo->isHidden(), full_->rowCount(),
                                !Grid3_Youhuasaixuan->isHidden(), filtered_->rowCount());
        if (!kind) return;
        const CandidateTableModel& list = *kind == CandidateFileKind::AllCandidates ? *full_ : *filtered_;
        const FolderResult folder = DocumentsFolder();
        if (!folder.ok()) {
            ShowMessage(this, u"无法保存文件 "_s + CandidateFileName(*kind) + u"："_s + folder.error);
            return;
        }
        // Written line by line: a list of a million rows is never held whole as text.
        const QString footer = BookFooterTime(QDateTime::currentDateTime(), QLocale::system());
        const WriteResult written =
            WriteLinesFile(FilePathIn(folder.path, CandidateFileName(*kind)), CandidateFileLineCount(list),
                           [&](qsizetype i) { return CandidateFileLineAt(list, *kind, footer, i); });
        if (!written.ok()) {
            ShowMessage(this, written.error);
            return;
        }
        cbt_YHsave->setEnabled(false);
    });
}

// ---- transfer ----------------------------------------------------------------------------

void OptimizeScreen::Grid2_YouhuajieguoCellDblClick(const QModelIndex& index) {
    if (index.isValid()) TransferRow(*full_, index.row());
}

void OptimizeScreen::Grid3_YouhuasaixuanCellDblClick(const QModelIndex& index) {
    if (index.isValid()) TransferRow(*filtered_, index.row());
}

// The row's pile goes to the main screen, which computes nothing until "计算" is pressed.
void OptimizeScreen::TransferRow(const CandidateTableModel& list, int row) {
    if (row < 0 || row >= list.rowCount()) return;
    const CandidateTransfer transfer = TransferOf(list.rows()[std::size_t(row)], list.format());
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
    emit returnRequested();
}

}  // namespace ormolan
