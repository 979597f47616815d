#include "backgroundjob.h"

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

// One job: its control, and whether its work has ended, for stop() to wait on.
struct BackgroundJob::Run {
    JobControl control;
    std::unique_ptr<ProgressWatcher> watcher;  // polled from the GUI thread's timer
    std::exception_ptr error;
    std::mutex mutex;
    std::condition_variable endedChanged;
    bool ended = false;
};

// The one thread: tasks in the order they were posted, until the job object ends.
struct BackgroundJob::Thread {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> tasks;
    bool quit = false;
    std::thread thread;

    void Loop() {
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
        thread_->thread = std::thread([t = thread_.get()] { t->Loop(); });
    } catch (const std::system_error&) {
        // No thread could be had: post() runs each task where it is posted.
    }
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

bool BackgroundJob::start(qint64 total, Work work, Finish finish) {
    if (running_) return false;
    auto run = std::make_shared<Run>();
    run->control.start(total);
    run->watcher = std::make_unique<ProgressWatcher>(
        run->control, [this](qint64 done, qint64 of) { emit progress(done, of); });
    running_ = run;
    finish_ = std::move(finish);
    post([this, run, work = std::move(work)] {
        if (gate) gate(run->control, JobPoint::Begin);
        try {
            work(run->control);
        } catch (...) {
            run->error = std::current_exception();
        }
        if (gate) gate(run->control, JobPoint::End);
        {
            const std::lock_guard lock(run->mutex);
            run->ended = true;
        }
        run->endedChanged.notify_all();
        // Queued to this object's thread; dropped unread when the job object has ended
        // meanwhile. The signal carries nothing: the outcome is read there under the lock.
        emit workEnded();
    });
    showProgress();
    timer_->start();
    return true;
}

// The end of the running job's work (or of one stopped since: then the one running now, if
// it has ended too, and nothing otherwise).
void BackgroundJob::onWorkEnded() {
    if (!running_) return;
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
    const Finish finish = std::move(finish_);
    finish_ = nullptr;
    if (finish) finish(stopped, run->error);
    emit finished(stopped);
}

void BackgroundJob::releasePages(void* data, std::size_t bytes) {
#if defined(__linux__)
    constexpr std::size_t kPiece = std::size_t(8) << 20;
    if (bytes < 2 * kPiece) return;  // freed whole, quickly enough
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    auto from = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
    const auto to = (reinterpret_cast<std::uintptr_t>(data) + bytes) / page * page;
    for (; from < to; from += kPiece)
        madvise(reinterpret_cast<void*>(from), std::min<std::size_t>(kPiece, to - from), MADV_DONTNEED);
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
