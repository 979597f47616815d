// The 计算书 of the project of examples/twelve-piles read as the checking engineer (审核) reads it:
// twelve piles placed on three boreholes with their soil counted, loads and body checks (three
// failing, one with HRB500 bars, one socket of 0.15 m at d = 1500) and one pile comparing JGJ
// 94-2008. One pile of each path is worked out by hand below and compared with the printout;
// every part that judges a pile says the same of it; the pages keep what belongs together.

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

#include "book/textcolumns.h"
#include "calc/conclusion.h"
#include "calc/numbertext.h"
#include "project/projectfile.h"
#include "report/calcreport.h"
#include "report/docxwriter.h"
#include "report/drawing.h"
#include "report/groundreport.h"
#include "report/pdfrenderer.h"
#include "report/reportparts.h"
#include "report_tools.h"

// Texts as gtest prints them in a failure: readable.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

using namespace ormolan;
using namespace ormolan::report;
using namespace report_tools;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kProject = QStringLiteral(ORMOLAN_EXAMPLES "/twelve-piles/twelve-piles.ormolan");

// The project's piles as the window's report dialog and `ormolan-cli report` make them: each
// as its compute left it, named as the list names it, standing where the ground puts it.
struct Project {
    ProjectInfo info;
    std::vector<ReportPile> piles;
};
Project ReadProject() {
    Project out;
    const ProjectReading reading = ReadProjectFile(kProject);
    EXPECT_TRUE(reading.ok()) << qPrintable(reading.error);
    if (!reading.ok()) return out;
    out.info = reading.document->info;
    auto read = ReadGround(reading.document->ground);
    EXPECT_TRUE(std::holds_alternative<Ground>(read));
    if (!std::holds_alternative<Ground>(read)) return out;
    const auto ground = std::make_shared<const Ground>(std::get<Ground>(std::move(read)));
    for (size_t i = 0; i < reading.books.piles.size(); ++i) {
        const QString& name = reading.document->piles[i].name;
        ReportPile& pile = out.piles.emplace_back(ReportPileOf(name, reading.books.piles[i]));
        PlaceOnGround(pile, reading.books.onGround[i], ground);
    }
    return out;
}

class TwelvePiles : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        project_ = new Project(ReadProject());
        document_ = new Document(BuildCalculationReport(project_->info, project_->piles, u"Ormolan 1.2.3"_s));
        dir_ = new QTemporaryDir;
        const PdfResult pdf = RenderPdf(*document_);
        ASSERT_TRUE(pdf.ok()) << qPrintable(pdf.error);
        ASSERT_TRUE(WriteBytes(Pdf(), pdf.bytes));
        const DocxResult docx = RenderDocx(*document_);
        ASSERT_TRUE(docx.ok()) << qPrintable(docx.error);
        ASSERT_TRUE(WriteBytes(Docx(), docx.bytes));
        pages_ = new QStringList(PdfPages(Pdf()));
        word_ = new QJsonObject(ReadDocx(Docx()));
    }
    static void TearDownTestSuite() {
        delete project_;
        delete document_;
        delete dir_;
        delete pages_;
        delete word_;
    }
    static QString Pdf() { return dir_->filePath(u"twelve-piles.pdf"_s); }
    static QString Docx() { return dir_->filePath(u"twelve-piles.docx"_s); }
    static const std::vector<ReportPile>& Piles() { return project_->piles; }
    static const ReportPile& PileNamed(const QString& name) {
        for (const ReportPile& pile : Piles())
            if (pile.name == name) return pile;
        ADD_FAILURE() << "no pile " << qPrintable(name);
        return Piles().front();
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
    // The lines of a PDF page between its header and its footer, blanks at their ends removed.
    static QStringList BodyLines(qsizetype page) {
        QStringList lines = (*pages_)[page].split(u'\n');
        while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.removeLast();
        if (!lines.isEmpty()) lines.removeLast();   // the footer
        if (!lines.isEmpty()) lines.removeFirst();  // the header
        QStringList out;
        for (const QString& line : lines)
            if (!line.trimmed().isEmpty()) out << line.trimmed();
        return out;
    }
    // The page (0-based) of the first line that is `text` after `from`, or -1.
    static qsizetype PageOfLine(const QString& text, qsizetype from = 2) {
        for (qsizetype i = from; i < pages_->size(); ++i)
            for (const QString& line : BodyLines(i))
                if (line == text) return i;
        return -1;
    }

    static Project* project_;
    static Document* document_;
    static QTemporaryDir* dir_;
    static QStringList* pages_;
    static QJsonObject* word_;
};
Project* TwelvePiles::project_ = nullptr;
Document* TwelvePiles::document_ = nullptr;
QTemporaryDir* TwelvePiles::dir_ = nullptr;
QStringList* TwelvePiles::pages_ = nullptr;
QJsonObject* TwelvePiles::word_ = nullptr;

}  // namespace

// The project is the one the report must read right with: twelve piles from three boreholes,
// every one placed and its soil counted, three failing a check, one HRB500, one socket of 0.15 m
// with d = 1500, one comparing JGJ 94-2008.
TEST_F(TwelvePiles, HoldsThePilesTheReportIsCheckedWith) {
    ASSERT_EQ(Piles().size(), 12u);
    QStringList failing, boreholes;
    int hrb500 = 0, shortWide = 0, comparing = 0;
    for (const ReportPile& pile : Piles()) {
        ASSERT_TRUE(pile.onGround) << qPrintable(pile.name);
        EXPECT_TRUE(pile.result.checks.soilCounted) << qPrintable(pile.name);
        const QString borehole = pile.onGround->governingCase().derivation.borehole;
        if (!boreholes.contains(borehole)) boreholes << borehole;
        if (ConclusionOf(pile.result).checks == ChecksVerdict::NotSatisfied) failing << pile.name;
        hrb500 += pile.design.checks.steel == SteelGrade::HRB500 && pile.result.checks.bodyRequested;
        shortWide += std::abs(pile.result.hr - 0.15) < 1e-9 && pile.result.size1 == 1500;
        comparing += pile.result.jgj94.has_value();
    }
    EXPECT_EQ(boreholes, QStringList({u"ZK1"_s, u"ZK2"_s, u"ZK3"_s}));
    EXPECT_EQ(failing, QStringList({u"ZK1-2"_s, u"ZK2-1"_s, u"ZK2-3"_s}));
    EXPECT_EQ(hrb500, 1);
    EXPECT_EQ(shortWide, 1);
    EXPECT_EQ(comparing, 1);
}

// ZK1-1 by JGJ/T 72-2017 with its soil, worked out by hand from the survey's values.
//   ZK1: ground 12.50; bottoms ② 8.5, ③ 12.0, ④ 15.0, ⑤ 18.0 m. Top 10.50, 2.0 m into ⑥:
//   ② 10.50→4.00 li 6.50, ③ 4.00→0.50 li 3.50, ④ 0.50→-2.50 li 3.00, ⑤ -2.50→-5.50 lr 3.00,
//   ⑥ -5.50→-7.50 lr 2.00; hr = 5.00 m.
//   ⑤ frk 20 (较软岩, (15, 9000)→(30, 16000)): qpr = 9000 + 7000 × 5 / 15 = 11333.33 kPa,
//     qsir = 800 + 400 × 5 / 15 = 933.33 kPa; ⑥ frk 45 (较硬岩, (30, 16000)→(60, 32000)):
//     qpr = 16000 + 16000 × 15 / 30 = 24000 kPa, qsir = 1200 + 800 × 15 / 30 = 1600 kPa.
//   d = 1.0 m: μ = π = 3.1415927 m, Ap = π / 4 = 0.7853982 m².
//   Qsr = π × (933.333 × 3.00 + 1600 × 2.00) = π × 6000 = 18849.56 kN; Qpr = 24000 × 0.7853982
//   = 18849.56 kN; Qss = π × (50 × 6.50 + 60 × 3.50 + 120 × 3.00) = π × 895 = 2811.73 kN;
//   Qu = 2811.7255 + 18849.5559 + 18849.5559 = 40510.84 kN, Ra = 20255.42 kN (个位: 40511, 20255).
//   Nk 6000 / 20255 = 0.30; Nk,max 7000 / (1.2 × 20255 = 24306) = 0.29; body C35 (fc 16.7),
//   ψc 0.75: 0.75 × 16.7 × 785398.16 mm² = 9837.11 kN, N 8000 / 9837 = 0.81.
TEST_F(TwelvePiles, ZK1_1ByJgjt72WithSoilReproducesByHand) {
    const QStringList text = Texts(WordPart(u"基桩 ZK1-1"_s));
    for (
        const QString& line : {
            u"Ap = π·d2 / 4 = π × 12 / 4 = 0.7853982 m2"_s,
            u"μr = π·d = π × 1 = 3.1415927 m"_s,
            u"Qsr = μr·Σ qsir·hri = 3.1415927 × (933.3333 × 3.00 + 1600.00 × 2.00) = 18849.56 kN"_s,
            u"Qpr = qpr·Ap = 24000.00 × 0.7853982 = 18849.56 kN"_s,
            u"Qss = μs·Σ qsik·li = 3.1415927 × (50.00 × 6.50 + 60.00 × 3.50 + 120.00 × 3.00) = 2811.73 kN"
            u"　（JGJ/T 72-2017 第8.3.12条，μs = μr）"_s,
            u"Qu = Qss + Qsr + Qpr = 2811.73 + 18849.56 + 18849.56 = 40510.84 kN　（第 8.3.12 条；计入土层侧阻力 Qss）"_s,
            u"Ra = Qu / K = 40510.84 / 2.00 = 20255.42 kN　（第 8.3.9 条，K = 2.00）"_s,
            u"按计算精度（个位取整）取值：Qu = 40511 kN，Ra = 20255 kN，端阻比 47%"_s,
            u"轴心竖向力作用下 Nk ≤ Ra：Nk / Ra = 6000.00 / 20255 = 0.30，满足"_s,
            u"偏心竖向力作用下 Nk,max ≤ 1.2Ra：Nk,max / (1.2·Ra) = 7000.00 / (1.2 × 20255) = 0.29，满足"_s,
            u"桩身受压承载力 = ψc·fc·Aps = 0.75 × 16.7 × 785398.16 × 10-3 = 9837.11 kN"_s,
            u"N ≤ 桩身受压承载力：N / 桩身受压承载力 = 8000.00 / 9837 = 0.81，满足"_s,
        })
        EXPECT_TRUE(text.contains(line)) << qPrintable(line);
    // Its layers as the borehole gives them, each with its level.
    const std::vector<QJsonArray> tables = Tables(WordPart(u"基桩 ZK1-1"_s));
    ASSERT_FALSE(tables.empty());
    QStringList ground;
    for (const auto& row : tables[0])
        ground << row.toArray()[0].toString() + u' ' + row.toArray()[2].toString() + u' ' +
                      row.toArray()[3].toString() + u' ' + row.toArray()[4].toString();
    EXPECT_EQ(ground.mid(1),
              QStringList({u"② 10.50 4.00 6.50"_s, u"③ 4.00 0.50 3.50"_s, u"④ 0.50 -2.50 3.00"_s,
                           u"⑤ -2.50 -5.50 3.00"_s, u"⑥ -5.50 -17.50 2.00（桩端）"_s}));
    // The PDF prints the same.
    QString pdf;
    for (const QString& page : *pages_) pdf += Squeezed(page);
    EXPECT_TRUE(pdf.contains(u"Qu=Qss+Qsr+Qpr=2811.73+18849.56+18849.56=40510.84kN"_s));
}

// ZK2-2 compares JGJ 94-2008 (两者取小), its ζr interpolated between the rows and the columns.
//   ZK2: ground 11.80; ① to 1.5 (10.30, no qsik), ② to 9.0 (2.80), ③ to 14.0 (-2.20), ④ to 19.0
//   (-7.20). Top 10.50, 2.5 m into ⑤: soil ② 7.50, ③ 5.00, ④ 5.00; hr = 2.50 m, d = 1.0 m,
//   hr/d = 2.50.
//   Qsk = π × (50 × 7.50 + 60 × 5.00 + 120 × 5.00) = π × 1275 = 4005.53 kN.
//   Table 5.3.9 at hr/d 2.5: the soft row (2, 1.18)→(3, 1.35) gives 1.265, the hard row
//   (2, 0.90)→(3, 1.00) 0.950; frk = 20 MPa lies between 15 and 30: ζr = 1.265 + (20 − 15) / 15 ×
//   (0.950 − 1.265) = 1.265 − 0.105 = 1.160; mud-supported boring, ×1.0.
//   Qrk = 1.16 × 20000 × 0.7853982 = 18221.24 kN; Quk = 4005.53 + 18221.24 = 22226.77 kN,
//   Ra = 11113.38 kN.
//   JGJ/T 72-2017: Qsr = π × 933.333 × 2.50 = 7330.38, Qpr = 11333.333 × 0.7853982 = 8901.18,
//   Qu = 4005.53 + 7330.38 + 8901.18 = 20237.09, Ra = 10118.55 kN: the smaller, adopted (10119).
TEST_F(TwelvePiles, ZK2_2ByJgj94WithZetaInterpolatedReproducesByHand) {
    const QStringList text = Texts(WordPart(u"基桩 ZK2-2"_s));
    for (
        const QString& line : {
            u"Qsk = u·Σ qsik·li = 3.141593 × (50.00 × 7.50 + 60.00 × 5.00 + 120.00 × 5.00) = 4005.53 kN"
            u"　（式 5.3.9-2，u 取桩身周长，qsik 为土层的极限侧阻力标准值）"_s,
            u"hr = 2.50 m（嵌岩段各层之和），d = 1 m，hr/d = 2.50 / 1 = 2.5000"_s,
            u"极软岩、软岩一行：hr/d = 2.5000 在 (2, 1.18)→(3, 1.35) 之间线性内插：ζr = 1.2650"_s,
            u"较硬岩、坚硬岩一行：hr/d = 2.5000 在 (2, 0.90)→(3, 1.00) 之间线性内插：ζr = 0.9500"_s,
            u"ζr = ζ软 + (frk - 15) / (30 - 15) × (ζ硬 - ζ软) = 1.2650 + (20 - 15) / 15 × (0.9500 - 1.2650) = 1.1600"_s,
            u"Qrk = ζr·frk·Ap = 1.1600 × 20000 × 0.7853982 = 18221.24 kN　（式 5.3.9-3，frk 以 kPa 计）"_s,
            u"Quk = Qsk + Qrk = 4005.53 + 18221.24 = 22226.77 kN　（式 5.3.9-1）"_s,
            u"Ra = Quk / K = 22226.77 / 2.00 = 11113.38 kN　（JGJ 94-2008 第5.2.2条，K = 2）"_s,
            u"Qu = Qss + Qsr + Qpr = 4005.53 + 7330.38 + 8901.18 = 20237.09 kN　（第 8.3.12 条；计入土层侧阻力 Qss）"_s,
            u"采用：两者取小，采用JGJ/T 72-2017，Ra = 10118.55 kN（按计算精度 10119 kN）"_s,
            u"轴心竖向力作用下 Nk ≤ Ra：Nk / Ra = 5000.00 / 10119 = 0.49，满足"_s,
        })
        EXPECT_TRUE(text.contains(line)) << qPrintable(line);
    const Jgj94Result& j = *PileNamed(u"ZK2-2"_s).result.jgj94;
    EXPECT_NEAR(j.zetaR, 1.16, 1e-12);
}

// ZK1-3's body with HRB500 bars, axially compressed (GB 50010-2010 第4.2.3条: fy' = 400).
//   d = 1200: Aps = π × 1200² / 4 = 1130973.36 mm²; C40: fc = 19.1 N/mm²; ψc 0.75; As' 8042 mm²:
//   0.75 × 19.1 × 1130973.36 + 0.9 × 400 × 8042 = 16201193.4 + 2895120 = 19096313.4 N = 19096.31
//   kN; N 12000 / 19096 = 0.63. (With the table's 435 it would be 19349.63 kN.)
TEST_F(TwelvePiles, ZK1_3sBodyWithHrb500ReproducesByHand) {
    const QStringList text = Texts(WordPart(u"基桩 ZK1-3"_s));
    for (const QString& line : {
             u"桩顶以下5d范围桩身螺旋式箍筋间距不大于100mm，且符合第4.1.1条规定，按式(5.8.2-1)计入纵向主筋："
             u"N ≤ ψc·fc·Aps + 0.9·fy'·As'"_s,
             u"fc = 19.1 N/mm2（C40，GB 50010-2010 表4.1.4-1）"_s,
             u"Aps = Ap = 1130973.36 mm2"_s,
             u"桩身受压承载力 = ψc·fc·Aps + 0.9·fy'·As' = (0.75 × 19.1 × 1130973.36 + 0.9 × 400 × 8042) × "
             u"10-3 "
             u"= 19096.31 kN"_s,
             u"N ≤ 桩身受压承载力：N / 桩身受压承载力 = 12000.00 / 19096 = 0.63，满足"_s,
         })
        EXPECT_TRUE(text.contains(line)) << qPrintable(line);
    // The value of the steel in the words the standard gives it.
    const QStringList steel = text.filter(u"fy' = "_s);
    ASSERT_EQ(steel.size(), 1);
    EXPECT_TRUE(steel[0].startsWith(u"fy' = 400 N/mm2（GB 50010-2010 第4.2.3条，轴心受压）"_s))
        << qPrintable(steel[0]);
    EXPECT_TRUE(steel[0].contains(u"HRB500"_s));
    EXPECT_TRUE(steel[0].endsWith(u"As' = 8042 mm2"_s));
}

// Every part that judges a pile says the same of it: the cover's table, the pile's 判定, the
// summary and, for the piles that fail or are beyond the standard, the table of 结论 give its Ra
// as adopted at its precision and its one conclusion text; the report ends with the tally.
TEST_F(TwelvePiles, EveryPartJudgesEachPileAlike) {
    // The cover's table of piles: the third table, after the two blocks of lines to sign.
    std::vector<QJsonArray> cover;
    for (const QJsonArray vList = (*word_)[u"body"_s].toArray(); const auto& v : vList) {
        if (v.toObject()[u"style"_s] == u"TOC Heading"_s) break;
        if (v.toObject()[u"kind"_s] == u"table"_s) cover.push_back(v.toObject()[u"rows"_s].toArray());
    }
    ASSERT_EQ(cover.size(), 3u);
    const std::vector<QJsonArray> summary = Tables(WordPart(u"基桩计算结果汇总"_s));
    ASSERT_EQ(summary.size(), 1u);
    const QJsonArray heads = summary[0][0].toArray();
    const auto column = [&](const QString& head) {
        for (qsizetype c = 0; c < heads.size(); ++c)
            if (heads[c].toString() == head) return c;
        ADD_FAILURE() << "no column " << qPrintable(head);
        return qsizetype(0);
    };
    const std::vector<QJsonArray> conclusion = Tables(WordPart(u"结论"_s));
    ASSERT_EQ(conclusion.size(), 1u);
    std::map<QString, QJsonArray> listed;
    for (qsizetype i = 1; i < conclusion[0].size(); ++i)
        listed[conclusion[0][i].toArray()[0].toString()] = conclusion[0][i].toArray();
    QStringList notListed;
    for (size_t i = 0; i < Piles().size(); ++i) {
        const ReportPile& pile = Piles()[i];
        SCOPED_TRACE(pile.name.toStdString());
        const QString judged = ConclusionText(ConclusionOf(pile.result));
        const QString ra = ReportValueText(AdoptedRa(pile.result), int(pile.design.precision));
        const QJsonArray coverRow = cover[2][qsizetype(i) + 1].toArray();
        EXPECT_EQ(coverRow[0].toString(), pile.name);
        EXPECT_EQ(coverRow[5].toString(), ra);
        EXPECT_EQ(coverRow[6].toString(), judged);
        const QJsonArray summaryRow = summary[0][qsizetype(i) + 1].toArray();
        EXPECT_EQ(summaryRow[column(u"Ra (kN)"_s)].toString(), ra);
        EXPECT_EQ(summaryRow[column(u"结论"_s)].toString(), judged);
        // The pile's own verdict, in the same words.
        EXPECT_TRUE(Texts(WordPart(u"基桩 "_s + pile.name)).contains(u"判定："_s + judged));
        const bool named =
            ConclusionOf(pile.result).checks == ChecksVerdict::NotSatisfied || AdoptedBeyond(pile.result);
        if (!named) {
            notListed << pile.name;
            continue;
        }
        ASSERT_TRUE(listed.count(pile.name));
        EXPECT_EQ(listed[pile.name][1].toString(), ra);
        EXPECT_EQ(listed[pile.name][2].toString(), judged);
    }
    EXPECT_EQ(listed.size(), 4u);  // ZK1-2, ZK2-1, ZK2-3 failing; ZK3-2 beyond the standard
    EXPECT_EQ(Texts(WordPart(u"结论"_s)).constLast(),
              u"共 12 根桩：满足 8 根，不满足 3 根（ZK1-2、ZK2-1、ZK2-3），未验算 1 根；超规 1 根"_s);
}

// 3 计算参数 heads the soil's value as the survey report gives it: qsik, its 极限侧阻力标准值.
TEST_F(TwelvePiles, TheParametersHeadTheSoilsResistanceQsik) {
    const std::vector<QJsonArray> tables = Tables(WordPart(u"3 计算参数"_s));
    ASSERT_FALSE(tables.empty());
    EXPECT_EQ(tables[0][0].toArray()[2].toString(), u"qsik (kPa)"_s);
    QString pdf;
    for (const QString& page : *pages_) pdf += page;
    EXPECT_FALSE(pdf.contains(u"qsis"_s));
}

// The summary adds up as the checker adds it: Qss + Qsr + Qpr as printed gives the printed Qu
// at the pile's precision (百位取整 truncates: ZK3-4's 47055.83 is 47000), and no number is
// broken between two lines.
TEST_F(TwelvePiles, TheSummarysForcesAddUpToQu) {
    const std::vector<QJsonArray> summary = Tables(WordPart(u"基桩计算结果汇总"_s));
    ASSERT_EQ(summary.size(), 1u);
    const QJsonArray heads = summary[0][0].toArray();
    std::map<QString, qsizetype> at;
    for (qsizetype c = 0; c < heads.size(); ++c) at[heads[c].toString()] = c;
    for (size_t i = 0; i < Piles().size(); ++i) {
        const ReportPile& pile = Piles()[i];
        SCOPED_TRACE(pile.name.toStdString());
        const QJsonArray row = summary[0][qsizetype(i) + 1].toArray();
        const double sum = row[at[u"Qss (kN)"_s]].toString().toDouble() +
                           row[at[u"Qsr (kN)"_s]].toString().toDouble() +
                           row[at[u"Qpr (kN)"_s]].toString().toDouble();
        EXPECT_LE(std::abs(sum - pile.result.qu), 0.015);
        EXPECT_EQ(ReportValueText(sum, int(pile.design.precision)), row[at[u"Qu (kN)"_s]].toString());
    }
    const qsizetype page = PageOfLine(u"基桩计算结果汇总"_s);
    ASSERT_GE(page, 0);
    const QStringList rows = BodyLines(page).filter(QRegularExpression(u"^ZK3-3 "_s));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(QRegularExpression(u"3\\.7699\\s+12\\.70\\s"_s).match(rows[0]).hasMatch())
        << qPrintable(rows[0]);
}

// The cover names each standard it uses with its edition, none broken between two lines in the
// PDF ("(JGJ" at a line's end, "94-2008)" at the next's start).
TEST_F(TwelvePiles, TheCoverNamesEachStandardWhole) {
    const QStringList lines = (*pages_)[0].split(u'\n');
    for (const QString& standard : {u"(JGJ/T 72-2017)"_s, u"(JGJ 94-2008)"_s, u"GB 50010-2010（2015年版）"_s})
        EXPECT_TRUE(
            std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(standard); }))
            << qPrintable(standard) << "\n"
            << qPrintable((*pages_)[0]);
}

// The cover's table keeps each conclusion on its line, the PDF's and LibreOffice's.
TEST_F(TwelvePiles, TheCoversConclusionsStandWhole) {
    const auto whole = [&](const QStringList& pages) {
        QStringList lines = pages[0].split(u'\n') + pages[1].split(u'\n');
        for (const ReportPile& pile : Piles()) {
            const QString judged = ConclusionText(ConclusionOf(pile.result));
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
                return line.contains(pile.name + u' ') && line.contains(judged);
            })) << qPrintable(pile.name + u' ' + judged);
        }
    };
    whole(*pages_);
    if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const QString lo = ConvertWithLibreOffice(Docx(), dir_->filePath(u"lo"_s));
    ASSERT_FALSE(lo.isEmpty());
    const QStringList pages = PdfPages(lo);
    whole(pages);
    // The labels to sign beside their lines, not broken in their cells.
    EXPECT_TRUE(pages[0].contains(u"专业负责人："_s)) << qPrintable(pages[0]);
}

// The pages keep together what belongs together: no heading or line that leads into a table
// stands at a page's foot without it, no page holds a lone line or two, and each pile's 判定
// stands on one page.
TEST_F(TwelvePiles, NoPageEndsOnAHeadingOrHoldsALoneLine) {
    QSet<QString> leading;
    for (const Section& section : document_->sections)
        for (size_t i = 0; i < section.blocks.size(); ++i) {
            if (const auto* h = std::get_if<Heading>(&section.blocks[i])) leading.insert(Squeezed(h->text));
            const bool table =
                i + 1 < section.blocks.size() && (std::holds_alternative<Table>(section.blocks[i + 1]) ||
                                                  std::holds_alternative<Beside>(section.blocks[i + 1]));
            if (const auto* p = std::get_if<Paragraph>(&section.blocks[i]); p && table)
                leading.insert(Squeezed(PlainText(p->runs)));
        }
    for (qsizetype page = 0; page < pages_->size(); ++page) {
        const QStringList lines = BodyLines(page);
        ASSERT_FALSE(lines.isEmpty()) << page + 1;
        EXPECT_FALSE(leading.contains(Squeezed(lines.last())))
            << "page " << page + 1 << ": " << qPrintable(lines.last());
        EXPECT_GE(lines.size(), 3) << "page " << page + 1 << ": " << qPrintable(lines.join(u'\n'));
    }
    for (size_t i = 0; i < Piles().size(); ++i) {
        const ReportPile& pile = Piles()[i];
        const qsizetype first = PageOfLine(u"基桩 "_s + pile.name);
        const qsizetype next = i + 1 < Piles().size() ? PageOfLine(u"基桩 "_s + Piles()[i + 1].name)
                                                      : PageOfLine(u"基桩计算结果汇总"_s);
        ASSERT_GT(next, first);
        qsizetype verdict = -1;
        for (qsizetype p = first; p < next; ++p)
            for (const QString& line : BodyLines(p))
                if (QRegularExpression(u"^\\d 判定$"_s).match(line).hasMatch()) verdict = p;
        EXPECT_EQ(verdict, next - 1) << qPrintable(pile.name);
    }
}

// In Word too each pile's 判定 stands whole on a page: every line after its heading (which its
// style keeps with the next) but the last kept with the next.
TEST_F(TwelvePiles, EachVerdictInWordKeepsTogether) {
    for (const ReportPile& pile : Piles()) {
        SCOPED_TRACE(pile.name.toStdString());
        const QJsonArray part = WordPart(u"基桩 "_s + pile.name);
        qsizetype from = -1;
        for (qsizetype i = 0; i < part.size(); ++i)
            if (QRegularExpression(u"^\\d 判定$"_s)
                    .match(part[i].toObject()[u"text"_s].toString())
                    .hasMatch())
                from = i;
        ASSERT_GE(from, 0);
        QStringList kept, loose;
        for (qsizetype i = from + 1; i < part.size(); ++i) {
            const QJsonObject p = part[i].toObject();
            if (p[u"kind"_s] != u"p"_s || p[u"text"_s].toString().isEmpty()) continue;
            (p[u"keepNext"_s].toBool() ? kept : loose) << p[u"text"_s].toString();
        }
        ASSERT_EQ(loose.size(), 1) << qPrintable(loose.join(u'\n'));
        EXPECT_GE(kept.size(), 2);  // 判定, 验算 (标准 or a hint after them)
    }
}

// Each pile's 计算简图 to its scale: the levels written at its boundaries differ by the drawn
// thicknesses, from the pile's top to its tip over its length L (a fill the pile crosses, which
// gives no side resistance, drawn in its place); every label whole; the levels clear of the
// socket's dimension.
TEST_F(TwelvePiles, EachSketchIsToItsScaleWithItsLevels) {
    for (const ReportPile& pile : Piles()) {
        SCOPED_TRACE(pile.name.toStdString());
        const Drawing drawing = PileDrawing(pile);
        std::vector<double> boundaries;
        QStringList texts;
        double tick = drawing.widthMm;
        std::vector<const DrawingText*> levels;
        for (const DrawingItem& item : drawing.items) {
            if (const auto* l = std::get_if<DrawingLine>(&item)) {
                if (l->from.y() == l->to.y() && l->to.x() - l->from.x() > 20)
                    boundaries.push_back(l->from.y());
                if (l->from.y() == l->to.y() && std::abs(l->to.x() - l->from.x() - 2) < 1e-9)
                    tick = std::min(tick, l->from.x());  // the socket's dimension ends
            }
            if (const auto* t = std::get_if<DrawingText>(&item)) {
                texts << t->text;
                if (t->align == Alignment::Right) levels.push_back(t);
            }
        }
        const BoreholeDerivation& at = pile.onGround->governingCase().derivation;
        ASSERT_EQ(pile.levels.size(), boundaries.size());
        EXPECT_NEAR(pile.levels.front(), at.topLevel, 1e-9);
        EXPECT_NEAR(pile.levels.back(), at.tipLevel, 1e-9);
        const QRegularExpressionMatch scale =
            QRegularExpression(u"1:(\\d+)"_s).match(PileDrawingCaption(pile));
        ASSERT_TRUE(scale.hasMatch());
        const double perMetre = 1000 / scale.captured(1).toDouble();
        for (size_t i = 0; i + 1 < boundaries.size(); ++i)
            EXPECT_NEAR(boundaries[i + 1] - boundaries[i], (pile.levels[i] - pile.levels[i + 1]) * perMetre,
                        1e-6)
                << i;
        EXPECT_NEAR((boundaries.back() - boundaries.front()) / perMetre, at.length, 1e-6);
        for (const QString& text : texts) EXPECT_FALSE(text.contains(u'…')) << qPrintable(text);
        for (const DrawingText* level : levels)
            EXPECT_LE(level->at.x(), tick - 0.3) << qPrintable(level->text);
    }
    // The piles of about 20 m fill their sketch at 1:300, the pile's width to the same scale,
    // not half of it at 1:500.
    EXPECT_EQ(PileDrawingCaption(PileNamed(u"ZK2-2"_s)), u"计算简图（1:300）"_s);
    EXPECT_EQ(PileDrawingCaption(PileNamed(u"ZK3-3"_s)), u"计算简图（1:300）"_s);
    // ZK2-1 crosses 0.20 m of the fill ① before its soil counts.
    const Drawing zk21 = PileDrawing(PileNamed(u"ZK2-1"_s));
    QStringList labels;
    for (const DrawingItem& item : zk21.items)
        if (const auto* t = std::get_if<DrawingText>(&item); t && t->align == Alignment::Left)
            labels << t->text;
    EXPECT_TRUE(labels.front().startsWith(u"①杂填土"_s)) << qPrintable(labels.join(u" | "_s));
}
