// "导出CSV" of 5,000,000 candidates in the window against the command line writing the same
// file, its enumeration included (`ormolan-cli optimize RANGES -o FILE`), taken in turns, the
// median of three each; then whether the two files are byte for byte the same.
//   bench_export [candidates in thousands, 5000 by default]   (offscreen unless a display is set)

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "mainwindow.h"
#include "optimize/enumeration.h"
#include "optimizescreen.h"
#include "window_bench.h"
#include "work/workers.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

// The ranges: round piles, `thousands` diameters from 1000 mm, 10 depths, 100 strengths.
QList<QStringList> RangeRows(int thousands) {
    // A row holds min, max and step, both ends included: 35 to 59.75 by 0.25 is 24.75 / 0.25 + 1 =
    // 100 values, and 1.0d to 5.5d by 0.5d is 10, so `thousands` = 5000 gives 5000 * 10 * 100 =
    // 5,000,000 candidates. An empty row keeps its place so that the later rows hold their index;
    // the window's grid is then left as it stands, and the ranges file takes the defaults.
    return {{"1", "1", "1"},
            {"1000", QString::number(1000 + thousands - 1), "1"},
            {},
            {},
            {},
            {},
            {"1.0d", "5.5d", "0.5d"},
            {"35", "59.75", "0.25"}};
}

// The ranges file of the command line: the same rows by their index.
void WriteRanges(const QString& path, const QList<QStringList>& rows) {
    const RangeGridTexts defaults = RangeGridDefaults();
    QByteArray bytes = "option,min,max,step\n";
    for (int row = 0; row < int(rows.size()); ++row) {
        bytes += QByteArray::number(row);
        // Entry 0 of a default row is skipped, hence column + 1; the rows of RangeRows start at
        // the min itself.
        for (int column = 0; column < 3; ++column)
            bytes += ',' + (rows[row].isEmpty() ? defaults[std::size_t(row)][std::size_t(column) + 1]
                                                : rows[row][column])
                               .toUtf8();
        bytes += '\n';
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// Starts `step` from the event loop and runs the loop until the screen's work has ended.
double Seconds(OptimizeScreen& screen, const std::function<void()>& step) {
    QEventLoop loop;
    QElapsedTimer clock;
    bool started = false;
    // A workFinished emitted while `step` is still running is ignored here; the busy() check after
    // the step covers work that ended inside it.
    const auto connection = QObject::connect(&screen, &OptimizeScreen::workFinished, &loop, [&] {
        if (started) loop.quit();
    });
    // The timer fires only once exec() runs the loop, which matters because a quit() before exec()
    // would be lost. The clock starts here too, so the wait for the loop is not counted.
    QTimer::singleShot(0, qApp, [&] {
        clock.start();
        step();
        started = true;
        if (!screen.busy()) loop.quit();
    });
    loop.exec();
    QObject::disconnect(connection);
    return double(clock.nsecsElapsed()) / 1e9;
}

// Takes a copy, so the caller's order of turns stays. The list must not be empty; three values
// give v[1], and an even count gives the upper of the two middle ones.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenWithoutDisplay();
    QTemporaryDir home;
    // Test mode and HOME are set before the application and window exist, so that paths they look
    // up do not lead to the user's own files; the command line started below inherits HOME.
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    // A count of zero or less, or text that atoi reads as 0, becomes 1: a thousand candidates.
    const int thousands = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    const QList<QStringList> rows = RangeRows(thousands);

    MainWindow window;
    window.show();
    QCoreApplication::processEvents();
    window.controls().optimizeButton->click();
    OptimizeScreen& screen = *window.optimizeScreen();
    // The grid's input cells are columns 1 to 3, so cell `column` takes text column - 1; an empty
    // row runs the inner loop zero times.
    for (int row = 0; row < int(rows.size()); ++row)
        for (int column = 1; column <= int(rows[row].size()); ++column)
            screen.rangeGrid->setCellText(row, column, rows[row][column - 1]);
    // The exports below need these results, so the computation is run to its end first; its time
    // is printed on its own and is not part of an export's.
    const double run = Seconds(screen, [&] { screen.computeButton->click(); });
    std::printf("%d workers on %d cores; \"计算\": %.2f s, status \"%s\"\n", WorkerCount(), AvailableCores(),
                run, qPrintable(screen.statusLine->text()));

    const QString ranges = home.filePath(u"ranges.csv"_s), cliCsv = home.filePath(u"cli.csv"_s);
    QString windowCsv = home.filePath(u"window.csv"_s);
    WriteRanges(ranges, rows);
    // Answers the screen's request for a path with the same file each turn, so the comparison at
    // the end reads the last export.
    screen.askCsvPath = [&](const QString&) { return windowCsv; };
    std::vector<double> exports, commands;
    int exitCode = -1;
    for (int turn = 0; turn < 3; ++turn) {
        exports.push_back(Seconds(screen, [&] { screen.csvButton->click(); }));
        QProcess cli;
        QElapsedTimer clock;
        // Started before the process, so launching the command counts in its time.
        clock.start();
        cli.start(QStringLiteral(ORMOLAN_CLI), {u"optimize"_s, ranges, u"-o"_s, cliCsv});
        // -1 lifts QProcess's default limit of 30 s, which a large run could exceed.
        cli.waitForFinished(-1);
        commands.push_back(double(clock.nsecsElapsed()) / 1e9);
        exitCode = cli.exitCode();
    }
    std::printf("  status \"%s\"; ormolan-cli exit %d\n", qPrintable(screen.statusLine->text()), exitCode);
    const double window_ = Median(exports), command = Median(commands);
    std::printf("%-60s %8.3f s\n", "\"导出CSV\" in the window (median of 3)", window_);
    std::printf("%-60s %8.3f s\n", "ormolan-cli optimize -o, enumeration included (median of 3)", command);
    std::printf("ratio %.2f (target at most 1.2)\n", window_ / command);
    QFile a(windowCsv), b(cliCsv);
    const bool opened = a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly);
    const qint64 size = a.size();
    // Files of unequal size are settled without reading. With equal sizes the end of `a` is also
    // the end of `b`, so the loop tests only one; it compares pieces of 1 << 24 bytes (16 MiB)
    // rather than holding both files in memory, and stops at the first difference.
    bool same = opened && a.size() == b.size();
    while (same && !a.atEnd()) same = a.read(1 << 24) == b.read(1 << 24);
    std::printf("the two files: %.0f MB, %s\n", double(size) / 1e6, same ? "the same bytes" : "DIFFERENT");
    return 0;
}
