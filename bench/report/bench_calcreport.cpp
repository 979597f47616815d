// The calculation report written pile by pile: PDF and Word of 2,000 and 20,000 piles (the
// test table of piles over and over: each section, mode and basis, 1 and 9 layers, each pile
// with a socket of its own, so its own numbers and its own 计算简图), each count
// in a process of its own so that its peak memory is its own (target: at most 300 MB whatever
// the count). The piles are made as the report reaches them, as the window and the command
// line hand them over. Prints the wall times, the pages, the sizes and the peak memory.
//   bench_calcreport [PILES ...]          (default: 2000 20000)
//   bench_calcreport --one PILES [OUTDIR [pdf|docx]]  (one count in this process; OUTDIR keeps
//                                                      the files; one format only)

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "bench_support.h"
#include "report/calcreport.h"
#include "report/reportfile.h"
#include "report_piles.h"

using namespace ormolan;
using namespace ormolan::report;

namespace {

int RunOne(int count, const QString& dir, const QString& only) {
    // The table over and over, each pile's first layer a centimetre longer than the one before
    // it had: every pile its own numbers and its own 计算简图 (no picture of the Word file shared).
    const std::vector<CapacityRequest> table = report_piles::Requests();
    const ReportPiles piles{count, [&table](qsizetype i) {
                                CapacityRequest request = table[size_t(i) % table.size()];
                                request.layers[0][1] =
                                    QString::number(request.layers[0][1].toDouble() +
                                                    0.01 * double(qsizetype(i / qsizetype(table.size()))));
                                ReportPile pile = report_piles::Piles({request}).front();
                                pile.name = QStringLiteral("ZH%1").arg(i + 1);
                                return pile;
                            }};
    const ProjectInfo info{QStringLiteral("滨江花园二期"),
                           QStringLiteral("GC-2026-017"),
                           QStringLiteral("3号楼"),
                           QStringLiteral("华东建筑设计研究院"),
                           QStringLiteral("张工"),
                           {},
                           {},
                           QStringLiteral("2026-12-25")};
    const DocumentSource source = CalculationReportSource(info, piles, ReportProgram());
    std::printf("  %6d piles:", count);
    for (const ReportFormat format : {ReportFormat::Pdf, ReportFormat::Word}) {
        const bool pdf = format == ReportFormat::Pdf;
        if (!only.isEmpty() && only != (pdf ? QStringLiteral("pdf") : QStringLiteral("docx"))) continue;
        const QString path = dir + (pdf ? QStringLiteral("/report.pdf") : QStringLiteral("/report.docx"));
        const auto start = bench::Clock::now();
        const WriteResult written = WriteReport(path, source, format);
        const double seconds = bench::Seconds(start);
        if (!written.ok()) {
            std::printf(" %s: %s\n", pdf ? "PDF" : "Word", qPrintable(written.error));
            return 1;
        }
        std::printf("  %s %.3f s %.0f kB", pdf ? "PDF" : "Word", seconds,
                    double(QFileInfo(path).size()) / 1024);
        std::fflush(stdout);
    }
    std::printf("  peak memory %.0f MB (target 300 MB)\n", bench::PeakMegabytes());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--one") == 0) {
        QGuiApplication app(argc, argv);  // fonts need the application
        QTemporaryDir temporary;
        const QString dir = argc > 3 && argv[3][0] ? QString::fromLocal8Bit(argv[3]) : temporary.path();
        return RunOne(std::max(1, atoi(argv[2])), dir,
                      argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString());
    }
    QCoreApplication app(argc, argv);
    QStringList counts;
    for (int i = 1; i < argc; ++i) counts << QString::fromLocal8Bit(argv[i]);
    if (counts.isEmpty()) counts = {QStringLiteral("2000"), QStringLiteral("20000")};
    std::printf("calculation report written pile by pile, each count in its own process\n");
    std::fflush(stdout);
    int status = 0;
    for (const QString& count : counts) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one"), count});
        child.waitForFinished(-1);
        status = std::max(status, child.exitCode());
    }
    return status;
}
