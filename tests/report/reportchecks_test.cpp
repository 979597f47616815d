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

const ProjectInfo kInfo{u"滨江花园二期"_s, u"GC-2026-017"_s, u"3号楼"_s, u"华东建筑设计研究院"_s,
                        u"张工"_s,         {},              u"王工"_s,   u"2026-12-25"_s};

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
