// ormolan-cli report: the real program writing the calculation report of a pile list or of a
// project's piles, as PDF or Word by the suffix; its exit statuses as compute's.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "project/project_fixture.h"
#include "project/projectfile.h"
#include "report_piles.h"
#include "report_tools.h"

using namespace ormolan;
using namespace report_tools;
using namespace Qt::Literals::StringLiterals;

namespace {

// The exit status starts at -1, which no test expects, so a default-made result can't pass for a
// finished run. The tests use three statuses: 0 when the chosen piles went through, 1 when output
// was written but a pile was refused, 2 when the call itself was refused.
struct CliRun {
    int exit = -1;
    QString err;
};

// Only the exit status and stderr come back, stderr decoded as UTF-8. What a run produced is
// checked by reading the file it wrote.
CliRun Cli(const QStringList& args) {
    // This is a copy of the test process's environment, so the removals below reach the child
    // program and not the tests that run after.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"QT_QPA_PLATFORM"_s);  // the program finds its platform itself
    environment.remove(u"XDG_RUNTIME_DIR"_s);  // as in a shell without a desktop session
    const Ran ran = Spawn(QStringLiteral(ORMOLAN_CLI), args, environment);
    return {ran.exit, QString::fromUtf8(ran.err)};
}

// The pile headings of a Word report, in order, and the summary's (the parts' around them
// left out).
QStringList PileHeadings(const QString& docx) {
    QStringList out;
    // The array gets a name in the loop's initializer because a range-for over the temporary chain
    // could leave v referring to a destroyed object. The summary's heading begins with the same
    // two characters as a pile's, so one prefix test collects both.
    for (const QJsonArray vList = ReadDocx(docx)[u"body"_s].toArray(); const auto& v : vList)
        if (v.toObject()[u"style"_s] == u"Heading 1"_s &&
            v.toObject()[u"text"_s].toString().startsWith(u"基桩"_s))
            out << v.toObject()[u"text"_s].toString();
    return out;
}

// The cover's table of piles (after the two blocks of sign lines).
QJsonArray CoverPiles(const QString& docx) {
    // The kind test comes first in the condition, so paragraphs don't advance the count. With
    // fewer than three tables the result is an empty array, which the caller's size check turns
    // into a failure.
    int tables = 0;
    for (const QJsonArray vList = ReadDocx(docx)[u"body"_s].toArray(); const auto& v : vList)
        if (v.toObject()[u"kind"_s] == u"table"_s && ++tables == 3) return v.toObject()[u"rows"_s].toArray();
    return {};
}

// The program repeats the list's path at the head of its messages, so the tests build the expected
// text from this same string.
const QString kExample = QStringLiteral(ORMOLAN_EXAMPLES "/piles.csv");

}  // namespace

TEST(ReportCli, PileListAsPdfAndAsWord) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"计算书.pdf"_s);
    // The example holds a pile the compute refuses: it is said, and the others are written.
    const CliRun run = Cli({u"report"_s, kExample, u"-o"_s, pdf});
    // Status 1 stands for a partial success: Z7 is refused, yet the PDF is there to be read below.
    EXPECT_EQ(run.exit, 1);
    // The report's last line closes stderr.
    EXPECT_TRUE(run.err.startsWith(kExample + u":10: 桩Z7 岩石单轴抗压强度值错\n共 "_s))
        << qPrintable(run.err);
    // Two line ends mean one refusal and one total line, with no further message between them.
    EXPECT_EQ(run.err.count(u'\n'), 2);
    const QStringList pages = PdfPages(pdf);
    // Asserted rather than expected, since the checks below index the first page and the one
    // before last.
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(Squeezed(pages[0]).contains(u"基桩一览（共"_s));
    EXPECT_TRUE(Squeezed(pages[pages.size() - 2]).contains(u"基桩计算结果汇总"_s));
    EXPECT_TRUE(Squeezed(pages.back()).contains(u"结论"_s));

    // The Word file of two piles by name, in the list's order; Qu and Ra as compute gives them.
    const QString docx = dir.filePath(u"two.DOCX"_s);
    // Three things are tried at once: a suffix in capitals, a space after the comma, and names
    // given against the list's order. Z7 is not among the chosen piles, so the status is 0.
    const CliRun two = Cli({u"report"_s, kExample, u"-o"_s, docx, u"--piles"_s, u"Z4, Z2"_s});
    EXPECT_EQ(two.exit, 0) << qPrintable(two.err);
    // The three check results add up to the number of piles (0 + 0 + 2 = 2). The last figure is
    // counted apart from them, so a pile can be both unchecked and in it.
    EXPECT_EQ(two.err, u"共 2 根桩：满足 0 根，不满足 0 根，未验算 2 根；超规 1 根\n"_s);
    EXPECT_EQ(PileHeadings(docx), QStringList({u"基桩 Z2"_s, u"基桩 Z4"_s, u"基桩计算结果汇总"_s}));
    const QString csv = dir.filePath(u"results.csv"_s);
    // Compute takes the whole list, Z7 included, hence status 1 although the results file is
    // written.
    ASSERT_EQ(Cli({u"compute"_s, kExample, u"-o"_s, csv}).exit, 1);
    QFile results(csv);
    ASSERT_TRUE(results.open(QIODevice::ReadOnly));
    // Results are keyed by their first cell, the pile's name. Lines of two cells or fewer, such as
    // the empty one after the last line end, are skipped.
    std::map<QString, QStringList> computed;
    for (const QString& line : QString::fromUtf8(results.readAll()).split(u'\n'))
        if (const QStringList cells = line.trimmed().split(u','); cells.size() > 2)
            computed[cells[0]] = cells;
    const QJsonArray cover = CoverPiles(docx);
    // A heading row and the two chosen piles; the loop therefore starts at 1.
    ASSERT_EQ(cover.size(), 3);
    for (qsizetype i = 1; i < cover.size(); ++i) {
        const QJsonArray row = cover[i].toArray();
        // Looking up a name that compute did not write inserts an empty list, and the size check
        // on the next line stops the test before any cell is indexed.
        const QStringList& c = computed[row[0].toString()];
        ASSERT_EQ(c.size(), 6) << qPrintable(row[0].toString());
        // Both sides are parsed from text and compared as numbers, so 5890 and 5890.00 would agree
        // while a differing digit would not.
        EXPECT_EQ(row[4].toString().toDouble(), c[1].toDouble()) << "Qu of " << qPrintable(row[0].toString());
        EXPECT_EQ(row[5].toString().toDouble(), c[2].toDouble()) << "Ra of " << qPrintable(row[0].toString());
        EXPECT_EQ(row[6].toString(), c[4] == u"0"_s ? u"未验算；合规"_s : u"未验算；超规"_s);
    }
}

TEST(ReportCli, RefusesWhatItCannotWrite) {
    QTemporaryDir dir;
    // An empty err means that only the status is checked, as for the pile list that does not
    // exist.
    struct Case {
        QStringList args;
        QString err;
    };
    const QString out = dir.filePath(u"r.pdf"_s);
    const Case cases[] = {
        {{u"report"_s, kExample, u"-o"_s, dir.filePath(u"r.txt"_s)},
         u"ormolan-cli：报告文件应以 .pdf 或 .docx 结尾："_s + dir.filePath(u"r.txt"_s) + u"\n"_s},
        {{u"report"_s, kExample, u"-o"_s, out, u"--piles"_s, u"Z1,ZH9"_s},
         kExample + u": 没有名为“ZH9”的桩\n"_s},
        {{u"report"_s, kExample, u"-o"_s, out, u"--piles"_s, u","_s},
         u"ormolan-cli：--piles 应给出桩名，以逗号分隔\n"_s},
        {{u"compute"_s, kExample, u"-o"_s, dir.filePath(u"c.csv"_s), u"--piles"_s, u"Z1"_s},
         u"ormolan-cli：--piles 只用于 report 命令\n用 ormolan-cli --help 查看用法。\n"_s},
        {{u"report"_s, dir.filePath(u"none.csv"_s), u"-o"_s, out}, {}},
    };
    for (const Case& c : cases) {
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.exit, 2) << qPrintable(c.args.join(u' '));
        if (!c.err.isEmpty()) {
            EXPECT_EQ(run.err, c.err);
        }
        // The cases share this path, so a report left behind by one would also fail those after
        // it.
        EXPECT_FALSE(QFile::exists(out));
    }
    // A folder in the file's place: named in the message, nothing written.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"占用.docx"_s));
    // The folder's name ends in .docx and so passes the suffix rule; the refusal has to come from
    // the attempt to write.
    const CliRun blocked =
        Cli({u"report"_s, kExample, u"-o"_s, dir.filePath(u"占用.docx"_s), u"--piles"_s, u"Z1"_s});
    EXPECT_EQ(blocked.exit, 2);
    EXPECT_TRUE(blocked.err.contains(dir.filePath(u"占用.docx"_s))) << qPrintable(blocked.err);
}

TEST(ReportCli, ProjectFileWithItsInformation) {
    ormolan::testing::DirectBooks books;
    for (const CapacityRequest& request : report_piles::Requests())
        books.Compute(request, u"计算时间：2026/12/25 9:00:00"_s);
    // The values go in by position, in the order of the struct's members, which is not the order
    // of the cover's lines. Members not given stay empty and appear below as labels with nothing
    // after them.
    books.document.info = {u"滨江花园二期"_s, u"GC-2026-017"_s, u"3号楼"_s, u"华东建筑设计研究院"_s,
                           u"张工"_s,         u"李工"_s,        u"王工"_s,  u"2026-12-25"_s};
    QTemporaryDir dir;
    const QString project = dir.filePath(u"工程一.ormolan"_s);
    ASSERT_TRUE(WriteProjectFile(project, books.document).ok());
    const QString docx = dir.filePath(u"r.docx"_s);
    const CliRun run = Cli({u"report"_s, project, u"-o"_s, docx, u"--piles"_s, u"ZH2,ZH12"_s});
    EXPECT_EQ(run.exit, 0) << qPrintable(run.err);
    // ZH2 comes before ZH12, which a plain text sort would turn round.
    EXPECT_EQ(PileHeadings(docx), QStringList({u"基桩 ZH2"_s, u"基桩 ZH12"_s, u"基桩计算结果汇总"_s}));
    const QJsonObject read = ReadDocx(docx);
    const QJsonArray sign = read[u"body"_s].toArray();
    // A sign line is a table row of two cells, label and value, joined here into one string. Body
    // items without rows give an empty array and add nothing.
    QStringList signed_;
    for (const auto& v : sign)
        for (const QJsonArray rowList = v.toObject()[u"rows"_s].toArray(); const auto& row : rowList)
            if (row.toArray().size() == 2)
                signed_ << row.toArray()[0].toString() + row.toArray()[1].toString();
    EXPECT_EQ(signed_,
              QStringList({u"项目名称：滨江花园二期"_s, u"项目编号：GC-2026-017"_s, u"子项名称：3号楼"_s,
                           u"图    号："_s, u"设计单位：华东建筑设计研究院"_s, u"勘察报告："_s,
                           u"报告编号："_s, u"设 计 人：张工"_s, u"校 对 人：李工"_s, u"审 核 人：王工"_s,
                           u"审 定 人："_s, u"专业负责人："_s, u"日    期：2026-12-25"_s}));
    EXPECT_TRUE(read[u"sections"_s].toArray()[1].toObject()[u"header"_s].toString().startsWith(
        u"项目名称：滨江花园二期\t"_s));
}

TEST(ReportCli, ChecksOfThePileListReachTheReport) {
    // A pile with its soil rows and loads in the list's own columns; a pile without beside it.
    QTemporaryDir dir;
    const QString csv = dir.filePath(u"checks.csv"_s);
    // A soil row repeats the pile's name and fills only lr, qsir and kind: 10 and 40, then 5 and
    // 60. Loads and concrete stand in the pile's first row. Z2 has the same section and socket as
    // Z1 but neither soil nor loads.
    ASSERT_TRUE(WriteBytes(
        csv,
        "pile,section,d,c,mode,basis,coefficient,precision,layer,lr,weathering,integrity,kv,frk,qpr,qsir,"
        "kind,Nk,Nk_max,N,concrete,psi_c,spiral,As,steel\n"
        "Z1,圆桩,1000,,人工指定,,,个位取整,1,1,,,,,9000,800,,4000,,8000,C35,0.75,1,8042,HRB400\n"
        "Z1,,,,,,,,,10,,,,,,40,土,,,,,,,,\n"
        "Z1,,,,,,,,,5,,,,,,60,土,,,,,,,,\n"
        "Z2,圆桩,1000,,人工指定,,,个位取整,1,1,,,,,9000,800,,,,,,,,,\n"));
    const QString pdf = dir.filePath(u"checks.pdf"_s);
    const CliRun run = Cli({u"report"_s, csv, u"-o"_s, pdf});
    ASSERT_EQ(run.exit, 0) << qPrintable(run.err);
    QString z1, z2;
    for (const QString& page : PdfPages(pdf)) {
        const QString text = Squeezed(page);
        // Text is appended because a pile's calculation may run over several pages; a page naming
        // both piles goes into both strings.
        if (text.contains(u"基桩Z1"_s)) z1 += text;
        if (text.contains(u"基桩Z2"_s)) z2 += text;
    }
    // Qss = π × 1.0 × (10 × 40 + 5 × 60) on the socket's 9581.86 kN.
    EXPECT_TRUE(z1.contains(u"Qss=μs·Σqsik·li=3.141593×(40.00×10.00+60.00×5.00)=2199.11kN"_s))
        << qPrintable(z1);
    // The total is formed from unrounded terms: the printed ones add up to 11780.96, while
    // 2199.115 + 2513.274 + 7068.583 gives 11780.97.
    EXPECT_TRUE(z1.contains(u"Qu=Qss+Qsr+Qpr=2199.11+2513.27+7068.58=11780.97kN"_s));
    // Nk against Ra as adopted at the pile's precision (个位取整).
    EXPECT_TRUE(z1.contains(u"Ra按所选精度取值（个位取整）：Ra=5890kN"_s));
    // Half of 11780.97 is 5890.49, adopted as 5890, and 4000 / 5890 = 0.679 prints as 0.68.
    EXPECT_TRUE(z1.contains(u"Nk/Ra=4000.00/5890=0.68，满足"_s));
    EXPECT_TRUE(z1.contains(u"按式(5.8.2-1)计入纵向主筋：N≤ψc·fc·Aps+0.9·fy'·As'"_s));
    EXPECT_TRUE(z1.contains(u"fc=16.7N/mm2（C35，GB50010-2010表4.1.4-1）"_s));
    EXPECT_TRUE(z2.contains(u"Qu=Qsr+Qpr=2513.27+7068.58=9581.86kN"_s));
    // Z2 gives no loads, so its calculation must not contain the heading of the checks.
    EXPECT_FALSE(z2.contains(u"4验算"_s));
    EXPECT_EQ(run.err, u"共 2 根桩：满足 1 根，不满足 0 根，未验算 1 根；超规 2 根\n"_s);
}

// --info FILE.json: the project dialog's fields by their keys. compute --project writes them
// into the project (over the input project's own), report prints them; a field the file does
// not give keeps the project's. What the file holds wrong is refused, naming the file and the
// key, and nothing is written.
TEST(ReportCli, InfoFileGivesTheProjectInformation) {
    QTemporaryDir dir;
    const QString info = dir.filePath(u"info.json"_s);
    ASSERT_TRUE(WriteBytes(
        info,
        u"{\"projectName\": \"滨江花园二期\", \"designer\": \"王工\", \"date\": \"2026/12/25\", "
        "\"surveyReport\": \"岩土工程详细勘察报告\", \"overview\": \"拟建18层住宅。\\n桩基础。\"}"_s
            .toUtf8()));
    const QString project = dir.filePath(u"p.ormolan"_s);
    const CliRun computed = Cli({u"compute"_s, kExample, u"-o"_s, dir.filePath(u"r.csv"_s), u"--project"_s,
                                 project, u"--info"_s, info});
    EXPECT_EQ(computed.exit, 1) << qPrintable(computed.err);  // the example's refused pile
    const ProjectReading written = ReadProjectFile(project);
    ASSERT_TRUE(written.ok()) << qPrintable(written.error);
    // Fields not set here stay empty, and the comparison covers the whole information, so a value
    // landing in a wrong field fails too.
    ProjectInfo expected;
    expected.projectName = u"滨江花园二期"_s;
    expected.designer = u"王工"_s;
    // The file gives the date with slashes; the project holds it with hyphens.
    expected.date = u"2026-12-25"_s;
    expected.surveyReport = u"岩土工程详细勘察报告"_s;
    expected.overview = u"拟建18层住宅。\n桩基础。"_s;
    EXPECT_TRUE(written.document->info == expected);

    // From that project, another file replaces one field and keeps the others.
    const QString other = dir.filePath(u"other.json"_s);
    ASSERT_TRUE(WriteBytes(other, u"{\"designer\": \"孙工\", \"checker\": \"李工\"}"_s.toUtf8()));
    const QString again = dir.filePath(u"again.ormolan"_s);
    // The input is now the project and the status is 0: no pile is refused this time, unlike with
    // the list.
    ASSERT_EQ(Cli({u"compute"_s, project, u"-o"_s, dir.filePath(u"r2.csv"_s), u"--project"_s, again,
                   u"--info"_s, other})
                  .exit,
              0);
    expected.designer = u"孙工"_s;
    expected.checker = u"李工"_s;
    const ProjectReading rewritten = ReadProjectFile(again);
    ASSERT_TRUE(rewritten.ok()) << qPrintable(rewritten.error);
    EXPECT_TRUE(rewritten.document->info == expected);

    // The example of examples/ on the cover.
    const QString example = dir.filePath(u"example.pdf"_s);
    EXPECT_EQ(Cli({u"report"_s, kExample, u"-o"_s, example, u"--info"_s,
                   QStringLiteral(ORMOLAN_EXAMPLES "/info.json")})
                  .exit,
              1);
    // value(0) yields an empty string when the PDF has no pages, so the checks below fail instead
    // of indexing past the end.
    const QString cover = Squeezed(PdfPages(example).value(0));
    EXPECT_TRUE(cover.contains(u"审定人：赵工"_s)) << qPrintable(cover);
    EXPECT_TRUE(cover.contains(u"报告编号：KC-2026-088"_s));

    struct Case {
        QByteArray json;
        QString message;
    };
    // Keys are matched by case, values must be text, and a tab is refused in a name although the
    // overview above may hold a line break. The last text breaks off after its colon, the 12th
    // byte, with one space behind it.
    const Case cases[] = {
        {R"({"projectname": "x"})",
         u"项目信息没有字段 projectname（字段有 "
         u"projectName、projectNumber、subitemName、drawingNumber、designUnit、"
         "surveyReport、surveyReportNumber、designer、checker、reviewer、approver、disciplineLead、date、overview）"_s},
        {"{\"designer\": 3}", u"项目信息的字段 designer 应为文字"_s},
        {"{\"designer\": \"王\\t工\"}", u"项目信息的字段 designer 含有控制字符"_s},
        {"[\"designer\"]", u"应为一个 JSON 对象，如 {\"projectName\": \"…\"}"_s},
        {"{\"designer\": ", u"文件不完整（在第 12 个字节处中断）"_s},
    };
    const QString out = dir.filePath(u"refused.pdf"_s);
    for (const Case& c : cases) {
        // The same file is rewritten for each case. Status 2 rather than the example's usual 1
        // shows that the information file stops the run as a whole.
        ASSERT_TRUE(WriteBytes(info, c.json));
        const CliRun run = Cli({u"report"_s, kExample, u"-o"_s, out, u"--info"_s, info});
        EXPECT_EQ(run.exit, 2) << c.json.constData();
        EXPECT_EQ(run.err.toStdString(),
                  (info + u": 项目信息文件有误："_s + c.message + u'\n').toStdString());
        EXPECT_FALSE(QFile::exists(out));
    }
    const CliRun missing =
        Cli({u"report"_s, kExample, u"-o"_s, out, u"--info"_s, dir.filePath(u"none.json"_s)});
    EXPECT_EQ(missing.exit, 2);
    EXPECT_EQ(missing.err, dir.filePath(u"none.json"_s) + u": 无法读取文件：文件不存在\n"_s);
    // The file passed here was accepted earlier, so the refusal concerns the option without
    // --project and not the contents.
    const CliRun alone =
        Cli({u"compute"_s, kExample, u"-o"_s, dir.filePath(u"r3.csv"_s), u"--info"_s, other});
    EXPECT_EQ(alone.exit, 2);
    EXPECT_TRUE(
        alone.err.startsWith(u"ormolan-cli：compute 的 --info 是 --project 写出的项目文件的项目信息"_s))
        << qPrintable(alone.err);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"r3.csv"_s)));
    const CliRun optimize =
        Cli({u"optimize"_s, kExample, u"-o"_s, dir.filePath(u"c.csv"_s), u"--info"_s, other});
    EXPECT_EQ(optimize.exit, 2);
    EXPECT_TRUE(optimize.err.startsWith(u"ormolan-cli：--info 只用于 "_s)) << qPrintable(optimize.err);
}
