#pragma once
// Long work on every core the process may use: a job split into blocks of consecutive
// indices, a progress count and a stop request that other threads read and set.

#include <QtGlobal>
#include <atomic>
#include <functional>
#include <vector>

namespace ormolan {

// Number of cores the process may run on (its affinity mask), at least 1.
int AvailableCores();
// The number of workers for `setting`, the text of ORMOLAN_THREADS (null when unset): a
// whole number from 1 to 1024, otherwise `cores`.
int WorkerCountFor(const char* setting, int cores);
// WorkerCountFor(ORMOLAN_THREADS, AvailableCores()).
int WorkerCount();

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
void RunInBlocks(qint64 count, qint64 blockSize, int workers, const std::function<bool(qint64, qint64)>& body,
                 const JobControl* control = nullptr);

// Makes the memory pages wholly inside [from, to) present and writable, without changing
// what they hold: room allocated (a vector's reserved capacity) and filled later by one
// thread at a time is faulted in beforehand by many. Does nothing where the system cannot.
void PrefaultForWriting(void* from, void* to);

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

}  // namespace ormolan
