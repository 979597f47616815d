// ormolan-cli design: the table of the designs of a pile list (typed rows, placed piles), its
// exit statuses, the settings refused by name and the project with the designs adopted.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "book/csv.h"
#include "calc/numbertext.h"
#include "project/projectfile.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the built design command as a child process and judges it from outside: by its exit status,
// its two output streams and the files it leaves. A test writes its CSV input into its own
// temporary folder, calls Cli with that folder as the working directory, then reads the table back
// as raw bytes or as joined rows. Order matters where one run feeds the next: the printed help
// supplies the input of its own example, and the project one design run writes is the input of
// another. The expected rows hold worked results, so a changed calculation fails here as well as
// changed wording.
struct CliOutcome {
    // Stays -1 when the program could not start or ran out of time, a status no test expects.
    int exit = -1;
    QString err;
    QString out;
};

CliOutcome Cli(const QStringList& args, const QString& dir) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A platform plugin chosen for the test process, such as offscreen, is not passed on, so the
    // command has to run without it.
    env.remove(u"QT_QPA_PLATFORM"_s);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral(ORMOLAN_CLI), args);
    // On a timeout or a failed start the default outcome is returned, and the QProcess destructor
    // ends a child still running.
    if (!process.waitForFinished(120000)) return {};
    // An exit code has a meaning only after a normal exit, so a crash becomes -1. The values
    // follow the member order exit, err, out.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError()),
            QString::fromUtf8(process.readAllStandardOutput())};
}

// Returns void because gtest's ASSERT macros need it; a failure ends this helper, not the test
// that called it.
void Write(const QString& path, const QString& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

QByteArray Bytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Index 0 is the header, so pile n of the input is at index n. The fields are joined after
// parsing: quotes are gone, and a comma inside a cell would look like a cell boundary.
QStringList Lines(const QString& path) {
    const CsvReading csv = ReadCsvFile(path);
    EXPECT_TRUE(csv.ok()) << csv.error.toStdString();
    QStringList lines;
    for (const CsvRecord& r : csv.records) lines << r.fields.join(u',');
    return lines;
}

// d = 1000 by frk 30 in one row of 1 m, 两位小数.
const QString kPiles =
    u"pile,section,d,precision,lr,frk,Nk,N\n"
    u"P1,圆桩,1000,两位小数,1,30,10000,\n"
    u"P2,圆桩,1000,两位小数,1,30,,\n"
    u"P3,圆桩,1000,两位小数,1,30,5000,20000\n"_s;

}  // namespace

TEST(DesignCli, TheTableItsColumnsAndTheExitStatus) {
    QTemporaryDir dir;
    Write(dir.filePath(u"piles.csv"_s), kPiles);
    const CliOutcome kept =
        Cli({u"design"_s, u"piles.csv"_s, u"-o"_s, u"d.csv"_s, u"--diameters"_s, u"keep"_s}, dir.path());
    EXPECT_EQ(kept.exit, 1) << kept.err.toStdString();  // P3's body fails at every socket
    // The file's bytes: UTF-8 with its mark, a line each ended by CR LF.
    EXPECT_EQ(
        Bytes(dir.filePath(u"d.csv"_s)).toStdString(),
        (u"\uFEFFpile,borehole,section,d,c,hr,tip_level,length,Ra,Nk_ratio,Nk_max_ratio,N_ratio,cost,"
         u"governing,"
         u"message\r\n"
         u"P1,,圆桩,1000,,2.00,,,10053.10,0.99,,,6.28,Nk≤Ra,\r\n"
         u"P2,,圆桩,,,,,,,,,,,,未给出Nk\r\n"
         u"P3,,圆桩,,,,,,,,,,,,桩身承载力不足：N/桩身承载力 = 2.37（桩身承载力与嵌岩深度无关，加深嵌岩无效）\r\n"_s)
            .toUtf8()
            .toStdString());
    // The reason a pile has no design goes to standard error too, after the input file's name, and
    // the summary comes last.
    EXPECT_TRUE(kept.err.contains(u"piles.csv: 桩P3 桩身承载力不足"_s)) << kept.err.toStdString();
    EXPECT_TRUE(
        kept.err.endsWith(u"共 3 根桩：有设计 1 根，无满足验算的设计 1 根（P3），未设计 1 根（P2）\n"_s))
        << kept.err.toStdString();

    // Every size of the list: P3's body carries N from d = 1600 on; every pile with a load is
    // designed: 0.
    const CliOutcome sized = Cli({u"design"_s, u"piles.csv"_s, u"-o"_s, u"d.csv"_s, u"--diameters"_s,
                                  u"1000,1300,1600"_s, u"--cost"_s, u"rock=3,concrete=2"_s},
                                 dir.path());
    // P2 is still without a design, but a pile that gives no Nk does not count against the status.
    EXPECT_EQ(sized.exit, 0) << sized.err.toStdString();
    const QStringList lines = Lines(dir.filePath(u"d.csv"_s));
    ASSERT_EQ(lines.size(), 4);
    // With weights 3 and 2 a metre of socket costs 5 times the area: 1.327 × 0.26 × 5 = 1.73. The
    // larger pile wins because d = 1000 with its 2.00 m socket would cost 0.785 × 2.00 × 5 = 7.85.
    EXPECT_EQ(lines[1], u"P1,,圆桩,1300,,0.26,,,11255.70,0.89,,,1.73,Nk≤Ra,"_s);
    // At d = 1000 the body carries about 20000 / 2.37 = 8440, and this grows with the area: about
    // 14260 at d = 1300, too little for N = 20000, and 21600 at d = 1600, ratio 0.93.
    EXPECT_EQ(lines[3], u"P3,,圆桩,1600,,0.32,,,17050.05,0.29,,0.93,3.22,N≤桩身承载力,"_s);
}

// The command's help: its use, the table's columns, the options of its own and its exit
// statuses; its example, run as it is printed, writes the table it prints.
TEST(DesignCli, TheHelpAndItsExample) {
    QTemporaryDir dir;
    const CliOutcome help = Cli({u"design"_s, u"--help"_s}, dir.path());
    EXPECT_EQ(help.exit, 0);
    const QString& h = help.out;
    EXPECT_TRUE(
        h.startsWith(u"用法：ormolan-cli design INPUT -o DESIGN.csv [--strata S --boreholes B] "
                     u"[--diameters LIST] [--step M] [--socket-max M|Nd] [--cost concrete=W,rock=W] "
                     u"[--project OUT.ormolan] [选项]\n"_s))
        << h.toStdString();
    // The line break and indent before the name and the padding after it tie the match to a whole
    // entry; a bare d or c would be found inside other words.
    for (
        const QString& column :
        u"pile,borehole,section,d,c,hr,tip_level,length,Ra,Nk_ratio,Nk_max_ratio,N_ratio,cost,governing,message"_s
            .split(u','))
        EXPECT_TRUE(h.contains(u"\n  "_s + column.leftJustified(14))) << column.toStdString();
    for (const QString& part :
         {u"  --socket-max <M|Nd>"_s, u"  --cost <concrete=W,rock=W>"_s, u"  --diameters <LIST>"_s,
          u"JGJ 94-2008 第3.3.3条第6款"_s, u"\n  pile,section,d,precision,lr,frk,Nk\n"_s,
          u"\n退出状态：0 每根给出 Nk 的桩都有设计，1 有桩没有满足验算的设计（或被拒绝），2 "_s})
        EXPECT_TRUE(h.contains(part)) << part.toStdString();
    EXPECT_FALSE(h.contains(u"--books"_s));
    EXPECT_FALSE(h.contains(u"退出状态：0 全部桩算出"_s));

    // The example: the lines after "piles.csv 为" are the input, after "design.csv 为" the table.
    const auto block = [&](const QString& heading) {
        QStringList lines;
        // Reads on from the heading and stops at the first line without the two-space indent. A
        // missing heading gives an empty list, which the size checks below catch.
        for (const QString& line : h.section(heading + u'\n', 1).split(u'\n')) {
            if (!line.startsWith(u"  "_s)) break;
            lines << line.mid(2);
        }
        return lines;
    };
    const QStringList input = block(u"piles.csv 为"_s), table = block(u"design.csv 为"_s);
    ASSERT_EQ(input.size(), 3);
    ASSERT_EQ(table.size(), 3);
    Write(dir.filePath(u"piles.csv"_s), input.join(u'\n') + u'\n');
    // The command ends at the full-width comma of the sentence around it. Splitting it at spaces
    // works because none of its arguments contains one.
    const QString command = h.section(u"例：ormolan-cli "_s, 1).section(u'，', 0, 0);
    EXPECT_EQ(command, u"design piles.csv -o design.csv --diameters keep"_s);
    const CliOutcome run = Cli(command.split(u' '), dir.path());
    EXPECT_EQ(run.exit, 0) << run.err.toStdString();
    EXPECT_EQ(Lines(dir.filePath(u"design.csv"_s)), table);
    EXPECT_EQ(run.err, u"共 2 根桩：有设计 1 根，未设计 1 根（P2）\n"_s);
}

TEST(DesignCli, BadSettingsAreRefusedByName) {
    QTemporaryDir dir;
    Write(dir.filePath(u"piles.csv"_s), kPiles);
    const struct {
        QStringList options;
        const char* message;
    } cases[] = {
        {{u"--diameters"_s, u""_s}, "ormolan-cli：--diameters：试算桩径未填写"},
        {{u"--diameters"_s, u"1000,800"_s},
         "ormolan-cli：--diameters：试算桩径应从小到大排列：800排在1000之后"},
        {{u"--step"_s, u"0"_s}, "ormolan-cli：--step：嵌岩深度步长应大于0"},
        {{u"--socket-max"_s, u"abc"_s},
         "ormolan-cli：--socket-max：嵌岩深度上限“abc”不是有效的数值（米数，或d的倍数如5d）"},
        {{u"--cost"_s, u"rock=-1"_s}, "ormolan-cli：--cost：嵌岩钻进造价权重不应小于0"},
        {{u"--cost"_s, u"steel=1"_s},
         "ormolan-cli：--cost 应为 concrete=W,rock=W（可只给其一），而不是“steel=1”"},
    };
    for (const auto& c : cases) {
        const CliOutcome run =
            Cli(QStringList{u"design"_s, u"piles.csv"_s, u"-o"_s, u"d.csv"_s} + c.options, dir.path());
        // Status 2 refuses the whole run, while 1 means a pile with a load has no design. Of the
        // messages only the first line is compared, so other text may follow it.
        EXPECT_EQ(run.exit, 2) << c.message;
        EXPECT_EQ(run.err.section(u'\n', 0, 0).toStdString(), c.message);
        // The cases share one folder, so a table left behind by one would fail the later ones as
        // well.
        EXPECT_FALSE(QFile::exists(dir.filePath(u"d.csv"_s))) << c.message;
    }
}

// Placed on bearing stratum ⑤ (1.5 m thick at ZK1, over ⑥): the socket into it, its tip and
// length; the project written with the designs adopted opens with the settings used.
TEST(DesignCli, PlacedPilesAndTheProjectWithTheDesigns) {
    QTemporaryDir dir;
    Write(dir.filePath(u"strata.csv"_s),
          u"stratum,name,kind,qsik,weathering,integrity,kv,frk,qpr,qsir\n"
          u"①,杂填土,土,,,,,,,\n"
          u"⑤,中风化砂岩,岩,,,,,30,,\n"
          u"⑥,强风化泥岩,岩,,,,,15,,\n"_s);
    Write(dir.filePath(u"boreholes.csv"_s),
          u"borehole,ground_level,x,y,stratum,bottom_depth\n"
          u"ZK1,0.00,,,①,20.0\n"
          u"ZK1,,,,⑤,21.5\n"
          u"ZK1,,,,⑥,30.0\n"_s);
    // The socket of 0.5 m is a starting value that a design replaces; lr stays empty because the
    // ground supplies the rock.
    Write(dir.filePath(u"placed.csv"_s),
          u"pile,section,d,precision,lr,Nk,borehole,top_level,bearing,socket\n"
          u"P1,圆桩,1000,两位小数,,9000,ZK1,0.00,⑤,0.5\n"
          u"P2,圆桩,1000,两位小数,,9500,ZK1,0.00,⑤,0.5\n"_s);
    const QStringList ground{u"--strata"_s, u"strata.csv"_s, u"--boreholes"_s, u"boreholes.csv"_s};
    const CliOutcome run = Cli(QStringList{u"design"_s, u"placed.csv"_s, u"-o"_s, u"d.csv"_s,
                                           u"--diameters"_s, u"keep"_s, u"--project"_s, u"out.ormolan"_s} +
                                   ground,
                               dir.path());
    EXPECT_EQ(run.exit, 1) << run.err.toStdString();
    const QStringList lines = Lines(dir.filePath(u"d.csv"_s));
    ASSERT_EQ(lines.size(), 3);
    // The socket fills ⑤, so the tip is at 20.0 + 1.5 = 21.50 m below the top at 0.00. Ra =
    // 9110.62 carries 9000 but not P2's 9500, ratio 1.04. The cost counts concrete over the length
    // and rock over the socket: 0.785 × (21.5 × 1 + 1.5 × 3) = 20.42.
    EXPECT_EQ(lines[1], u"P1,ZK1,圆桩,1000,,1.50,-21.50,21.50,9110.62,0.99,,,20.42,Nk≤Ra,"_s);
    EXPECT_EQ(lines[2], u"P2,ZK1,圆桩,,,,,,,,,,,,持力层⑤在ZK1处厚1.50 m，嵌岩1.50 m时Nk/Ra = 1.04"_s);

    QFile file(dir.filePath(u"out.ormolan"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ProjectReading reading = ParseProjectFile(file.readAll());
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    const ProjectDocument& d = *reading.document;
    ASSERT_EQ(d.piles.size(), 2u);
    EXPECT_TRUE(d.piles[0].designed);
    // Adopting a design writes its socket into the pile's placement; P2 has no design and keeps
    // the 0.5 m it came with.
    EXPECT_EQ(d.piles[0].placement->socket, u"1.5"_s);
    EXPECT_FALSE(d.piles[1].designed);
    EXPECT_EQ(d.piles[1].placement->socket, u"0.5"_s);
    EXPECT_TRUE(d.design.texts.keepSize);
    EXPECT_EQ(FormatFixed(reading.books.piles[0].record.ra, 15, 2), u"9110.62"_s);

    // The project designed again keeps its own settings (the pile's size), and P1 is its design.
    const CliOutcome again = Cli({u"design"_s, u"out.ormolan"_s, u"-o"_s, u"again.csv"_s}, dir.path());
    // No --diameters is given here, so keeping the size has to come from the project. P2 still has
    // no design, hence 1.
    EXPECT_EQ(again.exit, 1);
    EXPECT_EQ(Lines(dir.filePath(u"again.csv"_s)).at(1), lines[1]);
}
