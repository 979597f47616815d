#include "mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedLayout>
#include <algorithm>
#include <exception>

#include "aboutbox.h"
#include "layergrid.h"
#include "logo.h"
#include "optimizescreen.h"
#include "saveflow.h"
#include "viewerscreen.h"
#include "widgets.h"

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
Enum ItemIndex(const QComboBox* box, int last) {
    return static_cast<Enum>(std::clamp(box->currentIndex(), 0, last));
}

}  // namespace

TVarn_FRM_Tesk1::TVarn_FRM_Tesk1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("TVarn_FRM_Tesk1");
    setWindowTitle("Ormolan (JGJ/T72-2017)");
    setFixedSize(380, 800);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(12);
    setFont(font);

    screens_ = new QStackedLayout(this);
    screens_->setContentsMargins(0, 0, 0, 0);
    mainLayer_ = new QWidget(this);
    mainLayer_->setObjectName("MainFormLayer");
    spareLayer_ = new QWidget(this);
    spareLayer_->setObjectName("ComFormLayer");
    screens_->addWidget(mainLayer_);
    screens_->addWidget(spareLayer_);
    screens_->setCurrentWidget(mainLayer_);

    saveFlow_ = std::make_unique<SaveFlow>(this, appState_, books_, [this] { return viewerScreen(); });
    BuildMainScreen();
    FormCreate();
    ConnectHandlers();

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The handlers must not run while the controls are being destroyed (closing an open cell
// editor, for one, ends an edit).
TVarn_FRM_Tesk1::~TVarn_FRM_Tesk1() {
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
}

void TVarn_FRM_Tesk1::BuildMainScreen() {
    QWidget* s = mainLayer_;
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
    c_.cbb_jmlx->setCurrentIndex(0);
    c_.lb_dd = Label(g, "lb_dd", "桩  身   直   径 d (mm)", 8, 67, 200, 32);
    c_.cbe_dd = Place<ComboEdit>(g, "cbe_dd", 272, 67, 89, 32);
    c_.cbe_dd->addItems(
        {"1000", "1100", "1200", "1300", "1400", "1500", "1600", "1700", "1800", "1900", "2000"});
    c_.cbe_dd->selectItem(0);
    c_.lb_tyzd = Label(g, "lb_tyzd", "椭圆直段长度 c (mm)", 8, 102, 200, 32);
    c_.lb_tyzd->setEnabled(false);
    c_.cbe_tyzd = Place<ComboEdit>(g, "cbe_tyzd", 272, 102, 89, 32);
    c_.cbe_tyzd->addItems({"  100", "  200", "  300", "  400", "  500", "  600", "  700", "  800", "  900",
                           "1000", "1100", "1200"});
    c_.cbe_tyzd->selectItem(-1);
    c_.cbe_tyzd->setTextQuietly("0");
    c_.cbe_tyzd->setEnabled(false);

    // The rock layers.
    g = c_.gpb_yscs = Group(s, "gpb_yscs", "基岩参数", 5, 204, 370, 334);
    c_.lb_yanchengshu = Label(g, "lb_yanchengshu", "嵌岩段岩层数", 8, 32, 130, 32);
    c_.cbb_yanchengshu = Place<QComboBox>(g, "cbb_yanchengshu", 122, 32, 240, 32);
    for (int n = 1; n <= kMaxLayers; ++n) c_.cbb_yanchengshu->addItem(QString::number(n));
    c_.cbb_yanchengshu->setCurrentIndex(0);
    c_.lb_chezhuduanzhuquzhi = Label(g, "lb_chezhuduanzhuquzhi", "侧阻端阻取值", 8, 68, 130, 32);
    SetTextColour(c_.lb_chezhuduanzhuquzhi, kBlack);
    c_.cbb_chezhuduanzhuquzhi = Place<QComboBox>(g, "cbb_chezhuduanzhuquzhi", 122, 68, 240, 32);
    c_.cbb_chezhuduanzhuquzhi->addItems(ModeItems());
    c_.cbb_chezhuduanzhuquzhi->setCurrentIndex(static_cast<int>(ResistanceMode::Interpolated));
    c_.lb_chazhiyiju = Place<ClickLabel>(g, "lb_chazhiyiju", 8, 104, 130, 32);
    c_.lb_chazhiyiju->setText("自动插值依据");
    SetTextColour(c_.lb_chazhiyiju, kBlack);
    c_.cbb_chazhiyiju = Place<QComboBox>(g, "cbb_chazhiyiju", 122, 104, 240, 32);
    c_.cbb_chazhiyiju->addItems(BasisItems());
    c_.cbb_chazhiyiju->setCurrentIndex(0);
    c_.cbb_chazhiyiju->setEnabled(false);
    c_.ckb_duanzhuxishu = Place<WrapCheckBox>(g, "ckb_duanzhuxishu", 8, 142, 281, 40);
    c_.ckb_duanzhuxishu->setText("残渣厚度小于50mm的钻孔、冲孔灌注桩和无残渣挖孔桩");
    c_.cbt_kuozhanbiaoge = Button(g, "cbt_kuozhanbiaoge", kExpand, 320, 166, 40, 32);
    c_.lb_duanzhuxishu = Label(g, "lb_duanzhuxishu", "极限端阻力值调整系数", 32, 184, 169, 20);
    c_.lb_duanzhuxishu->setEnabled(false);
    c_.cbe_duanzhuxishu = Place<ComboEdit>(g, "cbe_duanzhuxishu", 210, 172, 70, 32);
    c_.cbe_duanzhuxishu->addItems({"1.0", "1.1", "1.2"});
    c_.cbe_duanzhuxishu->selectItem(1);
    c_.cbe_duanzhuxishu->setEnabled(false);
    c_.StringGrid_KC1 = Place<LayerGrid>(g, "StringGrid_KC1", 8, 208, 354, 120);

    // The results.
    g = c_.gpb_scjg = Group(s, "gpb_scjg", "计算结果", 5, 542, 370, 184);
    auto resultEdit = [g](const char* name, int y) {
        auto* edit = Place<QLineEdit>(g, name, 272, y, 89, 32);
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        SetPixelSize(edit, 18);
        SetTextColour(edit, kGreen);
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
    c_.popbox_jingdu->setCurrentIndex(static_cast<int>(ResultPrecision::Units));
    c_.popbox_jingdu->hide();

    // Bottom rows.
    c_.cbt_compute = Button(s, "cbt_compute", "计算", 40, 732, 100, 33);
    c_.cbt_View = Button(s, "cbt_View", "结果", 40, 732, 100, 33);
    c_.cbt_View->hide();
    c_.cbt_YouHua = Button(s, "cbt_YouHua", "★", 172, 738, 20, 20);
    SetPixelSize(c_.cbt_YouHua, 14);
    SetTextColour(c_.cbt_YouHua, kRed);
    c_.cbt_YouHua->setToolTip("筛选优化");
    c_.cbt_tuichu = Button(s, "cbt_tuichu", "退出", 224, 732, 100, 33);
    c_.img_logo = Label(s, "img_logo", QString(), 0, 768, 380, 32);
    c_.img_logo->setPixmap(LogoBanner(QSize(380, 32)));
    c_.lb_shuoming = Label(s, "lb_shuoming", QString(), 10, 768, 360, 33);
    SetTextColour(c_.lb_shuoming, kRed);
    c_.lb_shuoming->hide();
    c_.lb_shuoming->raise();
}

void TVarn_FRM_Tesk1::FormCreate() {
    appState_ = AppState{};
    sortState_ = SortState{};
    const QStringList defaults = {"1", "1.00", "中风化", "较完整", "0.65", "25.00", "9000.00", "800.00"};
    for (int column = 0; column < kInputColumns; ++column)
        c_.StringGrid_KC1->setCellText(0, column, defaults[column]);
    ApplyVisibleColumns();
}

template <typename Handler>
void TVarn_FRM_Tesk1::Guarded(Handler&& handler) {
    RunGuarded(handler, [this](const QString& error) { ShowStatus(error, kRed); });
}

void TVarn_FRM_Tesk1::ConnectHandlers() {
    auto on = [this](auto* sender, auto signal, void (TVarn_FRM_Tesk1::*handler)()) {
        connect(sender, signal, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    on(c_.cbb_jmlx, &QComboBox::currentIndexChanged, &TVarn_FRM_Tesk1::cbb_jmlxChange);
    on(c_.cbe_dd, &ComboEdit::changed, &TVarn_FRM_Tesk1::cbe_ddChange);
    on(c_.cbe_tyzd, &ComboEdit::changed, &TVarn_FRM_Tesk1::cbe_tyzdChange);
    on(c_.ckb_duanzhuxishu, &QCheckBox::toggled, &TVarn_FRM_Tesk1::ckb_duanzhuxishuChange);
    on(c_.cbe_duanzhuxishu, &ComboEdit::changed, &TVarn_FRM_Tesk1::cbe_duanzhuxishuChange);
    on(c_.cbb_chezhuduanzhuquzhi, &QComboBox::currentIndexChanged,
       &TVarn_FRM_Tesk1::cbb_chezhuduanzhuquzhiChange);
    on(c_.cbb_chazhiyiju, &QComboBox::currentIndexChanged, &TVarn_FRM_Tesk1::cbb_chazhiyijuChange);
    on(c_.lb_chazhiyiju, &ClickLabel::doubleClicked, &TVarn_FRM_Tesk1::lb_chazhiyijuDblClick);
    on(c_.cbb_yanchengshu, &QComboBox::currentIndexChanged, &TVarn_FRM_Tesk1::cbb_yanchengshuChange);
    on(c_.cbt_kuozhanbiaoge, &QPushButton::clicked, &TVarn_FRM_Tesk1::cbt_kuozhanbiaogeClick);
    on(c_.StringGrid_KC1, &LayerGrid::editingDone, &TVarn_FRM_Tesk1::StringGrid_KC1EditingDone);
    on(c_.cbt_JingDu, &QPushButton::clicked, &TVarn_FRM_Tesk1::cbt_JingDuClick);
    on(c_.popbox_jingdu, &QComboBox::currentIndexChanged, &TVarn_FRM_Tesk1::popbox_jingduChange);
    on(c_.cbt_compute, &QPushButton::clicked, &TVarn_FRM_Tesk1::cbt_computeClick);
    on(c_.cbt_View, &QPushButton::clicked, &TVarn_FRM_Tesk1::cbt_ViewClick);
    on(c_.cbt_YouHua, &QPushButton::clicked, &TVarn_FRM_Tesk1::cbt_YouHuaClick);
    on(c_.cbt_CopyRight, &QPushButton::clicked, &TVarn_FRM_Tesk1::cbt_CopyRightClick);
    on(c_.cbt_tuichu, &QPushButton::clicked, &TVarn_FRM_Tesk1::cbt_tuichuClick);
}

void TVarn_FRM_Tesk1::BuildHiddenScreens() {
    if (viewer_) return;
    viewer_ = new ViewerScreen(appState_, books_, this);
    optimize_ = new OptimizeScreen(this);
    screens_->insertWidget(1, viewer_);
    screens_->insertWidget(2, optimize_);
    const auto save = [this] { Guarded([this] { saveFlow_->cbt_SaveClick(); }); };
    connect(viewer_->cbt_Save, &QPushButton::clicked, this, save);
    connect(optimize_->cbt_YHsave, &QPushButton::clicked, this, save);
    saveFlow_->saveOptimizationLists = [this] { optimize_->SaveVisibleList(); };
    connect(viewer_, &ViewerScreen::exitRequested, this, [this] { ShowScreen(Screen::Main); });
    connect(optimize_, &OptimizeScreen::returnRequested, this, [this] {
        ShowScreen(Screen::Main);
        appState_.SaveTarget = 0;
    });
}

ViewerScreen* TVarn_FRM_Tesk1::viewerScreen() {
    BuildHiddenScreens();
    return viewer_;
}

OptimizeScreen* TVarn_FRM_Tesk1::optimizeScreen() {
    BuildHiddenScreens();
    return optimize_;
}

void TVarn_FRM_Tesk1::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, ToColor(0xFF00BFFFu));
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(rect(), gradient);
    if (!hiddenScreensPosted_) {
        hiddenScreensPosted_ = true;
        QMetaObject::invokeMethod(
            this, [this] { BuildHiddenScreens(); }, Qt::QueuedConnection);
    }
}

void TVarn_FRM_Tesk1::ShowScreen(Screen screen) {
    switch (screen) {
        case Screen::Main:
            screens_->setCurrentWidget(mainLayer_);
            break;
        case Screen::Viewer:
            screens_->setCurrentWidget(viewerScreen());
            break;
        case Screen::Optimize:
            screens_->setCurrentWidget(optimizeScreen());
            break;
    }
}

TVarn_FRM_Tesk1::Screen TVarn_FRM_Tesk1::currentScreen() const {
    if (viewer_ && screens_->currentWidget() == viewer_) return Screen::Viewer;
    if (optimize_ && screens_->currentWidget() == optimize_) return Screen::Optimize;
    return Screen::Main;
}

// ---- status line and results -------------------------------------------------------------

void TVarn_FRM_Tesk1::ShowStatus(const QString& text, Argb colour) {
    c_.img_logo->hide();
    c_.lb_shuoming->show();
    SetTextColour(c_.lb_shuoming, colour);
    c_.lb_shuoming->setText(text);
}

void TVarn_FRM_Tesk1::ResetResults() {
    c_.edt_Quk->clear();
    c_.edt_ra->clear();
    c_.edt_percent->clear();
    c_.cbt_compute->setEnabled(true);
    c_.cbt_compute->show();
    c_.cbt_View->hide();
}

void TVarn_FRM_Tesk1::SetInputColour(ScreenInput input, Argb colour) {
    switch (input) {
        case ScreenInput::None:
            break;
        case ScreenInput::Diameter:
            c_.cbe_dd->setFontColour(colour);
            break;
        case ScreenInput::StraightLength:
            c_.cbe_tyzd->setFontColour(colour);
            break;
        case ScreenInput::Coefficient:
            c_.cbe_duanzhuxishu->setFontColour(colour);
            break;
    }
}

void TVarn_FRM_Tesk1::ApplyVerdict(ComboEdit* input, const InputVerdict& verdict) {
    if (verdict.showStatus)
        ShowStatus(verdict.message, verdict.statusColour);
    else
        c_.lb_shuoming->clear();
    input->setFontColour(verdict.inputColour);
}

// ---- the compute action ------------------------------------------------------------------

CapacityRequest TVarn_FRM_Tesk1::ReadCapacityRequest() const {
    CapacityRequest request;
    request.section = ItemIndex<SectionType>(c_.cbb_jmlx, 2);
    request.sizeText1 = c_.cbe_dd->text();
    request.sizeText2 = c_.cbe_tyzd->text();
    request.mode = ItemIndex<ResistanceMode>(c_.cbb_chezhuduanzhuquzhi, 3);
    request.basis = ItemIndex<InterpolationBasis>(c_.cbb_chazhiyiju, 2);
    request.coefficientOn = c_.ckb_duanzhuxishu->isChecked();
    request.coefficientText = c_.cbe_duanzhuxishu->text();
    request.precision = ItemIndex<ResultPrecision>(c_.popbox_jingdu, 4);
    const int n = std::min(c_.cbb_yanchengshu->currentIndex() + 1, c_.StringGrid_KC1->rowCount());
    request.layers.resize(static_cast<size_t>(std::max(n, 0)));
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < kInputColumns; ++column)
            request.layers[static_cast<size_t>(row)][static_cast<size_t>(column)] =
                c_.StringGrid_KC1->cellText(row, column);
    return request;
}

void TVarn_FRM_Tesk1::ApplyCapacityOutcome(const CapacityOutcome& outcome) {
    LayerGrid* grid = c_.StringGrid_KC1;
    for (const ScreenWrite& write : outcome.writes) {
        switch (write.kind) {
            case ScreenWrite::Kind::ShowStatus:
                ShowStatus(write.text, write.colour);
                break;
            case ScreenWrite::Kind::EmptyStatus:
                c_.lb_shuoming->clear();
                break;
            case ScreenWrite::Kind::InputColour:
                SetInputColour(write.input, write.colour);
                break;
            case ScreenWrite::Kind::SizeTexts:
                c_.cbe_dd->setText(write.text);
                c_.cbe_tyzd->setText(write.text2);
                break;
            case ScreenWrite::Kind::EmptyResultCells:
                for (int row = 0; row < std::min(write.row, grid->rowCount()); ++row)
                    for (int column = kInputColumns; column < kGridColumns; ++column)
                        grid->setCellText(row, column, {});
                break;
            case ScreenWrite::Kind::Cell:
                grid->setCellText(write.row, write.column, write.text);
                break;
        }
    }
    if (outcome.stop) {
        ShowStatus(outcome.stop->message, kRed);
        SetInputColour(outcome.stop->input, kRed);
        optimizeScreen()->ShowStatus(kStopNotice, kRed);
        return;
    }
    for (QLineEdit* edit : {c_.edt_Quk, c_.edt_ra, c_.edt_percent}) SetTextColour(edit, outcome.resultColour);
    c_.edt_Quk->setText(outcome.texts.qu);
    c_.edt_ra->setText(outcome.texts.ra);
    c_.edt_percent->setText(outcome.texts.percent);
}

void TVarn_FRM_Tesk1::cbt_computeClick() {
    Guarded([this] {
        ResetResults();
        const CapacityRequest request = ReadCapacityRequest();
        const CapacityOutcome outcome = ComputeCapacity(request);
        ApplyCapacityOutcome(outcome);
        if (outcome.ok()) AddPileToBooks(request, outcome.result);
    });
}

void TVarn_FRM_Tesk1::AddPileToBooks(const CapacityRequest& request, const CapacityResult& result) {
    if (appState_.SaveTarget != 0) return;
    std::vector<GridRowTexts> rows(request.layers.size());
    for (size_t row = 0; row < rows.size(); ++row)
        for (int column = 0; column < kGridColumns; ++column)
            rows[row][size_t(column)] = c_.StringGrid_KC1->cellText(int(row), column);
    const QString time = BookFooterTime(QDateTime::currentDateTime(), QLocale::system());
    const BooksEdit edit = ormolan::AddPileToBooks(appState_, books_.table, books_.text,
                                                   MakePileRecord(request, result, rows), time);
    c_.cbt_compute->setEnabled(false);
    c_.cbt_compute->hide();
    c_.cbt_View->show();
    viewerScreen()->ShowAddedPile(edit);
    c_.popbox_jingdu->hide();
}

// ---- change rules of the inputs ----------------------------------------------------------

bool TVarn_FRM_Tesk1::Expanded() const {
    return c_.cbt_kuozhanbiaoge->text() == kCollapse;
}

void TVarn_FRM_Tesk1::ApplyVisibleColumns() {
    c_.StringGrid_KC1->setVisibleColumns(
        VisibleColumns(ItemIndex<ResistanceMode>(c_.cbb_chezhuduanzhuquzhi, 3),
                       ItemIndex<InterpolationBasis>(c_.cbb_chazhiyiju, 2), Expanded()));
}

void TVarn_FRM_Tesk1::cbb_jmlxChange() {
    const SectionInputs inputs = SectionInputsFor(ItemIndex<SectionType>(c_.cbb_jmlx, 2));
    c_.lb_dd->setText(inputs.diameterLabel);
    c_.lb_tyzd->setText(inputs.straightLabel);
    c_.lb_tyzd->setEnabled(inputs.straightEnabled);
    c_.cbe_tyzd->setEnabled(inputs.straightEnabled);
    c_.cbe_tyzd->replaceItems(inputs.straightItems);
    if (inputs.straightItemIndex >= 0)
        c_.cbe_tyzd->selectItem(inputs.straightItemIndex);
    else
        c_.cbe_tyzd->setText(inputs.straightText);
    ResetResults();
}

void TVarn_FRM_Tesk1::cbe_ddChange() {
    ResetResults();
    ApplyVerdict(c_.cbe_dd, DiameterRule(c_.cbe_dd->text()));
}

void TVarn_FRM_Tesk1::cbe_tyzdChange() {
    ResetResults();
    ApplyVerdict(c_.cbe_tyzd, StraightLengthRule(c_.cbe_tyzd->text()));
}

void TVarn_FRM_Tesk1::ckb_duanzhuxishuChange() {
    const bool ticked = c_.ckb_duanzhuxishu->isChecked();
    c_.lb_duanzhuxishu->setEnabled(ticked);
    c_.cbe_duanzhuxishu->setEnabled(ticked);
    ResetResults();
}

void TVarn_FRM_Tesk1::cbe_duanzhuxishuChange() {
    ResetResults();
    ApplyVerdict(c_.cbe_duanzhuxishu, CoefficientRule(c_.cbe_duanzhuxishu->text()));
}

void TVarn_FRM_Tesk1::cbb_chezhuduanzhuquzhiChange() {
    const auto mode = ItemIndex<ResistanceMode>(c_.cbb_chezhuduanzhuquzhi, 3);
    ApplyVisibleColumns();
    const EnabledStates states = EnabledStatesFor(mode, c_.ckb_duanzhuxishu->isChecked());
    c_.lb_chazhiyiju->setEnabled(states.basisLabel);
    if (states.basisListDisabled) c_.cbb_chazhiyiju->setEnabled(false);
    c_.ckb_duanzhuxishu->setEnabled(states.coefficientSwitch);
    c_.lb_duanzhuxishu->setEnabled(states.coefficientInput);
    c_.cbe_duanzhuxishu->setEnabled(states.coefficientInput);
    SetTextColour(c_.lb_chezhuduanzhuquzhi, ModeLabelColour(mode));
    const InputVerdict status = ModeStatus(mode);
    ShowStatus(status.message, status.statusColour);
    ResetResults();
}

void TVarn_FRM_Tesk1::cbb_chazhiyijuChange() {
    ApplyVisibleColumns();
    SetTextColour(c_.lb_chazhiyiju, BasisLabelColour(ItemIndex<InterpolationBasis>(c_.cbb_chazhiyiju, 2)));
    // The list can be operated only outside mode 0, where this equals the mode's states;
    // code that changes the basis in mode 0 keeps that mode's states.
    const EnabledStates states = EnabledStatesFor(ItemIndex<ResistanceMode>(c_.cbb_chezhuduanzhuquzhi, 3),
                                                  c_.ckb_duanzhuxishu->isChecked());
    c_.lb_chazhiyiju->setEnabled(states.basisLabel);
    c_.ckb_duanzhuxishu->setEnabled(states.coefficientSwitch);
    c_.lb_duanzhuxishu->setEnabled(states.coefficientInput);
    c_.cbe_duanzhuxishu->setEnabled(states.coefficientInput);
    ResetResults();
}

void TVarn_FRM_Tesk1::lb_chazhiyijuDblClick() {
    c_.cbb_chazhiyiju->setEnabled(!c_.cbb_chazhiyiju->isEnabled());
}

void TVarn_FRM_Tesk1::cbb_yanchengshuChange() {
    const int n = std::clamp(c_.cbb_yanchengshu->currentIndex() + 1, 1, kMaxLayers);
    c_.StringGrid_KC1->setLayerCount(n);
    for (int row = 0; row < n; ++row) c_.StringGrid_KC1->setCellText(row, 0, QString::number(row + 1));
    ResetResults();
}

void TVarn_FRM_Tesk1::cbt_kuozhanbiaogeClick() {
    const QString text = c_.cbt_kuozhanbiaoge->text();
    if (text == kExpand)
        c_.cbt_kuozhanbiaoge->setText(kCollapse);
    else if (text == kCollapse)
        c_.cbt_kuozhanbiaoge->setText(kExpand);
    else
        return;
    ApplyVisibleColumns();
}

void TVarn_FRM_Tesk1::StringGrid_KC1EditingDone() {
    ResetResults();
}

void TVarn_FRM_Tesk1::cbt_JingDuClick() {
    c_.popbox_jingdu->setVisible(c_.popbox_jingdu->isHidden());
}

void TVarn_FRM_Tesk1::popbox_jingduChange() {
    if (!c_.popbox_jingdu->isHidden()) cbt_computeClick();
}

// ---- screens, About box, exit -------------------------------------------------------------

void TVarn_FRM_Tesk1::cbt_ViewClick() {
    ShowScreen(Screen::Viewer);
    viewer_->RelayoutMemos();
}

void TVarn_FRM_Tesk1::cbt_YouHuaClick() {
    ShowScreen(Screen::Optimize);
    appState_.SaveTarget = 1;
}

void TVarn_FRM_Tesk1::cbt_CopyRightClick() {
    if (!about_) about_ = std::make_unique<TVarn_CZL_FRM_CopyRight>();
    about_->show();
    about_->raise();
    about_->activateWindow();
}

void TVarn_FRM_Tesk1::cbt_tuichuClick() {
    close();
}

void TVarn_FRM_Tesk1::closeEvent(QCloseEvent* event) {
    if (about_) about_->hide();
    QWidget::closeEvent(event);
}

}  // namespace ormolan
