// The design for the load of a large project: 10,000 piles, the default settings (15 diameters,
// a step of 0.1 m up to 5d: up to 125 steps a size). The search alone on every worker against
// one thread (the same answers), on the project's loads and on loads no size carries (every
// step of every size scanned); then "设计全部" on the screen DesignLayer from the event loop:
// its wall time (target: under 2 s) and the largest gap between two ticks of a 1 ms timer on
// the GUI thread meanwhile (target: no stall over 50 ms).
//   bench_design_window [piles, 10000 by default] (offscreen unless a display is set)

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "bench_support.h"
#include "designscreen.h"
#include "longwork.h"
#include "mainwindow.h"
#include "projectcontroller.h"
#include "window_bench.h"
#include "work/workers.h"
#include "workspace/piledesigns.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

// The project's piles (every section, mode, basis and precision in turn, three rock rows) with
// loads from 3,000 to 22,600 kN, or `nk` for every pile.
bool WriteProject(const QString& path, int piles, const QString& nk = {}) {
    ProjectDocument d;
    d.piles.reserve(std::size_t(piles));
    for (int i = 0; i < piles; ++i) {
        BookPileEntry& pile = d.piles.emplace_back();
        pile.request = bench::PileRequest(i, 3);
        pile.request.checks.nk = nk.isEmpty() ? QString::number(3000 + 400 * (i % 50)) : nk;
        pile.timeText = u"计算时间：2026/12/22 9:"_s + QString::number(10 + i % 50);
    }
    d.footerTime = d.piles.back().timeText;
    d.unsavedBooks = 3;
    d.screen.request = d.piles.back().request;
    const WriteResult written = WriteProjectFile(path, d);
    if (!written.ok()) std::fprintf(stderr, "%s\n", qPrintable(written.error));
    return written.ok();
}

// The socket lengths the search evaluated, counted from its answers: every step from the
// lower bound to the socket found, or to the upper bound where none passes.
long long Steps(const std::vector<DesignedPile>& designed, double step) {
    long long steps = 0;
    for (const DesignedPile& d : designed)
        for (const SizeAlternative& a : d.answer.alternatives) {
            const double last = a.design ? a.design->socket : a.upper;
            steps += (1 + std::llround((last - a.lower) / step)) * qsizetype(d.question.cases.size());
        }
    return steps;
}

// The search of every pile of `list` on `workers` threads: seconds, the answers.
std::pair<double, std::vector<DesignedPile>> Search(const PileList& list, const LoadDesignSettings& s,
                                                    int workers) {
    const auto start = bench::Clock::now();
    std::vector<DesignedPile> designed = DesignListPiles(list, {}, s, workers);
    return {bench::Seconds(start), std::move(designed)};
}

bool SameAnswers(const std::vector<DesignedPile>& a, const std::vector<DesignedPile>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (DesignCsvCells(DesignRowOf(*a[i].pile, a[i].answer, &a[i].question)) !=
            DesignCsvCells(DesignRowOf(*b[i].pile, b[i].answer, &b[i].question)))
            return false;
    return true;
}

void SearchFigures(MainWindow& window, const char* what) {
    const PileList list = window.workspace().piles();
    const LoadDesignSettings settings = DefaultLoadDesignSettings();
    const auto [many, answers] = Search(list, settings, WorkerCount());
    const auto [one, alone] = Search(list, settings, 1);
    int proposed = 0;
    for (const DesignedPile& d : answers) proposed += d.answer.proposal() ? 1 : 0;
    const long long steps = Steps(answers, settings.step);
    std::printf(
        "%s: %lld piles, %d with a design; %lld sockets evaluated (%.0f a pile)\n"
        "  the search on %d workers %.2f s (target under 2 s), on one thread %.2f s: speed-up %.1f, "
        "%.2f µs a socket on one thread; the same answers: %s\n",
        what, static_cast<long long>(list.size()), proposed, steps, double(steps) / double(list.size()),
        WorkerCount(), many, one, one / many, one / double(steps) * 1e6,
        SameAnswers(answers, alone) ? "yes" : "NO");
}

}  // namespace

int main(int argc, char* argv[]) {
    bench::OffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const int piles = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    double load[1] = {0};
    getloadavg(load, 1);
    std::printf("cores the process may use: %d, workers: %d, load average %.2f\n", AvailableCores(),
                WorkerCount(), load[0]);
    MainWindow window;
    window.show();
    QCoreApplication::processEvents();

    const QString carried = home.filePath(u"design.ormolan"_s), heavy = home.filePath(u"heavy.ormolan"_s);
    if (!WriteProject(carried, piles) || !WriteProject(heavy, piles, u"1000000"_s)) return 1;
    const auto open = [&](const QString& path) {
        bool ended = false, opened = false;
        if (!window.project().openFile(path, [&](bool ok) {
                ended = true;
                opened = ok;
            }))
            return false;
        while (!ended || window.longWork().busy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return opened && window.workspace().pileCount() == piles;
    };
    // "设计全部" on the screen, as a user clicks it.
    const auto runOnScreen = [&] {
        window.showScreen(MainWindow::Screen::Piles);
        QCoreApplication::processEvents();
        window.findChild<QPushButton*>(u"cbt_Design"_s)->click();
        QCoreApplication::processEvents();
        DesignScreen& screen = *window.designScreen();
        bool clicked = false;
        const bench::StepFigures run = bench::MeasureStep(
            [&] {
                screen.runButton->click();
                clicked = true;
            },
            [&] { return clicked && !screen.working() && screen.table().rowCount() == piles; });
        std::printf(
            "  设计全部 on the screen (\"%s\"): %.2f s (target under 2 s), largest stall %.0f ms (target "
            "under "
            "50 ms)\n",
            screen.statusLine->text().left(24).toUtf8().constData(), run.seconds, run.stallMs);
        screen.exitButton->click();
        QCoreApplication::processEvents();
    };
    if (!open(heavy)) return 1;
    SearchFigures(window, "loads no size carries (Nk = 1,000,000 kN: every step of every size)");
    runOnScreen();
    if (!open(carried)) return 1;
    SearchFigures(window, "the project's loads (Nk 3,000 to 22,600 kN)");
    runOnScreen();

    std::printf("peak memory %.0f MB\n", bench::PeakMegabytes());
    return 0;
}
