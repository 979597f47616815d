#include "mainscreen.h"

#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

#include "book/books.h"
#include "layergrid.h"
#include "logo.h"
#include "widgets.h"
#include "workspace/workspace.h"

namespace ormolan {
namespace {

constexpr Argb kBlueViolet = 0xFF8A2BE2u;
const QString kExpand = QStringLiteral("展开");
const QString kCollapse = QStringLiteral("折叠");

QLabel* Label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    auto* label = Place<QLabel>(parent, name, x, y, w, h);
    label->setText(text);
    return label;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    auto* button = Place<QPushButton>(parent, name, x, y, w, h);
    button->setText(text);
    return button;
}

QGroupBox* Group(QWidget* parent, const char* name, const QString& title, int x, int y, int w, int h) {
    auto* group = Place<QGroupBox>(parent, name, x, y, w, h);
    group->setTitle(title);
    return group;
}

template <typename Enum>
Enum ItemIndex(int index, int last) {
    return static_cast<Enum>(std::clamp(index, 0, last));
}

// Sets a drop-down list's item from the state: no change rule runs for it.
void ShowIndex(QComboBox* box, int index) {
    if (box->currentIndex() == index) return;
    const QSignalBlocker block(box);
    box->setCurrentIndex(index);
}

}  // namespace

MainScreen::MainScreen(Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace), state_(StartState()) {
    setObjectName("MainFormLayer");
    build();
    render(state_, true);
    connectHandlers();
}

// The handlers must not run while the controls are being destroyed (closing an open cell
// editor, for one, ends an edit).
MainScreen::~MainScreen() {
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
}

void MainScreen::build() {
    QWidget* s = this;
    c_.lb_cxm = Label(s, "lb_cxm", "Ormolan", 80, 10, 210, 33);
    SetPixelSize(c_.lb_cxm, 24);
    SetTextColour(c_.lb_cxm, kBlueViolet);
    c_.lb_cxm->setAlignment(Qt::AlignCenter);
    c_.cbt_CopyRight = Button(s, "cbt_CopyRight", "©", 336, 6, 21, 21);
    c_.cbt_CopyRight->setToolTip("版权信息");

    // The pile section.
    QGroupBox* g = c_.gpb_srcs = Group(s, "gpb_srcs", "基桩参数", 5, 56, 370, 145);
    c_.lb_jmlx = Label(g, "lb_jmlx", "桩身截面类型", 8, 32, 200, 32);
    c_.cbb_jmlx = Place<QComboBox>(g, "cbb_jmlx", 272, 32, 89, 32);
    c_.cbb_jmlx->addItems(SectionItems());
    c_.lb_dd = Label(g, "lb_dd", QString(), 8, 67, 200, 32);
    c_.cbe_dd = Place<ComboEdit>(g, "cbe_dd", 272, 67, 89, 32);
    c_.cbe_dd->addItems(DiameterItems());
    c_.cbe_dd->selectItem(0);
    c_.lb_tyzd = Label(g, "lb_tyzd", QString(), 8, 102, 200, 32);
    c_.cbe_tyzd = Place<ComboEdit>(g, "cbe_tyzd", 272, 102, 89, 32);

    // The rock layers.
    g = c_.gpb_yscs = Group(s, "gpb_yscs", "基岩参数", 5, 204, 370, 334);
    c_.lb_yanchengshu = Label(g, "lb_yanchengshu", "嵌岩段岩层数", 8, 32, 130, 32);
    c_.cbb_yanchengshu = Place<QComboBox>(g, "cbb_yanchengshu", 122, 32, 240, 32);
    for (int n = 1; n <= kMaxLayers; ++n) c_.cbb_yanchengshu->addItem(QString::number(n));
    c_.lb_chezhuduanzhuquzhi = Label(g, "lb_chezhuduanzhuquzhi", "侧阻端阻取值", 8, 68, 130, 32);
    c_.cbb_chezhuduanzhuquzhi = Place<QComboBox>(g, "cbb_chezhuduanzhuquzhi", 122, 68, 240, 32);
    c_.cbb_chezhuduanzhuquzhi->addItems(ModeItems());
    c_.lb_chazhiyiju = Place<ClickLabel>(g, "lb_chazhiyiju", 8, 104, 130, 32);
    c_.lb_chazhiyiju->setText("自动插值依据");
    c_.cbb_chazhiyiju = Place<QComboBox>(g, "cbb_chazhiyiju", 122, 104, 240, 32);
    c_.cbb_chazhiyiju->addItems(BasisItems());
    // The list is unlocked by a double click on its label: both say so.
    c_.lb_chazhiyiju->setToolTip("双击此标签可选择插值依据");
    c_.cbb_chazhiyiju->setToolTip("双击此标签可选择插值依据");
    c_.ckb_duanzhuxishu = Place<WrapCheckBox>(g, "ckb_duanzhuxishu", 8, 142, 281, 40);
    c_.ckb_duanzhuxishu->setText("残渣厚度小于50mm的钻孔、冲孔灌注桩和无残渣挖孔桩");
    c_.cbt_kuozhanbiaoge = Button(g, "cbt_kuozhanbiaoge", kExpand, 320, 166, 40, 32);
    c_.lb_duanzhuxishu = Label(g, "lb_duanzhuxishu", "极限端阻力值调整系数", 32, 184, 169, 20);
    c_.cbe_duanzhuxishu = Place<ComboEdit>(g, "cbe_duanzhuxishu", 210, 172, 70, 32);
    c_.cbe_duanzhuxishu->addItems({"1.0", "1.1", "1.2"});
    c_.cbe_duanzhuxishu->selectItem(1);
    c_.StringGrid_KC1 = Place<LayerGrid>(g, "StringGrid_KC1", 8, 208, 354, 120);

    // The results.
    g = c_.gpb_scjg = Group(s, "gpb_scjg", "计算结果", 5, 542, 370, 184);
    auto resultEdit = [g](const char* name, int y) {
        auto* edit = Place<QLineEdit>(g, name, 272, y, 89, 32);
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        SetPixelSize(edit, 18);
        return edit;
    };
    c_.lb_kesair = Label(g, "lb_kesair", "单桩竖向极限承载力值 Qu(kN)", 8, 32, 260, 33);
    c_.edt_Quk = resultEdit("edt_Quk", 32);
    c_.lb_ra = Label(g, "lb_ra", "单桩竖向承载力特征值 Ra(kN)", 8, 67, 260, 33);
    c_.edt_ra = resultEdit("edt_ra", 67);
    c_.lb_rc = Label(g, "lb_rc", "其中桩端端阻力所占百分比为", 8, 102, 260, 33);
    c_.edt_percent = resultEdit("edt_percent", 102);
    c_.lb_guifan1 = Label(g, "lb_guifan1", "《高层建筑岩土工程勘察标准》(JGJ/T72-2017)", 8, 134, 360, 31);
    c_.lb_guifan1->setAlignment(Qt::AlignCenter);
    c_.lb_guifan2 = Label(g, "lb_guifan2", "估算单桩竖向承载力依据：第8.3.12条", 8, 154, 360, 31);
    c_.lb_guifan2->setAlignment(Qt::AlignCenter);
    c_.cbt_JingDu = Button(g, "cbt_JingDu", "≈", 340, 10, 21, 21);
    c_.cbt_JingDu->setToolTip("调整精度");
    c_.popbox_jingdu = Place<QComboBox>(g, "popbox_jingdu", 250, 0, 90, 32);
    c_.popbox_jingdu->addItems(PrecisionItems());
    c_.cbt_Checks = Button(g, "cbt_Checks", "验算", 190, 6, 52, 24);
    c_.cbt_Checks->setToolTip("土层与验算");

    // Bottom rows.
    c_.cbt_compute = Button(s, "cbt_compute", "计算", 40, 732, 100, 33);
    c_.cbt_View = Button(s, "cbt_View", "结果", 40, 732, 100, 33);
    c_.cbt_YouHua = Button(s, "cbt_YouHua", "★", 172, 738, 20, 20);
    SetPixelSize(c_.cbt_YouHua, 14);
    SetTextColour(c_.cbt_YouHua, kRed);
    c_.cbt_YouHua->setToolTip("筛选优化");
    c_.cbt_tuichu = Button(s, "cbt_tuichu", "退出", 224, 732, 100, 33);
    c_.cbt_Chart = Button(s, "cbt_Chart", "曲线", 332, 732, 40, 33);
    c_.cbt_Chart->setToolTip("承载力曲线");
    // The title row, between the title's label (80..290) and "©".
    c_.cbt_Piles = Button(s, "cbt_Piles", "桩表", 294, 6, 38, 21);
    c_.cbt_Piles->setToolTip("桩表：打开、修改、删除和导入桩");
    c_.img_logo = Label(s, "img_logo", QString(), 0, 768, 380, 32);
    c_.img_logo->setPixmap(LogoBanner(QSize(380, 32)));
    // A message too long for the line is elided in the middle, the whole of it in the hint.
    c_.lb_shuoming = Place<ElideLabel>(s, "lb_shuoming", 10, 768, 360, 33);
    c_.lb_shuoming->raise();
}

// Shows the fields of the state that differ from `before` (all of them with `all`). Setting a
// control from the state runs none of its change rules.
void MainScreen::render(const MainScreenState& before, bool all) {
    const MainScreenState& s = state_;
    auto changed = [all](const auto& a, const auto& b) { return all || !(a == b); };

    if (changed(before.section, s.section)) ShowIndex(c_.cbb_jmlx, static_cast<int>(s.section));
    if (changed(before.diameterLabel, s.diameterLabel)) c_.lb_dd->setText(s.diameterLabel);
    if (changed(before.diameterText, s.diameterText)) c_.cbe_dd->setTextQuietly(s.diameterText);
    if (changed(before.diameterColour, s.diameterColour)) c_.cbe_dd->setFontColour(s.diameterColour);
    if (changed(before.straightLabel, s.straightLabel)) c_.lb_tyzd->setText(s.straightLabel);
    if (changed(before.straightEnabled, s.straightEnabled)) {
        c_.lb_tyzd->setEnabled(s.straightEnabled);
        c_.cbe_tyzd->setEnabled(s.straightEnabled);
    }
    const bool newItems = changed(before.straightItems, s.straightItems);
    if (newItems) c_.cbe_tyzd->replaceItems(s.straightItems);
    if (newItems || changed(before.straightText, s.straightText) ||
        changed(before.straightItem, s.straightItem)) {
        if (s.straightItem >= 0)
            c_.cbe_tyzd->selectItem(s.straightItem);
        else
            c_.cbe_tyzd->setTextQuietly(s.straightText);
    }
    if (changed(before.straightColour, s.straightColour)) c_.cbe_tyzd->setFontColour(s.straightColour);

    if (changed(before.layerCount, s.layerCount)) ShowIndex(c_.cbb_yanchengshu, s.layerCount - 1);
    if (changed(before.mode, s.mode)) ShowIndex(c_.cbb_chezhuduanzhuquzhi, static_cast<int>(s.mode));
    if (changed(before.modeLabelColour, s.modeLabelColour))
        SetTextColour(c_.lb_chezhuduanzhuquzhi, s.modeLabelColour);
    if (changed(before.basis, s.basis)) ShowIndex(c_.cbb_chazhiyiju, static_cast<int>(s.basis));
    if (changed(before.basisLabelEnabled, s.basisLabelEnabled))
        c_.lb_chazhiyiju->setEnabled(s.basisLabelEnabled);
    if (changed(before.basisLabelColour, s.basisLabelColour))
        SetTextColour(c_.lb_chazhiyiju, s.basisLabelColour);
    if (changed(before.basisListEnabled, s.basisListEnabled))
        c_.cbb_chazhiyiju->setEnabled(s.basisListEnabled);
    if (changed(before.coefficientOn, s.coefficientOn) &&
        c_.ckb_duanzhuxishu->isChecked() != s.coefficientOn) {
        const QSignalBlocker block(c_.ckb_duanzhuxishu);
        c_.ckb_duanzhuxishu->setChecked(s.coefficientOn);
    }
    if (changed(before.coefficientSwitchEnabled, s.coefficientSwitchEnabled))
        c_.ckb_duanzhuxishu->setEnabled(s.coefficientSwitchEnabled);
    if (changed(before.coefficientInputEnabled, s.coefficientInputEnabled)) {
        c_.lb_duanzhuxishu->setEnabled(s.coefficientInputEnabled);
        c_.cbe_duanzhuxishu->setEnabled(s.coefficientInputEnabled);
    }
    if (changed(before.coefficientText, s.coefficientText))
        c_.cbe_duanzhuxishu->setTextQuietly(s.coefficientText);
    if (changed(before.coefficientColour, s.coefficientColour))
        c_.cbe_duanzhuxishu->setFontColour(s.coefficientColour);
    if (changed(before.expanded, s.expanded)) c_.cbt_kuozhanbiaoge->setText(s.expanded ? kCollapse : kExpand);
    if (changed(before.mode, s.mode) || changed(before.basis, s.basis) ||
        changed(before.expanded, s.expanded))
        c_.StringGrid_KC1->setVisibleColumns(VisibleColumns(s));
    if (changed(before.rows, s.rows)) c_.StringGrid_KC1->showRows(s.rows);

    if (changed(before.resultColour, s.resultColour))
        for (QLineEdit* edit : {c_.edt_Quk, c_.edt_ra, c_.edt_percent}) SetTextColour(edit, s.resultColour);
    if (changed(before.results.qu, s.results.qu)) c_.edt_Quk->setText(s.results.qu);
    if (changed(before.results.ra, s.results.ra)) c_.edt_ra->setText(s.results.ra);
    if (changed(before.results.percent, s.results.percent)) c_.edt_percent->setText(s.results.percent);
    if (changed(before.precision, s.precision)) ShowIndex(c_.popbox_jingdu, static_cast<int>(s.precision));
    if (changed(before.precisionChooserShown, s.precisionChooserShown))
        c_.popbox_jingdu->setVisible(s.precisionChooserShown);
    if (changed(before.resultsShown, s.resultsShown)) {
        c_.cbt_compute->setEnabled(!s.resultsShown);
        c_.cbt_compute->setVisible(!s.resultsShown);
        c_.cbt_View->setVisible(s.resultsShown);
    }
    if (changed(ResultShown(before), ResultShown(s))) c_.cbt_Chart->setEnabled(ResultShown(s));
    if (changed(before.statusShown, s.statusShown)) {
        c_.img_logo->setVisible(!s.statusShown);
        c_.lb_shuoming->setVisible(s.statusShown);
    }
    if (changed(before.statusColour, s.statusColour)) SetTextColour(c_.lb_shuoming, s.statusColour);
    if (changed(before.statusText, s.statusText)) c_.lb_shuoming->setText(s.statusText);
}

template <typename Action>
void MainScreen::act(Action&& action, bool committed) {
    const MainScreenState before = state_;
    RunGuarded([&] { action(); }, [this](const QString& error) { ShowStatus(state_, error, kRed); });
    render(before, false);
    if (committed && !(before == state_)) workspace_.noteInputCommitted();
}

void MainScreen::connectHandlers() {
    LayerGrid* grid = c_.StringGrid_KC1;
    connect(c_.cbb_jmlx, &QComboBox::currentIndexChanged, this,
            [this](int i) { act([&] { ChangeSection(state_, ItemIndex<SectionType>(i, 2)); }); });
    connect(c_.cbe_dd, &ComboEdit::changed, this,
            [this] { act([&] { CommitDiameterText(state_, c_.cbe_dd->text()); }); });
    connect(c_.cbe_tyzd, &ComboEdit::changed, this,
            [this] { act([&] { CommitStraightText(state_, c_.cbe_tyzd->text()); }); });
    connect(c_.ckb_duanzhuxishu, &QCheckBox::toggled, this,
            [this](bool on) { act([&] { SetCoefficientOn(state_, on); }); });
    connect(c_.cbe_duanzhuxishu, &ComboEdit::changed, this,
            [this] { act([&] { CommitCoefficientText(state_, c_.cbe_duanzhuxishu->text()); }); });
    connect(c_.cbb_chezhuduanzhuquzhi, &QComboBox::currentIndexChanged, this,
            [this](int i) { act([&] { ChangeMode(state_, ItemIndex<ResistanceMode>(i, 3)); }); });
    connect(c_.cbb_chazhiyiju, &QComboBox::currentIndexChanged, this,
            [this](int i) { act([&] { ChangeBasis(state_, ItemIndex<InterpolationBasis>(i, 2)); }); });
    connect(c_.lb_chazhiyiju, &ClickLabel::doubleClicked, this,
            [this] { act([&] { ToggleBasisList(state_); }); });
    connect(c_.cbb_yanchengshu, &QComboBox::currentIndexChanged, this,
            [this](int i) { act([&] { ChangeLayerCount(state_, i + 1); }); });
    connect(c_.cbt_kuozhanbiaoge, &QPushButton::clicked, this,
            [this] { act([&] { ToggleExpanded(state_); }); });
    connect(grid, &LayerGrid::cellWritten, this, [this](int row, int column, const QString& text) {
        act([&] { SetCell(state_, row, static_cast<LayerColumn>(column), text); });
    });
    connect(grid, &LayerGrid::editingDone, this, [this] { act([&] { FinishCellEdit(state_); }); });
    connect(c_.cbt_JingDu, &QPushButton::clicked, this,
            [this] { act([&] { TogglePrecisionChooser(state_); }, false); });
    connect(c_.popbox_jingdu, &QComboBox::currentIndexChanged, this, [this](int i) {
        act([&] { state_.precision = ItemIndex<ResultPrecision>(i, 4); });
        if (state_.precisionChooserShown) compute();
    });
    connect(c_.cbt_compute, &QPushButton::clicked, this, [this] { compute(); });
    AddButtonKeys(this, c_.cbt_compute,
                  {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    connect(c_.cbt_View, &QPushButton::clicked, this, &MainScreen::viewRequested);
    connect(c_.cbt_YouHua, &QPushButton::clicked, this, &MainScreen::optimizeRequested);
    connect(c_.cbt_CopyRight, &QPushButton::clicked, this, &MainScreen::aboutRequested);
    connect(c_.cbt_tuichu, &QPushButton::clicked, this, &MainScreen::exitRequested);
    connect(c_.cbt_Chart, &QPushButton::clicked, this, &MainScreen::chartRequested);
    connect(c_.cbt_Checks, &QPushButton::clicked, this, &MainScreen::checksRequested);
    connect(c_.cbt_Piles, &QPushButton::clicked, this, &MainScreen::pilesRequested);
}

ComputeRun MainScreen::compute(BookEntry entry) {
    ComputeRun run;
    bool stopped = false;
    act(
        [&] {
            run = Compute(state_);
            if (!run.outcome.ok()) {
                stopped = true;
                return;
            }
            if (entry == BookEntry::None) return;
            const std::size_t n = run.request.layers.size();
            std::vector<GridRowTexts> rows(
                state_.rows.begin(), state_.rows.begin() + std::ptrdiff_t(std::min(n, state_.rows.size())));
            const QString time = BookFooterTime(QDateTime::currentDateTime(), QLocale::system());
            const PileRecord record = MakePileRecord(run.request, run.outcome.result, rows);
            // A pile opened from the list is changed in place.
            if (const qsizetype edited = workspace_.editedPile(); edited >= 0) {
                workspace_.replacePile(edited, run.request, record, time);
                if (state_.statusText.isEmpty())
                    ShowStatus(state_, PileEditNotice(workspace_.piles().at(edited).name), kBlack);
            } else {
                workspace_.addPile(run.request, record, time);
            }
            ShowResultsEntered(state_);
        },
        false);
    if (stopped) emit computeStopped();
    return run;
}

void MainScreen::load(const CandidatePile& pile) {
    act([&] { Load(state_, pile); });
}

void MainScreen::resetResults() {
    act([&] { ResetResults(state_); }, false);
}

CapacityRequest MainScreen::prepareForCandidates() {
    act([&] {
        state_.statusShown = true;
        ChangeLayerCount(state_, 1);
        ChangeMode(state_, ResistanceMode::Interpolated);
        ChangeBasis(state_, InterpolationBasis::RockStrength);
    });
    return RequestOf(state_);
}

void MainScreen::setChecks(const ChecksTexts& checks) {
    act([&] { SetChecks(state_, checks); });
}

void MainScreen::showStatus(const QString& text, Argb colour) {
    act([&] { ShowStatus(state_, text, colour); }, false);
}

void MainScreen::commitPendingEdits() {
    for (ComboEdit* edit : {c_.cbe_dd, c_.cbe_tyzd, c_.cbe_duanzhuxishu}) edit->commitTyped();
    c_.StringGrid_KC1->commitOpenEditor();
}

void MainScreen::restore(const MainScreenState& state) {
    state_ = state;
    render(state_, true);
}

QString PileEditNotice(const QString& name) {
    return QStringLiteral("正在修改 ") + name;
}

void MainScreen::openPile(const CapacityRequest& request, const QString& name) {
    const MainScreenState before = state_;
    state_ = StateOfInputs(request, state_.expanded);
    ShowStatus(state_, PileEditNotice(name), kBlack);
    render(before, false);
    workspace_.noteInputCommitted();
}

void MainScreen::showResultsEntered() {
    act([&] { ShowResultsEntered(state_); }, false);
}

}  // namespace ormolan
