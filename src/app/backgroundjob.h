#pragma once
// Long work of the window on a thread of its own: one piece at a time, started and stopped
// from the GUI thread, its progress shown from there and its outcome delivered there.

#include <QObject>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "work/workers.h"

class QTimer;

namespace ormolan {

// The points where a test may hold a job's work, on the job's thread: before the work
// begins, and once it has ended, before its outcome is delivered.
enum class JobPoint { Begin, End };

class BackgroundJob : public QObject {
    Q_OBJECT
  public:
    // The work: runs on the job's thread (it may start workers of its own), adds to the
    // control's count and ends soon after the control is asked to stop.
    using Work = std::function<void(JobControl&)>;
    // The outcome, on the GUI thread: whether the work was asked to stop, and what it threw.
    using Finish = std::function<void(bool stopped, std::exception_ptr error)>;

    // The thread starts here and serves every job and every disposal until the end. Where the
    // system cannot start it (or `ownThread` is false), the work runs on the calling thread at
    // start() and its outcome still follows queued: slower to show, the same result.
    explicit BackgroundJob(QObject* parent = nullptr, bool ownThread = true);
    // Asks a running work to stop and waits for the thread; nothing more is delivered.
    ~BackgroundJob() override;

    // Runs `work` for `total` items; `finish` follows on the GUI thread, queued, once the work
    // has ended (or at once within stop()). Refused (false) while a job runs.
    bool start(qint64 total, Work work, Finish finish);
    // A job runs, or its outcome is still to be delivered.
    bool busy() const { return running_ != nullptr; }
    // Asks the work to stop, waits for it to end (a few milliseconds) and delivers its outcome
    // at once, told it was stopped. Nothing when no job runs.
    void stop();
    // The same, waiting at most `wait`: true when the outcome was delivered; otherwise the work
    // goes on to its end (a step it cannot leave, such as putting a saved file in place) and
    // its outcome, told it was stopped, follows as after a normal end.
    bool stopWithin(std::chrono::milliseconds wait);
    // The count of the running job (0 of 0 when none runs).
    qint64 done() const;
    qint64 total() const;

    // Hands `value` to the job's thread to be destroyed there: giving hundreds of megabytes
    // back to the system takes tens of milliseconds. It goes after the work queued before it.
    template <class T>
    void discard(T&& value) {
        // The task holds the only reference, so the value ends there and nowhere else.
        post([held = std::make_shared<std::decay_t<T>>(std::forward<T>(value))]() mutable { held.reset(); });
    }
    // A long vector's memory is given back piece by piece first: unmapping hundreds of
    // megabytes at once holds the process's memory map for tens of milliseconds, and the GUI
    // thread waits whenever it needs a page meanwhile.
    template <class T>
    requires std::is_trivially_destructible_v<T>
    void discard(std::vector<T>&& value) {
        post([held = std::make_shared<std::vector<T>>(std::move(value))]() mutable {
            releasePages(held->data(), held->capacity() * sizeof(T));
            held.reset();
        });
    }

    // For tests: called on the job's thread at both points of every job; it may block there
    // until the test lets it go (it must let go once the control is asked to stop).
    std::function<void(JobControl&, JobPoint)> gate;

  signals:
    // While a job runs: at its start, then whenever the count has changed, looked at every
    // kProgressInterval milliseconds.
    void progress(qint64 done, qint64 total);
    // After `finish` has run.
    void finished(bool stopped);
    // From the job's thread, queued: a work has ended.
    void workEnded();

  public:
    static constexpr int kProgressInterval = 50;

  private:
    // Gives the memory pages wholly inside [data, data + bytes) back to the system, a few
    // megabytes at a time; what they held is lost. Nothing where the system cannot.
    static void releasePages(void* data, std::size_t bytes);
    struct Run;
    struct Thread;
    void post(std::function<void()> task);
    void onWorkEnded();
    void deliver(bool stoppedHere);
    void showProgress();

    std::unique_ptr<Thread> thread_;
    std::shared_ptr<Run> running_;
    Finish finish_;
    QTimer* timer_ = nullptr;
};

}  // namespace ormolan
