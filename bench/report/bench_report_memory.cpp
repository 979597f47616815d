// The peak memory of `ormolan-cli report` as the piles grow (target: at most 300 MB whatever the
// count): the report of N piles as PDF and as Word, for each N given (2,000 and 10,000 by
// default), each run's own peak (its largest resident size) and its time, and the growth a pile
// between the first count and the last.
//   bench_report_memory [N ...]
// The files go to a temporary folder (a PDF takes about 11 kB a pile) and are removed.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

// Piles of one to three layers over the sections and the modes (as bench_cli_report writes them).
void WritePiles(const QString& path, int piles) {
    QByteArray bytes =
        "pile,section,d,c,mode,basis,coefficient,precision,layer,lr,weathering,integrity,kv,frk,qpr,qsir\n";
    const char* sections[] = {"圆桩", "椭圆桩", "矩形桩"};
    const char* modes[] = {"程序自动插值", "自动插值与人工指定取大值", "自动插值与人工指定取小值"};
    for (int p = 0; p < piles; ++p) {
        bytes += "ZH" + QByteArray::number(p + 1) + ',' + sections[p % 3] + ',' +
                 QByteArray::number(800 + 100 * (p % 10)) + ",600," + modes[p % 3] +
                 ",岩石单轴极限抗压强度,,个位取整,1,0.5,中风化,较完整,0.6,8,9000,800\n";
        if (p % 3 > 0)
            bytes += ",,,,,,,,2,1.25,中风化,较完整,0.6," + QByteArray::number(15 + p % 10) + ",12000,900\n";
        if (p % 3 > 1)
            bytes += ",,,,,,,,3,2,微风化,完整,0.85," + QByteArray::number(30 + p % 20) + ",20000,1500\n";
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

struct Run {
    double seconds = 0;
    double peakMegabytes = 0;
    int exit = -1;
};

// The program's run on every core: its time and its own peak resident size.
Run RunCli(const std::vector<QByteArray>& args) {
    std::vector<char*> argv{const_cast<char*>(ORMOLAN_CLI)};
    for (const QByteArray& a : args) argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, ORMOLAN_CLI, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.peakMegabytes = double(usage.ru_maxrss) / 1024.0;
        run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::max(1, atoi(argv[i])));
    if (counts.empty()) counts = {2000, 10000};
    QTemporaryDir dir;
    std::printf("ormolan-cli report: peak memory as the piles grow (target <= 300 MB whatever the count)\n");
    bool ok = true;
    for (const char* suffix : {"pdf", "docx"}) {
        std::vector<Run> runs;
        for (const int piles : counts) {
            const QString input = dir.filePath(QStringLiteral("piles.csv"));
            const QString output = dir.filePath(QStringLiteral("report.") + QString::fromLatin1(suffix));
            WritePiles(input, piles);
            const Run run = RunCli({"report", QFile::encodeName(input), "-o", QFile::encodeName(output)});
            const double megabytes = double(QFileInfo(output).size()) / 1e6;
            QFile::remove(output);
            ok = ok && run.exit == 0;
            std::printf("  %-4s %7d piles  %7.0f MB peak  %6.2f s  exit %d  (%.0f MB file)\n", suffix, piles,
                        run.peakMegabytes, run.seconds, run.exit, megabytes);
            runs.push_back(run);
        }
        if (counts.size() > 1)
            std::printf("  %-4s growth %.1f kB a pile (%d to %d piles)\n", suffix,
                        (runs.back().peakMegabytes - runs.front().peakMegabytes) * 1024 /
                            double(counts.back() - counts.front()),
                        counts.front(), counts.back());
    }
    return ok ? 0 : 1;
}
