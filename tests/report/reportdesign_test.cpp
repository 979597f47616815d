// 设计结果 in the calculation report: the designed piles (and only they) in a table with the
// design settings; read from the document, and from the PDF and the Word file that ormolan-cli
// writes of a project it designed, against the design table of the same run.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "book/csv.h"
#include "optimize/loaddesign.h"
#include "report/calcreport.h"
#include "report/designreport.h"
#include "report/reportparts.h"
#include "report_tools.h"
#include "screen/designtexts.h"

using namespace ormolan;
using namespace ormolan::report;
using namespace report_tools;
using namespace Qt::Literals::StringLiterals;

namespace {

// d = 1000 in one rock row of frk 30, 两位小数, carrying Nk: at 2.0 m Ra = 10053.10.
ReportPile Pile(const QString& name, const char* lr, const char* nk, const char* n = "") {
    CapacityRequest r;
    r.sizeText1 = u"1000"_s;
    r.sizeText2 = u"0"_s;
    r.precision = ResultPrecision::TwoDecimals;
    r.layers = {{u"1"_s, QString::fromUtf8(lr), {}, {}, {}, u"30"_s, {}, {}}};
    r.checks.nk = QString::fromUtf8(nk);
    r.checks.n = QString::fromUtf8(n);
    const DesignReading reading = ReadPileDesign(r);
    EXPECT_TRUE(reading.ok()) << name.toStdString();
    return {name, reading.design, Evaluate(reading.design).result};
}

QStringList Texts(const Section& section) {
    QStringList out;
    for (const Block& block : section.blocks) {
        if (const auto* h = std::get_if<Heading>(&block)) out << u"# "_s + h->text;
        if (const auto* p = std::get_if<Paragraph>(&block)) out << PlainText(p->runs);
        if (const auto* t = std::get_if<Table>(&block))
            for (const TableRow& row : t->rows) {
                QStringList cells;
                for (const Cell& c : row) cells << PlainText(c.runs);
                out << cells.join(u'|');
            }
    }
    return out;
}

// The texts of the section with the heading, empty where there is none.
QStringList SectionTexts(const Document& document, const QString& heading) {
    for (const Section& section : document.sections)
        if (QStringList texts = Texts(section); texts.contains(u"# "_s + heading)) return texts;
    return {};
}

}  // namespace

// The designed piles and the settings they were designed with; a pile not designed is not in
// it, and a report without a designed pile has no such part.
TEST(ReportDesign, TheDesignedPilesAndTheSettings) {
    auto settings = std::make_shared<LoadDesignTexts>(DefaultLoadDesignTexts());
    std::vector<ReportPile> piles{Pile(u"P1"_s, "2.0", "10000"), Pile(u"P2"_s, "1.0", "5000"),
                                  Pile(u"P3"_s, "0.26", "5000", "8000")};
    piles[0].designSettings = settings;
    piles[2].designSettings = settings;
    const Document document = BuildCalculationReport({}, piles, u"Ormolan"_s);
    EXPECT_EQ(
        SectionTexts(document, u"设计结果"_s).join(u'\n').toStdString(),
        (QStringList{
             u"# 设计结果"_s,
             u"1. 下列 2 "
             u"根基桩的截面尺寸与嵌岩深度按荷载设计：每一试算截面尺寸自嵌岩深度下限起按步长逐一试算至上限，"
             u"取各项验算（Nk ≤ Ra、Nk,max ≤ 1.2Ra、N ≤ 桩身承载力，Ra 为采用值）均满足的最短嵌岩深度；"
             u"各截面尺寸中相对造价最低者采用（相同时取桩长较短者，再取尺寸较小者）。"_s,
             u"2. 试算截面尺寸（mm）：600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500, 1600, 1800, "
             u"2000, "
             u"2200, 2500。"_s,
             u"3. 嵌岩深度：步长 0.1 m；下限为 0.2d 且不小于 0.2 m，岩面倾斜时 0.4d 且不小于 0.5 m（JGJ "
             u"94-2008 "
             u"第3.3.3条第6款，d 为桩径，矩形桩为短边）；上限为 5d，且不超出持力层层底与钻孔孔底。"_s,
             u"4. 相对造价 = wc·Ap·L + wr·Ap·hr，wc = 1（每 m3 桩身混凝土），wr = 3（每 m3 嵌岩钻进）；Ap 以 "
             u"m2 "
             u"计，L、hr 以 m 计，L 未知时取 hr。相对造价仅用于比较方案。"_s,
             u"基桩|截面|尺寸 (mm)|hr (m)|L (m)|Ra (kN)|Nk / Ra|Nk,max / 1.2Ra|N / 桩身承载力|相对造价"_s,
             // 4·0.785398·2.0 and 4·0.785398·0.26: hr counted as the length where none is known.
             u"P1|圆桩|1000|2.00|-|10053.10|0.99|-|-|6.28"_s,
             u"P3|圆桩|1000|0.26|-|6773.27|0.74|-|0.95|0.82"_s,  // 8000 / (0.75·14.3·785398 N)
             u"注：hr、Ra 与比值为桩布置在钻孔上时其控制钻孔（Ra 最小者）的值，L 为各钻孔中最长者；Ra 按各桩的计算精度取值。"_s,
         })
            .join(u'\n')
            .toStdString());
    // The socket's bounds cite JGJ 94-2008 第 3.3.3 条 in 设计依据.
    EXPECT_TRUE(StandardsUsed(piles).at(1).contains(u"第 3.3.3 条（嵌岩深度）"_s))
        << StandardsUsed(piles).at(1).toStdString();
    EXPECT_TRUE(SectionTexts(BuildCalculationReport({}, {piles[1]}, u"Ormolan"_s), u"设计结果"_s).isEmpty());

    // The settings as set: the pile's size kept, the maximum in metres, other weights; and
    // settings that do not read are said, with no cost.
    settings->keepSize = true;
    settings->maximum = u"8"_s;
    settings->costConcrete = u"2"_s;
    const QStringList kept =
        SectionTexts(BuildCalculationReport({}, {piles[0]}, u"Ormolan"_s), u"设计结果"_s);
    ASSERT_EQ(kept.size(), 8);
    EXPECT_EQ(kept[2], u"2. 截面尺寸：保持各桩的尺寸。"_s);
    EXPECT_TRUE(kept[3].endsWith(u"上限为 8 m，且不超出持力层层底与钻孔孔底。"_s)) << kept[3].toStdString();
    EXPECT_TRUE(kept[4].startsWith(u"4. 相对造价 = wc·Ap·L + wr·Ap·hr，wc = 2（"_s)) << kept[4].toStdString();
    EXPECT_EQ(kept[6], u"P1|圆桩|1000|2.00|-|10053.10|0.99|-|-|7.85"_s);  // (2 + 3)·0.785398·2.0
    settings->step = u"0"_s;
    const QStringList bad = SectionTexts(BuildCalculationReport({}, {piles[0]}, u"Ormolan"_s), u"设计结果"_s);
    ASSERT_EQ(bad.size(), 6);
    EXPECT_EQ(bad[2], u"2. 按荷载设计设置有误（嵌岩深度步长应大于0），相对造价未列出。"_s);
    EXPECT_EQ(bad[4], u"P1|圆桩|1000|2.00|-|10053.10|0.99|-|-|-"_s);
}

namespace {

struct CliRun {
    int exit = -1;
    QString err;
};

CliRun Cli(const QStringList& args, const QString& dir) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"QT_QPA_PLATFORM"_s);
    QStringList inDir;
    for (const QString& a : args) inDir << (a.contains(u'.') && !a.startsWith(u'-') ? dir + u'/' + a : a);
    const Ran ran = Spawn(QStringLiteral(ORMOLAN_CLI), inDir, environment);
    return {ran.exit, QString::fromUtf8(ran.err)};
}

bool Write(const QString& path, const QString& text) {
    return WriteBytes(path, text.toUtf8());
}

}  // namespace

// The command line designs a project and writes it (typed piles and placed ones, one with no
// design); its report, as PDF and as Word, has the designed piles' rows with the design
// table's values, and the others not. A picture of the page: calcreport-pdf-design.png.
TEST(ReportDesign, TheReportOfADesignedProjectAsPdfAndWord) {
    QTemporaryDir dir;
    ASSERT_TRUE(Write(dir.filePath(u"strata.csv"_s),
                      u"stratum,name,kind,qsik,weathering,integrity,kv,frk,qpr,qsir\n"
                      u"①,杂填土,土,,,,,,,\n"
                      u"⑤,中风化砂岩,岩,,,,,30,,\n"
                      u"⑥,强风化泥岩,岩,,,,,15,,\n"_s));
    ASSERT_TRUE(Write(dir.filePath(u"boreholes.csv"_s),
                      u"borehole,ground_level,x,y,stratum,bottom_depth\n"
                      u"ZK1,0.00,,,①,20.0\n"
                      u"ZK1,,,,⑤,21.5\n"
                      u"ZK1,,,,⑥,30.0\n"_s));
    ASSERT_TRUE(Write(dir.filePath(u"piles.csv"_s),
                      u"pile,section,d,precision,lr,frk,Nk,borehole,top_level,bearing,socket\n"
                      u"T1,圆桩,1000,两位小数,1,30,10000,,,,\n"
                      u"P1,圆桩,1000,两位小数,,,9000,ZK1,0.00,⑤,0.5\n"
                      u"P2,圆桩,1000,两位小数,,,9500,ZK1,0.00,⑤,0.5\n"_s));
    const CliRun designed = Cli(
        {u"design"_s, u"piles.csv"_s, u"-o"_s, u"design.csv"_s, u"--diameters"_s, u"keep"_s, u"--strata"_s,
         u"strata.csv"_s, u"--boreholes"_s, u"boreholes.csv"_s, u"--project"_s, u"designed.ormolan"_s},
        dir.path());
    ASSERT_EQ(designed.exit, 1) << designed.err.toStdString();  // P2 has none
    const CsvReading csv = ReadCsvFile(dir.filePath(u"design.csv"_s));
    ASSERT_TRUE(csv.ok());
    ASSERT_EQ(csv.records.size(), 4u);
    // The report's row of a row of the design table.
    const auto row = [](const QStringList& f) {
        const auto dash = [](const QString& t) { return t.isEmpty() ? u"-"_s : t; };
        return QStringList{f[0], f[2], f[3], f[5], dash(f[7]), f[8], f[9], dash(f[10]), dash(f[11]), f[12]};
    };
    const QStringList t1 = row(csv.records[1].fields), p1 = row(csv.records[2].fields);
    EXPECT_EQ(t1.join(u'|'), u"T1|圆桩|1000|2.00|-|10053.10|0.99|-|-|6.28"_s);
    EXPECT_EQ(p1.join(u'|'), u"P1|圆桩|1000|1.50|21.50|9110.62|0.99|-|-|20.42"_s);
    EXPECT_TRUE(csv.records[3].fields[3].isEmpty());

    for (const QString& name : {u"report.pdf"_s, u"report.docx"_s}) {
        const CliRun run = Cli({u"report"_s, u"designed.ormolan"_s, u"-o"_s, name}, dir.path());
        ASSERT_EQ(run.exit, 0) << run.err.toStdString();
    }
    const QStringList pages = PdfPages(dir.filePath(u"report.pdf"_s));
    qsizetype page = -1;
    for (qsizetype i = 0; i < pages.size(); ++i)
        if (Squeezed(pages[i]).contains(u"设计结果1.下列2根基桩"_s)) page = i;
    ASSERT_GE(page, 0);
    const QString text = Squeezed(pages[page]);
    EXPECT_TRUE(text.contains(t1.join(QString()))) << pages[page].toStdString();
    EXPECT_TRUE(text.contains(p1.join(QString()))) << pages[page].toStdString();
    EXPECT_FALSE(text.contains(u"P2圆桩"_s));
    EXPECT_TRUE(Squeezed(pages.join(QString())).contains(u"第3.3.3条（嵌岩深度）"_s));

    // The Word file's rows of the first table after the heading 设计结果.
    QStringList rows;
    bool inPart = false;
    for (const QJsonArray vList = ReadDocx(dir.filePath(u"report.docx"_s))[u"body"_s].toArray();
         const auto& v : vList) {
        const QJsonObject block = v.toObject();
        if (block[u"style"_s] == u"Heading 1"_s && block[u"text"_s] == u"设计结果"_s) inPart = true;
        if (!inPart || block[u"rows"_s].toArray().isEmpty()) continue;
        for (const QJsonArray rList = block[u"rows"_s].toArray(); const auto& r : rList) {
            QStringList cells;
            for (const QJsonArray cellList = r.toArray(); const auto& cell : cellList)
                cells << cell.toString();
            rows << cells.join(u'|');
        }
        break;
    }
    EXPECT_EQ(
        rows.join(u'\n').toStdString(),
        (u"基桩|截面|尺寸 (mm)|hr (m)|L (m)|Ra (kN)|Nk / Ra|Nk,max / 1.2Ra|N / 桩身承载力|相对造价\n"_s +
         t1.join(u'|') + u'\n' + p1.join(u'|'))
            .toStdString());

    const QString folder = qEnvironmentVariable("ORMOLAN_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    const QString n = QString::number(page + 1);
    RunTool(u"pdftoppm"_s,
            {u"-png"_s, u"-r"_s, u"60"_s, u"-f"_s, n, u"-l"_s, n, u"-singlefile"_s,
             dir.filePath(u"report.pdf"_s), QDir(folder).filePath(u"calcreport-pdf-design"_s)});
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(u"calcreport-pdf-design.png"_s)));
}
