// Every read is bounded whatever the file is: at most the limit and one byte are read, a file
// that is not a regular one is refused unopened where files are asked for (a FIFO never blocks),
// and a read that fails says why in the window's words.

#include "book/readfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "book/csv.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

QString Written(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

bool Link(const QString& target, const QString& link) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

}  // namespace

TEST(ReadFile, AtMostTheLimitIsRead) {
    QTemporaryDir dir;
    const QString path = Written(dir, u"a.csv"_s, "0123456789");
    const FileBytes whole = ReadFileBounded(path, 10);
    EXPECT_TRUE(whole.ok());
    EXPECT_EQ(whole.bytes, "0123456789");
    const FileBytes over = ReadFileBounded(path, 9);
    EXPECT_TRUE(over.tooLarge);
    EXPECT_EQ(over.error, u"文件大于 9 字节"_s);
    EXPECT_TRUE(over.bytes.isEmpty());
    // A device reports no size and never ends: read to one byte past the limit, then refused.
    const FileBytes zero = ReadFileBounded(u"/dev/zero"_s, 3LL << 20, ReadableKinds::Any);
    EXPECT_TRUE(zero.tooLarge);
    EXPECT_EQ(zero.error, u"文件大于 3 MB"_s);
}

TEST(ReadFile, WhatIsNotARegularFileIsRefusedUnread) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(u"pipe.csv"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString file = Written(dir, u"own.ormolan-recovery"_s, "x");
    const QString link = dir.filePath(u"link.ormolan-recovery"_s);
    ASSERT_TRUE(Link(u"/dev/zero"_s, link));
    const QString fileLink = dir.filePath(u"file-link"_s);
    ASSERT_TRUE(Link(file, fileLink));
    const struct {
        QString path;
        ReadableKinds kinds;
        QString error;
    } cases[] = {
        {fifo, ReadableKinds::RegularFiles, u"这不是一个文件"_s},  // opened without waiting for a writer
        {u"/dev/zero"_s, ReadableKinds::RegularFiles, u"这不是一个文件"_s},
        {link, ReadableKinds::RegularFiles, u"这不是一个文件"_s},
        {dir.path(), ReadableKinds::Any, u"这不是一个文件"_s},
        {link, ReadableKinds::OwnRegularFiles, u"这是一个链接，不是本程序的文件"_s},
        {fileLink, ReadableKinds::OwnRegularFiles, u"这是一个链接，不是本程序的文件"_s},
        {fileLink, ReadableKinds::RegularFiles, QString()},  // a link to a file is that file
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadFileBounded(c.path, 1 << 20, c.kinds).error, c.error) << c.path.toStdString();
    // 导入 reads the same way.
    EXPECT_EQ(ReadCsvFile(fifo).error, u"无法读取文件：这不是一个文件"_s);
}

TEST(ReadFile, AFailedReadSaysWhy) {
    QTemporaryDir dir;
    const QString loop = dir.filePath(u"loop.ormolan"_s);
    ASSERT_TRUE(Link(loop, loop));
    const QString dangling = dir.filePath(u"dangling.csv"_s);
    ASSERT_TRUE(Link(dir.filePath(u"gone.csv"_s), dangling));
    const QString file = Written(dir, u"a.csv"_s, "x");
    const struct {
        QString path;
        QString error;
    } cases[] = {
        {dir.filePath(u"missing.csv"_s), u"文件不存在"_s},
        {loop, u"符号链接形成循环"_s},
        {dangling, u"链接目标不存在"_s},
        {file + u"/b.csv"_s, u"文件夹不存在"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadFileBounded(c.path, 100).error, c.error) << c.path.toStdString();
    if (::geteuid() != 0) {  // root reads anything
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0), 0);
        EXPECT_EQ(ReadFileBounded(file, 100).error, u"没有读取权限"_s);
    }
}
