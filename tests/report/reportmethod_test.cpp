// JGJ 94-2008 article 5.3.9 in the calculation report: its section with Qsk, hr/d, the source
// of ζr, Qrk, Quk and Ra, the table of both methods with the adopted one marked, the adopted
// Ra and verdict on the cover and in the summary; read back from the PDF and the Word file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include "book/textcolumns.h"
#include "report/calcreport.h"
#include "report/docxwriter.h"
#include "report/methodsection.h"
#include "report/pdfrenderer.h"
#include "report/reportparts.h"
#include "report_piles.h"
#include "report_tools.h"

using namespace ormolan;
using namespace ormolan::report;
using namespace report_tools;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs with subscripts marked: "Q_{sk}", bold as "**text**".
QString Marked(const Runs& runs) {
    QString out;
    for (const Run& run : runs) {
        switch (run.style) {
            case RunStyle::Normal:
                out += run.text;
                break;
            case RunStyle::Bold:
                out += u"**"_s + run.text + u"**"_s;
                break;
            case RunStyle::Subscript:
                out += u"_{"_s + run.text + u'}';
                break;
            case RunStyle::Superscript:
                out += u"^{"_s + run.text + u'}';
                break;
        }
    }
    return out;
}

// The lines of the blocks of a pile's section (tables row by row, cells joined by " | ").
QStringList Lines(const std::vector<Block>& blocks) {
    QStringList lines;
    for (const Block& block : blocks) {
        if (const auto* h = std::get_if<Heading>(&block)) {
            lines << QString(h->level, u'#') + u' ' + h->text;
        } else if (const auto* p = std::get_if<Paragraph>(&block)) {
            lines << Marked(p->runs);
        } else if (const auto* t = std::get_if<Table>(&block)) {
            for (const TableRow& row : t->rows) {
                QStringList cells;
                for (const Cell& cell : row) cells << Marked(cell.runs);
                lines << cells.join(u" | "_s);
            }
        }
    }
    return lines;
}

// A round pile of one rock layer (lr m, frk MPa) adopting `method` (0, 1, 2) with `process`.
CapacityRequest Pile(const char* d, const char* lr, const char* frk, int method, int process = 0,
                     SectionType section = SectionType::Round) {
    CapacityRequest r =
        report_piles::Request(section, d, section == SectionType::Round ? "0" : "500",
                              ResistanceMode::Interpolated, InterpolationBasis::RockStrength, false,
                              ResultPrecision::Units, {report_piles::Layer(1, lr, "", "", "", frk, "", "")});
    r.checks.method = {CapacityMethod(method), PileProcess(process)};
    return r;
}

// ZH1: the exam's pile (d 0.8 m, 3.2 m at 7.2 MPa) with 10 m of soil at 60 kPa, the smaller Ra;
// ZH2: hard rock at hr/d = 0.8333, bored dry, JGJ 94-2008 chosen; ZH3: 1 m at 40 and 1 m at
// 22.5 MPa, between the rows; ZH4: beyond the hard row; ZH5: an ellipse (不适用); ZH6: JGJ/T 72-2017 alone.
std::vector<ReportPile> MethodPiles() {
    std::vector<CapacityRequest> requests;
    CapacityRequest exam = Pile("800", "3.2", "7.2", 2);
    exam.checks.soilOn = true;
    exam.checks.soil = {{u"粉质黏土"_s, u"10"_s, u"60"_s}};
    exam.checks.nk = u"3400"_s;
    requests.push_back(exam);
    requests.push_back(Pile("1200", "1.0", "40", 1, 1));
    CapacityRequest between = Pile("1000", "1", "40", 2);
    between.layers.push_back(report_piles::Layer(2, "1", "", "", "", "22.5", "", ""));
    requests.push_back(between);
    requests.push_back(Pile("1000", "5.2", "40", 1));
    requests.push_back(Pile("800", "3.2", "7.2", 2, 0, SectionType::Elliptical));
    requests.push_back(Pile("800", "3.2", "7.2", 0));
    return report_piles::Piles(requests);
}

// The lines of the document's section whose first level-1 heading is `title`.
QStringList SectionLines(const Document& document, const QString& title) {
    for (const Section& section : document.sections)
        for (const Block& block : section.blocks)
            if (const auto* h = std::get_if<Heading>(&block); h && h->level == 1) {
                if (h->text == title) return Lines(section.blocks);
                break;
            }
    ADD_FAILURE() << "no section " << qPrintable(title);
    return {};
}
QStringList PileLines(const Document& document, std::size_t index) {
    return SectionLines(document, u"基桩 ZH"_s + QString::number(index + 1));
}

// The lines of pile `index` from its section "按JGJ 94-2008第5.3.9条" on (its verdict and
// checks after it).
QStringList Jgj94Lines(const Document& document, std::size_t index) {
    QStringList out;
    bool in = false;
    for (const QString& line : PileLines(document, index)) {
        if (line.startsWith(u"## "_s) && line.contains(QString::fromUtf16(kJgj94SectionTitle))) in = true;
        if (in) out << line;
    }
    return out;
}

const ProjectInfo kInfo{u"滨江花园二期"_s, u"GC-2026-017"_s, {}, {}, {}, {}, {}, {}};

TEST(ReportMethod, TheSectionOfTheExamsPile) {
    const std::vector<ReportPile> piles = MethodPiles();
    ASSERT_EQ(piles.size(), 6u);
    const Document document = BuildCalculationReport(kInfo, piles, u"Ormolan 1.2.3"_s);
    // From the section on: its checks against the adopted Ra as printed, then the verdict.
    EXPECT_EQ(
        Jgj94Lines(document, 0).join(u'\n').toStdString(),
        (QStringList{
             u"## 4 按JGJ 94-2008第5.3.9条"_s,
             u"桩端置于完整、较完整基岩的嵌岩桩单桩竖向极限承载力，由桩周土总极限侧阻力和嵌岩段总极限阻力组成（JGJ 94-2008 第5.3.9条）："_s,
             u"Q_{uk} = Q_{sk} + Q_{rk}　(5.3.9-1)，Q_{sk} = u·Σ q_{sik}·l_{i}　(5.3.9-2)，Q_{rk} = ζ_{r}·f_{rk}·A_{p}　(5.3.9-3)"_s,
             u"**（1）桩周土总极限侧阻力 Qsk**"_s,
             u"土层 | 土层名称 | l_{i} (m) | q_{sik} (kPa) | Q_{ski} = u·q_{sik}·l_{i} (kN)"_s,
             u"1 | 粉质黏土 | 10.00 | 60.00 | 1507.96"_s,
             u"Q_{sk} = u·Σ q_{sik}·l_{i} = 2.513274 × 60.00 × 10.00 = 1507.96 kN　（式 5.3.9-2，u 取桩身周长，q_{sik} 为土层的极限侧阻力标准值）"_s,
             u"**（2）嵌岩段总极限阻力 Qrk**"_s,
             u"h_{r} = 3.20 m（嵌岩段各层之和），d = 0.8 m，h_{r}/d = 3.20 / 0.8 = 4.0000"_s,
             u"frk = 7.2 MPa"_s,
             u"f_{rk} = 7.2 MPa ≤ 15 MPa，按表5.3.9极软岩、软岩一行取值"_s,
             u"极软岩、软岩一行：h_{r}/d = 4 为表列值，ζ_{r} = 1.48"_s,
             u"表5.3.9：ζ_{r} = 1.4800"_s,
             u"成桩工艺：泥浆护壁成桩，ζ_{r} = 1.4800（表列值）"_s,
             u"Q_{rk} = ζ_{r}·f_{rk}·A_{p} = 1.4800 × 7200 × 0.5026548 = 5356.29 kN　（式 5.3.9-3，f_{rk} 以 kPa 计）"_s,
             u"**（3）单桩竖向极限承载力标准值与特征值**"_s,
             u"Q_{uk} = Q_{sk} + Q_{rk} = 1507.96 + 5356.29 = 6864.25 kN　（式 5.3.9-1）"_s,
             u"R_{a} = Q_{uk} / K = 6864.25 / 2.00 = 3432.13 kN　（JGJ 94-2008 第5.2.2条，K = 2）"_s,
             u"**（4）两种方法的比较**"_s,
             u"方法 | 依据 | Q_{u} (kN) | R_{a} (kN) | 判定 | 采用"_s,
             u"JGJ/T 72-2017 | 第8.3.12条、第8.3.9条 | 6976.85 | 3488.42 | 合规 | "_s,
             u"JGJ 94-2008 | 第5.3.9条、第5.2.2条 | 6864.25 | 3432.13 | 合规 | 采用"_s,
             u"采用：两者取小，采用JGJ 94-2008，R_{a} = 3432.13 kN（按计算精度 3432 kN）"_s,
             u"## 5 验算"_s,
             u"R_{a} 取本桩的采用值（两者取小，采用JGJ 94-2008），按所选精度取值（个位取整）：R_{a} = 3432 kN"_s,
             u"**（1）单桩竖向承载力验算**　（JGJ 94-2008 第5.2.1条）"_s,
             u"轴心竖向力作用下 N_{k} ≤ R_{a}：N_{k} / R_{a} = 3400.00 / 3432 = 0.99，满足"_s,
             u"未给出 N_{k,max}，不作偏心竖向力作用下的验算"_s,
             u"验算结论：**满足**"_s,
             u"## 6 判定"_s,
             u"判定：**满足；合规**"_s,
             u"验算：满足（所作各项验算均满足）"_s,
             u"标准：合规。两者取小，采用JGJ 94-2008，ζr由表5.3.9取得。"_s,
         })
            .join(u'\n')
            .toStdString());
}

TEST(ReportMethod, TheSourceOfZetaAndTheOtherCases) {
    const std::vector<ReportPile> piles = MethodPiles();
    const Document document = BuildCalculationReport(kInfo, piles, u"Ormolan 1.2.3"_s);
    const auto has = [&](std::size_t pile, const QString& line) {
        const QStringList lines = Jgj94Lines(document, pile);
        EXPECT_TRUE(lines.contains(line)) << "ZH" << pile + 1 << " lacks " << qPrintable(line) << "\n"
                                          << qPrintable(lines.join(u'\n'));
    };
    // Hard rock between two columns, bored dry.
    has(1, u"f_{rk} = 40 MPa > 30 MPa，按表5.3.9较硬岩、坚硬岩一行取值"_s);
    has(1, u"较硬岩、坚硬岩一行：h_{r}/d = 0.8333 在 (0.5, 0.65)→(1, 0.81) 之间线性内插：ζ_{r} = 0.7567"_s);
    has(1, u"成桩工艺：干作业成桩（清底干净），ζ_{r} = 1.2 × 0.7567 = 0.9080"_s);
    has(1,
        u"表5.3.9注：表中数值适用于泥浆护壁成桩，对于干作业成桩（清底干净）和泥浆护壁成桩后注浆，ζr应取表列数值的1.2倍"_s);
    has(1, u"Q_{sk} = 0.00 kN（未计入土层侧阻力）"_s);
    // Between the rows, on the weaker layer.
    has(2, u"嵌岩段各层frk取最小值22.5 MPa（第 2 层）"_s);
    has(2, u"15 MPa < f_{rk} = 22.5 MPa ≤ 30 MPa，介于两行之间，按 f_{rk} 内插"_s);
    has(2, u"极软岩、软岩一行：h_{r}/d = 2 为表列值，ζ_{r} = 1.18"_s);
    has(2, u"较硬岩、坚硬岩一行：h_{r}/d = 2 为表列值，ζ_{r} = 0.90"_s);
    has(2,
        u"ζ_{r} = ζ_{软} + (f_{rk} - 15) / (30 - 15) × (ζ_{硬} - ζ_{软}) = 1.1800 + (22.5 - 15) / 15 × "
        u"(0.9000 - 1.1800) = 1.0400"_s);
    // Beyond the table: 超规 under this method, which the pile adopts.
    has(3,
        u"较硬岩、坚硬岩一行：hr/d = 5.20 大于表5.3.9较硬岩一行的最大值4.0，ζr按4.0取1.04（超出表列范围）"_s);
    has(3,
        u"**超出表列范围：**hr/d = 5.20 大于表5.3.9较硬岩一行的最大值4.0，ζr按4.0取1.04，按本方法为超规。"_s);
    has(3, u"JGJ 94-2008 | 第5.3.9条、第5.2.2条 | 32672.56 | 16336.28 | 超规 | 采用"_s);
    const QStringList zh4 = PileLines(document, 3);
    EXPECT_TRUE(
        zh4.contains(u"标准：超规。采用JGJ 94-2008，超出表5.3.9表列范围：hr/d = 5.20 "
                     u"大于表5.3.9较硬岩一行的最大值4.0，ζr按4.0取1.04。"_s))
        << qPrintable(zh4.join(u'\n'));
    // 不适用: the reason, and JGJ/T 72-2017 adopted.
    has(4, u"不适用：第5.3.9条按圆形桩径d取hr/d，非圆形截面不适用。"_s);
    has(4, u"JGJ 94-2008 | 第5.3.9条、第5.2.2条 | - | - | 不适用 | "_s);
    // JGJ/T 72-2017 alone: no section, the verdict as it always was.
    EXPECT_TRUE(Jgj94Lines(document, 5).isEmpty());
    EXPECT_TRUE(PileLines(document, 5).contains(u"## 4 判定"_s));

    // The cover names the standard and the adopted Ra and verdict of each pile; so does the
    // summary.
    const QStringList cover = Lines(document.sections[0].blocks);
    EXPECT_TRUE(cover.contains(
        u"采用标准：《高层建筑岩土工程勘察标准》(JGJ/T 72-2017)；《建筑桩基技术规范》(JGJ 94-2008)"_s));
    const QString ra4 = ReportValueText(piles[3].result.adopted.ra, 2);
    EXPECT_EQ(ra4, u"16336"_s);
    EXPECT_TRUE(cover.contains(u"ZH4 | 圆桩 | d = 1000 | 5.20 | "_s + ReportValueText(piles[3].result.qu, 2) +
                               u" | 16336 | 未验算；超规"_s))
        << qPrintable(cover.join(u'\n'));
    const QStringList summary = SectionLines(document, u"基桩计算结果汇总"_s);
    const auto row = std::find_if(summary.begin(), summary.end(),
                                  [](const QString& line) { return line.startsWith(u"ZH4 | "_s); });
    ASSERT_NE(row, summary.end());
    EXPECT_TRUE(row->contains(u" | 40715 | 16336 | - | 未验算；超规 | "_s)) << qPrintable(*row);

    // 结论 judges each pile by the method it adopts.
    const QStringList conclusion = SectionLines(document, u"结论"_s);
    EXPECT_TRUE(conclusion.contains(
        u"ZH4 | 16336 | 未验算；超规 | JGJ 94-2008：hr/d = 5.20 大于表5.3.9较硬岩一行的最大值4.0，ζr按4.0取1.04"_s))
        << qPrintable(conclusion.join(u'\n'));
    EXPECT_TRUE(conclusion.join(u'\n').contains(u"超规 1 根（ZH4）"_s)) << qPrintable(conclusion.join(u'\n'));

    // 设计依据 names the articles.
    const QStringList standards = StandardsUsed(piles);
    ASSERT_EQ(standards.size(), 2);
    EXPECT_TRUE(
        standards[1].startsWith(u"《建筑桩基技术规范》(JGJ 94-2008)：第 5.3.9 条（嵌岩桩单桩竖向极限承载力 "
                                u"Q_{uk} = Q_{sk} + Q_{rk}），第 5.2.2 条（R_a = Q_{uk} / K，K = 2）"_s))
        << qPrintable(standards[1]);
    EXPECT_EQ(StandardsUsed({piles[5]}).size(), 1);

    // A report of JGJ/T 72-2017 alone names it alone.
    const Document alone = BuildCalculationReport(kInfo, {piles[5]}, u"Ormolan 1.2.3"_s);
    EXPECT_TRUE(
        Lines(alone.sections[0].blocks).contains(u"采用标准：《高层建筑岩土工程勘察标准》(JGJ/T 72-2017)"_s));
}

// The section in both files: the PDF's text layer and the Word file's paragraphs and tables; and
// a picture of the section's page (into ORMOLAN_SCREENSHOT_DIR when set).
TEST(ReportMethod, ReadsBackFromThePdfAndTheWordFile) {
    const std::vector<ReportPile> piles = MethodPiles();
    const Document document = BuildCalculationReport(kInfo, piles, u"Ormolan 1.2.3"_s);
    QTemporaryDir dir;
    const PdfResult pdf = RenderPdf(document);
    ASSERT_TRUE(pdf.ok());
    const QString pdfPath = dir.filePath(u"report.pdf"_s), docxPath = dir.filePath(u"report.docx"_s);
    ASSERT_TRUE(WriteBytes(pdfPath, pdf.bytes));
    ASSERT_TRUE(WriteBytes(docxPath, RenderDocx(document).bytes));

    const QStringList pages = PdfPages(pdfPath);
    int sectionPage = 0;
    QString all;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        all += Squeezed(pages[i]);
        if (sectionPage == 0 && Squeezed(pages[i]).contains(u"基桩ZH1"_s) &&
            Squeezed(pages[i]).contains(u"4按JGJ94-2008第5.3.9条"_s))
            sectionPage = int(i) + 1;
    }
    EXPECT_GT(sectionPage, 0);
    for (const QString& text :
         {u"Qrk=ζr·frk·Ap=1.4800×7200×0.5026548=5356.29kN"_s, u"Ra=Quk/K=6864.25/2.00=3432.13kN"_s,
          u"JGJ94-2008第5.3.9条、第5.2.2条6864.253432.13合规采用"_s,
          u"hr/d=5.20大于表5.3.9较硬岩一行的最大值4.0，ζr按4.0取1.04"_s, u"嵌岩段各层frk取最小值22.5MPa"_s})
        EXPECT_TRUE(all.contains(text)) << qPrintable(text);

    const QJsonObject word = ReadDocx(docxPath);
    QString paragraphs;
    QStringList rows;
    for (const QJsonArray vList = word[u"body"_s].toArray(); const auto& v : vList) {
        const QJsonObject block = v.toObject();
        if (block[u"kind"_s] == u"p"_s) paragraphs += block[u"text"_s].toString() + u'\n';
        for (const QJsonArray rowList = block[u"rows"_s].toArray(); const auto& row : rowList) {
            QStringList cells;
            for (const QJsonArray cellList = row.toArray(); const auto& cell : cellList)
                cells << cell.toString();
            rows << cells.join(u'|');
        }
    }
    EXPECT_TRUE(paragraphs.contains(u"4 按JGJ 94-2008第5.3.9条"_s));
    EXPECT_TRUE(paragraphs.contains(u"Qrk = ζr·frk·Ap = 1.4800 × 7200 × 0.5026548 = 5356.29 kN"_s));
    EXPECT_TRUE(rows.contains(u"JGJ 94-2008|第5.3.9条、第5.2.2条|6864.25|3432.13|合规|采用"_s))
        << qPrintable(rows.join(u'\n'));

    const QString folder = qEnvironmentVariable("ORMOLAN_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    const QString n = QString::number(sectionPage);
    RunTool(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"60"_s, u"-f"_s, n, u"-l"_s, n, u"-singlefile"_s, pdfPath,
                            QDir(folder).filePath(u"calcreport-jgj94"_s)});
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(u"calcreport-jgj94.png"_s)));
}

}  // namespace
