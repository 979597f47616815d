#include "books.h"

#include <QTime>

#include "book/textcolumns.h"
#include "calc/numbertext.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

// Fixed texts of the two books.
constexpr QStringView kTableHead1 =
    u" 基    桩  桩身截面  桩身直径  椭圆直段  矩形长边  矩形短边  桩身面积  桩身周长  嵌岩深度  极限侧阻  "
    u"极限侧阻  极限端阻  极限端阻  嵌岩阻力  桩承载力  计算结果 ";
constexpr QStringView kTableHead2 =
    u" 编    号  类    型    d(mm)     c(mm)     a(mm)     b(mm)    Ap(m^2)   μr(m)     hr(m)    Qsr(kN)  "
    u"占百分比   Qpr(kN)  占百分比   Qrk(kN)   Ra(kN)   合规判定 ";
constexpr QStringView kTableNote = u"注: 采用《高层建筑岩土工程勘察标准》(JGJ/T 72-2017)公式计算";
constexpr QStringView kEntryTitle = u"================== 嵌岩桩计算书 ==================";
constexpr QStringView kPileNumberLabel = u"1.基桩编号: ZH";
constexpr QStringView kInputHeading = u"2.输入数据";
constexpr QStringView kPileParams = u"  2.1 基桩参数";
constexpr QStringView kSectionRound = u"      桩身截面类型:                      圆桩";
constexpr QStringView kSectionElliptical = u"      桩身截面类型:                    椭圆桩";
constexpr QStringView kSectionRectangular = u"      桩身截面类型:                    矩形桩";
constexpr QStringView kDLabel = u"      桩身直径d:                   ";
constexpr QStringView kCLabel = u"      椭圆直段长度c:               ";
constexpr QStringView kALabel = u"      矩形长边尺寸a:               ";
constexpr QStringView kBLabel = u"      矩形短边尺寸b:               ";
constexpr QStringView kRockParams = u"  2.2 基岩参数";
constexpr QStringView kLayerCountLabel = u"      嵌岩段岩层数:";
constexpr QStringView kModeLabel = u"      侧阻端阻取值:";
constexpr QStringView kBasisLabel = u"      自动插值依据:";
constexpr QStringView kThinYes1 = u"       是否为残渣厚度小于50mm的钻孔、冲孔灌注";
constexpr QStringView kThinYes2 = u"                       桩和无残渣挖孔桩:   是";
constexpr QStringView kCoefficientLabel = u"      极限端阻力值调整系数:        ";
constexpr QStringView kThinNo1 = u"       是否残渣厚度为 50～100mm的钻孔、冲孔灌";
constexpr QStringView kThinNo2 = u"                     注桩和无残渣挖孔桩:   是";
constexpr QStringView kLayerParams = u"      岩层参数:";
constexpr QStringView kM0Head1 = u"          岩  嵌岩长度  指定侧阻  指定端阻";
constexpr QStringView kM0Head2 = u"          层   hri(m)   qsir(kPa) qpr(kPa)";
constexpr QStringView kM1B0Head1 = u"               岩  嵌岩长度  岩石强度";
constexpr QStringView kM1B0Head2 = u"               层   hri(m)   frk(MPa)";
constexpr QStringView kM1B1Head1 = u"      岩  嵌岩长度 岩石风化 岩体完整 岩石强度";
constexpr QStringView kM1B1Head2 = u"      层   hri(m)  程    度 程    度 frk(MPa)";
constexpr QStringView kM1B2Head1 = u"      岩  嵌岩长度 岩石风化 岩体完整 岩石强度";
constexpr QStringView kM1B2Head2 = u"      层   hri(m)  程    度 性 指 数 frk(MPa)";
constexpr QStringView kM23B0Head1 = u"      岩  嵌岩长度 岩石强度 指定侧阻 指定端阻";
constexpr QStringView kM23B0Head2 = u"      层   hri(m)  frk(MPa) qsir(kPa)qpr(kPa)";
constexpr QStringView kM23B1Head1 = u"          岩  嵌岩长度  岩石风化  岩体完整";
constexpr QStringView kM23B1Head2 = u"          层   hri(m)   程    度  程    度";
constexpr QStringView kM23B2Head1 = u"          岩  嵌岩长度  岩石风化  岩体完整";
constexpr QStringView kM23B2Head2 = u"          层   hri(m)   程    度  性 指 数";
constexpr QStringView kSecondHead1 = u"          岩  岩石强度  指定侧阻  指定端阻";
constexpr QStringView kSecondHead2 = u"          层  frk(MPa)  qsir(kPa) qpr(kPa)";
constexpr QStringView kStandard1 = u"3.采用规范及公式";
constexpr QStringView kStandard2 = u"  3.1 采用规范:";
constexpr QStringView kStandard3 = u"                《高层建筑岩土工程勘察标准》";
constexpr QStringView kStandard4 = u"                      (JGJ/T 72-2017)";
constexpr QStringView kStandard5 = u"  3.2 规范公式:";
constexpr QStringView kStandard6 = u"                        Ra=Qu/K      (8.3.9)";
constexpr QStringView kStandard7 = u"             n             n                ";
constexpr QStringView kStandard8 = u"      Qu=μs.∑qsis.li+μr.∑qsir.hri+qpr.Ap";
constexpr QStringView kStandard9 = u"            i=1           i=1       (8.3.12)";
constexpr QStringView kCalcHeading = u"4.承载力计算";
constexpr QStringView kCalcSectionRound = u"  4.1 桩身截面类型:                      圆桩";
constexpr QStringView kCalcSectionElliptical = u"  4.1 桩身截面类型:                    椭圆桩";
constexpr QStringView kCalcSectionRectangular = u"  4.1 桩身截面类型:                    矩形桩";
constexpr QStringView kCalcSectionSquare = u"  4.1 桩身截面类型:                      方桩";
constexpr QStringView kAreaLabel = u"      桩身截面面积Ap:              ";
constexpr QStringView kPerimeterLabel = u"      桩身截面周长μr:             ";
constexpr QStringView kLayerCalc = u"  4.2 岩层阻力计算";
constexpr QStringView kRes1Head1 = u"      岩  嵌岩长度 岩石强度 插值侧阻 插值端阻";
constexpr QStringView kRes1Head2 = u"      层   hri(m)  frk(MPa) qsir(kPa)qpr(kPa)";
constexpr QStringView kRes2Head1 = u"      岩  计算侧阻 计算端阻 总 阻 力 端 阻 力";
constexpr QStringView kRes2Head2 = u"      层  qsir(kPa)qpr(kPa)  Qrk(kN)  Qpr(kN)";
constexpr QStringView kRes3Head1 = u"      岩   ∑Qsir  层侧阻力 侧阻比例 岩石坚硬";
constexpr QStringView kRes3Head2 = u"      层    (kN)   Qsir(kN) Qsir/Qrk 程    度";
constexpr QStringView kQsrLabel = u"  4.3 嵌岩段总极限侧阻力Qsr:       ";
constexpr QStringView kQprLabel = u"      嵌岩段总极限端阻力Qpr:       ";
constexpr QStringView kQrkLabel = u"  4.4 嵌岩段总极限阻力Qrk:         ";
constexpr QStringView kSideShareLabel = u"      嵌岩段总极限侧阻力占百分比:  ";
constexpr QStringView kEndShareLabel = u"      嵌岩段总极限端阻力占百分比:  ";
constexpr QStringView kSoilLine = u"  4.5 土的总极限侧阻力Qss(不考虑):       0.00 kN";
constexpr QStringView kQuLabel = u"  4.6 桩竖向极限承载力Qu:          ";
constexpr QStringView kSafetyLine = u"      安全系数K:                         2.00";
constexpr QStringView kRaLabel = u"      单桩竖向承载力特征值Ra:      ";
constexpr QStringView kSummaryHeading = u"5.基桩主要数据汇总";
constexpr QStringView kSumRoundHead1 = u"      基    桩  桩身截面  桩身直径  椭圆直段 ";
constexpr QStringView kSumRoundHead2 = u"      编    号  类    型    d(mm)     c(mm)  ";
constexpr QStringView kSumRectHead1 = u"      基    桩  桩身截面  矩形长边  矩形短边 ";
constexpr QStringView kSumRectHead2 = u"      编    号  类    型    a(mm)     b(mm)  ";
constexpr QStringView kSum2Head1 = u"      嵌岩深度  极限侧阻  极限端阻  嵌岩阻力 ";
constexpr QStringView kSum2Head2 = u"        hr(m)    Qsr(kN)   Qpr(kN)   Qrk(kN) ";
constexpr QStringView kSum3Head1 = u"      桩承载力  极限侧阻  极限端阻  计算结果 ";
constexpr QStringView kSum3Head2 = u"       Ra(kN)   占百分比  占百分比  合规判定 ";

constexpr int kTableWidth = 160;
constexpr int kEntryClosingWidth = 50;

QString Repeated(QChar c, int count) {
    return QString(count, c);
}

QString RuleA() {
    return Spaces(10) + Repeated(u'-', 32);
}
QString RuleB() {
    return Spaces(15) + Repeated(u'-', 22);
}
QString RuleC() {
    return Spaces(6) + Repeated(u'-', 39);
}

QString PileName(int number) {
    return u"ZH"_s + QString::number(number);
}

// Section names of the table row and the summary.
QString SectionCellText(const PileRecord& pile) {
    switch (pile.section) {
        case SectionType::Round:
            return u"圆  桩"_s;
        case SectionType::Elliptical:
            return u"椭圆桩"_s;
        default:
            return pile.square ? u"方  桩"_s : u"矩形桩"_s;
    }
}

QString VerdictText(int beyondStandardCount) {
    return beyondStandardCount > 0 ? u"超规"_s : u"合规"_s;
}

double SideShare(const PileRecord& pile) {
    return (1 - pile.qpr / pile.qu) * 100;
}
double EndShare(const PileRecord& pile) {
    return pile.qpr * 100 / pile.qu;
}

QString Fixed(double value, int precision) {
    return FormatFixed(value, precision, 2);
}
// A grid number reformatted: F8, F9 or F10 of the cell.
QString CellNumber(const QString& cell, int precision) {
    return Fixed(ParseNumberText(cell), precision);
}

// ---------------------------------------------------------------------------------------
// Table book

QString TableRow(const PileRecord& pile) {
    const bool wholeNumbers = pile.precision >= ResultPrecision::Units;
    const int w1 = wholeNumbers ? 7 : 8;
    const int w2 = wholeNumbers ? 6 : 7;
    const QString dash = Centred(u"-"_s, 8, 2);
    const bool round = pile.section == SectionType::Round;
    const bool elliptical = pile.section == SectionType::Elliptical;
    const bool rectangular = !round && !elliptical;

    QString row = Spaces(3);
    row += LeftAligned(PileName(pile.pileNumber), 6, 2);
    row += Centred(SectionCellText(pile), 8, 2);
    row += rectangular ? dash : RightAligned(pile.sizeText1, 6, 4);
    row += elliptical ? RightAligned(pile.sizeText2, 6, 4) : dash;
    row += rectangular ? RightAligned(pile.sizeText1, 6, 4) : dash;
    row += rectangular ? RightAligned(pile.sizeText2, 6, 4) : dash;
    row += RightAligned(FormatFixed(pile.area / 1000000, 6, 2), 6, 4);
    row += RightAligned(FormatFixed(pile.perimeter / 1000, 6, 2), 6, 4);
    row += RightAligned(FormatFixed(pile.hr, 6, 2), 6, 4);
    row += RightAligned(ReportValueText(pile.qsr, static_cast<int>(pile.precision)), w1, 10 - w1);
    row +=
        RightAligned(ReportShareText(SideShare(pile), static_cast<int>(pile.precision)) + u'%', w2, 10 - w2);
    row += RightAligned(ReportValueText(pile.qpr, static_cast<int>(pile.precision)), w1, 10 - w1);
    row +=
        RightAligned(ReportShareText(EndShare(pile), static_cast<int>(pile.precision)) + u'%', w2, 10 - w2);
    row += RightAligned(ReportValueText(pile.qu, static_cast<int>(pile.precision)), w1, 10 - w1);
    row += RightAligned(ReportValueText(pile.ra, static_cast<int>(pile.precision)), w1, 10 - w1);
    row += Centred(VerdictText(pile.beyondStandardCount), 8, 1);
    return row;
}

QStringList TableHeading() {
    return {Repeated(u'=', 58) + u" 嵌岩桩计算书 "_s + Repeated(u'=', 88), Repeated(u'-', kTableWidth),
            kTableHead1.toString(), kTableHead2.toString(), Repeated(u'-', kTableWidth)};
}

QStringList TableFooter(const QString& timeText) {
    return {Repeated(u'-', kTableWidth), kTableNote.toString(), Repeated(u'=', kTableWidth), timeText};
}

// Removes up to `count` lines from the end; returns how many went.
int RemoveTail(QStringList& book, int count) {
    const int removed = std::min<int>(count, int(book.size()));
    book.remove(book.size() - removed, removed);
    return removed;
}

BookEdit AppendLines(QStringList& book, BookEdit edit) {
    book += edit.appendedLines;
    return edit;
}

// ---------------------------------------------------------------------------------------
// Text book

const QString& Cell(const PileLayerRecord& layer, LayerColumn column) {
    return layer.cells[ColumnSlot(column)];
}

void AppendSizeLines(QStringList& out, const PileRecord& pile) {
    const QString size1 = RightAligned(pile.sizeText1, 10) + u" mm"_s;
    const QString size2 = RightAligned(pile.sizeText2, 10) + u" mm"_s;
    switch (pile.section) {
        case SectionType::Round:
            out << kDLabel.toString() + size1;
            break;
        case SectionType::Elliptical:
            out << kDLabel.toString() + size1 << kCLabel.toString() + size2;
            break;
        default:
            out << kALabel.toString() + size1 << kBLabel.toString() + size2;
            break;
    }
}

void AppendBasisLines(QStringList& out, const PileRecord& pile) {
    if (pile.basis == InterpolationBasis::RockStrength) {
        out << kBasisLabel.toString() + RightAligned(pile.basisText, 26);
    } else {
        out << kBasisLabel.toString() << RightAligned(pile.basisText, 45);
    }
}

// One layer table: its heading, rule, rows and closing rule.
template <typename RowFn>
void AppendLayerTable(QStringList& out, const PileRecord& pile, QStringView head1, QStringView head2,
                      const QString& rule, RowFn row) {
    out << head1.toString() << head2.toString() << rule;
    for (const PileLayerRecord& layer : pile.layers) out << row(layer);
    out << rule;
}

void AppendRockParameters(QStringList& out, const PileRecord& pile) {
    const bool weathering = pile.basis != InterpolationBasis::RockStrength;
    if (pile.mode == ResistanceMode::Specified) {
        out << kLayerParams.toString() << RuleA();
        AppendLayerTable(out, pile, kM0Head1, kM0Head2, RuleA(), [](const PileLayerRecord& l) {
            return Spaces(10) + RightAligned(Cell(l, LayerColumn::Layer), 2, 2) +
                   RightAligned(Cell(l, LayerColumn::SocketLength), 6, 4) +
                   RightAligned(Cell(l, LayerColumn::SpecifiedQsir), 8, 2) +
                   RightAligned(Cell(l, LayerColumn::SpecifiedQpr), 8);
        });
        return;
    }
    AppendBasisLines(out, pile);
    out << kLayerParams.toString();
    if (pile.mode == ResistanceMode::Interpolated) {
        if (!weathering) {
            out << RuleB();
            AppendLayerTable(out, pile, kM1B0Head1, kM1B0Head2, RuleB(), [](const PileLayerRecord& l) {
                return Spaces(15) + RightAligned(Cell(l, LayerColumn::Layer), 2, 2) +
                       RightAligned(Cell(l, LayerColumn::SocketLength), 6, 4) +
                       RightAligned(Cell(l, LayerColumn::Frk), 6, 2);
            });
        } else if (pile.basis == InterpolationBasis::WeatheringAndDegree) {
            out << RuleC();
            AppendLayerTable(out, pile, kM1B1Head1, kM1B1Head2, RuleC(), [](const PileLayerRecord& l) {
                return Spaces(6) + RightAligned(Cell(l, LayerColumn::Layer), 2, 2) +
                       RightAligned(Cell(l, LayerColumn::SocketLength), 6, 3) +
                       Centred(Cell(l, LayerColumn::Weathering), 8, 1) +
                       Centred(Cell(l, LayerColumn::Integrity), 8, 1) + RightAligned(l.strengthRange, 7);
            });
        } else {
            out << RuleC();
            AppendLayerTable(out, pile, kM1B2Head1, kM1B2Head2, RuleC(), [](const PileLayerRecord& l) {
                return Spaces(6) + RightAligned(Cell(l, LayerColumn::Layer), 2, 2) +
                       RightAligned(Cell(l, LayerColumn::SocketLength), 6, 3) +
                       Centred(Cell(l, LayerColumn::Weathering), 8, 1) +
                       RightAligned(Cell(l, LayerColumn::IntegrityIndex), 6, 3) +
                       RightAligned(l.strengthRange, 7);
            });
        }
        return;
    }
    // Modes 2 and 3: interpolation together with the specified values.
    if (!weathering) {
        out << RuleC();
        AppendLayerTable(out, pile, kM23B0Head1, kM23B0Head2, RuleC(), [](const PileLayerRecord& l) {
            return Spaces(6) + RightAligned(Cell(l, LayerColumn::Layer), 2, 2) +
                   RightAligned(Cell(l, LayerColumn::SocketLength), 6, 3) +
                   RightAligned(Cell(l, LayerColumn::Frk), 6, 3) +
                   RightAligned(Cell(l, LayerColumn::SpecifiedQsir), 8, 1) +
                   RightAligned(Cell(l, LayerColumn::SpecifiedQpr), 8);
        });
        return;
    }
    out << RuleA();
    if (pile.basis == InterpolationBasis::WeatheringAndDegree) {
        AppendLayerTable(out, pile, kM23B1Head1, kM23B1Head2, RuleA(), [](const PileLayerRecord& l) {
            return Spaces(10) + RightAligned(Cell(l, LayerColumn::Layer), 2, 2) +
                   RightAligned(Cell(l, LayerColumn::SocketLength), 6, 4) +
                   Centred(Cell(l, LayerColumn::Weathering), 8, 2) +
                   Centred(Cell(l, LayerColumn::Integrity), 8);
        });
    } else {
        AppendLayerTable(out, pile, kM23B2Head1, kM23B2Head2, RuleA(), [](const PileLayerRecord& l) {
            return Spaces(10) + RightAligned(Cell(l, LayerColumn::Layer), 2, 2) +
                   RightAligned(Cell(l, LayerColumn::SocketLength), 6, 4) +
                   Centred(Cell(l, LayerColumn::Weathering), 8, 2) +
                   RightAligned(Cell(l, LayerColumn::IntegrityIndex), 6, 2);
        });
    }
    // Second table: strength range and the specified values, a rule after every row.
    out << kSecondHead1.toString() << kSecondHead2.toString() << RuleA();
    for (const PileLayerRecord& l : pile.layers) {
        out << Spaces(10) + RightAligned(Cell(l, LayerColumn::Layer), 2, 2) +
                   RightAligned(l.strengthRange, 7, 2) +
                   RightAligned(Cell(l, LayerColumn::SpecifiedQsir), 8, 2) +
                   RightAligned(Cell(l, LayerColumn::SpecifiedQpr), 8)
            << RuleA();
    }
}

void AppendThinSedimentLines(QStringList& out, const PileRecord& pile) {
    if (pile.mode == ResistanceMode::Specified) return;
    if (pile.thinSediment) {
        out << kThinYes1.toString() << kThinYes2.toString()
            << kCoefficientLabel.toString() + RightAligned(pile.coefficientText, 10);
    } else {
        out << kThinNo1.toString() << kThinNo2.toString();
    }
}

QString TwoCellDashOrNumber(const QString& cell) {
    return cell.isEmpty() ? Centred(u"-"_s, 8) : RightAligned(CellNumber(cell, 8), 8);
}

void AppendResistanceTables(QStringList& out, const PileRecord& pile) {
    const ResistanceMode mode = pile.mode;
    const bool weathering = pile.basis != InterpolationBasis::RockStrength;
    out << RuleC();
    AppendLayerTable(out, pile, kRes1Head1, kRes1Head2, RuleC(), [&](const PileLayerRecord& l) {
        QString row = Spaces(6) + RightAligned(Cell(l, LayerColumn::Layer), 2, 2) +
                      RightAligned(Cell(l, LayerColumn::SocketLength), 6, 3);
        if (mode == ResistanceMode::Specified) {
            row += Centred(u"-"_s, 8, 1) + Centred(u"-"_s, 8, 1) + Centred(u"-"_s, 8);
        } else {
            row += weathering ? RightAligned(l.strengthRange, 7, 1)
                              : RightAligned(Cell(l, LayerColumn::Frk), 6, 3);
            row += RightAligned(CellNumber(Cell(l, LayerColumn::InterpolatedQsir), 8), 8, 1) +
                   RightAligned(CellNumber(Cell(l, LayerColumn::InterpolatedQpr), 8), 8);
        }
        return row;
    });
    AppendLayerTable(out, pile, kRes2Head1, kRes2Head2, RuleC(), [](const PileLayerRecord& l) {
        return Spaces(6) + RightAligned(Cell(l, LayerColumn::Layer), 2, 2) +
               RightAligned(CellNumber(Cell(l, LayerColumn::UsedQsir), 8), 8, 1) +
               RightAligned(CellNumber(Cell(l, LayerColumn::UsedQpr), 8), 8, 1) +
               TwoCellDashOrNumber(Cell(l, LayerColumn::Qu)) + Spaces(1) +
               TwoCellDashOrNumber(Cell(l, LayerColumn::Qrk));
    });
    AppendLayerTable(out, pile, kRes3Head1, kRes3Head2, RuleC(), [](const PileLayerRecord& l) {
        return Spaces(6) + RightAligned(Cell(l, LayerColumn::Layer), 2, 2) +
               RightAligned(CellNumber(Cell(l, LayerColumn::RunningQsr), 9), 8, 1) +
               RightAligned(CellNumber(Cell(l, LayerColumn::Qsir), 9), 8, 1) +
               RightAligned(Cell(l, LayerColumn::SideShare), 7, 2) +
               Centred(Cell(l, LayerColumn::HardnessClass), 8);
    });
}

}  // namespace

namespace {

// The locale's long time format without its time-zone field: a calculation time is read as
// local time, as a desktop's clock shows it ("HH:mm:ss", "h:mm:ss AP"). A field in brackets
// ("H:mm:ss (t)") goes with its brackets.
QString LongTimeFormatWithoutZone(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    bool zoneDropped = false;  // a zone field was just left out, nothing written since
    for (QChar c : format) {
        if (c == u'\'') quoted = !quoted;
        if (!quoted && c == u't') {
            zoneDropped = true;
            continue;
        }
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

QString BookFooterTime(const QDateTime& now, const QLocale& locale) {
    QString text = u"计算时间："_s + locale.toString(now.date(), QLocale::ShortFormat);
    if (now.time() != QTime(0, 0))
        text += u' ' + locale.toString(now.time(), LongTimeFormatWithoutZone(locale));
    return text;
}

BookEdit AppendPileToTableBook(QStringList& book, const PileRecord& pile, const QString& timeText) {
    BookEdit edit;
    if (pile.pileNumber == 1) {
        edit.appendedLines = TableHeading();
    } else {
        edit.removedTailLines = RemoveTail(book, kTableBookFooterLines);
    }
    edit.appendedLines << TableRow(pile);
    edit.appendedLines += TableFooter(timeText);
    return AppendLines(book, std::move(edit));
}

QStringList PileBookEntry(const PileRecord& pile) {
    QStringList out;
    out.reserve(48 + 6 * qsizetype(pile.layers.size()));
    const bool round = pile.section == SectionType::Round;
    const bool elliptical = pile.section == SectionType::Elliptical;

    // Title and input data.
    out << kEntryTitle.toString() << kPileNumberLabel.toString() + QString::number(pile.pileNumber);
    out << kInputHeading.toString() << kPileParams.toString();
    out << (round ? kSectionRound : elliptical ? kSectionElliptical : kSectionRectangular).toString();
    AppendSizeLines(out, pile);
    out << kRockParams.toString();
    out << kLayerCountLabel.toString() + RightAligned(pile.layerCountText, 26);
    out << kModeLabel.toString() + RightAligned(pile.modeText, 26);
    AppendRockParameters(out, pile);
    AppendThinSedimentLines(out, pile);

    // Standard and formulas.
    for (QStringView line : {kStandard1, kStandard2, kStandard3, kStandard4, kStandard5, kStandard6,
                             kStandard7, kStandard8, kStandard9})
        out << line.toString();

    // Capacity calculation.
    out << kCalcHeading.toString();
    out << (round         ? kCalcSectionRound
            : elliptical  ? kCalcSectionElliptical
            : pile.square ? kCalcSectionSquare
                          : kCalcSectionRectangular)
               .toString();
    AppendSizeLines(out, pile);
    out << kAreaLabel.toString() + RightAligned(FormatFixed(pile.area / 1000000, 6, 2), 10) + u" m^2"_s;
    out << kPerimeterLabel.toString() + RightAligned(FormatFixed(pile.perimeter / 1000, 6, 2), 10) + u" m"_s;
    out << kLayerCalc.toString();
    AppendResistanceTables(out, pile);
    const auto kn = [](QStringView label, double value) {
        return label.toString() + RightAligned(Fixed(value, 10), 10) + u" kN"_s;
    };
    out << kn(kQsrLabel, pile.qsr) << kn(kQprLabel, pile.qpr) << kn(kQrkLabel, pile.qu);
    out << kSideShareLabel.toString() + RightAligned(Fixed(SideShare(pile), 10), 9) + u'%';
    out << kEndShareLabel.toString() + RightAligned(Fixed(EndShare(pile), 10), 9) + u'%';
    out << kSoilLine.toString() << kn(kQuLabel, pile.qu) << kSafetyLine.toString() << kn(kRaLabel, pile.ra);

    // Summary of the main data, at the result precision.
    const int p = static_cast<int>(pile.precision);
    out << kSummaryHeading.toString() << RuleC();
    if (round || elliptical) {
        out << kSumRoundHead1.toString() << kSumRoundHead2.toString();
    } else {
        out << kSumRectHead1.toString() << kSumRectHead2.toString();
    }
    out << RuleC();
    out << Spaces(8) + LeftAligned(PileName(pile.pileNumber), 6, 2) + Centred(SectionCellText(pile), 8, 2) +
               Centred(pile.sizeText1, 8, 2) + Centred(pile.sizeText2, 8, 1);
    out << RuleC() << kSum2Head1.toString() << kSum2Head2.toString() << RuleC();
    out << Spaces(6) + Centred(FormatFixed(pile.hr, 6, 2), 8, 2) +
               Centred(ReportValueText(pile.qsr, p), 8, 2) + Centred(ReportValueText(pile.qpr, p), 8, 2) +
               Centred(ReportValueText(pile.qu, p), 8, 1);
    out << RuleC() << kSum3Head1.toString() << kSum3Head2.toString() << RuleC();
    out << Spaces(6) + Centred(ReportValueText(pile.ra, p), 8, 2) +
               Centred(ReportShareText(SideShare(pile), p) + u'%', 8, 2) +
               Centred(ReportShareText(EndShare(pile), p) + u'%', 8, 2) +
               Centred(VerdictText(pile.beyondStandardCount), 8, 1);
    out << RuleC() << Repeated(u'=', kEntryClosingWidth);
    return out;
}

std::vector<qsizetype> TextBookPileStarts(const QStringList& textBook) {
    std::vector<qsizetype> starts;
    for (qsizetype i = 0; i < textBook.size(); ++i)
        if (textBook.at(i) == kEntryTitle) starts.push_back(i);
    return starts;
}

BookEdit AppendPileToTextBook(QStringList& book, const PileRecord& pile, const QString& timeText) {
    BookEdit edit;
    if (pile.pileNumber != 1) edit.removedTailLines = RemoveTail(book, 1);
    edit.appendedLines = PileBookEntry(pile);
    edit.appendedLines << timeText;
    return AppendLines(book, std::move(edit));
}

BooksEdit AddPileToBooks(AppState& state, QStringList& tableBook, QStringList& textBook, PileRecord pile,
                         const QString& timeText) {
    BooksEdit edit;
    if (state.saveTarget != SaveTarget::Books) return edit;
    pile.pileNumber = ++state.PileCount;
    edit.added = true;
    edit.table = AppendPileToTableBook(tableBook, pile, timeText);
    edit.text = AppendPileToTextBook(textBook, pile, timeText);
    state.UnsavedBooks = Book::Text | Book::Table;
    return edit;
}

RemoveOutcome RemoveLastPile(AppState& state, QStringList& tableBook, QStringList& textBook) {
    RemoveOutcome outcome;
    if (state.PileCount < 2) {
        outcome.booksEmptied = true;
        outcome.table.removedTailLines = int(tableBook.size());
        outcome.text.removedTailLines = int(textBook.size());
        state.PileCount = 0;
        tableBook.clear();
        textBook.clear();
        state.UnsavedBooks = {};
        return outcome;
    }
    --state.PileCount;
    // The last row sits above the 4 footer lines.
    if (tableBook.size() >= 5) {
        tableBook.removeAt(tableBook.size() - 5);
        outcome.table.removedTailLines = 5;
        outcome.table.appendedLines = tableBook.mid(tableBook.size() - 4);
    }
    // The last report ends with its 50 "=" line just above the time line; take that line,
    // then every line above it up to the previous report's closing line.
    const QString closing = Repeated(u'=', kEntryClosingWidth);
    int removed = 0;
    if (textBook.size() >= 2) {
        textBook.removeAt(textBook.size() - 2);
        ++removed;
    }
    while (textBook.size() >= 2 && textBook.at(textBook.size() - 2) != closing) {
        textBook.removeAt(textBook.size() - 2);
        ++removed;
    }
    if (removed > 0) {
        outcome.text.removedTailLines = removed + 1;
        outcome.text.appendedLines = {textBook.last()};
    }
    return outcome;
}

}  // namespace ormolan
