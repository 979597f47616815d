#pragma once
// Long work on every core the process may use: a job split into blocks of consecutive
// indices, a progress count and a stop request that other threads read and set.

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace ormolan {

// Number of cores the process may run on (its affinity mask), at least 1.
int AvailableCores();
// The number of workers for `setting`, the text of ORMOLAN_THREADS (null when unset): a
// whole number from 1 to 1024, otherwise `cores`.
int WorkerCountFor(const char* setting, int cores);
// WorkerCountFor(ORMOLAN_THREADS, AvailableCores()).
int WorkerCount();
// What to tell the user when `setting` (the text of ORMOLAN_THREADS) is set but is not a
// whole number from 1 to 1024: "环境变量 ORMOLAN_THREADS 的值“abc”无效（应为 1～1024 的整数），
// 已使用全部 15 个核心"; empty when it is unset or valid.
QString WorkerSettingWarning(const char* setting, int cores);
// WorkerSettingWarning(ORMOLAN_THREADS, AvailableCores()), for the command line's stderr and
// the window's status line.
QString WorkerSettingWarning();

// What a running job shares with the threads that watch it: the GUI thread polls done()
// and total() from a timer and calls requestStop(); the job's workers add to done() and
// check stopRequested() often enough to end within a few milliseconds.
class JobControl {
  public:
    void requestStop() { stop_.store(true, std::memory_order_relaxed); }
    bool stopRequested() const { return stop_.load(std::memory_order_relaxed); }
    qint64 done() const { return done_.load(std::memory_order_relaxed); }
    qint64 total() const { return total_.load(std::memory_order_relaxed); }
    // For the job itself.
    void start(qint64 total) {
        total_.store(total, std::memory_order_relaxed);
        done_.store(0, std::memory_order_relaxed);
    }
    void add(qint64 count) { done_.fetch_add(count, std::memory_order_relaxed); }

  private:
    // The stop, read by every worker every few microseconds, on a cache line apart from the
    // count the workers add to.
    alignas(64) std::atomic<bool> stop_{false};
    alignas(64) std::atomic<qint64> done_{0};
    std::atomic<qint64> total_{0};
};

// Calls body(begin, end) for the blocks [0, size), [size, 2 size), ... of [0, count) on
// `workers` threads, the calling thread among them; blocks are handed out in increasing
// order, so when a block begins every earlier block has begun. No block begins once a body
// has returned false or `control` (may be null) has been asked to stop. Returns when every
// begun block has ended; an exception thrown by a body is rethrown here.
//
// The other threads are the process's worker pool: threads started when work first needs
// them and kept, waiting, for the next work (they are never ended; the process ends them).
// The pool grows to the number of threads the works running at the same time ask for, so a
// work started while another runs (a sort on the GUI thread during a save) gets threads of
// its own. A thread the system cannot create is not an error: the work runs on the threads
// there are, at least the calling one. A body may itself call RunInBlocks.
void RunInBlocks(qint64 count, qint64 blockSize, int workers, const std::function<bool(qint64, qint64)>& body,
                 const JobControl* control = nullptr);

// How many threads of the worker pool are running (for tests and benchmarks).
int PoolThreadCount();
// For tests: the pool may start at most `limit` more threads (then the system "cannot create"
// any more); a negative limit lifts the bound.
void LimitPoolThreadsForTesting(int limit);

// Reports a job's progress, done() and total() of its JobControl, to a callback: driven by
// the caller (poll() from a timer) or on a thread of its own (start(), every `interval`).
// The callback runs on the thread that polls and is given each count once: a poll that
// finds the count unchanged, or a total of 0, reports nothing. The count reported is never
// above the total.
class ProgressWatcher {
  public:
    using Report = std::function<void(qint64 done, qint64 total)>;
    ProgressWatcher(const JobControl& control, Report report);
    ~ProgressWatcher();  // ends the watcher's thread, if any, without a last report
    ProgressWatcher(const ProgressWatcher&) = delete;
    ProgressWatcher& operator=(const ProgressWatcher&) = delete;

    // Reports the count now if it changed since the last report.
    void poll();
    // poll() every `interval` on a thread of the watcher's own, until stop(). When that
    // thread cannot be created nothing is reported before stop().
    void start(std::chrono::milliseconds interval);
    // Ends the watcher's thread, if any, then polls once more: the last count is reported
    // (on the calling thread) before stop() returns.
    void stop();

  private:
    void endThread();

    const JobControl& control_;
    Report report_;
    std::mutex reportMutex_;  // one report at a time, in order
    qint64 lastDone_ = -1, lastTotal_ = -1;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool ending_ = false;
    std::thread thread_;
};

// Makes the memory pages wholly inside [from, to) present and writable, without changing
// what they hold: room allocated (a vector's reserved capacity) and filled later by one
// thread at a time is faulted in beforehand by many. Does nothing where the system cannot.
void PrefaultForWriting(void* from, void* to);
// Blocks of a megabyte or more come from the system and go back to it when freed, whatever
// was freed before: the C library otherwise raises that bound after freeing a large block (up
// to 32 MB) and then keeps what is freed below it in its arenas, where freed room at the top
// of another thread's arena is out of ReleaseFreeMemory's reach. For a process that holds
// lists of millions of rows and makes buffers of megabytes on its workers.
void ReturnLargeBlocksToTheSystem();
// Gives the pages of freed memory back to the system, which the C library otherwise keeps for
// later allocations: after a long job, so that the process holds what its lists need and no
// more while the next job runs.
void ReleaseFreeMemory();
// Asks the system to back the 2 MB stretches wholly inside [from, to) (room not yet touched,
// hundreds of megabytes) with large pages: one fault a stretch in place of 512, which on
// these machines costs more than the rows written into them. Does nothing where it cannot.
void AdviseHugePages(void* from, void* to);

// Number of blocks of `blockSize` in [0, count).
inline qint64 BlockCount(qint64 count, qint64 blockSize) {
    return count <= 0 ? 0 : (count + blockSize - 1) / blockSize;
}

// RunInBlocks collecting what f(begin, end) returns for block k at position k; blocks that
// never began (after a stop) keep R{}.
template <class R, class F>
std::vector<R> MapBlocks(qint64 count, qint64 blockSize, int workers, F f,
                         const JobControl* control = nullptr) {
    std::vector<R> results(std::size_t(BlockCount(count, blockSize)));
    RunInBlocks(
        count, blockSize, workers,
        [&](qint64 begin, qint64 end) {
            results[std::size_t(begin / blockSize)] = f(begin, end);
            return true;
        },
        control);
    return results;
}

// Blocks k = 0, 1, ... `blocks` - 1 made by make(k) on `workers` threads of the pool while the
// thread that takes them takes them in order, one at a time (next()): a file written in order
// from parts made on every core, with at most `ahead` parts made and not yet taken, so that what
// is held does not grow with the work. With one worker, or where no thread can be started, the
// taking thread makes each block when it takes it. Destroying it before every block is taken
// stops the making (no further block begins) and waits for the blocks begun. An exception
// thrown by make is rethrown by next().
template <class R>
class BlocksInOrder {
  public:
    BlocksInOrder(qint64 blocks, int workers, int ahead, std::function<R(qint64)> make)
        : blocks_(blocks), ahead_(std::max(1, ahead)), make_(std::move(make)), slots_(std::size_t(ahead_)) {
        if (workers <= 1 || blocks <= 1) return;
        try {
            producer_ = std::thread([this, workers] { produce(workers); });
        } catch (const std::exception&) {
            // Made on the taking thread.
        }
    }
    ~BlocksInOrder() {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        for (Slot& slot : slots_) slot.room.notify_all();
        if (producer_.joinable()) producer_.join();
    }
    BlocksInOrder(const BlocksInOrder&) = delete;
    BlocksInOrder& operator=(const BlocksInOrder&) = delete;

    // The blocks not taken yet.
    qint64 remaining() const { return blocks_ - taken_; }
    // The next block in order; nothing after the last.
    std::optional<R> next() {
        if (taken_ >= blocks_) return std::nullopt;
        if (!producer_.joinable()) return make_(taken_++);
        Slot& slot = slots_[std::size_t(taken_ % ahead_)];
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return slot.made.has_value() || failure_; });
        if (!slot.made) std::rethrow_exception(failure_);
        std::optional<R> out = std::move(slot.made);
        slot.made.reset();
        ++taken_;
        lock.unlock();
        slot.room.notify_one();  // the block `ahead` later may be made now
        return out;
    }

  private:
    // Block k goes to slot k % ahead: it is made once block k - ahead has been taken. Each slot
    // has a condition of its own, so that taking a block wakes the one worker it lets go on.
    struct Slot {
        std::optional<R> made;
        std::condition_variable room;
    };

    void produce(int workers) {
        RunInBlocks(blocks_, 1, workers, [this](qint64 k, qint64) {
            Slot& slot = slots_[std::size_t(k % ahead_)];
            {
                std::unique_lock lock(mutex_);
                slot.room.wait(lock, [&] { return stopped_ || failure_ || k < taken_ + ahead_; });
                if (stopped_ || failure_) return false;
            }
            std::optional<R> made;
            try {
                made = make_(k);
            } catch (...) {
                const std::lock_guard lock(mutex_);
                if (!failure_) failure_ = std::current_exception();
            }
            const bool madeOne = made.has_value();
            {
                const std::lock_guard lock(mutex_);
                if (madeOne) slot.made = std::move(made);
            }
            ready_.notify_one();  // only the taking thread waits here
            if (!madeOne) {
                for (Slot& other : slots_) other.room.notify_all();
                return false;
            }
            return true;
        });
    }

    const qint64 blocks_;
    const int ahead_;
    const std::function<R(qint64)> make_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<Slot> slots_;
    qint64 taken_ = 0;  // written by the taking thread under mutex_ (while there is a producer)
    bool stopped_ = false;
    std::exception_ptr failure_;
    std::thread producer_;
};

}  // namespace ormolan
