#include "longwork.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "objectnames.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

// Input a user gives; everything else (painting, timers, the job's results) goes on.
bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

}  // namespace

LongWork::LongWork(QWidget* window) : QObject(window), window_(window) {
    setObjectName(u"LongWork"_s);
    job_ = new BackgroundJob(this);
    connect(job_, &BackgroundJob::progress, this, &LongWork::showProgress);
    connect(job_, &BackgroundJob::finished, this, &LongWork::end);

    dialog_ = new QDialog(window);
    dialog_->setObjectName(objectnames::window::kProgressDialog);
    dialog_->setWindowTitle(u"Ormolan"_s);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(dialog_);
    label_ = new QLabel(dialog_);
    bar_ = new QProgressBar(dialog_);
    bar_->setObjectName(objectnames::window::kProgressBar);
    bar_->setMinimumWidth(260);
    stopButton_ = new QPushButton(u"停止"_s, dialog_);
    stopButton_->setObjectName(objectnames::window::kStopWorkButton);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addWidget(stopButton_, 0, Qt::AlignRight);
    connect(stopButton_, &QPushButton::clicked, this, [this] { job_->stop(); });

    showTimer_ = new QTimer(this);
    showTimer_->setSingleShot(true);
    showTimer_->setInterval(kShowAfterMs);
    connect(showTimer_, &QTimer::timeout, this, [this] {
        if (job_->busy()) dialog_->open();
    });
}

LongWork::~LongWork() {
    if (holding_) qApp->removeEventFilter(this);
    delete job_;  // stops the work and waits for it; nothing more is delivered
    job_ = nullptr;
    if (!dialog_->parent()) delete dialog_;  // no window to take it along
}

void LongWork::begin(const QString& label, qint64 total, bool stoppable) {
    label_->setText(label);
    bar_->setRange(0, total > 0 ? 1000 : 0);
    bar_->setValue(0);
    stopButton_->setVisible(stoppable);
    if (!holding_) {
        qApp->installEventFilter(this);
        holding_ = true;
    }
    showTimer_->start();
}

void LongWork::release() {
    showTimer_->stop();
    if (dialog_->isVisible()) dialog_->hide();
    if (holding_) {
        qApp->removeEventFilter(this);
        holding_ = false;
    }
}

void LongWork::end() {
    // Also when the result went undelivered; not when what it showed started the next work
    // (an open after the save it waited for).
    if (!job_->busy()) release();
    emit finished();
}

void LongWork::showProgress(qint64 done, qint64 total) {
    if (total <= 0) return;
    if (bar_->maximum() == 0) bar_->setRange(0, 1000);  // the work has found how much there is
    bar_->setValue(int(std::min(done, total) * 1000 / total));
}

void LongWork::stopForClose(std::chrono::milliseconds wait) {
    if (job_->busy()) job_->stopWithin(wait);
}

bool LongWork::eventFilter(QObject* watched, QEvent* event) {
    // The window's own input waits, its shortcuts too (delivered to their actions); the
    // progress dialog's goes through.
    if (holding_ && event->type() == QEvent::Shortcut) return true;
    if (holding_ && IsUserInput(event->type()) && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (window_ && widget->window() == window_.data()) return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ormolan
