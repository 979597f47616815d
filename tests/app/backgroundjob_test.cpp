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
#include <mutex>
#include <thread>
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
    // Guards `workThreads`, which the work fills from the job's thread.
    std::mutex mutex;
    int delivered = 0;
    for (int run = 0; run < 2; ++run) {
        Gate gate;
        gate.Install(job, JobPoint::End);
        // Starts as the opposite of the expected value, so the check below also shows that the
        // outcome was written.
        bool stoppedSeen = true;
        std::thread::id finishThread;
        ASSERT_TRUE(job.start(
            10,
            [&](JobControl& control) {
                const std::lock_guard lock(mutex);
                workThreads.push_back(std::this_thread::get_id());
                control.add(10);
            },
            [&](bool stopped, std::exception_ptr error) {
                stoppedSeen = stopped;
                finishThread = std::this_thread::get_id();
                EXPECT_FALSE(error);
                ++delivered;
            }));
        EXPECT_TRUE(job.busy());
        EXPECT_FALSE(job.start(
            1, [](JobControl&) {}, [](bool, std::exception_ptr) {}));  // one at a time
        gate.WaitReached();
        EXPECT_EQ(job.done(), 10);
        EXPECT_EQ(job.total(), 10);
        // The work has ended: nothing is delivered before the caller's event loop runs.
        EXPECT_EQ(delivered, run);
        // Until here the work is held at its end, which keeps the job busy for the checks above.
        gate.Open();
        ASSERT_TRUE(SpinUntil([&] { return !job.busy(); }));
        EXPECT_EQ(delivered, run + 1);
        EXPECT_FALSE(stoppedSeen);
        EXPECT_EQ(finishThread, std::this_thread::get_id());
        // The hook points to this round's gate, which ends with the loop body.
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
        7,
        [&](JobControl& control) {
            workThread = std::this_thread::get_id();
            control.add(7);
        },
        [&](bool stopped, std::exception_ptr error) {
            stoppedSeen = stopped;
            EXPECT_FALSE(error);
            ++delivered;
        }));
    // Already set when start() returns, with no waiting: the work ran inside the call.
    EXPECT_EQ(workThread, std::this_thread::get_id());
    EXPECT_EQ(delivered, 0);  // delivered queued, as with a thread
    ASSERT_TRUE(SpinUntil([&] { return !job.busy(); }));
    EXPECT_EQ(delivered, 1);
    EXPECT_FALSE(stoppedSeen);
    // A discarded value ends at once, where it is handed over.
    auto value = std::make_shared<int>(1);
    // Does not keep the value alive, so it expires as soon as the last owner is gone.
    std::weak_ptr<int> watch = value;
    job.discard(std::move(value));
    EXPECT_TRUE(watch.expired());
}

TEST(BackgroundJob, StopDeliversAtOnceAndNothingLater) {
    BackgroundJob job;
    Gate gate;
    gate.Install(job, JobPoint::Begin);
    // Becomes true only if the work begins with no stop requested. It is atomic because the work
    // writes it from the job's thread.
    std::atomic<bool> workRan = false;
    int delivered = 0;
    bool stoppedSeen = false;
    job.start(
        5, [&](JobControl& control) { workRan = !control.stopRequested(); },
        [&](bool stopped, std::exception_ptr) {
            ++delivered;
            stoppedSeen = stopped;
        });
    gate.WaitReached();
    job.stop();  // lets the gate go
    // No event loop has run since stop(), so the outcome must have been delivered inside that
    // call.
    EXPECT_FALSE(job.busy());
    EXPECT_EQ(delivered, 1);
    EXPECT_TRUE(stoppedSeen);
    EXPECT_FALSE(workRan);  // the work saw the stop from its start
    // Gives an outcome still in the queue its chance to arrive; a second delivery would make the
    // count 2.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 1);
    job.stop();  // nothing runs: nothing happens
    EXPECT_EQ(delivered, 1);
}

TEST(BackgroundJob, AnExceptionOfTheWorkReachesTheOutcome) {
    BackgroundJob job;
    std::exception_ptr seen;
    // The exception is thrown on the job's thread and must reach this one as an exception_ptr,
    // with its type kept for the rethrow below.
    job.start(
        1, [](JobControl&) { throw std::runtime_error("内存不足"); },
        [&](bool, std::exception_ptr error) { seen = error; });
    ASSERT_TRUE(SpinUntil([&] { return !job.busy(); }));
    ASSERT_TRUE(seen);
    EXPECT_THROW(std::rethrow_exception(seen), std::runtime_error);
}

TEST(BackgroundJob, ProgressIsReportedWhileTheWorkRuns) {
    BackgroundJob job;
    Gate gate;
    // Held at the end, the job is still running when its 400 of 1000 is to be reported.
    gate.Install(job, JobPoint::End);
    std::vector<std::pair<qint64, qint64>> reports;
    // Connected without a context object, the lambda runs in the thread that emits. `reports` has
    // no lock, so the test relies on progress being emitted on this thread.
    QObject::connect(&job, &BackgroundJob::progress,
                     [&](qint64 done, qint64 total) { reports.emplace_back(done, total); });
    job.start(
        1000, [](JobControl& control) { control.add(400); }, [](bool, std::exception_ptr) {});
    // The first report is there before any event is processed, so start() itself makes it.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(), (std::pair<qint64, qint64>(0, 1000)));  // at the start
    gate.WaitReached();
    ASSERT_TRUE(SpinUntil([&] { return reports.back().first == 400; }));
    EXPECT_EQ(reports.back().second, 1000);
    // The gate is never opened, so this stop releases the work. The gate is declared after the job
    // and therefore ends before it.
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
            1, [&](JobControl& control) { sawStop = control.stopRequested(); },
            [&](bool, std::exception_ptr) { ++delivered; });
        gate.WaitReached();
    }
    // An outcome queued before the job ended would be delivered here and counted.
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
