// Reading and writing CSV files as spreadsheets export and open them.

#include "book/csv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <algorithm>

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

std::vector<QStringList> Fields(const CsvReading& r) {
    std::vector<QStringList> out;
    for (const CsvRecord& record : r.records) out.push_back(record.fields);
    return out;
}
std::vector<int> Lines(const CsvReading& r) {
    std::vector<int> out;
    for (const CsvRecord& record : r.records) out.push_back(record.line);
    return out;
}
QByteArray Gbk(const QString& text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

TEST(CsvRead, LineEndsBomAndQuotedFields) {
    struct Case {
        const char* what;
        QByteArray bytes;
        std::vector<QStringList> fields;
        std::vector<int> lines;
    };
    const Case cases[] = {
        {"LF", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"CR LF, no final line end", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"BOM", "\xEF\xBB\xBFpile,d\r\nZ1,1000\r\n", {{"pile", "d"}, {"Z1", "1000"}}, {1, 2}},
        {"quoted comma and quotes", "x,\"1,5\",\"say \"\"hi\"\"\"\n", {{"x", "1,5", "say \"hi\""}}, {1}},
        {"line break inside quotes",
         "a,\"two\r\nlines\"\nb,c\n",
         {{"a", "two\r\nlines"}, {"b", "c"}},
         {1, 3}},
        {"empty cells", ",,\n", {{"", "", ""}}, {1}},
        {"empty file", "", {}, {}},
    };
    for (const Case& c : cases) {
        const CsvReading r = ParseCsv(c.bytes);
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.error.toStdString();
        EXPECT_EQ(Fields(r), c.fields) << c.what;
        EXPECT_EQ(Lines(r), c.lines) << c.what;
        EXPECT_EQ(r.encoding, TextEncoding::Utf8) << c.what;
    }
}

TEST(CsvRead, GbkIsDetectedWhenTheBytesAreNotUtf8) {
    const CsvReading r = ParseCsv(Gbk(u"pile,section\r\nZ1,椭圆桩\r\n"_s));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.encoding, TextEncoding::Gbk);
    EXPECT_EQ(Fields(r), (std::vector<QStringList>{{"pile", "section"}, {"Z1", u"椭圆桩"_s}}));
    // The same text in UTF-8 is read as UTF-8.
    EXPECT_EQ(ParseCsv(u"a,椭圆桩\n"_s.toUtf8()).encoding, TextEncoding::Utf8);
}

TEST(CsvRead, FilesThatAreNotCsvTextFail) {
    struct Case {
        QByteArray bytes;
        QString error;
        int line;
    };
    const Case cases[] = {
        {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), u"不是 CSV 文本文件（含有二进制数据）"_s, 0},
        {"a\n\xFF\xFF\xFF\n", u"不是 UTF-8 或 GBK 编码的文本"_s, 0},
        {"\xEF\xBB\xBF\xC3(\n", u"不是有效的 UTF-8 文本"_s, 0},
        {"a,b\n1,\"open\n2,3\n", u"引号没有闭合"_s, 2},
        {"a,\"b\"c\n", u"引号之后应是逗号或行尾"_s, 1},
    };
    for (const Case& c : cases) {
        const CsvReading r = ParseCsv(c.bytes);
        EXPECT_EQ(r.error, c.error) << c.bytes.toStdString();
        EXPECT_EQ(r.errorLine, c.line) << c.bytes.toStdString();
    }
    EXPECT_EQ(ReadCsvFile(u"/nonexistent/piles.csv"_s).error.left(7), u"无法读取文件："_s);
}

TEST(CsvWrite, QuotesOnlyWhereNeeded) {
    EXPECT_EQ(CsvLine({u"ZH1"_s, u"1,5"_s, u"say \"hi\""_s, u"two\nlines"_s, u" 100"_s, {}, u"74%"_s}),
              u"ZH1,\"1,5\",\"say \"\"hi\"\"\",\"two\nlines\",\" 100\",,74%"_s);
}

TEST(CsvWrite, Utf8WithBomAndCrLfReadsBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.csv"_s);
    const std::vector<QStringList> rows = {{u"pile"_s, u"message"_s}, {u"Z1"_s, u"提示：a, \"b\""_s}};
    ASSERT_TRUE(WriteCsvFile(path, 2, [&](qsizetype i) { return rows[size_t(i)]; }).ok());
    const QByteArray bytes = FileBytes(path);
    EXPECT_EQ(bytes, "\xEF\xBB\xBFpile,message\r\nZ1,\"" + u"提示：a, \"\"b\"\""_s.toUtf8() + "\"\r\n");
    EXPECT_EQ(Fields(ParseCsv(bytes)), rows);
}

TEST(CsvWrite, GbkRefusesACharacterItCannotHoldAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.csv"_s);
    const std::vector<QStringList> good = {{u"pile"_s}, {u"圆桩"_s}};
    ASSERT_TRUE(WriteCsvFile(
                    path, 2, [&](qsizetype i) { return good[size_t(i)]; }, TextEncoding::Gbk)
                    .ok());
    EXPECT_EQ(FileBytes(path), "pile\r\n" + Gbk(u"圆桩"_s) + "\r\n");  // no byte-order mark

    const std::vector<QStringList> bad = {{u"pile"_s}, {u"Z1"_s}, {u"Z2 \U0001F600"_s}};
    const WriteResult r = WriteCsvFile(
        path, 3, [&](qsizetype i) { return bad[size_t(i)]; }, TextEncoding::Gbk);
    EXPECT_TRUE(r.error.endsWith(u"第 3 行的“\U0001F600”无法用 GBK 编码写出"_s)) << r.error.toStdString();
    EXPECT_EQ(FileBytes(path), "pile\r\n" + Gbk(u"圆桩"_s) + "\r\n");
}

// A pipe or a device is never replaced by the file (the save renames a new file over it).
TEST(CsvWrite, RefusesATargetThatIsNotARegularFile) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(u"pipe"_s);
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const WriteResult r = WriteCsvFile(fifo, 1, [](qsizetype) { return QStringList{u"a"_s}; });
    EXPECT_EQ(r.error, u"无法保存文件 "_s + fifo + u"：不是普通文件"_s);
    struct stat info {};
    ASSERT_EQ(stat(fifo.toLocal8Bit().constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{u"pipe"_s});
}

// Asked before each block of about a megabyte, the caller may end the write: the old file
// stays whole and nothing else is left in the folder.
TEST(CsvWrite, AStopBeforeABlockKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.csv"_s);
    const auto row = [](qsizetype i) { return QStringList{QString::number(i), QString(40, u'x')}; };
    ASSERT_TRUE(WriteCsvFile(path, 1, row).ok());
    const QByteArray old = FileBytes(path);
    std::vector<qsizetype> asked;
    const WriteResult r = WriteCsvFile(path, 100000, row, TextEncoding::Utf8, [&](qsizetype done) {
        asked.push_back(done);
        return asked.size() < 3;
    });
    EXPECT_EQ(r.error, u"无法保存文件 "_s + path + u"：已停止"_s);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], 0);
    EXPECT_GT(asked[1], 20000);  // rows of about 46 bytes, a megabyte a block
    EXPECT_LT(asked[1], 25000);
    EXPECT_GT(asked[2], asked[1] + 20000);
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"out.csv"_s});

    asked.clear();
    ASSERT_TRUE(WriteCsvFile(path, 100000, row, TextEncoding::Utf8, [&](qsizetype done) {
                    asked.push_back(done);
                    return true;
                }).ok());
    EXPECT_EQ(FileBytes(path).count('\n'), 100000);
    EXPECT_EQ(asked.size(), 5u);  // before each of the five blocks
    EXPECT_TRUE(std::ranges::is_sorted(asked));
}

// Only the file's own byte-order mark goes: a U+FEFF that starts a field, right after the
// mark or at the start of a later line, is the text's own and survives a write and a read.
TEST(CsvRead, OnlyTheFilesByteOrderMarkIsTakenAway) {
    const QString feff(QChar(0xFEFF));
    struct Case {
        QByteArray bytes;
        std::vector<QStringList> fields;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF\xEF\xBB\xBFZ1,x", {{feff + u"Z1"_s, u"x"_s}}},
        {"\r\xEF\xBB\xBF", {{QString()}, {feff}}},
        {"a\n\xEF\xBB\xBF,b", {{u"a"_s}, {feff, u"b"_s}}},
    };
    for (const Case& c : cases) {
        const CsvReading r = ParseCsv(c.bytes);
        EXPECT_EQ(Fields(r), c.fields) << c.bytes.toStdString();
        const QStringList& last = c.fields.back();
        EXPECT_EQ(Fields(ParseCsv("\xEF\xBB\xBF" + CsvLine(last).toUtf8())), std::vector<QStringList>{last});
    }
}

// GBK bytes that are also valid UTF-8 ("圆桩" = D4 B2 D7 AE reads as UTF-8 "Բ׮"): the
// detection cannot tell, says so, and either reading can be asked for.
TEST(CsvRead, TextThatReadsAsBothEncodings) {
    const QByteArray gbk = Gbk(u"P1,圆桩\r\n"_s);
    ASSERT_EQ(gbk, "P1,\xD4\xB2\xD7\xAE\r\n");
    EXPECT_TRUE(ReadsAsUtf8AndGbk(gbk));
    EXPECT_EQ(Fields(ParseCsv(gbk)), (std::vector<QStringList>{{u"P1"_s, u"Բ׮"_s}}));
    const CsvReading asGbk = ParseCsv(gbk, InputEncoding::Gbk);
    EXPECT_EQ(Fields(asGbk), (std::vector<QStringList>{{u"P1"_s, u"圆桩"_s}}));
    EXPECT_EQ(asGbk.encoding, TextEncoding::Gbk);
    // Much UTF-8 Chinese is GBK's form too ("圆桩" = E5 9C 86 E6 A1 A9); plain ASCII, a byte-order mark, or
    // bytes that are only one of the two are no guess.
    EXPECT_TRUE(ReadsAsUtf8AndGbk(u"P1,圆桩"_s.toUtf8()));
    for (const QByteArray& sure : {QByteArray("a,b\n"), QByteArray("\xEF\xBB\xBF\xD4\xB2"), Gbk(u"椭圆桩"_s)})
        EXPECT_FALSE(ReadsAsUtf8AndGbk(sure)) << sure.toStdString();
    // UTF-8 asked for and not UTF-8: refused, not read as GBK.
    EXPECT_EQ(ParseCsv(Gbk(u"椭圆桩"_s), InputEncoding::Utf8).error, u"不是有效的 UTF-8 文本"_s);
    EXPECT_EQ(ParseCsv("\x81\x20", InputEncoding::Gbk).error, u"不是有效的 GBK 文本"_s);
}
