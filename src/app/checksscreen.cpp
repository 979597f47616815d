/*
 * Builds the soil and checks screen and keeps it in step with one ChecksState. A user action goes
 * through act, which changes the state, has ShowChecks renew the results and lets render write the
 * differences into the widgets. SoilGridModel holds its own copy of the soil rows and reports an
 * edited cell with cellWritten; the screen then writes the same text into its state. showPile and
 * restore replace the state from outside without emitting inputsCommitted. The widgets must be
 * built before the first render, and the handlers are connected after it, so that the first fill
 * is not taken for input.
 */
#include "checksscreen.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

#include "calc/jgj94.h"
#include "objectnames.h"
#include "widgets.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace names = objectnames::checks;

namespace {

constexpr Argb kTitleBlue = 0xFF0000FFu;
constexpr int kRowHeight = 22;

QLineEdit* Field(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* edit = Place<QLineEdit>(parent, name, x, y, w, h);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QLineEdit* ResultField(QWidget* parent, const char* name, int x, int y, int w, int h) {
    QLineEdit* edit = Field(parent, name, x, y, w, h);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

// Sets a line edit's text from the state: nothing is committed by it.
void ShowText(QLineEdit* edit, const QString& text) {
    // setText drops the selection and the undo history and moves the cursor to the end, so a field
    // that already shows the text is left as it is, for instance the one the user has just
    // finished.
    if (edit->text() == text) return;
    const QSignalBlocker block(edit);
    edit->setText(text);
}

void ShowIndex(QComboBox* box, int index) {
    if (box->currentIndex() == index) return;
    // setCurrentIndex emits currentIndexChanged, which connectHandlers ties to act. Without the
    // blocker, showing a state would start another change from inside render.
    const QSignalBlocker block(box);
    box->setCurrentIndex(index);
}

// A check's text is red when it failed, green when it passed.
Argb VerdictColour(const QString& text) {
    // Only the ending counts. 不满足 itself ends with 满足, so a test for the shorter word would match
    // a failure too. A text with neither ending, such as an empty one, comes out green.
    return text.endsWith(u"不满足"_s) ? kRed : kGreen;
}

}  // namespace

// ---- The soil grid --------------------------------------------------------------------------

int SoilGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.texts.soil.size());
}

int SoilGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kSoilColumnCount;
}

QVariant SoilGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return SoilCellText(rows_, index.row(), SoilColumn(index.column()));
    if (role == Qt::TextAlignmentRole)
        return index.column() == int(SoilColumn::Name) ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                       : QVariant(Qt::AlignCenter);
    return {};
}

// Takes an editor's text into the model's own rows and reports it. The layer column is refused
// here as well as in flags. Unchanged text is written and reported too; act finds the texts equal
// then and emits no inputsCommitted.
bool SoilGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.column() == int(SoilColumn::Layer)) return false;
    const QString text = value.toString();
    SetSoilCell(rows_, index.row(), SoilColumn(index.column()), text);
    emit dataChanged(index, index);
    // Sent after rows_ has the text, because the screen's slot runs at once and comes back through
    // render to showRows. That finds the rows equal and returns, unless the state got other texts.
    emit cellWritten(index.row(), index.column(), text);
    return true;
}

QVariant SoilGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kSoilColumnCount)
        return SoilHeaders()[section];
    return {};
}

Qt::ItemFlags SoilGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() != int(SoilColumn::Layer)) f |= Qt::ItemIsEditable;
    return f;
}

void SoilGridModel::showRows(const ChecksState& state) {
    if (state.texts.soil == rows_.texts.soil) return;
    const bool sameCount = state.texts.soil.size() == rows_.texts.soil.size();
    // A changed number of rows needs a reset, which costs the view its selection, and
    // beginResetModel has to come before rows_ changes. With the same number, dataChanged is
    // enough and the selection stays.
    if (!sameCount) beginResetModel();
    rows_.texts.soil = state.texts.soil;
    if (sameCount) {
        // There is at least one row here: two empty lists compare equal and have returned above,
        // so rowCount() - 1 is not -1.
        emit dataChanged(index(0, 0), index(rowCount() - 1, kSoilColumnCount - 1));
    } else {
        endResetModel();
    }
}

// ---- The screen -----------------------------------------------------------------------------

ChecksScreen::ChecksScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(names::kScreen);
    resize(380, 800);
    build();
    // The state is compared with itself here, so only `all` makes render write anything: the
    // widgets still show what build gave them.
    render(state_, true);
    connectHandlers();
}

// Places each widget by x, y, width and height; positions inside a group count from the group's
// corner. The groups are stacked with small gaps: the soil group starts at 78 and is 146 high, so
// it ends at 224 and the load group starts at 226. Making one higher means moving everything below
// it, down to the status line, which ends at 798 of 800.
void ChecksScreen::build() {
    QWidget* s = this;
    title = Place<QLabel>(s, names::kTitle, u"土层与验算"_s, 80, 4, 210, 30);
    SetPixelSize(title, 24);
    SetTextColour(title, kTitleBlue);
    title->setAlignment(Qt::AlignCenter);

    // The Ra adopted and the boring of JGJ 94-2008, with what that method gives, between the
    // title and the soil.
    Place<QLabel>(s, names::kMethodLabel, u"采用"_s, 8, 36, 28, 26)
        ->setToolTip(u"单桩竖向承载力特征值Ra的计算方法"_s);
    methodList = Place<QComboBox>(s, names::kMethodList, 36, 36, 112, 26);
    methodList->addItems(MethodItems());
    methodList->setToolTip(u"两者取小：JGJ/T 72-2017与JGJ 94-2008第5.3.9条的Ra取小值"_s);
    Place<QLabel>(s, names::kProcessLabel, u"成桩工艺"_s, 153, 36, 56, 26)
        ->setToolTip(u"JGJ 94-2008 表5.3.9注："_s + kProcessNote);
    processList = Place<QComboBox>(s, names::kProcessList, 209, 36, 166, 26);
    processList->addItems(ProcessItems());
    processList->setToolTip(kProcessNote);
    processList->view()->setMinimumWidth(200);
    methodNote = Place<QLabel>(s, names::kMethodNote, QString(), 10, 63, 365, 14);
    SetPixelSize(methodNote, 11);

    // The soil above the rock.
    QGroupBox* g = soilGroup =
        PlaceGroup(s, names::kSoilGroup, u"土层参数（"_s + kSoilSource + u"）"_s, 5, 78, 370, 146);
    soilSwitch = Place<QCheckBox>(g, names::kSoilSwitch, u"计入土层侧阻力"_s, 8, 24, 160, 24);
    soilSwitch->setToolTip(u"Qss = μs·∑qsik·li，μs 取桩身周长；qsik 为勘察报告提供的极限侧阻力标准值"_s);
    soilGrid = Place<QTableView>(g, names::kSoilGrid, 8, 52, 354, 88);
    // The grid is the model's parent and deletes it; setModel alone does not take ownership.
    soilModel_ = new SoilGridModel(soilGrid);
    soilGrid->setModel(soilModel_);
    soilGrid->verticalHeader()->hide();
    soilGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    soilGrid->horizontalHeader()->setFixedHeight(kRowHeight);
    soilGrid->setColumnWidth(int(SoilColumn::Layer), 40);
    soilGrid->setColumnWidth(int(SoilColumn::Name), 120);
    soilGrid->setColumnWidth(int(SoilColumn::Thickness), 85);
    // The three set widths take 245 of the grid's 354 pixels, and the last column stretches into
    // what is left. The horizontal scroll bar is turned off on the strength of that.
    soilGrid->horizontalHeader()->setStretchLastSection(true);
    soilGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    soilGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // setSoilDerivedFrom sets this same list of triggers again when the rows are typed by hand, so
    // a change here has to be made there too.
    soilGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    soilGrid->setTabKeyNavigation(false);
    soilDerivedLabel = Place<QLabel>(g, names::kSoilDerivedLabel, QString(), 176, 24, 186, 24);
    soilDerivedLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The load.
    g = loadGroup =
        PlaceGroup(s, names::kLoadGroup, u"荷载验算（"_s + kLoadSource + u"）"_s, 5, 226, 370, 88);
    Place<QLabel>(g, names::kNkLabel, u"轴心竖向力 Nk(kN)"_s, 8, 24, 250, 28);
    nkEdit = Field(g, names::kNkEdit, 272, 24, 89, 28);
    Place<QLabel>(g, names::kNkMaxLabel, u"偏心荷载下最大竖向力 Nk,max(kN)"_s, 8, 56, 260, 28);
    nkMaxEdit = Field(g, names::kNkMaxEdit, 272, 56, 89, 28);

    // The pile body.
    g = bodyGroup =
        PlaceGroup(s, names::kBodyGroup, u"桩身承载力（"_s + kBodySource + u"）"_s, 5, 318, 370, 242);
    Place<QLabel>(g, names::kNLabel, u"轴心压力设计值 N(kN)"_s, 8, 24, 250, 28);
    nEdit = Field(g, names::kNEdit, 272, 24, 89, 28);
    Place<QLabel>(g, names::kConcreteLabel, u"混凝土强度等级"_s, 8, 54, 250, 28);
    concreteList = Place<QComboBox>(g, names::kConcreteList, 272, 54, 89, 28);
    concreteList->addItems(ConcreteItems());
    fcLabel = Place<QLabel>(g, names::kFcLabel, QString(), 8, 82, 354, 16);
    SetPixelSize(fcLabel, 11);
    Place<QLabel>(g, names::kPsiCLabel, u"ψc"_s, 8, 100, 30, 28)
        ->setToolTip(u"成桩工艺系数（"_s + kPsiCSource + u"）"_s);
    psiCList = Place<QComboBox>(g, names::kPsiCList, 40, 100, 254, 28);
    psiCList->addItems(PsiCItems());
    psiCList->setToolTip(u"成桩工艺系数ψc（"_s + kPsiCSource + u"）"_s);
    psiCList->view()->setMinimumWidth(420);
    psiCEdit = Field(g, names::kPsiCEdit, 300, 100, 61, 28);
    psiCEdit->setToolTip(u"泥浆护壁和套管护壁非挤土灌注桩、部分挤土灌注桩、挤土灌注桩：0.7～0.8"_s);
    spiralSwitch = Place<WrapCheckBox>(g, names::kSpiralSwitch, 8, 130, 354, 34);
    // The condition of formula 5.8.2-1 in the standard's words.
    spiralSwitch->setText(u"当桩顶以下5d范围的桩身螺旋式箍筋间距不大于100mm，且符合本规范第4.1.1条规定时"_s);
    Place<QLabel>(g, names::kAsLabel, u"As'(mm²)"_s, 24, 166, 70, 28)->setToolTip(u"纵向主筋截面面积"_s);
    asEdit = Field(g, names::kAsEdit, 96, 166, 84, 28);
    Place<QLabel>(g, names::kSteelLabel, u"钢筋牌号"_s, 200, 166, 70, 28);
    steelList = Place<QComboBox>(g, names::kSteelList, 272, 166, 89, 28);
    steelList->addItems(SteelItems());
    fyLabel = Place<QLabel>(g, names::kFyLabel, QString(), 8, 196, 354, 16);
    SetPixelSize(fyLabel, 11);
    bucklingSwitch =
        Place<QCheckBox>(g, names::kBucklingSwitch, u"高承台桩或穿越液化土、软弱土层的桩"_s, 8, 214, 354, 24);
    bucklingSwitch->setToolTip(
        u"JGJ 94-2008 第5.8.4条：计算轴心受压混凝土桩正截面受压承载力时，一般取稳定系数φ=1.0；高承台基桩、"
        u"桩身穿越可液化土或不排水抗剪强度小于10kPa的软弱土层的基桩须考虑压屈影响。本程序不计算φ，"
        u"勾选后桩身承载力验算不适用"_s);

    // The results.
    g = resultGroup = PlaceGroup(s, names::kResultGroup, u"验算结果"_s, 5, 564, 370, 164);
    // Places a label and its result field as one cell of a two-column layout. The label is 88 wide
    // and the field follows it: in column 1 the label starts at 188 and the field at 276, and with
    // 85 pixels it ends at 361, in line with the inputs above, which start at 272 and are 89 wide.
    const auto pair = [g](const char* label, const QString& text, const char* field, int column, int y) {
        const int x = column == 0 ? 8 : 188;
        Place<QLabel>(g, label, text, x, y, 88, 24);
        return ResultField(g, field, x + 88, y, column == 0 ? 86 : 85, 24);
    };
    qssField = pair(names::kQssLabel, u"Qss(kN)"_s, names::kQssField, 0, 22);
    quField = pair(names::kQuLabel, u"Qu(kN)"_s, names::kQuField, 1, 22);
    raField = pair(names::kRaLabel, u"Ra(kN)"_s, names::kRaField, 0, 48);
    bodyCapacityField =
        pair(names::kBodyCapacityLabel, u"桩身承载力(kN)"_s, names::kBodyCapacityField, 1, 48);
    nkRatioField = pair(names::kNkRatioLabel, u"Nk/Ra"_s, names::kNkRatioField, 0, 74);
    nkMaxRatioField = pair(names::kNkMaxRatioLabel, u"Nk,max/1.2Ra"_s, names::kNkMaxRatioField, 1, 74);
    nRatioField = pair(names::kNRatioLabel, u"N/桩身承载力"_s, names::kNRatioField, 0, 100);
    bodyFormulaLabel = Place<QLabel>(g, names::kBodyFormulaLabel, QString(), 8, 126, 354, 16);
    SetPixelSize(bodyFormulaLabel, 11);
    governingLabel = Place<QLabel>(g, names::kGoverningLabel, QString(), 8, 144, 354, 16);

    exitButton = Place<QPushButton>(s, names::kExitButton, u"返回"_s, 40, 732, 100, 33);
    // The rock surface under the pile: only the design for the load reads it.
    inclinedRockSwitch = Place<QCheckBox>(s, names::kInclinedRockSwitch, u"岩面倾斜"_s, 180, 736, 160, 24);
    inclinedRockSwitch->setToolTip(
        u"按荷载设计时，嵌入倾斜岩面的嵌岩深度下限取0.4d且不小于0.5 m（JGJ 94-2008 第3.3.3条第6款）；"
        u"否则取0.2d且不小于0.2 m"_s);
    hintLine = Place<QLabel>(s, names::kHintLine, QString(), 10, 766, 360, 16);
    SetTextColour(hintLine, kMagenta);
    statusLine = Place<QLabel>(s, names::kStatusLine, QString(), 10, 782, 360, 16);
    SetTextColour(statusLine, kRed);
}

// Writes state_ into the widgets, but only where it differs from `before`, a copy the caller took
// ahead of the change; `all` makes each comparison count as a difference. Signals are blocked
// where a switch or list is set, so that showing a state does not come back as a user action.
void ChecksScreen::render(const ChecksState& before, bool all) {
    const ChecksState& s = state_;
    const ChecksTexts& t = s.texts;
    auto changed = [all](const auto& a, const auto& b) { return all || !(a == b); };

    if (changed(before.texts.soilOn, t.soilOn) && soilSwitch->isChecked() != t.soilOn) {
        const QSignalBlocker block(soilSwitch);
        soilSwitch->setChecked(t.soilOn);
    }
    if (changed(before.texts.soil, t.soil)) soilModel_->showRows(s);
    if (changed(before.texts.nk, t.nk)) ShowText(nkEdit, t.nk);
    if (changed(before.texts.nkMax, t.nkMax)) ShowText(nkMaxEdit, t.nkMax);
    if (changed(before.texts.n, t.n)) ShowText(nEdit, t.n);
    // The grade's number serves as the position in the list, and connectHandlers casts the
    // position back into the grade. The items must therefore stay in the order of the enum; the
    // same holds for the other lists below.
    if (changed(before.texts.concrete, t.concrete)) ShowIndex(concreteList, int(t.concrete));
    if (changed(before.texts.pileKind, t.pileKind)) ShowIndex(psiCList, int(t.pileKind));
    if (changed(before.texts.psiC, t.psiC)) ShowText(psiCEdit, t.psiC);
    if (changed(before.psiCEditable(), s.psiCEditable())) psiCEdit->setEnabled(s.psiCEditable());
    if (changed(before.texts.spiral, t.spiral) && spiralSwitch->isChecked() != t.spiral) {
        const QSignalBlocker block(spiralSwitch);
        spiralSwitch->setChecked(t.spiral);
    }
    if (changed(before.texts.buckling, t.buckling) && bucklingSwitch->isChecked() != t.buckling) {
        const QSignalBlocker block(bucklingSwitch);
        bucklingSwitch->setChecked(t.buckling);
    }
    if (changed(before.texts.inclinedRock, t.inclinedRock) &&
        inclinedRockSwitch->isChecked() != t.inclinedRock) {
        const QSignalBlocker block(inclinedRockSwitch);
        inclinedRockSwitch->setChecked(t.inclinedRock);
    }
    if (changed(before.barsEditable(), s.barsEditable())) {
        asEdit->setEnabled(s.barsEditable());
        steelList->setEnabled(s.barsEditable());
    }
    if (changed(before.texts.as, t.as)) ShowText(asEdit, t.as);
    if (changed(before.texts.steel, t.steel)) ShowIndex(steelList, int(t.steel));
    if (changed(before.texts.method.adopted, t.method.adopted)) ShowIndex(methodList, int(t.method.adopted));
    if (changed(before.texts.method.process, t.method.process)) ShowIndex(processList, int(t.method.process));
    if (changed(before.processEditable(), s.processEditable())) processList->setEnabled(s.processEditable());

    const ChecksShown& r = s.shown;
    const ChecksShown& b = before.shown;
    const std::pair<QLineEdit*, const QString ChecksShown::*> fields[] = {
        {qssField, &ChecksShown::qss},    {quField, &ChecksShown::qu},
        {raField, &ChecksShown::ra},      {bodyCapacityField, &ChecksShown::body},
        {nkRatioField, &ChecksShown::nk}, {nkMaxRatioField, &ChecksShown::nkMax},
        {nRatioField, &ChecksShown::n},
    };
    for (const auto& [edit, member] : fields) {
        if (!changed(b.*member, r.*member)) continue;
        ShowText(edit, r.*member);
        // The colour depends on the text alone, so it needs setting only when the text changed.
        SetTextColour(edit, VerdictColour(r.*member));
    }
    const std::pair<QLabel*, const QString ChecksShown::*> labels[] = {
        {fcLabel, &ChecksShown::fc},
        {fyLabel, &ChecksShown::fy},
        {bodyFormulaLabel, &ChecksShown::bodyFormula},
        {governingLabel, &ChecksShown::governing},
        {hintLine, &ChecksShown::hint},
        {statusLine, &ChecksShown::message},
        {methodNote, &ChecksShown::method},
    };
    for (const auto& [label, member] : labels)
        if (changed(b.*member, r.*member)) label->setText(r.*member);
    // Compared apart from the note's text, since the flag can change while the text stays the
    // same, and the other way round.
    if (changed(b.methodBeyond, r.methodBeyond)) SetTextColour(methodNote, r.methodBeyond ? kRed : kBlack);
}

// Carries a user action through: copy the state, change it, compute, show, report. render stands
// outside the guarded part, so after a failure the screen still shows what the action changed,
// with the error as its message. What the action had written before the failure stays.
template <typename Action>
void ChecksScreen::act(Action&& action) {
    const ChecksState before = state_;
    RunGuarded(
        [&] {
            action();
            // Before the first showPile, request_ holds no pile to compute with; the input is kept
            // and shown without new results.
            if (hasPile_) ShowChecks(state_, request_);
        },
        [this](const QString& error) { state_.shown.message = error; });
    render(before, false);
    // Only changed texts count as a commit. Leaving nkEdit untouched sends editingFinished too,
    // but the texts are then equal and nothing is emitted. The signal comes last because a slot
    // may call showPile, which replaces state_.
    if (!(before.texts == state_.texts)) emit inputsCommitted();
}

void ChecksScreen::connectHandlers() {
    connect(soilSwitch, &QCheckBox::toggled, this,
            [this](bool on) { act([&] { state_.texts.soilOn = on; }); });
    connect(soilModel_, &SoilGridModel::cellWritten, this, [this](int row, int column, const QString& text) {
        act([&] { SetSoilCell(state_, row, SoilColumn(column), text); });
    });
    const std::pair<QLineEdit*, QString ChecksTexts::*> edits[] = {{nkEdit, &ChecksTexts::nk},
                                                                   {nkMaxEdit, &ChecksTexts::nkMax},
                                                                   {nEdit, &ChecksTexts::n},
                                                                   {psiCEdit, &ChecksTexts::psiC},
                                                                   {asEdit, &ChecksTexts::as}};
    for (const auto& [edit, member] : edits) {
        // Copied into named variables for the lambda: C++17 does not let a lambda capture a
        // structured binding. Capturing by value matters too, as the array is gone when this
        // function returns.
        QLineEdit* field = edit;
        QString ChecksTexts::*text = member;
        // Sent by Return and by losing the focus, so half-typed numbers do not reach the checks.
        connect(field, &QLineEdit::editingFinished, this,
                [this, field, text] { act([&] { state_.texts.*text = field->text(); }); });
    }
    connect(concreteList, &QComboBox::currentIndexChanged, this, [this](int i) {
        // A list with nothing selected reports -1; clamped, it becomes 0, the first grade, so the
        // cast stays within the enum. The other lists do the same with their own counts.
        act([&] { state_.texts.concrete = ConcreteGrade(std::clamp(i, 0, kConcreteGradeCount - 1)); });
    });
    connect(psiCList, &QComboBox::currentIndexChanged, this, [this](int i) {
        act([&] { state_.texts.pileKind = PileKind(std::clamp(i, 0, kPileKindCount - 1)); });
    });
    connect(spiralSwitch, &QCheckBox::toggled, this,
            [this](bool on) { act([&] { state_.texts.spiral = on; }); });
    connect(bucklingSwitch, &QCheckBox::toggled, this,
            [this](bool on) { act([&] { state_.texts.buckling = on; }); });
    connect(inclinedRockSwitch, &QCheckBox::toggled, this,
            [this](bool on) { act([&] { state_.texts.inclinedRock = on; }); });
    connect(steelList, &QComboBox::currentIndexChanged, this, [this](int i) {
        act([&] { state_.texts.steel = SteelGrade(std::clamp(i, 0, kSteelGradeCount - 1)); });
    });
    connect(methodList, &QComboBox::currentIndexChanged, this, [this](int i) {
        act([&] {
            state_.texts.method.adopted = CapacityMethod(std::clamp(i, 0, kCapacityMethodCount - 1));
        });
    });
    connect(processList, &QComboBox::currentIndexChanged, this, [this](int i) {
        act([&] { state_.texts.method.process = PileProcess(std::clamp(i, 0, kPileProcessCount - 1)); });
    });
    connect(exitButton, &QPushButton::clicked, this, &ChecksScreen::exitRequested);
    AddButtonKeys(this, exitButton, {QKeySequence(Qt::Key_Escape)});
}

void ChecksScreen::showPile(const CapacityRequest& request) {
    request_ = request;
    hasPile_ = true;
    const ChecksState before = state_;
    // The screen shows the pile's own checks, never those it showed for another pile: an edit
    // here is written back into this pile whole.
    state_ = ChecksStateOf(request.checks);
    RunGuarded([&] { ShowChecks(state_, request_); },
               [this](const QString& error) { state_.shown.message = error; });
    render(before, false);
}

void ChecksScreen::setSoilDerivedFrom(const QString& borehole) {
    soilDerivedLabel->setText(borehole.isEmpty() ? QString() : u"土层由钻孔"_s + borehole + u"推算"_s);
    // NoEditTriggers only keeps the view from opening editors. The model's flags do not change,
    // and the cells can still be selected.
    soilGrid->setEditTriggers(borehole.isEmpty()
                                  ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                        QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                  : QAbstractItemView::NoEditTriggers);
}

void ChecksScreen::restore(const ChecksTexts& texts) {
    const ChecksState before = state_;
    state_ = ChecksStateOf(texts);
    if (hasPile_) ShowChecks(state_, request_);
    // With `all`, a text that was typed but not committed gives way as well. The states know
    // nothing of it, so comparing them would leave it in the field.
    render(before, true);
}

}  // namespace ormolan
