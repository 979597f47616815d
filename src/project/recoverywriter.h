#pragma once
// The recovery journal on a thread of its own, so that recording a change of thousands of
// piles (a stratum changed under every placed pile, its undo, the first snapshot of a long
// list) never holds the window: the caller hands over the pile list, shared and never
// changed, and the thread finds what changed against the list the journal holds, makes the
// records and appends them.
//
// A small change (a field, a compute, a pile renamed: up to kRecordedAtOnce piles to write)
// is written at once by the caller while the thread has nothing to do, so it is in the file
// before the window shows it, as it always was. A larger one is handed to the thread, which
// writes the states in the order they were given; a state still waiting when a newer one
// comes is replaced by it (the journal keeps the latest state, not every step). Until its
// records are written whole a kill recovers the state before them.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "project/recovery.h"
#include "workspace/pilelist.h"

namespace ormolan {

// The records of what became of the piles from `before` to `after`, as recordChange takes
// them: piles appended, or the last one removed, as a compute or "x" leaves them; any other
// change a splicePiles record for each run of piles it changed, from the last run to the first
// (each at a place the ones before it left alone), its piles named. `hunks`, when given, are
// PileHunks(before, after). Null when `stop` was set meanwhile.
std::optional<QByteArray> PileRecords(const PileList& before, const PileList& after,
                                      const std::vector<PileHunk>* hunks = nullptr,
                                      const std::atomic<bool>* stop = nullptr);
// The piles those records write in full; `hunks` gets the runs where PileRecords needs them.
qsizetype PilesRecorded(const PileList& before, const PileList& after, std::vector<PileHunk>& hunks);

// A state the journal records after a change.
struct RecoveryChange {
    std::shared_ptr<const PileList> piles;  // the pile list, shared and never changed
    ProjectDocument document;               // the rest of the project (its piles are not read)
    QString projectPath;                    // the project file it belongs to, empty when none
};

class RecoveryWriter {
  public:
    // The most piles to write that the caller writes itself.
    static constexpr qsizetype kRecordedAtOnce = 64;

    // Called on the writer's thread after it wrote (or failed to write) the state handed over
    // by record() number `record`, with the result.
    using Written = std::function<void(quint64 record, const WriteResult& result)>;
    // The journal's file in `folder` (RecoveryJournal) and its thread.
    RecoveryWriter(const QString& folder, Written written);
    // Writes the state still waiting, then ends the thread.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    struct Outcome {
        quint64 record = 0;    // the number of this record(), counted from 1
        bool written = false;  // written at once (`result` says how); else handed to the thread
        WriteResult result;
    };
    // Records the state after a change.
    Outcome record(RecoveryChange change);
    // Takes a snapshot prepared for the journal (RecoveryJournal::adopt) as the state of
    // `piles`, once the thread has nothing to do; false when the journal holds a state already
    // or the snapshot cannot be taken.
    bool adopt(const RecoveryJournal::PreparedSnapshot& prepared, std::shared_ptr<const PileList> piles);
    // A clean end: the file is removed, at once when the thread is not writing, else once it
    // has stopped; a state still waiting is dropped.
    void discard();
    // Returns once every state handed over is written (or failed) and no discard is waiting.
    void waitUntilWritten();

    QString path() const { return path_; }
    QString preparedPath() const { return preparedPath_; }
    QString failureReason(const WriteResult& result) const { return journal_.failureReason(result); }

    // For tests: the journal's gate and its write block (RecoveryJournal::gate, writeBlock),
    // set once the writer has nothing to do.
    void setGate(std::function<void(RecoveryPoint)> gate, qint64 writeBlock = qint64(1) << 20);

  private:
    void run();
    bool idle() const { return !busy_ && !pending_ && !discardPending_; }
    // Writes `change` (the journal's owner only).
    WriteResult write(const RecoveryChange& change, const std::vector<PileHunk>* hunks,
                      const std::atomic<bool>* stop, bool* stopped);

    RecoveryJournal journal_;               // the thread's while busy_, else the caller's under mutex_
    std::shared_ptr<const PileList> held_;  // the piles the journal holds, likewise
    const QString path_, preparedPath_;
    Written written_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::optional<RecoveryChange> pending_;
    quint64 pendingRecord_ = 0;
    quint64 records_ = 0;
    bool discardPending_ = false;
    bool busy_ = false;
    bool ending_ = false;
    std::atomic<bool> stop_{false};
    // What the caller gave up, freed on the thread (a long list's last owner).
    std::vector<RecoveryChange> released_;
    std::thread thread_;
};

}  // namespace ormolan
