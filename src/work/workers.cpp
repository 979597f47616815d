#include "workers.h"

// The affinity mask and the page advice are Linux's; elsewhere every core counts and the
// memory is faulted in where it is first written.
#ifdef __linux__
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

namespace ormolan {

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

void PrefaultForWriting(void* from, void* to) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(from) + page - 1) & ~(page - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(to) & ~(page - 1);
    if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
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
    std::vector<std::thread> pool;
    pool.reserve(std::size_t(threads - 1));
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace ormolan
