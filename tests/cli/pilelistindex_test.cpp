// The pile list read in place (IndexPileList, each pile from its rows when it is wanted) against
// the list read whole (ParseCsv and ReadPileList, as ReadCsvAs chooses the encoding): the same
// fault on the same line, or the same piles, field for field, whatever the file holds.

#include "book/pilelistindex.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "book/csv.h"
#include "book/pilebatch.h"
#include "book/readfile.h"
#include "cli/cli.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

// The list as the command line read it whole.
std::pair<CsvReading, PileListReading> ReadWhole(const QByteArray& bytes, InputEncoding encoding) {
    return cli::ReadCsvAs<PileListReading>(
        bytes, encoding, [](const std::vector<CsvRecord>& records) { return ReadPileList(records); },
        [](const PileListReading& l) {
            if (!l.ok()) return qint64(1) << 40;
            qint64 refused = 0;
            for (const PileInput& pile : l.piles) refused += !pile.error.isEmpty();
            return refused;
        });
}

void ExpectSamePile(const PileInput& a, const PileInput& b, const std::string& where) {
    EXPECT_EQ(a.name, b.name) << where;
    EXPECT_EQ(a.line, b.line) << where;
    EXPECT_EQ(a.error, b.error) << where;
    EXPECT_EQ(a.errorLine, b.errorLine) << where;
    EXPECT_EQ(a.layerLines, b.layerLines) << where;
    EXPECT_EQ(a.soilLines, b.soilLines) << where;
    const CapacityRequest &r = a.request, &s = b.request;
    EXPECT_EQ(r.section, s.section) << where;
    EXPECT_EQ(r.sizeText1, s.sizeText1) << where;
    EXPECT_EQ(r.sizeText2, s.sizeText2) << where;
    EXPECT_EQ(r.mode, s.mode) << where;
    EXPECT_EQ(r.basis, s.basis) << where;
    EXPECT_EQ(r.coefficientOn, s.coefficientOn) << where;
    EXPECT_EQ(r.coefficientText, s.coefficientText) << where;
    EXPECT_EQ(r.precision, s.precision) << where;
    EXPECT_EQ(r.layers, s.layers) << where;
    EXPECT_TRUE(r.checks == s.checks) << where;
    EXPECT_EQ(r.layerNames, s.layerNames) << where;
}

// Both readings of `bytes`, compared, the file read in place in stretches of `stretch` bytes
// (from a line to a line, the join of every two stretches tried) and of the default share; the
// number of piles read.
qsizetype ExpectSameReadingIn(const QByteArray& bytes, InputEncoding encoding, const std::string& what,
                              int workers, qsizetype stretch) {
    const auto [csv, list] = ReadWhole(bytes, encoding);
    const PileListIndexReading index = IndexPileList(bytes, encoding, workers, stretch);
    const QString error = !csv.ok() ? csv.error : list.error;
    const int line = !csv.ok() ? csv.errorLine : list.errorLine;
    EXPECT_EQ(index.error, error) << what;
    EXPECT_EQ(index.errorLine, line) << what;
    EXPECT_EQ(index.ok(), error.isEmpty()) << what;
    if (!index.ok() || !error.isEmpty()) return 0;
    const PileListIndex& piles = *index.index;
    EXPECT_EQ(piles.encoding(), csv.encoding) << what;
    EXPECT_EQ(piles.header().checkColumns, list.checkColumns) << what;
    EXPECT_EQ(piles.header().methodColumns, list.methodColumns) << what;
    EXPECT_EQ(piles.size(), qsizetype(list.piles.size())) << what;
    PileScratch scratch;
    for (qsizetype k = 0; k < std::min(piles.size(), qsizetype(list.piles.size())); ++k) {
        const std::string where = what + ", pile " + std::to_string(k);
        ExpectSamePile(piles.read(k, scratch), list.piles[std::size_t(k)], where);
        ExpectSamePile(piles.pile(k), list.piles[std::size_t(k)], where + " (own texts)");
        EXPECT_EQ(piles.line(k), list.piles[std::size_t(k)].line) << where;
    }
    return piles.size();
}
qsizetype ExpectSameReading(const QByteArray& bytes, InputEncoding encoding, const std::string& what,
                            int workers = 4) {
    ExpectSameReadingIn(bytes, encoding, what + " in stretches of a line", workers, 1);
    return ExpectSameReadingIn(bytes, encoding, what, workers, 0);
}

QByteArray Gbk(const QString& text) {
    QStringEncoder gbk("GBK");
    return gbk.encode(text);
}

const QString kHeader =
    u"pile,section,d,c,mode,basis,coefficient,precision,layer,lr,weathering,integrity,kv,frk,qpr,qsir\n"_s;

}  // namespace

// Every way a file can be written: line ends, quotes, blanks, names, faults of rows, of names,
// of the header and of the file itself (which come first, wherever they are).
TEST(PileListIndex, ReadsEveryFileAsTheWholeReading) {
    const QString pile1 =
        u"P1,圆桩,1000,,程序自动插值,岩石单轴极限抗压强度,,个位取整,1,1.5,中风化,较完整,0.6,30,,\n"_s;
    const QString next = u",,,,,,,,2,2,微风化,完整,0.85,45,,\n"_s;
    const QString pile2 = u"P2,1,1200,400,2,0,1.1,两位小数,,2.5,,,,25,9000,800\n"_s;
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"two piles", kHeader + pile1 + next + pile2},
        {"no line end at the end", kHeader + pile1 + next + pile2.chopped(1)},
        {"CR LF", QString(kHeader + pile1 + next + pile2).replace(u"\n"_s, u"\r\n"_s)},
        {"lone CR", QString(kHeader + pile1 + next + pile2).replace(u"\n"_s, u"\r"_s)},
        {"blank records", u"\n , ,\n"_s + kHeader + u"\n"_s + pile1 + u",,,\n\u3000,\n"_s + next + u"\n"_s +
                              pile2 + u"\n\n"_s},
        {"the pile named again on its rows", kHeader + pile1 + u"P1,,,,,,,,2,2,,,,45,,\n"_s + pile2},
        {"blanks around names",
         kHeader + u" P1\u3000,圆桩,1000,,,,,,,1,,,,30,,\n\u00a0P1 ,,,,,,,,,2,,,,30,,\n"_s},
        {"quoted cells",
         kHeader +
             u"\"P,1\",\"圆桩\",\"1000\",,,,,,,\"1\n.5\",,,,30,,\n\"P\"\"2\",圆桩,\" 900 \",,,,,,,1,,,,\"3\"\"0\",,\n"_s},
        {"a quote inside a cell", kHeader + u"P\"1,圆桩,1000,,,,,,,1,,,,30,,\n"_s},
        {"line ends in quotes count",
         kHeader + u"P1,圆桩,1000,,,,,,,1,,,,30,,\"a\r\nb\rc\nd\"\nP1,,,,,,,,,x,,,,30,,\n"_s},
        {"duplicate names", kHeader + pile1 + pile2 + pile1 + u"P3,圆桩,800,,,,,,,1,,,,30,,\n"_s + pile2},
        {"refused names", kHeader + u"P "
                                    u"1,圆桩,800,,,,,,,1,,,,30,,\nABCDEFGHIJKLM,圆桩,800,,,,,,,1,,,,30,,"
                                    u"\n\"P\u00011\",圆桩,800,,,,,,,1,,,,30,,\n"
                                    u"P\uFFFE,圆桩,800,,,,,,,1,,,,30,,\nP "
                                    u"1,圆桩,800,,,,,,,1,,,,30,,\n桩一,圆桩,800,,,,,,,1,,,,30,,\n"
                                    u"桩一,圆桩,800,,,,,,,1,,,,30,,\n"_s},
        {"the unnamed first pile", kHeader + u",圆桩,800,,,,,,,1,,,,30,,\n,,,,,,,,,2,,,,30,,\n"_s + pile1},
        {"cells beyond the header",
         kHeader + u"P1,圆桩,800,,,,,,,1,,,,30,,,x\nP2,圆桩,800,,,,,,,1,,,,30,,, \n"_s},
        {"faults of rows",
         kHeader +
             u"P1,方桩,800,,,,,,,1,,,,30,,\nP2,圆桩,800,,,,,,3,1,,,,30,,\nP3,圆桩,800,,,,,,,1m,,,,30,,\n"
             u"P4,圆桩,800,,人工指定,,,,,1,,,,30,,\n,圆桩,900,,,,,,,1,,,,30,,\n"_s},
        {"a byte-order mark and a U+FEFF after it",
         u"\uFEFF"_s + kHeader + u"\uFEFFP1,圆桩,1000,,,,,,,1,,,,30,,\n"_s},
        {"the pile column elsewhere, rows too short",
         u"d,lr,frk,pile,section\n1000,1,30,P1,圆桩\n1000,1\n,2,30,P1\n"_s},
        {"the checks' and the method's columns",
         u"pile,section,d,lr,frk,qsir,kind,name,Nk,method,process\nP1,圆桩,1000,3,,50,土,粉质黏土,4500,min,"
         u"dry\n"
         u"P1,,,1.5,30,,,中风化砂岩,4500,,\nP2,圆桩,1000,1.5,30,,岩,,,,\n"_s},
        {"empty file", QString()},
        {"blanks only", u" \n,,\n\u3000\n"_s},
        {"header only", kHeader},
        {"a column twice", u"pile,d,section,D,lr\nP1,1,圆桩,2,1\n"_s},
        {"a column missing", u"pile,section,lr\nP1,圆桩,1\n"_s},
        {"a missing column and an open quote after it", u"pile,section,lr\nP1,圆桩,1\nP2,\"圆桩,1\n"_s},
        {"an open quote", kHeader + pile1 + u"P2,\"圆桩,1000\n"_s},
        {"a character after a closing quote", kHeader + pile1 + u"P2,\"圆桩\"x,1000\n"_s},
        {"a quote closed at the very end", kHeader + u"P1,圆桩,1000,,,,,,,1,,,,30,,\"\""_s},
    };
    for (const auto& c : cases) ExpectSameReading(c.text.toUtf8(), InputEncoding::Detect, c.what);
}

// The encodings: each as ParseCsv decodes it, with the user's choice or without, and a text
// that reads both ways taken as the reading that refuses fewer piles.
TEST(PileListIndex, DecodesAsTheWholeReading) {
    const QString list =
        u"pile,section,d,lr,frk,name\nP1,圆桩,1000,1.5,30,中风化砂岩\nP2,椭圆桩,1000,1.5,30,\n"_s;
    const QString both = u"pile,section,d,lr,frk\n桩A,圆桩,1000,1.5,30\n"_s;  // "圆桩" is GBK in form
    const QByteArray bom = "\xEF\xBB\xBF";
    const struct {
        const char* what;
        QByteArray bytes;
        int piles;  // read with Detect (0: refused)
        TextEncoding encoding;
    } cases[] = {
        {"UTF-8", list.toUtf8(), 2, TextEncoding::Utf8},
        {"UTF-8 with a mark", bom + list.toUtf8(), 2, TextEncoding::Utf8},
        {"GBK", Gbk(list), 2, TextEncoding::Gbk},
        {"a mark over GBK", bom + Gbk(list), 0, {}},
        {"bytes of neither", "pile,section,d,lr,frk\nP1,\xFF\xFF,1000,1,30\n", 0, {}},
        {"a zero byte", QByteArray("pile,section,d,lr\nP1,0,1000,1\0\n", 32), 0, {}},
        {"UTF-8 that is GBK in form", both.toUtf8(), 1, TextEncoding::Utf8},
        {"GBK that is UTF-8 in form", "pile,section,d,lr,frk\n" + Gbk(u"P1,圆桩,1000,1.5,30\n"_s), 1,
         TextEncoding::Gbk},
        {"both refusing as many",
         "pile,section,d,lr,frk\n" + Gbk(u"P1,圆桩,1000,1.5,30\n"_s) +
             QByteArray("P2,\xE5\x9C\x86\xE6\xA1\xA9,1000,1.5,30\n"),
         2, TextEncoding::Utf8},
        {"GBK in form, its UTF-8 header refused",
         Gbk(u"桩,section,d\n"_s) + QByteArray("P1,\xE5\x9C\x86\xE6\xA1\xA9,1000\n"),
         0,
         {}},
    };
    for (const auto& c : cases) {
        for (const InputEncoding encoding : {InputEncoding::Detect, InputEncoding::Utf8, InputEncoding::Gbk})
            ExpectSameReading(c.bytes, encoding,
                              std::string(c.what) + " as " + std::to_string(int(encoding)));
        const PileListIndexReading detected = IndexPileList(c.bytes, InputEncoding::Detect, 2);
        EXPECT_EQ(detected.ok() ? detected.index->size() : 0, c.piles) << c.what;
        if (detected.ok()) {
            EXPECT_EQ(detected.index->encoding(), c.encoding) << c.what;
        }
    }
}

// A long list: its encoding checked in stretches on several workers (a fault far in is found),
// its names checked against every earlier pile's, on one worker as on many.
TEST(PileListIndex, ReadsALongListAsTheWholeReading) {
    QString text = kHeader;
    for (int p = 0; p < 40000; ++p) {
        const QString name = p % 1000 == 999 ? u"P"_s + QString::number(p / 7) : u"桩"_s + QString::number(p);
        text +=
            name + u",圆桩,1000,,,,,,,1.5,,,,30,,\n,,,,,,,,,"_s + QString::number(p % 3) + u",,,,30,,\n"_s;
    }
    const QByteArray bytes = text.toUtf8();
    ASSERT_GT(bytes.size(), 2 << 20);
    for (const int workers : {1, 6}) {
        EXPECT_EQ(ExpectSameReading(bytes, InputEncoding::Detect, "UTF-8", workers), 40000);
        EXPECT_EQ(ExpectSameReading(Gbk(text), InputEncoding::Detect, "GBK", workers), 40000);
        QByteArray broken = bytes;
        broken[broken.size() - 100] = '\xFF';
        ExpectSameReading(broken, InputEncoding::Utf8, "a bad byte near the end", workers);
    }
}

// A long file's room faulted in on the workers before it is read into: the same bytes as read
// on one thread, and one byte past the limit still refuses it.
TEST(PileListIndex, ALongFileReadOnTheWorkersIsTheFile) {
    QByteArray bytes = "pile,section,d,lr,frk\n";
    for (int p = 0; bytes.size() < (qsizetype(20) << 20) + 12345; ++p)
        bytes += "P" + QByteArray::number(p) + ",圆桩,1000,1.5," + QByteArray::number(15 + p % 20) + "\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(u"piles.csv"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    for (const int workers : {1, 4}) {
        const FileBytes read = ReadFileBounded(path, bytes.size(), ReadableKinds::Any, workers);
        ASSERT_TRUE(read.ok()) << read.error.toStdString();
        EXPECT_TRUE(read.bytes == bytes) << workers;
        const FileBytes over = ReadFileBounded(path, bytes.size() - 1, ReadableKinds::Any, workers);
        EXPECT_TRUE(over.tooLarge) << workers;
        EXPECT_TRUE(over.bytes.isEmpty()) << workers;
    }
}
