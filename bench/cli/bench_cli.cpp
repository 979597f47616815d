// Timings of the ormolan-cli program: 100,000 piles of 3 layers from CSV to CSV (target:
// under 2 s on 8 cores), the same with the two books, and the start-up (target: under 50 ms).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

double RunMs(const QStringList& args, int* exitCode = nullptr) {
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(ORMOLAN_CLI), args);
    process.waitForFinished(-1);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (exitCode) *exitCode = process.exitCode();
    return ms;
}

double Best(int runs, const QStringList& args) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(RunMs(args));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void WritePiles(const QString& path, int piles) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    QByteArray bytes =
        "pile,section,d,c,mode,basis,coefficient,precision,layer,lr,weathering,integrity,kv,frk,qpr,qsir\n";
    const char* sections[] = {"圆桩", "椭圆桩", "矩形桩"};
    for (int p = 0; p < piles; ++p) {
        const QByteArray name = "P" + QByteArray::number(p + 1);
        bytes += name + ',' + sections[p % 3] + ',' + QByteArray::number(800 + 100 * (p % 10)) +
                 ",600,程序自动插值,岩石单轴极限抗压强度,,个位取整,1,0.5,中风化,较完整,0.6,8,,\n";
        bytes += ",,,,,,,,2,1.25,中风化,较完整,0.6," + QByteArray::number(15 + p % 10) + ",,\n";
        bytes += ",,,,,,,,3,2,微风化,完整,0.85," + QByteArray::number(30 + p % 20) + ",,\n";
    }
    file.write(bytes);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString piles = dir.filePath(QStringLiteral("piles.csv"));
    WritePiles(piles, 100000);
    const QString out = dir.filePath(QStringLiteral("results.csv"));
    int exitCode = -1;
    RunMs({QStringLiteral("compute"), piles, QStringLiteral("-o"), out}, &exitCode);
    std::printf("cores: %u\n", std::thread::hardware_concurrency());
    std::printf(
        "100000 piles x 3 layers, CSV to CSV: %.0f ms (median of 3, exit %d; target < 2000 ms on 8 cores)\n",
        Best(3, {QStringLiteral("compute"), piles, QStringLiteral("-o"), out}), exitCode);
    std::printf("the same on one thread: %.0f ms\n",
                Best(1, {QStringLiteral("compute"), piles, QStringLiteral("-o"), out,
                         QStringLiteral("--threads"), QStringLiteral("1")}));
    std::printf("the same with --books: %.0f ms\n",
                Best(1, {QStringLiteral("compute"), piles, QStringLiteral("-o"), out,
                         QStringLiteral("--books"), dir.filePath(QStringLiteral("books"))}));
    std::printf("start-up (--version): %.1f ms (median of 21; target < 50 ms)\n",
                Best(21, {QStringLiteral("--version")}));
    return 0;
}
