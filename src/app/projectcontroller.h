#pragma once
// The window's project: the "文件" button (cbt_Project) and its menu, the shortcuts that work
// on every screen, the window title, the project file the window belongs to, and the
// recovery journal that keeps unsaved work across a run that ends without saving.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "project/projectfile.h"
#include "project/recovery.h"
#include "project/recoverywriter.h"
#include "workspace/pilelist.h"

class QAction;
class QMenu;
class QPushButton;

namespace ormolan {

class MainWindow;

// A project's piles made ready for the workspace (off the GUI thread for an opened file):
// its pile list with ids from `firstId` on (the rebuilt books are given back there too).
struct ProjectPiles {
    PileList list;
};
ProjectPiles ProjectPilesOf(const ProjectDocument& document, RebuiltBooks books, quint64 firstId);

// The window title with no project file.
inline constexpr char16_t kProgramTitle[] = u"Ormolan (JGJ/T72-2017)";
// The status line when a run left unsaved work behind.
inline constexpr char16_t kLeftRecoveryNotice[] = u"发现上次未保存的工作，可从“文件”菜单恢复";
inline constexpr char16_t kRecoveredNotice[] = u"已恢复上次未保存的工作";
// The status line, once, when the recovery journal cannot be written.
QString RecoveryFailureNotice(const QString& reason);

// The window title: the program's own without a file, else the file's name, "*" while there
// are unsaved changes, and the program's title.
QString ProjectWindowTitle(const QString& filePath, bool modified);

class BackgroundJob;

class ProjectController : public QObject {
    Q_OBJECT
  public:
    // Places cbt_Project in the main screen's title row and the shortcuts on `window`.
    explicit ProjectController(MainWindow& window);
    ~ProjectController() override;

    // The file dialogs: the chosen file, or empty when the user cancelled. By default Qt's
    // QFileDialog (dlg_SaveProject, dlg_OpenProject).
    std::function<QString(const QString& suggested)> chooseSaveFile;
    std::function<QString(const QString& folder)> chooseOpenFile;

    // The project file the window belongs to (empty before one is opened or saved) and
    // whether something changed since it was opened, saved or started.
    const QString& filePath() const { return path_; }
    bool modified() const { return modified_; }
    // The window's state as a project.
    ProjectDocument document() const;

    // The menu's actions; each returns true when it was carried out or has started (not
    // cancelled, and no file being read or written already). Opening and saving a file run as the window's
    // long work: the file is read (or written) on the job's thread and the window changes once it is; a
    // failure is shown then. A save asked for before the project is replaced (unsaved changes) comes first.
    bool newProject();  // 新建: the start state
    bool open();        // 打开…
    // A recent file, or the file named at start-up; `ended` follows the open, opened or not.
    bool openFile(const QString& path, std::function<void(bool opened)> ended = {});
    bool save();             // 保存
    bool saveAs();           // 另存为…
    bool editProjectInfo();  // 项目信息…
    bool recover();          // 恢复上次未保存的工作: the newest left recovery

    // Keeps the state in a recovery file of `folder` from now on, after every change that
    // matters; a file left there by a run that ended with unsaved changes is announced on
    // the status line and offered in the menu. Nothing is recorded before this is called.
    void startRecovery(const QString& folder = RecoveryFolder());
    // The journal's file, empty while nothing is kept.
    QString recoveryPath() const;
    // A project of this many piles or more, opened or saved, has the journal's snapshot of it
    // written on a thread of the controller's own ahead of its first change, which then costs
    // one append (preparingJournal() meanwhile).
    static constexpr qsizetype kPreparedJournalFrom = 2000;
    bool preparingJournal() const;
    // The journal's writer (null before the journal is first needed): a change of many piles
    // is written on its thread.
    RecoveryWriter* recoveryWriter() const { return journal_.get(); }
    // Returns once the writer has written every change handed to it (and its results are told).
    void waitForRecovery();
    // For tests: the writer's gate (RecoveryWriter::setGate), given to it when it is made.
    std::function<void(RecoveryPoint)> recoveryGate;

    // A change of the project's state that the window's screens report (an input committed,
    // a pile added or removed, an edit of the optimization ranges): the project is modified
    // and the journal records it.
    void noteChange();

    QPushButton* button() const { return button_; }
    QMenu* menu() const { return menu_; }

  private:
    void fillMenu();
    // Unsaved changes: asks whether to save them first; `then` runs once the project may be
    // replaced (at once, or once the file is written) and its answer is returned when it ran
    // at once; false when the user cancelled.
    bool askToSave(const std::function<bool()>& then);
    bool saveThen(const std::function<void()>& then);
    bool saveAsThen(const std::function<void()>& then);
    // Starts writing the project to `path`; `then` follows a successful save.
    bool writeTo(const QString& path, const std::function<void()>& then);
    bool openPath(const QString& path, const std::function<void(bool opened)>& ended);  // without asking
    bool recoverLeft();
    void apply(const ProjectDocument& document, ProjectPiles piles);
    // The document but its piles (the save makes those from the pile list on the job's thread).
    ProjectDocument documentBesidePiles() const;
    void setClean(const QString& path);
    void updateTitle();
    // True when the journal now holds the state (written at once, not by the writer's thread).
    bool record();
    void makeJournal();
    // The writer wrote the state of Record `record` (or failed to).
    void journalWritten(quint64 record, const WriteResult& written);
    // Ends the journal (and any snapshot prepared for it).
    void discardJournal();
    // A state with nothing unsaved: the journal ends, and the snapshot of a long project is
    // written ahead of its first change.
    void prepareJournal();
    void withdrawLeftNotice();
    template <typename Handler>
    bool guarded(Handler&& handler);

    MainWindow& window_;
    QPushButton* button_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* new_ = nullptr;
    QAction* open_ = nullptr;
    QAction* save_ = nullptr;
    QAction* saveAs_ = nullptr;
    QString path_;
    bool modified_ = false;
    bool applying_ = false;  // the controller itself is changing the state
    // The fields of the opened file this program does not know (those of the piles are kept
    // with the piles), written back; everything else of this document stays empty.
    ProjectDocument others_;
    bool recording_ = false;
    bool recoveryFailureShown_ = false;
    QString recoveryFolder_;
    std::unique_ptr<RecoveryWriter> journal_;
    bool journalUsed_ = false;  // a change was recorded this run
    // A recovered run's file, removed once the writer has written Record `first`.
    std::optional<std::pair<quint64, QString>> leftToRemove_;
    quint64 handedOver_ = 0;  // the last Record when the writer's thread writes it, else 0
    struct PreparedJournal {
        RecoveryJournal::PreparedSnapshot snapshot;
        std::shared_ptr<const PileList> piles;
    };
    BackgroundJob* journalJob_ = nullptr;  // writes the snapshot of a clean state
    std::optional<PreparedJournal> prepared_;
    std::vector<LeftRecovery> left_;
};

// Start-up of the program: the file named on the command line opened (a bad one is shown in
// a message over the start state), then the recovery journal started.
void StartProject(MainWindow& window, const QStringList& arguments);

}  // namespace ormolan
