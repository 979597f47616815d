// The calculation report of 200 piles (the test table of piles over and over: each section,
// mode and basis, 1 and 9 layers, each pile with a socket of its own), built and written whole
// as PDF and as Word (target: under 2 s each). Prints the wall times, the pages and the sizes.
//   bench_calcreport [PILES] [OUTDIR]   (OUTDIR: keep the two files there)

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_support.h"
#include "report/calcreport.h"
#include "report/docxwriter.h"
#include "report/pdfrenderer.h"
#include "report/reportfile.h"
#include "report_piles.h"

using namespace ormolan;
using namespace ormolan::report;

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // fonts need the application
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QTemporaryDir temporary;
    const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();

    // The table over and over, each pile's first layer a centimetre longer than the one before
    // it had: every pile its own numbers and its own 计算简图 (no picture of the Word file shared).
    std::vector<CapacityRequest> requests;
    const std::vector<CapacityRequest> table = report_piles::Requests();
    for (int i = 0; i < count; ++i) {
        CapacityRequest request = table[size_t(i) % table.size()];
        request.layers[0][1] =
            QString::number(request.layers[0][1].toDouble() + 0.01 * (i / int(table.size())));
        requests.push_back(request);
    }
    const std::vector<ReportPile> piles = report_piles::Piles(requests);
    const ProjectInfo info{QStringLiteral("滨江花园二期"),
                           QStringLiteral("GC-2026-017"),
                           QStringLiteral("3号楼"),
                           QStringLiteral("华东建筑设计研究院"),
                           QStringLiteral("张工"),
                           {},
                           {},
                           QStringLiteral("2026-12-25")};
    std::printf("calculation report of %d piles\n", count);
    for (const ReportFormat format : {ReportFormat::Pdf, ReportFormat::Word}) {
        const bool pdf = format == ReportFormat::Pdf;
        const QString path = dir + (pdf ? QStringLiteral("/report.pdf") : QStringLiteral("/report.docx"));
        const auto start = bench::Clock::now();
        const Document document = BuildCalculationReport(info, piles, ReportProgram());
        const double built = bench::Seconds(start);
        const WriteResult written = WriteReport(path, document, format);
        const double total = bench::Seconds(start);
        if (!written.ok()) {
            std::printf("%s: %s\n", pdf ? "PDF" : "Word", qPrintable(written.error));
            return 1;
        }
        std::printf("  %-4s  %.3f s (document %.3f s), %.0f kB\n", pdf ? "PDF" : "Word", total, built,
                    double(QFileInfo(path).size()) / 1024);
    }
    std::printf("  peak memory %.0f MB\n", bench::PeakMegabytes());
    return 0;
}
