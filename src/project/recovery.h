#pragma once
// The recovery file: the state of a run with unsaved changes, kept in the application data
// folder so that a run that ends without saving (a crash, a kill, "退出") loses nothing.
//
// Each run writes its own file and holds a lock beside it while it runs. The file is a
// journal of JSON lines: a snapshot of the whole project, then only what changed (a pile
// added or removed, the screen's inputs, ...), appended; so one "计算" costs one short
// append however many piles the books hold. A file whose run no longer holds its lock was
// left by a run that ended with unsaved changes.

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

#include "book/bookfile.h"
#include "project/projectfile.h"

class QLockFile;

namespace ormolan {

inline constexpr char16_t kRecoverySuffix[] = u".ormolan-recovery";

// QStandardPaths::AppDataLocation + "/recovery".
QString RecoveryFolder();

class RecoveryJournal {
  public:
    // Takes a new file name in `folder` (created when missing) and locks it for this run. The
    // folder is the user's alone (0700), and so are the file and its lock (0600).
    explicit RecoveryJournal(const QString& folder = RecoveryFolder());
    // Releases the lock and leaves the file where it is (call Discard on a clean end).
    ~RecoveryJournal();
    RecoveryJournal(const RecoveryJournal&) = delete;
    RecoveryJournal& operator=(const RecoveryJournal&) = delete;

    // Records the state after a change: writes only what differs from the state recorded
    // last (nothing when nothing differs). `projectPath` is the project file the state
    // belongs to, empty when there is none.
    WriteResult Record(const ProjectDocument& document, const QString& projectPath);
    // A clean end (everything saved, or 新建): removes the file; a later Record starts anew.
    void Discard();

    QString path() const { return path_; }
    // The reason of a failed Record, without the file's name ("文件夹不存在").
    QString FailureReason(const WriteResult& result) const;

  private:
    WriteResult WriteSnapshot(const ProjectDocument& document, const QString& projectPath);
    void Remember(const ProjectDocument& document, const QString& projectPath);

    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool started_ = false;  // the file holds a snapshot that the appends continue
    qint64 snapshotBytes_ = 0;
    qint64 fileBytes_ = 0;
    // The state the file holds: the piles, and the texts of the other parts.
    std::vector<BookPileEntry> lastPiles_;
    QByteArray lastScreen_, lastBooks_, lastOptimization_, lastInfo_, lastGround_, lastDesign_;
    QString lastPath_;
};

struct LeftRecovery {
    QString path;
    QDateTime modified;
};
// Recovery files whose runs have ended, the newest first.
std::vector<LeftRecovery> FindLeftRecoveries(const QString& folder = RecoveryFolder());

struct RecoveryReading {
    ProjectReading project;  // the document and its rebuilt books, or the message
    QString projectPath;     // the project file that state belonged to, empty when none
};
// Replays the journal (a last line cut short by the end of the run is left out) and
// validates the result as a project file is validated.
RecoveryReading ReadRecoveryFile(const QString& path);
// The same for the journal's bytes (the message without the file's name).
RecoveryReading ParseRecovery(const QByteArray& bytes);
// A journal that holds `document` as its snapshot and no change after it.
QByteArray RecoveryJournalText(const ProjectDocument& document, const QString& projectPath);
// Removes a left recovery file (after it was recovered, or refused).
bool RemoveRecoveryFile(const QString& path);

}  // namespace ormolan
