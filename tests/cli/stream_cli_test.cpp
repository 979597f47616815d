// The real program's compute, its list streamed block by block on the workers, against the
// list read whole and computed in this process (ReadPileList, ComputePileBatch, PileResultRow,
// BooksOfPiles, as the command line wrote them before): the same results file, the same words
// on stderr in the same order, the same books, on one worker as on several, over many blocks.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "book/bookfile.h"
#include "book/books.h"
#include "book/csv.h"
#include "book/pilebatch.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

struct CliRun {
    int exit = -1;
    QByteArray err;
};

CliRun Cli(const QStringList& args, const QString& threads) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"ORMOLAN_THREADS"_s, threads);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORMOLAN_CLI), args);
    if (!process.waitForFinished(120000)) return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardError()};
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Gbk(const QString& text) {
    QStringEncoder gbk("GBK");
    return gbk.encode(text);
}

// The books without their time lines, which tell when each was written.
QByteArray WithoutTimeLines(const QByteArray& bytes) {
    const QByteArray time = Gbk(u"计算时间："_s);
    QByteArray out;
    for (const QByteArray& line : bytes.split('\n'))
        if (!line.startsWith(time)) out += line + '\n';
    return out;
}

// What the command line wrote for the list read whole: the results' bytes (UTF-8), stderr,
// and the books' lines.
struct Whole {
    QByteArray results;
    QByteArray err;
    CalculationBookLines books;
};

Whole ComputeWhole(const QByteArray& bytes, const QString& file) {
    Whole out;
    const CsvReading csv = ParseCsv(bytes);
    const PileListReading list = ReadPileList(csv.records);
    PileBatchOptions options;
    options.keepPiles = true;
    options.threads = 1;
    const std::vector<PileResult> results = ComputePileBatch(list.piles, options);
    const auto located = [&](int line, const QString& message) {
        return (file + u':' + QString::number(line) + u": "_s + message + u'\n').toUtf8();
    };
    ConclusionTally tally;
    out.results =
        "\xEF\xBB\xBF" + CsvLine(PileResultColumns(list.checkColumns, list.methodColumns)).toUtf8() + "\r\n";
    for (std::size_t i = 0; i < results.size(); ++i) {
        const PileInput& pile = list.piles[i];
        const PileResult& result = results[i];
        if (result.computed) {
            tally.add(pile.name, result.conclusion);
            if (!list.checkColumns)
                for (const QString& hint : result.hints)
                    out.err += located(pile.line, u"警告："_s + pile.name + u"："_s + hint);
        } else {
            const int line = result.line > 0 ? result.line : pile.errorLine > 0 ? pile.errorLine : pile.line;
            out.err += located(
                line, (pile.name.isEmpty() ? QString() : u"桩"_s + pile.name + u' ') + result.message);
        }
        out.results +=
            CsvLine(PileResultRow(pile, result, list.checkColumns, list.methodColumns)).toUtf8() + "\r\n";
    }
    out.err += (OverallConclusionText(tally) + u'\n').toUtf8();
    out.books = BooksOfPiles(results, u"计算时间：2026/12/25 18:00:00"_s);
    return out;
}

QByteArray SavedBytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) bytes += Gbk(line) + "\r\n";
    return bytes;
}

// 1,500 piles over six blocks of results and 24 of books: computed ones of every section and
// mode, refused ones (a name twice, a section, a number), hints of a shallow socket (on stderr
// without the checks' columns), names of other characters; with the checks, soil rows and loads.
QString LongList(bool checks) {
    QString text =
        u"pile,section,d,c,mode,lr,frk,qpr,qsir,name"_s + (checks ? u",kind,Nk"_s : QString()) + u'\n';
    const QString sections[] = {u"圆桩"_s, u"椭圆桩"_s, u"矩形桩"_s};
    const QString modes[] = {u"程序自动插值"_s, u"人工指定"_s, u"自动插值与人工指定取大值"_s};
    const QString more = checks ? u",,"_s : QString();
    for (int p = 0; p < 1500; ++p) {
        const QString name = p % 97 == 5   ? u"P"_s + QString::number(p - 3)  // an earlier pile's name
                             : p % 31 == 0 ? u"桩"_s + QString::number(p)
                                           : u"P"_s + QString::number(p);
        const QString section = p % 211 == 7 ? u"方桩"_s : sections[p % 3];
        const QString lr = p % 53 == 3 ? u"1.5m"_s : p % 7 == 0 ? u"0.1"_s : u"1.5"_s;  // refused, or shallow
        const QString pile = name + u","_s + section + u","_s + QString::number(800 + 50 * (p % 9)) +
                             u",600,"_s + modes[p % 3] + u","_s;
        const QString rock = lr + u",30,9000,800,中风化砂岩"_s;
        if (checks && p % 11 == 0) {
            text += pile + u"3,,,60,粉质黏土,土,4000\n,,,,,"_s + rock + u",,\n"_s;
        } else {
            text +=
                pile + rock + (checks ? u",,"_s + (p % 5 == 0 ? u"4000"_s : QString()) : QString()) + u'\n';
        }
        if (p % 4 == 1) text += u",,,,,1,45,12000,1000,"_s + more + u'\n';
    }
    return text;
}

class StreamTest : public ::testing::Test {
  protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Write(const QString& name, const QByteArray& bytes) const {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Path(name);
    }
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(StreamTest, ResultsWordsAndBooksAreThoseOfTheListReadWhole) {
    for (const bool checks : {false, true}) {
        const QByteArray bytes = LongList(checks).toUtf8();
        const QString input = Write(u"piles.csv"_s, bytes);
        const Whole whole = ComputeWhole(bytes, input);
        // The list has each kind of pile.
        const QString told = QString::fromUtf8(whole.err);
        for (const QString& part : {u"与第 "_s, u"“1.5m”不是数值"_s, u"“方桩”不是可选的项"_s})
            EXPECT_TRUE(told.contains(part)) << part.toStdString();
        EXPECT_EQ(told.contains(u"警告："_s), !checks);
        for (const QString& threads : {u"1"_s, u"5"_s}) {
            const std::string what = (checks ? "with the checks, " : "") + threads.toStdString() + " threads";
            QDir(Path(u"books"_s)).removeRecursively();
            const CliRun run = Cli(
                {u"compute"_s, input, u"-o"_s, Path(u"out.csv"_s), u"--books"_s, Path(u"books"_s)}, threads);
            EXPECT_EQ(run.exit, 1) << what;  // piles refused
            EXPECT_EQ(run.err, whole.err) << what;
            EXPECT_EQ(FileBytes(Path(u"out.csv"_s)), whole.results) << what;
            EXPECT_EQ(WithoutTimeLines(FileBytes(Path(u"books/"_s + QString::fromUtf16(kTextBookFileName)))),
                      WithoutTimeLines(SavedBytes(whole.books.text)))
                << what;
            EXPECT_EQ(WithoutTimeLines(FileBytes(Path(u"books/"_s + QString::fromUtf16(kTableBookFileName)))),
                      WithoutTimeLines(SavedBytes(whole.books.table)))
                << what;
        }
    }
}

// A results file GBK cannot hold: every pile is told about first, then the row that fails
// (the first of them), and nothing is written.
TEST_F(StreamTest, AResultGbkCannotHoldIsSaidAfterEveryPile) {
    QString text = LongList(false);
    // Two refusals that quote their cell, deep in the list.
    text.replace(u"\nP701,矩形桩"_s, u"\nP701,矩形\U0001F600"_s).replace(u"\nP1300,"_s, u"\nP1300,\u00e9"_s);
    const QByteArray bytes = text.toUtf8();
    const QString input = Write(u"piles.csv"_s, bytes);
    const Whole whole = ComputeWhole(bytes, input);
    const QList<QByteArray> lines = whole.results.split('\n');
    const qsizetype row =
        std::find_if(lines.begin(), lines.end(), [](const QByteArray& l) { return l.startsWith("P701,"); }) -
        lines.begin();
    ASSERT_GT(row, 600);
    QByteArray expected = whole.err.left(whole.err.lastIndexOf("共 "));
    expected += (u"无法保存文件 "_s + Path(u"out.csv"_s) + u"："_s +
                 GbkRefusalMessage(row + 1, u"\U0001F600"_s) + u'\n')
                    .toUtf8();
    for (const QString& threads : {u"1"_s, u"4"_s}) {
        const CliRun run =
            Cli({u"compute"_s, input, u"-o"_s, Path(u"out.csv"_s), u"--encoding"_s, u"gbk"_s}, threads);
        EXPECT_EQ(run.exit, 2);
        EXPECT_EQ(run.err, expected) << threads.toStdString();
        EXPECT_FALSE(QFile::exists(Path(u"out.csv"_s)));
    }
}
