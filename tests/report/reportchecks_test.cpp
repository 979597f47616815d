// The checks of a pile in the calculation report, read back from both files: the soil layers
// counted in Qu, the load against Ra, the pile body against the design force, which governs
// and the socket-depth hints; a pile without checks reads exactly as before.

#include <gtest/gtest.h>

#include <QFile>

#include "report/calcreport.h"
#include "report_piles.h"

using namespace ormolan;
using namespace ormolan::report;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs with their style marked: "Q_{sr}", "m^{2}", "**超规**".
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

const ProjectInfo kInfo{
    u"滨江花园二期"_s, u"GC-2026-017"_s, u"3号楼"_s, u"华东建筑设计研究院"_s, u"张工"_s, {},
    u"王工"_s,         u"2026-12-25"_s};

// The document block after block: headings with their level, paragraphs (their runs marked),
// tables row by row with " | " between the cells, lines to sign, page breaks.
QString DocumentText(const Document& document) {
    QStringList lines;
    for (const Section& section : document.sections) {
        lines << u"== "_s + section.headerLeft + u" / "_s + section.headerRight +
                     (section.orientation == Orientation::Landscape ? u" (landscape)"_s : QString());
        for (const Block& block : section.blocks) {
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
            } else if (const auto* s = std::get_if<SignBlock>(&block)) {
                for (const SignLine& line : s->lines) lines << line.label + u"："_s + line.value;
            } else {
                lines << u"--- page ---"_s;
            }
        }
    }
    return lines.join(u'\n') + u'\n';
}

// A square pile 1000 × 1000 (Ap = 1 m², μ = 4 m) on one layer of hand values: Qsr = 4 × 500 ×
// lr, Qpr = 10000 kN; with lr = 1 m, Qu = 12000 kN and Ra = 6000 kN exactly.
CapacityRequest Square(const char* lr, ChecksTexts checks) {
    CapacityRequest r = report_piles::Request(
        SectionType::Rectangular, "1000", "1000", ResistanceMode::Specified, InterpolationBasis::RockStrength,
        false, ResultPrecision::TwoDecimals, {report_piles::Layer(1, lr, "", "", "", "", "10000", "500")});
    r.checks = std::move(checks);
    return r;
}

ChecksTexts Loads(const QString& nk, const QString& nkMax, const QString& n = {}) {
    ChecksTexts c;
    c.nk = nk;
    c.nkMax = nkMax;
    c.n = n;
    return c;
}

// The piles of the checks, ZH1 ... ZH8.
std::vector<CapacityRequest> CheckedRequests() {
    std::vector<CapacityRequest> out;
    // ZH1: d = 1000 with 10 m × 40 kPa and 5 m × 60 kPa of soil: Qss = π × 1.0 × 700 = 2199.11 kN.
    ChecksTexts soil;
    soil.soilOn = true;
    soil.soil = {{u"粉质黏土"_s, u"10"_s, u"40"_s}, {u"中砂_2"_s, u"5"_s, u"60"_s}};
    CapacityRequest round = report_piles::Request(
        SectionType::Round, "1000", "0", ResistanceMode::Specified, InterpolationBasis::RockStrength, false,
        ResultPrecision::Units, {report_piles::Layer(1, "1", "", "", "", "", "9000", "800")});
    round.checks = soil;
    out.push_back(round);
    // ZH2: the load alone, without Nk,max. ZH3: Nk = Ra and Nk,max = 1.2·Ra exactly.
    out.push_back(Square("1", Loads(u"3000"_s, {})));
    out.push_back(Square("1", Loads(u"6000"_s, u"7200"_s)));
    // ZH4: the body alone without the spiral, N = 0.75 × 14.3 × 10^6 N exactly.
    out.push_back(Square("1", Loads({}, {}, u"10725"_s)));
    // ZH5: the body with the spiral fails and governs: 0.85 × 19.1 × 10^6 + 0.9 × 360 × 8000 N.
    ChecksTexts spiral = Loads(u"6000"_s, {}, u"20000"_s);
    spiral.concrete = ConcreteGrade::C40;
    spiral.pileKind = PileKind::Precast;
    spiral.spiral = true;
    spiral.as = u"8000"_s;
    out.push_back(Square("1", spiral));
    // ZH6: soil counted on a short socket (0.19 m), Nk fails, Nk,max holds, the ground governs.
    ChecksTexts shortSocket = Loads(u"7000"_s, u"5000"_s, u"5000"_s);
    shortSocket.soilOn = true;
    shortSocket.soil = {{{}, u"2"_s, u"50"_s}};
    shortSocket.concrete = ConcreteGrade::C25;
    shortSocket.pileKind = PileKind::DryBored;
    out.push_back(Square("0.19", shortSocket));
    // ZH7: a socket of 0.2 m has no hint; Nk,max alone. ZH8: no socket at all.
    out.push_back(Square("0.2", Loads({}, u"1000"_s)));
    ChecksTexts soft = Loads(u"1000"_s, {}, u"1000"_s);
    soft.pileKind = PileKind::SoftSoilDisplaced;
    out.push_back(Square("0", soft));
    return out;
}

}  // namespace

// Four piles of the report's table (hand values, nine layers with the coefficient, an ellipse,
// the Kv basis), none with a check: their report reads exactly as before the checks existed,
// also when the checks screen holds inputs that check nothing (soil rows with the switch off,
// another concrete, the spiral ticked with bars, no force).
TEST(ReportChecks, PilesWithoutChecksReadAsBefore) {
    QFile golden(QStringLiteral(ORMOLAN_TESTS_SOURCE_DIR "/report/piles_without_checks.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QString before = QString::fromUtf8(golden.readAll());
    std::vector<CapacityRequest> requests;
    const size_t chosen[] = {0, 2, 6, 9};
    for (const size_t i : chosen) requests.push_back(report_piles::Requests()[i]);
    // The piles under their names in the whole table.
    const auto piles = [&] {
        std::vector<ReportPile> out = report_piles::Piles(requests);
        for (size_t i = 0; i < out.size(); ++i) out[i].name = u"ZH"_s + QString::number(chosen[i] + 1);
        return out;
    };
    const auto text = [](const std::vector<ReportPile>& of) {
        return DocumentText(BuildCalculationReport(kInfo, of, u"Ormolan 1.2.3"_s)).toStdString();
    };
    EXPECT_EQ(text(piles()), before.toStdString());

    for (CapacityRequest& request : requests) {
        request.checks.soil = {{u"粉质黏土"_s, u"10"_s, u"40"_s}};
        request.checks.concrete = ConcreteGrade::C40;
        request.checks.spiral = true;
        request.checks.as = u"8042"_s;
    }
    const std::vector<ReportPile> set = piles();
    ASSERT_EQ(set.size(), 4u);
    EXPECT_TRUE(set[0].result.checks.evaluated);  // set, but checking nothing
    EXPECT_EQ(text(set), before.toStdString());
}
