#pragma once
// The window's long work other than the optimization screen's own: the calculation report,
// the books as PDF, a pile list imported, a project opened or saved. One at a time on the
// window's BackgroundJob; the window keeps painting meanwhile but takes no input (what the
// user types or clicks in it is dropped, as a modal dialog does), and a work that lasts
// shows a window-modal progress dialog (dlg_Progress: its label, pb_Work with the count and,
// where the work can stop, cbt_StopWork "停止"). The result is delivered to the GUI thread
// as the job delivers it. The dialog is the program's own rather than a QProgressDialog,
// whose setValue() runs the event loop when it is modal.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <utility>

#include "backgroundjob.h"

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

namespace ormolan {

class LongWork : public QObject {
    Q_OBJECT
  public:
    // The progress dialog shows once the work has lasted this long.
    static constexpr int kShowAfterMs = 400;

    // `window` is the window whose input waits while a work runs.
    explicit LongWork(QWidget* window);
    ~LongWork() override;

    // Starts `work` as BackgroundJob::start does (the result to `finish(result, stopped)` on
    // the GUI thread unless `receiver` is gone; an exception to `failed`), with `label` in the
    // progress dialog ("正在生成计算书…") over `total` steps (0: no count, a busy bar);
    // `stoppable` gives the dialog "停止", which asks the work to stop. False while another
    // work runs.
    template <class Work, class Finish>
    bool start(QObject* receiver, const QString& label, qint64 total, bool stoppable, Work work,
               Finish finish, BackgroundJob::Failed failed) {
        if (job_->busy()) return false;
        // The window is given back before the result is shown (a message box among it).
        const bool started = job_->start(
            receiver, total, std::move(work),
            [this, finish = std::move(finish)](auto&&... result) mutable {
                release();
                finish(std::forward<decltype(result)>(result)...);
            },
            [this, failed = std::move(failed)](std::exception_ptr error) {
                release();
                if (failed) failed(std::move(error));
            });
        if (started) begin(label, total, stoppable);
        return started;
    }

    // A work runs (or its result is still to be delivered).
    bool busy() const { return job_->busy(); }
    // Asks the work to stop and waits for it (its result follows at once, told it stopped).
    void stop() { job_->stop(); }
    // The window closes: the work is asked to stop and waited for at most `wait`; a step it
    // cannot leave (a file being put in place) ends on the job's thread.
    void stopForClose(std::chrono::milliseconds wait);
    // The job (tests hold its work at a known point through its gate).
    BackgroundJob& job() const { return *job_; }
    // The progress dialog (shown while a work that lasts runs).
    QDialog* progressDialog() const { return dialog_; }

  signals:
    // A work's result (or failure) has been shown.
    void finished();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void begin(const QString& label, qint64 total, bool stoppable);
    // The progress dialog goes and the window takes input again.
    void release();
    void end();
    void showProgress(qint64 done, qint64 total);

    QPointer<QWidget> window_;
    BackgroundJob* job_ = nullptr;
    QDialog* dialog_ = nullptr;
    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QTimer* showTimer_ = nullptr;
    bool holding_ = false;
};

}  // namespace ormolan
