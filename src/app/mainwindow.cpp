#include "mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <functional>

#include "aboutbox.h"
#include "candidatescatter.h"
#include "chartscreen.h"
#include "checksscreen.h"
#include "designscreen.h"
#include "groundscreen.h"
#include "longwork.h"
#include "objectnames.h"
#include "optimize/enumeration.h"
#include "optimizescreen.h"
#include "pilelistscreen.h"
#include "projectcontroller.h"
#include "saveflow.h"
#include "viewerscreen.h"
#include "widgets.h"
#include "workspace/optimizestate.h"
#include "workspace/pileundo.h"

namespace ormolan {
namespace {

constexpr QSize kDesignSize(380, 800);
// The least the window shrinks to on a small screen.
constexpr QSize kSmallestSize(160, 160);

void PaintBackground(QWidget* widget) {
    QPainter painter(widget);
    QLinearGradient gradient(0, 0, 0, kDesignSize.height());
    gradient.setColorAt(0, ToColor(0xFF00BFFFu));
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(widget->rect(), gradient);
}

QMargins FrameMargins(const QWidget* window) {
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The screens at their design size on the window's background; `painted` runs after the
// first frame.
class WindowContent : public QWidget {
    Q_OBJECT

  public:
    using QWidget::QWidget;
    std::function<void()> painted;

  protected:
    void paintEvent(QPaintEvent*) override {
        PaintBackground(this);
        if (painted) {
            const std::function<void()> once = std::move(painted);
            painted = nullptr;
            once();
        }
    }
};

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(objectnames::window::kWindow);
    setWindowTitle("Ormolan (JGJ/T72-2017)");
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(12);
    setFont(font);
    // Disabled texts that stay legible; a control with a colour of its own keeps it.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Disabled, QPalette::WindowText, ToColor(kDisabledText));
    for (const auto role : {QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, ToColor(kDisabledControlText));
    setPalette(palette);

    auto* content = new WindowContent;
    content_ = content;
    content_->setObjectName(objectnames::window::kContent);
    content_->setFixedSize(kDesignSize);
    content->painted = [this] {
        if (hiddenScreensPosted_) return;
        hiddenScreensPosted_ = true;
        QMetaObject::invokeMethod(
            this, [this] { buildHiddenScreens(); }, Qt::QueuedConnection);
    };
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setObjectName(objectnames::window::kScrollArea);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setWidgetResizable(false);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea_->setWidget(content_);
    scrollArea_->setAutoFillBackground(false);
    scrollArea_->viewport()->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea_);

    workspace_.clear();
    longWork_ = new LongWork(this);
    screens_ = new QStackedLayout(content_);
    screens_->setContentsMargins(0, 0, 0, 0);
    main_ = new MainScreen(workspace_, this);
    spareLayer_ = new QWidget(this);
    spareLayer_->setObjectName(objectnames::window::kSpareScreen);
    screens_->addWidget(main_);
    screens_->addWidget(spareLayer_);
    screens_->setCurrentWidget(main_);

    saveFlow_ = std::make_unique<SaveFlow>(this, workspace_, [this] { return viewerScreen(); });
    connect(main_, &MainScreen::viewRequested, this, &MainWindow::showViewer);
    connect(main_, &MainScreen::pilesRequested, this, [this] { showScreen(Screen::Piles); });
    connect(main_, &MainScreen::optimizeRequested, this, [this] { showScreen(Screen::Optimize); });
    connect(main_, &MainScreen::aboutRequested, this, &MainWindow::showAboutBox);
    connect(main_, &MainScreen::exitRequested, this, &QWidget::close);
    connect(main_, &MainScreen::chartRequested, this, &MainWindow::showCurves);
    connect(main_, &MainScreen::checksRequested, this, &MainWindow::showChecks);
    connect(main_, &MainScreen::computeStopped, this,
            [this] { optimizeScreen()->showStatus(kStopNotice, kRed); });
    // A pile entering the books builds the viewer if it is not there yet.
    connect(&workspace_, &Workspace::pileAdded, this,
            [this](const BooksEdit& edit) { viewerScreen()->showAddedPile(edit); });

    // Every change of the pile list can be undone, on every screen of the window (an editor
    // with the focus undoes its own typing first).
    pileHistory_ = new PileHistory(workspace_, this);
    // The steps the history lets go are freed on the job's thread (a change of every placed pile
    // undone and then replaced: its ten thousand piles).
    pileHistory_->discard = [this](PileListChange change) { longWork_->job().discard(std::move(change)); };
    const auto historyAction = [this](const char* name, const QString& text, const QKeySequence& keys,
                                      bool undo) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, undo] {
            RunGuarded([this, undo] { undo ? pileHistory_->undo() : pileHistory_->redo(); },
                       [this](const QString& error) { main_->showStatus(error, kRed); });
        });
    };
    historyAction(objectnames::window::kUndoPilesAction, QStringLiteral("撤销"),
                  QKeySequence(Qt::CTRL | Qt::Key_Z), true);
    historyAction(objectnames::window::kRedoPilesAction, QStringLiteral("重做"),
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), false);
    // A pile that is changed no more (deleted, undone, another project) takes its notice along.
    connect(&workspace_, &Workspace::editedPileChanged, this, [this] {
        if (workspace_.editedPile() < 0 && main_->state().statusText.startsWith(PileEditNotice({})))
            main_->showStatus(QString(), kBlack);
    });

    project_ = new ProjectController(*this);
    // The window's shortcuts (新建, 打开, 保存...) take the job as the user typed it.
    for (QAction* action : actions()) action->installEventFilter(this);

    SetReadingTabOrder(main_);
    fitToScreen();
}

MainWindow::~MainWindow() {
    if (optimize_) optimize_->stopWork();
    if (design_) design_->stopWork();
    pileHistory_->discard = nullptr;  // the history goes after the job
    delete longWork_;                 // its work stops; nothing more is delivered
    longWork_ = nullptr;
    QObject::disconnect(&workspace_, nullptr, this, nullptr);
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
}

void MainWindow::buildHiddenScreens() {
    if (viewer_) return;
    viewer_ = new ViewerScreen(workspace_, *longWork_, this);
    optimize_ = new OptimizeScreen(workspace_, *main_, this);
    screens_->insertWidget(1, viewer_);
    screens_->insertWidget(2, optimize_);
    // Each save button writes what its screen shows, at once.
    const auto save = [this](const std::function<void()>& write) {
        RunGuarded(write, [this](const QString& error) { main_->showStatus(error, kRed); });
    };
    connect(viewer_->saveButton, &QPushButton::clicked, this,
            [this, save] { save([this] { saveFlow_->saveShownBook(); }); });
    connect(optimize_->saveButton, &QPushButton::clicked, this,
            [this, save] { save([this] { optimize_->saveVisibleList(); }); });
    connect(optimize_, &OptimizeScreen::inputsCommitted, project_, &ProjectController::noteChange);
    connect(viewer_, &ViewerScreen::exitRequested, this, [this] { showScreen(Screen::Main); });
    connect(optimize_, &OptimizeScreen::returnRequested, this, [this] { showScreen(Screen::Main); });

    chart_ = new ChartScreen(this);
    scatter_ = new CandidateScatter(this);
    screens_->addWidget(chart_);
    screens_->addWidget(scatter_);
    connect(chart_, &ChartScreen::exitRequested, this, [this] { showScreen(Screen::Main); });
    connect(optimize_, &OptimizeScreen::chartRequested, this, &MainWindow::showCandidateChart);
    connect(scatter_, &CandidateScatter::exitRequested, this, &MainWindow::leaveCandidateChart);
    connect(scatter_, &CandidateScatter::candidateClicked, this, [this](int row) {
        optimize_->selectShownRow(row);
        leaveCandidateChart();
    });

    checks_ = new ChecksScreen(this);
    screens_->addWidget(checks_);
    connect(checks_, &ChecksScreen::exitRequested, this, [this] { showScreen(Screen::Main); });
    connect(checks_, &ChecksScreen::inputsCommitted, this,
            [this] { main_->setChecks(checks_->state().texts); });
    piles_ = new PileListScreen(workspace_, *longWork_, this);
    screens_->addWidget(piles_);
    connect(piles_, &PileListScreen::exitRequested, this, [this] { showScreen(Screen::Main); });
    connect(piles_, &PileListScreen::booksRequested, this, &MainWindow::showViewer);
    connect(piles_, &PileListScreen::openRequested, this, &MainWindow::openPile);
    ground_ = new GroundScreen(workspace_, this);
    screens_->addWidget(ground_);
    connect(piles_, &PileListScreen::groundRequested, this, [this] { showScreen(Screen::Ground); });
    connect(ground_, &GroundScreen::exitRequested, this, [this] { showScreen(Screen::Piles); });
    design_ = new DesignScreen(workspace_, *longWork_, this);
    screens_->addWidget(design_);
    connect(piles_, &PileListScreen::designRequested, this, [this](const std::vector<qsizetype>& selected) {
        design_->showFor(selected);
        showScreen(Screen::Design);
    });
    connect(design_, &DesignScreen::exitRequested, this, [this] { showScreen(Screen::Piles); });
    connect(&workspace_, &Workspace::pileListChanged, this, &MainWindow::followEditedPile);
    connect(&workspace_, &Workspace::editedPileChanged, this, &MainWindow::followEditedPile);
}

void MainWindow::showViewer() {
    showScreen(Screen::Viewer);
    viewer_->relayoutMemos();
}

// "打开" of the pile list: the pile onto the main screen, which changes it from now on.
void MainWindow::openPile(qsizetype index) {
    if (index < 0 || index >= workspace_.piles().size()) return;
    const ListedPile& pile = workspace_.piles().at(index);
    workspace_.setEditedPile(index);
    main_->openPile(pile.entry.request, pile.name,
                    pile.onGround ? pile.onGround->governingCase().derivation.borehole : QString());
    showScreen(Screen::Main);
}

void MainWindow::followEditedPile() {
    if (main_->computing()) return;  // "计算" shows the pile it changed itself
    const qsizetype edited = workspace_.editedPile();
    const MainScreenState& screen = main_->state();
    if (edited < 0 || !workspace_.piles().at(edited).onGround) {
        if (!screen.derivedFrom.isEmpty()) main_->endDerivedRows();
        return;
    }
    const ListedPile& pile = workspace_.piles().at(edited);
    const QString borehole = pile.onGround->governingCase().derivation.borehole;
    const CapacityRequest shown = RequestOf(screen);
    if (borehole != screen.derivedFrom || shown.layers != pile.entry.request.layers ||
        shown.checks.trimmed().soil != pile.entry.request.checks.trimmed().soil)
        main_->showDerivedRows(pile.entry.request, borehole);
}

ViewerScreen* MainWindow::viewerScreen() {
    buildHiddenScreens();
    return viewer_;
}

OptimizeScreen* MainWindow::optimizeScreen() {
    buildHiddenScreens();
    return optimize_;
}

ChartScreen* MainWindow::chartScreen() {
    buildHiddenScreens();
    return chart_;
}

CandidateScatter* MainWindow::candidateScatter() {
    buildHiddenScreens();
    return scatter_;
}

ChecksScreen* MainWindow::checksScreen() {
    buildHiddenScreens();
    return checks_;
}

// The checks of the pile the main screen holds.
void MainWindow::showChecks() {
    RunGuarded(
        [this] {
            const MainScreenState& screen = main_->state();
            // A placed pile's soil rows are derived: shown as the main screen holds them.
            if (!screen.derivedFrom.isEmpty()) checksScreen()->restore(screen.checks);
            checksScreen()->setSoilDerivedFrom(screen.derivedFrom);
            checksScreen()->showPile(RequestOf(screen));
            showScreen(Screen::Checks);
        },
        [this](const QString& error) { main_->showStatus(error, kRed); });
}

DesignScreen* MainWindow::designScreen() {
    buildHiddenScreens();
    return design_;
}

GroundScreen* MainWindow::groundScreen() {
    buildHiddenScreens();
    return ground_;
}

PileListScreen* MainWindow::pileListScreen() {
    buildHiddenScreens();
    return piles_;
}

// The curves of the pile whose results the main screen shows.
void MainWindow::showCurves() {
    RunGuarded(
        [this] {
            chartScreen()->showPile(RequestOf(main_->state()));
            showScreen(Screen::Chart);
        },
        [this](const QString& error) { main_->showStatus(error, kRed); });
}

// The list the optimization screen shows, with its Ra window when one is set.
void MainWindow::showCandidateChart() {
    RunGuarded(
        [this] {
            candidateScatter()->showCandidates(optimize_->shownList(), optimize_->shownRaWindow());
            showScreen(Screen::CandidateChart);
        },
        [this](const QString& error) { optimize_->showStatus(error, kRed); });
}

// Back to the list. The hidden chart then lets go of it (once the click that may have brought
// us here is done), so that sorting a long list does not redraw it.
void MainWindow::leaveCandidateChart() {
    showScreen(Screen::Optimize);
    QMetaObject::invokeMethod(
        scatter_,
        [this] {
            if (currentScreen() != Screen::CandidateChart) scatter_->showCandidates(nullptr);
        },
        Qt::QueuedConnection);
}

// Behind the content: seen only beside it, where the window is wider than the design.
void MainWindow::paintEvent(QPaintEvent*) {
    PaintBackground(this);
}

void MainWindow::fitToScreen(Placement placement) {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        setFixedSize(kDesignSize);
        return;
    }
    const QRect available = screen->availableGeometry();
    const QMargins frame = FrameMargins(this);
    fittedFrame_ = frame;
    const QSize room = available.size().shrunkBy(frame);
    if (room.width() >= kDesignSize.width() && room.height() >= kDesignSize.height()) {
        setFixedSize(kDesignSize);
    } else {
        // A scroll bar in one direction takes room from the other.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollArea_);
        const bool vertical = room.height() < kDesignSize.height();
        const int width = std::min(room.width(), kDesignSize.width() + (vertical ? bar : 0));
        const bool horizontal = width < kDesignSize.width() + (vertical ? bar : 0);
        const int height = std::min(room.height(), kDesignSize.height() + (horizontal ? bar : 0));
        setMinimumSize(kSmallestSize.boundedTo(QSize(width, height)));
        setMaximumSize(kDesignSize + QSize(bar, bar));
        resize(width, height);
    }
    // Centred in the available area (or where it is, moved in as far as needed), never beyond
    // its top-left corner.
    QRect placed(QPoint(), size().grownBy(frame));
    if (placement == Placement::Centred) {
        placed.moveCenter(available.center());
    } else {
        placed.moveTopLeft(frameGeometry().topLeft());
        placed.moveTopLeft(QPoint(std::min(placed.left(), available.right() + 1 - placed.width()),
                                  std::min(placed.top(), available.bottom() + 1 - placed.height())));
    }
    placed.moveTopLeft(
        QPoint(std::max(placed.left(), available.left()), std::max(placed.top(), available.top())));
    move(placed.topLeft());
}

// The frame is known once the window is shown (on some desktops only a moment later): the
// window is fitted again when it arrives.
void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitToScreen();
    if (!followsScreen_ && windowHandle()) {
        followsScreen_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this] { fitToScreen(Placement::Kept); });
    }
    // With controls added after the screen was built; the window opens with the focus on the
    // first of them, where Tab starts.
    QWidget* first = SetReadingTabOrder(screenWidget(current_));
    if (!startFocusGiven_ && first) {
        startFocusGiven_ = true;
        first->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (isVisible() && FrameMargins(this) != fittedFrame_) fitToScreen();
}

QWidget* MainWindow::screenWidget(Screen screen) {
    switch (screen) {
        case Screen::Main:
            return main_;
        case Screen::Viewer:
            return viewerScreen();
        case Screen::Optimize:
            return optimizeScreen();
        case Screen::Chart:
            return chartScreen();
        case Screen::CandidateChart:
            return candidateScatter();
        case Screen::Checks:
            return checksScreen();
        case Screen::Piles:
            return pileListScreen();
        case Screen::Ground:
            return groundScreen();
        case Screen::Design:
            return designScreen();
    }
    return main_;
}

void MainWindow::showScreen(Screen screen) {
    QWidget* shown = screenWidget(screen);
    screens_->setCurrentWidget(shown);
    current_ = screen;
    // In reading order, with whatever controls the screen has gained since it was last shown.
    SetReadingTabOrder(shown);
}

MainWindow::Screen MainWindow::currentScreen() const {
    return current_;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Shortcut && qobject_cast<QAction*>(watched)) main_->commitPendingEdits();
    return QWidget::eventFilter(watched, event);
}

void MainWindow::showAboutBox() {
    if (!about_) {
        about_ = std::make_unique<AboutBox>();
        // The window's shortcuts work while the box is the active window too.
        about_->addActions(actions());
    }
    about_->show();
    about_->raise();
    about_->activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A run, a save, a sort or a filter of the optimization screen ends with the window, and
    // so does the window's own long work.
    if (optimize_) optimize_->stopWorkForClose();
    if (design_) design_->stopWorkForClose();
    longWork_->stopForClose(std::chrono::milliseconds(20));
    if (about_) about_->hide();
    QWidget::closeEvent(event);
}

}  // namespace ormolan

#include "mainwindow.moc"
