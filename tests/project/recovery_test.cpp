// The recovery file: every change is in it as it happens, a run that ended without saving
// leaves it behind (also when killed), and reading it gives that run's state exactly.

#include "project/recovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <csignal>

#include "book/pilename.h"
#include "project_fixture.h"

using namespace ormolan;
using namespace ormolan::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ExpectRecovered(const QString& path, const DirectBooks& books, const QString& projectPath) {
    const RecoveryReading reading = ReadRecoveryFile(path);
    ASSERT_TRUE(reading.project.ok()) << reading.project.error.toStdString();
    EXPECT_TRUE(*reading.project.document == books.document);
    EXPECT_EQ(reading.project.books.table, books.table);
    EXPECT_EQ(reading.project.books.text, books.text);
    EXPECT_EQ(reading.project.books.pileCount, books.pileCount);
    EXPECT_EQ(reading.projectPath, projectPath);
}

}  // namespace

TEST(Recovery, EveryChangeIsAppendedAndReadsBackAsTheState) {
    QTemporaryDir dir;
    RecoveryJournal journal(dir.path());
    DirectBooks books;
    books.document.screen.request = Request(SectionType::Elliptical, 3);
    ASSERT_TRUE(journal.record(books.document, {}).ok());
    ExpectRecovered(journal.path(), books, {});

    // Three computes, one pile removed, an input changed, the project saved under a name.
    const QString project = dir.filePath(u"工程一.ormolan"_s);
    const auto step = [&](const std::function<void()>& change, const QString& projectPath) {
        const QByteArray before = Bytes(journal.path());
        change();
        ASSERT_TRUE(journal.record(books.document, projectPath).ok());
        const QByteArray after = Bytes(journal.path());
        EXPECT_GT(after.size(), before.size());
        EXPECT_TRUE(after.startsWith(before));  // appended, not written anew
        ExpectRecovered(journal.path(), books, projectPath);
    };
    step([&] { books.Compute(books.document.screen.request, u"计算时间：2026/12/22 9:15:02"_s); }, {});
    step([&] { books.Compute(Request(SectionType::Round, 9), u"计算时间：2026/12/22 9:16:40"_s); }, {});
    step([&] { books.Compute(Request(SectionType::Rectangular, 1), u"计算时间：2026/12/22 9:17:00"_s); }, {});
    step([&] { books.RemoveLast(); }, {});
    step([&] { books.document.screen.request.layers[2][5] = u"40"_s; }, {});
    step(
        [&] {
            books.document.info.projectName = u"滨江花园"_s;
            books.document.optimization.raMaxText = u"12000"_s;
        },
        project);
    // One line per part that changed (a compute: its pile and the books' footer); an
    // unchanged state writes nothing.
    EXPECT_EQ(Bytes(journal.path()).count('\n'), 2 + 3 * 2 + 1 + 1 + 3);
    const QByteArray settled = Bytes(journal.path());
    ASSERT_TRUE(journal.record(books.document, project).ok());
    EXPECT_EQ(Bytes(journal.path()), settled);

    // A record cut short by the end of the run is left out.
    {
        QFile file(journal.path());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(R"({"addPile":{"section":)");
    }
    ExpectRecovered(journal.path(), books, project);
}

TEST(Recovery, OnlyARunThatEndedLeavesAFileBehindAndACleanEndRemovesIt) {
    QTemporaryDir dir;
    DirectBooks books;
    books.Compute(Request(SectionType::Round, 2), u"计算时间：2026/12/22 9:15:02"_s);
    QString left;
    {
        RecoveryJournal journal(dir.path());
        ASSERT_TRUE(journal.record(books.document, {}).ok());
        EXPECT_TRUE(FindLeftRecoveries(dir.path()).empty());  // this run still runs
        left = journal.path();
    }
    const std::vector<LeftRecovery> found = FindLeftRecoveries(dir.path());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, left);
    ExpectRecovered(left, books, {});
    EXPECT_TRUE(RemoveRecoveryFile(left));
    EXPECT_TRUE(FindLeftRecoveries(dir.path()).empty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // 新建 or everything saved: the file goes, and the next change starts a new one.
    RecoveryJournal journal(dir.path());
    ASSERT_TRUE(journal.record(books.document, {}).ok());
    journal.discard();
    EXPECT_FALSE(QFile::exists(journal.path()));
    books.Compute(Request(SectionType::Round, 1), u"计算时间：2026/12/22 9:20:00"_s);
    ASSERT_TRUE(journal.record(books.document, {}).ok());
    ExpectRecovered(journal.path(), books, {});
}

TEST(Recovery, AKilledRunLeavesItsStateBehind) {
    QTemporaryDir dir;
    DirectBooks books;
    books.Compute(Request(SectionType::Elliptical, 4), u"计算时间：2026/12/22 9:15:02"_s);
    books.Compute(Request(SectionType::Round, 1), u"计算时间：2026/12/22 9:16:00"_s);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecoveryJournal journal(dir.path());
        ProjectDocument first = books.document;
        first.piles.pop_back();
        journal.record(first, {});
        journal.record(books.document, u"/tmp/工程.ormolan"_s);
        raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::vector<LeftRecovery> found = FindLeftRecoveries(dir.path());
    ASSERT_EQ(found.size(), 1u);
    ExpectRecovered(found[0].path, books, u"/tmp/工程.ormolan"_s);
}

// Only the regular files of the recovery folder are journals: a link to /dev/zero, a FIFO or a
// folder of that name is neither offered nor read (the link once read until memory ran out).
TEST(Recovery, WhatIsNotARegularFileInTheFolderIsNoJournal) {
    QTemporaryDir dir;
    const QString zero = dir.filePath(u"run-zero.ormolan-recovery"_s);
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(zero).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(u"run-fifo.ormolan-recovery"_s)).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"run-folder.ormolan-recovery"_s));
    {
        RecoveryJournal journal(dir.path());
        ASSERT_TRUE(journal.record(ProjectDocument{}, {}).ok());
    }  // a run that ended and left its journal
    const std::vector<LeftRecovery> found = FindLeftRecoveries(dir.path());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(ReadRecoveryFile(found[0].path).project.ok());
    EXPECT_EQ(ReadRecoveryFile(zero).project.error, u"无法恢复 "_s + QDir::toNativeSeparators(zero) +
                                                        u"：无法读取（这是一个链接，不是本程序的文件）"_s);
}

TEST(Recovery, ABrokenFileIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"run-x.ormolan-recovery"_s);
    const auto write = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const QString prefix = u"无法恢复 "_s + QDir::toNativeSeparators(path) + u"："_s;
    write("{\"format\":\"ormolan-recovery\",\"version\":1}\n");
    EXPECT_EQ(ReadRecoveryFile(path).project.error, prefix + u"文件不完整"_s);
    write("{\"format\":\"ormolan-recovery\",\"version\":1}\n{\"snapshot\":" +
          QJsonDocument(ProjectToJson(ProjectDocument{})).toJson(QJsonDocument::Compact) +
          "}\n{\"removePile\":1}\n");
    EXPECT_EQ(ReadRecoveryFile(path).project.error, prefix + u"恢复文件第 3 行已损坏"_s);
    write(
        "{\"format\":\"ormolan-recovery\",\"version\":1}\n{\"snapshot\":{\"format\":\"ormolan-project\"}}\n");
    EXPECT_EQ(ReadRecoveryFile(path).project.error, prefix + u"文件缺少字段 version"_s);
}

// A bad text of a screen's input (a pasted Tab, a control character) is left out and named;
// the rest, the books above all, is recovered. A bad text of a pile refuses the journal.
TEST(Recovery, ABadTextOfAScreenIsLeftOutAndNamed) {
    QTemporaryDir dir;
    RecoveryJournal journal(dir.path());
    DirectBooks books;
    books.Compute(Request(SectionType::Round, 2), u"计算时间：2026/12/22 9:15:02"_s);
    ProjectDocument document = books.document;
    document.screen.request = Request(SectionType::Round, 2);
    document.screen.request.sizeText1 =
        u"12\x01"
        "00"_s;
    document.screen.request.layers[1][0] = u"2\t"_s;
    document.screen.request.layers[0][5] = u"3"_s + QChar(0xD800);
    document.info.designer = u"王\t工"_s;
    document.screen.request.checks.nk = u"1500\t"_s;  // the screen's checks are inputs too
    ASSERT_TRUE(journal.record(document, {}).ok());
    const RecoveryReading reading = ReadRecoveryFile(journal.path());
    ASSERT_TRUE(reading.project.ok()) << reading.project.error.toStdString();
    EXPECT_EQ(reading.project.leftOut,
              (QStringList{
                  u"主界面的字段 size1 含有控制字符"_s, u"主界面的土层与验算的字段 Nk 含有控制字符"_s,
                  u"主界面第 1 层第 6 列的文字含有无效的字符 U+D800"_s,
                  u"主界面第 2 层第 1 列的文字含有控制字符"_s, u"项目信息的字段 designer 含有控制字符"_s}));
    const ScreenInputs& screen = reading.project.document->screen;
    EXPECT_EQ(screen.request.sizeText1, u""_s);
    EXPECT_EQ(screen.request.layers[0][5], u""_s);
    EXPECT_EQ(screen.request.layers[1][0], u"2"_s);  // a layer number is the row's
    EXPECT_EQ(screen.request.layers[1][1], u"1.5"_s);
    EXPECT_EQ(reading.project.document->info.designer, u""_s);
    EXPECT_EQ(screen.request.checks.nk, u""_s);
    EXPECT_EQ(reading.project.books.text, books.text);

    ProjectDocument badPile = document;
    badPile.piles[0].timeText += u'\t';
    ASSERT_TRUE(journal.record(badPile, {}).ok());
    EXPECT_EQ(
        ReadRecoveryFile(journal.path()).project.error,
        u"无法恢复 "_s + QDir::toNativeSeparators(journal.path()) + u"：第 1 根桩的字段 time 含有控制字符"_s);
}

namespace {

// The piles of `books` named by `names` (in a new order) as the project file keeps them: a
// name only where it is not the pile's number.
std::vector<BookPileEntry> NamedPiles(const ProjectDocument& document, const QStringList& names,
                                      const std::vector<int>& order) {
    std::vector<BookPileEntry> piles;
    for (std::size_t i = 0; i < order.size(); ++i) {
        BookPileEntry pile = document.piles[std::size_t(order[i])];
        pile.name = names[qsizetype(i)] == NumberedPileName(qsizetype(i)) ? QString() : names[qsizetype(i)];
        piles.push_back(pile);
    }
    return piles;
}

BookPileEntry Named(BookPileEntry pile, const QString& name) {
    pile.name = name;
    return pile;
}

}  // namespace

// A change of piles in the middle of the list is one record of the piles it changed, however
// long the list: replayed, a pile that changes its place keeps its name (its number before
// the change), and a name is kept where it is not the pile's number, as the project file
// keeps it.
TEST(Recovery, PilesChangedInTheMiddleAreRecordedAsTheirRunsAndReplayed) {
    QTemporaryDir dir;
    RecoveryJournal journal(dir.path());
    DirectBooks books;
    for (int i = 0; i < 4; ++i)
        books.Compute(Request(SectionType(i % 3), 1 + i), u"计算时间：2026/12/22 9:1"_s + QString::number(i));
    const ProjectDocument start = books.document;
    ProjectDocument document = start;
    ASSERT_TRUE(journal.recordChange({}, document, [&] { return document.piles; }, {}).ok());
    ASSERT_TRUE(journal.started());
    struct Step {
        const char* what;
        QByteArray records;
        QStringList names;       // of the piles after it, in order
        std::vector<int> order;  // their places in `start`
    };
    const BookPileEntry& p0 = start.piles[0];
    const BookPileEntry& p1 = start.piles[1];
    const BookPileEntry& p3 = start.piles[3];
    const Step steps[] = {
        {"ZH2 renamed",
         SplicePilesRecord(1, 1, {Named(p1, u"北区P2"_s)}),
         {"ZH1", "北区P2", "ZH3", "ZH4"},
         {0, 1, 2, 3}},
        {"ZH1 deleted: the piles after it keep their names",
         SplicePilesRecord(0, 1, {}),
         {"北区P2", "ZH3", "ZH4"},
         {1, 2, 3}},
        {"ZH4 moved up, ZH1 put back in front",
         SplicePilesRecord(1, 2, {Named(p3, u"ZH4"_s), Named(start.piles[2], u"ZH3"_s)}) +
             SplicePilesRecord(0, 0, {Named(p0, u"ZH1"_s)}),
         {"ZH1", "北区P2", "ZH4", "ZH3"},
         {0, 1, 3, 2}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const QByteArray before = Bytes(journal.path());
        document.piles = NamedPiles(start, step.names, step.order);
        ASSERT_TRUE(journal.recordChange(step.records, document, [&] { return document.piles; }, {}).ok());
        const QByteArray after = Bytes(journal.path());
        EXPECT_EQ(after, before + step.records);  // the records alone: nothing else changed
        const RecoveryReading reading = ReadRecoveryFile(journal.path());
        ASSERT_TRUE(reading.project.ok()) << reading.project.error.toStdString();
        EXPECT_TRUE(*reading.project.document == document);
    }
}

// A record that does not fit the piles it is replayed on refuses the journal by its line.
TEST(Recovery, ASpliceThatDoesNotFitIsRefused) {
    QTemporaryDir dir;
    DirectBooks books;
    books.Compute(Request(SectionType::Round, 1), u"计算时间：2026/12/22 9:15:02"_s);
    books.Compute(Request(SectionType::Round, 2), u"计算时间：2026/12/22 9:16:02"_s);
    const QByteArray journal = RecoveryJournalText(books.document, {});
    const QString path = dir.filePath(u"run-x.ormolan-recovery"_s);
    const QString prefix = u"无法恢复 "_s + QDir::toNativeSeparators(path) + u"："_s;
    for (const QByteArray& record :
         {QByteArray(R"({"splicePiles":{"at":-1,"removed":0,"piles":[]}})"),
          QByteArray(R"({"splicePiles":{"at":2,"removed":1,"piles":[]}})"),
          QByteArray(R"({"splicePiles":{"at":1,"removed":2,"piles":[]}})"),
          QByteArray(R"({"splicePiles":{"at":0.5,"removed":0,"piles":[]}})"),
          QByteArray(R"({"splicePiles":{"at":0,"removed":1}})"), QByteArray(R"({"splicePiles":[0,1]})")}) {
        SCOPED_TRACE(record.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(journal + record + '\n');
        file.close();
        EXPECT_EQ(ReadRecoveryFile(path).project.error, prefix + u"恢复文件第 3 行已损坏"_s);
    }
}

// A snapshot prepared ahead of the first change is no journal until that change takes it:
// nothing is left behind for a clean state, and the change is one append to it.
TEST(Recovery, APreparedSnapshotIsTakenByTheFirstChange) {
    QTemporaryDir dir;
    DirectBooks books;
    books.Compute(Request(SectionType::Elliptical, 2), u"计算时间：2026/12/22 9:15:02"_s);
    const QString project = dir.filePath(u"工程一.ormolan"_s);
    RecoveryJournal journal(dir.path());
    const RecoveryJournal::PreparedSnapshot prepared =
        RecoveryJournal::prepare(journal.preparedPath(), books.document, project);
    ASSERT_TRUE(prepared.written.ok()) << prepared.written.error.toStdString();
    EXPECT_FALSE(QFile::exists(journal.path()));
    {
        RecoveryJournal other(dir.path());
        EXPECT_TRUE(FindLeftRecoveries(dir.path()).empty());
    }
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(journal.preparedPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    ASSERT_TRUE(journal.adopt(prepared));
    EXPECT_FALSE(QFile::exists(journal.preparedPath()));
    const QByteArray snapshot = Bytes(journal.path());
    EXPECT_EQ(snapshot, RecoveryJournalText(books.document, project));
    books.Compute(Request(SectionType::Round, 3), u"计算时间：2026/12/22 9:17:00"_s);
    const QByteArray added = AddPileRecord(books.document.piles.back());
    ASSERT_TRUE(journal
                    .recordChange(
                        added, books.document, [&] { return books.document.piles; }, project)
                    .ok());
    const QByteArray after = Bytes(journal.path());
    EXPECT_TRUE(after.startsWith(snapshot + added));
    EXPECT_EQ(after.count('\n'), snapshot.count('\n') + 2);  // the pile, and the books' footer
    ExpectRecovered(journal.path(), books, project);
    journal.discard();
    EXPECT_FALSE(QFile::exists(journal.path()));
    EXPECT_FALSE(QFile::exists(journal.preparedPath()));
}
