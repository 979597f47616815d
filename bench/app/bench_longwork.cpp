// The window's own long work, each step started from the event loop as a click is, with the
// largest gap between two ticks of a 1 ms timer on the GUI thread (the longest the window
// could not paint or answer) printed beside the target of 50 ms:
//   - a project of 40,000 three-layer piles opened (the file read, the books rebuilt, the
//     pile list made, the screens and the viewer's memos given the books), then the viewer
//     shown;
//   - the calculation report (PDF) of a project of 2,000 piles written from the viewer's
//     "计算书";
//   - each project saved.
//   bench_longwork [piles=40000] [report piles=2000]   (offscreen unless a display is set)

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "../project/bench_piles.h"
#include "bench_support.h"
#include "longwork.h"
#include "mainwindow.h"
#include "project/projectfile.h"
#include "projectcontroller.h"
#include "reportdialog.h"
#include "viewerscreen.h"
#include "window_bench.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kTargetMs = 50;

struct Figures {
    double seconds = 0;
    double stallMs = 0;
};

// Starts `step` from the event loop and runs the loop until `done` holds, the 1 ms timer
// noting the largest gap between its ticks.
Figures Measure(const std::function<void()>& step, const std::function<bool()>& done) {
    QElapsedTimer clock;
    qint64 last = 0, largest = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QEventLoop loop;
    bool started = false;
    QObject::connect(&ticks, &QTimer::timeout, &ticks, [&] {
        const qint64 now = clock.nsecsElapsed();
        largest = std::max(largest, now - last);
        last = now;
        if (started && done()) loop.quit();
    });
    QTimer::singleShot(0, qApp, [&] {
        step();
        started = true;
    });
    clock.start();
    ticks.start();
    loop.exec();
    return {double(clock.nsecsElapsed()) / 1e9, double(largest) / 1e6};
}

void Line(const char* what, const Figures& f) {
    std::printf("%-48s %8.3f s %10.1f ms   (target %.0f ms)%s\n", what, f.seconds, f.stallMs, kTargetMs,
                f.stallMs > kTargetMs ? "  over" : "");
    std::fflush(stdout);
}

bool WriteProject(const QString& path, int piles) {
    ProjectDocument d;
    for (int i = 0; i < piles; ++i)
        d.piles.push_back(
            {bench::PileRequest(i, 3), u"计算时间：2026/12/22 9:"_s + QString::number(10 + i % 50)});
    d.footerTime = d.piles.back().timeText;
    d.unsavedBooks = 3;
    d.screen.request = d.piles.back().request;
    const WriteResult written = WriteProjectFile(path, d);
    if (!written.ok()) std::fprintf(stderr, "%s\n", qPrintable(written.error));
    return written.ok();
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenWithoutDisplay();
    QTemporaryDir home;
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    const int piles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40000;
    const int reportPiles = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;

    QTemporaryDir dir;
    const QString large = dir.filePath(u"大项目.ormolan"_s);
    const QString medium = dir.filePath(u"计算书项目.ormolan"_s);
    if (!WriteProject(large, piles) || !WriteProject(medium, reportPiles)) return 1;

    MainWindow window;
    window.show();
    QCoreApplication::processEvents();
    // The first frame builds the hidden screens.
    Measure([] {}, [&] { return window.viewerScreen() != nullptr; });
    LongWork& work = window.longWork();
    ProjectController& project = window.project();
    ViewerScreen* viewer = window.viewerScreen();
    const auto idle = [&] { return !work.busy() && !viewer->preparingBooks(); };

    std::printf("%-48s %10s %13s\n", "step", "time", "largest stall");
    Line(qPrintable(u"open a project of %1 piles"_s.arg(piles)),
         Measure([&] { project.openFile(large); }, idle));
    if (window.workspace().pileCount() != piles) {
        std::fprintf(stderr, "the project did not open\n");
        return 1;
    }
    Line("the viewer shown", Measure([&] { window.showScreen(MainWindow::Screen::Viewer); }, idle));
    project.chooseSaveFile = [&](const QString&) { return dir.filePath(u"另存.ormolan"_s); };
    Line(qPrintable(u"save the project of %1 piles"_s.arg(piles)), Measure([&] { project.saveAs(); }, idle));
    Line(qPrintable(u"open a project of %1 piles"_s.arg(reportPiles)),
         Measure([&] { project.openFile(medium); }, idle));

    // "计算书", all piles, PDF, "生成".
    const QString report = dir.filePath(u"计算书.pdf"_s);
    bool written = false;
    Line(qPrintable(u"the report of %1 piles (PDF)"_s.arg(reportPiles)),
         Measure(
             [&] {
                 QTimer::singleShot(0, qApp, [&] {
                     auto* dialog = qobject_cast<ReportDialog*>(QApplication::activeModalWidget());
                     if (!dialog) return;
                     dialog->fileEdit->setText(report);
                     dialog->writeButton->click();
                     written = true;
                 });
                 viewer->reportButton->click();
             },
             [&] { return written && idle(); }));
    std::printf("  %s: %.1f MB\n", qPrintable(QFileInfo(report).fileName()),
                double(QFileInfo(report).size()) / 1048576.0);
    Line(qPrintable(u"save the project of %1 piles"_s.arg(reportPiles)),
         Measure([&] { project.saveAs(); }, idle));
    std::printf("peak %.0f MB\n", bench::PeakMegabytes());
    return 0;
}
