// ormolan-cli compute with the columns of the second method: "method" (采用) and "process"
// (成桩工艺) read by their short or Chinese names, and JGJ 94-2008's result columns only when
// the input has "method".

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

#include "book/csv.h"

using namespace Qt::Literals::StringLiterals;

namespace ormolan {
namespace {

int RunCli(const QStringList& args, QString* err) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(u"ORMOLAN_THREADS"_s, u"1"_s);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORMOLAN_CLI), args);
    if (!process.waitForFinished(120000)) return -1;
    *err = QString::fromUtf8(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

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

class MethodCli : public ::testing::Test {
  protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Write(const QString& name, const QString& text) {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return Path(name);
    }
    QTemporaryDir dir_;
};

const QString kHeader =
    u"pile,section,d,c,mode,basis,coefficient,precision,layer,lr,weathering,integrity,kv,frk,qpr,qsir"_s;

TEST_F(MethodCli, TheMethodsColumnsComeWithTheMethodColumn) {
    const QString csv = kHeader + u",method,process\n"_s +
                        // d = 0.8 m, 3.2 m at 7.2 MPa: ζr = 1.48, JGJ 94-2008 the smaller.
                        u"P1,圆桩,800,,,,,,1,3.2,,,,7.2,,,min,\n"
                        u"P2,圆桩,800,,,,,,1,3.2,,,,7.2,,,JGJ 94-2008,干作业\n"
                        u"P3,椭圆桩,800,500,,,,,1,3.2,,,,7.2,,,两者取小,grouted\n"
                        u"P4,圆桩,800,,,,,,1,3.2,,,,7.2,,,,\n"
                        // Hard rock at hr/d = 5.2: held at the hard row's last column.
                        u"P5,圆桩,1000,,,,,,1,5.2,,,,40,,,jgj94,mud\n"
                        u"P6,圆桩,1000,,,,,,1,1,,,,25,,,xyz,\n"
                        // Pile-level: given on the second row, the same wherever given again.
                        u"P7,圆桩,800,,,,,,1,1.6,,,,7.2,,,,\n"
                        u"P7,,,,,,,,2,1.6,,,,7.2,,,JGJ/T 72-2017,后注浆\n"
                        u"P8,圆桩,800,,,,,,1,1.6,,,,7.2,,,min,\n"
                        u"P8,,,,,,,,2,1.6,,,,7.2,,,jgj94,\n"_s;
    const QString input = Write(u"piles.csv"_s, csv);
    QString err;
    EXPECT_EQ(RunCli({u"compute"_s, input, u"-o"_s, Path(u"out.csv"_s), u"--project"_s, Path(u"p.ormolan"_s)},
                     &err),
              1)
        << err.toStdString();
    const std::vector<QStringList> rows = Rows(Path(u"out.csv"_s));
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0].join(u','),
              u"pile,Qu,Ra,end_share,beyond,message,Ra_jgj94,zeta_r,Ra_adopted,method_adopted"_s);
    EXPECT_EQ(rows[1].join(u','), u"P1,5469,2734,40%,0,,2678.14,1.4800,2678.14,jgj94"_s);
    // The factor is in zeta_r; JGJ 94-2008 chosen is adopted though it is the larger.
    EXPECT_EQ(rows[2].join(u','), u"P2,5469,2734,40%,0,,3213.77,1.7760,3213.77,jgj94"_s);
    // 不适用: empty and the reason in the message; JGJ/T 72-2017's Ra with two decimals.
    ASSERT_EQ(rows[3].size(), 10);
    EXPECT_EQ(rows[3][5], u"第5.3.9条按圆形桩径d取hr/d，非圆形截面不适用"_s);
    EXPECT_EQ(rows[3][6], QString());
    EXPECT_EQ(rows[3][7], QString());
    EXPECT_EQ(QString::number(std::round(rows[3][8].toDouble())), rows[3][2]);
    EXPECT_TRUE(rows[3][8].contains(u'.') && rows[3][8].section(u'.', 1).size() == 2)
        << rows[3][8].toStdString();
    EXPECT_EQ(rows[3][9], u"jgjt72"_s);
    // No method given: JGJ/T 72-2017 alone.
    EXPECT_EQ(rows[4].join(u','), u"P4,5469,2734,40%,0,,,,2734.44,jgjt72"_s);
    EXPECT_EQ(rows[5][5], u"hr/d = 5.20 大于表5.3.9较硬岩一行的最大值4.0，ζr按4.0取1.04"_s);
    EXPECT_EQ(rows[5].mid(7).join(u','), u"1.0400,16336.28,jgj94"_s);
    EXPECT_EQ(rows[6][0], u"P6"_s);
    EXPECT_EQ(
        rows[6][5],
        u"method 列的“xyz”不是可选的项（jgjt72、jgj94、min，或 JGJ/T 72-2017、JGJ 94-2008、两者取小）"_s);
    EXPECT_EQ(rows[7].mid(6).join(u','), u",,2734.44,jgjt72"_s);
    EXPECT_EQ(rows[8][5], u"method 列与本桩第 10 行不同"_s);
    EXPECT_TRUE(err.contains(u"piles.csv:7: 桩P6 method 列的“xyz”"_s)) << err.toStdString();

    // The project of the computed piles keeps them.
    const QByteArray project = Bytes(Path(u"p.ormolan"_s));
    EXPECT_TRUE(project.contains("\"method\": 2")) << project.toStdString();
    EXPECT_TRUE(project.contains("\"process\": 1"));
}

TEST_F(MethodCli, TheBoringAloneAddsNoColumns) {
    const QString input = Write(u"dry.csv"_s, kHeader + u",process\nP1,圆桩,800,,,,,,1,3.2,,,,7.2,,,dry\n"_s);
    QString err;
    EXPECT_EQ(RunCli({u"compute"_s, input, u"-o"_s, Path(u"out.csv"_s)}, &err), 0) << err.toStdString();
    const std::vector<QStringList> rows = Rows(Path(u"out.csv"_s));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].join(u','), u"pile,Qu,Ra,end_share,beyond,message"_s);
    EXPECT_EQ(rows[1].join(u','), u"P1,5469,2734,40%,0,"_s);
}

}  // namespace
}  // namespace ormolan
