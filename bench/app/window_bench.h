#pragma once
// What the window benchmarks share.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QString>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "../project/bench_piles.h"
#include "project/projectfile.h"

namespace ormolan::bench {

// The offscreen platform unless a platform or a display is there.
inline void OffscreenWithoutDisplay() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A click on a list's column header, as the user sorts.
inline void ClickHeader(QTableView* view, int column) {
    emit view->horizontalHeader()->sectionClicked(column);
}

// A step of the window: its wall time and the largest gap between two ticks of a 1 ms timer
// on the GUI thread (the longest the window could not paint or answer).
struct StepFigures {
    double seconds = 0;
    double stallMs = 0;
};

// Starts `step` from the event loop as a click is and runs the loop until `done` holds, the
// 1 ms timer noting the largest gap between its ticks.
inline StepFigures MeasureStep(const std::function<void()>& step, const std::function<bool()>& done) {
    QElapsedTimer clock;
    qint64 last = 0, largest = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QEventLoop loop;
    bool started = false;
    QObject::connect(&ticks, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        largest = std::max(largest, now - last);
        last = now;
        if (started && done()) loop.quit();
    });
    QTimer::singleShot(0, &loop, [&] {
        step();
        started = true;
    });
    clock.start();
    ticks.start();
    loop.exec();
    return {double(clock.nsecsElapsed()) / 1e9, double(largest) / 1e6};
}

// A project file of `piles` piles of `layers` rock layers (PileRequest's), the books unsaved.
inline bool WriteBenchProject(const QString& path, int piles, int layers = 3) {
    using namespace Qt::Literals::StringLiterals;
    ProjectDocument d;
    d.piles.reserve(std::size_t(piles));
    for (int i = 0; i < piles; ++i)
        d.piles.push_back(
            {PileRequest(i, layers), u"计算时间：2026/12/22 9:"_s + QString::number(10 + i % 50)});
    d.footerTime = d.piles.back().timeText;
    d.unsavedBooks = 3;
    d.screen.request = d.piles.back().request;
    const WriteResult written = WriteProjectFile(path, d);
    if (!written.ok()) std::fprintf(stderr, "%s\n", qPrintable(written.error));
    return written.ok();
}

}  // namespace ormolan::bench
