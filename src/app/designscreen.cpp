/*
 * Designs piles for their loads in the background and lets the user adopt the results. The
 * settings live in the Workspace as texts; run reads them and gives a job copies of the pile list,
 * the selection and the settings, and the job returns the designed piles with their table rows.
 * designed_, shown_ and the table's rows belong together by row number and are replaced together.
 * The table's current row decides the alternatives shown, its selection what apply adopts. apply
 * compares the selected piles with the present list, prepares a new list as a second piece of work
 * and hands it to the Workspace.
 */
#include "designscreen.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHeaderView>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <algorithm>

#include "book/books.h"
#include "longwork.h"
#include "messagebox.h"
#include "objectnames.h"
#include "widgets.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace names = objectnames::design;

namespace {

constexpr Argb kTitleBlue = 0xFF0000FFu;

QLineEdit* Field(QWidget* parent, const char* name, int x, int y, int w) {
    auto* edit = Place<QLineEdit>(parent, name, x, y, w, 26);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
    return Place<QLabel>(parent, name, text, x, y, w, 26);
}

// The table's columns, as wide as their texts need at most.
constexpr int kDesignWidths[kDesignColumnCount] = {56, 48, 76, 46, 76, 52, 70, 48,
                                                   80, 84, 60, 84, 80, 52, 70, 300};

enum class AlternativeColumn : int { Size, Hr, Ra, Cost, Note };
constexpr int kAlternativeColumns = 5;

}  // namespace

// ---- Models ------------------------------------------------------------------------------------

void DesignTableModel::showRows(std::vector<DesignRowTexts> rows) {
    // A reset makes the view's selection model drop its selection and current row without sending
    // its signals. The callers therefore bring the alternatives and the buttons up to date
    // themselves.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// Replaces one row without a reset, so the selection and the scroll position survive when
// followPiles refreshes the table. A row outside the table is ignored.
void DesignTableModel::setRow(int row, DesignRowTexts texts) {
    if (row < 0 || row >= int(rows_.size())) return;
    rows_[std::size_t(row)] = std::move(texts);
    emit dataChanged(index(row, 0), index(row, kDesignColumnCount - 1));
}

int DesignTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int DesignTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kDesignColumnCount;
}

QVariant DesignTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const DesignRowTexts& row = rows_[std::size_t(index.row())];
    const auto column = DesignColumn(index.column());
    if (role == Qt::DisplayRole) return DesignCellText(row, column);
    if (role == Qt::ToolTipRole && !row.message.isEmpty()) return row.message;
    if (role == Qt::TextAlignmentRole)
        return column == DesignColumn::Message || column == DesignColumn::Governing
                   ? int(Qt::AlignLeft | Qt::AlignVCenter)
                   : int(Qt::AlignCenter);
    // A pile without a design in red, as a check that fails.
    if (role == Qt::ForegroundRole && row.d.isEmpty()) return ToColor(kRed);
    return {};
}

QVariant DesignTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kDesignColumnCount)
        return DesignColumnHeading(DesignColumn(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

void AlternativesModel::showRows(std::vector<AlternativeRowTexts> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int AlternativesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int AlternativesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kAlternativeColumns;
}

QVariant AlternativesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const AlternativeRowTexts& row = rows_[std::size_t(index.row())];
    const auto column = AlternativeColumn(index.column());
    if (role == Qt::DisplayRole || (role == Qt::ToolTipRole && column == AlternativeColumn::Note)) {
        switch (column) {
            case AlternativeColumn::Size:
                return row.size;
            case AlternativeColumn::Hr:
                return row.hr;
            case AlternativeColumn::Ra:
                return row.ra;
            case AlternativeColumn::Cost:
                return row.cost;
            case AlternativeColumn::Note:
                return row.note;
        }
    }
    if (role == Qt::TextAlignmentRole)
        return column == AlternativeColumn::Note ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                                 : int(Qt::AlignCenter);
    if (role == Qt::FontRole && row.proposed) {
        QFont font;
        font.setBold(true);
        return font;
    }
    if (role == Qt::ForegroundRole && row.hr.isEmpty()) return ToColor(kRed);
    return {};
}

QVariant AlternativesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const QString headings[kAlternativeColumns] = {u"d|a×b(mm)"_s, u"最短hr(m)"_s, u"Ra(kN)"_s,
                                                          u"相对造价"_s, u"说明"_s};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kAlternativeColumns)
        return headings[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---- The screen --------------------------------------------------------------------------------

DesignScreen::DesignScreen(Workspace& workspace, LongWork& work, QWidget* parent)
    : QWidget(parent), workspace_(workspace), work_(work), job_(this), table_(this), alternatives_(this) {
    setObjectName(names::kScreen);
    setFixedSize(380, 800);
    build();
    showTexts();
    showEnabled();
    connect(&workspace_, &Workspace::designTextsChanged, this, &DesignScreen::showTexts);
    connect(&workspace_, &Workspace::pileListChanged, this, &DesignScreen::followPiles);
    connect(&workspace_, &Workspace::booksReplaced, this, [this] {
        // Another project: its piles are not the ones designed.
        designed_.clear();
        shown_.clear();
        table_.showRows({});
        alternatives_.showRows({});
        // These are positions in the old project's list and would point at other piles in the new
        // one.
        selected_.clear();
        showStatus({}, false);
        showEnabled();
    });
    connect(&workspace_, &QObject::destroyed, this, &DesignScreen::stopReporting);
}

DesignScreen::~DesignScreen() {
    // The child widgets are destroyed after this body, by the base class, when the screen's own
    // members are gone already. A field that loses the focus at that point must not call a handler
    // here.
    stopReporting();
}

// Its controls report no more: a field losing the focus as the window closes would change
// the settings of a Workspace that has gone.
void DesignScreen::stopReporting() {
    // findChildren searches the whole tree below the screen, so it also reaches the tables'
    // selection models, which belong to the views. Only connections that end at this screen are
    // cut; the Workspace's own signals are not touched, as it is no child.
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
}

void DesignScreen::build() {
    QWidget* s = this;
    title = Place<QLabel>(s, names::kTitle, u"按荷载设计"_s, 80, 6, 220, 33);
    SetPixelSize(title, 24);
    SetTextColour(title, kTitleBlue);
    title->setAlignment(Qt::AlignCenter);

    Label(s, names::kDiametersLabel, u"试算桩径(mm)"_s, 8, 44, 92);
    diametersEdit = Place<QLineEdit>(s, names::kDiametersEdit, 100, 44, 272, 26);
    diametersEdit->setToolTip(
        u"圆桩、椭圆桩试算的d（椭圆桩c不变），从小到大，以逗号分隔；矩形桩试算a×b，"
        u"如“1200×1000, 1500×1200”；没有a×b时矩形桩保持原尺寸"_s);
    keepSizeSwitch =
        Place<QCheckBox>(s, names::kKeepSizeSwitch, u"保持桩的尺寸，只设计嵌岩深度"_s, 8, 72, 364, 24);
    Label(s, names::kStepLabel, u"嵌岩深度步长(m)"_s, 8, 98, 110);
    stepEdit = Field(s, names::kStepEdit, 118, 98, 60);
    Label(s, names::kMaximumLabel, u"嵌岩深度上限"_s, 196, 98, 100);
    maximumEdit = Field(s, names::kMaximumEdit, 296, 98, 76);
    maximumEdit->setToolTip(u"米数，或桩径的倍数，如“5d”（矩形桩按短边b）"_s);
    Label(s, names::kCostConcreteLabel, u"混凝土权重"_s, 8, 126, 110)
        ->setToolTip(u"每m³桩身混凝土的相对造价"_s);
    costConcreteEdit = Field(s, names::kCostConcreteEdit, 118, 126, 60);
    Label(s, names::kCostRockLabel, u"嵌岩钻进权重"_s, 196, 126, 100)
        ->setToolTip(u"每m³嵌岩段钻进的相对造价"_s);
    costRockEdit = Field(s, names::kCostRockEdit, 296, 126, 76);
    costFormula = Place<QLabel>(s, names::kCostFormula, QString(), 8, 154, 364, 30);
    costFormula->setWordWrap(true);
    SetPixelSize(costFormula, 11);
    auto* minimum = Place<QLabel>(
        s, names::kMinimumNote,
        u"嵌岩深度下限：0.2d且不小于0.2 m；岩面倾斜时0.4d且不小于0.5 m（"_s + kSocketMinimumSource + u"）"_s,
        8, 184, 364, 30);
    minimum->setWordWrap(true);
    SetPixelSize(minimum, 11);

    runButton = Place<QPushButton>(s, names::kRunButton, u"设计全部"_s, 8, 218, 100, 30);
    progressBar = Place<QProgressBar>(s, names::kProgressBar, 116, 222, 256, 22);
    // A range from 0 to 0 would turn the bar into a busy animation. The maximum is therefore at
    // least 1 here, in run and in the progress handler, even when there is nothing to count.
    progressBar->setRange(0, 1);
    progressBar->setValue(0);
    progressBar->setFormat(u"%v / %m"_s);

    designTable = Place<QTableView>(s, names::kDesignTable, 5, 254, 370, 300);
    designTable->setModel(&table_);
    designTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    designTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    designTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    designTable->verticalHeader()->hide();
    designTable->verticalHeader()->setDefaultSectionSize(24);
    designTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    designTable->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < kDesignColumnCount; ++c) designTable->setColumnWidth(c, kDesignWidths[c]);

    alternativesTitle =
        Place<QLabel>(s, names::kAlternativesTitle, u"各桩径的最短嵌岩深度"_s, 8, 556, 364, 34);
    alternativesTitle->setWordWrap(true);
    alternativesTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    alternativesTable = Place<QTableView>(s, names::kAlternativesTable, 5, 592, 370, 134);
    alternativesTable->setModel(&alternatives_);
    alternativesTable->setSelectionMode(QAbstractItemView::NoSelection);
    alternativesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    alternativesTable->setFocusPolicy(Qt::NoFocus);
    alternativesTable->verticalHeader()->hide();
    alternativesTable->verticalHeader()->setDefaultSectionSize(22);
    alternativesTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    const int alternativeWidths[kAlternativeColumns] = {76, 70, 76, 64, 400};
    for (int c = 0; c < kAlternativeColumns; ++c) alternativesTable->setColumnWidth(c, alternativeWidths[c]);

    exitButton = Place<QPushButton>(s, names::kExitButton, u"返回"_s, 40, 732, 100, 33);
    applyButton = Place<QPushButton>(s, names::kApplyButton, u"采用"_s, 240, 732, 100, 33);
    applyButton->setToolTip(u"把所选各桩的推荐设计写入桩的参数（可撤销）"_s);
    statusLine = Place<QLabel>(s, names::kStatusLine, QString(), 10, 770, 360, 26);
    statusLine->setWordWrap(true);
    SetPixelSize(statusLine, 11);

    connect(exitButton, &QPushButton::clicked, this, [this] {
        stopWork();
        emit exitRequested();
    });
    AddButtonKeys(this, exitButton, {QKeySequence(Qt::Key_Escape)});
    connect(runButton, &QPushButton::clicked, this, [this] { guarded([this] { run(); }); });
    connect(applyButton, &QPushButton::clicked, this, [this] { guarded([this] { apply(); }); });
    for (QLineEdit* edit : {diametersEdit, stepEdit, maximumEdit, costConcreteEdit, costRockEdit})
        connect(edit, &QLineEdit::editingFinished, this, [this] { guarded([this] { commitSettings(); }); });
    connect(keepSizeSwitch, &QCheckBox::toggled, this, [this] { guarded([this] { commitSettings(); }); });
    // setModel creates the selection model, so these connections have to come after it; another
    // setModel would leave them on the old one. Both signals are needed: the selection decides
    // what can be adopted, the current row whose alternatives are shown, and the two can change
    // separately, as when a Ctrl+click takes a row out of the selection.
    connect(designTable->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        showEnabled();
        showAlternatives();
    });
    connect(designTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &DesignScreen::showAlternatives);
    connect(&job_, &BackgroundJob::progress, this, [this](qint64 done, qint64 total) {
        progressBar->setRange(0, int(std::max<qint64>(total, 1)));
        progressBar->setValue(int(std::min(done, total)));
    });
}

// Runs a handler so that an exception ends as red text in the status line. Qt does not support
// exceptions that leave a slot and pass through its event loop, so the handlers of buttons and
// fields go through here.
template <typename Handler>
void DesignScreen::guarded(Handler&& handler) {
    RunGuarded(handler, [this](const QString& error) { showStatus(error, true); });
}

void DesignScreen::showStatus(const QString& text, bool fault) {
    statusLine->setText(text);
    SetTextColour(statusLine, fault ? kRed : kBlack);
}

void DesignScreen::showTexts() {
    const LoadDesignTexts& t = workspace_.designTexts();
    const std::pair<QLineEdit*, const QString*> fields[] = {{diametersEdit, &t.diameters},
                                                            {stepEdit, &t.step},
                                                            {maximumEdit, &t.maximum},
                                                            {costConcreteEdit, &t.costConcrete},
                                                            {costRockEdit, &t.costRock}};
    for (const auto& [edit, text] : fields)
        if (edit->text() != *text) {
            const QSignalBlocker block(edit);
            edit->setText(*text);
            // setText leaves the cursor at the end, and a long list of diameters would then show
            // its tail. From position 0 the field shows the smallest sizes first, in the order the
            // tooltip asks for.
            edit->setCursorPosition(0);
        }
    if (keepSizeSwitch->isChecked() != t.keepSize) {
        const QSignalBlocker block(keepSizeSwitch);
        keepSizeSwitch->setChecked(t.keepSize);
    }
    diametersEdit->setEnabled(!t.keepSize && !working());
    // While the texts cannot be read, the formula line keeps the last one that could be shown.
    const auto read = ReadLoadDesignSettings(t);
    if (const auto* settings = std::get_if<LoadDesignSettings>(&read))
        costFormula->setText(CostFormulaText(*settings));
}

LoadDesignTexts DesignScreen::fieldTexts() const {
    LoadDesignTexts t;
    t.keepSize = keepSizeSwitch->isChecked();
    t.diameters = diametersEdit->text();
    t.step = stepEdit->text();
    t.maximum = maximumEdit->text();
    t.costConcrete = costConcreteEdit->text();
    t.costRock = costRockEdit->text();
    return t;
}

void DesignScreen::commitSettings() {
    // showEnabled disables the fields when work starts, and a field that loses the focus through
    // this sends editingFinished. run has stored the texts by then, so there is nothing to commit.
    if (working()) return;
    // The texts are stored before they are read. One that cannot be read is reported below as a
    // fault, and is not replaced by a default here.
    workspace_.setDesignTexts(fieldTexts());
    showTexts();
    const auto read = ReadLoadDesignSettings(workspace_.designTexts());
    if (const auto* fault = std::get_if<LoadDesignFault>(&read))
        showStatus(fault->message, true);
    else if (TextColour(statusLine) == kRed)
        showStatus({}, false);
}

void DesignScreen::showFor(const std::vector<qsizetype>& selected) {
    selected_.clear();
    // Positions outside the present list are dropped. If none is left, selected_ is empty, and for
    // run and the button's text that means the whole list, not nothing.
    for (const qsizetype i : selected)
        if (i >= 0 && i < workspace_.piles().size()) selected_.push_back(i);
    showEnabled();
}

void DesignScreen::showEnabled() {
    const bool busy = working();
    if (busy) {
        runButton->setText(u"停止"_s);
    } else {
        runButton->setText(selected_.empty() ? u"设计全部"_s : u"设计所选"_s);
        runButton->setToolTip(selected_.empty()
                                  ? u"设计桩表中的每一根桩"_s
                                  : u"设计桩表中选中的 "_s + QString::number(selected_.size()) + u" 根桩"_s);
    }
    // While work is running this is the stop button, so it has to stay enabled then. Otherwise it
    // needs at least one pile to design.
    runButton->setEnabled(busy || workspace_.pileCount() > 0);
    for (QWidget* w : std::initializer_list<QWidget*>{stepEdit, maximumEdit, costConcreteEdit, costRockEdit,
                                                      keepSizeSwitch})
        w->setEnabled(!busy);
    diametersEdit->setEnabled(!busy && !keepSizeSwitch->isChecked());
    // One selected row with a proposal is enough. With three rows selected and a design for one of
    // them, the button is enabled and apply passes over the other two.
    bool any = false;
    for (const int row : selectedRows())
        if (designed_[std::size_t(row)].answer.proposal()) any = true;
    applyButton->setEnabled(!busy && any);
}

std::vector<int> DesignScreen::selectedRows() const {
    std::vector<int> rows;
    // Rows past the end of designed_ are left out, so callers can index designed_ with the result
    // directly. The selection model gives the rows in no useful order, hence the sort: apply then
    // goes down the table.
    for (const QModelIndex& index : designTable->selectionModel()->selectedRows())
        if (index.row() < int(designed_.size())) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DesignScreen::selectRows(const std::vector<int>& rows) {
    // All rows are gathered into one selection first, so the selection model changes once and does
    // not report each row. The current row is then set with NoUpdate, which leaves the selection
    // as it is.
    QItemSelection selection;
    for (const int row : rows)
        selection.select(table_.index(row, 0), table_.index(row, kDesignColumnCount - 1));
    designTable->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!rows.empty())
        designTable->selectionModel()->setCurrentIndex(table_.index(rows.front(), 0),
                                                       QItemSelectionModel::NoUpdate);
    // Called here as well as from the signals, because selecting what is selected already sends
    // none, although the designs behind the rows may be new.
    showEnabled();
    showAlternatives();
}

void DesignScreen::showAlternatives() {
    const QModelIndex current = designTable->selectionModel()->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    // There is no current row after a reset of the table, and then the list of alternatives is
    // emptied and its title goes back to the general one.
    if (row < 0 || row >= int(designed_.size())) {
        alternatives_.showRows({});
        alternativesTitle->setText(u"各桩径的最短嵌岩深度"_s);
        return;
    }
    const DesignedPile& d = designed_[std::size_t(row)];
    // A pile without a design says why above its alternatives.
    const QString why = d.answer.proposal() ? QString() : u"："_s + d.answer.message;
    alternativesTitle->setText(d.pile->name + u" 各桩径的最短嵌岩深度"_s + why);
    alternativesTitle->setToolTip(why.isEmpty() ? QString() : d.answer.message);
    alternatives_.showRows(AlternativeRows(d.answer));
}

void DesignScreen::run() {
    if (working()) {
        stopWork();
        return;
    }
    // What is typed counts, as leaving the field would commit it.
    workspace_.setDesignTexts(fieldTexts());
    const auto read = ReadLoadDesignSettings(workspace_.designTexts());
    if (const auto* fault = std::get_if<LoadDesignFault>(&read)) {
        showStatus(fault->message, true);
        return;
    }
    const LoadDesignSettings settings = std::get<LoadDesignSettings>(read);
    // The job gets its own copies of the list, the positions and the settings, captured by value.
    // It does not touch the Workspace, which the user can go on changing meanwhile; followPiles
    // and apply deal with piles that changed after this moment.
    const PileList list = workspace_.piles();
    const std::vector<qsizetype> indices = selected_;
    const qint64 total = indices.empty() ? list.size() : qint64(indices.size());
    struct Result {
        std::vector<DesignedPile> designed;
        std::vector<DesignRowTexts> rows;
    };
    progressBar->setRange(0, int(std::max<qint64>(total, 1)));
    progressBar->setValue(0);
    const bool started = job_.start(
        this, total,
        [list, indices, settings](JobControl& control) {
            Result r;
            r.designed = DesignListPiles(list, indices, settings, WorkerCount(), &control);
            // The texts of the rows are made on the job's thread as well. With a long list the GUI
            // thread then only has to move them into the model.
            r.rows.reserve(r.designed.size());
            for (const DesignedPile& d : r.designed)
                r.rows.push_back(DesignRowOf(*d.pile, d.answer, &d.question));
            ReleaseFreeMemory();
            return r;
        },
        [this](Result result, bool stopped) {
            progressBar->setValue(stopped ? 0 : progressBar->maximum());
            // After a stop the new result is dropped, and the table keeps the designs of the run
            // before.
            if (stopped) {
                showStatus(u"设计已停止"_s, false);
            } else {
                // The old answers go on the job's thread.
                job_.discard(std::exchange(designed_, std::move(result.designed)));
                // shown_ starts as the piles that were designed, one entry for each row.
                // followPiles moves an entry on when its pile changes, while designed_ keeps the
                // pile as it was.
                shown_.clear();
                for (const DesignedPile& d : designed_) shown_.push_back(d.pile);
                table_.showRows(std::move(result.rows));
                // The reset of the table has sent no signal, so the old alternatives would stay
                // when nothing was designed. With at least one row, selectRows fills them again
                // for row 0.
                alternatives_.showRows({});
                showStatus(DesignTallyText(designed_), false);
                if (!designed_.empty()) selectRows({0});
            }
            showEnabled();
            emit workFinished();
        },
        [this](std::exception_ptr error) {
            guarded([&] { std::rethrow_exception(error); });
            showEnabled();
            emit workFinished();
        });
    if (!started) return;
    showStatus(u"正在设计…"_s, false);
    showEnabled();
}

void DesignScreen::apply() {
    if (working() || work_.busy()) return;
    const PileList& list = workspace_.piles();
    std::vector<std::pair<qsizetype, DesignAttempt>> designs;
    int adoptedBefore = 0;
    for (const int row : selectedRows()) {
        const DesignedPile& d = designed_[std::size_t(row)];
        const DesignAttempt* a = d.answer.proposal();
        if (!a) continue;
        // Looked up by id, since piles may have been added, moved or deleted after the design and
        // the old position could be another pile.
        const qsizetype index = list.indexOf(d.pile->id);
        if (index < 0) return showStatus(u"桩"_s + d.pile->name + u"已删除，请重新设计"_s, true);
        const PileRef& now = list.piles[std::size_t(index)];
        // Three cases follow. A pile equal to the one designed is taken. One that differs but is
        // marked as designed is counted and skipped. One that differs without the mark ends the
        // whole call with a message; as designs is only a local list so far, no pile has been
        // changed. With one row already adopted, one without a proposal and one unchanged, designs
        // gets 1 entry and adoptedBefore is 1.
        if (now != d.pile && now->entry.designed) {
            ++adoptedBefore;  // its design is in it already
            continue;
        }
        if (now != d.pile) return showStatus(u"桩"_s + d.pile->name + u"在设计后已修改，请重新设计"_s, true);
        designs.emplace_back(index, *a);
    }
    // Tells the two reasons for an empty list apart: the designs are in the piles already, or the
    // selected rows have none.
    if (designs.empty())
        return showStatus(adoptedBefore > 0 ? u"所选的桩已采用其设计"_s : u"所选的桩没有可采用的设计"_s,
                          true);
    // Read once, so that all piles adopted together carry the same time.
    const QString time = BookFooterTime(QDateTime::currentDateTime(), QLocale::system());
    struct Adopted {
        QString fault;
        PreparedList prepared;
    };
    const int count = int(designs.size());
    // Although `list` is a reference to the Workspace's list, capturing it by value copies the
    // list itself. The work can thus read it on another thread while the Workspace goes on, and
    // the result comes back whole for takePrepared.
    work_.start(
        this, u"正在采用设计…"_s, 0, false,
        [list, designs, time](JobControl&) {
            Adopted out;
            ListOutcome outcome = ListWithDesigns(list, designs, time);
            if (!outcome.ok())
                out.fault = outcome.fault;
            else
                out.prepared = PrepareList(std::move(outcome.list));
            return out;
        },
        [this, count](Adopted adopted, bool) {
            if (!adopted.fault.isEmpty()) {
                showStatus(adopted.fault, true);
            } else {
                workspace_.takePrepared(std::move(adopted.prepared),
                                        u"设计 "_s + QString::number(count) + u" 根桩"_s);
                showStatus(u"已采用 "_s + QString::number(count) + u" 根桩的设计"_s, false);
            }
            showEnabled();
            emit workFinished();
        },
        [this](std::exception_ptr error) {
            guarded([&] { std::rethrow_exception(error); });
            emit workFinished();
        });
}

// The piles changed (采用, an undo, an edit elsewhere): each row shows its pile as it is now;
// a row's design stays the one found for the pile as it was.
void DesignScreen::followPiles() {
    if (designed_.empty()) return;
    const PileList& list = workspace_.piles();
    for (std::size_t i = 0; i < designed_.size(); ++i) {
        DesignedPile& d = designed_[i];
        const qsizetype index = list.indexOf(d.pile->id);
        // A deleted pile keeps its row as it was last shown, and apply reports the deletion if
        // that row is selected. An unchanged pile is passed over, so its row is not formatted
        // again.
        if (index < 0 || list.piles[std::size_t(index)] == shown_[i]) continue;
        shown_[i] = list.piles[std::size_t(index)];
        // Only shown_ moves on. d.pile must stay the pile that was designed, because apply
        // compares it with the list to notice a later edit.
        table_.setRow(int(i), DesignRowOf(*shown_[i], d.answer, &d.question));
    }
    showEnabled();
}

void DesignScreen::stopWork() {
    if (closing_)
        job_.stopWithin(std::chrono::milliseconds(20));
    else
        job_.stop();
}

void DesignScreen::stopWorkForClose() {
    // Set before stopWork, which chooses the stop limited to 20 ms by it. It stays set, so the
    // hideEvent that comes with closing the window takes the limited stop too and does not hold up
    // the end of the program.
    closing_ = true;
    stopWork();
}

void DesignScreen::hideEvent(QHideEvent* event) {
    // A spontaneous event comes from the window system, for example when the window is minimised,
    // and the design runs on. Only when the program itself hides the screen, as on going to
    // another one, is the work stopped.
    if (!event->spontaneous()) stopWork();
    QWidget::hideEvent(event);
}

}  // namespace ormolan
