#include "recoverywriter.h"

namespace ormolan {

RecoveryWriter::RecoveryWriter(const QString& folder, Written written)
    : journal_(folder), path_(journal_.path()), written_(std::move(written)) {
    thread_ = std::thread([this] { run(); });
}

RecoveryWriter::~RecoveryWriter() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void RecoveryWriter::release(RecoveryState state) {
    if (state.piles || state.ground) released_.push_back(std::move(state));
}

RecoveryWriter::Outcome RecoveryWriter::Record(const std::vector<PileRef>& piles, RecoveryState state) {
    std::unique_lock lock(mutex_);
    Outcome outcome;
    outcome.record = ++records_;
    if (!piles_ || *piles_ != piles) {
        if (piles_) releasedPiles_.push_back(std::move(piles_));
        piles_ = std::make_shared<const std::vector<PileRef>>(piles);
    }
    state.piles = piles_;
    if (!busy_ && !pending_ && !discardPending_ && journal_.WorkOf(state) <= kRecordedAtOnce) {
        // The thread has nothing to do: a small change goes into the file before the caller goes on.
        outcome.written = true;
        outcome.result = journal_.Record(state);
        release(journal_.TakeReleased());
    } else {
        if (pending_) release(std::move(*pending_));
        pending_ = std::move(state);
        pendingRecord_ = outcome.record;
    }
    const bool wake = pending_ || !released_.empty() || !releasedPiles_.empty();
    lock.unlock();
    if (wake) wake_.notify_one();
    return outcome;
}

void RecoveryWriter::Discard() {
    std::unique_lock lock(mutex_);
    if (pending_) release(std::move(*std::exchange(pending_, std::nullopt)));
    if (piles_) releasedPiles_.push_back(std::move(piles_));
    if (busy_) {
        // The line being made is not written; the file goes once the thread has stopped.
        discardPending_ = true;
        stop_ = true;
    } else {
        journal_.Discard();
        release(journal_.TakeReleased());
    }
    lock.unlock();
    wake_.notify_one();
}

void RecoveryWriter::WaitUntilWritten() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return !busy_ && !pending_ && !discardPending_; });
}

void RecoveryWriter::setGate(std::function<void(RecoveryPoint)> gate, qint64 writeBlock) {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return !busy_ && !pending_ && !discardPending_; });
    journal_.gate = std::move(gate);
    journal_.writeBlock = writeBlock;
}

void RecoveryWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] {
            return pending_ || discardPending_ || !released_.empty() || !releasedPiles_.empty() || ending_;
        });
        if (!released_.empty() || !releasedPiles_.empty()) {
            std::vector<RecoveryState> states = std::move(released_);
            std::vector<std::shared_ptr<const std::vector<PileRef>>> piles = std::move(releasedPiles_);
            released_.clear();
            releasedPiles_.clear();
            lock.unlock();
            states.clear();
            piles.clear();
            lock.lock();
            continue;
        }
        if (discardPending_) {
            discardPending_ = false;
            stop_ = false;
            journal_.Discard();
            release(journal_.TakeReleased());
            idle_.notify_all();
            continue;
        }
        if (pending_) {
            RecoveryState state = std::move(*std::exchange(pending_, std::nullopt));
            const quint64 record = pendingRecord_;
            busy_ = true;
            lock.unlock();
            const WriteResult result = journal_.Record(state, &stop_);
            RecoveryState released = journal_.TakeReleased();
            const bool stopped = stop_.load();
            state = {};
            released = {};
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
