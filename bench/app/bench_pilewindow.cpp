// The pile list of a large project in the window, each step started from the event loop as
// a click is: a project of 100,000 three-layer piles opened, then on the pile list (桩表) a
// rename, a move up and down, a copy, a delete, an undo and a redo of one pile in the middle,
// then the project saved. Each step prints its wall time and the largest gap between two
// ticks of a 1 ms timer on the GUI thread (the longest the window could not answer) beside
// the target of 50 ms; an edit of one pile prints beside it the reference, one pile's text
// made for both books (its row and its report), their ratio and the target of 16 ms. The
// recovery journal records every change, as it does in the program.
// Opening prints beside it, timed in the same run, Python's `json.load` of the same file (the
// best of three), their ratio against the target of 1.5, and the resident memory the opened
// project added, per pile, against 4 KB; saving prints beside it `dd` of the saved bytes with
// fdatasync (the best of three) and their ratio against the target of 3.
//   bench_pilewindow [piles=100000]   (offscreen unless a display is set)
//
// Measured on 15 cores shared with other builders (load 11-18), 100,000 three-layer piles (a
// 65.6 MB file, 656 B a pile), the journal off: with the file read as one QJsonDocument and
// the books made at open, open 1.84-1.91 s beside json.load's 1.07-1.13 s (1.7×), 19.5 KB a
// pile, save 0.81-0.87 s beside dd's 26-28 ms (31×). With the piles read apart on the
// workers, the books' lines left to the viewer, the piles written and checked in blocks on
// the workers: open 0.93-1.25 s (0.8-1.1×) at load 18, 0.63-0.68 s (0.6×) at load 8; 9.4 KB
// a pile; save 0.27-0.43 s (8-12×) at load 18, 0.29-0.34 s (8-10×) at load 8, of which the
// file's write alone takes 30-170 ms as the machine's disk and memory are busy.
// The memory is the resident set with the allocator's free pages given back (malloc_trim).

#include <malloc.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "book/books.h"
#include "longwork.h"
#include "mainwindow.h"
#include "objectnames.h"
#include "pilelistscreen.h"
#include "projectcontroller.h"
#include "viewerscreen.h"
#include "window_bench.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kStallTargetMs = 50;
constexpr double kEditTargetMs = 16;

// One pile's text for both books, the median of many: the reference of an edit of one pile.
double OnePilesTextMs(const ListedPile& pile) {
    std::vector<double> times;
    for (int i = 0; i < 301; ++i) {
        const auto start = bench::Clock::now();
        const QString row = TableBookRow(pile.record);
        const QStringList report = PileBookEntry(pile.record);
        times.push_back(bench::Seconds(start) * 1e3);
        if (row.isEmpty() || report.isEmpty()) return 0;
    }
    std::nth_element(times.begin(), times.begin() + 150, times.end());
    return times[150];
}

void StepLine(const QString& what, const bench::StepFigures& f) {
    std::printf("%-40s %9.1f ms %9.1f ms%s\n", qPrintable(what), f.seconds * 1e3, f.stallMs,
                f.stallMs > kStallTargetMs ? "  over" : "");
    std::fflush(stdout);
}

void EditLine(const QString& what, const bench::StepFigures& f, double referenceMs) {
    std::printf("%-40s %9.1f ms %9.1f ms%s   %8.3f ms %8.0f×%s\n", qPrintable(what), f.seconds * 1e3,
                f.stallMs, f.stallMs > kStallTargetMs ? "  over" : "      ", referenceMs,
                f.seconds * 1e3 / referenceMs, f.seconds * 1e3 >= kEditTargetMs ? "  over" : "");
    std::fflush(stdout);
}

// The wall time of a program run to its end, the best of three (0 when it fails).
double ProgramSeconds(const QString& program, const QStringList& arguments) {
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const auto start = bench::Clock::now();
        child.start(program, arguments);
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            return 0;
        const double seconds = bench::Seconds(start);
        best = run == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

void ReferenceLine(const char* what, double seconds, double referenceSeconds, double target) {
    const double ratio = referenceSeconds > 0 ? seconds / referenceSeconds : 0;
    std::printf("  %-38s %9.1f ms   ratio %.2f (target <= %.1f)%s\n", what, referenceSeconds * 1e3, ratio,
                target, ratio > target ? "  over" : "");
    std::fflush(stdout);
}

// The resident memory now, what the allocator keeps free given back first.
double SettledResidentMegabytes() {
    malloc_trim(0);
    return bench::ResidentMegabytes();
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenWithoutDisplay();
    QTemporaryDir home;
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    const int piles = argc > 1 ? std::max(10, std::atoi(argv[1])) : 100000;

    QTemporaryDir dir;
    const QString path = dir.filePath(u"大项目.ormolan"_s);
    if (!bench::WriteBenchProject(path, piles)) return 1;

    MainWindow window;
    window.show();
    QCoreApplication::processEvents();
    bench::MeasureStep([] {}, [&] { return window.viewerScreen() != nullptr; });  // the hidden screens
    LongWork& work = window.longWork();
    ProjectController& project = window.project();
    if (!qEnvironmentVariableIsSet("NOJOURNAL")) project.startRecovery(dir.filePath(u"recovery"_s));
    ViewerScreen* viewer = window.viewerScreen();
    PileListScreen* list = window.pileListScreen();
    const auto idle = [&] {
        return !work.busy() && !viewer->preparingBooks() && !project.preparingJournal();
    };
    const auto now = [] { return true; };

    std::printf("%d piles; %-29s %12s %12s   %11s %9s\n", piles, "step", "time", "largest stall",
                "one pile's text", "ratio");
    std::printf("%-40s %12s %12s   %11s %9s\n", "target", "< 16 ms (edit)", "< 50 ms", "", "");
    const double residentBefore = SettledResidentMegabytes();
    const bench::StepFigures opened = bench::MeasureStep([&] { project.openFile(path); }, idle);
    StepLine(u"open the project"_s, opened);
    if (window.workspace().pileCount() != piles) {
        std::fprintf(stderr, "the project did not open\n");
        return 1;
    }
    const double pileKilobytes = (SettledResidentMegabytes() - residentBefore) * 1024.0 / piles;
    ReferenceLine(
        "python3 json.load of the file", opened.seconds,
        ProgramSeconds(u"python3"_s, {u"-c"_s, u"import json,sys; json.load(open(sys.argv[1]))"_s, path}),
        1.5);
    std::printf("  %-38s %9.2f KB   (target <= 4 KB; file %.0f B a pile)\n", "memory a pile after opening",
                pileKilobytes, double(QFileInfo(path).size()) / piles);
    StepLine(u"the pile list shown"_s,
             bench::MeasureStep([&] { window.showScreen(MainWindow::Screen::Piles); }, now));
    const qsizetype middle = piles / 2;
    list->selectPiles({middle});
    const double reference = OnePilesTextMs(window.workspace().piles().at(middle));

    list->askName = [](const QString&) { return u"北区P1"_s; };
    list->confirmDelete = [](const QStringList&) { return true; };
    auto* undo = window.findChild<QAction*>(QString::fromLatin1(objectnames::window::kUndoPilesAction));
    auto* redo = window.findChild<QAction*>(QString::fromLatin1(objectnames::window::kRedoPilesAction));
    for (int k = 0; k < qEnvironmentVariableIntValue("LOOP"); ++k) {
        list->renameButton->click();
        list->upButton->click();
        list->downButton->click();
        undo->trigger();
        undo->trigger();
        undo->trigger();
    }
    EditLine(u"rename"_s, bench::MeasureStep([&] { list->renameButton->click(); }, now), reference);
    EditLine(u"move up"_s, bench::MeasureStep([&] { list->upButton->click(); }, now), reference);
    EditLine(u"move down"_s, bench::MeasureStep([&] { list->downButton->click(); }, now), reference);
    EditLine(u"copy"_s, bench::MeasureStep([&] { list->copyButton->click(); }, now), reference);
    EditLine(u"delete"_s, bench::MeasureStep([&] { list->deleteButton->click(); }, now), reference);
    EditLine(u"undo"_s, bench::MeasureStep([&] { undo->trigger(); }, now), reference);
    EditLine(u"redo"_s, bench::MeasureStep([&] { redo->trigger(); }, now), reference);
    StepLine(u"the viewer shown"_s,
             bench::MeasureStep([&] { window.showScreen(MainWindow::Screen::Viewer); }, idle));
    EditLine(u"undo with the viewer shown"_s, bench::MeasureStep([&] { undo->trigger(); }, now), reference);
    window.showScreen(MainWindow::Screen::Piles);
    project.chooseSaveFile = [&](const QString&) { return dir.filePath(u"另存.ormolan"_s); };
    const bench::StepFigures saved = bench::MeasureStep([&] { project.saveAs(); }, idle);
    StepLine(u"save the project"_s, saved);
    const QString savedPath = dir.filePath(u"另存.ormolan"_s);
    ReferenceLine("dd of the saved bytes, fdatasync", saved.seconds,
                  ProgramSeconds(u"dd"_s, {u"if="_s + savedPath, u"of="_s + dir.filePath(u"dd.out"_s),
                                           u"bs=1M"_s, u"conv=fdatasync"_s, u"status=none"_s}),
                  3.0);
    std::printf("  %-38s %9.2f KB   (after the viewer shown and the edits)\n", "memory a pile now",
                (SettledResidentMegabytes() - residentBefore) * 1024.0 / piles);
    std::printf("peak %.0f MB\n", bench::PeakMegabytes());
    return 0;
}
