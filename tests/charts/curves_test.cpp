/*
 * Checks the capacity curves of a pile in three ways: against the direct compute of the same
 * request, against formulas written out in the tests, and against fixed CSV lines. Small helpers
 * build requests from the texts a user would type. The tests turn them into a socket curve, which
 * varies the bottom layer's length, and a size curve, which scales the section, and then look at
 * points, gaps and CSV bytes. Each curve also holds the current design as a point of its own,
 * found through its index. The tests share no state and can run in any order.
 */
#include "screen/curves.h"

#include <gtest/gtest.h>

#include <QList>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "calc/numbertext.h"
#include "screen/designtexts.h"
#include "screen/screentranscript.h"

using namespace ormolan;

namespace {

// Fills a grid row by position: the socket length is at index 1, frk at 5, qpr at 6 and qsir at 7,
// with the weathering cells between left empty. Callers pass an empty text for a value their mode
// does not need, such as frk with specified resistances.
LayerTexts Layer(QString lr, QString frk, QString qpr, QString qsir) {
    return LayerTexts{QStringLiteral("1"), std::move(lr),  {}, {}, {}, std::move(frk),
                      std::move(qpr),      std::move(qsir)};
}

// The interpolation basis and the checks keep their defaults; tests that need others set them on
// the returned request.
CapacityRequest Pile(SectionType section, QString size1, QString size2, ResistanceMode mode,
                     std::vector<LayerTexts> layers) {
    CapacityRequest r;
    r.section = section;
    r.sizeText1 = std::move(size1);
    r.sizeText2 = std::move(size2);
    r.mode = mode;
    r.layers = std::move(layers);
    return r;
}

struct PileCase {
    CapacityRequest request;
};

// Crosses 3 sections, 4 modes and 2 layer sets into 24 piles and adds 2 for the weathering bases,
// 26 in all. The layers carry both a strength and specified resistances, so the same rows serve
// each mode.
std::vector<PileCase> PileTable() {
    std::vector<PileCase> cases;
    const std::vector<LayerTexts> one{Layer("1.5", "20", "9000", "800")};
    const std::vector<LayerTexts> three{Layer("2", "8", "3000", "300"), Layer("0.7", "35", "6000", "600"),
                                        Layer("1.25", "60", "16000", "1200")};
    const struct {
        SectionType section;
        const char *first, *second;
    } sections[] = {{SectionType::Round, "1000", "0"},
                    {SectionType::Elliptical, "1200", "500"},
                    {SectionType::Rectangular, "900", "1400"}};  // sides exchanged by the compute
    const ResistanceMode modes[] = {ResistanceMode::Specified, ResistanceMode::Interpolated,
                                    ResistanceMode::LargerOfBoth, ResistanceMode::SmallerOfBoth};
    for (const auto& s : sections)
        for (const ResistanceMode mode : modes)
            for (const auto* layers : {&one, &three})
                cases.push_back({Pile(s.section, s.first, s.second, mode, *layers)});
    // The weathering bases.
    CapacityRequest degree = Pile(SectionType::Round, "1000", "0", ResistanceMode::Interpolated,
                                  {LayerTexts{"1", "1", "中风化", "较破碎", "0.3", "", "", ""},
                                   LayerTexts{"2", "2", "微风化", "较完整", "0.6", "", "", ""}});
    // The list receives a copy of the request each time, so changing the basis afterwards leaves
    // the case already stored as it was.
    degree.basis = InterpolationBasis::WeatheringAndDegree;
    cases.push_back({degree});
    degree.basis = InterpolationBasis::WeatheringAndIndex;
    cases.push_back({degree});
    return cases;
}

// Names the pile in a failure message; the enums appear as their numbers.
std::string Describe(const CapacityRequest& r) {
    return "section " + std::to_string(int(r.section)) + ", mode " + std::to_string(int(r.mode)) + ", " +
           std::to_string(r.layers.size()) + " layers";
}

}  // namespace

// The current design is a point of both curves with exactly the compute's numbers, the socket
// curve covers its range in at least 50 steps, and Qu and Ra never fall as the socket grows.
TEST(CapacityCurves, CurrentDesignAndRangesOverATableOfPiles) {
    for (const PileCase& c : PileTable()) {
        SCOPED_TRACE(Describe(c.request));
        const CapacityOutcome direct = ComputeCapacity(c.request);
        ASSERT_TRUE(direct.ok());
        const CapacityCurves curves = ComputeCapacityCurves(c.request);
        ASSERT_TRUE(curves.current.ok());
        EXPECT_EQ(curves.current.texts.ra, direct.texts.ra);

        const SocketCurve& socket = curves.socket;
        ASSERT_GE(socket.points.size(), 51u);
        // Checked before the index is used: a negative one would turn into a huge unsigned number
        // in the cast.
        ASSERT_GE(socket.current, 0);
        const SocketCurvePoint& here = socket.points[std::size_t(socket.current)];
        EXPECT_TRUE(here.valid);
        // These comparisons are exact, so the point has to come from the typed socket length
        // itself. One rebuilt from a step count or interpolated between neighbours could differ in
        // the last digit.
        EXPECT_EQ(here.hr, direct.result.hr);
        EXPECT_EQ(here.qu, direct.result.qu);
        EXPECT_EQ(here.ra, direct.result.ra);
        EXPECT_EQ(here.qsr, direct.result.qsr);
        EXPECT_EQ(here.qpr, direct.result.qpr);

        // Only the bottom layer varies; the layers above it keep their length and set where the
        // curve starts. For the three layers that is 3.95 - 1.25 = 2.7 m.
        const double bottom = direct.result.layers.back().lr;
        const double others = direct.result.hr - bottom;
        // For a rectangle the second size is the shorter side once the compute has ordered them:
        // 900 and 1400 become 1400 by 900.
        const double side =
            c.request.section == SectionType::Rectangular ? direct.result.size2 : direct.result.size1;
        EXPECT_NEAR(socket.points.front().hr, others, 1e-12);
        // For the 900 mm side and three layers: 2.7 + max(2 * 1.25, 3 * 0.9) = 5.4 m. The small
        // tolerance allows for the rounding of the subtraction above.
        EXPECT_NEAR(socket.points.back().hr, others + std::max(2 * bottom, 3 * side / 1000), 1e-12);
        for (std::size_t i = 1; i < socket.points.size(); ++i) {
            const SocketCurvePoint& a = socket.points[i - 1];
            const SocketCurvePoint& b = socket.points[i];
            ASSERT_TRUE(a.valid && b.valid);
            // Strictly rising, so the added current design may not repeat a depth that is already
            // on the grid.
            EXPECT_LT(a.hr, b.hr) << "point " << i;
            EXPECT_LE(a.qsr, b.qsr) << "point " << i;
            EXPECT_LE(a.qu, b.qu) << "point " << i;
            EXPECT_EQ(a.qpr, b.qpr) << "the end resistance does not depend on the socket length";
        }

        const SizeCurve& size = curves.size;
        ASSERT_GE(size.current, 0);
        const SizeCurvePoint& mark = size.points[std::size_t(size.current)];
        EXPECT_TRUE(mark.valid);
        EXPECT_EQ(mark.size, direct.result.size1);
        EXPECT_EQ(mark.ra, direct.result.ra);
        EXPECT_DOUBLE_EQ(size.points.front().size, direct.result.size1 / 2);
        EXPECT_DOUBLE_EQ(size.points.back().size, direct.result.size1 * 2);
        for (std::size_t i = 1; i < size.points.size(); ++i) {
            EXPECT_LT(size.points[i - 1].size, size.points[i].size);
            // Strict as well: a larger section has both a larger tip area and a longer perimeter.
            EXPECT_LT(size.points[i - 1].ra, size.points[i].ra);
        }
    }
}

// Points away from the current design follow the formulas: Qsr grows with the bottom layer's
// socket, Qpr stays; a rectangle grows with its sides in the same ratio.
TEST(CapacityCurves, PointsAwayFromTheDesignFollowTheFormulas) {
    const CapacityRequest round =
        Pile(SectionType::Round, "1000", "0", ResistanceMode::Specified, {Layer("1", "", "9000", "800")});
    const SocketCurve socket = ComputeSocketCurve(round);
    ASSERT_EQ(socket.points.size(), 102u);  // 0, 0.03, ..., 3 and the current 1
    // The grid has 101 depths in steps of 0.03 m. 0.99 is at index 33 and 1.02 would be next; 1 is
    // not on the grid and goes in between, at 34.
    EXPECT_EQ(socket.current, 34);
    const double perimeter = std::numbers::pi * 1000;
    // kPa times mm² divided by 1e6 gives kN: 9000 * 785398 / 1e6 = 7068.6. The perimeter above is
    // in mm, hence the division by 1000 for Qsr.
    const double qpr = 9000 * (std::numbers::pi * 1000 * 1000 / 4) / 1e6;
    // The pile without a socket, the first step, a depth behind the inserted point, and the end of
    // the range.
    for (const int i : {0, 1, 50, 101}) {
        const SocketCurvePoint& p = socket.points[std::size_t(i)];
        EXPECT_NEAR(p.qsr, 800 * p.hr * perimeter / 1000, 1e-9) << i;
        EXPECT_NEAR(p.qpr, qpr, 1e-9) << i;
        EXPECT_NEAR(p.ra, (p.qsr + p.qpr) / 2, 1e-9) << i;
    }
    EXPECT_EQ(socket.points[101].hr, 3);

    // 1400 x 900 (typed in either order): a from 700 to 2800, b = a * 9 / 14.
    for (const auto& [a, b] : {std::pair{"900", "1400"}, std::pair{"1400", "900"}}) {
        const SizeCurve size = ComputeSizeCurve(
            Pile(SectionType::Rectangular, a, b, ResistanceMode::Specified, {Layer("2", "", "5000", "500")}));
        // 60 steps of (2800 - 700) / 60 = 35 mm. 1400 is the point at index 20 already, so none is
        // added for the current design.
        ASSERT_EQ(size.points.size(), 61u);  // 700, 735, ..., 2800; 1400 among them
        for (const SizeCurvePoint& p : {size.points.front(), size.points.back()}) {
            const double side = p.size * 900 / 1400;
            // At a = 700 and b = 450 the tip gives 1575 kN and the side, 2300 mm around and 2 m
            // long, gives 2300 kN, so Ra = 3875 / 2 = 1937.5 kN.
            EXPECT_NEAR(p.ra, (5000 * p.size * side / 1e6 + 500 * 2 * (p.size + side) * 2 / 1000) / 2, 1e-6);
        }
        EXPECT_EQ(size.points.front().size, 700);
        EXPECT_EQ(size.points.back().size, 2800);
    }
}

// A point the compute refuses is kept as a gap, not as zero: here a pile whose only resistance
// at the tip is zero has no capacity without a socket.
TEST(CapacityCurves, RefusedPointsAreGaps) {
    const CapacityRequest noEnd =
        Pile(SectionType::Round, "800", "0", ResistanceMode::Specified, {Layer("1.2", "", "0", "500")});
    const SocketCurve socket = ComputeSocketCurve(noEnd);
    ASSERT_FALSE(socket.points.empty());
    // Without a socket there is no side resistance, and the tip gives none either, so the total is
    // zero and the compute refuses it. The depth is kept, so the point still has its place on the
    // axis.
    EXPECT_FALSE(socket.points.front().valid);
    EXPECT_EQ(socket.points.front().hr, 0);
    for (std::size_t i = 1; i < socket.points.size(); ++i) EXPECT_TRUE(socket.points[i].valid) << i;
    // A segment runs from its first index to one past its last, so the single run here starts
    // behind the refused point and ends at the number of points.
    EXPECT_EQ(socket.segments(), (std::vector<std::pair<int, int>>{{1, int(socket.points.size())}}));
    // In the CSV a refused point keeps its depth and leaves its four values empty, so that nobody
    // takes it for a zero.
    EXPECT_TRUE(SocketCurveCsv(socket).contains("\r\n0,,,,\r\n"));

    // A pile that cannot be computed at all has no valid point.
    const CapacityRequest negative =
        Pile(SectionType::Round, "800", "0", ResistanceMode::Specified, {Layer("1", "", "-1", "500")});
    for (const SocketCurvePoint& p : ComputeSocketCurve(negative).points) EXPECT_FALSE(p.valid);
    EXPECT_TRUE(ComputeSizeCurve(negative).segments().empty());
}

TEST(CapacityCurves, CsvOfAKnownPile) {
    const CapacityRequest pile =
        Pile(SectionType::Round, "1000", "0", ResistanceMode::Specified, {Layer("1", "", "9000", "800")});
    // Expected: Python floats (shortest round-trip repr) with the perimeter pi * 1000 taken from
    // the exact pi, as the section geometry rounds it once.
    const QByteArray csv = SocketCurveCsv(ComputeSocketCurve(pile));
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBFhr(m),Qsr(kN),Qpr(kN),Qu(kN),Ra(kN)\r\n"));
    // Skips the three bytes of the byte order mark. Splitting at the line feed leaves the carriage
    // return on each line, which is why the expected texts end in one.
    const QList<QByteArray> lines = csv.mid(3).split('\n');
    ASSERT_EQ(lines.size(), 1 + 102 + 1);  // header, points, the empty text after the last CR LF
    EXPECT_EQ(lines[1], "0,0,7068.583470577034,7068.583470577034,3534.291735288517\r");
    EXPECT_EQ(lines[2], "0.03,75.39822368615505,7068.583470577034,7143.981694263189,3571.9908471315944\r");
    EXPECT_EQ(lines[34], "0.99,2488.1413816431163,7068.583470577034,9556.72485222015,4778.362426110075\r");
    EXPECT_EQ(lines[35], "1,2513.2741228718346,7068.583470577034,9581.857593448869,4790.9287967244345\r");
    EXPECT_EQ(lines[36], "1.02,2563.5396053292716,7068.583470577034,9632.123075906306,4816.061537953153\r");
    EXPECT_EQ(lines[102], "3,7539.822368615504,7068.583470577034,14608.40583919254,7304.20291959627\r");
    EXPECT_EQ(lines[103], "");

    const QByteArray sizes = SizeCurveCsv(ComputeSizeCurve(pile));
    ASSERT_TRUE(sizes.startsWith("\xEF\xBB\xBFsize(mm),Ra(kN)\r\n500,"));
    // The same Ra to the last digit as in the socket curve: both curves pass through the current
    // design.
    EXPECT_TRUE(sizes.contains("\r\n1000,4790.9287967244345\r\n"));
    EXPECT_TRUE(sizes.contains("\r\n2000,"));
}

// A pile that compares JGJ 94-2008 has its Ra at every point beside JGJ/T 72-2017's, each as
// the evaluation of that socket gives it; the CSV gains its column. A pile of JGJ/T 72-2017
// alone has neither.
TEST(CapacityCurves, TheSocketCurveOfAPileComparingJgj94) {
    CapacityRequest pile =
        Pile(SectionType::Round, "800", "0", ResistanceMode::Interpolated, {Layer("3.2", "7.2", "", "")});
    EXPECT_FALSE(SocketCurveHasJgj94(ComputeSocketCurve(pile)));
    // Adopting a method that weighs both is what makes the curve carry the second Ra; the line
    // above shows the pile without it.
    pile.checks.method.adopted = CapacityMethod::Smaller;
    const SocketCurve curve = ComputeSocketCurve(pile);
    ASSERT_TRUE(SocketCurveHasJgj94(curve));
    ASSERT_GE(curve.current, 0);
    const SocketCurvePoint& here = curve.points[std::size_t(curve.current)];
    // 3.2 m over 0.8 m gives the ratio of 4.
    EXPECT_EQ(FormatFixed(here.ra94, 15, 2).toStdString(), "2678.14");  // ζr = 1.48 at hr/d = 4
    for (const SocketCurvePoint& p : curve.points) {
        if (!p.valid) continue;
        CapacityRequest at = pile;
        // The pile has a single layer, so its length equals the total depth hr. The results below
        // are compared exactly, so the text has to lead back to the same depth.
        at.layers.back()[1] = FormatGeneral(p.hr);
        const Evaluation e = EvaluateTexts(at);
        // Has to stop the test on failure, since the lines below read the optional JGJ 94 result.
        ASSERT_TRUE(e.ok() && e.result.jgj94);
        EXPECT_TRUE(p.jgj94);
        EXPECT_EQ(p.ra94, e.result.jgj94->ra) << "hr " << p.hr;
        EXPECT_EQ(p.ra, e.result.ra) << "hr " << p.hr;
    }
    const QByteArray csv = SocketCurveCsv(curve);
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBFhr(m),Qsr(kN),Qpr(kN),Qu(kN),Ra(kN),Ra_JGJ94(kN)\r\n"));
    const QList<QByteArray> lines = csv.mid(3).split('\n');
    // The current design's line ends with its JGJ 94-2008 Ra.
    EXPECT_TRUE(lines[curve.current + 1].endsWith("," + ShortestNumberText(here.ra94) + "\r"))
        << lines[curve.current + 1].toStdString();
    // Leaves out the header and the empty text at the end. Six columns mean five commas, also on
    // the line of a refused point.
    for (const QByteArray& line : lines.mid(1, lines.size() - 2))
        EXPECT_EQ(line.count(','), 5) << line.toStdString();
    EXPECT_TRUE(lines[1].startsWith("0,")) << lines[1].toStdString();
}

// These texts go into the CSV files: the fewest digits that read back as the same number, 16 of
// them for 1/3 but one for 0.1. Very large values change to an exponent.
TEST(CapacityCurves, ShortestNumberTexts) {
    EXPECT_EQ(ShortestNumberText(0), "0");
    EXPECT_EQ(ShortestNumberText(0.1), "0.1");
    EXPECT_EQ(ShortestNumberText(1.0 / 3), "0.3333333333333333");
    EXPECT_EQ(ShortestNumberText(-2.5), "-2.5");
    EXPECT_EQ(ShortestNumberText(1e20), "1e+20");
    EXPECT_EQ(ShortestNumberText(12345), "12345");
}
