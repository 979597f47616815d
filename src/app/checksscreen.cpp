#include "checksscreen.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

#include "widgets.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr Argb kTitleBlue = 0xFF0000FFu;
constexpr int kRowHeight = 22;

QLabel* Label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    auto* label = Place<QLabel>(parent, name, x, y, w, h);
    label->setText(text);
    return label;
}

QGroupBox* Group(QWidget* parent, const char* name, const QString& title, int x, int y, int w, int h) {
    auto* group = Place<QGroupBox>(parent, name, x, y, w, h);
    group->setTitle(title);
    return group;
}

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
    if (edit->text() == text) return;
    const QSignalBlocker block(edit);
    edit->setText(text);
}

void ShowIndex(QComboBox* box, int index) {
    if (box->currentIndex() == index) return;
    const QSignalBlocker block(box);
    box->setCurrentIndex(index);
}

// A check's text is red when it failed, green when it passed.
Argb VerdictColour(const QString& text) {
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

bool SoilGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.column() == int(SoilColumn::Layer)) return false;
    const QString text = value.toString();
    SetSoilCell(rows_, index.row(), SoilColumn(index.column()), text);
    emit dataChanged(index, index);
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
    if (!sameCount) beginResetModel();
    rows_.texts.soil = state.texts.soil;
    if (sameCount) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, kSoilColumnCount - 1));
    } else {
        endResetModel();
    }
}

// ---- The screen -----------------------------------------------------------------------------

ChecksScreen::ChecksScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("ChecksLayer");
    resize(380, 800);
    build();
    render(state_, true);
    connectHandlers();
}

void ChecksScreen::build() {
    QWidget* s = this;
    lb_ChecksTitle = Label(s, "lb_ChecksTitle", u"土层与验算"_s, 80, 10, 210, 33);
    SetPixelSize(lb_ChecksTitle, 24);
    SetTextColour(lb_ChecksTitle, kTitleBlue);
    lb_ChecksTitle->setAlignment(Qt::AlignCenter);

    // The soil above the rock.
    QGroupBox* g = gpb_Soil = Group(s, "gpb_Soil", u"土层参数（"_s + kSoilSource + u"）"_s, 5, 48, 370, 196);
    ckb_Soil = Place<QCheckBox>(g, "ckb_Soil", u"计入土层侧阻力"_s, 8, 24, 160, 24);
    ckb_Soil->setToolTip(u"Qss = μs·∑qsis·li，μs 取桩身周长"_s);
    StringGrid_Soil = Place<QTableView>(g, "StringGrid_Soil", 8, 52, 354, 136);
    soilModel_ = new SoilGridModel(StringGrid_Soil);
    StringGrid_Soil->setModel(soilModel_);
    StringGrid_Soil->verticalHeader()->hide();
    StringGrid_Soil->verticalHeader()->setDefaultSectionSize(kRowHeight);
    StringGrid_Soil->horizontalHeader()->setFixedHeight(kRowHeight);
    StringGrid_Soil->setColumnWidth(int(SoilColumn::Layer), 40);
    StringGrid_Soil->setColumnWidth(int(SoilColumn::Name), 120);
    StringGrid_Soil->setColumnWidth(int(SoilColumn::Thickness), 85);
    StringGrid_Soil->horizontalHeader()->setStretchLastSection(true);
    StringGrid_Soil->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid_Soil->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid_Soil->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    StringGrid_Soil->setTabKeyNavigation(false);

    // The load.
    g = gpb_Load = Group(s, "gpb_Load", u"荷载验算（"_s + kLoadSource + u"）"_s, 5, 248, 370, 92);
    Label(g, "lb_Nk", u"轴心竖向力 Nk(kN)"_s, 8, 24, 250, 28);
    edt_Nk = Field(g, "edt_Nk", 272, 24, 89, 28);
    Label(g, "lb_NkMax", u"偏心荷载下最大竖向力 Nk,max(kN)"_s, 8, 56, 260, 28);
    edt_NkMax = Field(g, "edt_NkMax", 272, 56, 89, 28);

    // The pile body.
    g = gpb_Body = Group(s, "gpb_Body", u"桩身承载力（"_s + kBodySource + u"）"_s, 5, 344, 370, 216);
    Label(g, "lb_N", u"轴心压力设计值 N(kN)"_s, 8, 24, 250, 28);
    edt_N = Field(g, "edt_N", 272, 24, 89, 28);
    Label(g, "lb_Concrete", u"混凝土强度等级"_s, 8, 54, 250, 28);
    cbb_Concrete = Place<QComboBox>(g, "cbb_Concrete", 272, 54, 89, 28);
    cbb_Concrete->addItems(ConcreteItems());
    lb_Fc = Label(g, "lb_Fc", QString(), 8, 82, 354, 16);
    SetPixelSize(lb_Fc, 11);
    Label(g, "lb_PsiC", u"ψc"_s, 8, 100, 30, 28)->setToolTip(u"成桩工艺系数（"_s + kPsiCSource + u"）"_s);
    cbb_PsiC = Place<QComboBox>(g, "cbb_PsiC", 40, 100, 254, 28);
    cbb_PsiC->addItems(PsiCItems());
    cbb_PsiC->setToolTip(u"成桩工艺系数ψc（"_s + kPsiCSource + u"）"_s);
    cbb_PsiC->view()->setMinimumWidth(420);
    edt_PsiC = Field(g, "edt_PsiC", 300, 100, 61, 28);
    edt_PsiC->setToolTip(u"泥浆护壁和套管护壁非挤土灌注桩、部分挤土灌注桩、挤土灌注桩：0.7～0.8"_s);
    ckb_Spiral = Place<WrapCheckBox>(g, "ckb_Spiral", 8, 130, 354, 34);
    ckb_Spiral->setText(u"桩顶以下5d范围螺旋式箍筋间距不大于100mm"_s);
    Label(g, "lb_As", u"As'(mm²)"_s, 24, 166, 70, 28)->setToolTip(u"纵向主筋截面面积"_s);
    edt_As = Field(g, "edt_As", 96, 166, 84, 28);
    Label(g, "lb_Steel", u"钢筋牌号"_s, 200, 166, 70, 28);
    cbb_Steel = Place<QComboBox>(g, "cbb_Steel", 272, 166, 89, 28);
    cbb_Steel->addItems(SteelItems());
    lb_Fy = Label(g, "lb_Fy", QString(), 8, 196, 354, 16);
    SetPixelSize(lb_Fy, 11);

    // The results.
    g = gpb_ChecksResult = Group(s, "gpb_ChecksResult", u"验算结果"_s, 5, 564, 370, 164);
    const auto pair = [g](const char* label, const QString& text, const char* field, int column, int y) {
        const int x = column == 0 ? 8 : 188;
        Label(g, label, text, x, y, 88, 24);
        return ResultField(g, field, x + 88, y, column == 0 ? 86 : 85, 24);
    };
    edt_Qss = pair("lb_Qss", u"Qss(kN)"_s, "edt_Qss", 0, 22);
    edt_ChecksQu = pair("lb_ChecksQu", u"Qu(kN)"_s, "edt_ChecksQu", 1, 22);
    edt_ChecksRa = pair("lb_ChecksRa", u"Ra(kN)"_s, "edt_ChecksRa", 0, 48);
    edt_BodyCapacity = pair("lb_BodyCapacity", u"桩身承载力(kN)"_s, "edt_BodyCapacity", 1, 48);
    edt_NkRatio = pair("lb_NkRatio", u"Nk/Ra"_s, "edt_NkRatio", 0, 74);
    edt_NkMaxRatio = pair("lb_NkMaxRatio", u"Nk,max/1.2Ra"_s, "edt_NkMaxRatio", 1, 74);
    edt_NRatio = pair("lb_NRatio", u"N/桩身承载力"_s, "edt_NRatio", 0, 100);
    lb_BodyFormula = Label(g, "lb_BodyFormula", QString(), 8, 126, 354, 16);
    SetPixelSize(lb_BodyFormula, 11);
    lb_Governing = Label(g, "lb_Governing", QString(), 8, 144, 354, 16);

    cbt_ChecksExit = Place<QPushButton>(s, "cbt_ChecksExit", u"返回"_s, 40, 732, 100, 33);
    lb_ChecksHint = Label(s, "lb_ChecksHint", QString(), 10, 766, 360, 16);
    SetTextColour(lb_ChecksHint, kMagenta);
    lb_ChecksStatus = Label(s, "lb_ChecksStatus", QString(), 10, 782, 360, 16);
    SetTextColour(lb_ChecksStatus, kRed);
}

void ChecksScreen::render(const ChecksState& before, bool all) {
    const ChecksState& s = state_;
    const ChecksTexts& t = s.texts;
    auto changed = [all](const auto& a, const auto& b) { return all || !(a == b); };

    if (changed(before.texts.soilOn, t.soilOn) && ckb_Soil->isChecked() != t.soilOn) {
        const QSignalBlocker block(ckb_Soil);
        ckb_Soil->setChecked(t.soilOn);
    }
    if (changed(before.texts.soil, t.soil)) soilModel_->showRows(s);
    if (changed(before.texts.nk, t.nk)) ShowText(edt_Nk, t.nk);
    if (changed(before.texts.nkMax, t.nkMax)) ShowText(edt_NkMax, t.nkMax);
    if (changed(before.texts.n, t.n)) ShowText(edt_N, t.n);
    if (changed(before.texts.concrete, t.concrete)) ShowIndex(cbb_Concrete, int(t.concrete));
    if (changed(before.texts.pileKind, t.pileKind)) ShowIndex(cbb_PsiC, int(t.pileKind));
    if (changed(before.texts.psiC, t.psiC)) ShowText(edt_PsiC, t.psiC);
    if (changed(before.psiCEditable(), s.psiCEditable())) edt_PsiC->setEnabled(s.psiCEditable());
    if (changed(before.texts.spiral, t.spiral) && ckb_Spiral->isChecked() != t.spiral) {
        const QSignalBlocker block(ckb_Spiral);
        ckb_Spiral->setChecked(t.spiral);
    }
    if (changed(before.barsEditable(), s.barsEditable())) {
        edt_As->setEnabled(s.barsEditable());
        cbb_Steel->setEnabled(s.barsEditable());
    }
    if (changed(before.texts.as, t.as)) ShowText(edt_As, t.as);
    if (changed(before.texts.steel, t.steel)) ShowIndex(cbb_Steel, int(t.steel));

    const ChecksShown& r = s.shown;
    const ChecksShown& b = before.shown;
    const std::pair<QLineEdit*, const QString ChecksShown::*> fields[] = {
        {edt_Qss, &ChecksShown::qss},     {edt_ChecksQu, &ChecksShown::qu},
        {edt_ChecksRa, &ChecksShown::ra}, {edt_BodyCapacity, &ChecksShown::body},
        {edt_NkRatio, &ChecksShown::nk},  {edt_NkMaxRatio, &ChecksShown::nkMax},
        {edt_NRatio, &ChecksShown::n},
    };
    for (const auto& [edit, member] : fields) {
        if (!changed(b.*member, r.*member)) continue;
        ShowText(edit, r.*member);
        SetTextColour(edit, VerdictColour(r.*member));
    }
    const std::pair<QLabel*, const QString ChecksShown::*> labels[] = {
        {lb_Fc, &ChecksShown::fc},
        {lb_Fy, &ChecksShown::fy},
        {lb_BodyFormula, &ChecksShown::bodyFormula},
        {lb_Governing, &ChecksShown::governing},
        {lb_ChecksHint, &ChecksShown::hint},
        {lb_ChecksStatus, &ChecksShown::message},
    };
    for (const auto& [label, member] : labels)
        if (changed(b.*member, r.*member)) label->setText(r.*member);
}

template <typename Action>
void ChecksScreen::act(Action&& action) {
    const ChecksState before = state_;
    RunGuarded(
        [&] {
            action();
            if (hasPile_) ShowChecks(state_, request_);
        },
        [this](const QString& error) { state_.shown.message = error; });
    render(before, false);
    if (!(before.texts == state_.texts)) emit inputsCommitted();
}

void ChecksScreen::connectHandlers() {
    connect(ckb_Soil, &QCheckBox::toggled, this, [this](bool on) { act([&] { state_.texts.soilOn = on; }); });
    connect(soilModel_, &SoilGridModel::cellWritten, this, [this](int row, int column, const QString& text) {
        act([&] { SetSoilCell(state_, row, SoilColumn(column), text); });
    });
    const std::pair<QLineEdit*, QString ChecksTexts::*> edits[] = {{edt_Nk, &ChecksTexts::nk},
                                                                   {edt_NkMax, &ChecksTexts::nkMax},
                                                                   {edt_N, &ChecksTexts::n},
                                                                   {edt_PsiC, &ChecksTexts::psiC},
                                                                   {edt_As, &ChecksTexts::as}};
    for (const auto& [edit, member] : edits) {
        QLineEdit* field = edit;
        QString ChecksTexts::*text = member;
        connect(field, &QLineEdit::editingFinished, this,
                [this, field, text] { act([&] { state_.texts.*text = field->text(); }); });
    }
    connect(cbb_Concrete, &QComboBox::currentIndexChanged, this, [this](int i) {
        act([&] { state_.texts.concrete = ConcreteGrade(std::clamp(i, 0, kConcreteGradeCount - 1)); });
    });
    connect(cbb_PsiC, &QComboBox::currentIndexChanged, this, [this](int i) {
        act([&] { state_.texts.pileKind = PileKind(std::clamp(i, 0, kPileKindCount - 1)); });
    });
    connect(ckb_Spiral, &QCheckBox::toggled, this,
            [this](bool on) { act([&] { state_.texts.spiral = on; }); });
    connect(cbb_Steel, &QComboBox::currentIndexChanged, this, [this](int i) {
        act([&] { state_.texts.steel = SteelGrade(std::clamp(i, 0, kSteelGradeCount - 1)); });
    });
    connect(cbt_ChecksExit, &QPushButton::clicked, this, &ChecksScreen::exitRequested);
    AddButtonKeys(this, cbt_ChecksExit, {QKeySequence(Qt::Key_Escape)});
}

void ChecksScreen::ShowPile(const CapacityRequest& request) {
    request_ = request;
    hasPile_ = true;
    const ChecksState before = state_;
    RunGuarded([&] { ShowChecks(state_, request_); },
               [this](const QString& error) { state_.shown.message = error; });
    render(before, false);
}

void ChecksScreen::restore(const ChecksTexts& texts) {
    const ChecksState before = state_;
    state_ = ChecksStateOf(texts);
    if (hasPile_) ShowChecks(state_, request_);
    render(before, true);
}

}  // namespace ormolan
