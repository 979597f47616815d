#pragma once
// The recovery file: the state of a run with unsaved changes, kept in the application data
// folder so that a run that ends without saving (a crash, a kill, "退出") loses nothing.
//
// Each run writes its own file and holds a lock beside it while it runs. The file is a
// journal of JSON lines: a snapshot of the whole project, then one line per change holding
// only the parts that changed (the piles as runs of the piles before and the piles of their
// own, the screen's inputs, ...), appended; so one "计算" costs one short append however many
// piles the books hold, and a change of one pile anywhere in the list writes that pile alone.
// A change is one line: a run killed while it was being written leaves it cut short, and
// reading leaves it out (the state before that change). A file whose run no longer holds its
// lock was left by a run that ended with unsaved changes.
//
// RecoveryJournal writes on the thread that calls it; RecoveryWriter (recoverywriter.h) runs
// it on a thread of its own for the window.

#include <QDateTime>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "book/bookfile.h"
#include "project/projectfile.h"
#include "workspace/pilelist.h"

class QLockFile;

namespace ormolan {

inline constexpr char16_t kRecoverySuffix[] = u".ormolan-recovery";

// QStandardPaths::AppDataLocation + "/recovery".
QString RecoveryFolder();

// The state the journal records after a change.
struct RecoveryState {
    // The piles in book order (a pile list's, shared and never changed): a pile that is the
    // same object as one the journal holds is that pile, written once whatever its place.
    std::shared_ptr<const std::vector<PileRef>> piles;
    // The strata and boreholes the piles stand on (null: none); the same object is unchanged.
    std::shared_ptr<const GroundTexts> ground;
    // The rest of the project: the screen, the books' state, the optimization, the project
    // information and the fields this program does not know (its piles and ground are not read).
    ProjectDocument document;
    QString projectPath;  // the project file the state belongs to, empty when there is none
};

// The state of `document`, a project made without a pile list: its piles made anew, but those
// equal to the pile at their place in `previous`, which are taken from it (the same pile).
RecoveryState RecoveryStateOf(const ProjectDocument& document, const QString& projectPath,
                              const RecoveryState* previous = nullptr);

// Where a record is while it is written, for a test that holds the writing there.
enum class RecoveryPoint {
    Made,         // the line is made, nothing of it written
    PartWritten,  // a part of the line is in the file, the rest not yet
};

class RecoveryJournal {
  public:
    // Takes a new file name in `folder` (created when missing) and locks it for this run. The
    // folder is the user's alone (0700), and so are the file and its lock (0600).
    explicit RecoveryJournal(const QString& folder = RecoveryFolder());
    // Releases the lock and leaves the file where it is (call Discard on a clean end).
    ~RecoveryJournal();
    RecoveryJournal(const RecoveryJournal&) = delete;
    RecoveryJournal& operator=(const RecoveryJournal&) = delete;

    // Records the state after a change: appends one line of what differs from the state
    // recorded last (nothing when nothing differs); the first record, the one after a failed
    // append and the one that would make the file too long write a snapshot anew. When `stop`
    // is set before the line is written, nothing is written and the state recorded stays.
    WriteResult Record(const RecoveryState& state, const std::atomic<bool>* stop = nullptr);
    // The same for a document (RecoveryStateOf against the state recorded last).
    WriteResult Record(const ProjectDocument& document, const QString& projectPath);
    // What recording `state` would cost: the piles it would write (every pile for a snapshot)
    // and the rows of a ground that changed.
    qsizetype WorkOf(const RecoveryState& state) const;
    // A clean end (everything saved, or 新建): removes the file; a later Record starts anew.
    void Discard();
    // The state recorded before the last Record or Discard, given up by the journal: the
    // caller frees it where it likes (the last reference to a long list of piles).
    RecoveryState TakeReleased() { return std::exchange(released_, {}); }

    QString path() const { return path_; }
    // The reason of a failed Record, without the file's name ("文件夹不存在").
    QString FailureReason(const WriteResult& result) const;

    // For tests: called on the recording thread at each RecoveryPoint of an appended line; it
    // may block there. And the most bytes one write hands the system (a line longer than this
    // goes out in parts).
    std::function<void(RecoveryPoint)> gate;
    qint64 writeBlock = qint64(1) << 20;

  private:
    WriteResult WriteSnapshot(const RecoveryState& state, const std::atomic<bool>* stop);
    bool Append(const QByteArray& line);
    void Remember(const RecoveryState& state);

    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool started_ = false;  // the file holds a snapshot that the appends continue
    qint64 snapshotBytes_ = 0;
    qint64 fileBytes_ = 0;
    // The state the file holds: the piles and the ground as given, the texts of the other parts.
    RecoveryState last_;
    RecoveryState released_;
    QByteArray lastScreen_, lastBooks_, lastOptimization_, lastInfo_, lastGround_;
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
