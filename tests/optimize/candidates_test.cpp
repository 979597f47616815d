/*
 * Checks how a CandidateRow becomes what the user sees and what goes back to the main screen.
 * CandidateCellText makes the text of one column from the row's numbers and the list format,
 * TransferOf makes the texts for the main screen, and CandidateTableModel serves the same texts
 * through the Qt model calls while rows are reordered and sort arrows change. A row stores numbers
 * only, so precision and digit count act when a text is asked for.
 */
#include "optimize/candidates.h"

#include <gtest/gtest.h>

#include "candidate_fixture.h"
#include "qstringprint.h"

namespace ormolan {
namespace {

using namespace Qt::Literals::StringLiterals;

// Collects the texts of all columns, so that a whole row can be compared at once and a shifted
// column shows up.
QStringList Texts(const CandidateRow& row, const CandidateListFormat& format) {
    QStringList texts;
    for (int c = 0; c < kCandidateColumns; ++c) texts << CandidateCellText(row, c, format);
    return texts;
}

TEST(CandidateRowTest, TextsOfTheFirstDefaultCandidate) {
    // Ra stands in column 4, before depth and strength, whereas the saved file puts it last. The
    // final column is the remark, empty here.
    const QStringList expected{u"ZH-001"_s, u"圆  桩"_s, u"1000"_s, u"-"_s,   u"9425"_s,
                               u"1.00"_s,   u"35.00"_s,  u"4189"_s, u"22%"_s, u"14661"_s,
                               u"78%"_s,    u"18850"_s,  QString()};
    EXPECT_EQ(Texts(DefaultCandidate(), {ResultPrecision::Units, 3}), expected);
}

TEST(CandidateRowTest, NumberColumnAndSections) {
    CandidateRow row = DefaultCandidate();
    row.number = 7;
    // A digit count of 0 drops the ZH- prefix as well as the padding.
    EXPECT_EQ(CandidateCellText(row, 0, {ResultPrecision::Units, 0}), u"7"_s);  // stopped run
    EXPECT_EQ(CandidateCellText(row, 0, {ResultPrecision::Units, 1}), u"ZH-7"_s);
    EXPECT_EQ(CandidateCellText(row, 0, {ResultPrecision::Units, 4}), u"ZH-0007"_s);
    row.number = 12345;
    // The digit count is a minimum: 12345 with three digits is written out in full.
    EXPECT_EQ(CandidateCellText(row, 0, {ResultPrecision::Units, 3}), u"ZH-12345"_s);

    struct Case {
        CandidateSection section;
        QString label, column3;
    };
    const Case cases[] = {
        {CandidateSection::Round, u"圆  桩"_s, u"-"_s},
        {CandidateSection::Elliptical, u"椭圆桩"_s, u"1250.5"_s},
        {CandidateSection::Rectangular, u"矩形桩"_s, u"1250.5"_s},
        {CandidateSection::Square, u"方  桩"_s, u"1250.5"_s},
    };
    for (const Case& c : cases) {
        row.section = c.section;
        // Set for the round pile too, whose column 3 must still show a dash: the section decides,
        // not the value.
        row.size2 = 1250.5;
        EXPECT_EQ(CandidateCellText(row, 1, {}), c.label);
        EXPECT_EQ(CandidateCellText(row, 3, {}), c.column3);
    }
}

TEST(CandidateRowTest, RaFollowsTheListPrecision) {
    CandidateRow row = DefaultCandidate();
    row.ra = 10680.6;
    EXPECT_EQ(CandidateCellText(row, 4, {ResultPrecision::TwoDecimals, 0}), u"10680.60"_s);
    EXPECT_EQ(CandidateCellText(row, 4, {ResultPrecision::OneDecimal, 0}), u"10680.6"_s);
    // Units rounds to the nearest, so 10680.6 becomes 10681. Hundreds cuts off instead and gives
    // 10600, although 10700 is nearer.
    EXPECT_EQ(CandidateCellText(row, 4, {ResultPrecision::Units, 0}), u"10681"_s);
    EXPECT_EQ(CandidateCellText(row, 4, {ResultPrecision::Tens, 0}), u"10680"_s);
    EXPECT_EQ(CandidateCellText(row, 4, {ResultPrecision::Hundreds, 0}), u"10600"_s);
}

TEST(CandidateRowTest, ZeroTotalHasZeroShares) {
    CandidateRow row = DefaultCandidate();
    // With Qu at zero a share would be 0 / 0, which is not a number, so the cell text has to treat
    // this total separately.
    row.qsr = row.qpr = row.qu = row.ra = 0;
    EXPECT_EQ(CandidateCellText(row, 8, {}), u"0%"_s);
    EXPECT_EQ(CandidateCellText(row, 10, {}), u"0%"_s);
}

TEST(CandidateRowTest, TransferToTheMainScreen) {
    struct Case {
        CandidateSection section;
        SectionType type;
        QString size2;
    };
    const Case cases[] = {
        {CandidateSection::Round, SectionType::Round, u"0"_s},
        {CandidateSection::Elliptical, SectionType::Elliptical, u"1500"_s},
        {CandidateSection::Rectangular, SectionType::Rectangular, u"1500"_s},
        {CandidateSection::Square, SectionType::Rectangular, u"1500"_s},
    };
    // The row has a size2 of 1500 for every section. A round pile must still hand over 0, and a
    // square goes over as a rectangle, since SectionType is given no square here.
    for (const Case& c : cases) {
        CandidateRow row = DefaultCandidate();
        row.section = c.section;
        row.size1 = 2000;
        row.size2 = 1500;
        row.depth = 1.88;
        const CandidateTransfer t = TransferOf(row, {});
        EXPECT_EQ(t.section, c.type);
        EXPECT_EQ(t.sizeText1, u"2000"_s);
        EXPECT_EQ(t.sizeText2, c.size2);
        EXPECT_EQ(t.depthText, u"1.88"_s);
        EXPECT_EQ(t.frkText, u"35.00"_s);
    }
}

TEST(CandidateTableModelTest, HeadersAndArrows) {
    CandidateTableModel model;
    const QStringList expected{u"  桩编号"_s, u"截面类型"_s, u" d|a(mm)"_s, u" c|b(mm)"_s, u"  Ra(kN)"_s,
                               u"   hr(m)"_s, u"frk(MPa)"_s, u" Qsr(kN)"_s, u"侧阻占比"_s, u" Qpr(kN)"_s,
                               u"端阻占比"_s, u" Qrk(kN)"_s, u"    备注"_s};
    for (int c = 0; c < kCandidateColumns; ++c) {
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), expected[c]);
        // Only the remark column, 12, is aligned to the left.
        EXPECT_EQ(model.headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                  c == 12 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter));
    }
    // The arrow goes at the end of the header and the leading blanks go away, one in column 2 and
    // two in column 4.
    model.setSortHeaders({SortOrder::Ascending, SortOrder::Unsorted});
    EXPECT_EQ(model.headerText(2), u"d|a(mm)▲"_s);
    EXPECT_EQ(model.headerText(4), u"  Ra(kN)"_s);
    model.setSortHeaders({SortOrder::Unsorted, SortOrder::Descending});
    EXPECT_EQ(model.headerText(2), u" d|a(mm)"_s);
    EXPECT_EQ(model.headerText(4), u"Ra(kN)▼"_s);  // the arrow counts two columns
    model.setSortHeaders({SortOrder::Descending, SortOrder::Unsorted});
    // Must leave the arrow of column 2 alone; FinishEnumeration relies on the same split between
    // the two headers.
    model.resetRaHeader();
    EXPECT_EQ(model.headerText(2), u"d|a(mm)▼"_s);
    EXPECT_EQ(model.headerText(4), u"  Ra(kN)"_s);
}

TEST(CandidateTableModelTest, DataFormatsOnDemand) {
    CandidateTableModel model;
    std::vector<CandidateRow> rows(3, DefaultCandidate());
    rows[1].number = 2;
    rows[1].frk = 40;
    rows[2].number = 3;
    model.setRows(rows, {ResultPrecision::Units, 1});
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 13);
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), u"ZH-2"_s);
    EXPECT_EQ(model.data(model.index(1, 6)).toString(), u"40.00"_s);
    EXPECT_EQ(model.data(model.index(2, 12), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_EQ(model.data(model.index(2, 4), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    // Entry i names the old row that moves to place i, so {2, 0, 1} turns 1, 2, 3 into 3, 1, 2.
    // Read the other way round it would give 2, 3, 1.
    model.permuteRows({2, 0, 1});
    EXPECT_EQ(model.text(0, 0), u"ZH-3"_s);
    EXPECT_EQ(model.text(2, 0), u"ZH-2"_s);
    // Works on the current order, 3, 1, 2, and gives 2, 1, 3. The number travels with its row on
    // screen, unlike in the file, where position decides.
    model.reverseRows();
    EXPECT_EQ(model.text(0, 0), u"ZH-2"_s);
    EXPECT_EQ(model.text(1, 0), u"ZH-1"_s);
    EXPECT_EQ(model.text(2, 0), u"ZH-3"_s);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace ormolan
