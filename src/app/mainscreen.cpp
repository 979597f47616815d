/*
 * Runs the main input screen: fixed-position controls that mirror one state object, `state_`. A
 * signal from a control goes to act(), which copies the state, lets a rule function change it and
 * has render() write just the differing fields back to the controls. Because render() sets
 * controls quietly, a rule may change other fields without setting off further rules. compute()
 * takes the same path and, when asked to enter the result, also stores the pile in the workspace.
 * Most calls from outside use act() too, while restore() and openPile() replace the state whole
 * and render it themselves.
 */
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
#include "objectnames.h"
#include "project/projectfile.h"
#include "widgets.h"
#include "workspace/ground.h"
#include "workspace/workspace.h"

namespace ormolan {
namespace {

namespace names = objectnames::mainscreen;

constexpr Argb kBlueViolet = 0xFF8A2BE2u;
constexpr QStringView kExpand = u"展开";
constexpr QStringView kCollapse = u"折叠";
// The lines under the results (in the result group): the standard and the article as
// designed, or, with the line of JGJ 94-2008 below them, each a little higher and lower.
constexpr int kMethodLineTop = 168;
// The group is 184 high and the method line takes 168 to 184, so the two labels above must end at
// 168: 134 to 151 and 151 to 168. Without that line they get their taller boxes back, which
// overlap by 11 pixels; the text is centred in each, so the lines themselves stay 20 apart.
void PlaceStandardLines(QLabel* standard, QLabel* article, bool withMethodLine) {
    if (withMethodLine) {
        standard->setGeometry(8, 134, 360, 17);
        article->setGeometry(8, 151, 360, 17);
    } else {
        standard->setGeometry(8, 134, 360, 31);
        article->setGeometry(8, 154, 360, 31);
    }
}

// Turns a list position into an enumerator, which holds only while the items stand in the order of
// the enumerators' values. A combo box reports -1 when nothing is selected; the clamp makes that
// 0, and a position past `last` becomes `last`, so the cast stays within 0 to `last`.
template <typename Enum>
Enum ItemIndex(int index, int last) {
    return static_cast<Enum>(std::clamp(index, 0, last));
}

// Sets a drop-down list's item from the state: no change rule runs for it.
void ShowIndex(QComboBox* box, int index) {
    if (box->currentIndex() == index) return;
    // Without the block, currentIndexChanged would enter act() again in the middle of a render,
    // and a rule would run on a state that is only partly shown.
    const QSignalBlocker block(box);
    box->setCurrentIndex(index);
}

}  // namespace

// The order matters. A combo box selects its first item, and signals it, as soon as items are
// added to it, so the handlers are connected last, when the lists are filled and the controls
// already show the start state.
MainScreen::MainScreen(Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace), state_(StartState()) {
    setObjectName(names::kScreen);
    build();
    render(state_, true);
    connectHandlers();
}

// The handlers must not run while the controls are being destroyed (closing an open cell
// editor, for one, ends an edit).
MainScreen::~MainScreen() {
    // The children are destroyed by the base class, after this class's members are gone, so a late
    // signal would reach a handler whose `state_` no longer exists.
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
}

// Positions are relative to the parent widget: the diameter field at (272, 67) in a group at (5,
// 56) stands at (277, 123) on the screen. `g` is set to each group in turn, so a control must be
// placed before `g` moves on. Selections made here are provisional, since the full render that
// follows writes the state's values over them.
void MainScreen::build() {
    QWidget* s = this;
    c_.title = Place<QLabel>(s, names::kTitle, "Ormolan", 80, 10, 210, 33);
    SetPixelSize(c_.title, 24);
    SetTextColour(c_.title, kBlueViolet);
    c_.title->setAlignment(Qt::AlignCenter);
    c_.aboutButton = Place<QPushButton>(s, names::kAboutButton, "©", 336, 6, 21, 21);
    c_.aboutButton->setToolTip("版权信息");

    // The pile section.
    QGroupBox* g = c_.sectionGroup = PlaceGroup(s, names::kSectionGroup, "基桩参数", 5, 56, 370, 145);
    c_.sectionLabel = Place<QLabel>(g, names::kSectionLabel, "桩身截面类型", 8, 32, 200, 32);
    c_.sectionList = Place<QComboBox>(g, names::kSectionList, 272, 32, 89, 32);
    c_.sectionList->addItems(SectionItems());
    c_.diameterLabel = Place<QLabel>(g, names::kDiameterLabel, QString(), 8, 67, 200, 32);
    c_.diameterEdit = Place<ComboEdit>(g, names::kDiameterEdit, 272, 67, 89, 32);
    c_.diameterEdit->addItems(DiameterItems());
    c_.diameterEdit->selectItem(0);
    c_.straightLabel = Place<QLabel>(g, names::kStraightLabel, QString(), 8, 102, 200, 32);
    c_.straightEdit = Place<ComboEdit>(g, names::kStraightEdit, 272, 102, 89, 32);

    // The rock layers.
    g = c_.rockGroup = PlaceGroup(s, names::kRockGroup, "基岩参数", 5, 204, 370, 334);
    c_.layerCountLabel = Place<QLabel>(g, names::kLayerCountLabel, "嵌岩段岩层数", 8, 32, 130, 32);
    c_.layerCountList = Place<QComboBox>(g, names::kLayerCountList, 122, 32, 240, 32);
    // The item at index i reads i + 1. render() subtracts one to find the item for a layer count
    // and the handler adds one back, so the list has to begin at 1 without gaps.
    for (int n = 1; n <= kMaxLayers; ++n) c_.layerCountList->addItem(QString::number(n));
    c_.modeLabel = Place<QLabel>(g, names::kModeLabel, "侧阻端阻取值", 8, 68, 130, 32);
    c_.modeList = Place<QComboBox>(g, names::kModeList, 122, 68, 240, 32);
    c_.modeList->addItems(ModeItems());
    c_.basisLabel = Place<ClickLabel>(g, names::kBasisLabel, 8, 104, 130, 32);
    c_.basisLabel->setText("自动插值依据");
    c_.basisList = Place<QComboBox>(g, names::kBasisList, 122, 104, 240, 32);
    c_.basisList->addItems(BasisItems());
    // The list is unlocked by a double click on its label: both say so.
    c_.basisLabel->setToolTip("双击此标签可选择插值依据");
    c_.basisList->setToolTip("双击此标签可选择插值依据");
    c_.coefficientSwitch = Place<WrapCheckBox>(g, names::kCoefficientSwitch, 8, 142, 281, 40);
    c_.coefficientSwitch->setText("残渣厚度小于50mm的钻孔、冲孔灌注桩和无残渣挖孔桩");
    c_.expandButton = Place<QPushButton>(g, names::kExpandButton, kExpand.toString(), 320, 166, 40, 32);
    c_.coefficientLabel =
        Place<QLabel>(g, names::kCoefficientLabel, "极限端阻力值调整系数", 32, 184, 169, 20);
    c_.coefficientEdit = Place<ComboEdit>(g, names::kCoefficientEdit, 210, 172, 70, 32);
    c_.coefficientEdit->addItems({"1.0", "1.1", "1.2"});
    c_.coefficientEdit->selectItem(1);
    c_.layerGrid = Place<LayerGrid>(g, names::kLayerGrid, 8, 208, 354, 120);

    // The results.
    g = c_.resultGroup = PlaceGroup(s, names::kResultGroup, "计算结果", 5, 542, 370, 184);
    auto resultEdit = [g](const char* name, int y) {
        auto* edit = Place<QLineEdit>(g, name, 272, y, 89, 32);
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        SetPixelSize(edit, 18);
        return edit;
    };
    c_.quLabel = Place<QLabel>(g, names::kQuLabel, "单桩竖向极限承载力值 Qu(kN)", 8, 32, 260, 33);
    c_.quField = resultEdit(names::kQuField, 32);
    c_.raLabel = Place<QLabel>(g, names::kRaLabel, "单桩竖向承载力特征值 Ra(kN)", 8, 67, 260, 33);
    c_.raField = resultEdit(names::kRaField, 67);
    c_.endShareLabel = Place<QLabel>(g, names::kEndShareLabel, "其中桩端端阻力所占百分比为", 8, 102, 260, 33);
    c_.endShareField = resultEdit(names::kEndShareField, 102);
    c_.standardLabel = Place<QLabel>(g, names::kStandardLabel, "《高层建筑岩土工程勘察标准》(JGJ/T72-2017)",
                                     8, 134, 360, 31);
    c_.standardLabel->setAlignment(Qt::AlignCenter);
    c_.articleLabel =
        Place<QLabel>(g, names::kArticleLabel, "估算单桩竖向承载力依据：第8.3.12条", 8, 154, 360, 31);
    c_.articleLabel->setAlignment(Qt::AlignCenter);
    // Shown in the room the standard's two lines give up while it is (placeStandardLines).
    c_.methodLine = Place<QLabel>(g, names::kMethodLine, QString(), 8, kMethodLineTop, 360, 16);
    c_.methodLine->setAlignment(Qt::AlignCenter);
    c_.methodLine->hide();
    c_.precisionButton = Place<QPushButton>(g, names::kPrecisionButton, "≈", 340, 10, 21, 21);
    c_.precisionButton->setToolTip("调整精度");
    c_.precisionChooser = Place<QComboBox>(g, names::kPrecisionChooser, 250, 0, 90, 32);
    c_.precisionChooser->addItems(PrecisionItems());
    c_.checksButton = Place<QPushButton>(g, names::kChecksButton, "验算", 190, 6, 52, 24);
    c_.checksButton->setToolTip("土层与验算");

    // Bottom rows.
    c_.computeButton = Place<QPushButton>(s, names::kComputeButton, "计算", 40, 732, 100, 33);
    // Has the same rectangle as the compute button. render() shows one or the other by
    // `resultsShown`, so the two are never meant to be visible together.
    c_.viewButton = Place<QPushButton>(s, names::kViewButton, "结果", 40, 732, 100, 33);
    c_.optimizeButton = Place<QPushButton>(s, names::kOptimizeButton, "★", 172, 738, 20, 20);
    SetPixelSize(c_.optimizeButton, 14);
    SetTextColour(c_.optimizeButton, kRed);
    c_.optimizeButton->setToolTip("筛选优化");
    c_.exitButton = Place<QPushButton>(s, names::kExitButton, "退出", 224, 732, 100, 33);
    c_.chartButton = Place<QPushButton>(s, names::kChartButton, "曲线", 332, 732, 40, 33);
    c_.chartButton->setToolTip("承载力曲线");
    // The title row, between the title's label (80..290) and "©".
    c_.pileListButton = Place<QPushButton>(s, names::kPileListButton, "桩表", 294, 6, 38, 21);
    c_.pileListButton->setToolTip("桩表：打开、修改、删除和导入桩");
    // Shares the bottom row with the status line; `statusShown` decides in render() which of them
    // is visible.
    c_.logo = Place<QLabel>(s, names::kLogo, QString(), 0, 768, 380, 32);
    c_.logo->setPixmap(LogoBanner(QSize(380, 32)));
    // A message too long for the line is elided in the middle, the whole of it in the hint.
    c_.statusLine = Place<ElideLabel>(s, names::kStatusLine, 10, 768, 360, 33);
    c_.statusLine->raise();
}

// Shows the fields of the state that differ from `before` (all of them with `all`). Setting a
// control from the state runs none of its change rules.
void MainScreen::render(const MainScreenState& before, bool all) {
    // With `all` set, `before` is not decisive and may be `state_` itself, as in the constructor
    // and restore(). A new field of the state needs its own test here, or a change to it will not
    // reach the screen.
    const MainScreenState& s = state_;
    auto changed = [all](const auto& a, const auto& b) { return all || !(a == b); };

    if (changed(before.section, s.section)) ShowIndex(c_.sectionList, static_cast<int>(s.section));
    if (changed(before.diameterLabel, s.diameterLabel)) c_.diameterLabel->setText(s.diameterLabel);
    if (changed(before.diameterText, s.diameterText)) c_.diameterEdit->setTextQuietly(s.diameterText);
    if (changed(before.diameterColour, s.diameterColour)) c_.diameterEdit->setFontColour(s.diameterColour);
    if (changed(before.straightLabel, s.straightLabel)) c_.straightLabel->setText(s.straightLabel);
    if (changed(before.diameterLabel, s.diameterLabel) || changed(before.straightLabel, s.straightLabel))
        NameControlsByLabels(c_.sectionGroup);  // the fields are named by what their labels show
    if (changed(before.straightEnabled, s.straightEnabled)) {
        c_.straightLabel->setEnabled(s.straightEnabled);
        c_.straightEdit->setEnabled(s.straightEnabled);
    }
    // New items come first because `straightItem` is an index into the new list. The choice is
    // then set again even if text and index are the same as before, so that the field does not
    // depend on what the replacement left in it.
    const bool newItems = changed(before.straightItems, s.straightItems);
    if (newItems) c_.straightEdit->replaceItems(s.straightItems);
    if (newItems || changed(before.straightText, s.straightText) ||
        changed(before.straightItem, s.straightItem)) {
        // A negative `straightItem` means that the value is no item of the list, and the text is
        // shown as it stands.
        if (s.straightItem >= 0)
            c_.straightEdit->selectItem(s.straightItem);
        else
            c_.straightEdit->setTextQuietly(s.straightText);
    }
    if (changed(before.straightColour, s.straightColour)) c_.straightEdit->setFontColour(s.straightColour);

    if (changed(before.layerCount, s.layerCount)) ShowIndex(c_.layerCountList, s.layerCount - 1);
    if (changed(before.mode, s.mode)) ShowIndex(c_.modeList, static_cast<int>(s.mode));
    if (changed(before.modeLabelColour, s.modeLabelColour)) SetTextColour(c_.modeLabel, s.modeLabelColour);
    if (changed(before.basis, s.basis)) ShowIndex(c_.basisList, static_cast<int>(s.basis));
    if (changed(before.basisLabelEnabled, s.basisLabelEnabled))
        c_.basisLabel->setEnabled(s.basisLabelEnabled);
    if (changed(before.basisLabelColour, s.basisLabelColour))
        SetTextColour(c_.basisLabel, s.basisLabelColour);
    if (changed(before.basisListEnabled, s.basisListEnabled)) c_.basisList->setEnabled(s.basisListEnabled);
    if (changed(before.coefficientOn, s.coefficientOn)) {
        // setChecked() emits toggled, which is connected to SetCoefficientOn; the block keeps
        // showing the state from being taken as a click by the user.
        const QSignalBlocker block(c_.coefficientSwitch);
        c_.coefficientSwitch->setChecked(s.coefficientOn);
    }
    if (changed(before.coefficientSwitchEnabled, s.coefficientSwitchEnabled))
        c_.coefficientSwitch->setEnabled(s.coefficientSwitchEnabled);
    if (changed(before.coefficientInputEnabled, s.coefficientInputEnabled)) {
        c_.coefficientLabel->setEnabled(s.coefficientInputEnabled);
        c_.coefficientEdit->setEnabled(s.coefficientInputEnabled);
    }
    if (changed(before.coefficientText, s.coefficientText))
        c_.coefficientEdit->setTextQuietly(s.coefficientText);
    if (changed(before.coefficientColour, s.coefficientColour))
        c_.coefficientEdit->setFontColour(s.coefficientColour);
    if (changed(before.expanded, s.expanded))
        c_.expandButton->setText((s.expanded ? kCollapse : kExpand).toString());
    // The visible columns follow from mode, basis and expansion together, so a change in one of
    // the three is enough to work them out anew.
    if (changed(before.mode, s.mode) || changed(before.basis, s.basis) ||
        changed(before.expanded, s.expanded))
        c_.layerGrid->setVisibleColumns(VisibleColumns(s));
    if (changed(before.rows, s.rows)) c_.layerGrid->showRows(s.rows);
    // Rows derived from a borehole are not for editing by hand: while `derivedFrom` names one, the
    // layer count and the grid are locked. Clearing the name unlocks both and leaves the rows as
    // they are.
    if (changed(before.derivedFrom, s.derivedFrom)) {
        c_.layerCountList->setEnabled(s.derivedFrom.isEmpty());
        c_.layerGrid->setReadOnly(!s.derivedFrom.isEmpty());
    }

    if (changed(before.resultColour, s.resultColour))
        for (QLineEdit* edit : {c_.quField, c_.raField, c_.endShareField})
            SetTextColour(edit, s.resultColour);
    if (changed(before.results.qu, s.results.qu)) c_.quField->setText(s.results.qu);
    if (changed(before.results.ra, s.results.ra)) c_.raField->setText(s.results.ra);
    if (changed(before.results.percent, s.results.percent)) c_.endShareField->setText(s.results.percent);
    // Text, hint and colour are compared as one value, and the labels above are moved in the same
    // step, so the line cannot appear without the room made for it.
    if (changed(before.methodLine, s.methodLine)) {
        const MethodLine& line = s.methodLine;
        c_.methodLine->setText(line.text);
        c_.methodLine->setToolTip(line.hint);
        SetTextColour(c_.methodLine, line.colour);
        c_.methodLine->setVisible(line.shown());
        PlaceStandardLines(c_.standardLabel, c_.articleLabel, line.shown());
    }
    if (changed(before.precision, s.precision)) ShowIndex(c_.precisionChooser, static_cast<int>(s.precision));
    if (changed(before.precisionChooserShown, s.precisionChooserShown))
        c_.precisionChooser->setVisible(s.precisionChooserShown);
    if (changed(before.resultsShown, s.resultsShown)) {
        c_.computeButton->setEnabled(!s.resultsShown);
        c_.computeButton->setVisible(!s.resultsShown);
        c_.viewButton->setVisible(s.resultsShown);
    }
    // Compares the answer of ResultShown for both states rather than single fields, so the chart
    // button is touched only when that answer changes.
    if (changed(ResultShown(before), ResultShown(s))) c_.chartButton->setEnabled(ResultShown(s));
    if (changed(before.statusShown, s.statusShown)) {
        c_.logo->setVisible(!s.statusShown);
        c_.statusLine->setVisible(s.statusShown);
    }
    if (changed(before.statusColour, s.statusColour)) SetTextColour(c_.statusLine, s.statusColour);
    if (changed(before.statusText, s.statusText)) c_.statusLine->setText(s.statusText);
}

// The one path by which a handler changes the state. Nothing is rolled back on an error: what the
// action had changed by then stays, the message is added in red, and both are rendered. With
// `committed` the workspace is told of the input, but only if the state really differs from the
// copy; callers pass false for changes that are not input, such as a status message.
template <typename Action>
void MainScreen::act(Action&& action, bool committed) {
    const MainScreenState before = state_;
    // Exceptions must not travel through Qt's signal delivery, so they are turned into a status
    // message here.
    RunGuarded([&] { action(); }, [this](const QString& error) { ShowStatus(state_, error, kRed); });
    render(before, false);
    if (committed && !(before == state_)) workspace_.noteInputCommitted();
}

// Each handler reads the signal's value and leaves the work to a rule function inside act(). The
// bounds given to ItemIndex are the highest list positions, so 2 admits the values 0 to 2; adding
// an item to such a list means raising its bound as well, or the new item is taken for the one
// before it.
void MainScreen::connectHandlers() {
    LayerGrid* grid = c_.layerGrid;
    connect(c_.sectionList, &QComboBox::currentIndexChanged, this,
            [this](int i) { act([&] { ChangeSection(state_, ItemIndex<SectionType>(i, 2)); }); });
    connect(c_.diameterEdit, &ComboEdit::changed, this,
            [this](const QString& text) { act([&] { CommitDiameterText(state_, text); }); });
    connect(c_.straightEdit, &ComboEdit::changed, this,
            [this](const QString& text) { act([&] { CommitStraightText(state_, text); }); });
    connect(c_.coefficientSwitch, &QCheckBox::toggled, this,
            [this](bool on) { act([&] { SetCoefficientOn(state_, on); }); });
    connect(c_.coefficientEdit, &ComboEdit::changed, this,
            [this](const QString& text) { act([&] { CommitCoefficientText(state_, text); }); });
    connect(c_.modeList, &QComboBox::currentIndexChanged, this,
            [this](int i) { act([&] { ChangeMode(state_, ItemIndex<ResistanceMode>(i, 3)); }); });
    connect(c_.basisList, &QComboBox::currentIndexChanged, this,
            [this](int i) { act([&] { ChangeBasis(state_, ItemIndex<InterpolationBasis>(i, 2)); }); });
    connect(c_.basisLabel, &ClickLabel::doubleClicked, this,
            [this] { act([&] { ToggleBasisList(state_); }); });
    connect(c_.layerCountList, &QComboBox::currentIndexChanged, this,
            [this](int i) { act([&] { ChangeLayerCount(state_, i + 1); }); });
    connect(c_.expandButton, &QPushButton::clicked, this, [this] { act([&] { ToggleExpanded(state_); }); });
    // Writing a cell and ending the edit are separate signals with separate rules: the first
    // stores the text of one cell, the second runs once the editing is done.
    connect(grid, &LayerGrid::cellWritten, this, [this](int row, int column, const QString& text) {
        act([&] { SetCell(state_, row, static_cast<LayerColumn>(column), text); });
    });
    connect(grid, &LayerGrid::editingDone, this, [this] { act([&] { FinishCellEdit(state_); }); });
    connect(c_.precisionButton, &QPushButton::clicked, this,
            [this] { act([&] { TogglePrecisionChooser(state_); }, false); });
    // The new precision is stored and rendered first, and compute() follows outside that act()
    // because it runs one of its own. It is skipped while the chooser is hidden.
    connect(c_.precisionChooser, &QComboBox::currentIndexChanged, this, [this](int i) {
        act([&] { state_.precision = ItemIndex<ResultPrecision>(i, 4); });
        if (state_.precisionChooserShown) compute();
    });
    connect(c_.computeButton, &QPushButton::clicked, this, [this] { compute(); });
    // Qt has separate codes for the main Return key and the Enter key of the number pad, so both
    // are bound.
    AddButtonKeys(this, c_.computeButton,
                  {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    // The buttons from here on change nothing in `state_`; they only pass the request on as a
    // signal of the screen.
    connect(c_.viewButton, &QPushButton::clicked, this, &MainScreen::viewRequested);
    connect(c_.optimizeButton, &QPushButton::clicked, this, &MainScreen::optimizeRequested);
    connect(c_.aboutButton, &QPushButton::clicked, this, &MainScreen::aboutRequested);
    connect(c_.exitButton, &QPushButton::clicked, this, &MainScreen::exitRequested);
    connect(c_.chartButton, &QPushButton::clicked, this, &MainScreen::chartRequested);
    connect(c_.checksButton, &QPushButton::clicked, this, &MainScreen::checksRequested);
    connect(c_.pileListButton, &QPushButton::clicked, this, &MainScreen::pilesRequested);
}

// Computes from the state and, unless `entry` is None, enters the pile: in place of the one being
// edited, or as a new one. A failed computation or a refused replacement ends the action early and
// is announced by computeStopped. The returned run is the last one made, so after a refusal it
// still holds the outcome that was computed.
ComputeRun MainScreen::compute(BookEntry entry) {
    ComputeRun run;
    bool stopped = false;
    computing_ = true;
    act(
        [&] {
            run = Compute(state_);
            if (!run.outcome.ok()) {
                stopped = true;
                return;
            }
            // The result is shown but not stored: the list of piles stays as it is and
            // ShowResultsEntered is not reached.
            if (entry == BookEntry::None) return;
            // Takes the grid rows that belong to the request's layers: with 3 layers and 5 rows,
            // the first 3. The smaller of the two counts keeps the end of the range inside `rows`.
            const std::size_t n = run.request.layers.size();
            std::vector<GridRowTexts> rows(
                state_.rows.begin(), state_.rows.begin() + std::ptrdiff_t(std::min(n, state_.rows.size())));
            const QString time = BookFooterTime(QDateTime::currentDateTime(), QLocale::system());
            ComputedPile pile = ComputedPileOf(run.request, run.outcome, rows);
            // A pile opened from the list is changed in place.
            if (const qsizetype edited = workspace_.editedPile(); edited >= 0) {
                // Read before the replacement, which writes to this very entry; afterwards it
                // would no longer tell how the pile stood.
                const bool placed = workspace_.piles().at(edited).entry.placement.has_value();
                // An empty text means success. On a fault the results are cleared, so that the
                // screen does not show figures the list has not accepted.
                if (const QString fault = workspace_.replacePile(edited, run.request, std::move(pile), time);
                    !fault.isEmpty()) {
                    ResetResults(state_);
                    ShowStatus(state_, fault, kRed);
                    stopped = true;
                    return;
                }
                const ListedPile& listed = workspace_.piles().at(edited);
                if (placed && listed.onGround) {
                    // Derived anew on its boreholes: another one may govern now; the screen
                    // shows the pile as the list holds it.
                    const QString borehole = listed.onGround->governingCase().derivation.borehole;
                    // If the screen's rows came from borehole A and B now governs, the rows of B
                    // are shown and computed again, so that screen, list and returned run agree.
                    // The same happens when the borehole is unchanged but the request in the list
                    // differs from the one computed.
                    if (!SameRequest(listed.entry.request, run.request) || borehole != state_.derivedFrom) {
                        ShowDerivedRows(state_, listed.entry.request, borehole);
                        run = Compute(state_);
                    }
                    // A message already in the status line takes precedence over the notice. Once
                    // the longer notice with the borehole is set, the test further down finds a
                    // text and does not replace it with the short one.
                    if (state_.statusText.isEmpty())
                        ShowStatus(
                            state_,
                            PileEditNotice(listed.name) + QStringLiteral("；") + DerivedFromText(borehole),
                            kBlack);
                }
                if (state_.statusText.isEmpty()) ShowStatus(state_, PileEditNotice(listed.name), kBlack);
            } else {
                workspace_.addPile(run.request, std::move(pile), time);
            }
            ShowResultsEntered(state_);
        },
        false);
    // Cleared before computeStopped is emitted, so a slot connected to it finds the computation
    // over and the screen already rendered.
    computing_ = false;
    if (stopped) emit computeStopped();
    return run;
}

void MainScreen::load(const CandidatePile& pile) {
    act([&] { Load(state_, pile); });
}

// Passes false because clearing results is no input by the user, and the workspace is not told of
// a commit.
void MainScreen::resetResults() {
    act([&] { ResetResults(state_); }, false);
}

// Brings the screen to one layer, interpolated resistances and rock strength as the basis. The
// borehole's name is cleared as well, so the layers are unlocked. The request is read after act(),
// hence with everything the three change rules did to the other fields.
CapacityRequest MainScreen::prepareForCandidates() {
    act([&] {
        state_.statusShown = true;
        state_.derivedFrom.clear();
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

// Typed text reaches `state_` through the signals of the fields and the grid, so the three fields
// and the open cell editor are asked to hand over what they hold.
void MainScreen::commitPendingEdits() {
    for (ComboEdit* edit : {c_.diameterEdit, c_.straightEdit, c_.coefficientEdit}) edit->commitTyped();
    c_.layerGrid->commitOpenEditor();
}

// Goes round act(): every control is written whatever it showed before, and the workspace is not
// told, so putting a state back does not count as new input.
void MainScreen::restore(const MainScreenState& state) {
    state_ = state;
    render(state_, true);
}

QString PileEditNotice(const QString& name) {
    return QStringLiteral("正在修改 ") + name;
}

// Builds a fresh state from the request and carries over only whether the grid is expanded.
// `derivedFrom` and the status are therefore set after the replacement, which would wipe them. The
// workspace is told in every case, even when the new state equals the old one, unlike in act().
void MainScreen::openPile(const CapacityRequest& request, const QString& name, const QString& derivedFrom) {
    const MainScreenState before = state_;
    state_ = StateOfInputs(request, state_.expanded);
    state_.derivedFrom = derivedFrom;
    ShowStatus(state_,
               derivedFrom.isEmpty()
                   ? PileEditNotice(name)
                   : PileEditNotice(name) + QStringLiteral("；") + DerivedFromText(derivedFrom),
               kBlack);
    render(before, false);
    workspace_.noteInputCommitted();
}

void MainScreen::showDerivedRows(const CapacityRequest& derived, const QString& borehole) {
    act([&] { ShowDerivedRows(state_, derived, borehole); });
}

// Only the link to the borehole ends: the derived rows stay as ordinary, editable ones, and no
// commit is reported.
void MainScreen::endDerivedRows() {
    act([&] { state_.derivedFrom.clear(); }, false);
}

void MainScreen::showResultsEntered() {
    act([&] { ShowResultsEntered(state_); }, false);
}

}  // namespace ormolan
