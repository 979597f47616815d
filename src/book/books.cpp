/*
 * Turns finished pile records into the lines of two books, a table with one row per pile and a
 * text with a full report per pile, and keeps both in step. AddPileToBooks numbers the record,
 * replaces each book's footer and appends the pile's lines; RemoveLastPile takes the last pile's
 * lines out again. Both change the lists directly and return an edit that ApplyEdit can replay on
 * another copy of the same lines. The first pile must enter empty books, and removal finds its
 * lines by the footer sizes and the report's closing line. Headings, labels, rules and rows share
 * fixed column widths, so they have to change together.
 */
#include "books.h"

#include <QTime>

#include "book/textcolumns.h"
#include "calc/numbertext.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

// Fixed texts of the two books.
const QString kTableHead1 =
    u" 基    桩  桩身截面  桩身直径  椭圆直段  矩形长边  矩形短边  桩身面积  桩身周长  嵌岩深度  极限侧阻  "
    u"极限侧阻  极限端阻  极限端阻  嵌岩阻力  桩承载力  计算结果 "_s;
// Both heading lines follow the column order of TableBookRow: after the name and the section, each
// column except the last takes 10 display columns, a Chinese character counting as two.
const QString kTableHead2 =
    u" 编    号  类    型    d(mm)     c(mm)     a(mm)     b(mm)    Ap(m^2)   μr(m)     hr(m)    Qsr(kN)  "
    u"占百分比   Qpr(kN)  占百分比   Qrk(kN)   Ra(kN)   合规判定 "_s;
const QString kTableNote = u"注: 采用《高层建筑岩土工程勘察标准》(JGJ/T 72-2017)公式计算"_s;
// TextBookPileStarts finds a report by comparing whole lines with this text, so no other line of a
// report may be equal to it.
const QString kEntryTitle = u"================== 嵌岩桩计算书 =================="_s;
const QString kPileNumberLabel = u"1.基桩编号: "_s;
const QString kInputHeading = u"2.输入数据"_s;
const QString kPileParams = u"  2.1 基桩参数"_s;
// The blanks are part of the text: the label takes 19 columns, the blanks 22 and the type 4, which
// ends the line at column 45, the right edge shared by the report's values.
const QString kSectionRound = u"      桩身截面类型:                      圆桩"_s;
const QString kSectionElliptical = u"      桩身截面类型:                    椭圆桩"_s;
const QString kSectionRectangular = u"      桩身截面类型:                    矩形桩"_s;
// The label is padded to 35 columns here; SizeLine then right-aligns the number in 10 more, so it
// ends at column 45 and the unit follows.
const QString kDLabel = u"      桩身直径d:                   "_s;
const QString kCLabel = u"      椭圆直段长度c:               "_s;
const QString kALabel = u"      矩形长边尺寸a:               "_s;
const QString kBLabel = u"      矩形短边尺寸b:               "_s;
const QString kRockParams = u"  2.2 基岩参数"_s;
// This label and the next two take 19 columns, which leaves 26 for the text put beside them.
const QString kLayerCountLabel = u"      嵌岩段岩层数:"_s;
const QString kModeLabel = u"      侧阻端阻取值:"_s;
const QString kBasisLabel = u"      自动插值依据:"_s;
const QString kThinYes1 = u"       是否为残渣厚度小于50mm的钻孔、冲孔灌注"_s;
const QString kThinYes2 = u"                       桩和无残渣挖孔桩:   是"_s;
const QString kCoefficientLabel = u"      极限端阻力值调整系数:        "_s;
const QString kThinNo1 = u"       是否残渣厚度为 50～100mm的钻孔、冲孔灌"_s;
const QString kThinNo2 = u"                     注桩和无残渣挖孔桩:   是"_s;
const QString kLayerParams = u"      岩层参数:"_s;
// From here on come the heading pairs of the input tables. AppendRockParameters picks one by mode
// and basis, and the widths in its row lambdas have to fit the pair it picks.
const QString kM0Head1 = u"          岩  嵌岩长度  指定侧阻  指定端阻"_s;
const QString kM0Head2 = u"          层   hri(m)   qsir(kPa) qpr(kPa)"_s;
const QString kM1B0Head1 = u"               岩  嵌岩长度  岩石强度"_s;
const QString kM1B0Head2 = u"               层   hri(m)   frk(MPa)"_s;
const QString kM1B1Head1 = u"      岩  嵌岩长度 岩石风化 岩体完整 岩石强度"_s;
const QString kM1B1Head2 = u"      层   hri(m)  程    度 程    度 frk(MPa)"_s;
const QString kM1B2Head1 = u"      岩  嵌岩长度 岩石风化 岩体完整 岩石强度"_s;
const QString kM1B2Head2 = u"      层   hri(m)  程    度 性 指 数 frk(MPa)"_s;
const QString kM23B0Head1 = u"      岩  嵌岩长度 岩石强度 指定侧阻 指定端阻"_s;
const QString kM23B0Head2 = u"      层   hri(m)  frk(MPa) qsir(kPa)qpr(kPa)"_s;
const QString kM23B1Head1 = u"          岩  嵌岩长度  岩石风化  岩体完整"_s;
const QString kM23B1Head2 = u"          层   hri(m)   程    度  程    度"_s;
const QString kM23B2Head1 = u"          岩  嵌岩长度  岩石风化  岩体完整"_s;
const QString kM23B2Head2 = u"          层   hri(m)   程    度  性 指 数"_s;
const QString kSecondHead1 = u"          岩  岩石强度  指定侧阻  指定端阻"_s;
const QString kSecondHead2 = u"          层  frk(MPa)  qsir(kPa) qpr(kPa)"_s;
const QString kStandard1 = u"3.采用规范及公式"_s;
const QString kStandard2 = u"  3.1 采用规范:"_s;
const QString kStandard3 = u"                《高层建筑岩土工程勘察标准》"_s;
const QString kStandard4 = u"                      (JGJ/T 72-2017)"_s;
const QString kStandard5 = u"  3.2 规范公式:"_s;
const QString kStandard6 = u"                        Ra=Qu/K      (8.3.9)"_s;
// The next three lines draw one formula: the n above and the i=1 below stand over and under the
// two sums of the middle line, so their blanks must move with it.
const QString kStandard7 = u"             n             n                "_s;
const QString kStandard8 = u"      Qu=μs.∑qsis.li+μr.∑qsir.hri+qpr.Ap"_s;
const QString kStandard9 = u"            i=1           i=1       (8.3.12)"_s;
const QString kCalcHeading = u"4.承载力计算"_s;
const QString kCalcSectionRound = u"  4.1 桩身截面类型:                      圆桩"_s;
const QString kCalcSectionElliptical = u"  4.1 桩身截面类型:                    椭圆桩"_s;
const QString kCalcSectionRectangular = u"  4.1 桩身截面类型:                    矩形桩"_s;
const QString kCalcSectionSquare = u"  4.1 桩身截面类型:                      方桩"_s;
const QString kAreaLabel = u"      桩身截面面积Ap:              "_s;
const QString kPerimeterLabel = u"      桩身截面周长μr:             "_s;
const QString kLayerCalc = u"  4.2 岩层阻力计算"_s;
const QString kRes1Head1 = u"      岩  嵌岩长度 岩石强度 插值侧阻 插值端阻"_s;
const QString kRes1Head2 = u"      层   hri(m)  frk(MPa) qsir(kPa)qpr(kPa)"_s;
const QString kRes2Head1 = u"      岩  计算侧阻 计算端阻 总 阻 力 端 阻 力"_s;
const QString kRes2Head2 = u"      层  qsir(kPa)qpr(kPa)  Qrk(kN)  Qpr(kN)"_s;
const QString kRes3Head1 = u"      岩   ∑Qsir  层侧阻力 侧阻比例 岩石坚硬"_s;
const QString kRes3Head2 = u"      层    (kN)   Qsir(kN) Qsir/Qrk 程    度"_s;
const QString kQsrLabel = u"  4.3 嵌岩段总极限侧阻力Qsr:       "_s;
const QString kQprLabel = u"      嵌岩段总极限端阻力Qpr:       "_s;
const QString kQrkLabel = u"  4.4 嵌岩段总极限阻力Qrk:         "_s;
const QString kSideShareLabel = u"      嵌岩段总极限侧阻力占百分比:  "_s;
const QString kEndShareLabel = u"      嵌岩段总极限端阻力占百分比:  "_s;
// Used instead of kSoilLabel when the soil is not counted. The longer label has fewer blanks after
// it, so that 0.00 still ends at column 45.
const QString kSoilLine = u"  4.5 土的总极限侧阻力Qss(不考虑):       0.00 kN"_s;
const QString kSoilLabel = u"  4.5 土的总极限侧阻力Qss:         "_s;
const QString kQuLabel = u"  4.6 桩竖向极限承载力Qu:          "_s;
// K is fixed text. Ra is printed as the record holds it and is not worked out from this line.
const QString kSafetyLine = u"      安全系数K:                         2.00"_s;
const QString kRaLabel = u"      单桩竖向承载力特征值Ra:      "_s;
const QString kSummaryHeading = u"5.基桩主要数据汇总"_s;
const QString kSumRoundHead1 = u"      基    桩  桩身截面  桩身直径  椭圆直段 "_s;
const QString kSumRoundHead2 = u"      编    号  类    型    d(mm)     c(mm)  "_s;
const QString kSumRectHead1 = u"      基    桩  桩身截面  矩形长边  矩形短边 "_s;
const QString kSumRectHead2 = u"      编    号  类    型    a(mm)     b(mm)  "_s;
const QString kSum2Head1 = u"      嵌岩深度  极限侧阻  极限端阻  嵌岩阻力 "_s;
const QString kSum2Head2 = u"        hr(m)    Qsr(kN)   Qpr(kN)   Qrk(kN) "_s;
const QString kSum3Head1 = u"      桩承载力  极限侧阻  极限端阻  计算结果 "_s;
const QString kSum3Head2 = u"       Ra(kN)   占百分比  占百分比  合规判定 "_s;

// The sum of the columns in TableBookRow: 3 for the indent, 8 for the name, 10 for the section, 40
// for the sizes, 30 for area, perimeter and depth, 60 for the results and 9 for the verdict make
// 160.
constexpr int kTableWidth = 160;
// The rules under and between the layer tables: 10 blanks and 32 "-", 15 and 22, 6 and 39.
const QString kRuleA = u"          --------------------------------"_s;
const QString kRuleB = u"               ----------------------"_s;
const QString kRuleC = u"      ---------------------------------------"_s;
// The closing line of a report: 50 "=".
const QString kEntryClosing = u"=================================================="_s;
QString TableRule() {
    return {kTableWidth, u'-'};
}
QString TableClosing() {
    return {kTableWidth, u'='};
}
// 58 and 88 signs with a title of 14 columns between them (six wide characters and two blanks)
// make the 160 of kTableWidth.
QString TableTitle() {
    return QString(58, u'=') + u" 嵌岩桩计算书 "_s + QString(88, u'=');
}
const QString kDash = u"-"_s;

// One book line built column by column into a single reserved string.
class Line {
  public:
    // The reserve only saves reallocations; a longer line still grows.
    explicit Line(int indent = 0, qsizetype capacity = 64) {
        text_.reserve(capacity);
        AppendSpaces(text_, indent);
    }
    // Columns are only ever added at the end, so the order of the calls is the order on the line.
    // Returning the object itself lets a row be written as one chain.
    Line& left(QStringView text, int width, int gap = 0) {
        AppendColumn(text_, text, {Align::Left, width, gap});
        return *this;
    }
    Line& right(QStringView text, int width, int gap = 0) {
        AppendColumn(text_, text, {Align::Right, width, gap});
        return *this;
    }
    Line& centre(QStringView text, int width, int gap = 0) {
        AppendColumn(text_, text, {Align::Centre, width, gap});
        return *this;
    }
    // Appends without padding or alignment. A label passed here has to bring its own blanks if a
    // column is to start at a fixed place after it.
    Line& text(QStringView text) {
        text_.append(text);
        return *this;
    }
    Line& spaces(int count) {
        AppendSpaces(text_, count);
        return *this;
    }
    // A chain of calls ends in a Line& of a temporary: its text is shared, not copied.
    operator QString() const& { return text_; }
    // Chosen when the Line itself is an rvalue: the text is moved out, so such a Line must not be
    // read again.
    operator QString() && { return std::move(text_); }

  private:
    QString text_;
};

// The pile's name, or "ZH" and its number.
QString PileName(const PileRecord& pile) {
    // An unnamed pile with number 3 becomes "ZH3". The number must therefore be set before any
    // line is built, which AddPileToBooks does first.
    return pile.name.isEmpty() ? u"ZH"_s + QString::number(pile.pileNumber) : pile.name;
}

// Section names of the table row and the summary.
QString SectionCellText(const PileRecord& pile) {
    // `square` counts only for a section that is neither round nor elliptical; for those two it is
    // not looked at.
    switch (pile.section) {
        case SectionType::Round:
            return u"圆  桩"_s;
        case SectionType::Elliptical:
            return u"椭圆桩"_s;
        default:
            return pile.square ? u"方  桩"_s : u"矩形桩"_s;
    }
}

// A single item beyond the standard is enough to change the verdict; the number itself is not
// printed.
QString VerdictText(int beyondStandardCount) {
    return beyondStandardCount > 0 ? u"超规"_s : u"合规"_s;
}

// Everything in Qu that is not end resistance counts as side resistance, including the soil's part
// when that is counted. With qpr 3000 and qu 12000 the side share is 75 and the end share 25. The
// division needs a nonzero qu.
double SideShare(const PileRecord& pile) {
    return (1 - pile.qpr / pile.qu) * 100;
}
double EndShare(const PileRecord& pile) {
    return pile.qpr * 100 / pile.qu;
}
// The socket's own Qrk and its shares: Qu itself unless the soil above the rock is counted.
double SocketQrk(const PileRecord& pile) {
    return pile.soilCounted ? pile.qrk : pile.qu;
}
// The base is Qrk here and Qu in SideShare, which matters once the soil is counted: with qpr 3000,
// qrk 10000 and qu 12000 the socket's side share is 70, while SideShare gives 75.
double SocketSideShare(const PileRecord& pile) {
    return pile.soilCounted ? (1 - pile.qpr / pile.qrk) * 100 : SideShare(pile);
}
double SocketEndShare(const PileRecord& pile) {
    return pile.soilCounted ? pile.qpr * 100 / pile.qrk : EndShare(pile);
}

QString Fixed(double value, int precision) {
    return FormatFixed(value, precision, 2);
}
// A grid number reformatted: F8, F9 or F10 of the cell.
QString CellNumber(const QString& cell, int precision) {
    // The cell is parsed and formatted again, so the digits shown do not depend on how the grid
    // wrote the number. An empty cell is not handled here; columns that may be empty go through
    // DashOrNumber.
    return Fixed(ParseNumberText(cell), precision);
}

// ---------------------------------------------------------------------------------------
// Table book

}  // namespace

// Builds the row from left to right. A value that does not apply to the section becomes a dash of
// equal width, so every later column keeps its place under the heading.
QString TableBookRow(const PileRecord& pile) {
    // Relies on the order of the ResultPrecision values: from Units upwards the numbers get a
    // field one column narrower. The gap is always 10 less the width, 7 + 3 or 8 + 2 for a force
    // and 6 + 4 or 7 + 3 for a share, so the column stays 10 wide.
    const bool wholeNumbers = pile.precision >= ResultPrecision::Units;
    const int w1 = wholeNumbers ? 7 : 8;
    const int w2 = wholeNumbers ? 6 : 7;
    const int p = static_cast<int>(pile.precision);
    const bool round = pile.section == SectionType::Round;
    const bool elliptical = pile.section == SectionType::Elliptical;
    const bool rectangular = !round && !elliptical;
    // Both branches use 10 columns, 6 + 4 for a size and 8 + 2 for the dash.
    const auto sizeOrDash = [](Line& row, bool shown, const QString& size) -> Line& {
        return shown ? row.right(size, 6, 4) : row.centre(kDash, 8, 2);
    };

    Line row(3, kTableWidth + 16);
    row.left(PileName(pile), 6, 2).centre(SectionCellText(pile), 8, 2);
    // The four columns are d, c, a and b, but the record has only two size texts whose meaning
    // depends on the section. A round pile fills d, an elliptical one d and c, any other a and b;
    // the rest become dashes.
    sizeOrDash(row, !rectangular, pile.sizeText1);
    sizeOrDash(row, elliptical, pile.sizeText2);
    sizeOrDash(row, rectangular, pile.sizeText1);
    sizeOrDash(row, rectangular, pile.sizeText2);
    // The record keeps millimetres: an area of 785398 is divided by 1000000 to give 0.785398 m^2,
    // and a perimeter of 3141.59 by 1000 to give 3.14159 m.
    row.right(FormatFixed(pile.area / 1000000, 6, 2), 6, 4)
        .right(FormatFixed(pile.perimeter / 1000, 6, 2), 6, 4)
        .right(FormatFixed(pile.hr, 6, 2), 6, 4)
        .right(ReportValueText(pile.qsr, p), w1, 10 - w1)
        .right(ReportShareText(SideShare(pile), p) + u'%', w2, 10 - w2)
        .right(ReportValueText(pile.qpr, p), w1, 10 - w1)
        .right(ReportShareText(EndShare(pile), p) + u'%', w2, 10 - w2)
        .right(ReportValueText(pile.qu, p), w1, 10 - w1)
        .right(ReportValueText(pile.ra, p), w1, 10 - w1)
        .centre(VerdictText(pile.beyondStandardCount), 8, 1);
    return row;
}

// Written once, together with the first pile. Later piles only add rows below it.
QStringList TableBookHeading() {
    const QString rule = TableRule();
    return {TableTitle(), rule, kTableHead1, kTableHead2, rule};
}

// Four lines with the time last. The count is relied on elsewhere: AppendPileToTableBook takes off
// kTableBookFooterLines, and RemoveLastPile finds the last row as the fifth line from the end.
QStringList TableBookFooter(const QString& timeText) {
    return {TableRule(), kTableNote, TableClosing(), timeText};
}

namespace {

// Removes up to `count` lines from the end; returns how many went.
int RemoveTail(QStringList& book, int count) {
    // A count above the book's size is cut down to it, so an empty book gives 0. The edit then
    // records what was really removed, which a replay needs.
    const int removed = std::min<int>(count, int(book.size()));
    book.remove(book.size() - removed, removed);
    return removed;
}

// Applies only the appended lines. The tail named in the edit must already be gone from the book,
// so RemoveTail has to run before this.
BookEdit AppendLines(QStringList& book, BookEdit edit) {
    book += edit.appendedLines;
    return edit;
}

// ---------------------------------------------------------------------------------------
// Text book

const QString& Cell(const PileLayerRecord& layer, LayerColumn column) {
    // The reference points into the layer's record and is valid only as long as that record is.
    return layer.cells[ColumnSlot(column)];
}

QString SizeLine(const QString& label, const QString& size) {
    return Line().text(label).right(size, 10).text(u" mm");
}

// Called for the input section and again for the calculation, so both show the same sizes. The
// first size text is d for round and elliptical piles and the long side a otherwise; the second is
// c or b.
void AppendSizeLines(QStringList& out, const PileRecord& pile) {
    switch (pile.section) {
        case SectionType::Round:
            out << SizeLine(kDLabel, pile.sizeText1);
            break;
        case SectionType::Elliptical:
            out << SizeLine(kDLabel, pile.sizeText1) << SizeLine(kCLabel, pile.sizeText2);
            break;
        default:
            out << SizeLine(kALabel, pile.sizeText1) << SizeLine(kBLabel, pile.sizeText2);
            break;
    }
}

// The rock strength text goes beside its label, 19 + 26 columns. Any other basis text gets a line
// of its own, right-aligned over the full 45.
void AppendBasisLines(QStringList& out, const PileRecord& pile) {
    if (pile.basis == InterpolationBasis::RockStrength) {
        out << Line().text(kBasisLabel).right(pile.basisText, 26);
    } else {
        out << kBasisLabel << Line().right(pile.basisText, 45);
    }
}

// One layer table: its heading, rule, rows and closing rule.
template <typename RowFn>
void AppendLayerTable(QStringList& out, const PileRecord& pile, const QString& head1, const QString& head2,
                      const QString& rule, RowFn row) {
    // The rule above the heading is left to the caller. That lets tables follow one another
    // directly, the closing rule of one serving as the top rule of the next. With no layers the
    // two rules stand next to each other.
    out << head1 << head2 << rule;
    for (const PileLayerRecord& layer : pile.layers) out << row(layer);
    out << rule;
}

// The mode decides first, then the basis: specified values need one table and no basis, pure
// interpolation one table without specified values, and the remaining modes both kinds of values.
// Each branch writes its own top rule, in the width of the table that follows.
void AppendRockParameters(QStringList& out, const PileRecord& pile) {
    const bool weathering = pile.basis != InterpolationBasis::RockStrength;
    if (pile.mode == ResistanceMode::Specified) {
        out << kLayerParams << kRuleA;
        // The columns add up to the 32 dashes of kRuleA: 2 + 2, 6 + 4, 8 + 2 and 8, after the same
        // indent of 10.
        AppendLayerTable(out, pile, kM0Head1, kM0Head2, kRuleA, [](const PileLayerRecord& l) -> QString {
            return Line(10)
                .right(Cell(l, LayerColumn::Layer), 2, 2)
                .right(Cell(l, LayerColumn::SocketLength), 6, 4)
                .right(Cell(l, LayerColumn::SpecifiedQsir), 8, 2)
                .right(Cell(l, LayerColumn::SpecifiedQpr), 8);
        });
        return;
    }
    AppendBasisLines(out, pile);
    out << kLayerParams;
    if (pile.mode == ResistanceMode::Interpolated) {
        if (!weathering) {
            out << kRuleB;
            AppendLayerTable(out, pile, kM1B0Head1, kM1B0Head2, kRuleB,
                             [](const PileLayerRecord& l) -> QString {
                                 // 2 + 2, 6 + 4 and 6 + 2 make the 22 dashes of kRuleB, after its
                                 // indent of 15.
                                 return Line(15)
                                     .right(Cell(l, LayerColumn::Layer), 2, 2)
                                     .right(Cell(l, LayerColumn::SocketLength), 6, 4)
                                     .right(Cell(l, LayerColumn::Frk), 6, 2);
                             });
        } else if (pile.basis == InterpolationBasis::WeatheringAndDegree) {
            out << kRuleC;
            AppendLayerTable(out, pile, kM1B1Head1, kM1B1Head2, kRuleC,
                             [](const PileLayerRecord& l) -> QString {
                                 // With a weathering basis the strength is shown as the record's
                                 // range text, not as the Frk cell.
                                 return Line(6)
                                     .right(Cell(l, LayerColumn::Layer), 2, 2)
                                     .right(Cell(l, LayerColumn::SocketLength), 6, 3)
                                     .centre(Cell(l, LayerColumn::Weathering), 8, 1)
                                     .centre(Cell(l, LayerColumn::Integrity), 8, 1)
                                     .right(l.strengthRange, 7);
                             });
        } else {
            out << kRuleC;
            AppendLayerTable(out, pile, kM1B2Head1, kM1B2Head2, kRuleC,
                             [](const PileLayerRecord& l) -> QString {
                                 // The index is right-aligned in 6 + 3 columns where the degree is
                                 // centred in 8 + 1. Both take 9, so the strength range starts at
                                 // the same place in either table.
                                 return Line(6)
                                     .right(Cell(l, LayerColumn::Layer), 2, 2)
                                     .right(Cell(l, LayerColumn::SocketLength), 6, 3)
                                     .centre(Cell(l, LayerColumn::Weathering), 8, 1)
                                     .right(Cell(l, LayerColumn::IntegrityIndex), 6, 3)
                                     .right(l.strengthRange, 7);
                             });
        }
        return;
    }
    // Modes 2 and 3: interpolation together with the specified values.
    if (!weathering) {
        out << kRuleC;
        AppendLayerTable(out, pile, kM23B0Head1, kM23B0Head2, kRuleC,
                         [](const PileLayerRecord& l) -> QString {
                             // All five values fit in one table here: 4 + 9 + 9 + 9 + 8 columns
                             // fill the 39 dashes of kRuleC.
                             return Line(6)
                                 .right(Cell(l, LayerColumn::Layer), 2, 2)
                                 .right(Cell(l, LayerColumn::SocketLength), 6, 3)
                                 .right(Cell(l, LayerColumn::Frk), 6, 3)
                                 .right(Cell(l, LayerColumn::SpecifiedQsir), 8, 1)
                                 .right(Cell(l, LayerColumn::SpecifiedQpr), 8);
                         });
        return;
    }
    // Weathering, integrity, strength range and both specified values would not fit in the 39
    // columns of the widest rule. They are split over two tables, and the layer number is repeated
    // so that the rows can be matched.
    out << kRuleA;
    if (pile.basis == InterpolationBasis::WeatheringAndDegree) {
        AppendLayerTable(out, pile, kM23B1Head1, kM23B1Head2, kRuleA,
                         [](const PileLayerRecord& l) -> QString {
                             return Line(10)
                                 .right(Cell(l, LayerColumn::Layer), 2, 2)
                                 .right(Cell(l, LayerColumn::SocketLength), 6, 4)
                                 .centre(Cell(l, LayerColumn::Weathering), 8, 2)
                                 .centre(Cell(l, LayerColumn::Integrity), 8);
                         });
    } else {
        AppendLayerTable(out, pile, kM23B2Head1, kM23B2Head2, kRuleA,
                         [](const PileLayerRecord& l) -> QString {
                             return Line(10)
                                 .right(Cell(l, LayerColumn::Layer), 2, 2)
                                 .right(Cell(l, LayerColumn::SocketLength), 6, 4)
                                 .centre(Cell(l, LayerColumn::Weathering), 8, 2)
                                 .right(Cell(l, LayerColumn::IntegrityIndex), 6, 2);
                         });
    }
    // Second table: strength range and the specified values, a rule after every row.
    out << kSecondHead1 << kSecondHead2 << kRuleA;
    // Written by hand because AppendLayerTable puts a rule only after the last row.
    for (const PileLayerRecord& l : pile.layers) {
        out << Line(10)
                   .right(Cell(l, LayerColumn::Layer), 2, 2)
                   .right(l.strengthRange, 7, 2)
                   .right(Cell(l, LayerColumn::SpecifiedQsir), 8, 2)
                   .right(Cell(l, LayerColumn::SpecifiedQpr), 8)
            << kRuleA;
    }
}

// The answer printed is the same in both cases; it is the question that changes, below 50 mm or
// from 50 to 100 mm. Only the first case has a coefficient line. With specified values nothing is
// written at all.
void AppendThinSedimentLines(QStringList& out, const PileRecord& pile) {
    if (pile.mode == ResistanceMode::Specified) return;
    if (pile.thinSediment) {
        out << kThinYes1 << kThinYes2 << Line().text(kCoefficientLabel).right(pile.coefficientText, 10);
    } else {
        out << kThinNo1 << kThinNo2;
    }
}

// Both branches fill 8 columns and add no gap; a caller that needs one adds it with `spaces`. The
// same row is returned so that the chain can go on.
Line& DashOrNumber(Line& row, const QString& cell) {
    return cell.isEmpty() ? row.centre(kDash, 8) : row.right(CellNumber(cell, 8), 8);
}

// Writes three tables over the same layers, joined by shared rules, so only the first needs a top
// rule from here. The lambdas run inside AppendLayerTable and are not kept, which makes capturing
// the locals by reference sufficient.
void AppendResistanceTables(QStringList& out, const PileRecord& pile) {
    const ResistanceMode mode = pile.mode;
    const bool weathering = pile.basis != InterpolationBasis::RockStrength;
    out << kRuleC;
    AppendLayerTable(out, pile, kRes1Head1, kRes1Head2, kRuleC, [&](const PileLayerRecord& l) -> QString {
        Line row(6);
        row.right(Cell(l, LayerColumn::Layer), 2, 2).right(Cell(l, LayerColumn::SocketLength), 6, 3);
        // In this mode neither a strength nor an interpolated value is read from the layer; three
        // dashes hold the columns.
        if (mode == ResistanceMode::Specified) {
            row.centre(kDash, 8, 1).centre(kDash, 8, 1).centre(kDash, 8);
        } else {
            if (weathering)
                row.right(l.strengthRange, 7, 1);
            else
                row.right(Cell(l, LayerColumn::Frk), 6, 3);
            row.right(CellNumber(Cell(l, LayerColumn::InterpolatedQsir), 8), 8, 1)
                .right(CellNumber(Cell(l, LayerColumn::InterpolatedQpr), 8), 8);
        }
        return row;
    });
    AppendLayerTable(out, pile, kRes2Head1, kRes2Head2, kRuleC, [](const PileLayerRecord& l) -> QString {
        Line row(6);
        row.right(Cell(l, LayerColumn::Layer), 2, 2)
            .right(CellNumber(Cell(l, LayerColumn::UsedQsir), 8), 8, 1)
            .right(CellNumber(Cell(l, LayerColumn::UsedQpr), 8), 8, 1);
        // Either of these cells may be empty for a layer and then shows a dash, unlike the two
        // resistances before them, which are parsed without a test.
        DashOrNumber(row, Cell(l, LayerColumn::Qu)).spaces(1);
        DashOrNumber(row, Cell(l, LayerColumn::Qrk));
        return row;
    });
    AppendLayerTable(out, pile, kRes3Head1, kRes3Head2, kRuleC, [](const PileLayerRecord& l) -> QString {
        return Line(6)
            .right(Cell(l, LayerColumn::Layer), 2, 2)
            .right(CellNumber(Cell(l, LayerColumn::RunningQsr), 9), 8, 1)
            .right(CellNumber(Cell(l, LayerColumn::Qsir), 9), 8, 1)
            .right(Cell(l, LayerColumn::SideShare), 7, 2)
            .centre(Cell(l, LayerColumn::HardnessClass), 8);
    });
}

}  // namespace

namespace {

// The locale's long time format without its time-zone field: a calculation time is read as
// local time, as a desktop's clock shows it ("HH:mm:ss", "h:mm:ss AP"). A field in brackets
// ("H:mm:ss (t)") goes with its brackets.
QString LongTimeFormatWithoutZone(const QLocale& locale) {
    // Copies the format character by character and leaves out each zone letter outside quotes.
    // From "H:mm:ss (t)" the copy reaches "H:mm:ss (", the closing bracket then removes the
    // opening one, and `simplified` trims the blank left at the end, giving "H:mm:ss".
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    bool zoneDropped = false;  // a zone field was just left out, nothing written since
    for (QChar c : format) {
        // Quotes are copied too, so quoted literal text stays literal in the result, and a t
        // inside it is kept.
        if (c == u'\'') quoted = !quoted;
        // Zone letters in a row are all dropped, since the flag stays set from one to the next.
        if (!quoted && c == u't') {
            zoneDropped = true;
            continue;
        }
        // A bracket pair goes only if nothing but the zone stood in it; any character written in
        // between clears the flag and keeps both brackets.
        if (!quoted && zoneDropped && !out.isEmpty() &&
            ((c == u')' && out.back() == u'(') || (c == u']' && out.back() == u'['))) {
            out.chop(1);
            zoneDropped = false;
            continue;
        }
        zoneDropped = false;
        out += c;
    }
    return out.simplified();
}

}  // namespace

// A time of exactly midnight, to the millisecond, is taken as a date without a time and prints the
// date alone.
QString BookFooterTime(const QDateTime& now, const QLocale& locale) {
    QString text = u"计算时间："_s + locale.toString(now.date(), QLocale::ShortFormat);
    if (now.time() != QTime(0, 0))
        text += u' ' + locale.toString(now.time(), LongTimeFormatWithoutZone(locale));
    return text;
}

// The net change, which can be negative: removing a table row takes 5 lines and gives 4 back, so
// the result is -1.
qsizetype LinesAdded(const BookEdit& edit) {
    qsizetype added = edit.appendedLines.size() - edit.removedTailLines;
    for (const BookSplice& splice : edit.splices) added += splice.inserted.size() - splice.removed;
    return added;
}

// Works on a copy and assigns it only at the end, so a refused edit leaves the book as it was. The
// order is fixed: splices, then the tail, then the appended lines.
bool ApplyEdit(QStringList& book, const BookEdit& edit) {
    QStringList out = book;
    // Each splice counts its position in the list as the earlier splices left it, not in the
    // original book.
    for (const BookSplice& splice : edit.splices) {
        // A position equal to the size is accepted when nothing is removed, which inserts at the
        // end.
        if (splice.at < 0 || splice.removed < 0 || splice.at + splice.removed > out.size()) return false;
        out.remove(splice.at, splice.removed);
        for (qsizetype i = 0; i < splice.inserted.size(); ++i) out.insert(splice.at + i, splice.inserted[i]);
    }
    if (edit.removedTailLines < 0 || edit.removedTailLines > out.size()) return false;
    out.resize(out.size() - edit.removedTailLines);
    out += edit.appendedLines;
    book = std::move(out);
    return true;
}

// Number 1 means a new book: the heading is appended without clearing anything, so the book must
// be empty. For any other number the book must end with a footer, which is replaced by the new row
// and a footer with the new time.
BookEdit AppendPileToTableBook(QStringList& book, const PileRecord& pile, const QString& timeText) {
    BookEdit edit;
    if (pile.pileNumber == 1) {
        edit.appendedLines = TableBookHeading();
    } else {
        edit.removedTailLines = RemoveTail(book, kTableBookFooterLines);
    }
    edit.appendedLines << TableBookRow(pile);
    edit.appendedLines += TableBookFooter(timeText);
    return AppendLines(book, std::move(edit));
}

// Builds a report without its time line, which belongs to the book and not to the pile. The title
// comes first and kEntryClosing last; TextBookPileStarts and RemoveLastPile depend on these two.
QStringList PileBookEntry(const PileRecord& pile) {
    QStringList out;
    // Six lines per layer is the largest case: a row in each of the three resistance tables, plus
    // one row in the first input table and a row with its rule in the second.
    out.reserve(48 + 6 * qsizetype(pile.layers.size()));
    const bool round = pile.section == SectionType::Round;
    const bool elliptical = pile.section == SectionType::Elliptical;

    // Title and input data.
    out << kEntryTitle << Line().text(kPileNumberLabel).text(PileName(pile));
    out << kInputHeading << kPileParams;
    out << (round ? kSectionRound : elliptical ? kSectionElliptical : kSectionRectangular);
    AppendSizeLines(out, pile);
    out << kRockParams;
    out << Line().text(kLayerCountLabel).right(pile.layerCountText, 26);
    out << Line().text(kModeLabel).right(pile.modeText, 26);
    AppendRockParameters(out, pile);
    AppendThinSedimentLines(out, pile);

    // Standard and formulas.
    out << kStandard1 << kStandard2 << kStandard3 << kStandard4 << kStandard5 << kStandard6 << kStandard7
        << kStandard8 << kStandard9;

    // Capacity calculation.
    out << kCalcHeading;
    // A square pile gets its own wording here, while the input section above names it with the
    // rectangular text.
    out << (round         ? kCalcSectionRound
            : elliptical  ? kCalcSectionElliptical
            : pile.square ? kCalcSectionSquare
                          : kCalcSectionRectangular);
    AppendSizeLines(out, pile);
    out << Line().text(kAreaLabel).right(FormatFixed(pile.area / 1000000, 6, 2), 10).text(u" m^2");
    out << Line().text(kPerimeterLabel).right(FormatFixed(pile.perimeter / 1000, 6, 2), 10).text(u" m");
    out << kLayerCalc;
    AppendResistanceTables(out, pile);
    // A label of 35 columns and a number of 10 end at column 45, with the unit after it.
    const auto kn = [](const QString& label, double value) -> QString {
        return Line().text(label).right(Fixed(value, 10), 10).text(u" kN");
    };
    out << kn(kQsrLabel, pile.qsr) << kn(kQprLabel, pile.qpr) << kn(kQrkLabel, SocketQrk(pile));
    // The number gets 9 columns instead of 10 because the percent sign belongs to the value and
    // should itself end at column 45.
    out << Line().text(kSideShareLabel).right(Fixed(SocketSideShare(pile), 10), 9).text(u"%");
    out << Line().text(kEndShareLabel).right(Fixed(SocketEndShare(pile), 10), 9).text(u"%");
    out << (pile.soilCounted ? kn(kSoilLabel, pile.qss) : kSoilLine);
    out << kn(kQuLabel, pile.qu) << kSafetyLine << kn(kRaLabel, pile.ra);

    // Summary of the main data, at the result precision.
    const int p = static_cast<int>(pile.precision);
    out << kSummaryHeading << kRuleC;
    if (round || elliptical) {
        out << kSumRoundHead1 << kSumRoundHead2;
    } else {
        out << kSumRectHead1 << kSumRectHead2;
    }
    out << kRuleC;
    // The indent is 8 instead of 6 to set the left-aligned name under its heading; 8 + 8 + 10 + 10
    // + 9 still gives 45 columns.
    out << Line(8)
               .left(PileName(pile), 6, 2)
               .centre(SectionCellText(pile), 8, 2)
               .centre(pile.sizeText1, 8, 2)
               .centre(pile.sizeText2, 8, 1);
    out << kRuleC << kSum2Head1 << kSum2Head2 << kRuleC;
    out << Line(6)
               .centre(FormatFixed(pile.hr, 6, 2), 8, 2)
               .centre(ReportValueText(pile.qsr, p), 8, 2)
               .centre(ReportValueText(pile.qpr, p), 8, 2)
               .centre(ReportValueText(SocketQrk(pile), p), 8, 1);
    out << kRuleC << kSum3Head1 << kSum3Head2 << kRuleC;
    // These shares are of Qu, as in the table book. When the soil is counted they differ from the
    // shares in section 4, which are of the socket's Qrk.
    out << Line(6)
               .centre(ReportValueText(pile.ra, p), 8, 2)
               .centre(ReportShareText(SideShare(pile), p) + u'%', 8, 2)
               .centre(ReportShareText(EndShare(pile), p) + u'%', 8, 2)
               .centre(VerdictText(pile.beyondStandardCount), 8, 1);
    out << kRuleC << kEntryClosing;
    return out;
}

// Gives the index of each report's title, in order. A pile's name cannot be mistaken for one,
// because its line begins with the number label.
std::vector<qsizetype> TextBookPileStarts(const QStringList& textBook) {
    std::vector<qsizetype> starts;
    for (qsizetype i = 0; i < textBook.size(); ++i)
        if (textBook.at(i) == kEntryTitle) starts.push_back(i);
    return starts;
}

// The footer of this book is the time line alone, so one line is taken off before a later pile. As
// in the table book, pile number 1 expects an empty book.
BookEdit AppendPileToTextBook(QStringList& book, const PileRecord& pile, const QString& timeText) {
    BookEdit edit;
    if (pile.pileNumber != 1) edit.removedTailLines = RemoveTail(book, 1);
    edit.appendedLines = PileBookEntry(pile);
    edit.appendedLines << timeText;
    return AppendLines(book, std::move(edit));
}

// The record is taken by value because its number is overwritten with the next count. Starting
// from an empty pair that number is 1, which makes the table book write its heading.
BooksEdit AddPileToBooks(CalculationBookLines& books, PileRecord pile, const QString& timeText) {
    BooksEdit edit;
    pile.pileNumber = ++books.pileCount;
    edit.added = true;
    edit.table = AppendPileToTableBook(books.table, pile, timeText);
    edit.text = AppendPileToTextBook(books.text, pile, timeText);
    return edit;
}

RemoveOutcome RemoveLastPile(CalculationBookLines& books) {
    RemoveOutcome outcome;
    QStringList& tableBook = books.table;
    QStringList& textBook = books.text;
    // With one pile or none the table heading has to go as well, so both books are emptied whole.
    // The count returns to 0 and the next pile starts new books as number 1.
    if (books.pileCount < 2) {
        outcome.booksEmptied = true;
        outcome.table.removedTailLines = int(tableBook.size());
        outcome.text.removedTailLines = int(textBook.size());
        books.pileCount = 0;
        tableBook.clear();
        textBook.clear();
        return outcome;
    }
    // The number becomes free again and the next pile added gets it.
    --books.pileCount;
    // The last row sits above the 4 footer lines.
    if (tableBook.size() >= 5) {
        // With two piles the table has 5 + 2 + 4 = 11 lines, so index 6 is the second row. The
        // edit describes the same change from the end: 5 lines off, then the 4 footer lines, with
        // their old time, back on.
        tableBook.removeAt(tableBook.size() - 5);
        outcome.table.removedTailLines = 5;
        outcome.table.appendedLines = tableBook.mid(tableBook.size() - 4);
    }
    // The last report ends with its 50 "=" line just above the time line; take that line,
    // then every line above it up to the previous report's closing line.

    int removed = 0;
    // The report's own closing line has to go first, or the loop below would stop on it at once
    // and leave the report in place.
    if (textBook.size() >= 2) {
        textBook.removeAt(textBook.size() - 2);
        ++removed;
    }
    // The line before the last is removed each time, so the time line stays at the end. The loop
    // stops when the previous report's closing line is next, or when only one line is left.
    while (textBook.size() >= 2 && textBook.at(textBook.size() - 2) != kEntryClosing) {
        textBook.removeAt(textBook.size() - 2);
        ++removed;
    }
    if (removed > 0) {
        // The time line is counted as removed and then given back, since an edit can only cut from
        // the end. For a report of 60 lines the edit removes 61 and appends 1.
        outcome.text.removedTailLines = removed + 1;
        outcome.text.appendedLines = {textBook.last()};
    }
    return outcome;
}

}  // namespace ormolan
