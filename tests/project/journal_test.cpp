// The journal of a pile list: a change of one pile writes that pile alone wherever it is, a
// change of many piles is written on the writer's thread in order (the latest state, the
// caller going on meanwhile), and a run killed while the writer is at any point of a change's
// records recovers the last change written whole.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>

#include "journal_piles.h"
#include "project/recoverywriter.h"

using namespace ormolan;
using namespace ormolan::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The journal read back is the workspace's project, its books the workspace's books.
void ExpectJournalHolds(const QString& path, const Workspace& workspace, const QString& projectPath = {}) {
    const RecoveryReading reading = ReadRecoveryFile(path);
    ASSERT_TRUE(reading.project.ok()) << reading.project.error.toStdString();
    EXPECT_TRUE(*reading.project.document == JournalDocumentOf(workspace, projectPath));
    EXPECT_EQ(reading.project.books.text, workspace.books().text);
    EXPECT_EQ(reading.project.books.table, workspace.books().table);
    EXPECT_EQ(reading.projectPath, projectPath);
}

// The piles written in full in records (each has its time).
qsizetype PilesWritten(const QByteArray& records) {
    return records.count("\"time\":");
}

}  // namespace

TEST(JournalOfPiles, AChangeOfOnePileWritesThatPileAloneWhereverItIs) {
    QTemporaryDir dir;
    RecoveryWriter writer(dir.path(), {});
    Workspace workspace;
    AddJournalPiles(workspace, 200);
    EXPECT_FALSE(writer.record(JournalChangeOf(workspace)).written);  // the snapshot: on the thread
    writer.waitUntilWritten();
    ExpectJournalHolds(writer.path(), workspace);

    // The exact record of a rename in the middle, written before the caller goes on.
    qsizetype size = Bytes(writer.path()).size();
    ASSERT_EQ(workspace.renamePile(57, u"北区P58"_s), QString());
    const RecoveryWriter::Outcome renamed = writer.record(JournalChangeOf(workspace));
    EXPECT_TRUE(renamed.written);
    EXPECT_TRUE(renamed.result.ok());
    BookPileEntry pile = workspace.piles().at(57).entry;
    pile.name = u"北区P58"_s;
    EXPECT_EQ(Bytes(writer.path()).mid(size), SplicePilesRecord(57, 1, {pile}));
    ExpectJournalHolds(writer.path(), workspace);

    const std::shared_ptr<const PileList> afterRename = workspace.sharedPiles();
    struct Edit {
        const char* what;
        std::function<void()> make;
        qsizetype piles;  // written in full
    };
    const CapacityRequest request = Request(SectionType::Rectangular, 2);
    const Edit edits[] = {
        {"a pile computed again in the middle",
         [&] {
             workspace.replacePile(120, request, ComputedPileOf(request, ComputeCapacity(request)),
                                   JournalTime(300));
         },
         1},
        {"the first pile moved to the end (the numbered names move with their piles)",
         [&] { workspace.movePile(0, 199); }, 1},
        {"the first pile removed", [&] { workspace.removePiles({0}); }, 0},
        {"piles removed here and there",
         [&] {
             workspace.removePiles({3, 90, 150});
         },
         0},
        {"a pile copied after itself", [&] { workspace.copyPile(10); }, 1},
        // The piles of a list the journal no longer holds are written again: the four removed,
        // the one moved back and the one computed again.
        {"the list after the rename back (undone)", [&] { workspace.restorePiles(*afterRename); }, 6},
        {"a pile computed at the end", [&] { AddJournalPiles(workspace, 1); }, 1},
        {"the last pile removed", [&] { workspace.removeLastPile(); }, 0},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        size = Bytes(writer.path()).size();
        edit.make();
        const RecoveryWriter::Outcome outcome = writer.record(JournalChangeOf(workspace));
        EXPECT_TRUE(outcome.written);
        EXPECT_TRUE(outcome.result.ok());
        const QByteArray records = Bytes(writer.path()).mid(size);
        EXPECT_EQ(PilesWritten(records), edit.piles) << records.left(300).toStdString();
        ExpectJournalHolds(writer.path(), workspace);
    }
}

namespace {

// Holds the writer's thread at a point until the test lets it go.
class JournalGate {
  public:
    explicit JournalGate(RecoveryPoint point) : point_(point) {}
    std::function<void(RecoveryPoint)> gate() {
        return [this](RecoveryPoint at) {
            std::unique_lock lock(mutex_);
            if (at != point_ || open_) return;
            reached_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return open_; });
        };
    }
    void waitForWriter() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return reached_; });
    }
    void open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }

  private:
    RecoveryPoint point_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false, open_ = false;
};

struct Told {
    std::mutex mutex;
    std::vector<std::pair<quint64, QString>> results;  // the record, its error
    std::vector<WriteResult> writes;                   // each result whole
    RecoveryWriter::Written written() {
        return [this](quint64 record, const WriteResult& result) {
            const std::lock_guard lock(mutex);
            results.emplace_back(record, result.error);
            writes.push_back(result);
        };
    }
};

RecoveryWriter::Outcome Record(RecoveryWriter& writer, const Workspace& workspace) {
    return writer.record(JournalChangeOf(workspace));
}

}  // namespace

TEST(JournalOfPiles, AChangeOfManyPilesIsWrittenOnTheWritersThreadTheLatestStateLast) {
    QTemporaryDir dir;
    Told told;
    RecoveryWriter writer(dir.filePath(u"recovery"_s), told.written());
    Workspace workspace;
    AddJournalPiles(workspace, 5);
    const RecoveryWriter::Outcome first = Record(writer, workspace);
    EXPECT_TRUE(first.written);  // a few piles: in the file before the caller goes on
    EXPECT_TRUE(first.result.ok());
    ExpectJournalHolds(writer.path(), workspace);
    const QByteArray before = Bytes(writer.path());

    // A hundred piles more: handed over; held before anything of their records is written.
    JournalGate gate(RecoveryPoint::Made);
    writer.setGate(gate.gate());
    AddJournalPiles(workspace, 100);
    const RecoveryWriter::Outcome many = Record(writer, workspace);
    EXPECT_FALSE(many.written);
    gate.waitForWriter();
    EXPECT_EQ(Bytes(writer.path()), before);
    // Meanwhile two small changes: they wait behind it, the second in place of the first.
    workspace.renamePile(2, u"A"_s);
    const RecoveryWriter::Outcome renamed = Record(writer, workspace);
    EXPECT_FALSE(renamed.written);
    workspace.removeLastPile();
    const RecoveryWriter::Outcome removed = Record(writer, workspace);
    EXPECT_FALSE(removed.written);
    gate.open();
    writer.waitUntilWritten();
    ExpectJournalHolds(writer.path(), workspace);
    {
        const std::lock_guard lock(told.mutex);
        EXPECT_EQ(told.results,
                  (std::vector<std::pair<quint64, QString>>{{many.record, {}}, {removed.record, {}}}));
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(writer.path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A clean end while the writer is held: the records it made are not written, the file goes.
    JournalGate again(RecoveryPoint::Made);
    writer.setGate(again.gate());
    AddJournalPiles(workspace, 100);
    EXPECT_FALSE(Record(writer, workspace).written);
    again.waitForWriter();
    writer.discard();
    again.open();
    writer.waitUntilWritten();
    EXPECT_FALSE(QFile::exists(writer.path()));
    // The next change starts the file anew.
    writer.setGate({});
    workspace.renamePile(0, u"B"_s);
    Record(writer, workspace);
    writer.waitUntilWritten();
    ExpectJournalHolds(writer.path(), workspace);
}

TEST(JournalOfPiles, AFailureOfTheWritersThreadIsTold) {
    QTemporaryDir dir;
    const QString plain = dir.filePath(u"plain"_s);
    {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Told told;
    RecoveryWriter writer(plain + u"/recovery"_s, told.written());
    Workspace workspace;
    AddJournalPiles(workspace, 100);
    const RecoveryWriter::Outcome outcome = Record(writer, workspace);
    EXPECT_FALSE(outcome.written);
    writer.waitUntilWritten();
    const std::lock_guard lock(told.mutex);
    ASSERT_EQ(told.results.size(), 1u);
    EXPECT_EQ(told.results[0].first, outcome.record);
    EXPECT_TRUE(told.results[0].second.startsWith(u"无法保存文件 "_s))
        << told.results[0].second.toStdString();
    EXPECT_EQ(writer.failureReason(told.writes[0]), u"文件夹不存在"_s);
}

namespace {

// The run of journal_child killed where its writer is held: its folder's journal after it.
struct Killed {
    QByteArray said;
    QString journal;
};
Killed KillAt(const QString& folder, const char* point) {
    Killed out;
    QByteArray program = QByteArrayLiteral(ORMOLAN_JOURNAL_CHILD), folderBytes = QFile::encodeName(folder);
    QByteArray pointBytes(point);
    char* argv[] = {program.data(), folderBytes.data(), pointBytes.data(), nullptr};
    int said[2];
    if (::pipe2(said, O_CLOEXEC) != 0) return out;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, said[1], STDOUT_FILENO);
    pid_t child = 0;
    // posix_spawn runs none of this program's code in the child (a fork of a program with
    // threads would; ThreadSanitizer refuses a thread started after it).
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(said[1]);
    if (spawned == 0) {
        // Its first line, once the writer is held (or its end, when it never is).
        char c = 0;
        while (!out.said.endsWith('\n') && ::read(said[0], &c, 1) == 1) out.said += c;
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    ::close(said[0]);
    const std::vector<LeftRecovery> left = FindLeftRecoveries(folder);
    if (left.size() == 1) out.journal = left[0].path;
    return out;
}

}  // namespace

TEST(JournalOfPiles, ARunKilledWhileTheWriterWritesAChangeRecoversTheLastChangeWrittenWhole) {
    Workspace first, second;
    AddJournalPiles(first, kFirstPiles);
    AddJournalPiles(second, kFirstPiles + kMorePiles);
    struct Case {
        const char* point;
        const Workspace& recovered;
        bool cutShort;  // the file ends inside the change being written
    };
    const Case cases[] = {
        {"made", first, false},
        {"part", first, true},
        {"whole", second, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        QTemporaryDir dir;
        const Killed killed = KillAt(dir.path(), c.point);
        ASSERT_EQ(killed.said, "held\n");
        ASSERT_FALSE(killed.journal.isEmpty());
        ExpectJournalHolds(killed.journal, c.recovered);
        const QByteArray bytes = Bytes(killed.journal);
        EXPECT_EQ(!bytes.endsWith('\n'), c.cutShort);
        if (c.cutShort) {
            // The cut change's first records are whole in the file, left out by the NUL that
            // holds the place of its first byte.
            const qsizetype change = bytes.indexOf(QByteArray("\n\0", 2));
            ASSERT_GT(change, 0);
            EXPECT_GE(bytes.mid(change + 1).count('\n'), 1);
        }
    }
}
