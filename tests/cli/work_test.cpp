// The worker pool, the progress watcher and the thread-count setting the window and the
// command line share.

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "work/workers.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

// Waits, a minute at most (a failure, never a pass), until `ready` holds.
template <class F>
bool WaitUntil(std::mutex& mutex, std::condition_variable& changed, F ready) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::minutes(1), ready);
}

qint64 SumOfIndices(qint64 count, int workers) {
    const std::vector<qint64> sums = MapBlocks<qint64>(count, 7, workers, [](qint64 begin, qint64 end) {
        qint64 s = 0;
        for (qint64 i = begin; i < end; ++i) s += i;
        return s;
    });
    qint64 total = 0;
    for (const qint64 s : sums) total += s;
    return total;
}

TEST(WorkerPoolTest, ThreadsAreStartedOnceAndReused) {
    EXPECT_EQ(SumOfIndices(1000, 4), 999 * 1000 / 2);
    const int started = PoolThreadCount();
    EXPECT_GE(started, 3);
    for (int run = 0; run < 20; ++run) ASSERT_EQ(SumOfIndices(1000, 4), 999 * 1000 / 2);
    EXPECT_EQ(PoolThreadCount(), started);
}

// A work started while another holds its threads gets threads of its own: both run at once,
// each on four threads (the second's blocks wait until four threads are inside them).
TEST(WorkerPoolTest, WorksAtTheSameTimeEachGetTheirThreads) {
    std::mutex mutex;
    std::condition_variable changed;
    int firstInside = 0;
    bool release = false;
    std::thread first([&] {
        RunInBlocks(4, 1, 4, [&](qint64, qint64) {
            std::unique_lock lock(mutex);
            ++firstInside;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
            return true;
        });
    });
    ASSERT_TRUE(WaitUntil(mutex, changed, [&] { return firstInside == 4; }));

    std::set<std::thread::id> threads;
    int secondInside = 0;
    bool allFour = true;
    RunInBlocks(4, 1, 4, [&](qint64, qint64) {
        std::unique_lock lock(mutex);
        threads.insert(std::this_thread::get_id());
        ++secondInside;
        changed.notify_all();
        allFour =
            allFour && changed.wait_for(lock, std::chrono::minutes(1), [&] { return secondInside == 4; });
        return true;
    });
    {
        const std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    first.join();
    EXPECT_TRUE(allFour);
    EXPECT_EQ(threads.size(), 4u);
}

// Threads the system will not create: the work is done on those there are, the calling
// thread at least, every block once, and a failure still reaches the caller.
TEST(WorkerPoolTest, WorkRunsOnTheThreadsThatCouldBeStarted) {
    LimitPoolThreadsForTesting(0);
    const int before = PoolThreadCount();
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::vector<int> seen(1000);
    RunInBlocks(1000, 10, before + 50, [&](qint64 begin, qint64 end) {
        const std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
        for (qint64 i = begin; i < end; ++i) ++seen[std::size_t(i)];
        return true;
    });
    EXPECT_EQ(PoolThreadCount(), before);
    EXPECT_LE(int(threads.size()), before + 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 1000);
    EXPECT_THROW(RunInBlocks(100, 10, 8,
                             [](qint64 begin, qint64) -> bool {
                                 if (begin == 50) throw std::runtime_error("block 5");
                                 return true;
                             }),
                 std::runtime_error);
    LimitPoolThreadsForTesting(-1);
}

using Reports = std::vector<std::pair<qint64, qint64>>;

TEST(ProgressWatcherTest, PolledByTheCallerEachCountOnce) {
    JobControl control;
    Reports reports;
    ProgressWatcher watcher(control, [&](qint64 done, qint64 total) { reports.emplace_back(done, total); });
    watcher.poll();  // not started: a total of 0 says nothing
    control.start(10);
    watcher.poll();
    watcher.poll();
    control.add(3);
    watcher.poll();
    control.add(20);  // more than the total is shown as the total
    watcher.poll();
    watcher.stop();
    EXPECT_EQ(reports, (Reports{{0, 10}, {3, 10}, {10, 10}}));
}

TEST(ProgressWatcherTest, OnItsOwnThreadAndTheLastCountAtStop) {
    JobControl control;
    control.start(100);
    std::mutex mutex;
    std::condition_variable changed;
    Reports reports;
    ProgressWatcher watcher(control, [&](qint64 done, qint64 total) {
        const std::lock_guard lock(mutex);
        reports.emplace_back(done, total);
        changed.notify_all();
    });
    watcher.start(std::chrono::milliseconds(1));
    control.add(40);
    EXPECT_TRUE(WaitUntil(mutex, changed, [&] { return !reports.empty() && reports.back().first == 40; }));
    control.add(60);
    watcher.stop();  // reports 100 before it returns, whether or not the thread saw it
    const std::lock_guard lock(mutex);
    EXPECT_EQ(reports.back(), (std::pair<qint64, qint64>{100, 100}));

    // A thread that never wakes before the stop: the count is reported once, by stop().
    JobControl slow;
    slow.start(10);
    Reports once;
    ProgressWatcher idle(slow, [&](qint64 done, qint64 total) { once.emplace_back(done, total); });
    idle.start(std::chrono::hours(1));
    slow.add(7);
    idle.stop();
    EXPECT_EQ(once, (Reports{{7, 10}}));
}

TEST(WorkerSettingTest, AWrongSettingIsSaidAndEveryCoreUsed) {
    EXPECT_EQ(WorkerSettingWarning("abc", 15),
              u"环境变量 ORMOLAN_THREADS 的值“abc”无效（应为 1～1024 的整数），已使用全部 15 个核心"_s);
    for (const char* wrong : {"0", "-3", "", " 4", "1025", "2.5"}) {
        EXPECT_TRUE(WorkerSettingWarning(wrong, 6).contains(u"已使用全部 6 个核心"_s)) << wrong;
        EXPECT_EQ(WorkerCountFor(wrong, 6), 6) << wrong;
    }
    for (const char* right : {"1", "4", "1024"})
        EXPECT_EQ(WorkerSettingWarning(right, 6), QString()) << right;
    EXPECT_EQ(WorkerSettingWarning(nullptr, 6), QString());
}

}  // namespace
