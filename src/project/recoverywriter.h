#pragma once
// The recovery journal on a thread of its own, so that recording a change of thousands of
// piles (a stratum changed under every placed pile, its undo, a project opened) never holds
// the window: the caller hands over the state, shared and never changed, and the thread makes
// the line and appends it.
//
// A small change (a field, a compute, a pile renamed: up to kRecordedAtOnce piles to write)
// is written at once by the caller while the thread has nothing to do, so it is in the file
// before the window shows it, as it always was. A larger one is handed to the thread, which
// writes the states in the order they were given; a state still waiting when a newer one
// comes is replaced by it (the journal keeps the latest state, not every step). Until its
// line is written whole a kill recovers the state before it.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "project/recovery.h"

namespace ormolan {

class RecoveryWriter {
  public:
    // The most work (RecoveryJournal::WorkOf: piles to write, rows of a changed ground) that
    // the caller writes itself.
    static constexpr qsizetype kRecordedAtOnce = 64;

    // Called on the writer's thread after it wrote (or failed to write) the state handed over
    // by Record number `record`, with the result.
    using Written = std::function<void(quint64 record, const WriteResult& result)>;
    // The journal's file in `folder` (RecoveryJournal) and its thread.
    RecoveryWriter(const QString& folder, Written written);
    // Writes the state still waiting, then ends the thread.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    struct Outcome {
        quint64 record = 0;    // the number of this Record, counted from 1
        bool written = false;  // written at once (`result` says how); else handed to the thread
        WriteResult result;
    };
    // Records the state after a change: `piles` (copied only when they are not the piles
    // given last) and the rest of `state` (its `piles` are not read).
    Outcome Record(const std::vector<PileRef>& piles, RecoveryState state);
    // A clean end: the file is removed, at once when the thread is not writing, else once it
    // has stopped; a state still waiting is dropped.
    void Discard();
    // Returns once every state handed over is written (or failed) and no discard is waiting.
    void WaitUntilWritten();

    QString path() const { return path_; }
    QString FailureReason(const WriteResult& result) const { return journal_.FailureReason(result); }

    // For tests: the journal's gate and its write block (RecoveryJournal::gate, writeBlock),
    // set once the writer has nothing to do.
    void setGate(std::function<void(RecoveryPoint)> gate, qint64 writeBlock = qint64(1) << 20);

  private:
    void run();
    void release(RecoveryState state);

    RecoveryJournal journal_;  // the thread's while busy_, else the caller's under mutex_
    const QString path_;
    Written written_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::shared_ptr<const std::vector<PileRef>> piles_;  // the piles given last
    std::optional<RecoveryState> pending_;
    quint64 pendingRecord_ = 0;
    quint64 records_ = 0;
    bool discardPending_ = false;
    bool busy_ = false;
    bool ending_ = false;
    std::atomic<bool> stop_{false};
    // What the journal and the caller gave up, freed on the thread (a long list's last owner).
    std::vector<RecoveryState> released_;
    std::vector<std::shared_ptr<const std::vector<PileRef>>> releasedPiles_;
    std::thread thread_;
};

}  // namespace ormolan
