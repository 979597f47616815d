#include "projectcontroller.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>

#include "backgroundjob.h"
#include "checksscreen.h"
#include "longwork.h"
#include "mainwindow.h"
#include "messagebox.h"
#include "objectnames.h"
#include "optimizescreen.h"
#include "project/projectsettings.h"
#include "project/recentfiles.h"
#include "projectinfodialog.h"
#include "widgets.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace names = objectnames::project;
namespace {

const QString kFileFilter = u"Ormolan 项目文件 (*.ormolan)"_s;

QString DefaultSaveFile(const QString& suggested) {
    QFileDialog dialog(nullptr, u"保存项目"_s, suggested, kFileFilter);
    dialog.setObjectName(names::kSaveDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(u"ormolan"_s);
    return ChosenFile(dialog);
}

QString DefaultOpenFile(const QString& folder) {
    QFileDialog dialog(nullptr, u"打开项目"_s, folder, kFileFilter);
    dialog.setObjectName(names::kOpenDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return ChosenFile(dialog);
}

QString DocumentsFolderPath() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

}  // namespace

QString ProjectWindowTitle(const QString& filePath, bool modified) {
    if (filePath.isEmpty()) return QString::fromUtf16(kProgramTitle);
    return QFileInfo(filePath).fileName() + (modified ? u"*"_s : QString()) + u" — "_s +
           QString::fromUtf16(kProgramTitle);
}

ProjectController::ProjectController(MainWindow& window) : QObject(&window), window_(window) {
    setObjectName(names::kController);
    journalJob_ = new BackgroundJob(this);
    chooseSaveFile = DefaultSaveFile;
    chooseOpenFile = DefaultOpenFile;

    button_ =
        Place<QPushButton>(window.mainScreen()->titleRow(), names::kFileButton, u"文件"_s, 8, 6, 44, 21);
    button_->setToolTip(u"项目文件"_s);
    menu_ = new QMenu(button_);
    menu_->setObjectName(names::kMenu);
    button_->setMenu(menu_);

    auto action = [&](const char* name, const QString& text, const QKeySequence& keys,
                      bool (ProjectController::*run)()) {
        auto* a = new QAction(text, &window);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        window.addAction(a);  // the shortcut works on every screen of the window
        connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
        return a;
    };
    new_ = action(names::kNewAction, u"新建"_s, QKeySequence(Qt::CTRL | Qt::Key_N),
                  &ProjectController::newProject);
    open_ =
        action(names::kOpenAction, u"打开…"_s, QKeySequence(Qt::CTRL | Qt::Key_O), &ProjectController::open);
    save_ =
        action(names::kSaveAction, u"保存"_s, QKeySequence(Qt::CTRL | Qt::Key_S), &ProjectController::save);
    saveAs_ = action(names::kSaveAsAction, u"另存为…"_s, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                     &ProjectController::saveAs);
    connect(menu_, &QMenu::aboutToShow, this, &ProjectController::fillMenu);
    fillMenu();

    Workspace& workspace = window.workspace();
    connect(&workspace, &Workspace::pileAdded, this, &ProjectController::noteChange);
    connect(&workspace, &Workspace::pileRemoved, this, &ProjectController::noteChange);
    connect(&workspace, &Workspace::booksEdited, this, &ProjectController::noteChange);
    connect(&workspace, &Workspace::inputCommitted, this, &ProjectController::noteChange);
    connect(&workspace, &Workspace::editedPileChanged, this, &ProjectController::noteChange);
    connect(&workspace, &Workspace::projectInfoChanged, this, &ProjectController::noteChange);
    connect(&workspace, &Workspace::designTextsChanged, this, &ProjectController::noteChange);
    applying_ = true;
    workspace.setProjectInfo(RememberedProjectInfo());
    applying_ = false;
}

ProjectController::~ProjectController() = default;

template <typename Handler>
bool ProjectController::guarded(Handler&& handler) {
    // The result stays false when the handler ends in an error, so a caller such as askToSave()
    // takes a failed save as not saved. Guards may nest: save() calls saveAs(), and the inner one
    // reports its own error and returns false.
    bool done = false;
    RunGuarded([&] { done = handler(); }, [this](const QString& error) { ShowMessage(&window_, error); });
    return done;
}

void ProjectController::fillMenu() {
    menu_->clear();
    menu_->addAction(new_);
    menu_->addAction(open_);
    menu_->addAction(save_);
    menu_->addAction(saveAs_);
    menu_->addSeparator();
    const QStringList recent = RecentProjects(*ProgramSettings());
    for (int i = 0; i < recent.size(); ++i) {
        const QString& path = recent.at(i);
        QString shown = QDir::toNativeSeparators(path);
        shown.replace(u'&', u"&&"_s);  // no mnemonic
        QAction* a = menu_->addAction(QString::number(i + 1) + u"  "_s + shown);
        a->setObjectName(names::kRecentActionPrefix + QString::number(i + 1));
        connect(a, &QAction::triggered, this, [this, path] { openFile(path); });
    }
    if (!recent.isEmpty()) menu_->addSeparator();
    QAction* info = menu_->addAction(u"项目信息…"_s);
    info->setObjectName(names::kProjectInfoAction);
    connect(info, &QAction::triggered, this, &ProjectController::editProjectInfo);
    if (!left_.empty()) {
        QAction* recovery = menu_->addAction(u"恢复上次未保存的工作"_s);
        recovery->setObjectName(names::kRecoverAction);
        connect(recovery, &QAction::triggered, this, &ProjectController::recover);
    }
}

ProjectDocument ProjectController::document() const {
    ProjectDocument document = documentBesidePiles();
    document.piles = window_.workspace().pileEntries();
    return document;
}

ProjectDocument ProjectController::documentBesidePiles() const {
    ProjectDocument document;
    const MainScreenState& screen = window_.mainScreen()->state();
    document.screen.request = RequestOf(screen);
    document.screen.expanded = screen.expanded;
    document.screen.basisUnlocked = screen.basisListEnabled;
    document.screen.otherFields = others_.screen.otherFields;
    Workspace& workspace = window_.workspace();
    document.ground = workspace.groundTexts();
    document.footerTime = workspace.footerTime();
    document.unsavedBooks = workspace.unsavedBooks().toInt();
    document.editingPile = int(workspace.editedPile() + 1);
    const OptimizeScreen* optimize = window_.optimizeScreen();
    document.optimization.ranges = optimize->rangeTexts();
    document.optimization.raMinText = optimize->raMinText();
    document.optimization.raMaxText = optimize->raMaxText();
    document.optimization.otherFields = others_.optimization.otherFields;
    document.info = workspace.projectInfo();
    document.design.texts = workspace.designTexts();
    document.design.otherFields = others_.design.otherFields;
    document.otherFields = others_.otherFields;
    document.otherBooks = others_.otherBooks;
    document.otherInfo = others_.otherInfo;
    return document;
}

void ProjectController::updateTitle() {
    window_.setWindowTitle(ProjectWindowTitle(path_, modified_));
}

void ProjectController::noteChange() {
    if (applying_) return;
    modified_ = true;
    updateTitle();
    record();
}

bool ProjectController::record() {
    if (!recording_) return false;
    if (!modified_) {
        discardJournal();
        return false;
    }
    if (!journal_) makeJournal();
    journalUsed_ = true;
    // A snapshot of the state before the first change is waited for if it is still being
    // written (a project just opened): the change is appended to it.
    if (journalJob_->busy()) journalJob_->stop();
    if (prepared_) journal_->adopt(prepared_->snapshot, prepared_->piles);
    prepared_.reset();
    // The piles as the workspace shares them (nothing of them copied here): the writer finds
    // what changed and writes it, on its thread for a change of many piles.
    const RecoveryWriter::Outcome outcome =
        journal_->record({window_.workspace().sharedPiles(), documentBesidePiles(), path_});
    handedOver_ = outcome.written ? 0 : outcome.record;
    if (!outcome.written) return false;
    journalWritten(outcome.record, outcome.result);
    return outcome.result.ok();
}

void ProjectController::makeJournal() {
    journal_ =
        std::make_unique<RecoveryWriter>(recoveryFolder_, [this](quint64 record, const WriteResult& result) {
            // From the writer's thread: told on the GUI thread.
            QMetaObject::invokeMethod(
                this, [this, record, result] { journalWritten(record, result); }, Qt::QueuedConnection);
        });
    if (recoveryGate) journal_->setGate(recoveryGate);
}

void ProjectController::journalWritten(quint64 record, const WriteResult& written) {
    if (leftToRemove_ && record >= leftToRemove_->first) {
        // The left file goes only once this run's journal holds its work.
        if (written.ok()) RemoveRecoveryFile(leftToRemove_->second);
        leftToRemove_.reset();
    }
    // A journal that cannot be written must not stop the work: the next change tries again,
    // and the status line says once that the work is not kept.
    if (written.ok()) {
        recoveryFailureShown_ = false;
        return;
    }
    if (!recoveryFailureShown_ && journal_) {
        recoveryFailureShown_ = true;
        window_.mainScreen()->showStatus(RecoveryFailureNotice(journal_->failureReason(written)), kRed);
    }
}

void ProjectController::waitForRecovery() {
    if (journal_) journal_->waitUntilWritten();
    // What the writer said meanwhile is told now.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void ProjectController::discardJournal() {
    if (journalJob_->busy()) journalJob_->stop();
    prepared_.reset();
    if (journal_) journal_->discard();
}

void ProjectController::prepareJournal() {
    discardJournal();
    const std::shared_ptr<const PileList> piles = window_.workspace().sharedPiles();
    if (!recording_ || modified_ || piles->size() < kPreparedJournalFrom) return;
    if (!journal_) makeJournal();
    // The journal's file is gone before the snapshot is prepared beside it.
    journal_->waitUntilWritten();
    // The entries and the snapshot's text are made and written on the controller's job.
    journalJob_->start(
        this, 0,
        [file = journal_->preparedPath(), document = documentBesidePiles(), piles,
         path = path_](JobControl&) mutable {
            document.piles = PileEntriesOf(*piles);
            return PreparedJournal{RecoveryJournal::prepare(file, document, path), piles};
        },
        [this](PreparedJournal prepared, bool) { prepared_ = std::move(prepared); },
        [](const std::exception_ptr&) {});  // the first change writes its snapshot itself
}

bool ProjectController::preparingJournal() const {
    return journalJob_->busy();
}

QString ProjectController::recoveryPath() const {
    return journal_ && journalUsed_ ? journal_->path() : QString();
}

void ProjectController::setClean(const QString& path) {
    path_ = path;
    modified_ = false;
    updateTitle();
    prepareJournal();
}

bool ProjectController::askToSave(const std::function<bool()>& then) {
    if (!modified_) return then();
    const QString name = path_.isEmpty() ? u"当前项目"_s : u"“"_s + QFileInfo(path_).fileName() + u"”"_s;
    QMessageBox box(QMessageBox::Question, window_.windowTitle(), name + u"有未保存的修改，是否保存？"_s,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &window_);
    box.setObjectName(names::kAskToSaveMessage);
    box.button(QMessageBox::Save)->setText(u"保存"_s);
    box.button(QMessageBox::Discard)->setText(u"不保存"_s);
    box.button(QMessageBox::Cancel)->setText(u"取消"_s);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Save:
            // The project is replaced once the file is written (what `then` says then is not
            // waited for).
            return saveThen([then] { then(); });
        case QMessageBox::Discard:
            return then();
        default:
            return false;
    }
}

void ProjectController::apply(const ProjectDocument& document, ProjectPiles piles) {
    applying_ = true;
    Workspace& workspace = window_.workspace();
    window_.showScreen(MainWindow::Screen::Main);
    workspace.optimizeState().sort = SortState{};
    MainScreenState screen = StateOfInputs(document.screen.request, document.screen.expanded);
    screen.basisListEnabled = document.screen.basisUnlocked;  // the unlock is part of the job
    window_.mainScreen()->restore(screen);
    window_.checksScreen()->restore(document.screen.request.checks);
    const bool anyPile = !piles.list.empty();
    // What the project had is given back on the job's thread: freeing a long list and its
    // books takes a while.
    window_.longWork().job().discard(workspace.replacePiles(std::move(piles.list)));
    // The books can be seen at once, as after a compute; the pile being changed is changed on.
    if (anyPile) window_.mainScreen()->showResultsEntered();
    if (document.editingPile > 0 && document.editingPile <= workspace.piles().size()) {
        workspace.setEditedPile(document.editingPile - 1);
        window_.mainScreen()->showStatus(PileEditNotice(workspace.piles().at(document.editingPile - 1).name),
                                         kBlack);
    }
    window_.optimizeScreen()->restore(document.optimization.ranges, document.optimization.raMinText,
                                      document.optimization.raMaxText);
    workspace.setProjectInfo(document.info);
    workspace.setDesignTexts(document.design.texts);
    // Only the fields this program does not know are kept beside the screens.
    others_ = {};
    others_.screen.otherFields = document.screen.otherFields;
    others_.optimization.otherFields = document.optimization.otherFields;
    others_.design.otherFields = document.design.otherFields;
    others_.otherFields = document.otherFields;
    others_.otherBooks = document.otherBooks;
    others_.otherInfo = document.otherInfo;
    applying_ = false;
}

bool ProjectController::newProject() {
    return guarded([&] {
        if (window_.longWork().busy()) return false;  // a file is being read or written
        return askToSave([this] {
            return guarded([this] {
                ProjectDocument start;
                start.screen.request = RequestOf(StartState());
                start.info = RememberedProjectInfo();
                apply(start, {});
                setClean(QString());
                return true;
            });
        });
    });
}

bool ProjectController::open() {
    return guarded([&] {
        if (window_.longWork().busy()) return false;
        // The file is chosen once the unsaved work is saved (or left).
        return askToSave([this] {
            return guarded([this] {
                const QString folder =
                    path_.isEmpty() ? DocumentsFolderPath() : QFileInfo(path_).absolutePath();
                const QString path = chooseOpenFile(folder);
                return !path.isEmpty() && openPath(path, {});
            });
        });
    });
}

bool ProjectController::openFile(const QString& path, std::function<void(bool opened)> ended) {
    return guarded([&] {
        if (window_.longWork().busy()) return false;
        return askToSave([this, path, ended] { return guarded([&] { return openPath(path, ended); }); });
    });
}

namespace {

// A project read and its pile list made, on the job's thread.
struct OpenedProject {
    ProjectReading reading;
    ProjectPiles piles;
};

OpenedProject OpenProject(const QString& path, quint64 firstId, JobControl& control) {
    OpenedProject out;
    out.reading = ReadProjectFile(path, &control, BookLines::Left);  // the list makes them when shown
    if (out.reading.ok())
        out.piles = ProjectPilesOf(*out.reading.document, std::move(out.reading.books), firstId);
    return out;
}

}  // namespace

ProjectPiles ProjectPilesOf(const ProjectDocument& document, RebuiltBooks books, quint64 firstId) {
    ProjectPiles piles;
    const CalculationBooks rebuilt{std::move(books.table), std::move(books.text)};
    piles.list =
        PileListOf(document.piles, {}, document.footerTime, books.unsaved, rebuilt, firstId,
                   std::move(books.piles), GroundStateOf(document.ground), std::move(books.onGround));
    return piles;
}

bool ProjectController::openPath(const QString& path, const std::function<void(bool opened)>& ended) {
    // Read, checked and its books and pile list made on the job's thread; only then is
    // anything of the window replaced.
    const quint64 firstId = window_.workspace().nextPileId();
    const auto end = [ended](bool opened) {
        if (ended) ended(opened);
    };
    return window_.longWork().start(
        this, u"正在打开项目…"_s, 0, true,
        [path, firstId](JobControl& control) { return OpenProject(path, firstId, control); },
        [this, path, end](OpenedProject opened, bool stopped) {
            if (stopped) return end(false);  // nothing changed
            guarded([&] {
                if (!opened.reading.ok()) {
                    ShowMessage(&window_, opened.reading.error);
                    return false;
                }
                apply(*opened.reading.document, std::move(opened.piles));
                const QString absolute = QFileInfo(path).absoluteFilePath();
                setClean(absolute);
                AddRecentProject(*ProgramSettings(), absolute);
                return true;
            });
            end(opened.reading.ok());
        },
        [this, path, end](const std::exception_ptr&) {
            ShowMessage(&window_,
                        u"无法打开文件 "_s + QDir::toNativeSeparators(path) + u"：内存不足或内部错误"_s);
            end(false);
        });
}

bool ProjectController::writeTo(const QString& path, const std::function<void()>& then) {
    // The piles' entries are made and the file written on the job's thread, from the list as
    // it is now (nothing changes it meanwhile: the window takes no input).
    return window_.longWork().start(
        this, u"正在保存项目…"_s, 0, false,
        [document = documentBesidePiles(), piles = window_.workspace().piles(), path](JobControl&) mutable {
            document.piles = PileEntriesOf(piles);
            WriteResult written = WriteProjectFile(path, document);
            ReleaseEntries(document.piles);  // freed on the workers, not one by one here
            return written;
        },
        [this, path, then](const WriteResult& written, bool) {
            if (!written.ok()) {
                ShowMessage(&window_, written.error);
                return;
            }
            const QString absolute = QFileInfo(path).absoluteFilePath();
            setClean(absolute);
            AddRecentProject(*ProgramSettings(), absolute);
            if (then) then();
        },
        [this, path](const std::exception_ptr&) {
            ShowMessage(&window_, SaveFailure(path, u"内存不足或内部错误"_s).error);
        });
}

bool ProjectController::save() {
    return guarded([&] { return !window_.longWork().busy() && saveThen({}); });
}

bool ProjectController::saveThen(const std::function<void()>& then) {
    if (path_.isEmpty()) return saveAsThen(then);
    return writeTo(path_, then);
}

bool ProjectController::saveAs() {
    return guarded([&] { return !window_.longWork().busy() && saveAsThen({}); });
}

bool ProjectController::saveAsThen(const std::function<void()>& then) {
    const QString suggested =
        path_.isEmpty() ? QDir(DocumentsFolderPath()).filePath(u"工程一.ormolan"_s) : path_;
    QString path = chooseSaveFile(suggested);
    if (path.isEmpty()) return false;
    if (!path.endsWith(QString::fromUtf16(kProjectSuffix), Qt::CaseInsensitive) &&
        QFileInfo(path).suffix().isEmpty())
        path += QString::fromUtf16(kProjectSuffix);
    return writeTo(path, then);
}

bool ProjectController::editProjectInfo() {
    return guarded([&] {
        // The project's own information (an opened file's), remembered for the next project.
        ProjectInfoDialog dialog(window_.workspace().projectInfo(), &window_);
        if (dialog.exec() != QDialog::Accepted) return false;
        const ProjectInfo info = dialog.info();
        SaveProjectInfo(*ProgramSettings(), info);
        // Accepting unchanged information still stores it as the default for new projects, but
        // returns before the workspace is told, so the project is not marked modified.
        if (info == window_.workspace().projectInfo()) return true;
        window_.workspace().setProjectInfo(info);  // a change of the project: noted
        return true;
    });
}

void ProjectController::startRecovery(const QString& folder) {
    recoveryFolder_ = folder;
    recording_ = true;
    left_ = FindLeftRecoveries(folder);
    if (!left_.empty()) window_.mainScreen()->showStatus(QString::fromUtf16(kLeftRecoveryNotice), kBlack);
    if (modified_)
        record();
    else
        prepareJournal();
}

bool ProjectController::recover() {
    return guarded([&] {
        if (window_.longWork().busy()) return false;
        if (left_.empty()) return false;
        return askToSave([this] { return guarded([this] { return recoverLeft(); }); });
    });
}

bool ProjectController::recoverLeft() {
    {
        const LeftRecovery left = left_.front();
        left_.erase(left_.begin());
        RecoveryReading reading = ReadRecoveryFile(left.path);
        if (!reading.project.ok()) {
            // The left work stays where it is, for a later program or by hand; this run does
            // not offer it again.
            withdrawLeftNotice();
            ShowMessage(&window_, u"无法恢复上次未保存的工作："_s + reading.project.error +
                                      u"\n恢复文件保留在原处。"_s);
            return false;
        }
        apply(*reading.project.document,
              ProjectPilesOf(*reading.project.document, std::move(reading.project.books),
                             window_.workspace().nextPileId()));
        path_ = reading.projectPath;
        modified_ = true;  // the recovered work is still unsaved
        updateTitle();
        // The left file goes only once this run's journal holds its work (now, or once the
        // writer's thread has written it).
        if (record())
            RemoveRecoveryFile(left.path);
        else if (handedOver_ > 0)
            leftToRemove_ = {handedOver_, left.path};
        window_.mainScreen()->showStatus(QString::fromUtf16(kRecoveredNotice), kBlack);
        if (!reading.project.leftOut.isEmpty())
            ShowMessage(&window_, u"已恢复上次未保存的工作，但以下内容未能恢复（已清空）：\n"_s +
                                      reading.project.leftOut.join(u'\n'));
        return true;
    }
}

void ProjectController::withdrawLeftNotice() {
    MainScreenState state = window_.mainScreen()->state();
    // The notice goes only when no left work remains and it is still the text on show; any other
    // status has replaced it and is kept.
    if (!left_.empty() || !state.statusShown || state.statusText != QString::fromUtf16(kLeftRecoveryNotice))
        return;
    // This changes a copy of the screen's state, which takes effect only through restore().
    state.statusShown = false;
    state.statusText.clear();
    window_.mainScreen()->restore(state);
}

QString RecoveryFailureNotice(const QString& reason) {
    return u"无法写入恢复文件："_s + reason + u"，未保存的工作将无法恢复"_s;
}

void StartProject(MainWindow& window, const QStringList& arguments) {
    ProjectController& project = window.project();
    for (const QString& argument : arguments.mid(1)) {
        if (argument.startsWith(u'-')) continue;  // the toolkit's own options
        // The journal starts once the file is open (or refused), on the project it leaves.
        if (!project.openFile(argument, [&project](bool) { project.startRecovery(); }))
            project.startRecovery();
        return;
    }
    project.startRecovery();
}

}  // namespace ormolan
