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
#include "calc/numbertext.h"
#include "workspace/ground.h"
#include "workspace/groundcsv.h"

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

// What the command line wrote for the list read whole: the results' bytes (UTF-8 or GBK),
// stderr, and the books' lines.
struct Whole {
    QByteArray results;
    QByteArray err;
    CalculationBookLines books;
};

// The list read whole, its placed piles derived on `ground` (when given), computed, and
// written as the command line wrote them before it streamed.
Whole ComputeWhole(const QByteArray& bytes, const QString& file, const std::optional<Ground>& ground = {},
                   bool gbk = false) {
    Whole out;
    const CsvReading csv = ParseCsv(bytes);
    PileListReading list = ReadPileList(csv.records);
    const std::vector<std::shared_ptr<const PileOnGround>> onGround =
        PlacePileInputs(list.piles, ground ? &*ground : nullptr,
                        u"布置在钻孔上，但未给出地层与钻孔（--strata 与 --boreholes）"_s, 1);
    PileBatchOptions options;
    options.keepPiles = true;
    options.threads = 1;
    const std::vector<PileResult> results = ComputePileBatch(list.piles, options);
    const auto located = [&](int line, const QString& message) {
        return (file + u':' + QString::number(line) + u": "_s + message + u'\n').toUtf8();
    };
    const auto encoded = [&](const QStringList& row) {
        const QString line = CsvLine(row) + u"\r\n"_s;
        return gbk ? Gbk(line) : line.toUtf8();
    };
    ConclusionTally tally;
    QStringList columns = PileResultColumns(list.checkColumns, list.methodColumns);
    if (list.placementColumns) columns += QStringList{u"borehole"_s, u"length"_s, u"tip_level"_s, u"hr"_s};
    out.results = (gbk ? QByteArray() : QByteArray("\xEF\xBB\xBF")) + encoded(columns);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const PileInput& pile = list.piles[i];
        PileResult result = results[i];
        const PileOnGround* stands = onGround[i].get();
        if (result.computed) {
            tally.add(pile.name, result.conclusion);
            if (stands) {  // the boreholes' depth hints after the message
                QStringList parts = stands->hints();
                if (!result.message.isEmpty()) parts.prepend(result.message);
                result.message = parts.join(u"；"_s);
            }
            if (!list.checkColumns)
                for (const QString& hint : result.hints)
                    out.err += located(pile.line, u"警告："_s + pile.name + u"："_s + hint);
        } else {
            const int line = result.line > 0 ? result.line : pile.errorLine > 0 ? pile.errorLine : pile.line;
            const bool named = pile.name.isEmpty() || result.message.startsWith(u"桩"_s + pile.name);
            out.err += located(line, (named ? QString() : u"桩"_s + pile.name + u' ') + result.message);
        }
        QStringList row = PileResultRow(pile, result, list.checkColumns, list.methodColumns);
        if (gbk) row[5].replace(QChar(0x2212), u'-');
        if (list.placementColumns) {
            if (result.computed && stands) {
                const BoreholeDerivation& governing = stands->governingCase().derivation;
                row << governing.borehole << FormatFixed(stands->designLength, 15, 2)
                    << FormatFixed(GeneralValue(governing.topLevel - stands->designLength) + 0.0, 15, 2)
                    << FormatFixed(governing.hr, 15, 2);
            } else {
                row += QStringList(4, QString());
            }
        }
        out.results += encoded(row);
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
// without the checks' columns), names of other characters; with the checks, soil rows and loads;
// with the method's columns, each method and process (one refused).
QString LongList(bool checks, bool methods = false) {
    QString text = u"pile,section,d,c,mode,lr,frk,qpr,qsir,name"_s + (checks ? u",kind,Nk"_s : QString()) +
                   (methods ? u",method,process"_s : QString()) + u'\n';
    const QString sections[] = {u"圆桩"_s, u"椭圆桩"_s, u"矩形桩"_s};
    const QString modes[] = {u"程序自动插值"_s, u"人工指定"_s, u"自动插值与人工指定取大值"_s};
    const QString methodCells[] = {u",,"_s, u",jgj94,dry"_s, u",min,grouted"_s, u",两者取小,"_s,
                                   u",jgj94,"_s};
    const QString more = (checks ? u",,"_s : QString()) + (methods ? u",,"_s : QString());
    for (int p = 0; p < 1500; ++p) {
        const QString name = p % 97 == 5   ? u"P"_s + QString::number(p - 3)  // an earlier pile's name
                             : p % 31 == 0 ? u"桩"_s + QString::number(p)
                                           : u"P"_s + QString::number(p);
        const QString section = p % 211 == 7 ? u"方桩"_s : sections[p % 3];
        const QString lr = p % 53 == 3 ? u"1.5m"_s : p % 7 == 0 ? u"0.1"_s : u"1.5"_s;  // refused, or shallow
        const QString pile = name + u","_s + section + u","_s + QString::number(800 + 50 * (p % 9)) +
                             u",600,"_s + modes[p % 3] + u","_s;
        const QString rock = lr + u",30,9000,800,中风化砂岩"_s;
        const QString method = !methods       ? QString()
                               : p % 101 == 9 ? u",jgj95,"_s
                                              : methodCells[p % 5];  // one refused
        if (checks && p % 11 == 0) {
            text += pile + u"3,,,60,粉质黏土,土,4000"_s + method + u"\n,,,,,"_s + rock + more + u'\n';
        } else {
            text += pile + rock + (checks ? u",,"_s + (p % 5 == 0 ? u"4000"_s : QString()) : QString()) +
                    method + u'\n';
        }
        if (p % 4 == 1) text += u",,,,,1,45,12000,1000,"_s + more + u'\n';
    }
    return text;
}

// The ground of examples/: two boreholes.
const char* const kStrata =
    "stratum,name,kind,qsik,weathering,integrity,kv,frk,qpr,qsir\n①,杂填土,土,,,,,,,\n②,粉质黏土,土,50,,,,,,"
    "\n"
    "③,中砂,土,60,,,,,,\n④,强风化砂岩,土,120,,,,,,\n⑤,中风化砂岩,岩,,中风化,较完整,0.60,20,,\n"
    "⑥,微风化砂岩,岩,,微风化,较完整,0.70,45,,\n";
const char* const kBoreholes =
    "borehole,ground_level,x,y,stratum,bottom_depth\nZK1,12.50,100.0,200.0,①,2.0\n,,,,②,8.5\n,,,,③,12.0\n"
    ",,,,④,15.0\n,,,,⑤,18.0\n,,,,⑥,30.0\nZK2,11.80,124.0,200.0,①,1.5\n,,,,②,9.0\n,,,,③,14.0\n"
    ",,,,④,19.0\n,,,,⑤,22.0\n,,,,⑥,29.3\n";

Ground ReadExampleGround() {
    GroundTexts texts;
    texts.strata = ReadStrataCsv(ParseCsv(kStrata).records).strata;
    texts.boreholes = ReadBoreholesCsv(ParseCsv(kBoreholes).records).boreholes;
    auto read = ReadGround(texts);
    EXPECT_TRUE(std::holds_alternative<Ground>(read));
    return std::get<Ground>(std::move(read));
}

// 1,200 piles, most placed on the ground (at one borehole or between two, by a socket in the
// bearing stratum or by a tip level): refused ones (a tip below a hole, a top above the
// ground, rows of their own), ones with the holes' depth hints, and piles typed by hand.
QString PlacedList() {
    QString text =
        u"pile,section,d,c,mode,lr,frk,qpr,qsir,name,borehole,top_level,bearing,socket,tip_level\n"_s;
    const QString holes[] = {u"ZK1"_s, u"ZK2"_s, u"ZK1;ZK2"_s};
    const QString tips[] = {u"-7.50"_s, u"-12.20"_s, u"-15.50"_s, u"-31.20"_s};
    for (int p = 0; p < 1200; ++p) {
        const QString head =
            u"P"_s + QString::number(p) + u",圆桩,"_s + QString::number(800 + 100 * (p % 5)) + u",,,"_s;
        if (p % 5 == 0) {
            text += head + (p % 10 == 0 ? u"0.1"_s : u"1.5"_s) + u",30,9000,800,中风化砂岩,,,,,\n"_s;
            continue;
        }
        const QString top = p % 37 == 1 ? u"13.00"_s : QString::number(10.5 - 0.5 * (p % 7), 'f', 2);
        const QString place =
            p % 2 ? u"⑥,"_s + (p % 13 == 1 ? u"0.1"_s : QString::number(0.5 + 0.5 * (p % 6), 'f', 1)) + u','
                  : u",,"_s + tips[p / 2 % 4];
        const QString own = p % 89 == 3 ? u"1.5,30,,,中风化砂岩"_s : u",,,,"_s;  // refused
        text += head + own + u","_s + holes[p % 3] + u","_s + top + u","_s + place + u'\n';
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
    const QString strata = Write(u"strata.csv"_s, kStrata), boreholes = Write(u"boreholes.csv"_s, kBoreholes);
    struct Case {
        std::string what;
        QString list;
        bool ground = false, gbk = false;
        QStringList told;  // what the list's stderr has, so that it has each kind of pile
    };
    const QStringList typed{u"与第 "_s, u"“1.5m”不是数值"_s, u"“方桩”不是可选的项"_s};
    const std::vector<Case> cases{
        {"the base columns", LongList(false), false, false, typed + QStringList{u"警告："_s}},
        {"the checks' columns", LongList(true), false, false, typed},
        {"the method's columns", LongList(false, true), false, false, typed + QStringList{u"“jgj95”"_s}},
        {"the checks' and the method's columns", LongList(true, true), false, false, typed},
        {"piles placed on the ground",
         PlacedList(),
         true,
         false,
         {u"低于钻孔ZK2孔底−17.50"_s, u"高于钻孔ZK1孔口标高12.50"_s, u"不能另有岩层或土层行"_s, u"警告："_s}},
        {"piles placed on the ground, in GBK", PlacedList(), true, true, {}},
    };
    const Ground ground = ReadExampleGround();
    for (const Case& c : cases) {
        const QByteArray bytes = c.list.toUtf8();
        const QString input = Write(u"piles.csv"_s, bytes);
        const Whole whole =
            ComputeWhole(bytes, input, c.ground ? std::optional(ground) : std::nullopt, c.gbk);
        const QString told = QString::fromUtf8(whole.err);
        for (const QString& part : c.told)
            EXPECT_TRUE(told.contains(part)) << c.what << ": " << part.toStdString();
        if (c.ground) {
            EXPECT_TRUE(whole.results.contains(c.gbk ? "-31.20"
                                                     : "\xE2\x88\x92"
                                                       "31.20"))
                << c.what;
        }
        QStringList args{u"compute"_s, input, u"-o"_s, Path(u"out.csv"_s), u"--books"_s, Path(u"books"_s)};
        if (c.ground) args << u"--strata"_s << strata << u"--boreholes"_s << boreholes;
        if (c.gbk) args << u"--encoding"_s << u"gbk"_s;
        for (const QString& threads : {u"1"_s, u"5"_s}) {
            const std::string what = c.what + ", " + threads.toStdString() + " threads";
            QDir(Path(u"books"_s)).removeRecursively();
            const CliRun run = Cli(args, threads);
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
// (the first of them), and nothing is written; a character outside the BMP or one of the BMP
// that GBK lacks.
TEST_F(StreamTest, AResultGbkCannotHoldIsSaidAfterEveryPile) {
    for (const QString& bad : {u"\U0001F600"_s, u"\u0e01"_s}) {
        QString text = LongList(false);
        // Two refusals that quote their cell, deep in the list.
        text.replace(u"\nP701,矩形桩"_s, u"\nP701,矩形"_s + bad).replace(u"\nP1300,"_s, u"\nP1300,\u00e9"_s);
        const QByteArray bytes = text.toUtf8();
        const QString input = Write(u"piles.csv"_s, bytes);
        const Whole whole = ComputeWhole(bytes, input);
        const QList<QByteArray> lines = whole.results.split('\n');
        const qsizetype row = std::find_if(lines.begin(), lines.end(),
                                           [](const QByteArray& l) { return l.startsWith("P701,"); }) -
                              lines.begin();
        ASSERT_GT(row, 600);
        QByteArray expected = whole.err.left(whole.err.lastIndexOf("共 "));
        expected +=
            (u"无法保存文件 "_s + Path(u"out.csv"_s) + u"："_s + GbkRefusalMessage(row + 1, bad) + u'\n')
                .toUtf8();
        for (const QString& threads : {u"1"_s, u"4"_s}) {
            const CliRun run =
                Cli({u"compute"_s, input, u"-o"_s, Path(u"out.csv"_s), u"--encoding"_s, u"gbk"_s}, threads);
            EXPECT_EQ(run.exit, 2);
            EXPECT_EQ(run.err, expected) << threads.toStdString();
            EXPECT_FALSE(QFile::exists(Path(u"out.csv"_s)));
        }
    }
}
