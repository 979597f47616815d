// Writing a book into the documents folder: bytes, encoding, line ends, failures.

#include "book/bookfile.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

// Checks how lists of lines become GBK files with CR LF ends, how a save is refused or fails,
// where the documents folder lies, and how several files are staged and placed together. The tests
// that touch the disk work in a fresh temporary folder: the starting state is laid down with plain
// Qt or POSIX calls, the save runs, and the bytes and folder contents are compared afterwards.
// Failures are compared with their full Chinese message, so a change of wording has to be made
// here too. The documents folder tests change HOME for the whole process and rely on a guard
// object to put it back.
QByteArray Gbk(const QString& text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

// A file that cannot be opened yields a marker text instead of an empty array, so a file that is
// gone cannot pass for one that was saved with no lines.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
    return file.readAll();
}

// Writes through QFile directly, so the starting content does not depend on the code under test.
// An ASSERT that fails here returns from this helper alone; the calling test goes on, already
// marked as failed.
void WriteRaw(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Sets HOME for the test and restores it afterwards.
class HomeGuard {
  public:
    // The old value is read in the initialiser list, before the body overwrites HOME. Test mode
    // keeps QStandardPaths off the settings of the user who runs the tests.
    explicit HomeGuard(const QByteArray& home) : old_(qgetenv("HOME")) {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("HOME", home);
    }
    ~HomeGuard() {
        qputenv("HOME", old_);
        QStandardPaths::setTestModeEnabled(false);
    }

  private:
    QByteArray old_;
};

}  // namespace

// The number of the standard is written without its slash here, unlike in the books' text, because
// a slash in a file name would be taken as a folder separator.
TEST(BookFile, FileNames) {
    EXPECT_EQ(QString::fromUtf16(kTextBookFileName), u"嵌岩桩计算书(依据JGJT72-2017)_文本.txt"_s);
    EXPECT_EQ(QString::fromUtf16(kTableBookFileName), u"嵌岩桩计算书(依据JGJT72-2017)_表格.txt"_s);
}

TEST(BookFile, WritesGbkWithCrLfAfterEveryLineAndNoBom) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = FilePathIn(dir.path(), QString::fromUtf16(kTableBookFileName));
    // The null QString in the list stands for an empty line: it must come out as a bare CR LF and
    // not be skipped. The last line gets its CR LF as well.
    const WriteResult result =
        WriteLinesFile(path, {u"合规 ZH1"_s, u"(30～60] ∑ μr 《》"_s, QString(), u"="_s});
    ASSERT_TRUE(result.ok()) << qPrintable(result.error);
    // The literal is cut between \xAB and 60 because a hex escape takes in as many hex digits as
    // follow; in one piece, \xAB60 would be read as a single escape.
    const QByteArray expected =
        "\xBA\xCF\xB9\xE6 ZH1\r\n"  // 合规 ZH1
        "(30\xA1\xAB"
        "60] \xA1\xC6 \xA6\xCC"
        "r \xA1\xB6\xA1\xB7\r\n"  // (30～60] ∑ μr 《》
        "\r\n"
        "=\r\n";
    EXPECT_EQ(ReadAll(path), expected);
}

// Three lines are followed by one and then by none. Bytes of the longer book left after the
// shorter one would show up in the comparison, and an empty list must give a file of zero bytes,
// not a lone line end.
TEST(BookFile, SavingAgainReplacesTheWholeFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"book.txt"_s);
    ASSERT_TRUE(WriteLinesFile(path, {u"first"_s, u"second"_s, u"third"_s}).ok());
    ASSERT_TRUE(WriteLinesFile(path, {u"new"_s}).ok());
    EXPECT_EQ(ReadAll(path), QByteArray("new\r\n"));
    ASSERT_TRUE(WriteLinesFile(path, {}).ok());
    EXPECT_EQ(ReadAll(path), QByteArray());
}

TEST(BookFile, CharacterOutsideGbkFailsAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"book.txt"_s);
    WriteRaw(path, "old book\r\n");
    const WriteResult result = WriteLinesFile(path, {u"ok"_s, u"emoji \U0001F600"_s});
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, u"无法保存文件 "_s + path + u"：第 2 行含有 GBK 编码无法表示的字符"_s);
    EXPECT_EQ(ReadAll(path), QByteArray("old book\r\n"));
}

TEST(BookFile, LinesMadeOneAtATimeSpanSeveralWriteBlocks) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"long.txt"_s);
    // About 3 MB: more than one block of bytes goes out before the file is complete.
    const qsizetype count = 100000;
    // A line with a five-digit number takes 28 bytes in GBK, two for each Chinese character or
    // symbol, plus 2 for its end: 30 bytes times 100000 lines gives the 3 MB.
    const auto lineAt = [](qsizetype i) { return u"第"_s + QString::number(i) + u" 行 ∑μ～ abcdefghij"_s; };
    ASSERT_TRUE(WriteLinesFile(path, count, lineAt).ok());
    QByteArray expected;
    QStringEncoder gbk("GBK");
    for (qsizetype i = 0; i < count; ++i) expected += gbk.encode(lineAt(i)) + "\r\n";
    EXPECT_EQ(ReadAll(path), expected);

    // A character GBK cannot hold far down the list: the first blocks were already written
    // to the new file, yet the old file stays whole.
    const auto badLine = [&](qsizetype i) { return i == count - 2 ? u"\U0001F600"_s : lineAt(i); };
    const WriteResult failed = WriteLinesFile(path, count, badLine);
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error.contains(u"第 99999 行"_s)) << failed.error.toStdString();
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"long.txt"_s});  // no leftover
}

TEST(BookFile, UnwritablePathFailsWithTheFileAndTheReason) {
    QTemporaryDir dir;
    const QString plainFile = dir.filePath(u"plain"_s);
    WriteRaw(plainFile, "x");
    // The first two paths fail for different system reasons, a parent that is no folder and a
    // parent that does not exist, but share one message. In the third the target itself is a
    // folder.
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {plainFile + u"/book.txt"_s, u"文件夹不存在"_s},  // a folder that is a regular file
        {dir.filePath(u"missing/book.txt"_s), u"文件夹不存在"_s},
        {dir.path(), u"是一个文件夹"_s},
    };
    for (const auto& c : cases) {
        const WriteResult result = WriteLinesFile(c.path, {u"line"_s});
        EXPECT_EQ(result.error, u"无法保存文件 "_s + c.path + u"："_s + c.reason);
    }
    EXPECT_EQ(ReadAll(plainFile), QByteArray("x"));
    // The failed saves must not have created the folder "missing" on the way.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"plain"_s});
}

TEST(BookFile, ReasonsOfCommonWriteFailures) {
    // Several error numbers share one text. The last two, 0 and EINVAL, have no text of their own
    // and give back the fallback passed as the second argument.
    const struct {
        int errorNumber;
        QString reason;
    } cases[] = {
        {ENOSPC, u"磁盘空间不足"_s},  {EDQUOT, u"磁盘空间不足"_s},  {EACCES, u"没有写入权限"_s},
        {EPERM, u"没有写入权限"_s},   {EROFS, u"文件系统为只读"_s}, {ENOENT, u"文件夹不存在"_s},
        {ENOTDIR, u"文件夹不存在"_s}, {EISDIR, u"是一个文件夹"_s},  {EFBIG, u"文件过大"_s},
        {EIO, u"磁盘读写错误"_s},     {0, u"写入不完整"_s},         {EINVAL, u"写入不完整"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WriteFailureReason(c.errorNumber, u"写入不完整"_s), c.reason) << c.errorNumber;
}

// A documents folder holding, under a book's name, something that is not a regular file: the
// save is refused and that thing stays exactly as it was.
TEST(BookFile, TargetsThatAreNotRegularFilesAreRefusedAndLeftUntouched) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(u"pipe"_s);
    // Opening a pipe for writing waits until somebody reads from it, so a save that got as far as
    // opening this one would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(u"folder"_s);
    ASSERT_TRUE(QDir().mkpath(folder + u"/inside"_s));
    const QString socketPath = dir.filePath(u"socket"_s);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    // Strictly less, so that at least one byte remains for the terminating zero, which address{}
    // has already put there.
    ASSERT_LT(std::size_t(socketName.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketName.constData(), std::size_t(socketName.size()));
    // It is bind that creates the socket's entry in the folder.
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    const struct {
        QString name;
        QString linkTarget;  // empty: `name` itself is the thing
        QString reason;
    } cases[] = {
        {u"null.txt"_s, u"/dev/null"_s, u"链接目标不是普通文件"_s},
        {u"pipe"_s, QString(), u"不是普通文件"_s},
        {u"pipe.txt"_s, fifo, u"链接目标不是普通文件"_s},
        {u"socket"_s, QString(), u"不是普通文件"_s},
        {u"folder"_s, QString(), u"是一个文件夹"_s},
        {u"folder.txt"_s, folder, u"链接目标是一个文件夹"_s},
        {u"dangling.txt"_s, dir.filePath(u"gone/book.txt"_s), u"链接目标不存在"_s},
        {u"dangling2.txt"_s, dir.filePath(u"gone.txt"_s), u"链接目标不存在"_s},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        if (!c.linkTarget.isEmpty()) {
            ASSERT_TRUE(QFile::link(c.linkTarget, path));
        }
        // The check on its own and the save must give the same reason; the save puts the path and
        // a full-width colon in front of it.
        EXPECT_EQ(TargetRefusal(path), c.reason) << qPrintable(c.name);
        const WriteResult result = WriteLinesFile(path, {u"line"_s});
        EXPECT_EQ(result.error, u"无法保存文件 "_s + path + u"："_s + c.reason);
        if (!c.linkTarget.isEmpty()) {
            EXPECT_EQ(QFileInfo(path).symLinkTarget(), c.linkTarget);
        }
    }
    struct stat st {};
    // stat follows links while lstat does not. The checks below show that the device, the pipe and
    // the socket are still what they were and that no regular file has taken their place.
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat(socketName.constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    ::close(sock);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"inside"_s});
    // A dangling link must not lead the save to create the file or the folder the link points to.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"gone.txt"_s)));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"gone"_s)));
}

TEST(BookFile, ThroughALinkToARegularFileTheTargetIsReplacedAndTheLinkStays) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"elsewhere"_s)));
    const QString target = dir.filePath(u"elsewhere/real.txt"_s);
    WriteRaw(target, "old");
    const QString link = dir.filePath(u"book.txt"_s);
    ASSERT_TRUE(QFile::link(target, link));
    // An empty reason means that the target may be written.
    EXPECT_EQ(TargetRefusal(link), QString());
    ASSERT_TRUE(WriteLinesFile(link, {u"新"_s}).ok());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(ReadAll(target), QByteArray("\xD0\xC2\r\n"));
    // The folder of the link's target must hold the new file alone, with no temporary file beside
    // it.
    EXPECT_EQ(QDir(dir.filePath(u"elsewhere"_s)).entryList(QDir::Files), QStringList{u"real.txt"_s});
}

// A disk that fills up during the save: the reason says so and the old file stays whole.
// Needs a small file system of its own, which only root can mount.
TEST(BookFile, FullDiskSaysSoAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    // Declared after dir, so it is destroyed first: the file system is detached before
    // QTemporaryDir removes the folder it was mounted on, also when an ASSERT leaves the test
    // early.
    struct Unmount {
        QByteArray point;
        ~Unmount() { ::umount2(point.constData(), MNT_DETACH); }
    } unmount{mountPoint};
    const QString path = dir.filePath(u"book.txt"_s);
    WriteRaw(path, "old book\r\n");
    // A line takes 27 bytes in GBK plus 2 for its end, so 20000 lines need 580000 bytes, far more
    // than the 64 kB mounted above.
    const QStringList lines(20000, u"一行计算书的内容 0123456789"_s);  // about 600 kB
    const WriteResult result = WriteLinesFile(path, lines);
    EXPECT_EQ(result.error, u"无法保存文件 "_s + path + u"：磁盘空间不足"_s);
    EXPECT_EQ(ReadAll(path), QByteArray("old book\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{u"book.txt"_s});
}

TEST(DocumentsFolder, IsCreatedInsideHome) {
    QTemporaryDir home;
    HomeGuard guard(home.path().toLocal8Bit());
    const FolderResult folder = DocumentsFolder();
    ASSERT_TRUE(folder.ok()) << qPrintable(folder.error);
    EXPECT_EQ(folder.path, home.path() + u"/Documents"_s);
    EXPECT_TRUE(QFileInfo(folder.path).isDir());
    EXPECT_EQ(FilePathIn(folder.path, u"a.txt"_s), home.path() + u"/Documents/a.txt"_s);
}

TEST(DocumentsFolder, FailsWithoutHomeOrWhenItCannotBeCreated) {
    {
        // This guard has a block of its own so that HOME is restored before the second guard below
        // saves it.
        HomeGuard guard("");
        const FolderResult folder = DocumentsFolder();
        EXPECT_FALSE(folder.ok());
        EXPECT_EQ(folder.error, u"无法确定文档文件夹"_s);
        EXPECT_TRUE(folder.path.isEmpty());
    }
    QTemporaryDir dir;
    // HOME names a regular file here, so no folder can be made inside it, whatever rights the test
    // runs with.
    const QString plainHome = dir.filePath(u"home"_s);
    WriteRaw(plainHome, "x");
    HomeGuard guard(plainHome.toLocal8Bit());
    const FolderResult folder = DocumentsFolder();
    EXPECT_FALSE(folder.ok());
    EXPECT_EQ(folder.error, u"无法创建文档文件夹 "_s + plainHome + u"/Documents"_s);
}

// The files of one run: written whole with no name, named only when every one is placed; an
// old file keeps its permissions and stays whole until then; a failed writer stages nothing.
TEST(StagedFiles, AFileHasNoNameUntilItIsPlaced) {
    QTemporaryDir dir;
    const QString kept = dir.filePath(u"kept.txt"_s), fresh = dir.filePath(u"new.txt"_s);
    ASSERT_TRUE(WriteLinesFile(kept, QStringList{u"旧"_s}).ok());
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0640), 0);
    // Hidden entries are listed too, so a temporary file with a leading dot would be noticed.
    const auto entries = [&] {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    };
    {
        StagedFiles staged;
        // The same WriteLinesFile call that replaced the file at once above leaves it alone inside
        // capture; the new content takes the name in place().
        EXPECT_TRUE(staged.capture([&] { return WriteLinesFile(kept, QStringList{u"新"_s}); }).ok());
        EXPECT_TRUE(staged.capture([&] {
                              return WriteLinesFile(fresh, QStringList{u"一"_s, u"二"_s});
                          })
                        .ok());
        // The refused writer aims at a path that is already staged. The earlier content for it
        // must survive, and the path must be listed once.
        const WriteResult refused =
            staged.capture([&] { return WriteLinesFile(fresh, QStringList{u"😀"_s}); });
        EXPECT_FALSE(refused.ok());
        EXPECT_EQ(staged.paths(), (std::vector<QString>{kept, fresh}));
        EXPECT_EQ(entries(), QStringList{u"kept.txt"_s});
        EXPECT_EQ(ReadAll(kept), Gbk(u"旧\r\n"_s));
        ASSERT_TRUE(staged.place().ok());
    }
    EXPECT_EQ(entries(), QStringList({u"kept.txt"_s, u"new.txt"_s}));
    EXPECT_EQ(ReadAll(kept), Gbk(u"新\r\n"_s));
    EXPECT_EQ(ReadAll(fresh), Gbk(u"一\r\n二\r\n"_s));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &status), 0);
    // The mask leaves the permission bits alone; 0640 is what chmod gave the old file, so the new
    // one has taken it over.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    // Files never placed go with their StagedFiles.
    {
        StagedFiles staged;
        EXPECT_TRUE(
            staged.capture([&] { return WriteLinesFile(dir.filePath(u"gone.txt"_s), QStringList{}); }).ok());
    }
    EXPECT_EQ(entries(), QStringList({u"kept.txt"_s, u"new.txt"_s}));
}
