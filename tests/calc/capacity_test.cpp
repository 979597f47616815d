/*
 * Pins down what ComputeCapacity returns for text requests: the numeric result, the formatted
 * result texts, the stop message and the ordered list of screen writes. Small builders turn a
 * round specified-mode request into other sections, bases and coefficients, and small readers
 * search the write list for cells, column order or kinds. The expected numbers are plain geometry
 * and stress products, so most can be redone by hand from a 1000 mm pile. Write order is tested as
 * closely as the values, because a run that stops keeps the writes made before the stop, and those
 * show how far it came.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "calc/numbertext.h"
#include "calc/terms.h"
#include "calc_fixture.h"
#include "screen/capacityrequest.h"

using namespace ormolan;
using namespace ormolan::testing;
using Kind = ScreenWrite::Kind;

namespace {

const ResistanceMode kSpecified = ResistanceMode::Specified;
const ResistanceMode kInterpolated = ResistanceMode::Interpolated;
const ResistanceMode kLarger = ResistanceMode::LargerOfBoth;
const ResistanceMode kSmaller = ResistanceMode::SmallerOfBoth;

// The marker for a missing write keeps a cell that was never written apart from one that was
// written with an empty text. When a cell is written twice, the later text is returned.
std::string Cell(const CapacityOutcome& o, int row, int column) {
    const std::optional<QString> t = CellText(o, row, column);
    return t ? t->toStdString() : "<unwritten>";
}

// Columns of the cell writes of one row, in the order they were made.
std::vector<int> ColumnOrder(const CapacityOutcome& o, int row) {
    // Repeated columns stay in the list, so a cell that is filled and later overwritten shows up
    // twice. The tests rely on this to see the second write of columns 12 and 13.
    std::vector<int> columns;
    for (const ScreenWrite& w : o.writes) {
        if (w.kind == Kind::Cell && w.row == row) columns.push_back(w.column);
    }
    return columns;
}

bool Wrote(const CapacityOutcome& o, Kind kind) {
    for (const ScreenWrite& w : o.writes) {
        if (w.kind == kind) return true;
    }
    return false;
}

// Builds on the round request and then overrides the section and second size. The mode is fixed to
// Specified, so the layer's qpr and qsir texts are what count; a layer with only frk is useful
// here just for runs that stop at the section checks.
CapacityRequest Section(SectionType section, QString first, QString second, LayerTexts layer) {
    CapacityRequest r = RoundRequest(kSpecified, {std::move(layer)}, std::move(first));
    r.section = section;
    r.sizeText2 = std::move(second);
    return r;
}

// The sizes stay at the fixture's default round pile of 1000, so differences between cases come
// from the basis, the mode and the rows alone.
CapacityRequest Basis(InterpolationBasis basis, ResistanceMode mode,
                      std::initializer_list<LayerTexts> layers) {
    CapacityRequest r = RoundRequest(mode, layers);
    r.basis = basis;
    return r;
}

// Takes the request by value, so a shared request can be wrapped several times with different
// coefficients without one case affecting the next. Switch and text are set together, as a text
// without the switch is not read.
CapacityRequest WithCoefficient(CapacityRequest r, QString k) {
    r.coefficientOn = true;
    r.coefficientText = std::move(k);
    return r;
}

}  // namespace

// With d = 1000 the perimeter is π m and the area 0.25π m². Side: 800 · π · 1 = 2513.274; end:
// 9000 · 0.25π = 7068.583; Qu is their sum, 3050π, and Ra is half of it. The shares follow as
// 2250/3050 = 73.770 % and 800/3050 = 26.230 %.
TEST(ComputeCapacity, OneSpecifiedLayerGivesTotalsCellsAndColour) {
    const CapacityOutcome o = ComputeCapacity(RoundRequest(kSpecified, {SpecifiedRow("1", "9000", "800")}));
    ASSERT_TRUE(o.ok()) << StopText(o);
    const CapacityResult& r = o.result;
    EXPECT_EQ(FormatFixed(r.qsr, 7, 3), "2513.274");
    EXPECT_EQ(FormatFixed(r.qpr, 7, 3), "7068.583");
    EXPECT_EQ(FormatFixed(r.qu, 7, 3), "9581.858");
    EXPECT_EQ(FormatFixed(r.ra, 7, 3), "4790.929");
    EXPECT_EQ(FormatFixed(r.endShare, 5, 3), "73.770");
    EXPECT_EQ(FormatFixed(r.layers[0].sideShare, 5, 3), "26.230");
    EXPECT_EQ(r.hr, 1);
    EXPECT_EQ(r.beyondStandardCount, 1);
    EXPECT_EQ(o.resultColour, kMagenta);
    EXPECT_FALSE(r.layers[0].hardness);
    EXPECT_TRUE(LayerRemark(r.layers[0]).isEmpty());
    EXPECT_FALSE(r.layers[0].interpolated);

    // Columns 12 and 13 come twice: once with the layer's own cells and again with the shares in
    // 16 and 17, after the totals are known. A run that stops in between leaves only the first
    // pair.
    EXPECT_EQ(ColumnOrder(o, 0), (std::vector<int>{10, 11, 19, 12, 13, 14, 15, 12, 13, 16, 17}));
    EXPECT_EQ(Cell(o, 0, 10), "9000");
    EXPECT_EQ(Cell(o, 0, 11), "800");
    EXPECT_EQ(Cell(o, 0, 19), "-");
    EXPECT_EQ(Cell(o, 0, 12), "9581.85759344887");
    EXPECT_EQ(Cell(o, 0, 13), "7068.58347057703");
    EXPECT_EQ(Cell(o, 0, 14), "2513.27412287183");
    EXPECT_EQ(Cell(o, 0, 15), "2513.27412287183");
    EXPECT_EQ(Cell(o, 0, 16), "26.23%");
    EXPECT_EQ(Cell(o, 0, 17), "26.2295081967213");
    // Columns 8 and 9 take interpolated values and 18 the remark, so a purely specified layer has
    // nothing to put there. Column 19 still gets a dash.
    for (int column : {8, 9, 18}) EXPECT_EQ(Cell(o, 0, column), "<unwritten>") << column;
}

// The two coarse precisions truncate where the finer ones round: 9581.86 becomes 9500 at hundreds,
// not 9600, and 4790.93 becomes 4700. The percentage follows the same split, with 73.77 giving 74%
// at units but 73% at tens and hundreds.
TEST(ComputeCapacity, ResultTextsAtEveryPrecision) {
    struct Case {
        ResultPrecision precision;
        const char *qu, *ra, *percent;
    } const cases[] = {
        {ResultPrecision::TwoDecimals, "9581.86", "4790.93", "73.77%"},
        {ResultPrecision::OneDecimal, "9581.9", "4790.9", "73.8%"},
        {ResultPrecision::Units, "9582", "4791", "74%"},
        {ResultPrecision::Tens, "9580", "4790", "73%"},
        {ResultPrecision::Hundreds, "9500", "4700", "73%"},
    };
    for (const Case& c : cases) {
        CapacityRequest request = RoundRequest(kSpecified, {SpecifiedRow("1", "9000", "800")});
        request.precision = c.precision;
        const CapacityOutcome o = ComputeCapacity(request);
        ASSERT_TRUE(o.ok());
        EXPECT_EQ(o.texts.qu.toStdString(), c.qu) << int(c.precision);
        EXPECT_EQ(o.texts.ra.toStdString(), c.ra) << int(c.precision);
        EXPECT_EQ(o.texts.percent.toStdString(), c.percent) << int(c.precision);
    }
}

// Side resistance adds up over the layers, 1200 · 2 · π + 800 · 1.5 · π = 3600π, while the end
// uses only the last row's 9000, giving 2250π. The first row's 16000 must leave no trace in Qu =
// 5850π = 18378.32.
TEST(ComputeCapacity, OnlyTheLastLayerSuppliesTheEndResistance) {
    CapacityRequest request =
        RoundRequest(kSpecified, {SpecifiedRow("2", "16000", "1200"), SpecifiedRow("1.5", "9000", "800")});
    request.precision = ResultPrecision::TwoDecimals;
    const CapacityOutcome o = ComputeCapacity(request);
    ASSERT_TRUE(o.ok()) << StopText(o);
    EXPECT_EQ(o.texts.qu, "18378.32");
    EXPECT_EQ(o.texts.ra, "9189.16");
    EXPECT_EQ(o.texts.percent, "38.46%");
    EXPECT_EQ(FormatFixed(o.result.qpr, 7, 3), "7068.583");
    EXPECT_EQ(FormatFixed(o.result.qsr, 8, 3), "11309.734");
    EXPECT_EQ(o.result.hr, 3.5);
    EXPECT_EQ(Cell(o, 0, 14), "7539.8223686155");
    EXPECT_EQ(Cell(o, 0, 15), "7539.8223686155");
    // Column 14 is a running sum down the layers and column 15 the layer's own part: 2400π + 1200π
    // = 3600π here against 1200π alone. With a single layer the two cannot be told apart, hence
    // the second layer.
    EXPECT_EQ(Cell(o, 1, 14), "11309.7335529233");
    EXPECT_EQ(Cell(o, 1, 15), "3769.91118430775");
    EXPECT_EQ(Cell(o, 0, 12), "");  // totals only in the last layer's row
    EXPECT_EQ(Cell(o, 0, 13), "");
    EXPECT_EQ(Cell(o, 1, 13), "7068.58347057703");
    EXPECT_EQ(Cell(o, 0, 16), "41.03%");
    EXPECT_EQ(Cell(o, 1, 16), "20.51%");
    // The end share and the side shares of all layers must make up the whole of Qu. The tolerance
    // only absorbs floating-point rounding in the divisions and the sum.
    double shares = o.result.endShare;
    for (const LayerResult& l : o.result.layers) shares += l.sideShare;
    EXPECT_NEAR(shares, 100, 1e-9);
}

// An empty socket length reads as 0, and 0 is accepted because only negative lengths stop the run.
// Qu can be compared with Qpr exactly, since adding a side resistance of 0 changes no bit.
TEST(ComputeCapacity, ZeroSocketLengthLeavesOnlyTheEndResistance) {
    CapacityRequest request = RoundRequest(kSpecified, {SpecifiedRow("", "9000", "800")});
    request.precision = ResultPrecision::TwoDecimals;
    const CapacityOutcome o = ComputeCapacity(request);
    ASSERT_TRUE(o.ok()) << StopText(o);
    EXPECT_EQ(o.result.qsr, 0);
    EXPECT_EQ(o.result.qu, o.result.qpr);
    EXPECT_EQ(o.texts.percent, "100.00%");
    EXPECT_EQ(Cell(o, 0, 15), "0");
    EXPECT_EQ(Cell(o, 0, 16), "0.00%");
}

// Several cases carry two errors at once, and the message tells which check ran first. For
// example, qpr and qsir of -1 must report qpr, and an frk of 3 with a coefficient of -1 must
// report the rock.
TEST(ComputeCapacity, ChecksStopInTheirOrderWithTheirMessages) {
    struct Case {
        const char* name;
        CapacityRequest request;
        const char* message;
        ScreenInput input;
    };
    // A row that passes the strength checks, so a stop in a case using it comes from the section,
    // another layer or the coefficient.
    const LayerTexts ok = StrengthRow("1", "25");
    const std::vector<Case> cases = {
        {"d=0 before lr<0", RoundRequest(kSpecified, {SpecifiedRow("-1", "1", "1")}, "0"), "桩身直径数据有错",
         ScreenInput::Diameter},
        {"d empty", RoundRequest(kInterpolated, {ok}, ""), "桩身直径数据有错", ScreenInput::Diameter},
        {"ellipse c=0", Section(SectionType::Elliptical, "1000", "0", ok), "椭圆直段长度数据有错",
         ScreenInput::StraightLength},
        {"rectangle a=b=0", Section(SectionType::Rectangular, "0", "0", ok), "矩形长边尺寸数据有错",
         ScreenInput::Diameter},
        {"rectangle b=0", Section(SectionType::Rectangular, "1000", "0", ok), "矩形短边尺寸数据有错",
         ScreenInput::StraightLength},
        {"lr<0 layer 2", RoundRequest(kInterpolated, {ok, StrengthRow("-0.5", "1"), StrengthRow("2", "1")}),
         "第2层岩石嵌岩深度<0", ScreenInput::None},
        {"qpr<0", RoundRequest(kSpecified, {SpecifiedRow("1", "-1", "800")}), "第1层岩石端阻qpk<0",
         ScreenInput::None},
        {"qpr before qsir", RoundRequest(kSpecified, {SpecifiedRow("1", "-1", "-1")}), "第1层岩石端阻qpk<0",
         ScreenInput::None},
        {"qsir<0 layer 2",
         RoundRequest(kSpecified, {SpecifiedRow("1", "9000", "800"), SpecifiedRow("1", "9000", "-2")}),
         "第2层岩石侧阻qsrk<0", ScreenInput::None},
        {"frk empty", RoundRequest(kInterpolated, {ok, StrengthRow("1", "")}), "岩石单轴抗压强度值错",
         ScreenInput::None},
        {"frk 4.99", RoundRequest(kLarger, {StrengthRow("1", "4.99")}), "极软岩不适用", ScreenInput::None},
        {"degree both empty",
         Basis(InterpolationBasis::WeatheringAndDegree, kInterpolated, {Row("1", "", "", "", "")}),
         "第1层岩石风化程度未明确", ScreenInput::None},
        {"degree layer 2 integrity empty",
         Basis(InterpolationBasis::WeatheringAndDegree, kSmaller,
               {Row("1", "中风化", "较完整", "", ""), Row("1", "微风化", "", "", "")}),
         "第2层岩体完整程度未明确", ScreenInput::None},
        {"index first",
         Basis(InterpolationBasis::WeatheringAndIndex, kInterpolated, {Row("1", "", "", "1.2", "")}),
         "第1层岩体完整性指数有错", ScreenInput::None},
        {"index empty",
         Basis(InterpolationBasis::WeatheringAndIndex, kInterpolated, {Row("1", "微风化", "", "", "")}),
         "第1层岩体完整性指数有错", ScreenInput::None},
        {"coefficient below 0", WithCoefficient(RoundRequest(kInterpolated, {ok}), "-0.1"),
         "极限端阻力调整系数有错", ScreenInput::Coefficient},
        {"basis stop before coefficient",
         WithCoefficient(RoundRequest(kInterpolated, {StrengthRow("1", "3")}), "-1"), "极软岩不适用",
         ScreenInput::None},
    };
    for (const Case& c : cases) {
        const CapacityOutcome o = ComputeCapacity(c.request);
        // The assertion has to end the test here, because the lines below dereference the stop,
        // which is empty after a successful run.
        ASSERT_FALSE(o.ok()) << c.name;
        EXPECT_EQ(o.stop->message.toStdString(), c.message) << c.name;
        // A stop caused by one of the sizes or the coefficient names that input, while a stop
        // caused by a layer's row reports None and gives the layer number, if at all, in the
        // message.
        EXPECT_EQ(o.stop->input, c.input) << c.name;
        EXPECT_TRUE(o.texts.qu.isEmpty()) << c.name;
    }
}

// A bad value may only stop the run when it is used. The three requests hold a negative
// coefficient in a mode that does not interpolate, a negative coefficient with the switch left
// off, and a negative second size on a round pile.
TEST(ComputeCapacity, SwitchedOffOrUnreadCoefficientNeverStops) {
    const CapacityRequest requests[] = {
        WithCoefficient(RoundRequest(kSpecified, {SpecifiedRow("1", "9000", "800")}), "-1"),
        [] {
            CapacityRequest r = RoundRequest(kInterpolated, {StrengthRow("1", "25")});
            r.coefficientText = "-1";
            return r;
        }(),
        // A round pile never gets the straight-length check.
        Section(SectionType::Round, "1000", "-5", SpecifiedRow("1", "9000", "800")),
    };
    for (const CapacityRequest& r : requests) {
        const CapacityOutcome o = ComputeCapacity(r);
        EXPECT_TRUE(o.ok()) << StopText(o);
    }
    // Accepting the request is not enough: an unread coefficient must not leave its range notice
    // in the status either. The status is empty, not untouched, because the section checks clear
    // it.
    const CapacityOutcome specified = ComputeCapacity(requests[0]);
    EXPECT_EQ(*LastStatus(specified), "");
}

TEST(ComputeCapacity, SectionStopWritesNothingToTheGrid) {
    const CapacityOutcome o =
        ComputeCapacity(Section(SectionType::Elliptical, "1000", "0", StrengthRow("1", "25")));
    ASSERT_FALSE(o.ok());
    // Check 1 passed: its input turned black; check 2 failed before the grid was emptied.
    ASSERT_EQ(o.writes.size(), 2u);
    EXPECT_EQ(o.writes[0].kind, Kind::EmptyStatus);
    EXPECT_EQ(o.writes[1].kind, Kind::InputColour);
    EXPECT_EQ(o.writes[1].input, ScreenInput::Diameter);
    EXPECT_EQ(o.writes[1].colour, kBlack);
    // With d = -3 the very first check fails, so not even the status is emptied. Together with the
    // two writes above, this shows that a check writes only once it has passed.
    const CapacityOutcome first =
        ComputeCapacity(RoundRequest(kSpecified, {SpecifiedRow("1", "1", "1")}, "-3"));
    EXPECT_TRUE(first.writes.empty());
}

// The layer's length of -1 stops the run right after the section stage, which freezes the write
// list at six entries. They are two pairs from the size checks, then the exchanged texts, then the
// emptying of the result cells.
TEST(ComputeCapacity, RectangleSidesAreExchangedBeforeAnyLayerCheck) {
    const CapacityOutcome o =
        ComputeCapacity(Section(SectionType::Rectangular, "1000", "1200", SpecifiedRow("-1", "1", "1")));
    ASSERT_FALSE(o.ok());
    EXPECT_EQ(o.stop->message, "第1层岩石嵌岩深度<0");
    ASSERT_EQ(o.writes.size(), 6u);
    const Kind kinds[] = {Kind::EmptyStatus, Kind::InputColour, Kind::EmptyStatus,
                          Kind::InputColour, Kind::SizeTexts,   Kind::EmptyResultCells};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(o.writes[i].kind, kinds[i]) << i;
    EXPECT_EQ(o.writes[1].input, ScreenInput::Diameter);
    EXPECT_EQ(o.writes[3].input, ScreenInput::StraightLength);
    EXPECT_EQ(o.writes[4].text, "1200");
    EXPECT_EQ(o.writes[4].text2, "1000");
    // For the emptying of the result cells, row holds the number of layers in the request, not a
    // row index. A request with three layers gives 3.
    EXPECT_EQ(o.writes[5].row, 1);
    // The exchanged texts are also in the outcome itself, even though the run stopped later, so
    // they agree with what was written to the screen.
    EXPECT_EQ(o.sizeText1, "1200");
    EXPECT_EQ(o.sizeText2, "1000");
}

// Equal sides count as needing a rewrite: 1500.0 by 1500 comes back as 1500 and 1500, so the texts
// are made anew from the numbers and not merely swapped. Sides already in descending order keep
// their texts and cause no write.
TEST(ComputeCapacity, RectangleGeometryAfterOrdering) {
    struct Case {
        const char *a, *b;
        bool rewritten;
        const char *text1, *text2, *perimeter, *area;
    } const cases[] = {
        {"1000", "1200", true, "1200", "1000", "4400", "1200000"},
        {"1500.0", "1500", true, "1500", "1500", "6000", "2250000"},
        {"1500", "1000", false, "1500", "1000", "5000", "1500000"},
    };
    for (const Case& c : cases) {
        const CapacityOutcome o =
            ComputeCapacity(Section(SectionType::Rectangular, c.a, c.b, SpecifiedRow("1", "9000", "800")));
        ASSERT_TRUE(o.ok()) << c.a;
        EXPECT_EQ(Wrote(o, Kind::SizeTexts), c.rewritten) << c.a;
        EXPECT_EQ(o.sizeText1.toStdString(), c.text1);
        EXPECT_EQ(o.sizeText2.toStdString(), c.text2);
        EXPECT_EQ(FormatGeneral(o.result.perimeter).toStdString(), c.perimeter);
        EXPECT_EQ(FormatGeneral(o.result.area).toStdString(), c.area);
        EXPECT_GE(o.result.size1, o.result.size2);
    }
    // The ellipse is two half circles joined by straight parts of length c. With d = 1000 and c =
    // 500 the perimeter is 1000π + 2 · 500 = 4141.59 and the area 250000π + 1000 · 500 =
    // 1285398.16.
    const CapacityOutcome ellipse =
        ComputeCapacity(Section(SectionType::Elliptical, "1000", "500", SpecifiedRow("1", "9000", "800")));
    ASSERT_TRUE(ellipse.ok());
    EXPECT_EQ(FormatGeneral(ellipse.result.perimeter), "4141.59265358979");
    EXPECT_EQ(FormatGeneral(ellipse.result.area), "1285398.16339745");
}

// Strength is checked layer by layer as the rows are computed, unlike the socket lengths. The
// first row is therefore complete up to column 15 when the second row's 4.99 stops the run, but it
// lacks the shares, which need the final Qu.
TEST(ComputeCapacity, StopOnTheLastLayerKeepsTheEarlierLayersCells) {
    const CapacityOutcome o =
        ComputeCapacity(RoundRequest(kInterpolated, {StrengthRow("1", "25"), StrengthRow("1", "4.99")}));
    ASSERT_FALSE(o.ok());
    EXPECT_EQ(o.stop->message, "极软岩不适用");
    EXPECT_EQ(ColumnOrder(o, 0), (std::vector<int>{18, 19, 8, 9, 10, 11, 12, 13, 14, 15}));
    // The value is interpolated linearly: 25 lies two thirds of the way from 15 to 30, and
    // 13666.67 two thirds of the way from 9000 to 16000.
    EXPECT_EQ(Cell(o, 0, 8), "13666.6666666667");
    EXPECT_EQ(Cell(o, 0, 18), "较软岩");
    EXPECT_TRUE(ColumnOrder(o, 1).empty());
    EXPECT_TRUE(o.texts.qu.isEmpty());

    // A coefficient stop comes after the layer's remark and class.
    const CapacityOutcome k = ComputeCapacity(
        WithCoefficient(RoundRequest(kInterpolated, {StrengthRow("1", "25"), StrengthRow("1", "30")}), "-1"));
    ASSERT_FALSE(k.ok());
    EXPECT_EQ(ColumnOrder(k, 0), (std::vector<int>{18, 19}));
}

// The coefficient multiplies the end resistance only: 13666.67 · 1.1 = 15033.33 in column 8,
// carried on to column 10, while qsir stays at 1066.67. A strength basis with no specified value
// in use gives a count of 0 and green.
TEST(ComputeCapacity, InterpolatedLayerWritesRemarkClassThenValues) {
    CapacityRequest request = WithCoefficient(RoundRequest(kInterpolated, {StrengthRow("1", "25")}), "1.1");
    const CapacityOutcome o = ComputeCapacity(request);
    ASSERT_TRUE(o.ok()) << StopText(o);
    EXPECT_EQ(ColumnOrder(o, 0), (std::vector<int>{18, 19, 8, 9, 10, 11, 12, 13, 14, 15, 12, 13, 16, 17}));
    EXPECT_EQ(Cell(o, 0, 8), "15033.3333333333");
    EXPECT_EQ(Cell(o, 0, 9), "1066.66666666667");
    EXPECT_EQ(Cell(o, 0, 10), "15033.3333333333");
    EXPECT_EQ(Cell(o, 0, 19), "较软岩");
    EXPECT_EQ(o.result.beyondStandardCount, 0);
    EXPECT_EQ(o.resultColour, kGreen);
    // The coefficient empties the status, then shows its input in black, between the class and the values.
    std::vector<Kind> kinds;
    for (const ScreenWrite& w : o.writes) kinds.push_back(w.kind);
    const std::vector<Kind> expected = {Kind::EmptyStatus, Kind::InputColour,      Kind::EmptyStatus,
                                        Kind::InputColour, Kind::EmptyResultCells, Kind::Cell,
                                        Kind::Cell,        Kind::EmptyStatus,      Kind::InputColour};
    // Guards the iterator range below, which would run past the end of a shorter list, and the
    // access to writes[8].
    ASSERT_GE(kinds.size(), expected.size());
    EXPECT_EQ(std::vector<Kind>(kinds.begin(), kinds.begin() + 9), expected);
    EXPECT_EQ(o.writes[8].input, ScreenInput::Coefficient);
    EXPECT_EQ(o.writes[8].colour, kBlack);
}

// Each layer that applies a coefficient first empties the status, so the hard-rock notice of the
// middle layer survives only without a coefficient. With 1.2 the third layer has cleared it by the
// end. With 0.9 or 1.3 the range notice takes its place, while 1.0 gives no notice. An frk of 60
// does not yet count as hard rock.
TEST(ComputeCapacity, NoticesOfHardRockAndCoefficient) {
    struct Case {
        const char* name;
        CapacityRequest request;
        const char16_t* status;  // last text of lb_shuoming
        Argb colour;
        const char* qprCell;  // column 8 of the first layer
    };
    // The 80 sits between two softer layers so that the test also sees whether a later layer
    // disturbs its notice. With auto, the braces make a std::initializer_list whose array lives as
    // long as this local, so it can be passed to several requests.
    const auto three = {StrengthRow("1", "25"), StrengthRow("1", "80"), StrengthRow("1", "40")};
    const std::vector<Case> cases = {
        {"frk 80, no coefficient", RoundRequest(kInterpolated, three), u"坚硬岩按较硬岩上限取值", kRed,
         "13666.6666666667"},
        {"frk 80, coefficient 1.2", WithCoefficient(RoundRequest(kInterpolated, three), "1.2"), u"", 0,
         "16400"},
        {"coefficient 1.0", WithCoefficient(RoundRequest(kInterpolated, three), "1.0"), u"", 0,
         "13666.6666666667"},
        {"coefficient 0.9", WithCoefficient(RoundRequest(kInterpolated, three), "0.9"),
         u"提示：极限端阻力调整系数规范建议1.1~1.2", kMagenta, "12300"},
        {"coefficient 1.3", WithCoefficient(RoundRequest(kInterpolated, three), "1.3"),
         u"提示：极限端阻力调整系数规范建议1.1~1.2", kMagenta, "17766.6666666667"},
        {"frk 60 has no notice", RoundRequest(kInterpolated, {StrengthRow("1", "60")}), nullptr, 0, "32000"},
    };
    for (const Case& c : cases) {
        const CapacityOutcome o = ComputeCapacity(c.request);
        ASSERT_TRUE(o.ok()) << c.name;
        const std::optional<QString> status = LastStatus(o);
        // A null status means no notice may be shown at any time, which is stricter than an empty
        // one, where a notice may have been shown and cleared again.
        if (!c.status) {
            EXPECT_EQ(*status, "") << c.name;  // only the section checks emptied it
            EXPECT_FALSE(Wrote(o, Kind::ShowStatus)) << c.name;
        } else {
            EXPECT_EQ(*status, QString::fromUtf16(c.status)) << c.name;
        }
        // A colour of 0 marks cases whose final status is empty, so there is no notice colour to
        // compare.
        if (c.colour != 0) {
            const ScreenWrite* last = nullptr;
            for (const ScreenWrite& w : o.writes) {
                if (w.kind == Kind::ShowStatus) last = &w;
            }
            ASSERT_TRUE(last) << c.name;
            EXPECT_EQ(last->colour, c.colour) << c.name;
        }
        EXPECT_EQ(Cell(o, 0, 8), c.qprCell) << c.name;
    }
}

// The count rises by one for each specified value that wins over an interpolated one, and a
// weathering basis adds one in these single-layer cases. Pure Specified mode counts 1 for the
// whole pile, even with two layers. The colour is green at 0, red for a weathering basis and
// magenta otherwise.
TEST(ComputeCapacity, BeyondStandardCountAndResultColour) {
    using B = InterpolationBasis;
    struct Case {
        const char* name;
        CapacityRequest request;
        int count;
        Argb colour;
        const char *usedQpr, *usedQsir;
    };
    // In the two-layer case both values of 1e5 win in the first layer, but in the second only qpr
    // does, as qsir = 1 loses to 1200: 2 + 1 = 3. In the smaller mode a tie goes to the specified
    // value, and an empty qsir reads as 0 and so wins.
    const std::vector<Case> cases = {
        {"interpolated strength", RoundRequest(kInterpolated, {StrengthRow("1", "25", "99999", "99999")}), 0,
         kGreen, "13666.6666666667", "1066.66666666667"},
        {"larger, interpolated wins", RoundRequest(kLarger, {StrengthRow("1", "25", "9000", "800")}), 0,
         kGreen, "13666.6666666667", "1066.66666666667"},
        {"larger, specified qpr", RoundRequest(kLarger, {StrengthRow("1", "25", "15000", "800")}), 1,
         kMagenta, "15000", "1066.66666666667"},
        {"smaller, ties take both", RoundRequest(kSmaller, {StrengthRow("1", "30", "16000", "1200")}), 2,
         kMagenta, "16000", "1200"},
        {"smaller, empty qsir", RoundRequest(kSmaller, {StrengthRow("1", "30", "16000", "")}), 2, kMagenta,
         "16000", "0"},
        {"two layers larger",
         RoundRequest(kLarger, {StrengthRow("1", "30", "1e5", "1e5"), StrengthRow("1", "30", "1e5", "1")}), 3,
         kMagenta, "100000", "100000"},
        {"interpolated degree",
         Basis(B::WeatheringAndDegree, kInterpolated, {Row("1", "中风化", "较完整", "0.65", "")}), 1, kRed,
         "16000", "1200"},
        {"interpolated index",
         Basis(B::WeatheringAndIndex, kInterpolated, {Row("1", "中风化", "较完整", "0.65", "")}), 1, kRed,
         "16000", "1200"},
        {"larger degree, both specified",
         Basis(B::WeatheringAndDegree, kLarger, {Row("1", "微风化", "完整", "", "", "40000", "3000")}), 3,
         kRed, "40000", "3000"},
        {"smaller index, none specified",
         Basis(B::WeatheringAndIndex, kSmaller, {Row("1", "微风化", "", "1", "", "40000", "3000")}), 1, kRed,
         "32000", "2000"},
        {"specified", RoundRequest(kSpecified, {SpecifiedRow("1", "1", "1"), SpecifiedRow("1", "1", "1")}), 1,
         kMagenta, "1", "1"},
    };
    for (const Case& c : cases) {
        const CapacityOutcome o = ComputeCapacity(c.request);
        ASSERT_TRUE(o.ok()) << c.name << ": " << StopText(o);
        EXPECT_EQ(o.result.beyondStandardCount, c.count) << c.name;
        EXPECT_EQ(o.resultColour, c.colour) << c.name;
        EXPECT_EQ(Cell(o, 0, 10), c.usedQpr) << c.name;
        EXPECT_EQ(Cell(o, 0, 11), c.usedQsir) << c.name;
    }
}

// No frk is given, so the strength range must come from the weathering row. Both bases have to
// reach the same 15 to 30 range here, and the values are those that an frk of 30 gives, 16000 and
// 1200.
TEST(ComputeCapacity, WeatheringLayerCarriesRangeAndRemark) {
    for (InterpolationBasis basis :
         {InterpolationBasis::WeatheringAndDegree, InterpolationBasis::WeatheringAndIndex}) {
        const CapacityOutcome o =
            ComputeCapacity(Basis(basis, kInterpolated, {Row("1", "中风化", "较完整", "0.65", "")}));
        ASSERT_TRUE(o.ok());
        const LayerResult& l = o.result.layers[0];
        EXPECT_EQ(l.strengthRange, StrengthRange::From15To30);
        EXPECT_EQ(LayerRemark(l), "中风化，岩体较完整");
        EXPECT_EQ(Cell(o, 0, 18), "中风化，岩体较完整");
        EXPECT_EQ(Cell(o, 0, 19), "较软岩");
        EXPECT_EQ(Cell(o, 0, 8), "16000");
        EXPECT_EQ(Cell(o, 0, 9), "1200");
    }
}

// The shares divide by Qu, so a total of 0 has to stop before columns 16 and 17. A coefficient of
// 0 is itself valid, as only negative ones are refused, and with a socket length of 0 it removes
// both parts of the resistance.
TEST(ComputeCapacity, ZeroCapacityStopsInsteadOfDividingByZero) {
    const CapacityRequest requests[] = {
        RoundRequest(kSpecified, {SpecifiedRow("1", "0", "0")}),
        RoundRequest(kSpecified, {SpecifiedRow("", "", "")}),
        WithCoefficient(RoundRequest(kInterpolated, {StrengthRow("0", "25")}), "0"),
    };
    for (const CapacityRequest& r : requests) {
        const CapacityOutcome o = ComputeCapacity(r);
        ASSERT_FALSE(o.ok());
        EXPECT_EQ(o.stop->message, "单桩极限承载力为0，请检查输入数据");
        EXPECT_EQ(o.stop->input, ScreenInput::None);
        EXPECT_EQ(Cell(o, 0, 12), "0");  // the layer cells stay
        EXPECT_EQ(Cell(o, 0, 16), "<unwritten>");
        EXPECT_TRUE(o.texts.qu.isEmpty());
    }
}

// Each request passes the input checks and exceeds the double range of about 1.8e308 in one chosen
// stage. A diameter of 1e200 fails when squared, while 1e154 still gives a finite area that
// overflows only when multiplied by 1e306. Two lengths of 1e308 overflow in their sum, and hr is
// named, so that sum is checked before any side resistance.
TEST(ComputeCapacity, OverflowingResultsStopAndNeverShowInfinity) {
    using namespace Qt::Literals::StringLiterals;
    // Each stage's values are checked, and the stage that overflows is named.
    const struct {
        CapacityRequest request;
        QString stage;
    } cases[] = {
        {RoundRequest(kSpecified, {SpecifiedRow("1", "9000", "800")}, "1e200"), u"桩身截面"_s},
        {RoundRequest(kSpecified, {SpecifiedRow("1e300", "9000", "1e300")}), u"第1层嵌岩段侧阻力Qsir"_s},
        {RoundRequest(kSpecified, {SpecifiedRow("0", "1e306", "0")}, "1e154"), u"嵌岩段总端阻力Qpr"_s},
        {WithCoefficient(RoundRequest(kInterpolated, {StrengthRow("1", "25")}), "1e305"),
         u"第1层极限端阻力qpr"_s},
        {RoundRequest(kSmaller, {StrengthRow("1", "25", "-1.7e308", "0")}, "100000"), u"嵌岩段总端阻力Qpr"_s},
        {RoundRequest(kSpecified,
                      {SpecifiedRow("1e308", "9000", "800"), SpecifiedRow("1e308", "9000", "800")}),
         u"嵌岩深度hr"_s},
    };
    for (const auto& c : cases) {
        const CapacityRequest& r = c.request;
        const CapacityOutcome o = ComputeCapacity(r);
        ASSERT_FALSE(o.ok()) << r.sizeText1.toStdString();
        EXPECT_EQ(o.stop->message, c.stage + u"计算结果超出数值范围，请检查输入数据"_s);
        // Writes made before the stop remain in the outcome, so an overflowed number must be
        // caught before its text is written, not only before the final result.
        for (const ScreenWrite& w : o.writes) {
            EXPECT_FALSE(w.text.contains("INF") || w.text.contains("NAN")) << w.text.toStdString();
        }
    }
}

// Puts each text into each of ten input fields under all four modes and three bases, 1920 runs in
// total. No particular result is expected: a run must either succeed with a full result or stop
// with a message.
TEST(ComputeCapacity, HostileTextsNeverCrash) {
    // The text has a zero in the middle, so it is converted below with an explicit length; a
    // conversion that looks for the terminator would end after the first character.
    const char16_t nul[] = {u'5', 0, u'0'};
    const char16_t lone[] = {0xD800, u'9'};
    const QString texts[] = {
        "1e99999",
        "-1e-99999",
        QString(10000, u'9'),
        "0." + QString(10000, u'0') + "1",
        QString::fromUtf16(nul, 3),
        QString::fromUtf16(lone, 2),
        "１０００",
        "  +.5e+3x",
        "1e308",
        "-0",
        "NaN",
        "inf",
        "",
        "  ",
        "中风化",
        "较完整",
    };
    for (const QString& t : texts) {
        for (int mode = 0; mode < 4; ++mode) {
            for (int basis = 0; basis < 3; ++basis) {
                for (int field = 0; field < 10; ++field) {
                    CapacityRequest r = Basis(InterpolationBasis(basis), ResistanceMode(mode),
                                              {Row("1", "微风化", "完整", "0.8", "30", "9000", "800"),
                                               Row("2", "中风化", "较完整", "0.6", "70", "9000", "800")});
                    // The section is tied to the field instead of having a loop of its own, so a
                    // given field is tried with one section kind only.
                    r.section = SectionType(field % 3);
                    // The coefficient is switched on in all runs; otherwise the text placed in it
                    // for field 2 would go unread.
                    r.coefficientOn = true;
                    r.coefficientText = "1.1";
                    if (field == 0) r.sizeText1 = t;
                    if (field == 1) r.sizeText2 = t;
                    if (field == 2) r.coefficientText = t;
                    // Fields 3 to 9 map to columns 1 to 7, skipping the layer number in column 0.
                    // The second layer is the target because, as the last one, it also supplies
                    // the end resistance.
                    if (field >= 3) r.layers[1][std::size_t(field - 2)] = t;
                    const CapacityOutcome o = ComputeCapacity(r);
                    if (o.ok()) {
                        EXPECT_FALSE(o.texts.qu.isEmpty());
                        EXPECT_EQ(o.result.layers.size(), 2u);
                    } else {
                        EXPECT_FALSE(o.stop->message.isEmpty());
                    }
                    for (const ScreenWrite& w : o.writes) {
                        ASSERT_FALSE(w.text.contains("INF") || w.text.contains("NAN"))
                            << w.text.toStdString();
                    }
                }
            }
        }
    }
}

// The lengths are checked in a pass of their own over all layers. The second layer's -0.5 is thus
// reported before the valid first row is written and before the third row's qpr of -1 is looked
// at.
TEST(ComputeCapacity, SocketLengthsAreCheckedBeforeAnyLayerIsWritten) {
    const CapacityOutcome o = ComputeCapacity(
        RoundRequest(kSpecified, {SpecifiedRow("1", "9000", "800"), SpecifiedRow("-0.5", "9000", "800"),
                                  SpecifiedRow("2", "-1", "1")}));
    ASSERT_FALSE(o.ok());
    EXPECT_EQ(o.stop->message, "第2层岩石嵌岩深度<0");
    EXPECT_FALSE(Wrote(o, Kind::Cell));
    ASSERT_FALSE(o.writes.empty());
    EXPECT_EQ(o.writes.back().kind, Kind::EmptyResultCells);
    EXPECT_EQ(o.writes.back().row, 3);
}

// An empty specified value is taken as 0 and not refused, unlike an empty frk. The run goes on
// because the side resistance, 800π = 2513.27, keeps Qu above zero and then carries the full 100
// %.
TEST(ComputeCapacity, EmptySpecifiedCellsReadAsZero) {
    CapacityRequest request = RoundRequest(kSpecified, {SpecifiedRow("1", "", "800")});
    request.precision = ResultPrecision::TwoDecimals;
    const CapacityOutcome o = ComputeCapacity(request);
    ASSERT_TRUE(o.ok()) << StopText(o);
    EXPECT_EQ(Cell(o, 0, 10), "0");
    EXPECT_EQ(Cell(o, 0, 13), "0");
    EXPECT_EQ(o.texts.qu, "2513.27");
    EXPECT_EQ(o.texts.percent, "0.00%");
    EXPECT_EQ(Cell(o, 0, 16), "100.00%");
}
