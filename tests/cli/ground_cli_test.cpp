// ormolan-cli on the ground: the pile list, the strata and the boreholes (examples/) give the
// results the core derives for the same job, with the placement columns; the ground's files
// are refused by line; a project written by the run holds the ground and opens with its books.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "book/csv.h"
#include "book/pilebatch.h"
#include "calc/numbertext.h"
#include "project/projectfile.h"
#include "workspace/groundcsv.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the built program on pile lists placed in boreholes and compares what it writes with what
// the core functions return for the same files. The first test follows one job through: three
// example files in, then results, project and books out, then the project computed again. The
// other tests feed it broken ground files or option sets that do not fit together, and check the
// message and the exit status. Status 1 goes with piles refused one by one, status 2 with a run
// refused as a whole.
struct CliOutcome {
    // Keeps -1 if the program crashed, did not start or did not finish, so a status check fails
    // instead of reading a stale code.
    int exit = -1;
    QString err;
};

CliOutcome Cli(const QStringList& args, const QString& dir) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"QT_QPA_PLATFORM"_s);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral(ORMOLAN_CLI), args);
    if (!process.waitForFinished(120000)) return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

QString Example(const char* name) {
    // The folder has to be an absolute path, since Cli starts the program in a temporary folder.
    // The program repeats the path in its messages, so expected texts are built from the same
    // string.
    return QStringLiteral(ORMOLAN_EXAMPLES) + u'/' + QString::fromLatin1(name);
}

// Whole records are returned, not bare fields, because the readers of strata, boreholes and piles
// take them in this form.
std::vector<CsvRecord> Records(const QString& path) {
    const CsvReading csv = ReadCsvFile(path);
    EXPECT_TRUE(csv.ok()) << csv.error.toStdString();
    return csv.records;
}

void Write(const QString& path, const QString& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// The example's ground as the core reads it.
Ground ExampleGround() {
    GroundTexts texts;
    texts.strata = ReadStrataCsv(Records(Example("strata.csv"))).strata;
    texts.boreholes = ReadBoreholesCsv(Records(Example("boreholes.csv"))).boreholes;
    // Gives either a Ground or another alternative of the variant. In the second case the EXPECT
    // reports it, and std::get then throws, which ends the test.
    auto read = ReadGround(texts);
    EXPECT_TRUE(std::holds_alternative<Ground>(read));
    return std::get<Ground>(std::move(read));
}

}  // namespace

TEST(GroundCli, TheThreeFilesGiveTheCoresResultsWithThePlacementColumns) {
    QTemporaryDir dir;
    const CliOutcome run = Cli({u"compute"_s, Example("placed-piles.csv"), u"--strata"_s,
                                Example("strata.csv"), u"--boreholes"_s, Example("boreholes.csv"), u"-o"_s,
                                u"results.csv"_s, u"--project"_s, u"job.ormolan"_s, u"--books"_s, u"books"_s},
                               dir.path());
    EXPECT_EQ(run.exit, 1);  // P3 is refused
    EXPECT_EQ(run.err.section(u'\n', 0, 0),
              Example("placed-piles.csv") + u":4: 桩P3的桩端标高−31.20低于钻孔ZK2孔底−17.50"_s);

    const std::vector<CsvRecord> results = Records(dir.filePath(u"results.csv"_s));
    ASSERT_EQ(results.size(), 6u);
    EXPECT_EQ(results[0].fields.join(u','),
              u"pile,Qu,Ra,end_share,beyond,message,borehole,length,tip_level,hr"_s);
    // Each placed pile as ComputePlacedPile gives it on the same ground.
    const PileListReading list = ReadPileList(Records(Example("placed-piles.csv")));
    ASSERT_TRUE(list.ok());
    const Ground ground = ExampleGround();
    for (std::size_t i = 0; i < list.piles.size(); ++i) {
        const PileInput& pile = list.piles[i];
        const QStringList& row = results[i + 1].fields;
        if (!pile.placement) {
            // A pile not placed in a borehole leaves the last four of the ten cells empty:
            // borehole, length, tip level and hr.
            EXPECT_EQ(row.mid(6), QStringList(4, QString())) << pile.name.toStdString();
            continue;
        }
        auto placed = ComputePlacedPile(ground, *pile.placement, pile.request, pile.name);
        // A refused pile keeps its row, with the name and the reason filled in and the other eight
        // cells empty.
        if (auto* refusal = std::get_if<QString>(&placed)) {
            EXPECT_EQ(row, (QStringList{pile.name, {}, {}, {}, {}, *refusal, {}, {}, {}, {}}));
            continue;
        }
        const PlacedPile& p = std::get<PlacedPile>(placed);
        // The message cell starts with the pile's status text; the hints from the ground follow,
        // parted by a full-width semicolon.
        QStringList message{StatusTextAfter(p.outcome)};
        message += p.ground.hints();
        // Borehole and hr come from the governing case, while length and tip level come from the
        // design length.
        const BoreholeCase& governing = p.ground.governingCase();
        // The 10.5 is the top level of the placed piles computed here: 10.5 − 18.00 = −7.50 for P1
        // and 10.5 − 22.70 = −12.20 for P2. An example pile with another top level would need its
        // own number.
        EXPECT_EQ(row,
                  (QStringList{pile.name, p.outcome.texts.qu, p.outcome.texts.ra, p.outcome.texts.percent,
                               QString::number(p.outcome.result.beyondStandardCount), message.join(u"；"_s),
                               governing.derivation.borehole, FormatFixed(p.ground.designLength, 15, 2),
                               FormatFixed(10.5 - p.ground.designLength, 15, 2),
                               FormatFixed(governing.derivation.hr, 15, 2)}));
    }
    // What the engineer reads for the worked example and a pile between two boreholes.
    EXPECT_EQ(results[1].fields.mid(5), (QStringList{u"已计入土层侧阻力Qss = 2811.73 kN"_s, u"ZK1"_s,
                                                     u"18.00"_s, u"-7.50"_s, u"5.00"_s}));
    // P2 is placed between ZK1 and ZK2, and ZK1 is the borehole that governs.
    EXPECT_EQ(results[2].fields.mid(6), (QStringList{u"ZK1"_s, u"22.70"_s, u"-12.20"_s, u"5.00"_s}));
    EXPECT_TRUE(results[4].fields[5].endsWith(
        u"钻孔ZK2在桩端以下深入2.00 m，小于3d = 3.60 m，仅可作一般性钻孔（JGJ 94-2008第3.2.2条）"_s));

    // The project holds the ground and the placements, and opens with the books written.
    const ProjectReading project = ReadProjectFile(dir.filePath(u"job.ormolan"_s));
    ASSERT_TRUE(project.ok()) << project.error.toStdString();
    EXPECT_EQ(project.document->ground.boreholes.size(), 2u);
    // Four of the five piles: the refused P3 is left out, so index 3 is the list's last pile, the
    // one without a placement.
    ASSERT_EQ(project.document->piles.size(), 4u);
    EXPECT_EQ(project.document->piles[1].placement->boreholes, (QStringList{u"ZK1"_s, u"ZK2"_s}));
    EXPECT_FALSE(project.document->piles[3].placement);
    QFile text(dir.filePath(u"books/嵌岩桩计算书(依据JGJT72-2017)_表格.txt"_s));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // The text file ends each row of the table with CR LF, so its line count has to equal the rows
    // of the book that opens with the project.
    EXPECT_EQ(text.readAll().count("\r\n"), project.books.table.size());

    // Computing the project again gives the same results (with the checks' columns: its piles
    // count their soil).
    const CliOutcome again = Cli({u"compute"_s, u"job.ormolan"_s, u"-o"_s, u"again.csv"_s}, dir.path());
    // The status is 0 this time because the project does not contain the refused pile.
    EXPECT_EQ(again.exit, 0) << again.err.toStdString();
    const std::vector<CsvRecord> second = Records(dir.filePath(u"again.csv"_s));
    ASSERT_EQ(second.size(), 5u);
    EXPECT_EQ(second[2].fields.mid(1, 5), results[2].fields.mid(1, 5));
    // The placement columns are counted from the end, since the checks' columns now stand before
    // them; index 6, which was the borehole, is now Qss.
    EXPECT_EQ(second[2].fields.mid(second[2].fields.size() - 4), results[2].fields.mid(6));
    EXPECT_EQ(second[2].fields[6], u"2811.73"_s);  // Qss
}

TEST(GroundCli, TheGroundsFilesAreRefusedByLine) {
    QTemporaryDir dir;
    const QString piles = Example("placed-piles.csv");
    QFile boreholes(Example("boreholes.csv"));
    ASSERT_TRUE(boreholes.open(QIODevice::ReadOnly));
    const QString good = QString::fromUtf8(boreholes.readAll());
    struct Case {
        QString strata, boreholes, message;  // the files' texts; the message after the file
    };
    QFile strataFile(Example("strata.csv"));
    ASSERT_TRUE(strataFile.open(QIODevice::ReadOnly));
    const QString strata = QString::fromUtf8(strataFile.readAll());
    // Each case changes one cell in a copy of a good file, as replace works in place. If an
    // example file is edited so that a pattern no longer matches, nothing is replaced and the case
    // fails for want of a refusal. In the first case ③ of ZK2 would end at 8.0 m, above the 9.0 m
    // where ② ends.
    const std::vector<Case> cases{
        {strata, QString(good).replace(u",,,,③,14.0"_s, u",,,,③,8.0"_s),
         u"boreholes.csv:10: 钻孔ZK2的地层③层底深度8.00不大于上一层的9.00"_s},
        {strata, QString(good).replace(u",,,,⑥,30.0"_s, u",,,,⑦,30.0"_s),
         u"boreholes.csv:7: 钻孔ZK1中的地层⑦不在地层表中"_s},
        {strata, QString(good).replace(u",,,,②,9.0"_s, u",12.00,,,②,9.0"_s),
         u"boreholes.csv:9: ground_level 列与本钻孔第一行（第 8 行）不同"_s},
        {QString(strata).replace(u"③,中砂,土"_s, u"③,中砂,沙"_s), good,
         u"strata.csv:4: kind 列应为“土”（或 soil）或“岩”（或 rock），而不是“沙”"_s},
        {QString(strata).replace(u"⑤,中风化砂岩,岩,,中风化,较完整,0.60,20"_s,
                                 u"⑤,中风化砂岩,岩,,中风化,较完整,0.60,-20"_s),
         good, u"strata.csv:6: 地层⑤的frk<0"_s},
    };
    for (const Case& c : cases) {
        Write(dir.filePath(u"strata.csv"_s), c.strata);
        Write(dir.filePath(u"boreholes.csv"_s), c.boreholes);
        const CliOutcome run = Cli({u"compute"_s, piles, u"--strata"_s, u"strata.csv"_s, u"--boreholes"_s,
                                    u"boreholes.csv"_s, u"-o"_s, u"results.csv"_s},
                                   dir.path());
        // A fault in the ground stops the whole run, unlike the single pile refused above.
        EXPECT_EQ(run.exit, 2);
        // The whole error output is compared, so one message and nothing after it is expected.
        EXPECT_EQ(run.err, c.message + u"\n"_s);
        EXPECT_FALSE(QFile::exists(dir.filePath(u"results.csv"_s)));
    }
}

TEST(GroundCli, PlacedPilesWithoutAGroundOrWithRowsOfTheirOwnAreRefused) {
    QTemporaryDir dir;
    // P1 has a placement alone; P2 has a placement and also a rock layer row of its own, lr 2.0
    // with frk 35.
    Write(dir.filePath(u"piles.csv"_s),
          u"pile,section,d,c,mode,basis,coefficient,precision,layer,lr,weathering,integrity,kv,frk,qpr,qsir,"
          u"borehole,"
          u"top_level,bearing,socket\r\n"
          u"P1,圆桩,1000,,,,,,,,,,,,,,ZK1,10.50,⑥,2.0\r\n"
          u"P2,圆桩,1000,,,,,,1,2.0,中风化,较完整,0.6,35,,,ZK1,10.50,⑥,2.0\r\n"_s);
    // Without any ground the run still goes through the list: both piles are refused, each with
    // its own reason, and P2's is the row of its own and not the missing ground.
    CliOutcome run = Cli({u"compute"_s, u"piles.csv"_s, u"-o"_s, u"r.csv"_s}, dir.path());
    EXPECT_EQ(run.exit, 1);
    EXPECT_EQ(
        run.err,
        u"piles.csv:2: 桩P1布置在钻孔上，但未给出地层与钻孔（--strata 与 --boreholes）\n"
        u"piles.csv:3: 桩P2 布置在钻孔上的桩（borehole 列）由钻孔推算岩层与土层，不能另有岩层或土层行\n"_s);
    run = Cli({u"compute"_s, u"piles.csv"_s, u"--strata"_s, Example("strata.csv"), u"-o"_s, u"r.csv"_s},
              dir.path());
    // One ground option without the other is a wrong command, not a wrong pile, hence 2. The check
    // looks at the start of the output, so more text may follow.
    EXPECT_EQ(run.exit, 2);
    EXPECT_TRUE(run.err.startsWith(u"ormolan-cli：--strata 与 --boreholes 须同时给出\n"_s))
        << run.err.toStdString();
    // Both ground files are given here, so the refusal can only come from using them with
    // optimize.
    run = Cli({u"optimize"_s, Example("ranges.csv"), u"--strata"_s, Example("strata.csv"), u"--boreholes"_s,
               Example("boreholes.csv"), u"-o"_s, u"c.csv"_s},
              dir.path());
    EXPECT_EQ(run.exit, 2);
    EXPECT_TRUE(run.err.startsWith(u"ormolan-cli：--strata 只用于 compute 命令\n"_s))
        << run.err.toStdString();
}
