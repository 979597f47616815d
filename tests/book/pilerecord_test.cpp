// A pile record built from a real calculation, as the main screen hands it to the books.

#include "book/pilerecord.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

#include "book/books.h"
#include "screen/capacityrequest.h"
#include "screen/screentranscript.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

// The grid as the main screen holds it after replaying the outcome's writes.
std::vector<GridRowTexts> GridAfter(const CapacityRequest& request, const CapacityOutcome& outcome) {
    // One row per typed layer, with the result columns empty. The writes below index straight into
    // it, so they must not name a row beyond the layers.
    std::vector<GridRowTexts> grid(request.layers.size());
    for (size_t r = 0; r < grid.size(); ++r)
        for (int c = 0; c < kInputColumns; ++c) grid[r][size_t(c)] = request.layers[r][size_t(c)];
    // The order of the writes matters: a later cell text replaces an earlier one, and a clearing
    // removes the results written before it. Other kinds of write do not touch the grid.
    for (const ScreenWrite& w : outcome.writes) {
        if (w.kind == ScreenWrite::Kind::Cell) grid[size_t(w.row)][size_t(w.column)] = w.text;
        // Here row is a count and not an index: 3 clears rows 0, 1 and 2. The input columns keep
        // their texts.
        if (w.kind == ScreenWrite::Kind::EmptyResultCells)
            for (int r = 0; r < w.row; ++r)
                for (int c = kInputColumns; c < kGridColumns; ++c) grid[size_t(r)][size_t(c)].clear();
    }
    return grid;
}

// Integrity and frk are left empty, so a layer made here gives its strength either through
// weathering and kv or through qpr and qsir.
LayerTexts Row(const QString& number, const QString& lr, const QString& weathering, const QString& kv,
               const QString& qpr, const QString& qsir) {
    return LayerTexts{number, lr, weathering, {}, kv, {}, qpr, qsir};
}

}  // namespace

// Round d = 1000, specified qpr 9000 and qsir 800 over 1 m, whole units.
TEST(PileRecord, RoundSpecifiedPileInBothBooks) {
    CapacityRequest request;
    request.section = SectionType::Round;
    request.sizeText1 = u"1000"_s;
    request.sizeText2 = u"0"_s;
    request.mode = ResistanceMode::Specified;
    request.precision = ResultPrecision::Units;
    request.layers = {Row(u"1"_s, u"1"_s, {}, {}, u"9000"_s, u"800"_s)};
    const CapacityOutcome outcome = ComputeCapacity(request);
    // The result is used below, so a stopped calculation ends the test here.
    ASSERT_TRUE(outcome.ok());

    CalculationBookLines state;
    QStringList &table = state.table, &text = state.text;
    AddPileToBooks(state, MakePileRecord(request, outcome.result, GridAfter(request, outcome)),
                   u"计算时间：2026/12/22 09:05:07"_s);
    // The size must be asserted first, as indexing a shorter list at 5 would be out of range.
    ASSERT_EQ(table.size(), 10);
    EXPECT_EQ(
        table[5],
        u"   ZH1      圆  桩     1000        -         -         -       0.79      3.14      1.00       2513      26%       7069      74%       9582      4791     超规   "_s);

    // Base: 9000 times the area 0.7854 gives 7068.58. Side: 800 times the perimeter 3.1416 over 1
    // m gives 2513.27. Together they make 9581.86, half of which is 4790.93, and the side share is
    // 26.23%. The closing summary lines show the same values in whole units, such as 4791 and 26%.
    const QStringList expectedLines = {
        u"1.基桩编号: ZH1"_s,
        u"      桩身直径d:                         1000 mm"_s,
        u"      侧阻端阻取值:                  人工指定"_s,
        u"           1       1         800      9000"_s,
        u"       1       1       -        -        -   "_s,
        u"       1    800.00  9000.00  9581.86  7068.58"_s,
        u"       1   2513.27  2513.27  26.23%      -   "_s,
        u"  4.3 嵌岩段总极限侧阻力Qsr:          2513.27 kN"_s,
        u"      嵌岩段总极限端阻力Qpr:          7068.58 kN"_s,
        u"      嵌岩段总极限侧阻力占百分比:      26.23%"_s,
        u"      嵌岩段总极限端阻力占百分比:      73.77%"_s,
        u"  4.6 桩竖向极限承载力Qu:             9581.86 kN"_s,
        u"      单桩竖向承载力特征值Ra:         4790.93 kN"_s,
        u"        ZH1      圆  桩     1000        0    "_s,
        u"        1.00      2513      7069      9582   "_s,
        u"        4791       26%       74%      超规   "_s,
    };
    qsizetype at = 0;  // in this order
    for (const QString& line : expectedLines) {
        // The whole line must match, spaces included. A line that is absent or stands only before
        // the last match gives -1, which fails the check below.
        const qsizetype found = text.indexOf(line, at);
        EXPECT_GE(found, at) << qPrintable(line);
        // Stepping past the match keeps one line from serving twice. After a miss the position
        // stays, so the remaining lines are still looked for.
        if (found >= 0) at = found + 1;
    }
}

// A rectangle typed short side first, with equal sides after all, by weathering and index:
// the record takes the ordered sides, the square flag and each layer's strength range.
TEST(PileRecord, RectangleSidesSquareFlagAndStrengthRanges) {
    CapacityRequest request;
    request.section = SectionType::Rectangular;
    request.mode = ResistanceMode::Interpolated;
    request.basis = InterpolationBasis::WeatheringAndIndex;
    request.precision = ResultPrecision::Hundreds;
    request.coefficientOn = true;
    request.coefficientText = u"1.1"_s;
    // frk stays empty, so the ranges expected below can come only from weathering and index. Both
    // layers share the weathering, and the index alone separates them: 0.2 gives (5～15] and 0.45
    // gives (15～30].
    request.layers = {Row(u"1"_s, u"0.5"_s, u"中风化"_s, u"0.2"_s, {}, {}),
                      Row(u"2"_s, u"1.5"_s, u"中风化"_s, u"0.45"_s, {}, {})};

    // The short side is typed first, so 800 and 1200 must come out of the record as 1200 and 800.
    request.sizeText1 = u"800"_s;
    request.sizeText2 = u"1200"_s;
    CapacityOutcome outcome = ComputeCapacity(request);
    ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.stop->message);
    PileRecord pile = MakePileRecord(request, outcome.result, GridAfter(request, outcome));
    EXPECT_EQ(pile.section, SectionType::Rectangular);
    EXPECT_FALSE(pile.square);
    EXPECT_EQ(pile.sizeText1, u"1200"_s);
    EXPECT_EQ(pile.sizeText2, u"800"_s);
    EXPECT_EQ(pile.layerCountText, u"2"_s);
    EXPECT_EQ(pile.modeText, u"程序自动插值"_s);
    EXPECT_EQ(pile.basisText, u"岩石风化程度+岩体完整性指数(超规)"_s);
    EXPECT_TRUE(pile.thinSediment);
    EXPECT_EQ(pile.coefficientText, u"1.1"_s);
    EXPECT_EQ(pile.precision, ResultPrecision::Hundreds);
    // Asserted before the two layers are indexed.
    ASSERT_EQ(pile.layers.size(), 2u);
    EXPECT_EQ(pile.layers[0].strengthRange, u"(5～15]"_s);
    EXPECT_EQ(pile.layers[1].strengthRange, u"(15～30]"_s);

    // The same request is calculated again with only the sides changed, so the square flag can
    // differ for no other reason.
    request.sizeText1 = u"1000"_s;
    request.sizeText2 = u"1000"_s;
    outcome = ComputeCapacity(request);
    ASSERT_TRUE(outcome.ok());
    pile = MakePileRecord(request, outcome.result, GridAfter(request, outcome));
    EXPECT_TRUE(pile.square);
    // PileBookEntry is called directly here, not through AddPileToBooks, so the test numbers the
    // record itself.
    pile.pileNumber = 1;
    const QStringList entry = PileBookEntry(pile);
    // The entry names the shape twice: the inputs keep the chosen section, a rectangle, while 4.1
    // calls it a square pile. Counting to 1 shows that neither wording appears in both places.
    EXPECT_EQ(entry.count(u"      桩身截面类型:                    矩形桩"_s), 1);
    EXPECT_EQ(entry.count(u"  4.1 桩身截面类型:                      方桩"_s), 1);
    EXPECT_TRUE(entry.contains(u"      层   hri(m)  程    度 性 指 数 frk(MPa)"_s));
    EXPECT_TRUE(entry.contains(u"       1     0.5    中风化     0.2    (5～15]"_s));
    EXPECT_TRUE(entry.contains(u"       2     1.5    中风化    0.45   (15～30]"_s));
}

// Inputs typed with an input method (full-width digits, a no-break or ideographic space) are
// computed and printed as their ASCII numbers, so both books can always be saved in GBK.
TEST(PileRecord, FullWidthAndBlankInputsArePrintedInAscii) {
    CapacityRequest request;
    request.section = SectionType::Elliptical;
    request.sizeText1 = u"\u00a0１２００"_s;
    request.sizeText2 = u"５００\u3000"_s;
    request.mode = ResistanceMode::LargerOfBoth;
    request.precision = ResultPrecision::Tens;
    request.coefficientOn = true;
    request.coefficientText = u"１．１"_s;
    // The depth mixes a full-width digit with an ASCII point, and qpr is a full-width dash. The
    // printed layer line puts qsir before qpr, so that dash is expected at its end, after 800.
    request.layers = {LayerTexts{u"1"_s, u"１.５"_s, {}, {}, {}, u"３０"_s, u"－"_s, u"８００"_s}};
    const CapacityOutcome outcome = ComputeCapacity(request);
    ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.stop->message);
    // 1.5 is exact in binary, so a plain equality is enough.
    EXPECT_EQ(outcome.result.hr, 1.5);

    CalculationBookLines state;
    QStringList &table = state.table, &text = state.text;
    AddPileToBooks(state, MakePileRecord(request, outcome.result, GridAfter(request, outcome)),
                   u"计算时间：2026/12/22 09:05:07"_s);
    EXPECT_TRUE(text.contains(u"      桩身直径d:                         1200 mm"_s));
    EXPECT_TRUE(text.contains(u"      椭圆直段长度c:                     500  mm"_s));
    EXPECT_TRUE(text.contains(u"      极限端阻力值调整系数:               1.1"_s));
    EXPECT_TRUE(text.contains(u"       1     1.5       30        800        -"_s));
    for (const QStringList* book : {&table, &text}) {
        for (const QString& line : *book) {
            // An encoder remembers an error, so each line gets a fresh one. With a shared encoder,
            // one bad line would make all later lines fail too.
            QStringEncoder gbk("GBK");
            static_cast<void>(QByteArray(gbk.encode(line)));  // it encodes only when taken
            EXPECT_FALSE(gbk.hasError()) << qPrintable(line);
        }
    }
}
