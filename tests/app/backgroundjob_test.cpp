// The window's background job without a window: where the work runs, where its outcome is
// delivered, stopping, and the one thread it keeps.

#include "backgroundjob.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace ormolan {
namespace {

// Holds the work at `point` until opened or asked to stop.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false, open = false;

    // Makes this gate the job's hook. The hook keeps a pointer to the gate, so the gate must live
    // for as long as the job may call it. The wait wakes every millisecond because a stop request
    // does not signal `changed`; a stop thus releases the work without Open().
    void Install(BackgroundJob& job, JobPoint point) {
        job.gate = [this, point](JobControl& control, JobPoint at) {
            if (at != point) return;
            std::unique_lock lock(mutex);
            reached = true;
            changed.notify_all();
            while (!open && !control.stopRequested()) changed.wait_for(lock, std::chrono::milliseconds(1));
        };
    }
    // Blocks without running the event loop, so nothing queued to this thread is delivered
    // meanwhile. `reached` is never reset: each run needs a new Gate.
    void WaitReached() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return reached; });
    }
    void Open() {
        const std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

// Runs the event loop until `done` holds (or a minute has passed).
template <class F>
bool SpinUntil(F done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more, so a condition that came true in the last round still counts, and a timeout
    // gives false.
    return done();
}

TEST(BackgroundJob, WorkRunsOnOneThreadAndItsOutcomeComesQueuedToTheCaller) {
    BackgroundJob job;
    std::vector<std::thread::id> workThreads;
    std::mutex mutex;
    int delivered = 0;
    for (int run = 0; run < 2; ++run) {
        Gate gate;
        gate.Install(job, JobPoint::End);
        bool stoppedSeen = true;
        std::thread::id finishThread;
        std::vector<int> result;
        ASSERT_TRUE(job.start(
            nullptr, 10,
            [&, run](JobControl& control) {
                const std::lock_guard lock(mutex);
                workThreads.push_back(std::this_thread::get_id());
                control.add(10);
                return std::vector<int>{run, 7};
            },
            [&](std::vector<int> value, bool stopped) {
                result = std::move(value);
                stoppedSeen = stopped;
                finishThread = std::this_thread::get_id();
                ++delivered;
            },
            [](const std::exception_ptr&) { ADD_FAILURE() << "the work threw"; }));
        EXPECT_TRUE(job.busy());
        EXPECT_EQ(job.jobId(), quint64(run + 1));
        EXPECT_FALSE(job.start(
            nullptr, 1, [](JobControl&) {}, [](bool) {}, {}));  // one at a time
        gate.WaitReached();
        EXPECT_EQ(job.done(), 10);
        EXPECT_EQ(job.total(), 10);
        // The work has ended: nothing is delivered before the caller's event loop runs.
        EXPECT_EQ(delivered, run);
        gate.Open();
        ASSERT_TRUE(SpinUntil([&] { return !job.busy(); }));
        EXPECT_EQ(delivered, run + 1);
        EXPECT_EQ(result, (std::vector<int>{run, 7}));  // the work's result, by value
        EXPECT_FALSE(stoppedSeen);
        EXPECT_EQ(finishThread, std::this_thread::get_id());
        job.gate = nullptr;
    }
    ASSERT_EQ(workThreads.size(), 2u);
    EXPECT_NE(workThreads[0], std::this_thread::get_id());
    EXPECT_EQ(workThreads[0], workThreads[1]);  // started once, reused
}

TEST(BackgroundJob, WithoutAThreadOfItsOwnTheWorkRunsOnTheCallerWithTheSameOutcome) {
    BackgroundJob job(nullptr, false);
    std::thread::id workThread;
    int delivered = 0;
    bool stoppedSeen = true;
    ASSERT_TRUE(job.start(
        nullptr, 7,
        [&](JobControl& control) {
            workThread = std::this_thread::get_id();
            control.add(7);
        },
        [&](bool stopped) {
            stoppedSeen = stopped;
            ++delivered;
        },
        [](const std::exception_ptr&) { ADD_FAILURE() << "the work threw"; }));
    EXPECT_EQ(workThread, std::this_thread::get_id());
    EXPECT_EQ(delivered, 0);  // delivered queued, as with a thread
    ASSERT_TRUE(SpinUntil([&] { return !job.busy(); }));
    EXPECT_EQ(delivered, 1);
    EXPECT_FALSE(stoppedSeen);
    // A discarded value ends at once, where it is handed over.
    auto value = std::make_shared<int>(1);
    std::weak_ptr<int> watch = value;
    job.discard(std::move(value));
    EXPECT_TRUE(watch.expired());
}

TEST(BackgroundJob, StopDeliversAtOnceAndNothingLater) {
    BackgroundJob job;
    Gate gate;
    gate.Install(job, JobPoint::Begin);
    std::atomic<bool> workRan = false;
    int delivered = 0;
    bool stoppedSeen = false;
    job.start(
        nullptr, 5,
        [&](JobControl& control) {
            workRan = !control.stopRequested();
            return 5;
        },
        [&](int, bool stopped) {
            ++delivered;
            stoppedSeen = stopped;
        },
        {});
    gate.WaitReached();
    job.stop();  // lets the gate go
    EXPECT_FALSE(job.busy());
    EXPECT_EQ(delivered, 1);
    EXPECT_TRUE(stoppedSeen);
    EXPECT_FALSE(workRan);  // the work saw the stop from its start
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 1);
    job.stop();  // nothing runs: nothing happens
    EXPECT_EQ(delivered, 1);
}

TEST(BackgroundJob, AnExceptionOfTheWorkReachesItsFailureInsteadOfTheFinish) {
    BackgroundJob job;
    std::exception_ptr seen;
    bool finished = false;
    job.start(
        nullptr, 1, [](JobControl&) -> int { throw std::runtime_error("内存不足"); },
        [&](int, bool) { finished = true; }, [&](std::exception_ptr error) { seen = std::move(error); });
    ASSERT_TRUE(SpinUntil([&] { return !job.busy(); }));
    ASSERT_TRUE(seen);
    EXPECT_FALSE(finished);
    EXPECT_THROW(std::rethrow_exception(seen), std::runtime_error);
}

// A result that can only be moved reaches the finish; nothing reaches a receiver that is gone,
// and the result still ends (on the GUI thread, with the finish that would have taken it).
TEST(BackgroundJob, TheResultGoesOnlyToAReceiverThatLives) {
    BackgroundJob job;
    int value = 0;
    ASSERT_TRUE(job.start(
        nullptr, 1, [](JobControl&) { return std::make_unique<int>(42); },
        [&](std::unique_ptr<int> result, bool) { value = *result; }, {}));
    ASSERT_TRUE(SpinUntil([&] { return !job.busy(); }));
    EXPECT_EQ(value, 42);

    Gate gate;
    gate.Install(job, JobPoint::End);
    auto receiver = std::make_unique<QObject>();
    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    bool delivered = false, failed = false, finishedSignal = false;
    QObject::connect(&job, &BackgroundJob::finished, [&](bool) { finishedSignal = true; });
    ASSERT_TRUE(job.start(
        receiver.get(), 1, [held = std::move(held)](JobControl&) { return held; },
        [&](const std::shared_ptr<int>&, bool) { delivered = true; },
        [&](const std::exception_ptr&) { failed = true; }));
    gate.WaitReached();
    receiver.reset();  // the screen that asked is gone before the work ends
    gate.Open();
    ASSERT_TRUE(SpinUntil([&] { return !job.busy(); }));
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(finishedSignal);
    EXPECT_TRUE(watch.expired());  // the undelivered result ended with its delivery
    job.gate = nullptr;
}

// A job stopped and followed by the next: the first's late end delivers nothing, the second
// its own result (the job id tells them apart).
TEST(BackgroundJob, AStoppedJobsLateEndDeliversNothingToTheNext) {
    BackgroundJob job;
    std::vector<int> results;
    for (int n : {1, 2}) {
        ASSERT_TRUE(job.start(
            nullptr, 1, [n](JobControl&) { return n; },
            [&](int result, bool stopped) { results.push_back(stopped ? -result : result); }, {}));
        if (n == 1) job.stop();  // delivered at once, told it stopped; its queued end comes later
    }
    ASSERT_TRUE(SpinUntil([&] { return !job.busy(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(results, (std::vector<int>{-1, 2}));
}

TEST(BackgroundJob, ProgressIsReportedWhileTheWorkRuns) {
    BackgroundJob job;
    Gate gate;
    gate.Install(job, JobPoint::End);
    std::vector<std::pair<qint64, qint64>> reports;
    QObject::connect(&job, &BackgroundJob::progress,
                     [&](qint64 done, qint64 total) { reports.emplace_back(done, total); });
    job.start(
        nullptr, 1000, [](JobControl& control) { control.add(400); }, [](bool) {}, {});
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(), (std::pair<qint64, qint64>(0, 1000)));  // at the start
    gate.WaitReached();
    ASSERT_TRUE(SpinUntil([&] { return reports.back().first == 400; }));
    EXPECT_EQ(reports.back().second, 1000);
    job.stop();
}

TEST(BackgroundJob, TheEndOfTheJobStopsTheWorkAndDeliversNothing) {
    int delivered = 0;
    std::atomic<bool> sawStop = false;
    Gate gate;  // outlives the job, which lets it go at its end
    {
        BackgroundJob job;
        gate.Install(job, JobPoint::Begin);
        job.start(
            nullptr, 1, [&](JobControl& control) { sawStop = control.stopRequested(); },
            [&](bool) { ++delivered; }, [&](const std::exception_ptr&) { ++delivered; });
        gate.WaitReached();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(sawStop);
    EXPECT_EQ(delivered, 0);
}

TEST(BackgroundJob, DiscardedValuesEndOnTheJobsThread) {
    struct Noted {
        std::thread::id* where;
        explicit Noted(std::thread::id* w) : where(w) {}
        // Moving takes the pointer along, so of all the objects a value passes through, only the
        // last holder notes its thread. Declaring this also rules out copies.
        Noted(Noted&& other) noexcept : where(std::exchange(other.where, nullptr)) {}
        ~Noted() {
            if (where) *where = std::this_thread::get_id();
        }
    };
    std::thread::id where;
    {
        BackgroundJob job;
        job.discard(Noted(&where));
    }  // the job's end waits for what was handed over
    // A default id stands for no thread, so this shows that the destructor has run by the time the
    // job is gone.
    EXPECT_NE(where, std::thread::id());
    EXPECT_NE(where, std::this_thread::get_id());
}

}  // namespace
}  // namespace ormolan

int main(int argc, char** argv) {
    // Must exist before the tests run and outlive them, since they process events to receive the
    // queued outcomes.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
