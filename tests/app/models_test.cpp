// The item models of the screens under Qt's model checker: the layer grid over the main
// screen's rows and the candidate lists.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "layergrid.h"
#include "optimize/candidates.h"

namespace ormolan {
namespace {

// Fills the layer number and frk and leaves the other cells empty. The layer number depends on the
// row alone, so two calls with the same frk agree in the rows they share, and a change of frk
// alters every row.
std::vector<GridRowTexts> Rows(int n, const QString& frk) {
    std::vector<GridRowTexts> rows(static_cast<std::size_t>(n));
    for (int row = 0; row < n; ++row) {
        rows[std::size_t(row)][ColumnSlot(LayerColumn::Layer)] = QString::number(row + 1);
        rows[std::size_t(row)][ColumnSlot(LayerColumn::Frk)] = frk;
    }
    return rows;
}

TEST(LayerGridModel, PassesTheModelTesterWhileRowsComeAndGo) {
    LayerGridModel model;
    // Attached while the model is still empty, so the first insertion is checked too. In Fatal
    // mode a broken model rule aborts the test program instead of adding a failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.showRows(Rows(1, "25.00"));
    model.showRows(Rows(9, "25.00"));
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(model.rowCount(), 9);
    EXPECT_EQ(model.columnCount(), kLayerColumnCount);
    model.showRows(Rows(3, "30.00"));
    EXPECT_EQ(removed.count(), 1);
    // Growing from 1 to 9 rows left row 0 with the same texts and reported no change. Shrinking to
    // 3 rows with frk 30.00 rewrites the rows that stay, which gives the 3 reports.
    EXPECT_EQ(changed.count(), 3);  // one report per changed row
    EXPECT_EQ(model.index(2, ColumnIndex(LayerColumn::Frk)).data().toString(), "30.00");
    EXPECT_EQ(model.headerData(ColumnIndex(LayerColumn::Frk), Qt::Horizontal).toString(), "   frk(MPa)");

    QSignalSpy written(&model, &LayerGridModel::cellWritten);
    ASSERT_TRUE(model.setData(model.index(1, ColumnIndex(LayerColumn::SocketLength)), "2.5"));
    ASSERT_EQ(written.count(), 1);
    EXPECT_EQ(written[0][0].toInt(), 1);
    EXPECT_EQ(written[0][1].toInt(), ColumnIndex(LayerColumn::SocketLength));
    EXPECT_EQ(written[0][2].toString(), "2.5");
    // setData uses the edit role by default, as in the call above. With the display role the same
    // kind of write has to be refused.
    EXPECT_FALSE(model.setData(model.index(1, 1), "2.5", Qt::DisplayRole));
    model.showRows({});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(CandidateTableModel, PassesTheModelTesterThroughFillSortAndClear) {
    CandidateTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::vector<CandidateRow> rows(3);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].size1 = 1000 + 100 * double(i);
        rows[i].ra = 5000 - 100 * double(i);
        rows[i].number = quint32(i + 1);
    }
    model.setRows(rows, CandidateListFormat{ResultPrecision::Units, 1});
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), kCandidateColumns);
    model.reverseRows();
    // Reversed, row 0 is the former rows[2], with size1 1000 + 100 * 2 = 1200. The permutation
    // after it is checked by the tester alone.
    EXPECT_EQ(model.text(0, 2), CandidateCellText(rows[2], 2, model.format()));
    model.permuteRows({2, 0, 1});
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace ormolan
