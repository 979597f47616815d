#include "screen/screentranscript.h"

#include <gtest/gtest.h>

#include <vector>

#include "calc_fixture.h"
#include "screen/capacityrequest.h"

using namespace ormolan;
using namespace ormolan::testing;

namespace {

// The grid rows a screen holds once it has replayed the writes onto the request's inputs;
// none when the run never emptied the grid's results.
std::vector<GridRowTexts> ReplayedRows(const CapacityRequest& request, const CapacityOutcome& o) {
    std::vector<GridRowTexts> rows;
    for (const ScreenWrite& w : o.writes) {
        if (w.kind == ScreenWrite::Kind::EmptyResultCells) {
            rows.assign(request.layers.size(), GridRowTexts{});
            for (std::size_t r = 0; r < rows.size(); ++r)
                for (std::size_t c = 0; c < std::size_t(kInputColumns); ++c)
                    rows[r][c] = request.layers[r][c];
        } else if (w.kind == ScreenWrite::Kind::Cell) {
            rows.at(std::size_t(w.row)).at(std::size_t(w.column)) = w.text;
        }
    }
    return rows;
}

}  // namespace

TEST(ScreenTranscript, RowsAreTheGridTheWritesLeave) {
    CapacityRequest rectangle =
        RoundRequest(ResistanceMode::Specified, {SpecifiedRow("1.5", "9000", "800")}, QStringLiteral("800"));
    rectangle.section = SectionType::Rectangular;
    rectangle.sizeText2 = QStringLiteral("1000");
    struct Case {
        CapacityRequest request;
        bool ok;
        std::size_t rows;
    };
    const Case cases[] = {
        {RoundRequest(ResistanceMode::Interpolated, {StrengthRow("1", "25"), StrengthRow("2", "30")}), true,
         2},
        {rectangle, true, 1},
        // Stops on the second layer: the first keeps its cells, the second its inputs only.
        {RoundRequest(ResistanceMode::Interpolated, {StrengthRow("1", "25"), StrengthRow("1", "4.99")}),
         false, 2},
        // Stops before the grid is touched.
        {RoundRequest(ResistanceMode::Specified, {SpecifiedRow("1", "1", "1")}, QStringLiteral("-1")), false,
         0},
    };
    for (const Case& c : cases) {
        const CapacityOutcome o = ComputeCapacity(c.request);
        EXPECT_EQ(o.ok(), c.ok) << StopText(o);
        ASSERT_EQ(o.rows.size(), c.rows);
        EXPECT_EQ(o.rows, ReplayedRows(c.request, o));
    }

    const CapacityOutcome two = ComputeCapacity(cases[0].request);
    EXPECT_EQ(two.rows[0][1], "1");
    EXPECT_EQ(two.rows[0][8], "13666.6666666667");
    EXPECT_EQ(two.rows[0][12], "");        // Qu and Qpr on the last layer only
    EXPECT_EQ(two.rows[1][19], "较软岩");  // frk 30 MPa is the top of (15, 30]

    const CapacityOutcome rect = ComputeCapacity(rectangle);
    EXPECT_EQ(rect.sizeText1, "1000");
    EXPECT_EQ(rect.rows[0][10], "9000");
    EXPECT_EQ(rect.rows[0][15], "4320");  // 800 kPa * 1.5 m * 3600 mm / 1000

    const CapacityOutcome stopped = ComputeCapacity(cases[2].request);
    EXPECT_EQ(stopped.rows[0][18], "较软岩");
    EXPECT_EQ(stopped.rows[1][5], "4.99");
    for (int column = kInputColumns; column < kGridColumns; ++column)
        EXPECT_TRUE(stopped.rows[1][std::size_t(column)].isEmpty()) << column;
}

TEST(ScreenTranscript, SharesOfAPileWithoutSideResistance) {
    // -0 as well: a side share must never read "-0.00%".
    const CapacityOutcome o = ComputeCapacity(RoundRequest(
        ResistanceMode::Specified, {SpecifiedRow("2", "3000", "0"), SpecifiedRow("1", "3000", "-0")}));
    ASSERT_TRUE(o.ok()) << StopText(o);
    EXPECT_EQ(o.result.endShare, 100);
    for (const GridRowTexts& row : o.rows) {
        EXPECT_EQ(row[16], "0.00%");
        EXPECT_EQ(row[17], "0");
    }
    EXPECT_EQ(o.texts.qu, "2356");
    EXPECT_EQ(o.texts.ra, "1178");
    EXPECT_EQ(o.texts.percent, "100%");
}

TEST(ScreenTranscript, ZeroCapacityStopsAfterTheLayerCells) {
    const CapacityOutcome o =
        ComputeCapacity(RoundRequest(ResistanceMode::Specified, {SpecifiedRow("1", "0", "0")}));
    ASSERT_TRUE(o.stop);
    EXPECT_EQ(o.stop->message, "单桩极限承载力为0，请检查输入数据");
    EXPECT_EQ(o.stop->input, ScreenInput::None);
    ASSERT_TRUE(o.refusal);
    EXPECT_EQ(o.refusal->field, DesignField::Capacity);
    EXPECT_EQ(o.rows.at(0)[12], "0");  // Qu written on the last layer
    EXPECT_EQ(o.rows.at(0)[16], "");   // no shares
}
