// Layouts of the two calculation books, pile by pile, and the removal of the last pile.

#include "book/books.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>
#include <cmath>
#include <numbers>

#include "book/textcolumns.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

// Lays out piles with fixed numbers in the table book and the text book and compares the result
// line by line with the expected text. The helpers first turn plain values into layer and pile
// records, and the fixtures combine these into piles that differ in section, precision and source
// of resistance. One group of tests appends piles to a single book or looks at one entry; the last
// group adds and removes piles in both books together, with the pile count they share. Edits are
// replayed on a copy of the earlier lines, which must then equal the book. Layer cells are
// ready-made texts, so changing a number in a pile does not change them.
constexpr double kPi = std::numbers::pi;

// Columns 0..16 of a layer row, its hardness class (column 19) and its strength range.
PileLayerRecord Layer(std::initializer_list<QString> firstColumns, const QString& hardness,
                      const QString& range = {}) {
    PileLayerRecord layer;
    size_t i = 0;
    // Cells are filled from column 0 in list order. An empty text in the list still takes up its
    // column, which is how a fixture leaves out a value in the middle. Columns the list does not
    // reach stay as they are in a new record.
    for (const QString& text : firstColumns) layer.cells[i++] = text;
    layer.cells[19] = hardness;
    layer.strengthRange = range;
    return layer;
}

// The position in this list is the numeric value of ResistanceMode, because Pile uses one integer
// both for the cast and for the lookup. The order must therefore follow the enumeration. The basis
// texts below are tied to InterpolationBasis in the same way.
const QStringList kModeTexts = {u"人工指定"_s, u"程序自动插值"_s, u"自动插值与人工指定取大值"_s,
                                u"自动插值与人工指定取小值"_s};
const QStringList kBasisTexts = {u"岩石单轴极限抗压强度"_s, u"岩石风化程度+岩体完整程度(超规)"_s,
                                 u"岩石风化程度+岩体完整性指数(超规)"_s};

PileRecord Pile(int number, int section, bool square, const QString& size1, const QString& size2, double area,
                double perimeter, double hr, double qsr, double qpr, int beyond, int precision, int mode,
                int basis, std::vector<PileLayerRecord> layers) {
    // Areas are in mm², perimeters in mm, hr in metres and resistances in kN; the books print the
    // first two in m² and m. section, precision, mode and basis are cast without a range check,
    // and mode and basis also index the text lists, so they must stay within 0 to 3 and 0 to 2.
    PileRecord p;
    p.pileNumber = number;
    p.section = SectionType(section);
    p.square = square;
    p.sizeText1 = size1;
    p.sizeText2 = size2;
    p.area = area;
    p.perimeter = perimeter;
    p.hr = hr;
    p.qsr = qsr;
    p.qpr = qpr;
    // The totals follow from the two resistances. For the square pile, 5468.2 + 12000.5 = 17468.7
    // kN, and half of that, 8734.35 kN, is the characteristic value; the 2 is the safety factor K
    // = 2.00 printed in the text book.
    p.qu = qsr + qpr;
    p.ra = p.qu / 2;
    p.beyondStandardCount = beyond;
    p.precision = ResultPrecision(precision);
    // Must be read before the layers are moved into the record below, since a moved-from vector no
    // longer has a dependable size.
    p.layerCountText = QString::number(layers.size());
    p.mode = ResistanceMode(mode);
    p.modeText = kModeTexts[mode];
    p.basis = InterpolationBasis(basis);
    p.basisText = kBasisTexts[basis];
    p.coefficientText = u"1.2"_s;
    p.layers = std::move(layers);
    return p;
}

// The cells follow from 800 kPa on the side and 9000 kPa at the end of a pile with d = 1000 mm, 1
// m into the rock: 3.1416 m × 1 m × 800 = 2513.27 kN and 0.7854 m² × 9000 = 7068.58 kN, together
// 9581.86 kN, of which the side has 26.23%. Columns 8 and 9, the interpolated resistances, are
// empty because this pile uses specified ones; the text book shows them as dashes.
PileLayerRecord RoundLayer() {
    return Layer({u"1"_s,
                  u"1"_s,
                  u"中风化"_s,
                  u"较完整"_s,
                  u"0.6"_s,
                  u"25"_s,
                  u"9000"_s,
                  u"800"_s,
                  {},
                  {},
                  u"9000"_s,
                  u"800"_s,
                  u"9581.85759344887"_s,
                  u"7068.58347057703"_s,
                  u"2513.27412287183"_s,
                  u"2513.27412287183"_s,
                  u"26.23%"_s},
                 u"-"_s);
}

// In the pairs of columns 6/7, 8/9 and 10/11 the end resistance comes before the side resistance,
// while the book prints side before end. Column 14 is the running sum of column 15: 659.73 +
// 4188.72 = 4848.45, then + 619.75 = 5468.20. Columns 12 and 13, the total and the end resistance,
// are filled for the last layer alone; the first two layers show dashes there.
std::vector<PileLayerRecord> ThreeLayers() {
    return {Layer({u"1"_s,
                   u"0.5"_s,
                   u"强风化"_s,
                   u"较破碎"_s,
                   u"0.3"_s,
                   u"8"_s,
                   u"3000"_s,
                   u"300"_s,
                   u"4200"_s,
                   u"420"_s,
                   u"4200"_s,
                   u"420"_s,
                   {},
                   {},
                   u"659.734457253857"_s,
                   u"659.734457253857"_s,
                   u"3.78%"_s},
                  u"极软岩"_s, u"(5～15]"_s),
            Layer({u"2"_s,
                   u"1.25"_s,
                   u"中风化"_s,
                   u"较完整"_s,
                   u"0.6"_s,
                   u"25"_s,
                   u"9000"_s,
                   u"800"_s,
                   u"13666.6666666667"_s,
                   u"1066.66666666667"_s,
                   u"13666.6666666667"_s,
                   u"1066.66666666667"_s,
                   {},
                   {},
                   u"4848.45"_s,
                   u"4188.71579"_s,
                   u"23.99%"_s},
                  u"较软岩"_s, u"(15～30]"_s),
            Layer({u"3"_s, u"2"_s, u"微风化"_s, u"完整"_s, u"0.85"_s, u"45"_s, u"20000"_s, u"1500"_s,
                   u"25500"_s, u"1750"_s, u"25500"_s, u"1750"_s, u"17468.2"_s, u"12000.5"_s, u"5468.2"_s,
                   u"619.75"_s, u"3.55%"_s},
                  u"较硬岩"_s, u"(30～60]"_s)};
}

// Both the elliptical and the rectangular pile use this layer, although its forces fit the
// elliptical one: 12345.678 + 4321.987 = 16667.665. The tests of the rectangular pile look at its
// table row and section lines, not at its layer forces. It has no strength range, so it suits a
// basis that prints the strength itself.
PileLayerRecord EllipticalLayer() {
    return Layer({u"1"_s, u"2.5"_s, u"中风化"_s, u"较完整"_s, u"0.6"_s, u"25"_s, u"9000"_s, u"800"_s,
                  u"13666.6666666667"_s, u"1066.66666666667"_s, u"13666.6666666667"_s, u"1066.66666666667"_s,
                  u"16667.665"_s, u"12345.678"_s, u"4321.987"_s, u"4321.987"_s, u"25.93%"_s},
                 u"较软岩"_s);
}

// Round d = 1000, specified resistances, one layer, whole units.
PileRecord RoundPile() {
    // With the perimeter in mm, perimeter / 1000 * 800 is the side resistance in kN for a depth of
    // 1 m, and 9000 * area / 1e6 is the end resistance. They give 2513.27 and 7068.58 kN, the same
    // forces as in RoundLayer, so the layer tables and the totals of this pile agree.
    const double area = kPi * 500 * 500, perimeter = kPi * 1000;
    return Pile(1, 0, false, u"1000"_s, u"0"_s, area, perimeter, 1.0, perimeter / 1000 * 800,
                9000 * area / 1e6, 1, 2, 0, 0, {RoundLayer()});
}
PileRecord SquarePile() {
    // A square pile is section 2, rectangular, with the square flag set. Its depth of 3.75 m is
    // the sum of its layers, 0.5 + 1.25 + 2. The total in the last layer's cell is 17468.2 while
    // the pile's own sum is 17468.7, so the expected text shows which lines print the cells and
    // which print the pile's totals.
    PileRecord p = Pile(2, 2, true, u"1000"_s, u"1000"_s, 1000000.0, 4000.0, 3.75, 5468.2, 12000.5, 2, 4, 2,
                        1, ThreeLayers());
    p.thinSediment = true;
    p.coefficientText = u"1.1"_s;
    return p;
}
PileRecord EllipticalPile() {
    // The section is a circle of 800 mm cut in two with a straight part of 500 mm between the
    // halves. The area is 502655 + 400000 = 902655 mm², printed as 0.90 m²; the perimeter is
    // 2513.27 + 2 × 500 = 3513.27 mm, printed as 3.51 m.
    return Pile(3, 1, false, u"800"_s, u"500"_s, kPi * 400 * 400 + 800 * 500, kPi * 800 + 1000, 2.5, 4321.987,
                12345.678, 0, 0, 1, 0, {EllipticalLayer()});
}
PileRecord RectangularPile() {
    // The area is 1200 × 800 and the perimeter 2 × (1200 + 800). Number 12 gives a name with two
    // digits, which must not shift the columns after it.
    return Pile(12, 2, false, u"1200"_s, u"800"_s, 960000.0, 4000.0, 3.25, 15600.5, 23040.25, 0, 3, 3, 0,
                {EllipticalLayer()});
}
PileRecord LongDiameterPile() {
    const double area = kPi * 500 * 500, perimeter = kPi * 1000;
    // The diameter text does not match the area and perimeter, which are those of d = 1000. It is
    // there for its seven characters, which do not fit the diameter column.
    return Pile(4, 0, false, u"12345.5"_s, u"0"_s, area, perimeter, 1.0, 2513.27412287183, 7068.58347057703,
                0, 1, 1, 0, {RoundLayer()});
}

QStringList Slice(const QStringList& lines, qsizetype from, qsizetype to) {
    // The range is half open, so the line at `to` is left out. `to` must not be smaller than
    // `from`: a length of -1 makes mid return the whole rest of the list.
    return lines.mid(from, to - from);
}

// Gives -1 when no line matches. Callers that add 1 to step past the line found therefore get 0 in
// that case, which they can test for.
qsizetype IndexStartingWith(const QStringList& lines, const QString& prefix) {
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(prefix)) return i;
    return -1;
}

// Applying an edit to the book as it was must give the book as it is.
void ExpectEditReplays(QStringList before, const BookEdit& edit, const QStringList& after) {
    // Checked first because a larger count would make the start index of the removal below
    // negative. `before` is a copy, so the caller's list stays as it was.
    ASSERT_LE(edit.removedTailLines, before.size());
    before.remove(before.size() - edit.removedTailLines, edit.removedTailLines);
    before += edit.appendedLines;
    EXPECT_EQ(before, after);
}

// The two times differ so that a test can tell which calculation the footer of a book comes from.
// The books take the line as it is given.
const QString kTime1 = u"计算时间：2026/12/22 09:05:07"_s;
const QString kTime2 = u"计算时间：2026/12/22 09:06:30"_s;

}  // namespace

// ---------------------------------------------------------------------------------------
// Table book

TEST(TableBook, FirstPileWritesHeadingRowAndFooter) {
    QStringList book;
    // An empty book gets ten lines: five of heading, one row, and a footer of four, namely a rule,
    // the note on the standard, a double rule and the time. The counts and indexes in the later
    // tests rest on this division.
    const BookEdit edit = AppendPileToTableBook(book, RoundPile(), kTime1);
    const QStringList expected = {
        u"========================================================== 嵌岩桩计算书 ========================================================================================"_s,
        u"----------------------------------------------------------------------------------------------------------------------------------------------------------------"_s,
        u" 基    桩  桩身截面  桩身直径  椭圆直段  矩形长边  矩形短边  桩身面积  桩身周长  嵌岩深度  极限侧阻  极限侧阻  极限端阻  极限端阻  嵌岩阻力  桩承载力  计算结果 "_s,
        u" 编    号  类    型    d(mm)     c(mm)     a(mm)     b(mm)    Ap(m^2)   μr(m)     hr(m)    Qsr(kN)  占百分比   Qpr(kN)  占百分比   Qrk(kN)   Ra(kN)   合规判定 "_s,
        u"----------------------------------------------------------------------------------------------------------------------------------------------------------------"_s,
        u"   ZH1      圆  桩     1000        -         -         -       0.79      3.14      1.00       2513      26%       7069      74%       9582      4791     超规   "_s,
        u"----------------------------------------------------------------------------------------------------------------------------------------------------------------"_s,
        u"注: 采用《高层建筑岩土工程勘察标准》(JGJ/T 72-2017)公式计算"_s,
        u"================================================================================================================================================================"_s,
        kTime1,
    };
    EXPECT_EQ(book, expected);
    EXPECT_EQ(edit.removedTailLines, 0);
    EXPECT_EQ(edit.appendedLines, expected);
    // DisplayWidth counts columns rather than characters: a Chinese character takes two, so a row
    // holds fewer characters than its 160 columns. The lines left out here are the two column
    // headings, the note and the time.
    for (int i : {0, 1, 4, 5, 6, 8}) EXPECT_EQ(DisplayWidth(book[i]), 160) << "line " << i;
}

TEST(TableBook, LaterPileReplacesFooterAndKeepsEarlierRows) {
    QStringList book;
    AppendPileToTableBook(book, RoundPile(), kTime1);
    const QStringList afterFirst = book;
    PileRecord second = EllipticalPile();
    // The fixture carries number 3. AppendPileToTableBook prints the number in the record, so the
    // test sets the one that fits the second place.
    second.pileNumber = 2;
    const BookEdit edit = AppendPileToTableBook(book, second, kTime2);
    // Ten lines less a footer of four leave six; the new row and a new footer add five, which
    // makes 11. The new row is at index 6, right below the first, and the footer's fixed lines
    // move from 6..8 to 7..9.
    ASSERT_EQ(book.size(), 11);
    EXPECT_EQ(Slice(book, 0, 6), Slice(afterFirst, 0, 6));
    EXPECT_TRUE(book[6].startsWith(u"   ZH2      椭圆桩      800       500"_s));
    EXPECT_EQ(Slice(book, 7, 10), Slice(afterFirst, 6, 9));
    EXPECT_EQ(book[10], kTime2);
    EXPECT_EQ(edit.removedTailLines, 4);
    ExpectEditReplays(afterFirst, edit, book);
}

// Rows by section type and precision: the dash cells, 方/矩形, 合规/超规 and the column widths
// that move with the precision.
TEST(TableBook, RowsBySectionAndPrecision) {
    struct Case {
        PileRecord pile;
        QString row;
    };
    // Precision 0 prints two decimals, 1 one decimal, 2 whole units, 3 tens and 4 hundreds.
    // Hundreds are cut off and not rounded: 5468.2 becomes 5400, 17468.7 becomes 17400 and 8734.35
    // becomes 8700. Whole units are rounded, as 7068.58 in the first pile's row becomes 7069. The
    // verdict is 超规 for the pile with a count of 2 and 合规 for those with 0.
    const Case cases[] = {
        {SquarePile(),  // precision 4, BeyondStandardCount 2
         u"   ZH2      方  桩       -         -       1000      1000      1.00      4.00      3.75       5400      31%      12000      69%      17400      8700     超规   "_s},
        {EllipticalPile(),  // precision 0
         u"   ZH3      椭圆桩      800       500        -         -       0.90      3.51      2.50     4321.99   25.93%   12345.68   74.07%   16667.67   8333.83    合规   "_s},
        {RectangularPile(),  // precision 3, pile 12
         u"   ZH12     矩形桩       -         -       1200       800      0.96      4.00      3.25      15600      40%      23040      60%      38640     19320     合规   "_s},
        {LongDiameterPile(),  // precision 1; the d text wider than its cell is not cut
         u"   ZH4      圆  桩   12345.5        -         -         -       0.79      3.14      1.00      2513.3    26.2%     7068.6    73.8%     9581.9    4790.9    合规   "_s},
    };
    for (const Case& c : cases) {
        QStringList book;
        // A pile after the first one replaces the footer, so the book needs four lines that can be
        // taken away. Their content does not matter to the row under test.
        if (c.pile.pileNumber != 1) book = QStringList(4, u"old footer"_s);
        AppendPileToTableBook(book, c.pile, kTime1);
        // The row stands directly above the four footer lines, so it is fifth from the end whether
        // or not the book has a heading.
        EXPECT_EQ(book[book.size() - 5], c.row);
    }
    EXPECT_EQ(DisplayWidth(cases[0].row), 160);
    // The text 12345.5 is one column wider than its cell. It pushes the rest of the row to the
    // right, so this row has 161 columns where the others have 160.
    EXPECT_EQ(DisplayWidth(cases[3].row), 161);
}

// ---------------------------------------------------------------------------------------
// Text book

TEST(TextBook, RoundSpecifiedOneLayerEntry) {
    QStringList book;
    // In this book the pile's whole entry is appended, and the time line is the whole footer.
    // Section 4.2 prints the strength as a dash although the layer's cell holds 25, because the
    // resistances are specified and not interpolated.
    const BookEdit edit = AppendPileToTextBook(book, RoundPile(), kTime1);
    const QStringList expected = {
        u"================== 嵌岩桩计算书 =================="_s,
        u"1.基桩编号: ZH1"_s,
        u"2.输入数据"_s,
        u"  2.1 基桩参数"_s,
        u"      桩身截面类型:                      圆桩"_s,
        u"      桩身直径d:                         1000 mm"_s,
        u"  2.2 基岩参数"_s,
        u"      嵌岩段岩层数:                         1"_s,
        u"      侧阻端阻取值:                  人工指定"_s,
        u"      岩层参数:"_s,
        u"          --------------------------------"_s,
        u"          岩  嵌岩长度  指定侧阻  指定端阻"_s,
        u"          层   hri(m)   qsir(kPa) qpr(kPa)"_s,
        u"          --------------------------------"_s,
        u"           1       1         800      9000"_s,
        u"          --------------------------------"_s,
        u"3.采用规范及公式"_s,
        u"  3.1 采用规范:"_s,
        u"                《高层建筑岩土工程勘察标准》"_s,
        u"                      (JGJ/T 72-2017)"_s,
        u"  3.2 规范公式:"_s,
        u"                        Ra=Qu/K      (8.3.9)"_s,
        u"             n             n                "_s,
        u"      Qu=μs.∑qsis.li+μr.∑qsir.hri+qpr.Ap"_s,
        u"            i=1           i=1       (8.3.12)"_s,
        u"4.承载力计算"_s,
        u"  4.1 桩身截面类型:                      圆桩"_s,
        u"      桩身直径d:                         1000 mm"_s,
        u"      桩身截面面积Ap:                    0.79 m^2"_s,
        u"      桩身截面周长μr:                   3.14 m"_s,
        u"  4.2 岩层阻力计算"_s,
        u"      ---------------------------------------"_s,
        u"      岩  嵌岩长度 岩石强度 插值侧阻 插值端阻"_s,
        u"      层   hri(m)  frk(MPa) qsir(kPa)qpr(kPa)"_s,
        u"      ---------------------------------------"_s,
        u"       1       1       -        -        -   "_s,
        u"      ---------------------------------------"_s,
        u"      岩  计算侧阻 计算端阻 总 阻 力 端 阻 力"_s,
        u"      层  qsir(kPa)qpr(kPa)  Qrk(kN)  Qpr(kN)"_s,
        u"      ---------------------------------------"_s,
        u"       1    800.00  9000.00  9581.86  7068.58"_s,
        u"      ---------------------------------------"_s,
        u"      岩   ∑Qsir  层侧阻力 侧阻比例 岩石坚硬"_s,
        u"      层    (kN)   Qsir(kN) Qsir/Qrk 程    度"_s,
        u"      ---------------------------------------"_s,
        u"       1   2513.27  2513.27  26.23%      -   "_s,
        u"      ---------------------------------------"_s,
        u"  4.3 嵌岩段总极限侧阻力Qsr:          2513.27 kN"_s,
        u"      嵌岩段总极限端阻力Qpr:          7068.58 kN"_s,
        u"  4.4 嵌岩段总极限阻力Qrk:            9581.86 kN"_s,
        u"      嵌岩段总极限侧阻力占百分比:      26.23%"_s,
        u"      嵌岩段总极限端阻力占百分比:      73.77%"_s,
        u"  4.5 土的总极限侧阻力Qss(不考虑):       0.00 kN"_s,
        u"  4.6 桩竖向极限承载力Qu:             9581.86 kN"_s,
        u"      安全系数K:                         2.00"_s,
        u"      单桩竖向承载力特征值Ra:         4790.93 kN"_s,
        u"5.基桩主要数据汇总"_s,
        u"      ---------------------------------------"_s,
        u"      基    桩  桩身截面  桩身直径  椭圆直段 "_s,
        u"      编    号  类    型    d(mm)     c(mm)  "_s,
        u"      ---------------------------------------"_s,
        u"        ZH1      圆  桩     1000        0    "_s,
        u"      ---------------------------------------"_s,
        u"      嵌岩深度  极限侧阻  极限端阻  嵌岩阻力 "_s,
        u"        hr(m)    Qsr(kN)   Qpr(kN)   Qrk(kN) "_s,
        u"      ---------------------------------------"_s,
        u"        1.00      2513      7069      9582   "_s,
        u"      ---------------------------------------"_s,
        u"      桩承载力  极限侧阻  极限端阻  计算结果 "_s,
        u"       Ra(kN)   占百分比  占百分比  合规判定 "_s,
        u"      ---------------------------------------"_s,
        u"        4791       26%       74%      超规   "_s,
        u"      ---------------------------------------"_s,
        u"=================================================="_s,
        kTime1,
    };
    EXPECT_EQ(book, expected);
    EXPECT_EQ(edit.removedTailLines, 0);
    EXPECT_EQ(edit.appendedLines, expected);
}

// Square pile (rectangular with equal sides), larger of both under weathering and integrity,
// three layers, thin sediment ticked, hundreds.
TEST(TextBook, SquareThreeLayersEntry) {
    QStringList book = {u"earlier entry"_s, u"计算时间：old"_s};
    const BookEdit edit = AppendPileToTextBook(book, SquarePile(), kTime2);
    // The input section calls the pile 矩形桩, and it becomes 方桩 from section 4.1 on, where the
    // square flag counts. Section 4.2 prints the layer cells, with the total 17468.20, while
    // sections 4.3 to 4.6 print the pile's own values, with the total 17468.70. The layer tables
    // and sections 4.3 to 4.6 keep two decimals; the summary in section 5 follows the precision
    // and cuts to hundreds.
    QStringList expected = {
        u"earlier entry"_s,
        u"================== 嵌岩桩计算书 =================="_s,
        u"1.基桩编号: ZH2"_s,
        u"2.输入数据"_s,
        u"  2.1 基桩参数"_s,
        u"      桩身截面类型:                    矩形桩"_s,
        u"      矩形长边尺寸a:                     1000 mm"_s,
        u"      矩形短边尺寸b:                     1000 mm"_s,
        u"  2.2 基岩参数"_s,
        u"      嵌岩段岩层数:                         3"_s,
        u"      侧阻端阻取值:  自动插值与人工指定取大值"_s,
        u"      自动插值依据:"_s,
        u"              岩石风化程度+岩体完整程度(超规)"_s,
        u"      岩层参数:"_s,
        u"          --------------------------------"_s,
        u"          岩  嵌岩长度  岩石风化  岩体完整"_s,
        u"          层   hri(m)   程    度  程    度"_s,
        u"          --------------------------------"_s,
        u"           1     0.5     强风化    较破碎 "_s,
        u"           2    1.25     中风化    较完整 "_s,
        u"           3       2     微风化     完整  "_s,
        u"          --------------------------------"_s,
        u"          岩  岩石强度  指定侧阻  指定端阻"_s,
        u"          层  frk(MPa)  qsir(kPa) qpr(kPa)"_s,
        u"          --------------------------------"_s,
        u"           1   (5～15]       300      3000"_s,
        u"          --------------------------------"_s,
        u"           2  (15～30]       800      9000"_s,
        u"          --------------------------------"_s,
        u"           3  (30～60]      1500     20000"_s,
        u"          --------------------------------"_s,
        u"       是否为残渣厚度小于50mm的钻孔、冲孔灌注"_s,
        u"                       桩和无残渣挖孔桩:   是"_s,
        u"      极限端阻力值调整系数:               1.1"_s,
        u"3.采用规范及公式"_s,
        u"  3.1 采用规范:"_s,
        u"                《高层建筑岩土工程勘察标准》"_s,
        u"                      (JGJ/T 72-2017)"_s,
        u"  3.2 规范公式:"_s,
        u"                        Ra=Qu/K      (8.3.9)"_s,
        u"             n             n                "_s,
        u"      Qu=μs.∑qsis.li+μr.∑qsir.hri+qpr.Ap"_s,
        u"            i=1           i=1       (8.3.12)"_s,
        u"4.承载力计算"_s,
        u"  4.1 桩身截面类型:                      方桩"_s,
        u"      矩形长边尺寸a:                     1000 mm"_s,
        u"      矩形短边尺寸b:                     1000 mm"_s,
        u"      桩身截面面积Ap:                    1.00 m^2"_s,
        u"      桩身截面周长μr:                   4.00 m"_s,
        u"  4.2 岩层阻力计算"_s,
        u"      ---------------------------------------"_s,
        u"      岩  嵌岩长度 岩石强度 插值侧阻 插值端阻"_s,
        u"      层   hri(m)  frk(MPa) qsir(kPa)qpr(kPa)"_s,
        u"      ---------------------------------------"_s,
        u"       1     0.5    (5～15]   420.00  4200.00"_s,
        u"       2    1.25   (15～30]  1066.67 13666.67"_s,
        u"       3       2   (30～60]  1750.00 25500.00"_s,
        u"      ---------------------------------------"_s,
        u"      岩  计算侧阻 计算端阻 总 阻 力 端 阻 力"_s,
        u"      层  qsir(kPa)qpr(kPa)  Qrk(kN)  Qpr(kN)"_s,
        u"      ---------------------------------------"_s,
        u"       1    420.00  4200.00     -        -   "_s,
        u"       2   1066.67 13666.67     -        -   "_s,
        u"       3   1750.00 25500.00 17468.20 12000.50"_s,
        u"      ---------------------------------------"_s,
        u"      岩   ∑Qsir  层侧阻力 侧阻比例 岩石坚硬"_s,
        u"      层    (kN)   Qsir(kN) Qsir/Qrk 程    度"_s,
        u"      ---------------------------------------"_s,
        u"       1    659.73   659.73   3.78%   极软岩 "_s,
        u"       2   4848.45  4188.72  23.99%   较软岩 "_s,
        u"       3   5468.20   619.75   3.55%   较硬岩 "_s,
        u"      ---------------------------------------"_s,
        u"  4.3 嵌岩段总极限侧阻力Qsr:          5468.20 kN"_s,
        u"      嵌岩段总极限端阻力Qpr:         12000.50 kN"_s,
        u"  4.4 嵌岩段总极限阻力Qrk:           17468.70 kN"_s,
        u"      嵌岩段总极限侧阻力占百分比:      31.30%"_s,
        u"      嵌岩段总极限端阻力占百分比:      68.70%"_s,
        u"  4.5 土的总极限侧阻力Qss(不考虑):       0.00 kN"_s,
        u"  4.6 桩竖向极限承载力Qu:            17468.70 kN"_s,
        u"      安全系数K:                         2.00"_s,
        u"      单桩竖向承载力特征值Ra:         8734.35 kN"_s,
        u"5.基桩主要数据汇总"_s,
        u"      ---------------------------------------"_s,
        u"      基    桩  桩身截面  矩形长边  矩形短边 "_s,
        u"      编    号  类    型    a(mm)     b(mm)  "_s,
        u"      ---------------------------------------"_s,
        u"        ZH2      方  桩     1000      1000   "_s,
        u"      ---------------------------------------"_s,
        u"      嵌岩深度  极限侧阻  极限端阻  嵌岩阻力 "_s,
        u"        hr(m)    Qsr(kN)   Qpr(kN)   Qrk(kN) "_s,
        u"      ---------------------------------------"_s,
        u"        3.75      5400      12000     17400  "_s,
        u"      ---------------------------------------"_s,
        u"      桩承载力  极限侧阻  极限端阻  计算结果 "_s,
        u"       Ra(kN)   占百分比  占百分比  合规判定 "_s,
        u"      ---------------------------------------"_s,
        u"        8700       31%       69%      超规   "_s,
        u"      ---------------------------------------"_s,
        u"=================================================="_s,
        kTime2,
    };
    EXPECT_EQ(book, expected);
    EXPECT_EQ(edit.removedTailLines, 1);
    ExpectEditReplays({u"earlier entry"_s, u"计算时间：old"_s}, edit, book);
}

// The rock-parameter block (after the mode line, up to the standard) by mode and basis.
TEST(TextBook, RockParameterBlocks) {
    struct Case {
        // Printed when a comparison fails, as the blocks are hard to tell apart by their lines.
        const char* name;
        int mode, basis;
        bool thin;
        std::vector<PileLayerRecord> layers;
        QStringList block;
    };
    std::vector<PileLayerRecord> three = ThreeLayers();
    // The first two layers have no total and no end resistance in their cells. That does no harm
    // here, since the block under test shows input values and ends before the calculation.
    std::vector<PileLayerRecord> two(three.begin(), three.begin() + 2);
    // Mode 0 prints neither a basis nor the question about sediment. With basis 0 the strength
    // column shows the layer's own value, such as 8; with basis 1 or 2 it shows the range, such as
    // (5～15]. Modes 2 and 3 add the specified resistances, which with weathering and integrity
    // need a second table with a rule after every layer. The sediment answer is 是 in either case;
    // the wording of the question changes with the flag, and the coefficient line follows for thin
    // sediment.
    const Case cases[] = {
        {"specified, two layers",
         0,
         0,
         false,
         two,
         {
             u"      岩层参数:"_s,
             u"          --------------------------------"_s,
             u"          岩  嵌岩长度  指定侧阻  指定端阻"_s,
             u"          层   hri(m)   qsir(kPa) qpr(kPa)"_s,
             u"          --------------------------------"_s,
             u"           1     0.5         300      3000"_s,
             u"           2    1.25         800      9000"_s,
             u"          --------------------------------"_s,
         }},
        {"interpolated by strength, one layer",
         1,
         0,
         false,
         {EllipticalLayer()},
         {
             u"      自动插值依据:      岩石单轴极限抗压强度"_s,
             u"      岩层参数:"_s,
             u"               ----------------------"_s,
             u"               岩  嵌岩长度  岩石强度"_s,
             u"               层   hri(m)   frk(MPa)"_s,
             u"               ----------------------"_s,
             u"                1     2.5        25  "_s,
             u"               ----------------------"_s,
             u"       是否残渣厚度为 50～100mm的钻孔、冲孔灌"_s,
             u"                     注桩和无残渣挖孔桩:   是"_s,
         }},
        {"interpolated by weathering and degree",
         1,
         1,
         false,
         three,
         {
             u"      自动插值依据:"_s,
             u"              岩石风化程度+岩体完整程度(超规)"_s,
             u"      岩层参数:"_s,
             u"      ---------------------------------------"_s,
             u"      岩  嵌岩长度 岩石风化 岩体完整 岩石强度"_s,
             u"      层   hri(m)  程    度 程    度 frk(MPa)"_s,
             u"      ---------------------------------------"_s,
             u"       1     0.5    强风化   较破碎   (5～15]"_s,
             u"       2    1.25    中风化   较完整  (15～30]"_s,
             u"       3       2    微风化    完整   (30～60]"_s,
             u"      ---------------------------------------"_s,
             u"       是否残渣厚度为 50～100mm的钻孔、冲孔灌"_s,
             u"                     注桩和无残渣挖孔桩:   是"_s,
         }},
        {"interpolated by weathering and index",
         1,
         2,
         false,
         two,
         {
             u"      自动插值依据:"_s,
             u"            岩石风化程度+岩体完整性指数(超规)"_s,
             u"      岩层参数:"_s,
             u"      ---------------------------------------"_s,
             u"      岩  嵌岩长度 岩石风化 岩体完整 岩石强度"_s,
             u"      层   hri(m)  程    度 性 指 数 frk(MPa)"_s,
             u"      ---------------------------------------"_s,
             u"       1     0.5    强风化     0.3    (5～15]"_s,
             u"       2    1.25    中风化     0.6   (15～30]"_s,
             u"      ---------------------------------------"_s,
             u"       是否残渣厚度为 50～100mm的钻孔、冲孔灌"_s,
             u"                     注桩和无残渣挖孔桩:   是"_s,
         }},
        {"larger of both by strength, thin sediment",
         2,
         0,
         true,
         two,
         {
             u"      自动插值依据:      岩石单轴极限抗压强度"_s,
             u"      岩层参数:"_s,
             u"      ---------------------------------------"_s,
             u"      岩  嵌岩长度 岩石强度 指定侧阻 指定端阻"_s,
             u"      层   hri(m)  frk(MPa) qsir(kPa)qpr(kPa)"_s,
             u"      ---------------------------------------"_s,
             u"       1     0.5        8        300     3000"_s,
             u"       2    1.25       25        800     9000"_s,
             u"      ---------------------------------------"_s,
             u"       是否为残渣厚度小于50mm的钻孔、冲孔灌注"_s,
             u"                       桩和无残渣挖孔桩:   是"_s,
             u"      极限端阻力值调整系数:               1.0"_s,
         }},
        {"smaller of both by weathering and index",
         3,
         2,
         false,
         two,
         {
             u"      自动插值依据:"_s,
             u"            岩石风化程度+岩体完整性指数(超规)"_s,
             u"      岩层参数:"_s,
             u"          --------------------------------"_s,
             u"          岩  嵌岩长度  岩石风化  岩体完整"_s,
             u"          层   hri(m)   程    度  性 指 数"_s,
             u"          --------------------------------"_s,
             u"           1     0.5     强风化      0.3  "_s,
             u"           2    1.25     中风化      0.6  "_s,
             u"          --------------------------------"_s,
             u"          岩  岩石强度  指定侧阻  指定端阻"_s,
             u"          层  frk(MPa)  qsir(kPa) qpr(kPa)"_s,
             u"          --------------------------------"_s,
             u"           1   (5～15]       300      3000"_s,
             u"          --------------------------------"_s,
             u"           2  (15～30]       800      9000"_s,
             u"          --------------------------------"_s,
             u"       是否残渣厚度为 50～100mm的钻孔、冲孔灌"_s,
             u"                     注桩和无残渣挖孔桩:   是"_s,
         }},
    };
    for (const Case& c : cases) {
        // The base pile matters little: the values that decide the block are overwritten below,
        // and the section and size lines stand above the part that is compared.
        PileRecord pile = c.mode == 1 && c.basis == 0 ? EllipticalPile() : RoundPile();
        pile.mode = ResistanceMode(c.mode);
        pile.modeText = kModeTexts[c.mode];
        pile.basis = InterpolationBasis(c.basis);
        pile.basisText = kBasisTexts[c.basis];
        pile.thinSediment = c.thin;
        pile.coefficientText = u"1.0"_s;
        pile.layers = c.layers;
        // The count is a text of its own in the record and does not follow the vector, so it has
        // to be set together with the layers.
        pile.layerCountText = QString::number(c.layers.size());
        const QStringList entry = PileBookEntry(pile);
        // Found by its beginning because the rest of the line is the mode text, which differs from
        // case to case. Adding 1 starts the block after that line and turns a failed search into
        // 0, which the ASSERT below catches.
        const qsizetype from = IndexStartingWith(entry, u"      侧阻端阻取值:"_s) + 1;
        const qsizetype to = entry.indexOf(u"3.采用规范及公式"_s);
        ASSERT_GT(from, 0) << c.name;
        EXPECT_EQ(Slice(entry, from, to), c.block) << c.name;
    }
}

// Three layers interpolated by strength: the resistance tables; only the last layer carries
// Qu and Qpr.
TEST(TextBook, ResistanceTablesOfThreeLayers) {
    // Starting from the round pile keeps basis 0, so the strength column shows 8, 25 and 45,
    // whereas the square pile with the same layers shows ranges. The pile's totals are still those
    // of the round one and do not fit these layers; the part compared ends before section 4.3,
    // where they are printed.
    PileRecord pile = RoundPile();
    pile.mode = ResistanceMode::Interpolated;
    pile.modeText = kModeTexts[1];
    pile.layers = ThreeLayers();
    pile.layerCountText = u"3"_s;
    const QStringList entry = PileBookEntry(pile);
    // The whole heading line is searched for, and 1 is added to begin with the first rule below
    // it. The end is the first line of section 4.3, which is left out.
    const qsizetype from = entry.indexOf(u"  4.2 岩层阻力计算"_s) + 1;
    const qsizetype to = IndexStartingWith(entry, u"  4.3 "_s);
    const QStringList expected = {
        u"      ---------------------------------------"_s,
        u"      岩  嵌岩长度 岩石强度 插值侧阻 插值端阻"_s,
        u"      层   hri(m)  frk(MPa) qsir(kPa)qpr(kPa)"_s,
        u"      ---------------------------------------"_s,
        u"       1     0.5        8     420.00  4200.00"_s,
        u"       2    1.25       25    1066.67 13666.67"_s,
        u"       3       2       45    1750.00 25500.00"_s,
        u"      ---------------------------------------"_s,
        u"      岩  计算侧阻 计算端阻 总 阻 力 端 阻 力"_s,
        u"      层  qsir(kPa)qpr(kPa)  Qrk(kN)  Qpr(kN)"_s,
        u"      ---------------------------------------"_s,
        u"       1    420.00  4200.00     -        -   "_s,
        u"       2   1066.67 13666.67     -        -   "_s,
        u"       3   1750.00 25500.00 17468.20 12000.50"_s,
        u"      ---------------------------------------"_s,
        u"      岩   ∑Qsir  层侧阻力 侧阻比例 岩石坚硬"_s,
        u"      层    (kN)   Qsir(kN) Qsir/Qrk 程    度"_s,
        u"      ---------------------------------------"_s,
        u"       1    659.73   659.73   3.78%   极软岩 "_s,
        u"       2   4848.45  4188.72  23.99%   较软岩 "_s,
        u"       3   5468.20   619.75   3.55%   较硬岩 "_s,
        u"      ---------------------------------------"_s,
    };
    EXPECT_EQ(Slice(entry, from, to), expected);
}

TEST(TextBook, EllipticalAndRectangularSectionLines) {
    struct Case {
        PileRecord pile;
        QStringList lines;  // steps 5 and 21, then the end of the summary's first block
    };
    const Case cases[] = {
        {EllipticalPile(),
         {
             u"      桩身截面类型:                    椭圆桩"_s,
             u"      桩身直径d:                          800 mm"_s,
             u"      椭圆直段长度c:                      500 mm"_s,
             u"  4.1 桩身截面类型:                    椭圆桩"_s,
             u"      桩身直径d:                          800 mm"_s,
             u"      椭圆直段长度c:                      500 mm"_s,
             u"        ZH3      椭圆桩      800       500   "_s,
         }},
        {RectangularPile(),
         {
             u"      桩身截面类型:                    矩形桩"_s,
             u"      矩形长边尺寸a:                     1200 mm"_s,
             u"      矩形短边尺寸b:                      800 mm"_s,
             u"  4.1 桩身截面类型:                    矩形桩"_s,
             u"      矩形长边尺寸a:                     1200 mm"_s,
             u"      矩形短边尺寸b:                      800 mm"_s,
             u"      编    号  类    型    a(mm)     b(mm)  "_s,
             u"      ---------------------------------------"_s,
             u"        ZH12     矩形桩     1200       800   "_s,
         }},
    };
    for (const Case& c : cases) {
        const QStringList entry = PileBookEntry(c.pile);
        const qsizetype calc = entry.indexOf(u"4.承载力计算"_s);
        // A rectangular pile has its own column headings, a(mm) and b(mm), in the summary. For it
        // the last three lines up to the row are taken: the second heading line, the rule and the
        // row. For the elliptical pile the row alone is compared.
        const qsizetype tail = c.pile.section == SectionType::Rectangular ? 3 : 1;
        // PileBookEntry returns the entry without the time line, so it ends with the closing line
        // of equals signs. Twelve lines follow the first summary row: eleven of the two further
        // blocks with their rules, and the closing line.
        const qsizetype summaryRow = entry.size() - 13;
        QStringList got = Slice(entry, 4, 7) + Slice(entry, calc + 1, calc + 4) +
                          Slice(entry, summaryRow + 1 - tail, summaryRow + 1);
        EXPECT_EQ(got, c.lines);
    }
}

TEST(TextBook, LinesAreFortyFiveColumnsWhereTheLayoutSaysSo) {
    const QStringList entry = PileBookEntry(SquarePile());
    // Six spaces and 39 dashes make 45 columns. The input tables of the square pile use a shorter
    // rule with a deeper indent, so they do not match it.
    const QString ruleC = Spaces(6) + QString(39, u'-');
    int rules = 0;
    for (const QString& line : entry) {
        if (line == ruleC) ++rules;
        // The prefix with 岩 has exactly six spaces before it, so it picks the headings of the
        // tables in section 4.2 and passes over those of the input tables, which are indented by
        // ten.
        if (line.startsWith(u"      嵌岩段岩层数:"_s) || line.startsWith(u"      侧阻端阻取值:"_s) ||
            line.startsWith(u"      极限端阻力值调整系数:"_s) || line.startsWith(u"      岩  "_s)) {
            EXPECT_EQ(DisplayWidth(line), 45) << qPrintable(line);
        }
    }
    EXPECT_EQ(DisplayWidth(ruleC), 45);
    // Seven rules belong to the three tables of section 4.2 and seven to the three blocks of the
    // summary: one at the top, then one after each heading and one after each body.
    EXPECT_EQ(rules, 14);
}

// ---------------------------------------------------------------------------------------
// Piles entering and leaving the books

namespace {

// Three computes on the main screen.
struct ThreePiles : CalculationBookLines {
    ThreePiles() {
        // The records carry the numbers 1, 3 and 12, yet the books must show ZH1, ZH2 and ZH3:
        // AddPileToBooks numbers a pile by its place in the books and not by its record. The third
        // pile has a later time, so its footer can be recognised.
        AddPileToBooks(*this, RoundPile(), kTime1);
        AddPileToBooks(*this, EllipticalPile(), kTime1);
        AddPileToBooks(*this, RectangularPile(), kTime2);
    }
};

// An entry ends with this line of 50 equals signs. The title line also has equals signs but holds
// text between them, so counting exact matches counts the entries.
const QString kClosing(50, u'=');

}  // namespace

TEST(AddPileToBooks, NumbersPiles) {
    ThreePiles books;
    EXPECT_EQ(books.pileCount, 3);
    // Five heading lines, three rows and a footer of four. The rows are therefore at indexes 5, 6
    // and 7.
    ASSERT_EQ(books.table.size(), 12);
    EXPECT_TRUE(books.table[5].startsWith(u"   ZH1 "_s));
    EXPECT_TRUE(books.table[6].startsWith(u"   ZH2 "_s));
    EXPECT_TRUE(books.table[7].startsWith(u"   ZH3 "_s));
    EXPECT_EQ(books.table.last(), kTime2);
    // One time line, at the end; each entry's closing line is followed by the next title.
    EXPECT_EQ(books.text.count(kTime1), 0);
    EXPECT_EQ(books.text.last(), kTime2);
    EXPECT_EQ(books.text.count(kClosing), 3);
    const qsizetype firstClosing = books.text.indexOf(kClosing);
    EXPECT_EQ(books.text[firstClosing + 1], u"================== 嵌岩桩计算书 =================="_s);
    EXPECT_EQ(books.text[firstClosing + 2], u"1.基桩编号: ZH2"_s);
    EXPECT_EQ(books.text.count(u"1.基桩编号: ZH3"_s), 1);
}

TEST(AddPileToBooks, ReturnsTheEditsOfBothBooks) {
    CalculationBookLines books;
    // References, so they show the books after every later call. The states to compare with are
    // taken as copies further down, before the second pile is added.
    const QStringList &table = books.table, &text = books.text;
    AddPileToBooks(books, RoundPile(), kTime1);
    const QStringList tableBefore = table, textBefore = text;
    const BooksEdit edit = AddPileToBooks(books, SquarePile(), kTime2);
    ASSERT_TRUE(edit.added);
    EXPECT_EQ(edit.table.removedTailLines, 4);
    // The row of the new pile and the four lines of the new footer. Four lines were taken away, so
    // the table grows by one.
    EXPECT_EQ(edit.table.appendedLines.size(), 5);
    EXPECT_EQ(edit.text.removedTailLines, 1);
    ExpectEditReplays(tableBefore, edit.table, table);
    ExpectEditReplays(textBefore, edit.text, text);
}

// A book after an edit of its end.
static QStringList Edited(QStringList book, const BookEdit& edit) {
    // Works like ExpectEditReplays but hands back the result, so that the caller's comparison
    // shows up in its own test. The edit must not remove more lines than the book has.
    book.resize(book.size() - edit.removedTailLines);
    return book + edit.appendedLines;
}

TEST(RemoveLastPile, TheOnlyPileEmptiesBothBooks) {
    CalculationBookLines books;
    const QStringList &table = books.table, &text = books.text;
    AddPileToBooks(books, RoundPile(), kTime1);
    // Copied before the removal, because table and text refer to the live books and are empty
    // afterwards. The edits are replayed on these copies to show that they describe the whole
    // change.
    const QStringList tableBefore = table, textBefore = text;
    const RemoveOutcome outcome = RemoveLastPile(books);
    EXPECT_TRUE(outcome.booksEmptied);
    EXPECT_EQ(Edited(tableBefore, outcome.table), table);
    EXPECT_EQ(Edited(textBefore, outcome.text), text);
    EXPECT_EQ(books.pileCount, 0);
    EXPECT_TRUE(table.isEmpty());
    EXPECT_TRUE(text.isEmpty());
    // The next compute starts both books again with a heading and ZH1.
    AddPileToBooks(books, EllipticalPile(), kTime2);
    // Ten lines again, heading included, and the number starts from 1 although the record of this
    // pile says 3. Nothing of the removed pile may influence the new books.
    EXPECT_EQ(table.size(), 10);
    EXPECT_TRUE(table[5].startsWith(u"   ZH1 "_s));
    EXPECT_EQ(text[1], u"1.基桩编号: ZH1"_s);
}

TEST(RemoveLastPile, OfThreeRemovesTheLastRowAndReport) {
    ThreePiles books;
    // A second pair of books that has had two piles and no removal. Taking the third pile out of
    // the first pair must lead to the same lines, apart from the time.
    CalculationBookLines two;
    AddPileToBooks(two, RoundPile(), kTime1);
    AddPileToBooks(two, EllipticalPile(), kTime1);
    QStringList &twoTable = two.table, &twoText = two.text;

    const QStringList tableBefore = books.table, textBefore = books.text;
    const RemoveOutcome outcome = RemoveLastPile(books);
    EXPECT_FALSE(outcome.booksEmptied);
    // The edits lead from the books before to the books after, touching only their ends.
    EXPECT_EQ(Edited(tableBefore, outcome.table), books.table);
    EXPECT_EQ(Edited(textBefore, outcome.text), books.text);
    // The row of the third pile and the footer of four lines below it are taken away; the footer
    // has to come back through the appended lines.
    EXPECT_EQ(outcome.table.removedTailLines, 5);
    // The time that is put back is that of the third calculation. A removal does not bring back
    // the time that stood there when the second pile was added.
    EXPECT_EQ(outcome.text.appendedLines, QStringList{kTime2});
    EXPECT_EQ(books.pileCount, 2);
    // The books of two piles, with the footers of the third compute.
    twoTable.last() = kTime2;
    twoText.last() = kTime2;
    EXPECT_EQ(books.table, twoTable);
    EXPECT_EQ(books.text, twoText);
    ASSERT_GE(books.text.size(), 2);
    // The line before the time must be the closing line of the second pile's entry, which shows
    // that the third entry was cut off exactly at its title.
    EXPECT_EQ(books.text[books.text.size() - 2], kClosing);

    // The freed number is used again.
    AddPileToBooks(books, SquarePile(), kTime1);
    // Index 7 is the third row. The count of 1 below shows that the removed entry has left no line
    // with its number behind.
    EXPECT_TRUE(books.table[7].startsWith(u"   ZH3 "_s));
    EXPECT_EQ(books.text.count(u"1.基桩编号: ZH3"_s), 1);
}

// ---------------------------------------------------------------------------------------
// Time line

TEST(BookFooterTime, ShortDateAndLongTimeOfTheLocale) {
    // The locales and the UTC zone are given explicitly, so the result does not depend on the
    // settings of the machine that runs the test.
    const QLocale china(QLocale::Chinese, QLocale::China);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QDateTime morning(QDate(2026, 12, 22), QTime(9, 5, 7), QTimeZone::utc());
    EXPECT_EQ(BookFooterTime(morning, china), u"计算时间：2026/12/22 09:05:07"_s);
    // The order of day, month and year, the two-digit year and the AM mark come from the locale.
    // The Chinese line above pads the hour to 09, this one does not.
    EXPECT_EQ(BookFooterTime(morning, us), u"计算时间：12/22/26 9:05:07 AM"_s);
    // A time-zone field in brackets goes with its brackets; quoted text stays.
    const QLocale spain(QLocale::Spanish, QLocale::Spain);  // "H:mm:ss (t)"
    EXPECT_EQ(BookFooterTime(morning, spain), u"计算时间：22/12/26 9:05:07"_s);
    const QLocale canada(QLocale::French, QLocale::Canada);  // "HH 'h' mm 'min' ss 's' t"
    // The letters h, min and s are quoted text in the pattern and must be kept, while the
    // time-zone field after them goes together with the space before it.
    EXPECT_EQ(BookFooterTime(morning, canada), u"计算时间：2026-12-22 09 h 05 min 07 s"_s);
    // Exactly midnight: the date alone; a millisecond later the time is there.
    const QDateTime midnight(QDate(2027, 1, 3), QTime(0, 0), QTimeZone::utc());
    EXPECT_EQ(BookFooterTime(midnight, china), u"计算时间：2027/1/3"_s);
    // One millisecond past midnight still reads 00:00:00, so the time cannot be left out on the
    // strength of hours, minutes and seconds alone; the milliseconds count as well.
    EXPECT_EQ(BookFooterTime(midnight.addMSecs(1), china), u"计算时间：2027/1/3 00:00:00"_s);
}
