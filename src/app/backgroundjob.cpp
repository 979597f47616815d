#include "backgroundjob.h"

#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace ormolan {

// One job: its control, its work and, once the work has ended, the delivery of its result
// (or the exception it threw); whether it has ended, for stop() to wait on.
struct BackgroundJob::Run {
    quint64 id = 0;
    QPointer<QObject> receiver;
    bool guarded = false;  // a receiver was given: nothing is delivered once it is gone
    JobControl control;
    std::unique_ptr<ProgressWatcher> watcher;  // polled from the GUI thread's timer
    std::unique_ptr<ErasedWork> work;
    Failed failed;
    std::mutex mutex;
    std::condition_variable endedChanged;
    bool ended = false;
    std::unique_ptr<Delivery> delivery;  // set with `ended` unless the work threw
    std::exception_ptr error;
};

// The one thread: tasks in the order they were posted, until the job object ends.
struct BackgroundJob::Thread {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> tasks;
    bool quit = false;
    std::thread thread;
    QThread* qthread = nullptr;  // the thread as Qt knows it, set as the loop starts

    void loop() {
        {
            const std::lock_guard lock(mutex);
            qthread = QThread::currentThread();
        }
        changed.notify_all();
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return quit || !tasks.empty(); });
                if (tasks.empty()) return;  // asked to quit, and nothing left
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            task();
        }
    }
};

BackgroundJob::BackgroundJob(QObject* parent, bool ownThread)
    : QObject(parent), thread_(std::make_unique<Thread>()) {
    connect(this, &BackgroundJob::workEnded, this, &BackgroundJob::onWorkEnded, Qt::QueuedConnection);
    timer_ = new QTimer(this);
    timer_->setInterval(kProgressInterval);
    connect(timer_, &QTimer::timeout, this, &BackgroundJob::showProgress);
    if (!ownThread) return;
    try {
        thread_->thread = std::thread([t = thread_.get()] { t->loop(); });
        std::unique_lock lock(thread_->mutex);
        thread_->changed.wait(lock, [&] { return thread_->qthread != nullptr; });
    } catch (const std::system_error&) {
        // No thread could be had: post() runs each task where it is posted.
    }
}

QThread* BackgroundJob::workThread() const {
    return thread_->qthread ? thread_->qthread : thread();
}

BackgroundJob::~BackgroundJob() {
    if (running_) running_->control.requestStop();
    {
        const std::lock_guard lock(thread_->mutex);
        thread_->quit = true;
    }
    thread_->changed.notify_all();
    if (thread_->thread.joinable()) thread_->thread.join();
}

void BackgroundJob::post(std::function<void()> task) {
    if (!thread_->thread.joinable()) {
        task();
        return;
    }
    {
        const std::lock_guard lock(thread_->mutex);
        thread_->tasks.push_back(std::move(task));
    }
    thread_->changed.notify_all();
}

bool BackgroundJob::startRun(QObject* receiver, qint64 total, std::unique_ptr<ErasedWork> work,
                             Failed failed) {
    if (running_) return false;
    auto run = std::make_shared<Run>();
    run->id = ++lastId_;
    run->receiver = receiver;
    run->guarded = receiver != nullptr;
    run->work = std::move(work);
    run->failed = std::move(failed);
    run->control.start(total);
    run->watcher = std::make_unique<ProgressWatcher>(
        run->control, [this](qint64 done, qint64 of) { emit progress(done, of); });
    running_ = run;
    showProgress();  // the start (nothing done) is reported before the work can count
    post([this, run] {
        if (gate) gate(run->control, JobPoint::Begin);
        std::unique_ptr<Delivery> delivery;
        std::exception_ptr error;
        try {
            delivery = (*run->work)(run->control);
        } catch (...) {
            error = std::current_exception();
        }
        run->work.reset();  // what the work held goes here, on the job's thread
        if (gate) gate(run->control, JobPoint::End);
        {
            const std::lock_guard lock(run->mutex);
            run->delivery = std::move(delivery);
            run->error = error;
            run->ended = true;
        }
        run->endedChanged.notify_all();
        // Queued to this object's thread; dropped unread when the job object has ended
        // meanwhile. The result is read there under the lock.
        emit workEnded(run->id);
    });
    timer_->start();
    return true;
}

// The end of job `id`'s work: delivered unless that job was stopped (and delivered) since.
void BackgroundJob::onWorkEnded(quint64 id) {
    if (!running_ || running_->id != id) return;
    {
        const std::lock_guard lock(running_->mutex);
        if (!running_->ended) return;
    }
    deliver(false);
}

void BackgroundJob::stop() {
    if (!running_) return;
    running_->control.requestStop();
    {
        std::unique_lock lock(running_->mutex);
        running_->endedChanged.wait(lock, [&] { return running_->ended; });
    }
    deliver(true);
}

bool BackgroundJob::stopWithin(std::chrono::milliseconds wait) {
    if (!running_) return true;
    running_->control.requestStop();
    {
        std::unique_lock lock(running_->mutex);
        if (!running_->endedChanged.wait_for(lock, wait, [&] { return running_->ended; })) return false;
    }
    deliver(true);
    return true;
}

void BackgroundJob::deliver(bool stoppedHere) {
    const std::shared_ptr<Run> run = std::move(running_);
    timer_->stop();
    const bool stopped = stoppedHere || run->control.stopRequested();
    std::unique_ptr<Delivery> delivery;
    std::exception_ptr error;
    {
        const std::lock_guard lock(run->mutex);
        delivery = std::move(run->delivery);
        error = run->error;
    }
    if (!run->guarded || run->receiver) {
        if (error) {
            if (run->failed) run->failed(error);
        } else if (delivery) {
            (*delivery)(stopped);
        }
    }
    emit finished(stopped);
}

void BackgroundJob::releasePages(void* data, std::size_t bytes) {
#if defined(__linux__)
    constexpr std::size_t kPiece = std::size_t(8) << 20;
    if (bytes < 2 * kPiece) return;  // freed whole, quickly enough
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    const auto address = reinterpret_cast<std::uintptr_t>(data);
    auto from = (address + page - 1) / page * page;
    const auto to = (address + bytes) / page * page;
    for (; from < to; from += kPiece)
        madvise(static_cast<char*>(data) + (from - address), std::min<std::size_t>(kPiece, to - from),
                MADV_DONTNEED);
#else
    (void)data;
    (void)bytes;
#endif
}

qint64 BackgroundJob::done() const {
    return running_ ? std::min(running_->control.done(), running_->control.total()) : 0;
}

qint64 BackgroundJob::total() const {
    return running_ ? running_->control.total() : 0;
}

void BackgroundJob::showProgress() {
    if (running_) running_->watcher->poll();
}

}  // namespace ormolan
