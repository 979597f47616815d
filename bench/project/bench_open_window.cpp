// Opening a large project in the window, through the window's own open path (the file read
// and checked, both books rebuilt, the screens replaced, the viewer's memos given the books),
// then the viewer shown, scrolled to its end, switched to the other book and given another
// font size. A timing program: bench_open_window [piles=40000] [layers=3].
//
// Target: 40,000 piles open in under 3 s with a peak under 2 GB, the viewer showing them.
//
// Measured on 15 cores shared with other work (load 28-46), 3-layer piles, open to the viewer
// shown: with the memos one block a line (setPlainText of the joined book), 5,000 piles 1.53 s
// (peak 350 MB) and 40,000 piles 14.2 s (peak 2,436 MB, 3,563,330 text lines); with a long
// book kept in blocks of 64 lines and the blocks' line counts set from the book, 1,000 piles
// 0.17 s (82 MB), 5,000 piles 0.51 s (196 MB) and 40,000 piles 2.41 s (1,185 MB), of which
// reading the file and rebuilding the books alone take 1.47 s. Scrolling to the end, the
// page switch and a font size take 4-26 ms at 40,000 piles. 171,280 two-layer piles (a
// 92.8 MB file, 14,458,884 text lines): 11.3 s with a 4.5 GB peak (about 100 s and 6.2 GB
// before, and the file refused above 50 MB).

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <cstdio>

#include "../app/window_bench.h"
#include "../bench_support.h"
#include "bench_piles.h"
#include "longwork.h"
#include "mainwindow.h"
#include "project/projectfile.h"
#include "projectcontroller.h"
#include "viewerscreen.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

using bench::PileRequest;

void Step(const char* what, const std::function<void()>& run) {
    const auto start = bench::Clock::now();
    run();
    QCoreApplication::processEvents();
    std::printf("%-44s %8.3f s   peak %7.0f MB\n", what, bench::Seconds(start), bench::PeakMegabytes());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const int piles = argc > 1 ? std::atoi(argv[1]) : 40000;
    const int layers = argc > 2 ? std::atoi(argv[2]) : 3;

    QTemporaryDir dir;
    const QString path = dir.filePath(u"大项目.ormolan"_s);
    {
        ProjectDocument d;
        for (int i = 0; i < piles; ++i)
            d.piles.push_back(
                {PileRequest(i, layers), u"计算时间：2026/12/22 9:"_s + QString::number(10 + i % 50)});
        d.footerTime = d.piles.back().timeText;
        d.unsavedBooks = 3;
        d.screen.request = d.piles.back().request;
        if (const WriteResult written = WriteProjectFile(path, d); !written.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(written.error));
            return 1;
        }
    }
    std::printf("%d piles of %d layers, file %.1f MB, peak before the window %.0f MB\n", piles, layers,
                double(QFileInfo(path).size()) / 1048576.0, bench::PeakMegabytes());

    MainWindow window;
    window.show();
    QCoreApplication::processEvents();
    ViewerScreen* viewer = window.viewerScreen();
    const auto start = bench::Clock::now();
    bool opened = false;
    // The open runs on the window's long work and the memos of a long book are made on the
    // viewer's job: each step waits for them as the window does.
    const auto waitFor = [](const std::function<bool()>& busy) {
        while (busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    Step("open (read, rebuild, screens, memos)", [&] {
        opened = window.project().openFile(path);
        waitFor([&] { return window.longWork().busy(); });
        opened = opened && window.workspace().pileCount() == piles;
    });
    if (!opened) {
        std::fprintf(stderr, "the project did not open\n");
        return 1;
    }
    Step("viewer shown, first frame", [&] {
        window.showScreen(MainWindow::Screen::Viewer);
        waitFor([&] { return viewer->preparingBooks(); });
    });
    std::printf("%-44s %8.3f s\n", "open to the viewer shown", bench::Seconds(start));
    QPlainTextEdit* text = viewer->textBookMemo;
    Step("text book scrolled to its end",
         [&] { text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum()); });
    Step("page switched to the table book", [&] { viewer->pageButton->click(); });
    Step("font size 20", [&] { viewer->fontSizeSlider->setValue(20); });
    // The memos' lines (a long book is kept in blocks of lines) and the scroll range they give.
    const bool same = text->document()->lineCount() == window.books().text.size() &&
                      viewer->tableBookMemo->document()->lineCount() == window.books().table.size() &&
                      text->toPlainText() == window.books().text.join(u'\n');
    std::printf("text book: %d blocks, scroll range 0..%d\n", text->document()->blockCount(),
                text->verticalScrollBar()->maximum());
    std::printf("memos hold the books: %s (%lld text lines, %lld table lines)\n", same ? "yes" : "NO",
                static_cast<long long>(window.books().text.size()),
                static_cast<long long>(window.books().table.size()));
    Step("for comparison: the file read alone", [&] {
        const ProjectReading reading = ReadProjectFile(path);
        if (!reading.ok()) std::fprintf(stderr, "%s\n", qPrintable(reading.error));
    });
    return same ? 0 : 1;
}
