/*
 * Turns the difference between two pile lists into journal records and writes them on the caller's
 * thread or on a worker. record() measures the work first: a small change goes straight through
 * write(), a larger one waits in pending_ for run(). write() compares the new list with held_, so
 * held_ has to match what the journal contains. busy_ hands the journal to the worker while it
 * writes with mutex_ released. Lists given up go through released_, so a long one is freed away
 * from the caller.
 */
#include "recoverywriter.h"

namespace ormolan {

namespace {

// Counts the equal piles at the front: A B C against A B D gives 2.
std::size_t SameStart(const PileList& before, const PileList& after) {
    std::size_t same = 0;
    while (same < before.piles.size() && same < after.piles.size() && before.piles[same] == after.piles[same])
        ++same;
    return same;
}

bool Stopped(const std::atomic<bool>* stop) {
    return stop && stop->load(std::memory_order_relaxed);
}

}  // namespace

std::optional<QByteArray> PileRecords(const PileList& before, const PileList& after,
                                      const std::vector<PileHunk>* given, const std::atomic<bool>* stop) {
    QByteArray records;
    const std::size_t same = SameStart(before, after);
    // The old list is a prefix of the new one, so each further pile is an append. Equal lists give
    // empty records, which is not the null of a stop.
    if (same == before.piles.size()) {
        for (std::size_t i = same; i < after.piles.size(); ++i) {
            if (Stopped(stop)) return std::nullopt;
            records += AddPileRecord(PileEntryOf(after, qsizetype(i)));
        }
        return records;
    }
    if (same == after.piles.size() && before.piles.size() == same + 1) return RemovePileRecord();
    const std::vector<PileHunk> hunks = given ? *given : PileHunks(before.piles, after.piles);
    // Going backwards keeps the positions valid: with runs at piles 2 and 7, splicing at 7 first
    // leaves pile 2 where its hunk says.
    for (auto hunk = hunks.rbegin(); hunk != hunks.rend(); ++hunk) {
        std::vector<BookPileEntry> piles;
        piles.reserve(std::size_t(hunk->inserted));
        for (qsizetype i = hunk->after; i < hunk->after + hunk->inserted; ++i) {
            if (Stopped(stop)) return std::nullopt;
            BookPileEntry& pile = piles.emplace_back(after.at(i).entry);
            pile.name = after.at(i).name;
        }
        records += SplicePilesRecord(hunk->before, hunk->removed, piles);
    }
    return records;
}

// Takes the same three branches as PileRecords, so the two must change together. Growing from 10
// piles to 13 gives 3, dropping the last gives 0, and otherwise the hunks are kept so that write()
// need not compare the lists again.
qsizetype PilesRecorded(const PileList& before, const PileList& after, std::vector<PileHunk>& hunks) {
    const std::size_t same = SameStart(before, after);
    if (same == before.piles.size()) return qsizetype(after.piles.size() - same);
    if (same == after.piles.size() && before.piles.size() == same + 1) return 0;
    hunks = PileHunks(before.piles, after.piles);
    qsizetype piles = 0;
    for (const PileHunk& hunk : hunks) piles += hunk.inserted;
    return piles;
}

RecoveryWriter::RecoveryWriter(const QString& folder, Written written)
    : journal_(folder),
      path_(journal_.path()),
      preparedPath_(journal_.preparedPath()),
      written_(std::move(written)) {
    thread_ = std::thread([this] { run(); });
}

RecoveryWriter::~RecoveryWriter() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep.
        ending_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

WriteResult RecoveryWriter::write(const RecoveryChange& change, const std::vector<PileHunk>* hunks,
                                  const std::atomic<bool>* stop, bool* stopped) {
    // Only what changed is written: the piles' change is found between the list the journal
    // holds and the list now, both shared, however long they are.
    QByteArray records;
    if (journal_.started() && held_) {
        std::optional<QByteArray> piles = PileRecords(*held_, *change.piles, hunks, stop);
        if (!piles) {
            *stopped = true;
            return {};
        }
        records = std::move(*piles);
    }
    WriteResult written = journal_.recordChange(
        records, change.document, [&] { return PileEntriesOf(*change.piles); }, change.projectPath, stop,
        stopped);
    if (*stopped) return {};
    // After a failure the file may match neither list, so held_ is dropped and the next change is
    // not worked out as a difference.
    if (written.ok())
        held_ = change.piles;
    else
        held_.reset();
    return written;
}

RecoveryWriter::Outcome RecoveryWriter::record(RecoveryChange change) {
    std::unique_lock lock(mutex_);
    Outcome outcome;
    outcome.record = ++records_;
    if (idle()) {
        // A snapshot writes every pile; a change the piles it changed.
        std::vector<PileHunk> hunks;
        const qsizetype work = journal_.started() && held_ ? PilesRecorded(*held_, *change.piles, hunks)
                                                           : qsizetype(change.piles->size());
        // 64 piles are still written here, under the lock; 65 go to the thread. On this path the
        // result returns in the outcome and written_ is not called.
        if (work <= kRecordedAtOnce) {
            // The thread has nothing to do: a small change goes into the file before the caller
            // goes on.
            outcome.written = true;
            bool stopped = false;
            outcome.result = write(change, hunks.empty() ? nullptr : &hunks, nullptr, &stopped);
            return outcome;
        }
    }
    // The replaced state's number goes unreported: if record 6 arrives while 5 waits, written_
    // hears of 6 alone.
    if (pending_) released_.push_back(std::move(*pending_));
    pending_ = std::move(change);
    pendingRecord_ = outcome.record;
    lock.unlock();
    wake_.notify_one();
    return outcome;
}

bool RecoveryWriter::adopt(const RecoveryJournal::PreparedSnapshot& prepared,
                           std::shared_ptr<const PileList> piles) {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return idle(); });
    if (journal_.started() || !journal_.adopt(prepared)) return false;
    held_ = std::move(piles);
    return true;
}

void RecoveryWriter::discard() {
    std::unique_lock lock(mutex_);
    if (pending_) released_.push_back(std::move(*std::exchange(pending_, std::nullopt)));
    if (busy_) {
        // The records being made are not written; the file goes once the thread has stopped.
        discardPending_ = true;
        stop_ = true;
    } else {
        journal_.discard();
        if (held_) released_.push_back({std::exchange(held_, nullptr), {}, {}});
    }
    lock.unlock();
    wake_.notify_one();
}

void RecoveryWriter::waitUntilWritten() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return idle(); });
}

void RecoveryWriter::setGate(std::function<void(RecoveryPoint)> gate, qint64 writeBlock) {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return idle(); });
    journal_.gate = std::move(gate);
    journal_.writeBlock = writeBlock;
}

// The order of the checks matters. A discard comes before a waiting state, so a state recorded
// after the discard survives it; ending_ comes last, so the destructor still gets a waiting state
// written.
void RecoveryWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return pending_ || discardPending_ || !released_.empty() || ending_; });
        if (!released_.empty()) {
            std::vector<RecoveryChange> released = std::move(released_);
            released_.clear();
            lock.unlock();
            released.clear();
            lock.lock();
            continue;
        }
        if (discardPending_) {
            discardPending_ = false;
            // Cleared before the next state is taken, or its write would be told to stop too.
            stop_ = false;
            journal_.discard();
            std::shared_ptr<const PileList> held = std::exchange(held_, nullptr);
            lock.unlock();
            held.reset();
            lock.lock();
            idle_.notify_all();
            continue;
        }
        if (pending_) {
            RecoveryChange change = std::move(*std::exchange(pending_, std::nullopt));
            const quint64 record = pendingRecord_;
            // Set before unlocking: from here record() queues and discard() leaves the journal to
            // this thread.
            busy_ = true;
            lock.unlock();
            bool stopped = false;
            std::shared_ptr<const PileList> before = held_;
            const WriteResult result = write(change, nullptr, &stop_, &stopped);
            change = {};
            before.reset();  // the list the journal held before, freed here
            // Runs without the lock but with busy_ still set, so the callback may call record(),
            // while waitUntilWritten() called from it would not return.
            if (!stopped && written_) written_(record, result);
            lock.lock();
            busy_ = false;
            idle_.notify_all();
            continue;
        }
        if (ending_) return;
    }
}

}  // namespace ormolan
