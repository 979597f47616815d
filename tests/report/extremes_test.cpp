// Extreme inputs never print an infinity or a NaN: every value of every stage is checked
// finite, so a pile either computes with finite numbers on every surface (the main screen, the
// books, the command line's row, the checks screen, the report) or is refused naming the stage
// ("土层侧阻力Qss计算结果超出数值范围，请检查输入数据").

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <random>

#include "book/books.h"
#include "book/pilebatch.h"
#include "book/pilerecord.h"
#include "report/calcreport.h"
#include "report_piles.h"
#include "screen/designtexts.h"
#include "screen/screentranscript.h"
#include "workspace/checksstate.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

// "inf", "INF", "nan", "-nan" as a word: what a non-finite double prints as.
bool ShowsNonFinite(const QString& text) {
    // Compiled once and reused for the thousands of texts scanned. The word boundaries catch
    // "-nan" and "1E300 / INF" but leave a longer word such as "info" alone.
    static const QRegularExpression word(u"\\b(inf|nan)\\b"_s, QRegularExpression::CaseInsensitiveOption);
    return text.contains(word);
}

// Flattens a report into plain strings, so one scan covers headers, tables and drawings alike. A
// block holds one alternative at a time, so at most one of the get_if branches takes it.
QStringList ReportTexts(const report::Document& document) {
    QStringList texts;
    for (const report::Section& section : document.sections) {
        texts << section.headerLeft << section.headerRight;
        for (const report::Block& block : section.blocks) {
            if (const auto* h = std::get_if<report::Heading>(&block)) texts << h->text;
            if (const auto* p = std::get_if<report::Paragraph>(&block)) texts << report::PlainText(p->runs);
            if (const auto* t = std::get_if<report::Table>(&block))
                for (const report::TableRow& row : t->rows)
                    for (const report::Cell& cell : row) texts << report::PlainText(cell.runs);
            if (const auto* s = std::get_if<report::SignBlock>(&block))
                for (const report::SignLine& line : s->lines) texts << line.label + line.value;
            // A Beside keeps its table and drawing as members, not as blocks of their own, so the
            // Table branch above doesn't reach them.
            if (const auto* b = std::get_if<report::Beside>(&block)) {
                for (const report::TableRow& row : b->table.rows)
                    for (const report::Cell& cell : row) texts << report::PlainText(cell.runs);
                // Lines and other shapes carry no words; only text items are collected.
                for (const report::DrawingItem& item : b->drawing.items)
                    if (const auto* t = std::get_if<report::DrawingText>(&item)) texts << t->text;
                texts << b->caption << b->drawing.description;
            }
        }
    }
    return texts;
}

// Looks at the numbers themselves because a printed text can hide an overflow: a finite load over
// an infinite Ra gives the ratio 0, which prints as a harmless "0.00".
bool AllFinite(const CapacityResult& r, ResultPrecision precision) {
    std::vector<double> values = {r.size1, r.size2, r.perimeter, r.area, r.hr,
                                  r.qsr,   r.qpr,   r.qu,        r.ra,   r.endShare};
    for (const LayerResult& l : r.layers)
        values.insert(values.end(), {l.lr, l.usedQpr, l.usedQsir, l.interpolatedQpr, l.interpolatedQsir,
                                     l.qsir, l.runningQsr, l.sideShare});
    // The checks are derived from the result at a given precision, so the caller must pass the
    // request's own for these to be the values shown.
    const ChecksResult c = ChecksOf(r, precision);
    values.insert(values.end(), {c.qss, c.qrk, c.qu, c.ra, c.endShare, c.adoptedRa, c.body.capacity});
    for (const SoilLayerResult& s : c.soil) values.push_back(s.qssi);
    // An empty optional is a check that wasn't made and adds nothing.
    for (const std::optional<RatioCheck>* check : {&c.nk, &c.nkMax, &c.n})
        if (*check) values.insert(values.end(), {(*check)->load, (*check)->limit, (*check)->ratio});
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

TEST(Extremes, NoStageLetsAnInfinityOrANaNReachAnyOutput) {
    // Chosen around the limit of a double, about 1.8e308: 1e154 squared still fits, 1e200 squared
    // doesn't, 1.7e308 fails on doubling, and 1e10 / 1e-300 overflows by division.
    const char* numbers[] = {"0",     "1e-300", "1e-10", "1",     "25",     "1e10",
                             "1e100", "1e154",  "1e200", "1e300", "1.7e308"};
    // With a fixed seed and plain remainders each run draws the same cases. Adding, removing or
    // reordering a draw changes all the later ones, and with them the counts checked at the end.
    std::mt19937 random(30);
    const auto pick = [&] { return QString::fromLatin1(numbers[random() % std::size(numbers)]); };
    int computed = 0, refused = 0;
    for (int n = 0; n < 1500; ++n) {
        const auto mode = ResistanceMode(random() % 4);
        CapacityRequest r =
            report_piles::Request(SectionType(random() % 3), "1000", "800", mode,
                                  InterpolationBasis::RockStrength, false, ResultPrecision::TwoDecimals, {});
        r.sizeText1 = pick();
        // A round pile keeps the ordinary "800" as its second size.
        if (r.section != SectionType::Round) r.sizeText2 = pick();
        for (int i = 1; i <= 2; ++i)
            r.layers.push_back(report_piles::Layer(i, "1", "", "", "", "25", "9000", "800"));
        // Since C++17 the right side of an assignment is evaluated first, so the value is drawn
        // before the layer's index.
        r.layers[random() % 2][1] = pick();
        r.layers[1][5] = pick();
        r.layers[1][6] = pick();
        r.layers[0][7] = pick();
        ChecksTexts& checks = r.checks;
        checks.soilOn = random() % 2;
        // Filled whether or not soilOn is set, so some cases carry extreme texts under a switch
        // that is off.
        checks.soil = {{u"粉质黏土"_s, pick(), pick()}, {u"中砂"_s, pick(), pick()}};
        if (random() % 2) checks.nk = pick();
        if (random() % 2) checks.nkMax = pick();
        if (random() % 2) checks.n = pick();
        checks.spiral = random() % 2;
        checks.as = pick();
        const std::string what = (r.sizeText1 + u' ' + r.layers[0][1] + u' ' + r.layers[1][5] + u' ' +
                                  checks.soil[0].thickness + u' ' + checks.soil[0].qsis + u' ' + checks.nk)
                                     .toStdString();

        const CapacityOutcome outcome = ComputeCapacity(r);
        // Gathered before the outcome is looked at, so what a refused pile leaves on the screen is
        // scanned too.
        QStringList shown{outcome.texts.qu, outcome.texts.ra, outcome.texts.percent};
        for (const ScreenWrite& w : outcome.writes) shown << w.text;
        // The same request read and evaluated by the second route. Both must agree on refusing,
        // since the branch below uses outcome.result for the books and evaluation.result for the
        // checks and the report.
        const DesignReading reading = ReadPileDesign(r);
        const Evaluation evaluation = Evaluate(reading.design, reading.refusal);
        EXPECT_EQ(outcome.ok(), evaluation.ok()) << what;
        if (!outcome.ok()) {
            ++refused;
            shown << outcome.stop->message;
        } else {
            ++computed;
            EXPECT_TRUE(AllFinite(evaluation.result, r.precision)) << what;
            const PileRecord record = MakePileRecord(r, outcome.result, outcome.rows);
            shown << TableBookRow(record) << PileBookEntry(record);
            PileInput pile;
            pile.name = u"P1"_s;
            pile.request = r;
            // ComputePile works from the request again, so the batch's own path is exercised
            // rather than the outcome above.
            shown << PileResultRow(pile, ComputePile(pile, false), true);
            const ChecksShown checksShown = PresentChecks(ChecksOf(evaluation.result, r.precision));
            shown << checksShown.qss << checksShown.qu << checksShown.ra << checksShown.nk
                  << checksShown.nkMax << checksShown.body << checksShown.n;
            shown << ReportTexts(report::BuildCalculationReport(
                {}, {report::ReportPile{u"P1"_s, reading.design, evaluation.result}}, u"Ormolan"_s));
        }
        for (const QString& text : shown) {
            EXPECT_FALSE(ShowsNonFinite(text)) << what << ": " << text.toStdString();
            // EXPECT_FALSE doesn't leave the loop; the break keeps a bad case to one failure.
            if (ShowsNonFinite(text)) break;
        }
    }
    // Keeps the test from passing emptily: of 1500 cases, more than 200 must go through each
    // branch.
    EXPECT_GT(computed, 200);
    EXPECT_GT(refused, 200);
}

// The soil of 1e200 m × 1e200 kPa overflows Qss: refused naming it, as rock inputs of that size
// are, where it once showed "Nk≤Ra 0.00 满足" and printed "1E300 / INF = 0.00".
TEST(Extremes, SoilAndLoadsThatOverflowAreRefusedByTheirStage) {
    CapacityRequest r = report_piles::Request(SectionType::Round, "1000", "0", ResistanceMode::Interpolated,
                                              InterpolationBasis::RockStrength, false, ResultPrecision::Units,
                                              {report_piles::Layer(1, "1", "", "", "", "25", "", "")});
    r.checks.soilOn = true;
    r.checks.soil = {{u"粉质黏土"_s, u"1e200"_s, u"1e200"_s}};
    r.checks.nk = u"1e300"_s;
    // Lambdas without captures convert to plain function pointers; one that captured wouldn't
    // compile here.
    const struct {
        const char* what;
        void (*change)(CapacityRequest&);
        QString message;
    } cases[] = {
        {"the soil", [](CapacityRequest&) {}, u"第1层土侧阻力Qssi计算结果超出数值范围，请检查输入数据"_s},
        {"the load against a tiny Ra",
         [](CapacityRequest& q) {
             // Soil of 1 × 1 gets past the Qssi stage. The load is finite by itself, but 1e300
             // over something near 1e-150 is about 1e450.
             q.checks.soil = {{u"粉质黏土"_s, u"1"_s, u"1"_s}};
             q.sizeText1 = u"1e-150"_s;
             q.checks.nk = u"1e300"_s;
         },
         u"Nk/Ra计算结果超出数值范围，请检查输入数据"_s},
        {"the spiral's steel",
         [](CapacityRequest& q) {
             // Soil and Nk are switched off so that neither earlier refusal comes first. As typed,
             // 1e308 still fits a double; doubling it wouldn't.
             q.checks.soilOn = false;
             q.checks.nk.clear();
             q.checks.spiral = true;
             q.checks.as = u"1e308"_s;
         },
         u"桩身承载力计算结果超出数值范围，请检查输入数据"_s},
    };
    for (const auto& c : cases) {
        // A fresh copy, so one case's change doesn't carry into the next.
        CapacityRequest request = r;
        c.change(request);
        const CapacityOutcome outcome = ComputeCapacity(request);
        // Must be an ASSERT: stop and refusal are dereferenced next.
        ASSERT_FALSE(outcome.ok()) << c.what;
        EXPECT_EQ(outcome.stop->message, c.message) << c.what;
        // The field follows the value that failed, not the text that caused it: the second case
        // changes the pile's size and is still reported under the checks.
        EXPECT_EQ(outcome.refusal->field, DesignField::ChecksValues) << c.what;
        // On 土层与验算 the same words, without the screen's name.
        ChecksState state = ChecksStateOf(request.checks);
        ShowChecks(state, request);
        EXPECT_EQ(state.shown.message, c.message) << c.what;
    }
}
