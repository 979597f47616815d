// The ground in the calculation report: a placed pile's 地质条件 at each of its boreholes (the
// governing one first), the project's strata table and the borehole summary with the piles
// placed on them, read from the document and from the PDF's text; a report without placed
// piles has none of it.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "report/calcreport.h"
#include "report/groundreport.h"
#include "report/reportfile.h"
#include "report_tools.h"
#include "screen/designtexts.h"
#include "workspace/ground_fixture.h"

using namespace ormolan;
using namespace ormolan::report;
using namespace ormolan::testing;
using namespace report_tools;
using namespace Qt::Literals::StringLiterals;

namespace {

ReportPile Placed(const QString& name, const PilePlacement& placement,
                  const std::shared_ptr<const Ground>& ground) {
    auto placed = ComputePlacedPile(*ground, placement, OwnRequest(), name);
    EXPECT_TRUE(std::holds_alternative<PlacedPile>(placed));
    auto& p = std::get<PlacedPile>(placed);
    const DesignReading reading = ReadPileDesign(p.request);
    ReportPile pile{name, reading.design, p.outcome.result};
    PlaceOnGround(pile, std::make_shared<const PileOnGround>(p.ground), ground);
    return pile;
}

ReportPile Typed(const QString& name) {
    CapacityRequest request = OwnRequest();
    request.checks.soilOn = false;
    const DesignReading reading = ReadPileDesign(request);
    return {name, reading.design, Evaluate(reading.design).result};
}

// The texts of a section's blocks, a table's rows as cells joined by "|".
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

// The texts of the section whose blocks hold the heading `heading`.
QStringList SectionTexts(const Document& document, const QString& heading) {
    for (const Section& section : document.sections) {
        QStringList texts = Texts(section);
        if (texts.contains(u"# "_s + heading)) return texts;
    }
    ADD_FAILURE() << "no section " << heading.toStdString();
    return {};
}

std::shared_ptr<const Ground> WorkedGroundShared() {
    return std::make_shared<const Ground>(ReadOrDie(WorkedGround()));
}

}  // namespace

TEST(ReportGround, APlacedPilesGroundConditionsAtEachBoreholeTheGoverningFirst) {
    const auto ground = WorkedGroundShared();
    const Document document =
        BuildCalculationReport({},
                               {Placed(u"P1"_s, SocketPlacement(), ground),
                                Placed(u"P2"_s, SocketPlacement({u"ZK2"_s, u"ZK1"_s}), ground)},
                               u"Ormolan"_s);
    const QStringList p1 = SectionTexts(document, u"基桩 P1"_s);
    // The 计算简图 marks its boundaries: the top, the soil rows' bottoms, the rock rows', the tip.
    const ReportPile p1Pile = Placed(u"P1"_s, SocketPlacement(), ground);
    EXPECT_EQ(p1Pile.levels, (std::vector<double>{10.5, 4.0, 0.5, -2.5, -5.5, -7.5}));
    ReportPile rockOnly = p1Pile;
    rockOnly.result.checks.soilCounted = false;  // without the soil the drawing starts at the rock
    PlaceOnGround(rockOnly, rockOnly.onGround, ground);
    EXPECT_EQ(rockOnly.levels, (std::vector<double>{-2.5, -5.5, -7.5}));
    const QStringList expected{
        u"# 基桩 P1"_s,
        u"# 地质条件"_s,
        u"钻孔 ZK1"_s,
        u"孔口标高 12.50 m，孔深 30.00 m，孔底标高 -17.50 m；桩顶标高 10.50 m，桩端标高 -7.50 m，桩长 L = "
        u"18.00 m，hr = 5.00 m，桩端以下钻孔深入 10.00 m"_s,
        u"地层|名称|层顶标高 (m)|层底标高 (m)|桩身长度 (m)|参数"_s,
        u"②|粉质黏土|10.50|4.00|6.50|qsik = 50 kPa"_s,
        u"③|中砂|4.00|0.50|3.50|qsik = 60 kPa"_s,
        u"④|强风化砂岩|0.50|-2.50|3.00|qsik = 120 kPa"_s,
        u"⑤|中风化砂岩|-2.50|-5.50|3.00|中风化，较完整，Kv = 0.60，frk = 20 MPa"_s,
        u"⑥|微风化砂岩|-5.50|-17.50|2.00（桩端）|微风化，较完整，Kv = 0.70，frk = 45 MPa"_s,
        u"注：岩层与土层由钻孔的层底深度推算；土层以 qsik 计入侧阻（JGJ/T 72-2017 第8.3.12条），以下计算用控制钻孔的岩层与土层。"_s,
        u"# 1 基本参数"_s,
    };
    ASSERT_GE(p1.size(), expected.size());
    EXPECT_EQ(p1.mid(0, expected.size()), expected);
    // Qss of the derived soil rows in the calculation.
    EXPECT_TRUE(p1.join(u'\n').contains(
        u"Qss = μs·Σ qsik·li = 3.1415927 × (50.00 × 6.50 + 60.00 × 3.50 + 120.00 × 3.00) = 2811.73 kN"_s));

    // Between two boreholes: the governing one first, whatever the placement's order, each
    // with its Ra, the design length the longest.
    const QStringList p2 = SectionTexts(document, u"基桩 P2"_s);
    EXPECT_EQ(
        p2[2],
        u"本桩位于钻孔 ZK2、ZK1 之间，在各孔处分别推算，取 Ra 最小者（钻孔 ZK1）为本桩结果；设计桩长取各孔中最长者 L = 22.70 m。"_s);
    EXPECT_EQ(p2[3], u"钻孔 ZK1（控制）"_s);
    const qsizetype second = p2.indexOf(u"钻孔 ZK2"_s);
    ASSERT_GT(second, 3);
    EXPECT_TRUE(p2[second + 1].contains(u"桩端标高 -12.20 m，桩长 L = 22.70 m"_s))
        << p2[second + 1].toStdString();
    EXPECT_EQ(p2[second + 3], u"①|杂填土|11.80|10.30|0.20|不计侧阻"_s);
    EXPECT_TRUE(p2.contains(u"本孔推算：Ra = 20255 kN"_s));

    // The project's strata and the boreholes with their piles, in 3 计算参数.
    const QStringList project = SectionTexts(document, u"3 计算参数"_s);
    EXPECT_TRUE(project.contains(u"地层参数（岩土工程勘察报告建议值）"_s));
    EXPECT_TRUE(project.contains(u"⑤|中风化砂岩|岩|-|中风化|较完整|0.60|20|-|-"_s));
    EXPECT_TRUE(project.contains(u"①|杂填土|土|-|-|-|-|-|-|-"_s));
    EXPECT_TRUE(project.contains(u"钻孔|孔口标高 (m)|孔深 (m)|孔底标高 (m)|坐标 x, y (m)|布置的桩"_s));
    EXPECT_TRUE(project.contains(u"ZK1|12.50|30.00|-17.50|-|P1、P2"_s));
    EXPECT_TRUE(project.contains(u"ZK2|11.80|33.00|-21.20|-|P2"_s));
}

TEST(ReportGround, APileTypedByHandReadsAsBeforeAndItsHintIsPrinted) {
    const Document typed = BuildCalculationReport({}, {Typed(u"Z1"_s)}, u"Ormolan"_s);
    QStringList all;
    for (const Section& section : typed.sections) all += Texts(section);
    EXPECT_FALSE(all.join(u'\n').contains(u"地质条件"_s));
    EXPECT_FALSE(all.join(u'\n').contains(u"地层参数（岩土工程勘察报告建议值）"_s));
    // A tip 0.80 m above the hole's bottom: its hint under the borehole's table.
    const auto ground = WorkedGroundShared();
    const Document placed = BuildCalculationReport(
        {}, {Placed(u"P1"_s, TipPlacement(u"-16.70"_s), ground), Typed(u"Z1"_s)}, u"Ormolan"_s);
    EXPECT_TRUE(
        SectionTexts(placed, u"基桩 P1"_s)
            .contains(
                u"提示：钻孔ZK1在桩端以下深入0.80 m，小于1d，不满足一般性钻孔的要求（JGJ 94-2008第3.2.2条）"_s));
    EXPECT_TRUE(SectionTexts(placed, u"3 计算参数"_s).contains(u"ZK2|11.80|33.00|-21.20|-|-"_s));
}

namespace {

// The report of the worked example's P1 and of P2 between ZK1 and ZK2, as PDF; the page of
// P2's 地质条件.
int GroundPage(const QString& pdf) {
    const auto ground = WorkedGroundShared();
    const Document document =
        BuildCalculationReport({},
                               {Placed(u"P1"_s, SocketPlacement(), ground),
                                Placed(u"P2"_s, SocketPlacement({u"ZK1"_s, u"ZK2"_s}), ground)},
                               u"Ormolan"_s);
    EXPECT_TRUE(WriteReport(pdf, document, ReportFormat::Pdf).ok());
    const QStringList pages = PdfPages(pdf);
    for (qsizetype i = 0; i < pages.size(); ++i)
        if (Squeezed(pages[i]).contains(Squeezed(u"基桩 P2 地质条件"_s))) return int(i) + 1;
    return 0;
}

}  // namespace

TEST(ReportGround, ThePdfCarriesTheGroundConditions) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"report.pdf"_s);
    const int page = GroundPage(pdf);
    ASSERT_GT(page, 0);
    EXPECT_TRUE(
        Squeezed(PdfPages(pdf).at(page - 1)).contains(Squeezed(u"⑥ 微风化砂岩 -5.50 -17.50 2.00（桩端）"_s)));
}

// The picture of that page for the README (make screenshots).
TEST(ReportGround, Picture) {
    const QString folder = qEnvironmentVariable("ORMOLAN_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "ORMOLAN_SCREENSHOT_DIR not set";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"report.pdf"_s);
    const int page = GroundPage(pdf);
    ASSERT_GT(page, 0);
    const QString n = QString::number(page);
    RunTool(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"60"_s, u"-f"_s, n, u"-l"_s, n, u"-singlefile"_s, pdf,
                            QDir(folder).filePath(u"calcreport-pdf-ground"_s)});
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(u"calcreport-pdf-ground.png"_s)));
}
