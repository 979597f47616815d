// The parts every calculation report has, read back from both files: the cover's lines to sign
// and the survey report, the contents (the PDF's printed pages and outline, the Word file's TOC
// field), 1 工程概况, 2 设计依据, 3 计算参数, 结论, and each pile's 计算简图.

#include "report/reportparts.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <map>

#include "calc/conclusion.h"
#include "calc/numbertext.h"
#include "report/calcreport.h"
#include "report/docxwriter.h"
#include "report/drawing.h"
#include "report/pdfrenderer.h"
#include "report_piles.h"
#include "report_tools.h"

using namespace ormolan;
using namespace ormolan::report;
using namespace report_tools;
using namespace Qt::Literals::StringLiterals;

namespace {

ProjectInfo Info() {
    ProjectInfo info;
    info.projectName = u"滨江花园二期"_s;
    info.projectNumber = u"GC-2026-017"_s;
    info.subitemName = u"3号楼"_s;
    info.drawingNumber = u"结施-03"_s;
    info.designUnit = u"华东建筑设计研究院"_s;
    info.surveyReport = u"滨江花园二期岩土工程详细勘察报告"_s;
    info.surveyReportNumber = u"KC-2026-088"_s;
    info.designer = u"张工"_s;
    info.checker = u"李工"_s;
    info.reviewer = u"王工"_s;
    info.approver = u"赵工"_s;
    info.disciplineLead = u"钱工"_s;
    info.date = u"2026-12-25"_s;
    info.overview =
        u"拟建3号楼为18层住宅，框架-剪力墙结构。\n基础采用旋挖成孔嵌岩灌注桩，桩端持力层为中风化砂岩。"_s;
    return info;
}

using report_piles::Layer;

// A pile on the rock of a borehole: frk interpolated, the soil counted where given.
CapacityRequest Pile(const char* d, std::vector<LayerTexts> rock, std::vector<SoilLayerTexts> soil = {},
                     ChecksTexts checks = {}) {
    CapacityRequest r = report_piles::Request(SectionType::Round, d, "0", ResistanceMode::Interpolated,
                                              InterpolationBasis::RockStrength, false, ResultPrecision::Units,
                                              std::move(rock));
    r.checks = std::move(checks);
    if (!soil.empty()) {
        r.checks.soilOn = true;
        r.checks.soil = std::move(soil);
    }
    return r;
}

// Twelve piles from three boreholes: four on each, sharing its layers. ZH2 fails Nk ≤ Ra, ZH6
// checks its body with HRB500, ZH7 fails Nk,max ≤ 1.2·Ra, ZH11 (d = 1500) has a socket of
// 0.15 m, ZH12 rests on hand values.
std::vector<CapacityRequest> Project() {
    const std::vector<SoilLayerTexts> a = {{u"粉质黏土"_s, u"6.5"_s, u"40"_s}, {u"中砂"_s, u"3"_s, u"60"_s}};
    const std::vector<SoilLayerTexts> b = {{u"粉质黏土"_s, u"8"_s, u"40"_s}, {u"圆砾"_s, u"2.5"_s, u"80"_s}};
    const auto rockA = [](const char* lr) {
        return std::vector<LayerTexts>{Layer(1, "1", "", "", "", "12", "", ""),
                                       Layer(2, lr, "", "", "", "25", "", "")};
    };
    const auto rockB = [](const char* lr) {
        return std::vector<LayerTexts>{Layer(1, lr, "", "", "", "30", "", "")};
    };
    const auto rockC = [](const char* lr) {
        return std::vector<LayerTexts>{Layer(1, lr, "", "", "", "45", "", "")};
    };
    ChecksTexts failsNk;
    failsNk.nk = u"99000"_s;
    ChecksTexts body;
    body.nk = u"3000"_s;
    body.n = u"12000"_s;
    body.spiral = true;
    body.as = u"8042"_s;
    body.steel = SteelGrade::HRB500;
    ChecksTexts failsNkMax;
    failsNkMax.nk = u"4000"_s;
    failsNkMax.nkMax = u"99000"_s;
    ChecksTexts shortSocket;
    shortSocket.nk = u"3000"_s;
    std::vector<CapacityRequest> out = {
        Pile("1000", rockA("2"), a),
        Pile("1000", rockA("2"), a, failsNk),
        Pile("1200", rockA("2.5"), a),
        Pile("1200", rockA("2.5"), a),
        Pile("1000", rockB("1.5"), b),
        Pile("1200", rockB("2"), b, body),
        Pile("1200", rockB("2"), b, failsNkMax),
        Pile("1000", rockB("1.5"), b),
        Pile("1000", rockC("1.2")),
        Pile("1000", rockC("1.2")),
        Pile("1500", rockC("0.15"), {}, shortSocket),
        report_piles::Request(SectionType::Round, "1000", "0", ResistanceMode::Specified,
                              InterpolationBasis::RockStrength, false, ResultPrecision::Units,
                              {Layer(1, "1.2", "", "", "", "", "12000", "900")}),
    };
    return out;
}

// The report of the project, written both ways once for the suite.
class ReportParts : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        piles_ = new std::vector<ReportPile>(report_piles::Piles(Project()));
        dir_ = new QTemporaryDir;
        const Document document = BuildCalculationReport(Info(), *piles_, u"Ormolan 1.2.3"_s);
        const PdfResult pdf = RenderPdf(document);
        ASSERT_TRUE(pdf.ok()) << qPrintable(pdf.error);
        ASSERT_TRUE(WriteBytes(Pdf(), pdf.bytes));
        const DocxResult docx = RenderDocx(document);
        ASSERT_TRUE(docx.ok()) << qPrintable(docx.error);
        ASSERT_TRUE(WriteBytes(Docx(), docx.bytes));
        pages_ = new QStringList(PdfPages(Pdf()));
        word_ = new QJsonObject(ReadDocx(Docx()));
    }
    static void TearDownTestSuite() {
        delete piles_;
        delete dir_;
        delete pages_;
        delete word_;
    }
    static QString Pdf() { return dir_->filePath(u"report.pdf"_s); }
    static QString Docx() { return dir_->filePath(u"report.docx"_s); }

    // The page (1-based) on which `title` stands as a line of its own, after the contents.
    static int HeadingPage(const QString& title) {
        for (qsizetype i = 2; i < pages_->size(); ++i)
            for (const QString& line : (*pages_)[i].split(u'\n'))
                if (line.trimmed() == title) return int(i) + 1;
        return 0;
    }
    // The Word file's blocks from the Heading 1 `title` to the next Heading 1.
    static QJsonArray WordPart(const QString& title) { return report_tools::WordPart(*word_, title); }
    static QStringList Texts(const QJsonArray& part) {
        QStringList out;
        for (const auto& v : part)
            if (v.toObject()[u"kind"_s] == u"p"_s && !v.toObject()[u"text"_s].toString().isEmpty())
                out << v.toObject()[u"text"_s].toString();
        return out;
    }
    static std::vector<QJsonArray> Tables(const QJsonArray& part) { return report_tools::WordTables(part); }
    // The listed parts and piles, in the report's order.
    static QStringList Entries() {
        QStringList out{u"1 工程概况"_s, u"2 设计依据"_s, u"3 计算参数"_s};
        for (const ReportPile& pile : *piles_) out << u"基桩 "_s + pile.name;
        return out << u"基桩计算结果汇总"_s << u"结论"_s;
    }

    static std::vector<ReportPile>* piles_;
    static QTemporaryDir* dir_;
    static QStringList* pages_;
    static QJsonObject* word_;
};
std::vector<ReportPile>* ReportParts::piles_ = nullptr;
QTemporaryDir* ReportParts::dir_ = nullptr;
QStringList* ReportParts::pages_ = nullptr;
QJsonObject* ReportParts::word_ = nullptr;

// The outline of a PDF as pdftohtml reads it: (page, title) of each entry, in order.
std::vector<std::pair<int, QString>> PdfOutline(const QString& pdf) {
    const QString xml = RunTool(u"pdftohtml"_s, {u"-xml"_s, u"-stdout"_s, u"-i"_s, u"-q"_s, pdf});
    std::vector<std::pair<int, QString>> out;
    static const QRegularExpression item(uR"re(<item page="(\d+)">([^<]*)</item>)re"_s);
    for (auto it = item.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        out.emplace_back(m.captured(1).toInt(), m.captured(2));
    }
    return out;
}

}  // namespace

TEST_F(ReportParts, ThePdfListsEveryPartAndPileWithItsPageInTheContentsAndTheOutline) {
    ASSERT_EQ(piles_->size(), 12u);
    // The contents on the page after the cover's, each line "title ..... page".
    int contents = 0;
    for (qsizetype i = 0; i < pages_->size() && contents == 0; ++i)
        if ((*pages_)[i].split(u'\n').filter(QRegularExpression(u"^\\s*目录\\s*$"_s)).size() == 1)
            contents = int(i) + 1;
    ASSERT_GE(contents, 2);
    std::map<QString, int> listed;
    static const QRegularExpression line(u"^\\s*(.+?)\\s+\\.{3,}\\s*(\\d+)\\s*$"_s);
    for (const QString& l : (*pages_)[contents - 1].split(u'\n'))
        if (const auto m = line.match(l); m.hasMatch()) listed[m.captured(1)] = m.captured(2).toInt();
    std::vector<std::pair<int, QString>> expected;
    for (const QString& entry : Entries()) {
        const int page = HeadingPage(entry.startsWith(u"基桩 Z"_s) ? u"基桩 "_s + entry.mid(3) : entry);
        ASSERT_GT(page, contents) << qPrintable(entry);
        EXPECT_EQ(listed[entry], page) << qPrintable(entry);
        expected.emplace_back(page, entry);
    }
    EXPECT_EQ(listed.size(), size_t(Entries().size()));
    EXPECT_EQ(PdfOutline(Pdf()), expected);
    // The three general parts share their pages; each pile starts on a page of its own.
    EXPECT_EQ(HeadingPage(u"2 设计依据"_s), HeadingPage(u"1 工程概况"_s));
    EXPECT_LT(HeadingPage(u"3 计算参数"_s), HeadingPage(u"基桩 ZH1"_s));
}

TEST_F(ReportParts, TheWordFileHasATocFieldOneHeaderAndOneFooter) {
    EXPECT_EQ((*word_)[u"bodyFields"_s].toArray(), QJsonArray({u"TOC \\o \"1-1\" \\h \\z \\u"_s}));
    EXPECT_TRUE((*word_)[u"updateFields"_s].toBool());
    QStringList headings, toc;
    for (const QJsonArray vList = (*word_)[u"body"_s].toArray(); const auto& v : vList) {
        const QJsonObject b = v.toObject();
        if (b[u"style"_s] == u"Heading 1"_s) headings << b[u"text"_s].toString();
        if (b[u"style"_s] == u"toc 1"_s && !b[u"text"_s].toString().isEmpty()) toc << b[u"text"_s].toString();
    }
    EXPECT_EQ(headings, Entries());
    EXPECT_EQ(toc, Entries());
    const QJsonArray sections = (*word_)[u"sections"_s].toArray();
    ASSERT_EQ(size_t(sections.size()), piles_->size() + 5);
    for (const auto& s : sections) {
        EXPECT_EQ(s.toObject()[u"headerPart"_s].toString(), u"/word/header1.xml"_s);
        EXPECT_EQ(s.toObject()[u"footerPart"_s].toString(), u"/word/footer1.xml"_s);
        EXPECT_EQ(s.toObject()[u"header"_s].toString(), u"项目名称：滨江花园二期\t嵌岩桩计算书"_s);
    }
    QStringList margins;
    for (const QJsonArray partList = (*word_)[u"parts"_s].toArray(); const auto& part : partList)
        if (part.toString().startsWith(u"word/header"_s) || part.toString().startsWith(u"word/footer"_s))
            margins << part.toString();
    EXPECT_EQ(margins, QStringList({u"word/footer1.xml"_s, u"word/header1.xml"_s}));
}

TEST_F(ReportParts, TheCoverHasEveryLineToSignAndTheSurveyReport) {
    std::vector<QJsonArray> cover;
    for (const QJsonArray vList = (*word_)[u"body"_s].toArray(); const auto& v : vList) {
        if (v.toObject()[u"style"_s] == u"TOC Heading"_s) break;
        if (v.toObject()[u"kind"_s] == u"table"_s) cover.push_back(v.toObject()[u"rows"_s].toArray());
    }
    ASSERT_GE(cover.size(), 2u);
    const auto lines = [](const QJsonArray& rows) {
        QStringList out;
        for (const auto& row : rows) out << row.toArray()[0].toString() + row.toArray()[1].toString();
        return out;
    };
    EXPECT_EQ(lines(cover[0]),
              QStringList({u"项目名称：滨江花园二期"_s, u"项目编号：GC-2026-017"_s, u"子项名称：3号楼"_s,
                           u"图    号：结施-03"_s, u"设计单位：华东建筑设计研究院"_s,
                           u"勘察报告：滨江花园二期岩土工程详细勘察报告"_s, u"报告编号：KC-2026-088"_s}));
    EXPECT_EQ(lines(cover[1]),
              QStringList({u"设 计 人：张工"_s, u"校 对 人：李工"_s, u"审 核 人：王工"_s, u"审 定 人：赵工"_s,
                           u"专业负责人：钱工"_s, u"日    期：2026-12-25"_s}));
    const QString first = Squeezed(pages_->front());
    for (const QString& text : {u"审定人：赵工"_s, u"专业负责人：钱工"_s, u"图号：结施-03"_s,
                                u"勘察报告：滨江花园二期岩土工程详细勘察报告"_s, u"报告编号：KC-2026-088"_s})
        EXPECT_TRUE(first.contains(text)) << qPrintable(text);
    // Without them the lines are there to sign on.
    const Document blank = BuildCalculationReport({}, *piles_, u"Ormolan 1.2.3"_s);
    // (the cover's second block of lines to sign)
    std::vector<const SignBlock*> signs;
    for (const Block& b : blank.sections[0].blocks)
        if (const auto* sign = std::get_if<SignBlock>(&b)) signs.push_back(sign);
    ASSERT_EQ(signs.size(), 2u);
    const SignBlock& block = *signs[1];
    ASSERT_EQ(block.lines.size(), 6u);
    EXPECT_EQ(block.lines[3].label, u"审 定 人"_s);
    EXPECT_EQ(block.lines[4].label, u"专业负责人"_s);
    EXPECT_TRUE(block.lines[4].value.isEmpty());
}

TEST_F(ReportParts, OverviewBasisAndTheLayersOfTheProject) {
    const QStringList overview = Texts(WordPart(u"1 工程概况"_s));
    ASSERT_EQ(overview.size(), 4);  // the heading, the two lines as given, the piles
    EXPECT_EQ(overview[1], u"　　拟建3号楼为18层住宅，框架-剪力墙结构。"_s);
    EXPECT_EQ(overview[2], u"　　基础采用旋挖成孔嵌岩灌注桩，桩端持力层为中风化砂岩。"_s);
    EXPECT_EQ(overview[3], u"　　本计算书计算嵌岩灌注桩 12 根（圆桩 12 根）的单桩竖向承载力。"_s);
    const QStringList basis = Texts(WordPart(u"2 设计依据"_s));
    ASSERT_EQ(basis.size(), 5);
    EXPECT_TRUE(basis[1].startsWith(u"1. 《高层建筑岩土工程勘察标准》(JGJ/T 72-2017)：第 8.3.12 条"_s));
    EXPECT_TRUE(basis[1].contains(u"含土层侧阻力 Qss"_s));
    EXPECT_EQ(
        basis[2],
        u"2. 《建筑桩基技术规范》(JGJ 94-2008)：第 5.2.1 条（单桩竖向承载力验算），"
        u"第 5.8.2 条（桩身受压承载力），第 5.8.3 条（ψc），第 5.8.4 条（稳定系数 φ），第 3.3.3 条（嵌岩深度）"_s);
    // A pile with HRB500 bars: fy' of an axially compressed member by article 4.2.3.
    EXPECT_EQ(basis[3],
              u"3. GB 50010-2010（2015年版）：表 4.1.4-1（fc），表 4.2.3-1（fy'），"
              u"第 4.2.3 条（轴心受压构件 HRB500 的 fy'）"_s);
    EXPECT_EQ(basis[4], u"4. 岩土工程勘察报告：《滨江花园二期岩土工程详细勘察报告》（编号：KC-2026-088）"_s);

    // The layers: one row for each layer the piles share, naming them.
    const std::vector<QJsonArray> tables = Tables(WordPart(u"3 计算参数"_s));
    ASSERT_EQ(tables.size(), 2u);
    std::map<QString, QString> soil;
    for (qsizetype i = 1; i < tables[0].size(); ++i)
        soil[tables[0][i].toArray()[1].toString() + u' ' + tables[0][i].toArray()[2].toString()] =
            tables[0][i].toArray()[3].toString();
    EXPECT_EQ(soil, (std::map<QString, QString>{{u"粉质黏土 40.00"_s, u"ZH1～ZH8"_s},
                                                {u"中砂 60.00"_s, u"ZH1～ZH4"_s},
                                                {u"圆砾 80.00"_s, u"ZH5～ZH8"_s}}));
    std::map<QString, QString> rock;
    for (qsizetype i = 1; i < tables[1].size(); ++i)
        rock[tables[1][i].toArray()[3].toString()] = tables[1][i].toArray()[7].toString();
    EXPECT_EQ(rock, (std::map<QString, QString>{{u"12.00"_s, u"ZH1～ZH4"_s},
                                                {u"25.00"_s, u"ZH1～ZH4"_s},
                                                {u"30.00"_s, u"ZH5～ZH8"_s},
                                                {u"45.00"_s, u"ZH9～ZH11"_s},
                                                {u"-"_s, u"ZH12"_s}}));
    // The PDF says the same.
    QString pdf;
    for (const QString& page : *pages_) pdf += Squeezed(page);
    EXPECT_TRUE(
        pdf.contains(u"4.岩土工程勘察报告：《滨江花园二期岩土工程详细勘察报告》（编号：KC-2026-088）"_s));
    EXPECT_TRUE(pdf.contains(u"1粉质黏土40.00ZH1～ZH8"_s)) << qPrintable(pdf.left(3000));
}

// The standards a report names follow from the checks its piles make.
TEST(ReportStandards, EachStandardWhenAPileUsesIt) {
    struct Case {
        const char* name;
        ChecksTexts checks;
        QStringList starts;
    };
    ChecksTexts load, body;
    load.nk = u"1000"_s;
    body.n = u"1000"_s;
    const QString jgj72 = u"《高层建筑岩土工程勘察标准》(JGJ/T 72-2017)：第 8.3.12 条"_s;
    const Case cases[] = {
        {"no check", {}, {jgj72}},
        {"the load",
         load,
         {jgj72, u"《建筑桩基技术规范》(JGJ 94-2008)：第 5.2.1 条（单桩竖向承载力验算）"_s}},
        {"the body",
         body,
         {jgj72, u"《建筑桩基技术规范》(JGJ 94-2008)：第 5.8.2 条（桩身受压承载力），第 5.8.3 条（ψ_c）"_s,
          u"GB 50010-2010（2015年版）"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ReportPile> piles =
            report_piles::Piles({Pile("1000", {Layer(1, "2", "", "", "", "25", "", "")}, {}, c.checks)});
        ASSERT_EQ(piles.size(), 1u);
        const QStringList used = StandardsUsed(piles);
        ASSERT_EQ(used.size(), c.starts.size());
        for (qsizetype i = 0; i < used.size(); ++i)
            EXPECT_TRUE(used[i].startsWith(c.starts[i])) << qPrintable(used[i]);
    }
}

TEST_F(ReportParts, TheConclusionNamesThePilesBeyondTheStandardOrFailingACheck) {
    const QStringList text = Texts(WordPart(u"结论"_s));
    QStringList beyond, failed;
    int checked = 0;
    for (const ReportPile& pile : *piles_) {
        if (pile.result.beyondStandardCount != 0) beyond << pile.name;
        const ChecksVerdict verdict = ConclusionOf(pile.result).checks;
        checked += verdict != ChecksVerdict::NotChecked;
        if (verdict == ChecksVerdict::NotSatisfied) failed << pile.name;
    }
    EXPECT_EQ(beyond, QStringList({u"ZH12"_s}));
    EXPECT_EQ(failed, QStringList({u"ZH2"_s, u"ZH7"_s}));
    ASSERT_GE(text.size(), 3);
    EXPECT_EQ(text[1],
              u"1. 本计算书共计算基桩 12 根，按 JGJ/T 72-2017 第 8.3.12 条、第 8.3.9 条取值：合规 11 根，"
              u"超规 1 根（ZH12）。"_s);
    EXPECT_EQ(text[2], u"2. 作验算的基桩 "_s + QString::number(checked) + u" 根：满足 "_s +
                           QString::number(checked - 2) + u" 根，不满足 2 根（ZH2、ZH7）；未作验算 "_s +
                           QString::number(12 - checked) + u" 根。"_s);
    // The report ends with the conclusion of every pile.
    EXPECT_EQ(text.last(), u"共 12 根桩：满足 "_s + QString::number(checked - 2) +
                               u" 根，不满足 2 根（ZH2、ZH7），未验算 "_s + QString::number(12 - checked) +
                               u" 根；超规 1 根"_s);
    const std::vector<QJsonArray> tables = Tables(WordPart(u"结论"_s));
    ASSERT_EQ(tables.size(), 1u);
    QStringList rows;
    for (qsizetype i = 1; i < tables[0].size(); ++i)
        rows << tables[0][i].toArray()[0].toString() + u' ' + tables[0][i].toArray()[2].toString() + u' ' +
                    tables[0][i].toArray()[3].toString().section(u'；', 0, 0);
    EXPECT_EQ(
        rows,
        QStringList({u"ZH2 不满足（Nk≤Ra）；合规 验算：不满足（Nk≤Ra）"_s,
                     u"ZH7 不满足（Nk,max≤1.2Ra）；合规 验算：不满足（Nk,max≤1.2Ra）"_s,
                     u"ZH12 未验算；超规 第 1 层的 qpr、qsir 为人工指定值（qpr = 12000.00 kPa，qsir = 900.00 "
                     u"kPa），未按岩石单轴抗压强度取值"_s}));
}

// Every pile's 计算简图 beside its basic parameters: in the PDF its texts in the text layer
// and no picture; in the Word file a picture of 300 dpi, one part for the piles whose sketch
// is the same.
TEST_F(ReportParts, EveryPileHasItsSketchBesideItsParameters) {
    for (const ReportPile& pile : *piles_) {
        const int page = HeadingPage(u"基桩 "_s + pile.name);
        ASSERT_GT(page, 0) << qPrintable(pile.name);
        const QString text = Squeezed((*pages_)[page - 1]);
        EXPECT_TRUE(text.contains(Squeezed(PileDrawingCaption(pile)))) << qPrintable(pile.name);
        EXPECT_TRUE(text.contains(u"hr="_s + Fixed2(pile.result.hr) + u"m"_s)) << qPrintable(pile.name);
        EXPECT_TRUE(text.contains(u"桩端"_s));
        EXPECT_TRUE(text.contains(u"d="_s + FormatGeneral(pile.result.size1) + u"mm"_s));
        for (size_t i = 0; i < pile.result.layers.size(); ++i)
            EXPECT_TRUE(text.contains(u"岩层"_s + QString::number(i + 1) + u"lr="_s +
                                      Fixed2(pile.result.layers[i].lr)))
                << qPrintable(pile.name);
        for (const SoilLayerResult& soil : pile.result.checks.soil)
            EXPECT_TRUE(text.contains(u"l="_s + Fixed2(soil.thickness) + u"m"_s)) << qPrintable(pile.name);
    }
    EXPECT_EQ(RunTool(u"pdfimages"_s, {u"-list"_s, Pdf()}).split(u'\n', Qt::SkipEmptyParts).size(), 2)
        << "the PDF draws the sketches as lines and text: no picture";

    QStringList described;
    QSet<QString> embedded;
    for (const QJsonArray vList = (*word_)[u"body"_s].toArray(); const auto& v : vList)
        for (const QJsonArray pictureList = v.toObject()[u"pictures"_s].toArray();
             const auto& picture : pictureList) {
            described << picture.toObject()[u"descr"_s].toString().section(u'：', 0, 0);
            embedded.insert(picture.toObject()[u"embed"_s].toString());
        }
    QStringList expected;
    for (const ReportPile& pile : *piles_) expected << u"计算简图 "_s + pile.name;
    EXPECT_EQ(described, expected);
    const QJsonObject images = (*word_)[u"images"_s].toObject();
    EXPECT_EQ(size_t(images.size()), size_t(embedded.size()));
    EXPECT_LT(images.size(), 12);  // ZH1 and ZH2, ZH3 and ZH4, ... draw the same
    for (const auto& image : images) {
        EXPECT_EQ(image.toObject()[u"width"_s].toInt(), 780);  // 66 × 92 mm at 300 dpi
        EXPECT_EQ(image.toObject()[u"height"_s].toInt(), 1087);
    }
}

TEST_F(ReportParts, LibreOfficeKeepsThePartsAndThePictures) {
    if (!HaveLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the Word file is not converted";
    const QString lo = ConvertWithLibreOffice(Docx(), dir_->filePath(u"lo"_s));
    ASSERT_FALSE(lo.isEmpty());
    const QStringList pages = PdfPages(lo);
    ASSERT_GE(size_t(pages.size()), piles_->size() + 5);
    // The contents as Word wrote them (LibreOffice does not update the field): the titles.
    const auto contents = std::find_if(pages.begin(), pages.end(), [](const QString& page) {
        return page.split(u'\n').filter(QRegularExpression(u"^\\s*目录\\s*$"_s)).size() == 1;
    });
    ASSERT_NE(contents, pages.end());
    for (const QString& entry : Entries())
        EXPECT_TRUE(Squeezed(*contents).contains(Squeezed(entry))) << qPrintable(entry);
    for (int n = 0; n < pages.size(); ++n)
        EXPECT_TRUE(Squeezed(pages[n]).contains(Squeezed(PageNumberText(n + 1, int(pages.size()))))) << n;
    EXPECT_EQ(RunTool(u"pdfimages"_s, {u"-list"_s, lo}).split(u'\n', Qt::SkipEmptyParts).size(), 2 + 12);
}

// The sketch's geometry: the layers to the scale its caption names, their boundaries where
// their thicknesses put them, the labels, the levels where the ground gives them.
TEST(PileSketch, LayersToScaleWithTheirLabelsAndLevels) {
    // 6.5 + 3 m of soil over 1 + 2 m of rock: 12.5 m at 1:200 is 62.5 mm of the drawing.
    std::vector<ReportPile> piles = report_piles::Piles(
        {Pile("1000", {Layer(1, "1", "", "", "", "12", "", ""), Layer(2, "2", "", "", "", "25", "", "")},
              {{u"粉质黏土"_s, u"6.5"_s, u"40"_s}, {u"中砂"_s, u"3"_s, u"60"_s}})});
    ASSERT_EQ(piles.size(), 1u);
    ReportPile& pile = piles[0];
    EXPECT_EQ(PileDrawingCaption(pile), u"计算简图（1:200）"_s);
    const auto boundaries = [](const Drawing& d) {
        std::vector<double> out;
        for (const DrawingItem& item : d.items)
            if (const auto* l = std::get_if<DrawingLine>(&item);
                l && l->from.y() == l->to.y() && l->to.x() - l->from.x() > 20)
                out.push_back(l->from.y());
        return out;
    };
    const auto texts = [](const Drawing& d) {
        QStringList out;
        for (const DrawingItem& item : d.items)
            if (const auto* t = std::get_if<DrawingText>(&item)) out << t->text;
        return out;
    };
    const Drawing drawing = PileDrawing(pile);
    const std::vector<double> ys = boundaries(drawing);
    ASSERT_EQ(ys.size(), 5u);
    const double mm[] = {0, 6.5, 9.5, 10.5, 12.5};
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(ys[i] - ys[0], mm[i] * 5, 1e-9) << i;  // 5 mm a metre
    EXPECT_EQ(texts(drawing), QStringList({u"粉质黏土 l = 6.50 m"_s, u"中砂 l = 3.00 m"_s,
                                           u"岩层1 lr = 1.00 m"_s, u"岩层2 lr = 2.00 m"_s, u"桩顶"_s,
                                           u"hr = 3.00 m"_s, u"桩端"_s, u"d = 1000 mm"_s}));
    // The pile 1000 mm wide at 1:200: 5 mm.
    bool width = false;
    for (const DrawingItem& item : drawing.items)
        if (const auto* r = std::get_if<DrawingRect>(&item); r && r->fill == qRgb(255, 255, 255))
            width = std::abs(r->rect.width() - 5) < 1e-9 && std::abs(r->rect.bottom() - ys[4]) < 1e-9;
    EXPECT_TRUE(width);

    // With the levels of the ground: one at each boundary instead of 桩顶.
    pile.levels = {-1.5, -8.0, -11.0, -12.0, -14.0};
    const QStringList levelled = texts(PileDrawing(pile));
    for (const QString& level : {u"-1.50"_s, u"-8.00"_s, u"-11.00"_s, u"-12.00"_s, u"-14.00"_s})
        EXPECT_TRUE(levelled.contains(level)) << qPrintable(level);
    EXPECT_FALSE(levelled.contains(u"桩顶"_s));
    pile.levels = {-1.5};  // not one a boundary: none written
    EXPECT_FALSE(texts(PileDrawing(pile)).contains(u"-1.50"_s));

    // A label too long for the column puts its thickness on a second line; a name too long even
    // for a line of its own is cut.
    const std::vector<ReportPile> named =
        report_piles::Piles({Pile("1000", {Layer(1, "1", "", "", "", "25", "", "")},
                                  {{u"灰黄色粉质黏土夹碎石与圆砾"_s, u"4"_s, u"40"_s}})});
    ASSERT_EQ(named.size(), 1u);
    const Drawing cut = PileDrawing(named[0]);
    EXPECT_EQ(texts(cut).mid(0, 2), QStringList({u"灰黄色粉质黏土夹碎…"_s, u"l = 4.00 m"_s}));
    // Every text within the drawing, measured in its font.
    QFont font(QString::fromUtf16(kDrawingFontFamily));
    font.setPixelSize(600);
    const QFontMetricsF metrics(font);
    const auto inside = [&](const Drawing& d) {
        for (const DrawingItem& item : d.items)
            if (const auto* t = std::get_if<DrawingText>(&item)) {
                const double w = metrics.horizontalAdvance(t->text) / 600 * t->points * 25.4 / 72;
                const double left = t->align == Alignment::Left     ? t->at.x()
                                    : t->align == Alignment::Centre ? t->at.x() - w / 2
                                                                    : t->at.x() - w;
                EXPECT_GE(left, 0) << qPrintable(t->text);
                EXPECT_LE(left + w, d.widthMm) << qPrintable(t->text);
            }
    };
    inside(cut);
    inside(drawing);

    // Without the soil counted: the rock to scale under a cover of soil, the pile broken off;
    // a pile too wide for the scale is drawn narrower and said so.
    const std::vector<ReportPile> wide =
        report_piles::Piles({Pile("2500", {Layer(1, "0.5", "", "", "", "25", "", "")})});
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(PileDrawingCaption(wide[0]), u"计算简图（竖向 1:20，桩径示意）"_s);
    inside(PileDrawing(wide[0]));
    EXPECT_EQ(texts(PileDrawing(wide[0])), QStringList({u"上覆土层（不计侧阻力）"_s, u"岩层1 lr = 0.50 m"_s,
                                                        u"hr = 0.50 m"_s, u"桩端"_s, u"d = 2500 mm"_s}));
}

// The pictures of the README: the cover, the contents, the general parts, a pile's page with
// its sketch and the conclusion, of the PDF and of the Word file as LibreOffice shows it.
TEST_F(ReportParts, Pictures) {
    const QString folder = qEnvironmentVariable("ORMOLAN_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "ORMOLAN_SCREENSHOT_DIR not set";
    const auto picture = [&](const QString& pdf, int page, const QString& name) {
        const QString n = QString::number(page);
        RunTool(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"60"_s, u"-f"_s, n, u"-l"_s, n, u"-singlefile"_s, pdf,
                                QDir(folder).filePath(name)});
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(name + u".png"_s)));
    };
    const auto pictures = [&](const QString& pdf, const QString& prefix) {
        const QStringList pages = PdfPages(pdf);
        const auto first = [&](const QString& text, int from) {
            for (qsizetype i = from; i < pages.size(); ++i)
                for (const QString& line : pages[i].split(u'\n'))
                    if (line.trimmed() == text) return int(i) + 1;
            return 0;
        };
        picture(pdf, 1, prefix + u"-cover"_s);
        picture(pdf, first(u"目录"_s, 0), prefix + u"-contents"_s);
        picture(pdf, first(u"1 工程概况"_s, 2), prefix + u"-general"_s);
        picture(pdf, first(u"基桩 ZH6"_s, 2), prefix + u"-sketch"_s);
        picture(pdf, first(u"结论"_s, 2), prefix + u"-conclusion"_s);
    };
    pictures(Pdf(), u"calcreport-parts-pdf"_s);
    // The sketch of ZH6 itself, at 150 dpi: the top right of its first page.
    const QString page = QString::number(HeadingPage(u"基桩 ZH6"_s));
    RunTool(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"150"_s, u"-f"_s, page, u"-l"_s, page, u"-x"_s, u"712"_s,
                            u"-y"_s, u"200"_s, u"-W"_s, u"450"_s, u"-H"_s, u"680"_s, u"-singlefile"_s, Pdf(),
                            QDir(folder).filePath(u"calcreport-parts-pdf-sketch-detail"_s)});
    if (!HaveLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: no pictures of the Word file";
    const QString lo = ConvertWithLibreOffice(Docx(), dir_->filePath(u"pictures"_s));
    ASSERT_FALSE(lo.isEmpty());
    pictures(lo, u"calcreport-parts-word"_s);
}
