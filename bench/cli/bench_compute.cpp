// `ormolan-cli compute` of a long pile list (1,000,000 piles of one rock layer by default), in
// one run beside its reference, each the median of three:
//   - the results alone (targets: at most 0.8 s, at most 300 bytes a pile at its peak, at least
//     6 times faster than on one thread); the reference reads the list and writes the results'
//     bytes (each written file synced, as the program's files are);
//   - with --books (targets: at most 3 times writing the same bytes, at most 500 MB at the peak
//     whatever the count); the reference writes the results' and both books' bytes.
// The files of every run are compared with those of the one-thread run (the books without their
// time lines).
//   bench_compute [--piles N] [--dir DIR] [--no-books]
// DIR holds the files (the books of a million piles take 3.5 GB): a temporary folder by default.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double seconds = 0;
    double peakMegabytes = 0;
    int exit = -1;
};

// Runs the program with ORMOLAN_THREADS set to `threads` (all cores for 0): its time and its
// own peak memory.
Run RunCli(const std::vector<QByteArray>& args, int threads) {
    std::vector<QByteArray> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ORMOLAN_THREADS=", 16) != 0) env.emplace_back(*e);
    if (threads > 0) env.push_back("ORMOLAN_THREADS=" + QByteArray::number(threads));
    std::vector<char*> argv{const_cast<char*>(ORMOLAN_CLI)}, envp;
    for (const QByteArray& a : args) argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    for (QByteArray& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Run run;
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, ORMOLAN_CLI, &actions, nullptr, argv.data(), envp.data()) != 0) return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakMegabytes = double(usage.ru_maxrss) / 1024.0;
    run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

Run Median(const std::vector<QByteArray>& args, int threads, int runs = 3) {
    std::vector<Run> all;
    all.reserve(std::size_t(runs));
    for (int i = 0; i < runs; ++i) all.push_back(RunCli(args, threads));
    std::sort(all.begin(), all.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    return all[all.size() / 2];
}

// Piles of one rock layer over the three sections and the sizes, strengths and lengths.
void WritePiles(const QString& path, int piles) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    QByteArray bytes =
        "pile,section,d,c,mode,basis,coefficient,precision,layer,lr,weathering,integrity,kv,frk,qpr,qsir\n";
    const char* sections[] = {"圆桩", "椭圆桩", "矩形桩"};
    for (int p = 0; p < piles; ++p) {
        bytes += "P" + QByteArray::number(p + 1) + ',' + sections[p % 3] + ',' +
                 QByteArray::number(800 + 100 * (p % 10)) +
                 ",600,程序自动插值,岩石单轴极限抗压强度,,个位取整,1," +
                 QByteArray::number(0.5 + 0.25 * (p % 7)) + ",中风化,较完整,0.6," +
                 QByteArray::number(15 + p % 10) + ",,\n";
        if (bytes.size() > (1 << 24)) {
            file.write(bytes);
            bytes.clear();
        }
    }
    file.write(bytes);
}

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A book without its last line (the time it was written).
QByteArray WithoutTimeLine(const QString& path) {
    QByteArray bytes = Bytes(path);
    const qsizetype end = bytes.lastIndexOf("\r\n", bytes.size() - 3);
    return end < 0 ? bytes : bytes.left(end);
}

// The reference: reading `input` and writing files of the sizes of `outputs` beside them, each
// written whole, synced and renamed into place, as the program writes its files.
double Reference(const QString& input, const std::vector<QString>& outputs) {
    std::vector<char> buffer(1 << 20, 'x');
    const auto start = Clock::now();
    {
        const int in = open(QFile::encodeName(input).constData(), O_RDONLY);
        std::vector<char> all;
        for (ssize_t n = 0;; all.insert(all.end(), buffer.begin(), buffer.begin() + n))
            if ((n = read(in, buffer.data(), buffer.size())) <= 0) break;
        close(in);
    }
    for (const QString& output : outputs) {
        const qint64 size = QFileInfo(output).size();
        const QByteArray temporary = QFile::encodeName(output + QStringLiteral(".reference"));
        const int out = open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (qint64 left = size; left > 0;) {
            const ssize_t n =
                write(out, buffer.data(), std::size_t(std::min<qint64>(left, qint64(buffer.size()))));
            if (n <= 0) break;
            left -= n;
        }
        fdatasync(out);
        close(out);
        rename(temporary.constData(), QFile::encodeName(output + QStringLiteral(".copy")).constData());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const QString& output : outputs) QFile::remove(output + QStringLiteral(".copy"));
    return seconds;
}

double MedianReference(const QString& input, const std::vector<QString>& outputs) {
    std::vector<double> times;
    times.reserve(3);
    for (int i = 0; i < 3; ++i) times.push_back(Reference(input, outputs));
    std::sort(times.begin(), times.end());
    return times[1];
}

double FreeGigabytes(const QString& dir) {
    struct statvfs fs {};
    if (statvfs(QFile::encodeName(dir).constData(), &fs) != 0) return 0;
    return double(fs.f_bavail) * double(fs.f_frsize) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int piles = 1000000;
    QString dirArg;
    bool books = true;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--piles" && i + 1 < argc) piles = std::max(1, atoi(argv[++i]));
        if (a == "--dir" && i + 1 < argc) dirArg = QString::fromLocal8Bit(argv[++i]);
        if (a == "--no-books") books = false;
    }
    QTemporaryDir temporary(dirArg.isEmpty() ? QDir::tempPath() + QStringLiteral("/bench_compute-XXXXXX")
                                             : dirArg + QStringLiteral("/bench_compute-XXXXXX"));
    const QString dir = temporary.path();
    const QString input = dir + QStringLiteral("/piles.csv");
    WritePiles(input, piles);
    const qint64 inputBytes = QFileInfo(input).size();
    std::printf("ormolan-cli compute of %d piles (%.0f MB), %u cores, in %s (median of 3)\n", piles,
                double(inputBytes) / 1e6, std::thread::hardware_concurrency(), qPrintable(dir));
    bool same = true;

    // The results alone.
    const QString all = dir + QStringLiteral("/all.csv"), one = dir + QStringLiteral("/one.csv");
    const QByteArray in = QFile::encodeName(input);
    const Run many = Median({"compute", in, "-o", QFile::encodeName(all)}, 0);
    const Run single = Median({"compute", in, "-o", QFile::encodeName(one)}, 1);
    const double reference = MedianReference(input, {all});
    same = same && Bytes(all) == Bytes(one) && !Bytes(all).isEmpty();
    const double perPile = many.peakMegabytes * 1024 * 1024 / piles;
    std::printf("  results      %7.3f s   reference %6.3f s  %5.1fx   target <= 0.8 s\n", many.seconds,
                reference, many.seconds / reference);
    std::printf("  one thread   %7.3f s   %5.2fx faster on every core          target >= 6x\n",
                single.seconds, single.seconds / many.seconds);
    std::printf("  peak memory  %7.0f MB  %5.0f bytes a pile (one thread %.0f MB)  target <= 300\n",
                many.peakMegabytes, perPile, single.peakMegabytes);
    std::printf("  exit %d, the same bytes on one thread: %s\n", many.exit, same ? "yes" : "NO");

    if (books) {
        // About 3.5 kB of books a pile.
        const double needed = double(piles) * 3.6e3 * 2.2 / 1e9;
        if (FreeGigabytes(dir) < needed) {
            std::printf("  --books: %.1f GB needed in %s, %.1f GB free; give a folder with --dir\n", needed,
                        qPrintable(dir), FreeGigabytes(dir));
        } else {
            const QString manyBooks = dir + QStringLiteral("/books"),
                          oneBooks = dir + QStringLiteral("/books1");
            const Run withBooks = Median(
                {"compute", in, "-o", QFile::encodeName(all), "--books", QFile::encodeName(manyBooks)}, 0);
            const QString text = QStringLiteral("/嵌岩桩计算书(依据JGJT72-2017)_文本.txt");
            const QString table = QStringLiteral("/嵌岩桩计算书(依据JGJT72-2017)_表格.txt");
            const double booksReference = MedianReference(input, {all, manyBooks + text, manyBooks + table});
            const double bookBytes =
                double(QFileInfo(manyBooks + text).size() + QFileInfo(manyBooks + table).size());
            const Run booksOnOne = RunCli(
                {"compute", in, "-o", QFile::encodeName(one), "--books", QFile::encodeName(oneBooks)}, 1);
            const bool booksSame = WithoutTimeLine(manyBooks + text) == WithoutTimeLine(oneBooks + text) &&
                                   WithoutTimeLine(manyBooks + table) == WithoutTimeLine(oneBooks + table) &&
                                   bookBytes > 0;
            same = same && booksSame;
            std::printf(
                "  --books      %7.3f s   reference %6.3f s  %5.2fx   target <= 3x (%.2f GB of books)\n",
                withBooks.seconds, booksReference, withBooks.seconds / booksReference, bookBytes / 1e9);
            std::printf("  peak memory  %7.0f MB  (one thread %.3f s, %.0f MB)       target <= 500 MB\n",
                        withBooks.peakMegabytes, booksOnOne.seconds, booksOnOne.peakMegabytes);
            std::printf("  exit %d, the same books on one thread: %s\n", withBooks.exit,
                        booksSame ? "yes" : "NO");
            QDir(manyBooks).removeRecursively();
            QDir(oneBooks).removeRecursively();
        }
    }
    return same ? 0 : 1;
}
