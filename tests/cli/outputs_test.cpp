// The outputs of one run of the real program: "-o -" is standard output, outputs that are one
// file (or the input) are refused before anything is written, and a run killed while its files
// wait to be put in place leaves every old file as it was and no temporary behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

#include "book/bookfile.h"

extern char** environ;

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

struct CliRun {
    int exit = -1;
    QByteArray out;
    QString err;
};

CliRun Cli(const QStringList& args, const QString& dir) {
    QProcess process;
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral(ORMOLAN_CLI), args);
    if (!process.waitForFinished(120000)) return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every name in `dir`, the hidden ones too.
QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

QByteArray PileList(int piles) {
    QByteArray csv = "pile,section,d,lr,frk\n";
    for (int i = 1; i <= piles; ++i) csv += "P" + QByteArray::number(i) + ",圆桩,1000,1.5,30\n";
    return csv;
}

}  // namespace

TEST(CliOutputs, DashIsStandardOutput) {
    QTemporaryDir dir;
    Write(dir.filePath(u"piles.csv"_s), PileList(2));
    const CliRun run = Cli({u"compute"_s, u"piles.csv"_s, u"-o"_s, u"-"_s}, dir.path());
    EXPECT_EQ(run.exit, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("\xEF\xBB\xBFpile,Qu,Ra,end_share,beyond,message\r\nP1,"));
    EXPECT_EQ(run.out.count("\r\n"), 3);
    // No file named "-" (today's fault), and a file that was there stays.
    EXPECT_EQ(Entries(dir.path()), QStringList({u"piles.csv"_s}));
    Write(dir.filePath(u"-"_s), "old");
    EXPECT_EQ(Cli({u"compute"_s, u"piles.csv"_s, u"-o"_s, u"-"_s}, dir.path()).out, run.out);
    EXPECT_EQ(Bytes(dir.filePath(u"-"_s)), "old");
    // The candidates of optimize likewise; a report has no format to write to standard output.
    const CliRun candidates = Cli({u"optimize"_s, QStringLiteral(ORMOLAN_EXAMPLES "/ranges.csv"), u"-o"_s,
                                   u"-"_s, u"--filter"_s, u"10000,11000"_s},
                                  dir.path());
    EXPECT_EQ(candidates.exit, 0);
    EXPECT_TRUE(candidates.out.contains("\r\nZH-002,"));
    EXPECT_EQ(Cli({u"report"_s, u"piles.csv"_s, u"-o"_s, u"-"_s}, dir.path()).exit, 2);
}

// Two outputs that are one file, or an output that is the input, would lose one of them
// ("compute P.ormolan --project P.ormolan" replaced the input project): refused before any
// byte is written, whatever path names the file (a link, a hard link, "./").
TEST(CliOutputs, OutputsThatAreOneFileAreRefusedBeforeWriting) {
    QTemporaryDir dir;
    const QString piles = dir.filePath(u"piles.csv"_s);
    Write(piles, PileList(2));
    const QString project = dir.filePath(u"P.ormolan"_s);
    ASSERT_EQ(Cli({u"compute"_s, piles, u"-o"_s, u"-"_s, u"--project"_s, project}, dir.path()).exit, 0);
    const QByteArray projectBytes = Bytes(project);
    ASSERT_EQ(::link(QFile::encodeName(piles).constData(),
                     QFile::encodeName(dir.filePath(u"hard.csv"_s)).constData()),
              0);
    ASSERT_TRUE(QFile::link(dir.filePath(u"same.csv"_s), dir.filePath(u"alias.csv"_s)));
    const QString books = dir.filePath(u"books"_s);
    const QString textBook = QDir(books).filePath(QString::fromUtf16(kTextBookFileName));
    const struct {
        QStringList args;
        QString err;
    } cases[] = {
        {{u"compute"_s, piles, u"-o"_s, u"same.csv"_s, u"--project"_s, dir.filePath(u"same.csv"_s)},
         u"ormolan-cli：-o 与 --project 是同一个文件（same.csv）\n"_s},
        {{u"compute"_s, piles, u"-o"_s, u"alias.csv"_s, u"--project"_s, u"./same.csv"_s},
         u"ormolan-cli：-o 与 --project 是同一个文件（alias.csv）\n"_s},
        {{u"compute"_s, piles, u"-o"_s, textBook, u"--books"_s, books},
         u"ormolan-cli：-o 与 --books 是同一个文件（"_s + textBook + u"）\n"_s},
        {{u"compute"_s, project, u"-o"_s, u"out.csv"_s, u"--project"_s, project},
         u"ormolan-cli：输出会覆盖输入文件（--project "_s + project + u"）\n"_s},
        {{u"compute"_s, piles, u"-o"_s, u"hard.csv"_s},
         u"ormolan-cli：输出会覆盖输入文件（-o hard.csv）\n"_s},
        {{u"optimize"_s, QStringLiteral(ORMOLAN_EXAMPLES "/ranges.csv"), u"-o"_s, u"c.csv"_s, u"--text"_s,
          u"c.csv"_s},
         u"ormolan-cli：-o 与 --text 是同一个文件（c.csv）\n"_s},
        {{u"report"_s, piles, u"-o"_s, piles + u"/../piles.csv"_s},
         {}},  // not a report's suffix: refused as such
    };
    for (const auto& c : cases) {
        const CliRun run = Cli(c.args, dir.path());
        EXPECT_EQ(run.exit, 2) << c.args.join(u' ').toStdString();
        if (!c.err.isEmpty()) {
            EXPECT_EQ(run.err, c.err) << c.args.join(u' ').toStdString();
        }
        EXPECT_EQ(Entries(dir.path()),
                  QStringList({u"P.ormolan"_s, u"alias.csv"_s, u"hard.csv"_s, u"piles.csv"_s}))
            << c.args.join(u' ').toStdString();
    }
    EXPECT_EQ(Bytes(project), projectBytes);
    EXPECT_EQ(Bytes(piles), PileList(2));
}

// A run killed after its files are written and before they are in place (held there by a
// standard output nobody reads) leaves the old files whole and nothing else: its new files
// had no names yet.
TEST(CliOutputs, AKilledRunLeavesNoTemporaryBehind) {
    QTemporaryDir dir;
    const QString piles = dir.filePath(u"piles.csv"_s);
    Write(piles, PileList(3000));
    const QString books = dir.filePath(u"books"_s);
    ASSERT_TRUE(QDir().mkpath(books));
    const QString textBook = QDir(books).filePath(QString::fromUtf16(kTextBookFileName));
    Write(textBook, "old book");
    const QString project = dir.filePath(u"P.ormolan"_s);
    Write(project, "old project");
    const QStringList before = Entries(dir.path()), booksBefore = Entries(books);

    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    ::fcntl(out[1], F_SETPIPE_SZ, 4096);  // far less than the results
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const QByteArray program = QByteArrayLiteral(ORMOLAN_CLI);
    std::vector<QByteArray> args = {program,
                                    "compute",
                                    QFile::encodeName(piles),
                                    "-o",
                                    "-",
                                    "--books",
                                    QFile::encodeName(books),
                                    "--project",
                                    QFile::encodeName(project)};
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (QByteArray& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.constData(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // Standard output is written only once every file is staged; its first bytes are the known
    // point: the run now waits for a reader, its files written and not in place.
    pollfd ready{out[0], POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 120000), 1);
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(out[0]);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Entries(dir.path()), before);
    EXPECT_EQ(Entries(books), booksBefore);
    EXPECT_EQ(Bytes(textBook), "old book");
    EXPECT_EQ(Bytes(project), "old project");
    // The same run to its end puts every file in place.
    const CliRun whole =
        Cli({u"compute"_s, piles, u"-o"_s, u"-"_s, u"--books"_s, books, u"--project"_s, project}, dir.path());
    EXPECT_EQ(whole.exit, 0) << whole.err.toStdString();
    EXPECT_NE(Bytes(textBook), "old book");
    EXPECT_EQ(Entries(books).size(), 2);
    EXPECT_EQ(Entries(dir.path()), before);
}
