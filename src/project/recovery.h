#pragma once
// The recovery file: the state of a run with unsaved changes, kept in the application data
// folder so that a run that ends without saving (a crash, a kill, "退出") loses nothing.
//
// Each run writes its own file and holds a lock beside it while it runs. The file is a
// journal of JSON lines: a snapshot of the whole project, then only what changed (a pile
// added or removed, the screen's inputs, ...), appended; so one "计算" costs one short
// append however many piles the books hold. A file whose run no longer holds its lock was
// left by a run that ended with unsaved changes.
//
// A change is written whole or not at all, though it may be many lines: its first byte goes
// out last (a NUL holds its place meanwhile), so a run killed while it was writing leaves a
// line beginning with NUL, and reading leaves that change out (the state before it).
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

class QLockFile;

namespace ormolan {

inline constexpr char16_t kRecoverySuffix[] = u".ormolan-recovery";

// QStandardPaths::AppDataLocation + "/recovery".
QString RecoveryFolder();

// Where a change is while it is written, for a test that holds the writing there.
enum class RecoveryPoint {
    Made,         // the change's lines (or a snapshot) are made, nothing of them written
    PartWritten,  // a part of them is in the file, the rest (and their first byte) not yet
};

class RecoveryJournal {
  public:
    // Takes a new file name in `folder` (created when missing) and locks it for this run. The
    // folder is the user's alone (0700), and so are the file and its lock (0600).
    explicit RecoveryJournal(const QString& folder = RecoveryFolder());
    // Releases the lock and leaves the file where it is (call discard on a clean end).
    ~RecoveryJournal();
    RecoveryJournal(const RecoveryJournal&) = delete;
    RecoveryJournal& operator=(const RecoveryJournal&) = delete;

    // Records the state after a change: writes only what differs from the state recorded
    // last (nothing when nothing differs). `projectPath` is the project file the state
    // belongs to, empty when there is none.
    WriteResult record(const ProjectDocument& document, const QString& projectPath);
    // The same for a change whose piles the caller knows: `pileRecords` say what became of
    // them (AddPileRecord, RemovePileRecord, SplicePilesRecord, in order), the rest of
    // `document` is compared with the state recorded last, and its piles are not read: the
    // journal keeps no copy of them. `piles` gives them all where a snapshot is written (the
    // first record, a journal grown long), and is not called otherwise. When `stop` is set
    // before anything is written, nothing is (the state recorded stays; `stopped` is set).
    WriteResult recordChange(const QByteArray& pileRecords, const ProjectDocument& document,
                             const std::function<std::vector<BookPileEntry>()>& piles,
                             const QString& projectPath, const std::atomic<bool>* stop = nullptr,
                             bool* stopped = nullptr);
    // The journal holds a state that records append to.
    bool started() const { return started_; }

    // A snapshot of a state with nothing unsaved (a project just opened or saved), written
    // ahead of its first change into a file beside the journal (preparedPath(), which no
    // search for left journals finds), on any thread: the first change then takes it and
    // appends to it, so that its cost is one append however many piles the project holds.
    struct PreparedSnapshot {
        WriteResult written;
        qint64 bytes = 0;
        QByteArray screen, books, optimization, info, ground, design;
        QString projectPath;
    };
    QString preparedPath() const { return path_ + QStringLiteral(".next"); }
    static PreparedSnapshot prepare(const QString& file, const ProjectDocument& document,
                                    const QString& projectPath);
    // Takes a snapshot prepared for this journal as its state (its file put in place of the
    // journal's, the folder synced); false, nothing taken, when it was not written or cannot
    // be put in place.
    bool adopt(const PreparedSnapshot& prepared);
    // A clean end (everything saved, or 新建): removes the file; a later record() starts anew.
    void discard();

    QString path() const { return path_; }
    // For tests: called on the recording thread at each RecoveryPoint of a change written; it
    // may block there. And the most bytes one write hands the system (a longer change goes
    // out in parts).
    std::function<void(RecoveryPoint)> gate;
    qint64 writeBlock = qint64(1) << 20;

    // The reason of a failed record(), without the file's name ("文件夹不存在").
    QString failureReason(const WriteResult& result) const;

  private:
    WriteResult writeSnapshot(const ProjectDocument& document, const QString& projectPath);
    void remember(const ProjectDocument& document, const QString& projectPath);
    // Appends `piles` and the parts of `document` that differ; false where a snapshot is due.
    WriteResult append(const QByteArray& piles, const ProjectDocument& document, const QString& projectPath,
                       bool& snapshotDue, const std::atomic<bool>* stop, bool* stopped);
    // Puts `records` at the file's end, their first byte last; false when not all went out.
    bool writeWhole(const QByteArray& records);

    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool started_ = false;  // the file holds a snapshot that the appends continue
    qint64 snapshotBytes_ = 0;
    qint64 fileBytes_ = 0;
    // The state the file holds: the piles (unless the caller says how they change), and the
    // texts of the other parts.
    std::vector<BookPileEntry> lastPiles_;
    bool pilesKept_ = false;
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
// The records of a change of the piles: `pile` appended; the last pile removed; the `removed`
// piles from place `at` (of the piles as the records before left them) replaced by `piles`,
// each with its name, whatever its place.
QByteArray AddPileRecord(const BookPileEntry& pile);
QByteArray RemovePileRecord();
QByteArray SplicePilesRecord(qsizetype at, qsizetype removed, const std::vector<BookPileEntry>& piles);
// Removes a left recovery file (after it was recovered, or refused).
bool RemoveRecoveryFile(const QString& path);

}  // namespace ormolan
