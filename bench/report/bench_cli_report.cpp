// `ormolan-cli report` of 2,000 piles as PDF and as Word, on every core against one thread
// (the reference: the same program with ORMOLAN_THREADS=1), each the median of three runs in
// this one run (targets: PDF at most 1.0 s, Word at most 0.5 s on every core). The files of
// both runs are compared byte for byte (SOURCE_DATE_EPOCH fixes their time).
//   bench_cli_report [PILES]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Piles of one to three layers over the sections, the modes and the bases.
void WritePiles(const QString& path, int piles) {
    QByteArray bytes =
        "pile,section,d,c,mode,basis,coefficient,precision,layer,lr,weathering,integrity,kv,frk,qpr,qsir\n";
    const char* sections[] = {"圆桩", "椭圆桩", "矩形桩"};
    const char* modes[] = {"程序自动插值", "自动插值与人工指定取大值", "自动插值与人工指定取小值"};
    for (int p = 0; p < piles; ++p) {
        const QByteArray name = "ZH" + QByteArray::number(p + 1);
        bytes += name + ',' + sections[p % 3] + ',' + QByteArray::number(800 + 100 * (p % 10)) + ",600," +
                 modes[p % 3] + ",岩石单轴极限抗压强度,,个位取整,1,0.5,中风化,较完整,0.6,8,9000,800\n";
        if (p % 3 > 0)
            bytes += ",,,,,,,,2,1.25,中风化,较完整,0.6," + QByteArray::number(15 + p % 10) + ",12000,900\n";
        if (p % 3 > 1)
            bytes += ",,,,,,,,3,2,微风化,完整,0.85," + QByteArray::number(30 + p % 20) + ",20000,1500\n";
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

double RunSeconds(const QStringList& args, int threads) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (threads > 0) environment.insert(u"ORMOLAN_THREADS"_s, QString::number(threads));
    environment.insert(u"SOURCE_DATE_EPOCH"_s, u"1798761600"_s);
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(ORMOLAN_CLI), args);
    process.waitForFinished(-1);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (process.exitCode() != 0) std::fprintf(stderr, "%s\n", process.readAllStandardError().constData());
    return seconds;
}

double Median(const QStringList& args, int threads) {
    std::vector<double> times;
    times.reserve(3);
    for (int i = 0; i < 3; ++i) times.push_back(RunSeconds(args, threads));
    std::sort(times.begin(), times.end());
    return times[1];
}

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int piles = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    QTemporaryDir dir;
    const QString input = dir.filePath(u"piles.csv"_s);
    WritePiles(input, piles);
    std::printf("ormolan-cli report of %d piles, %u cores (median of 3)\n", piles,
                std::thread::hardware_concurrency());
    std::printf("  %-5s %10s %14s %7s %8s %s\n", "", "all cores", "one thread", "ratio", "target",
                "same bytes");
    const struct {
        const char* name;
        const char* suffix;
        double target;
    } formats[] = {{"PDF", "pdf", 1.0}, {"Word", "docx", 0.5}};
    bool ok = true;
    for (const auto& f : formats) {
        const QString many = dir.filePath(u"many."_s + QString::fromLatin1(f.suffix));
        const QString one = dir.filePath(u"one."_s + QString::fromLatin1(f.suffix));
        const double all = Median({u"report"_s, input, u"-o"_s, many}, 0);
        const double single = Median({u"report"_s, input, u"-o"_s, one}, 1);
        const QByteArray a = Bytes(many), b = Bytes(one);
        const bool same = !a.isEmpty() && a == b;
        ok = ok && same;
        std::printf("  %-5s %8.3f s %12.3f s %6.2fx %6.1f s %s (%.0f kB)\n", f.name, all, single,
                    single / all, f.target, same ? "yes" : "NO", double(a.size()) / 1024);
    }
    return ok ? 0 : 1;
}
