// CSV rows written on the workers of the pool: the bytes of the one-thread write.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "book/csv.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

// The rows made on the workers give the bytes of the one-thread write, over several
// batches, and the same refusal of the first row GBK cannot hold.
TEST(CsvWrite, OnTheWorkersTheSameBytes) {
    QTemporaryDir dir;
    const qsizetype count = 300000;
    const auto row = [](qsizetype i) {
        return QStringList{u"ZH"_s + QString::number(i), i % 7 == 0 ? u"圆  桩"_s : u"a,b"_s,
                           QString::number(i * 3)};
    };
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Gbk}) {
        const QString one = dir.filePath(u"one.csv"_s), many = dir.filePath(u"many.csv"_s);
        ASSERT_TRUE(WriteCsvFile(one, count, row, encoding).ok());
        ASSERT_TRUE(WriteCsvFileInParallel(many, count, row, encoding, 4).ok());
        EXPECT_EQ(FileBytes(one), FileBytes(many));
    }
    const QString path = dir.filePath(u"refused.csv"_s);
    WriteBytes(path, "old");
    const WriteResult refused = WriteCsvFileInParallel(
        path, count, [&](qsizetype i) { return i == 200001 || i == 250000 ? QStringList{u"😀"_s} : row(i); },
        TextEncoding::Gbk, 4);
    EXPECT_EQ(refused.error, u"无法保存文件 "_s + QDir::toNativeSeparators(path) +
                                 u"：第 200002 行的“😀”无法用 GBK 编码写出"_s);
    EXPECT_EQ(FileBytes(path), "old");
}
