// The names of the command line's report: the piles of a list are named by the rule every
// surface keeps (compute --project writes the same piles report prints), a name with a comma is
// picked by quoting it or from a file, and the Word file keeps every character of a text or
// refuses to be written, never dropping one.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "project/projectfile.h"
#include "report/docxwriter.h"
#include "report_tools.h"

using namespace ormolan;
using namespace report_tools;
using namespace Qt::Literals::StringLiterals;

namespace {

struct CliRun {
    int exit = -1;
    QString err;
};

CliRun Cli(const QStringList& args) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"QT_QPA_PLATFORM"_s);
    const Ran ran = Spawn(QStringLiteral(ORMOLAN_CLI), args, environment);
    return {ran.exit, QString::fromUtf8(ran.err)};
}

QStringList PileHeadings(const QString& docx) {
    QStringList out;
    for (const QJsonArray vList = ReadDocx(docx)[u"body"_s].toArray(); const auto& v : vList)
        if (v.toObject()[u"style"_s] == u"Heading 1"_s &&
            v.toObject()[u"text"_s].toString().startsWith(u"基桩"_s))
            out << v.toObject()[u"text"_s].toString();
    return out;
}

}  // namespace

// report once printed piles compute --project refused (control characters, blanks, a name
// twice, 5,000 characters), and the Word file then dropped \x01 silently.
TEST(ReportNames, ReportAndTheProjectTakeTheSamePilesByTheSameRule) {
    QTemporaryDir dir;
    const QString csv = dir.filePath(u"piles.csv"_s);
    const QByteArray row = ",圆桩,1000,1,30\n";
    ASSERT_TRUE(WriteBytes(csv,
                           "pile,section,d,lr,frk\n"
                           "\"A,B\"" +
                               row + "\"P\x01\"" + row + "\"P 2\"" + row + QString(5000, u'桩').toUtf8() +
                               row + "C" + row + "\"A,B\"" + row));
    const QString docx = dir.filePath(u"r.docx"_s);
    const CliRun report = Cli({u"report"_s, csv, u"-o"_s, docx});
    EXPECT_EQ(report.exit, 1);
    EXPECT_TRUE(report.err.contains(csv + u":3: 桩P\u0001 桩名不能含控制字符\n"_s))
        << report.err.toStdString();
    EXPECT_TRUE(report.err.contains(csv + u":4: 桩P 2 桩名不能含空格\n"_s));
    EXPECT_TRUE(report.err.contains(u":5: 桩"_s + QString(5000, u'桩') + u" 桩名最多 12 个字符\n"_s));
    EXPECT_TRUE(report.err.contains(csv + u":7: 桩A,B 桩名“A,B”与第 2 行的桩相同\n"_s));
    EXPECT_EQ(PileHeadings(docx), QStringList({u"基桩 A,B"_s, u"基桩 C"_s, u"基桩计算结果汇总"_s}));

    const QString project = dir.filePath(u"p.ormolan"_s);
    const CliRun compute =
        Cli({u"compute"_s, csv, u"-o"_s, dir.filePath(u"out.csv"_s), u"--project"_s, project});
    EXPECT_EQ(compute.exit, 1);
    EXPECT_EQ(compute.err, report.err);
    const ProjectReading reading = ReadProjectFile(project);
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    ASSERT_EQ(reading.document->piles.size(), 2u);
    EXPECT_EQ(reading.document->piles[0].name, u"A,B"_s);
    EXPECT_EQ(reading.document->piles[1].name, u"C"_s);
}

// A legal name with a comma: quoted in --piles as a CSV row quotes it, or one a line in a file.
TEST(ReportNames, ANameWithACommaIsPickedQuotedOrFromAFile) {
    QTemporaryDir dir;
    const QString csv = dir.filePath(u"piles.csv"_s);
    const QByteArray row = ",圆桩,1000,1,30\n";
    ASSERT_TRUE(WriteBytes(csv, "pile,section,d,lr,frk\n\"A,B\"" + row + "C" + row + "D" + row));
    const QString docx = dir.filePath(u"r.docx"_s);
    const CliRun quoted = Cli({u"report"_s, csv, u"-o"_s, docx, u"--piles"_s, u"D, \"A,B\""_s});
    EXPECT_EQ(quoted.exit, 0) << quoted.err.toStdString();
    EXPECT_EQ(PileHeadings(docx), QStringList({u"基桩 A,B"_s, u"基桩 D"_s, u"基桩计算结果汇总"_s}));

    const QString names = dir.filePath(u"names.txt"_s);
    ASSERT_TRUE(WriteBytes(names,
                           "\xEF\xBB\xBF"
                           "A,B\r\n\r\n  C \n"));
    const CliRun file = Cli({u"report"_s, csv, u"-o"_s, docx, u"--piles-file"_s, names});
    EXPECT_EQ(file.exit, 0) << file.err.toStdString();
    EXPECT_EQ(PileHeadings(docx), QStringList({u"基桩 A,B"_s, u"基桩 C"_s, u"基桩计算结果汇总"_s}));

    // Unquoted, the comma splits: "A" is no pile's name. Both options at once are refused.
    EXPECT_EQ(Cli({u"report"_s, csv, u"-o"_s, docx, u"--piles"_s, u"A,B"_s}).err,
              csv + u": 没有名为“A”的桩\n"_s);
    EXPECT_EQ(Cli({u"report"_s, csv, u"-o"_s, docx, u"--piles"_s, u"C"_s, u"--piles-file"_s, names}).err,
              u"ormolan-cli：--piles 与 --piles-file 只能给出一个\n用 ormolan-cli --help 查看用法。\n"_s);
    EXPECT_EQ(Cli({u"report"_s, csv, u"-o"_s, docx, u"--piles-file"_s, dir.filePath(u"none.txt"_s)}).err,
              dir.filePath(u"none.txt"_s) + u": 无法读取文件：文件不存在\n"_s);
}

// A text the Word file cannot hold (U+FFFE in 项目名称, which the project file keeps) refuses the
// Word file naming the text and the character; the PDF holds it.
TEST(ReportNames, TheWordFileRefusesWhatItCannotHoldAndDropsNothing) {
    report::Document document;
    document.title = u"嵌岩桩计算书"_s;
    report::Section section;
    section.blocks.emplace_back(report::Paragraph{{{u"甲\u000b乙"_s}}});
    document.sections.push_back(section);
    EXPECT_EQ(report::RenderDocx(document).error,
              u"无法生成 Word 文件：文字“甲\u000b乙”中的字符 U+000B 无法写入 Word 文件"_s);
    document.sections[0].blocks[0] = report::Paragraph{{{u"甲\t乙😀"_s}}};
    EXPECT_TRUE(report::RenderDocx(document).ok());

    QTemporaryDir dir;
    const QString csv = dir.filePath(u"piles.csv"_s);
    ASSERT_TRUE(WriteBytes(csv, "pile,section,d,lr,frk\nP1,圆桩,1000,1,30\n"));
    const QString project = dir.filePath(u"p.ormolan"_s);
    ASSERT_EQ(Cli({u"compute"_s, csv, u"-o"_s, dir.filePath(u"o.csv"_s), u"--project"_s, project}).exit, 0);
    ProjectReading reading = ReadProjectFile(project);
    ASSERT_TRUE(reading.ok());
    reading.document->info.projectName = u"滨江\uFFFE花园"_s;
    ASSERT_TRUE(WriteProjectFile(project, *reading.document).ok());
    const QString docx = dir.filePath(u"r.docx"_s);
    const CliRun word = Cli({u"report"_s, project, u"-o"_s, docx});
    EXPECT_EQ(word.exit, 2);
    EXPECT_TRUE(word.err.startsWith(u"无法保存文件 "_s + docx + u"：文字“"_s)) << word.err.toStdString();
    EXPECT_TRUE(word.err.contains(u"滨江\uFFFE花园”"_s)) << word.err.toStdString();
    EXPECT_TRUE(word.err.endsWith(u"”中的字符 U+FFFE 无法写入 Word 文件\n"_s)) << word.err.toStdString();
    EXPECT_FALSE(QFile::exists(docx));
    EXPECT_EQ(Cli({u"report"_s, project, u"-o"_s, dir.filePath(u"r.pdf"_s)}).exit, 0);
}
