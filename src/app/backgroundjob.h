#pragma once
// Long work of the window on a thread of its own: one piece at a time, started and stopped
// from the GUI thread, its progress shown from there and its result delivered there.
//
//     job.start(receiver, total,
//               [inputs](JobControl& control) { return Work(inputs, control); },   // the job's thread
//               [this](Result result, bool stopped) { show(result); },             // the GUI thread
//               [this](std::exception_ptr error) { showFailure(error); });        // the GUI thread
//
// The work gets copies of what it reads (or views of what the GUI thread leaves alone while
// the job runs) and returns its result by value; nothing is shared through a box.

#include <QObject>
#include <QPointer>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "work/workers.h"

class QThread;
class QTimer;

namespace ormolan {

// The points where a test may hold a job's work, on the job's thread: before the work
// begins, and once it has ended, before its result is delivered.
enum class JobPoint { Begin, End };

class BackgroundJob : public QObject {
    Q_OBJECT
  public:
    // What the GUI thread is given when the work threw (memory ran out, an internal fault).
    using Failed = std::function<void(std::exception_ptr error)>;

    // The thread starts here and serves every job and every disposal until the end. Where the
    // system cannot start it (or `ownThread` is false), the work runs on the calling thread at
    // start() and its result still follows queued: slower to show, the same result.
    explicit BackgroundJob(QObject* parent = nullptr, bool ownThread = true);
    // Asks a running work to stop and waits for the thread; nothing more is delivered.
    ~BackgroundJob() override;

    // Runs `work(JobControl&)` for `total` items on the job's thread (it may start workers of
    // its own, add to the control's count and must end soon after the control is asked to
    // stop). `finish(result, stopped)` (`finish(stopped)` for a work that returns nothing)
    // follows on this object's thread, queued, once the work has ended, or at once within
    // stop(); `stopped` says whether the work was asked to stop. When the work throws,
    // `failed(error)` runs there instead. Neither runs once `receiver` has been destroyed, nor
    // for a job that is no longer the running one. Refused (false) while a job runs.
    // (clang-tidy 14 does not see `failed` moved in the dependent call below.)
    template <class Work, class Finish>
    bool start(QObject* receiver, qint64 total, Work work, Finish finish,
               Failed failed) {  // NOLINT(performance-unnecessary-value-param)
        using Result = std::invoke_result_t<Work&, JobControl&>;
        return startRun(
            receiver, total,
            ErasedWork::of([work = std::move(work), finish = std::move(finish)](
                               JobControl& control) mutable -> std::unique_ptr<Delivery> {
                if constexpr (std::is_void_v<Result>) {
                    work(control);
                    return Delivery::of(
                        [finish = std::move(finish)](bool stopped) mutable { finish(stopped); });
                } else {
                    Result result = work(control);
                    return Delivery::of([finish = std::move(finish), result = std::move(result)](
                                            bool stopped) mutable { finish(std::move(result), stopped); });
                }
            }),
            std::move(failed));
    }
    // A job runs, or its result is still to be delivered.
    bool busy() const { return running_ != nullptr; }
    // The running job's number (each start takes the next; 0 before the first).
    quint64 jobId() const { return lastId_; }
    // Asks the work to stop, waits for it to end (a few milliseconds) and delivers its result
    // at once, told it was stopped. Nothing when no job runs.
    void stop();
    // The same, waiting at most `wait`: true when the result was delivered; otherwise the work
    // goes on to its end (a step it cannot leave, such as putting a saved file in place) and
    // its result, told it was stopped, follows as after a normal end.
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

    // The thread the work and the disposals run on, as Qt knows it (this object's own thread
    // where it has none): a QObject handed to discard() is moved there first.
    QThread* workThread() const;

    // For tests: called on the job's thread at both points of every job; it may block there
    // until the test lets it go (it must let go once the control is asked to stop).
    std::function<void(JobControl&, JobPoint)> gate;

  signals:
    // While a job runs: at its start, then whenever the count has changed, looked at every
    // kProgressInterval milliseconds.
    void progress(qint64 done, qint64 total);
    // After the result (or the failure) was delivered, or dropped for a receiver that is gone.
    void finished(bool stopped);
    // From the job's thread, queued: the work of job `id` has ended.
    void workEnded(quint64 id);

  public:
    static constexpr int kProgressInterval = 50;

  private:
    // A result bound to its finish, or the finish of a work without a result: called once
    // on the GUI thread with the stopped flag. Move-only results need no copyable wrapper.
    struct Delivery {
        virtual ~Delivery() = default;
        virtual void operator()(bool stopped) = 0;
        template <class F>
        static std::unique_ptr<Delivery> of(F f) {
            struct Bound : Delivery {
                explicit Bound(F g) : f(std::move(g)) {}
                void operator()(bool stopped) override { f(stopped); }
                F f;
            };
            return std::make_unique<Bound>(std::move(f));
        }
    };
    // The work, run once on the job's thread; gives the delivery of its result.
    struct ErasedWork {
        virtual ~ErasedWork() = default;
        virtual std::unique_ptr<Delivery> operator()(JobControl& control) = 0;
        template <class F>
        static std::unique_ptr<ErasedWork> of(F f) {
            struct Bound : ErasedWork {
                explicit Bound(F g) : f(std::move(g)) {}
                std::unique_ptr<Delivery> operator()(JobControl& control) override { return f(control); }
                F f;
            };
            return std::make_unique<Bound>(std::move(f));
        }
    };

    // Gives the memory pages wholly inside [data, data + bytes) back to the system, a few
    // megabytes at a time; what they held is lost. Nothing where the system cannot.
    static void releasePages(void* data, std::size_t bytes);
    struct Run;
    struct Thread;
    bool startRun(QObject* receiver, qint64 total, std::unique_ptr<ErasedWork> work, Failed failed);
    void post(std::function<void()> task);
    void onWorkEnded(quint64 id);
    void deliver(bool stoppedHere);
    void showProgress();

    std::unique_ptr<Thread> thread_;
    std::shared_ptr<Run> running_;
    quint64 lastId_ = 0;
    QTimer* timer_ = nullptr;
};

}  // namespace ormolan
