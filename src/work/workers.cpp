#include "workers.h"

// The affinity mask and the page advice are Linux's; elsewhere every core counts and the
// memory is faulted in where it is first written.
#ifdef __linux__
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>  // mallopt, malloc_trim
#endif

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

namespace {

// The threads RunInBlocks works on besides the caller's. Tasks wait in a queue; a thread
// that finds none waits for the next. The pool lives as long as the process (it is never
// destroyed, so no thread outlives what it waits on).
class WorkerPool {
  public:
    static WorkerPool& instance() {
        static auto* const pool = new WorkerPool;
        return *pool;
    }

    // Queues `count` copies of the task `run` for `owner`, starting threads until the idle
    // ones cover the queue (as far as the system lets them be created). `finish` is called
    // after each `run`, once its thread counts as idle again, so that the work it ends finds
    // its threads ready for the next.
    void post(const void* owner, int count, const std::function<void()>& run,
              const std::function<void()>& finish) {
        const std::lock_guard lock(mutex_);
        for (int i = 0; i < count; ++i) queue_.push_back({owner, run, finish});
        while (idle_ < qsizetype(queue_.size()) && startThread()) {
        }
        wake_.notify_all();
    }

    // Takes the tasks of `owner` that no thread has begun out of the queue.
    // Returns how many.
    int withdraw(const void* owner) {
        const std::lock_guard lock(mutex_);
        return int(std::erase_if(queue_, [owner](const Task& t) { return t.owner == owner; }));
    }

    int threadCount() {
        const std::lock_guard lock(mutex_);
        return threads_;
    }
    void limitForTesting(int limit) {
        const std::lock_guard lock(mutex_);
        startLimit_ = limit;
    }

  private:
    // With mutex_ held.
    bool startThread() {
        if (startLimit_ == 0) return false;
        try {
            std::thread(&WorkerPool::loop, this).detach();
        } catch (const std::exception&) {
            return false;
        }
        if (startLimit_ > 0) --startLimit_;
        ++threads_;
        ++idle_;  // counted idle until it takes a task
        return true;
    }

    void loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !queue_.empty(); });
            const Task task = std::move(queue_.front());
            queue_.pop_front();
            --idle_;
            lock.unlock();
            task.run();
            lock.lock();
            ++idle_;
            lock.unlock();
            task.finish();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    struct Task {
        const void* owner;
        std::function<void()> run, finish;
    };
    std::deque<Task> queue_;
    int threads_ = 0;
    qsizetype idle_ = 0;
    int startLimit_ = -1;
};

// One RunInBlocks as its pool tasks see it. A task that begins after the caller has closed
// the work does nothing.
struct SharedWork {
    std::mutex mutex;
    std::condition_variable ended;
    bool closed = false;
    int settled = 0;                              // tasks ended, their threads idle
    const std::function<void()>* work = nullptr;  // valid until every task has settled
};

}  // namespace

int AvailableCores() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

int WorkerCountFor(const char* setting, int cores) {
    if (setting) {
        const char* end = setting + std::strlen(setting);
        int n = 0;
        const auto [last, error] = std::from_chars(setting, end, n);
        if (error == std::errc{} && last == end && n >= 1 && n <= 1024) return n;
    }
    return std::max(1, cores);
}

int WorkerCount() {
    return WorkerCountFor(std::getenv("ORMOLAN_THREADS"), AvailableCores());
}

QString WorkerSettingWarning(const char* setting, int cores) {
    if (!setting) return {};
    cores = std::max(1, cores);
    const int count = WorkerCountFor(setting, cores);
    const char* end = setting + std::strlen(setting);
    int n = 0;
    const auto [last, error] = std::from_chars(setting, end, n);
    if (error == std::errc{} && last == end && n == count) return {};
    return u"环境变量 ORMOLAN_THREADS 的值“"_s + QString::fromLocal8Bit(setting) +
           u"”无效（应为 1～1024 的整数），已使用全部 "_s + QString::number(cores) + u" 个核心"_s;
}

QString WorkerSettingWarning() {
    return WorkerSettingWarning(std::getenv("ORMOLAN_THREADS"), AvailableCores());
}

int PoolThreadCount() {
    return WorkerPool::instance().threadCount();
}

void LimitPoolThreadsForTesting(int limit) {
    WorkerPool::instance().limitForTesting(limit);
}

void ReturnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

void ReleaseFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void AdviseHugePages(void* from, void* to) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    const auto address = reinterpret_cast<std::uintptr_t>(from);
    const std::uintptr_t begin = (address + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(to) & ~(kHuge - 1);
    if (begin < end) madvise(static_cast<char*>(from) + (begin - address), end - begin, MADV_HUGEPAGE);
#else
    (void)from;
    (void)to;
#endif
}

void PrefaultForWriting(void* from, void* to) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    static const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto address = reinterpret_cast<std::uintptr_t>(from);
    const std::uintptr_t begin = (address + page - 1) & ~(page - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(to) & ~(page - 1);
    if (begin < end) madvise(static_cast<char*>(from) + (begin - address), end - begin, MADV_POPULATE_WRITE);
#else
    (void)from;
    (void)to;
#endif
}

void RunInBlocks(qint64 count, qint64 blockSize, int workers, const std::function<bool(qint64, qint64)>& body,
                 const JobControl* control) {
    if (count <= 0) return;
    blockSize = std::max<qint64>(1, blockSize);
    const qint64 blocks = BlockCount(count, blockSize);
    const int threads = int(std::clamp<qint64>(workers, 1, blocks));
    std::atomic<qint64> nextBlock{0};
    std::atomic<bool> ended{false};
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto work = [&] {
        try {
            while (!ended.load(std::memory_order_relaxed) && !(control && control->stopRequested())) {
                const qint64 k = nextBlock.fetch_add(1, std::memory_order_relaxed);
                if (k >= blocks) return;
                const qint64 begin = k * blockSize;
                if (!body(begin, std::min(count, begin + blockSize)))
                    ended.store(true, std::memory_order_relaxed);
            }
        } catch (...) {
            ended.store(true, std::memory_order_relaxed);
            const std::lock_guard lock(failureMutex);
            if (!failure) failure = std::current_exception();
        }
    };
    if (threads > 1) {
        const std::function<void()> caller = work;
        auto shared = std::make_shared<SharedWork>();
        shared->work = &caller;
        // A task runs the work unless the caller has closed it; either way, once its thread is
        // idle again, it counts itself settled. The caller takes the tasks no thread has begun
        // back out of the queue and waits for the others to settle, so that when it returns
        // every thread it used is ready for the next work.
        const int posted = threads - 1;
        WorkerPool::instance().post(
            shared.get(), posted,
            [shared] {
                {
                    const std::lock_guard lock(shared->mutex);
                    if (shared->closed) return;
                }
                (*shared->work)();
            },
            [shared] {
                const std::lock_guard lock(shared->mutex);
                ++shared->settled;
                shared->ended.notify_all();
            });
        caller();
        std::unique_lock lock(shared->mutex);
        shared->closed = true;
        lock.unlock();
        const int withdrawn = WorkerPool::instance().withdraw(shared.get());
        lock.lock();
        shared->ended.wait(lock, [&] { return shared->settled + withdrawn == posted; });
    } else {
        work();
    }
    if (failure) std::rethrow_exception(failure);
}

ProgressWatcher::ProgressWatcher(const JobControl& control, Report report)
    : control_(control), report_(std::move(report)) {}

ProgressWatcher::~ProgressWatcher() {
    endThread();
}

void ProgressWatcher::endThread() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ProgressWatcher::poll() {
    const std::lock_guard lock(reportMutex_);
    const qint64 total = control_.total();
    const qint64 done = std::min(control_.done(), total);
    if (total <= 0 || (done == lastDone_ && total == lastTotal_)) return;
    lastDone_ = done;
    lastTotal_ = total;
    if (report_) report_(done, total);
}

void ProgressWatcher::start(std::chrono::milliseconds interval) {
    if (thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        ending_ = false;
    }
    try {
        thread_ = std::thread([this, interval] {
            std::unique_lock lock(mutex_);
            while (!wake_.wait_for(lock, interval, [this] { return ending_; })) {
                lock.unlock();
                poll();
                lock.lock();
            }
        });
    } catch (const std::exception&) {
        // Reported at stop() only.
    }
}

void ProgressWatcher::stop() {
    endThread();
    poll();
}

}  // namespace ormolan
