// Writing a book into the documents folder: bytes, encoding, line ends, failures.

#include "book/bookfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
    return file.readAll();
}

void WriteRaw(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Sets HOME for the test and restores it afterwards.
class HomeGuard {
  public:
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

TEST(BookFile, FileNames) {
    EXPECT_EQ(QString::fromUtf16(kTextBookFileName), u"嵌岩桩计算书(依据JGJT72-2017)_文本.txt"_s);
    EXPECT_EQ(QString::fromUtf16(kTableBookFileName), u"嵌岩桩计算书(依据JGJT72-2017)_表格.txt"_s);
}

TEST(BookFile, WritesGbkWithCrLfAfterEveryLineAndNoBom) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = FilePathIn(dir.path(), QString::fromUtf16(kTableBookFileName));
    const WriteResult result =
        WriteLinesFile(path, {u"合规 ZH1"_s, u"(30～60] ∑ μr 《》"_s, QString(), u"="_s});
    ASSERT_TRUE(result.ok()) << qPrintable(result.error);
    const QByteArray expected =
        "\xBA\xCF\xB9\xE6 ZH1\r\n"  // 合规 ZH1
        "(30\xA1\xAB"
        "60] \xA1\xC6 \xA6\xCC"
        "r \xA1\xB6\xA1\xB7\r\n"  // (30～60] ∑ μr 《》
        "\r\n"
        "=\r\n";
    EXPECT_EQ(ReadAll(path), expected);
}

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
    const QString path = plainFile + u"/book.txt"_s;  // a folder that is a regular file
    const WriteResult result = WriteLinesFile(path, {u"line"_s});
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error.startsWith(u"无法保存文件 "_s + path + u"："_s)) << qPrintable(result.error);
    EXPECT_GT(result.error.size(), (u"无法保存文件 "_s + path + u"："_s).size());
    EXPECT_EQ(ReadAll(plainFile), QByteArray("x"));

    // A path that is a folder.
    const WriteResult onFolder = WriteLinesFile(dir.path(), {u"line"_s});
    EXPECT_FALSE(onFolder.ok());
    EXPECT_TRUE(onFolder.error.startsWith(u"无法保存文件 "_s + dir.path() + u"："_s))
        << qPrintable(onFolder.error);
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
        HomeGuard guard("");
        const FolderResult folder = DocumentsFolder();
        EXPECT_FALSE(folder.ok());
        EXPECT_EQ(folder.error, u"无法确定文档文件夹"_s);
        EXPECT_TRUE(folder.path.isEmpty());
    }
    QTemporaryDir dir;
    const QString plainHome = dir.filePath(u"home"_s);
    WriteRaw(plainHome, "x");
    HomeGuard guard(plainHome.toLocal8Bit());
    const FolderResult folder = DocumentsFolder();
    EXPECT_FALSE(folder.ok());
    EXPECT_EQ(folder.error, u"无法创建文档文件夹 "_s + plainHome + u"/Documents"_s);
}
