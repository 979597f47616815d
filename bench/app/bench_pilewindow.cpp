// The pile list of a large project in the window, each step started from the event loop as
// a click is: a project of 100,000 three-layer piles opened, then on the pile list (桩表) a
// rename, a move up and down, a copy, a delete, an undo and a redo of one pile in the middle,
// then the project saved. Each step prints its wall time and the largest gap between two
// ticks of a 1 ms timer on the GUI thread (the longest the window could not answer) beside
// the target of 50 ms; an edit of one pile prints beside it the reference, one pile's text
// made for both books (its row and its report), their ratio and the target of 16 ms. The
// recovery journal records every change, as it does in the program.
//   bench_pilewindow [piles=100000]   (offscreen unless a display is set)

#include <QAction>
#include <QApplication>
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
    StepLine(u"open the project"_s, bench::MeasureStep([&] { project.openFile(path); }, idle));
    if (window.workspace().pileCount() != piles) {
        std::fprintf(stderr, "the project did not open\n");
        return 1;
    }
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
    StepLine(u"save the project"_s, bench::MeasureStep([&] { project.saveAs(); }, idle));
    std::printf("peak %.0f MB\n", bench::PeakMegabytes());
    return 0;
}
