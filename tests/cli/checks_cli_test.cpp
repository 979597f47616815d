// ormolan-cli compute with the optional columns of the soil layers, the load and the pile body:
// the extra result columns appear only when the input has any of them.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>

#include "book/bookfile.h"
#include "book/csv.h"
#include "project/projectfile.h"

using namespace Qt::Literals::StringLiterals;

namespace ormolan {
namespace {

// Gives the exit code, or -1 when the program crashed or did not finish within two minutes. After
// a timeout err is left as the caller had it.
int RunCli(const QStringList& args, QString* err) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these variables the program cannot lean on a display or a chosen Qt platform of the
    // machine that runs the tests.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(u"ORMOLAN_THREADS"_s, u"1"_s);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORMOLAN_CLI), args);
    if (!process.waitForFinished(120000)) return -1;
    *err = QString::fromUtf8(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// A file that cannot be opened reads as empty, so the checks on its content fail instead of this
// helper.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<QStringList> Rows(const QString& path) {
    const CsvReading r = ParseCsv(Bytes(path));
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    std::vector<QStringList> rows;
    for (const CsvRecord& record : r.records) rows.push_back(record.fields);
    return rows;
}

class ChecksCli : public ::testing::Test {
  protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // The file is closed as the function returns, so its text is written out before the program is
    // started on the path.
    QString Write(const QString& name, const QString& text) {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return Path(name);
    }
    QTemporaryDir dir_;
};

const QString kRock =
    u"pile,section,d,c,mode,basis,coefficient,precision,layer,lr,weathering,integrity,kv,frk,qpr,qsir"_s;

// A table without any of the optional columns keeps the six result columns.
TEST_F(ChecksCli, WithoutTheirColumnsTheHeaderStaysAsItIs) {
    const QString input = Write(u"plain.csv"_s, kRock + u"\nP1,圆桩,1000,,0,,,,1,1,,,,,9000,800\n"_s);
    QString err;
    EXPECT_EQ(RunCli({u"compute"_s, input, u"-o"_s, Path(u"out.csv"_s)}, &err), 0) << err.toStdString();
    const std::vector<QStringList> rows = Rows(Path(u"out.csv"_s));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].join(u','), u"pile,Qu,Ra,end_share,beyond,message"_s);
    EXPECT_EQ(rows[1].join(u','), u"P1,9582,4791,74%,1,"_s);
}

TEST_F(ChecksCli, SoilRowsAndPileLevelChecksGiveTheExtraColumns) {
    const QString csv = kRock + u",kind,Nk,N,concrete,psi_c,spiral,As,steel\n"_s +
                        // Soil 10 m × 40 kPa and 5 m × 60 kPa, Nk on a soil row, N on the first.
                        u"P1,圆桩,1000,,0,,,,1,1,,,,,9000,800,,,7800,,,,,\n"
                        u"P1,,,,,,,,1,10,,,,,,40,土,5000,,,,,,\n"
                        u"P1,,,,,,,,2,5,,,,,,60,soil,,,,,,,\n"
                        // No soil; C35, ψc 0.9, spiral with 10000 mm² of HRB500.
                        u"P2,圆桩,1000,,0,,,,1,1,,,,,9000,800,,5000,,C35,0.9,1,10000,HRB500\n"
                        u"P3,圆桩,1000,,0,,,,1,1,,,,,9000,800,,,,,,yes,,\n"
                        u"P4,圆桩,1000,,0,,,,1,1,,,,,9000,800,,100,,,,,,\n"
                        u"P4,,,,,,,,2,1,,,,,9000,800,,200,,,,,,\n"
                        u"P5,圆桩,1000,,0,,,,,10,,,,,,40,土,,,,,,,\n"
                        u"P6,圆桩,1000,,0,,,,1,1,,,,,9000,800,,,,,,,,\n"
                        u"P6,,,,,,,,1,-1,,,,,,40,土,,,,,,,\n"_s;
    const QString input = Write(u"checks.csv"_s, csv);
    QString err;
    const int exit =
        RunCli({u"compute"_s, input, u"-o"_s, Path(u"out.csv"_s), u"--books"_s, Path(u"books"_s)}, &err);
    EXPECT_EQ(exit, 1) << err.toStdString();
    const std::vector<QStringList> rows = Rows(Path(u"out.csv"_s));
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].join(u','),
              u"pile,Qu,Ra,end_share,beyond,message,Qss,Nk_ratio,Nk_max_ratio,body_capacity,N_ratio,checks,"
              u"conclusion,"
              u"hints"_s);
    // Qu = 3750π, Ra = 1875π, at units 5890; Nk / Ra = 0.85; body 0.75 · 14.3 · 250000π / 1000 =
    // 8423.40, at units 8423: N / 8423 = 0.93.
    EXPECT_EQ(
        rows[1].join(u','),
        u"P1,11781,5890,60%,1,已计入土层侧阻力Qss = 2199.11 kN,2199.11,0.85,,8423.40,0.93,满足,满足；超规,"_s);
    // Ra = 1525π = 4790.93; body 0.9 · 16.7 · 250000π / 1000 + 0.9 · 400 · 10000 / 1000 = 15404.53
    // (HRB500 in axial compression: fy' = 400 N/mm², GB 50010-2010 article 4.2.3).
    EXPECT_EQ(rows[2].join(u','),
              u"P2,9582,4791,74%,1,,,1.04,,15404.53,,Nk≤Ra不满足,不满足（Nk≤Ra）；超规,"_s);
    EXPECT_EQ(rows[3].join(u','), u"P3,,,,,spiral 列应为 1 或空，而不是“yes”,,,,,,,,"_s);
    EXPECT_EQ(rows[4].join(u','), u"P4,,,,,Nk 列与本桩第 7 行不同,,,,,,,,"_s);
    EXPECT_EQ(rows[5].join(u','), u"P5,,,,,本桩没有岩层：至少须有一行岩层（kind 列为空或“岩”）,,,,,,,,"_s);
    EXPECT_EQ(rows[6].join(u','), u"P6,,,,,土层与验算 第1层土：厚度li<0,,,,,,,,"_s);
    // Each refusal names its pile and the row it is on: the soil row for a soil layer's fault.
    EXPECT_TRUE(err.contains(input + u":8: 桩P4 Nk 列与本桩第 7 行不同"_s)) << err.toStdString();
    EXPECT_TRUE(err.contains(input + u":11: 桩P6 土层与验算 第1层土：厚度li<0"_s)) << err.toStdString();
    EXPECT_TRUE(err.endsWith(u"共 2 根桩：满足 1 根，不满足 1 根（P2），未验算 0 根；超规 2 根\n"_s))
        << err.toStdString();

    // The books of the computed piles: P1's report counts its soil.
    QStringDecoder gbk("GBK");
    const QString text =
        gbk.decode(Bytes(QDir(Path(u"books"_s)).filePath(QString::fromUtf16(kTextBookFileName))));
    EXPECT_TRUE(text.contains(u"  4.5 土的总极限侧阻力Qss:            2199.11 kN\r\n"_s));
    EXPECT_TRUE(text.contains(u"  4.5 土的总极限侧阻力Qss(不考虑):       0.00 kN\r\n"_s));  // P2
}

TEST_F(ChecksCli, AProjectsPilesWithChecksGiveTheExtraColumns) {
    CapacityRequest pile;
    pile.sizeText1 = u"1000"_s;
    pile.sizeText2 = u"0"_s;
    pile.mode = ResistanceMode::Specified;
    pile.layers.push_back({u"1"_s, u"1"_s, {}, {}, {}, {}, u"9000"_s, u"800"_s});
    ProjectDocument document;
    document.piles.push_back({pile, u"计算时间：2026/12/22 9:15:02"_s});
    document.footerTime = document.piles.back().timeText;
    const auto run = [&](const QString& name) {
        QFile file(Path(name + u".ormolan"_s));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ProjectFileBytes(document));
        file.close();
        QString err;
        EXPECT_EQ(RunCli({u"compute"_s, file.fileName(), u"-o"_s, Path(name + u".csv"_s)}, &err), 0)
            << err.toStdString();
        return Rows(Path(name + u".csv"_s));
    };
    EXPECT_EQ(run(u"plain"_s)[0].size(), 6);
    document.piles[0].request.checks.nk = u"4000"_s;
    const std::vector<QStringList> rows = run(u"checks"_s);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].size(), 14);
    // Ra = 1525π = 4790.93, at units 4791: 4000 / 4791 = 0.83.
    EXPECT_EQ(rows[1].join(u','), u"ZH1,9582,4791,74%,1,,,0.83,,8423.40,,满足,满足；超规,"_s);
}

// The socket-depth hint and the refused inputs of the checks: in the `hints` column with the
// columns of the checks; without them (the header kept as scripts read it) a warning on stderr
// naming the pile. The conclusion of the run closes stderr; the exit codes are as before.
TEST_F(ChecksCli, HintsGoIntoTheirColumnOrToStderr) {
    const QString plain = Write(u"plain.csv"_s, kRock +
                                                    u"\nS1,圆桩,1500,,0,,,,1,0.15,,,,,9000,800"
                                                    u"\nS2,圆桩,1000,,0,,,,1,1,,,,,9000,800\n"_s);
    QString err;
    EXPECT_EQ(RunCli({u"compute"_s, plain, u"-o"_s, Path(u"plain-out.csv"_s)}, &err), 0) << err.toStdString();
    EXPECT_EQ(Rows(Path(u"plain-out.csv"_s))[0].join(u','), u"pile,Qu,Ra,end_share,beyond,message"_s);
    EXPECT_EQ(err, plain +
                       u":2: 警告：S1：嵌岩深度hr = 0.15 m 小于0.2d = 0.30 m（JGJ 94-2008 第3.3.3条）\n"_s +
                       u"共 2 根桩：满足 0 根，不满足 0 根，未验算 2 根；超规 2 根\n"_s);

    const QString checked =
        Write(u"checked.csv"_s, kRock + u",Nk,Nk_max,concrete"_s +
                                    u"\nS1,圆桩,1500,,0,,,,1,0.15,,,,,9000,800,,5000,"
                                    u"\nS2,圆桩,1000,,0,,,,1,1,,,,,9000,800,4000,,C20\n"_s);
    EXPECT_EQ(RunCli({u"compute"_s, checked, u"-o"_s, Path(u"checked-out.csv"_s)}, &err), 0)
        << err.toStdString();
    const std::vector<QStringList> rows = Rows(Path(u"checked-out.csv"_s));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].mid(11).join(u'|'),
              u"|不满足（给出Nk,max时须给出Nk）；超规|给出Nk,max时须给出Nk；"
              u"嵌岩深度hr = 0.15 m 小于0.2d = 0.30 m（JGJ 94-2008 第3.3.3条）"_s);
    EXPECT_EQ(
        rows[2].mid(9).join(u'|'),
        u"||满足|不满足（桩身混凝土强度等级不得小于C25）；超规|桩身混凝土强度等级不得小于C25（JGJ 94-2008 "
        u"第4.1.2条）"_s);
    EXPECT_EQ(err, u"共 2 根桩：满足 0 根，不满足 2 根（S1、S2），未验算 0 根；超规 2 根\n"_s);
}

}  // namespace
}  // namespace ormolan
