#include "calcreport.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "book/textcolumns.h"
#include "calc/checks.h"
#include "calc/conclusion.h"
#include "calc/numbertext.h"
#include "calc/terms.h"
#include "methodsection.h"
#include "ormolan/version.h"
#include "report/designreport.h"
#include "report/groundreport.h"
#include "report/reportparts.h"
#include "screen/capacityrequest.h"

namespace ormolan::report {
using namespace Qt::Literals::StringLiterals;
namespace {

constexpr QStringView kStandard = u"《高层建筑岩土工程勘察标准》(JGJ/T 72-2017)";

Cell C(const QString& text, Alignment align = Alignment::Centre) {
    return {{{text, RunStyle::Normal}}, align};
}
Cell S(QStringView script, Alignment align = Alignment::Centre) {
    return {Script(script), align};
}
Paragraph P(QStringView script, int indent = 0) {
    return {Script(script), Alignment::Left, Style::Line, indent};
}

// The enumerator's value serves as the index into PrecisionItems and as the argument of the
// rounding functions, so the order of the enum and of that list must stay the same.
int PrecisionIndex(const ReportPile& pile) {
    return int(pile.design.precision);
}
// value() instead of [] gives an empty text for an index outside the list rather than reading past
// its end.
QString PrecisionText(const ReportPile& pile) {
    return PrecisionItems().value(PrecisionIndex(pile));
}
// Relies on ModeItems having the order of ResistanceMode, as BasisItems must have that of
// InterpolationBasis.
QString ModeText(const ReportPile& pile) {
    return ModeItems().value(int(pile.design.mode));
}
QString BasisText(const ReportPile& pile) {
    return BasisItems().value(int(pile.design.basis));
}
// Each mode except Specified works with automatic values, including those that compare them with
// hand values. This test therefore decides whether the basis means anything for the pile.
bool Interpolating(const ReportPile& pile) {
    return pile.design.mode != ResistanceMode::Specified;
}

// "8.3.12"
QString ArticleText(const StandardArticle& article) {
    return QString::number(article.chapter) + u'.' + QString::number(article.section) + u'.' +
           QString::number(article.item);
}

// For display only: the results keep lengths in millimetres, so 800 is written as 0.8.
QString Metres(double millimetres) {
    return FormatGeneral(millimetres / 1000);
}
QString G(double value) {
    return FormatGeneral(value);
}

// A number as given, with two decimals at least ("1.10", "0.125", "32000.00").
QString Given(double value) {
    const QString fixed = Fixed2(value);
    return ParseNumberText(fixed) == GeneralValue(value) ? fixed : G(value);
}

// The decimals a factor of a product is printed with so that its rounding moves the product by
// at most a quarter of a unit of the result's last decimal: |other| · ½·10^-d ≤ ¼·10^-result.
// The product recomputed from the printed factors then lands within half a unit a factor.
int FactorDecimals(double other, int resultDecimals, int least) {
    other = std::abs(other);
    if (!(other > 0) || !std::isfinite(other)) return least;
    const int needed = resultDecimals + int(std::ceil(std::log10(2 * other) - 1e-9));
    return std::clamp(needed, least, 12);
}
// A factor with `decimals` decimals, the zeros past `least` dropped ("1.7671459", "800.00").
QString Factor(double value, int decimals, int least = 2) {
    QString text = FormatFixed(value, 15, decimals);
    const qsizetype point = text.indexOf(u'.');
    if (point < 0) return text;
    qsizetype end = text.size();
    while (end > point + 1 + least && text[end - 1] == u'0') --end;
    if (end == point + 1) --end;
    return text.left(end);
}

// The digits of the numbers the formulas of a pile put in: Ap (m²) and μ (m) as the section's
// lines print them and every line after uses them, and each layer's qsir and the tip's qpr.
struct FormulaDigits {
    int ap = 4, mu = 4, qpr = 2;
    std::vector<int> qsir;
};
FormulaDigits DigitsOf(const ReportPile& pile) {
    const CapacityResult& r = pile.result;
    FormulaDigits d;
    const double apM2 = r.area / 1e6, muM = r.perimeter / 1000;
    const double tipQpr = r.layers.empty() ? 0 : r.layers.back().usedQpr;
    // Qpr = qpr · Ap; Qsr = μ · Σ qsir·hri; Qss = μ · Σ qsis·li, each to 0.01 kN.
    d.ap = FactorDecimals(tipQpr, 2, 4);
    d.qpr = FactorDecimals(apM2, 2, 2);
    double rockSum = 0, soilSum = 0;
    for (const LayerResult& l : r.layers) {
        rockSum += l.usedQsir * l.lr;
        d.qsir.push_back(FactorDecimals(muM * l.lr, 2, 2));
    }
    if (r.checks.soilCounted)
        for (const SoilLayerResult& l : r.checks.soil) soilSum += l.qsis * l.thickness;
    d.mu = FactorDecimals(std::max(rockSum, soilSum), 2, 4);
    return d;
}
QString ApText(const ReportPile& pile) {
    return Factor(pile.result.area / 1e6, DigitsOf(pile).ap, 4);
}
QString MuText(const ReportPile& pile) {
    return Factor(pile.result.perimeter / 1000, DigitsOf(pile).mu, 4);
}

// `share` is already a percentage from 0 to 100, not a fraction, and the sign is added here, so
// callers must not append another.
QString ShareText(double share, const ReportPile& pile) {
    return ReportShareText(share, PrecisionIndex(pile)) + u'%';
}
// Rounds by the pile's own precision. The derivation lines use Fixed2 instead, and AddCalculation
// closes with one line that ties the two roundings together.
QString ForceText(double value, const ReportPile& pile) {
    return ReportValueText(value, PrecisionIndex(pile));
}

// The layer's inputs the pile's mode and basis read.
struct LayerColumnsUsed {
    // Either `frk` is set alone, or `weathering` together with one of `integrity` and `index`. All
    // four false means that the layer's rock inputs were not read.
    bool weathering = false, integrity = false, index = false, frk = false;
};
LayerColumnsUsed ColumnsUsed(const ReportPile& pile) {
    // With hand values the basis stored in the design has no effect, so it must not make a column
    // show inputs that played no part.
    if (!Interpolating(pile)) return {};
    switch (pile.design.basis) {
        case InterpolationBasis::RockStrength:
            return {false, false, false, true};
        case InterpolationBasis::WeatheringAndDegree:
            return {true, true, false, false};
        case InterpolationBasis::WeatheringAndIndex:
            return {true, false, true, false};
    }
    // Reached only by a basis value that no case names; it is then treated like a pile without
    // rock inputs.
    return {};
}

// The integrity column shows the degree, or Kv under the index basis.
QString IntegrityHeading(const ReportPile& pile) {
    // The mode is tested as well as the basis: a pile with hand values keeps the heading 完整程度 even
    // if its stored basis is the index one, and its cells show "-".
    return pile.design.basis == InterpolationBasis::WeatheringAndIndex && Interpolating(pile)
               ? u"完整性指数 K_v"_s
               : u"完整程度"_s;
}

// The loops run over the result's layers, so the design is checked for being shorter. The fallback
// is static because a reference to it is returned and must outlive the call.
const LayerDesign& DesignLayer(const ReportPile& pile, size_t layer) {
    static const LayerDesign none;
    return layer < pile.design.layers.size() ? pile.design.layers[layer] : none;
}

// Shows "-" both when the basis does not read the weathering and when the layer has none set.
QString WeatheringCell(const ReportPile& pile, size_t layer) {
    const std::optional<Weathering>& w = DesignLayer(pile, layer).weathering;
    return ColumnsUsed(pile).weathering && w ? WeatheringText(*w) : u"-"_s;
}
// The index comes first because Kv is a plain number that can be written at once, while the degree
// is optional and must be tested before it is read.
QString IntegrityCell(const ReportPile& pile, size_t layer) {
    const LayerColumnsUsed used = ColumnsUsed(pile);
    const LayerDesign& l = DesignLayer(pile, layer);
    if (used.index) return G(l.integrityIndex);
    return used.integrity && l.integrity ? IntegrityText(*l.integrity) : u"-"_s;
}
QString FrkCell(const ReportPile& pile, size_t layer) {
    return ColumnsUsed(pile).frk ? Fixed2(DesignLayer(pile, layer).frk) : u"-"_s;
}

// "(15～30]" of a hardness class; "(> 60)" for 坚硬岩.
QString ClassRange(HardnessClass hardness) {
    const StrengthBounds b = BoundsOf(hardness);
    // The hardest class has no upper bound, so it gets an open form instead of a printed infinity.
    // For the others the brackets exclude the lower bound and include the upper: 30 MPa belongs to
    // (15～30], not to the next class.
    if (std::isinf(b.upper)) return u"(> "_s + G(b.lower) + u")"_s;
    return u"("_s + G(b.lower) + u"～"_s + G(b.upper) + u"]"_s;
}

// Writes the two end points of the line, x being frk or Kv and y the resistance in kPa, so that a
// reader can repeat the interpolation by hand.
QString Line(const LinearInterpolation& line) {
    return u"("_s + G(line.x1) + u", "_s + G(line.y1) + u")→("_s + G(line.x2) + u", "_s + G(line.y2) + u")"_s;
}

// The automatic qpr and qsir of a layer as its rule gave them.
QString RulePhrase(const LayerRule& rule, const LayerDesign& design) {
    // First the inputs that led to the rule, then the values it gave. The result holds markup such
    // as "f_{rk}" and has to reach the page through S or P.
    QString head;
    switch (rule.basis) {
        case InterpolationBasis::RockStrength:
            head = u"f_{rk} = "_s + Fixed2(design.frk) + u" MPa，"_s + HardnessClassText(rule.hardness) +
                   u' ' + ClassRange(rule.hardness);
            break;
        case InterpolationBasis::WeatheringAndDegree:
            head = (rule.weathering ? WeatheringText(*rule.weathering) : QString()) + u"，岩体"_s +
                   (rule.integrity ? IntegrityText(*rule.integrity) : QString());
            break;
        case InterpolationBasis::WeatheringAndIndex:
            head = (rule.weathering ? WeatheringText(*rule.weathering) : QString()) + u"，K_v = "_s +
                   G(design.integrityIndex) + u" → 岩体"_s +
                   (rule.integrity ? IntegrityText(*rule.integrity) : QString());
            break;
    }
    // The weathering bases give the layer the hardness class and frk range of their row.
    const QString range = rule.strengthRange ? u"，按"_s + HardnessClassText(rule.hardness) + u' ' +
                                                   StrengthRangeText(*rule.strengthRange) + u" MPa"_s
                                             : QString();
    const AutomaticValue& qpr = rule.qpr;
    const AutomaticValue& qsir = rule.qsir;
    // The source of q_pr alone selects the wording for both quantities, so a rule has to give q_pr
    // and q_sir in the same manner.
    switch (qpr.source) {
        // Interpolated values are written with two decimals, next to the line they lie on; table
        // values below use the general format, as they are taken over unchanged.
        case AutomaticSource::StrengthLine:
        case AutomaticSource::IndexLine:
            return head + u"，线性插值 "_s + (qpr.line ? Line(*qpr.line) : QString()) + u"：q_{pr} = "_s +
                   Fixed2(qpr.value) + u" kPa；"_s + (qsir.line ? Line(*qsir.line) : QString()) +
                   u"：q_{sir} = "_s + Fixed2(qsir.value) + u" kPa"_s + range;
        // There is no line to show here: the hardest class takes the upper limit of the class
        // below it, and the phrase says so.
        case AutomaticSource::StrengthTop:
            return head + u"，坚硬岩按较硬岩上限取值：q_{pr} = "_s + G(qpr.value) + u" kPa，q_{sir} = "_s +
                   G(qsir.value) + u" kPa"_s;
        case AutomaticSource::DegreeTable:
        case AutomaticSource::IndexTable:
            return head + u"：q_{pr} = "_s + G(qpr.value) + u" kPa，q_{sir} = "_s + G(qsir.value) +
                   u" kPa"_s + range;
    }
    // A source that no case names still reports the inputs, without values.
    return head;
}

// How the mode chose between the automatic and the hand value of one quantity.
QString ChoicePhrase(QStringView symbol, const ChosenValue& chosen) {
    // Empty when nothing was compared; LayerSource then drops the phrase. The Specified and
    // Automatic variants share one text because both values are quoted: 12000.00 against 10000.00
    // with 取大值 already tells that 12000.00 was used.
    switch (chosen.choice) {
        case ValueChoice::Specified:
        case ValueChoice::Automatic:
            return {};
        case ValueChoice::LargerSpecified:
        case ValueChoice::LargerAutomatic:
            return symbol.toString() + u"：自动插值 "_s + Fixed2(chosen.automatic) + u" 与人工指定 "_s +
                   Fixed2(chosen.specified) + u" 取大值"_s;
        case ValueChoice::SmallerSpecified:
        case ValueChoice::SmallerAutomatic:
            return symbol.toString() + u"：自动插值 "_s + Fixed2(chosen.automatic) + u" 与人工指定 "_s +
                   Fixed2(chosen.specified) + u" 取小值"_s;
    }
    return {};
}

QString LayerSource(const ReportPile& pile, size_t layer) {
    // `layer` must be a valid index of the result's layers. AddLayers loops within them, and
    // LayerSourceText checks before it calls.
    const LayerResult& l = pile.result.layers[layer];
    if (!l.interpolated || !l.rule) return u"人工指定"_s;
    // The parts keep the order in which a value is explained: the rule, then the end coefficient
    // with the q_pr it leads to, then the comparison with the hand value. The coefficient's phrase
    // speaks of q_pr alone, as q_sir is not multiplied by it.
    QStringList parts{RulePhrase(*l.rule, DesignLayer(pile, layer))};
    if (l.endCoefficient)
        parts << u"乘端阻力调整系数 "_s + Fixed2(*l.endCoefficient) + u"：q_{pr} = "_s +
                     Fixed2(l.interpolatedQpr) + u" kPa"_s;
    for (const QString& choice :
         {ChoicePhrase(u"q_{pr}", l.qprChoice), ChoicePhrase(u"q_{sir}", l.qsirChoice)})
        if (!choice.isEmpty()) parts << choice;
    return parts.join(u"；"_s);
}

QString BeyondText(const ReportPile& pile, const BeyondStandardItem& item) {
    const QString layer = u"第 "_s + QString::number(item.layer) + u" 层"_s;
    // Items count layers from 1, the vector from 0. The max keeps a layer number of 0 or less from
    // wrapping to a huge index when it becomes a size_t.
    const size_t at = size_t(std::max(1, item.layer) - 1);
    // Null when the item names no layer of the result. The sentences below then leave out their
    // bracketed details but still state the reason.
    const LayerResult* l = at < pile.result.layers.size() ? &pile.result.layers[at] : nullptr;
    switch (item.reason) {
        case BeyondStandardReason::HandValues:
            return layer + u"的 q_{pr}、q_{sir} 为人工指定值"_s +
                   (l ? u"（q_{pr} = "_s + Fixed2(l->usedQpr) + u" kPa，q_{sir} = "_s + Fixed2(l->usedQsir) +
                            u" kPa）"_s
                      : QString()) +
                   u"，未按岩石单轴抗压强度取值"_s;
        case BeyondStandardReason::WeatheringBasis: {
            const bool index = pile.design.basis == InterpolationBasis::WeatheringAndIndex;
            QString what;
            // The inputs are quoted if the layer has a rule; otherwise `what` stays empty and the
            // brackets are dropped with it.
            if (l && l->rule) {
                const LayerRule& rule = *l->rule;
                what = (rule.weathering ? WeatheringText(*rule.weathering) : QString()) + u"，"_s +
                       (index ? u"K_v = "_s + G(DesignLayer(pile, at).integrityIndex)
                              : u"岩体"_s + (rule.integrity ? IntegrityText(*rule.integrity) : QString()));
            }
            return layer +
                   (index ? u"按岩石风化程度与岩体完整性指数取值"_s : u"按岩石风化程度与岩体完整程度取值"_s) +
                   (what.isEmpty() ? QString() : u"（"_s + what + u"）"_s) +
                   u"，不是标准的岩石单轴抗压强度规则"_s;
        }
        // Both reasons share one sentence; the flag switches the symbol and the ChosenValue that
        // supplies the automatic value for comparison.
        case BeyondStandardReason::SpecifiedQprTaken:
        case BeyondStandardReason::SpecifiedQsirTaken: {
            const bool qpr = item.reason == BeyondStandardReason::SpecifiedQprTaken;
            const ChosenValue* chosen = l ? (qpr ? &l->qprChoice : &l->qsirChoice) : nullptr;
            // Any mode other than LargerOfBoth is worded as taking the smaller value, so a new
            // mode that compares values needs its own wording here.
            const bool larger = pile.design.mode == ResistanceMode::LargerOfBoth;
            return layer + (qpr ? u"的 q_{pr}"_s : u"的 q_{sir}"_s) + u" 取人工指定值 "_s +
                   Fixed2(item.value) + u" kPa"_s +
                   (chosen ? u"（自动插值 "_s + Fixed2(chosen->automatic) +
                                 (larger ? u" kPa，取大值）"_s : u" kPa，取小值）"_s)
                           : QString());
        }
    }
    return {};
}

// The sizes of a section: "d = 1200", "d = 1000，c = 500", "1500 × 1200".
QString SizeText(const CapacityResult& r) {
    return r.section == SectionType::Round ? u"d = "_s + FormatGeneral(r.size1)
           : r.section == SectionType::Elliptical
               ? u"d = "_s + FormatGeneral(r.size1) + u"，c = "_s + FormatGeneral(r.size2)
               : FormatGeneral(r.size1) + u" × "_s + FormatGeneral(r.size2);
}

// The cover without the rows of its table of the piles (CoverRow), which come last on it.
Section CoverHead(const ProjectInfo& info, const std::vector<ReportPile>& piles, const QString& program) {
    Section cover;
    cover.headerLeft = info.projectName.isEmpty() ? QString() : u"项目名称："_s + info.projectName;
    cover.headerRight = QString::fromUtf16(kReportTitle);
    auto& b = cover.blocks;
    b.emplace_back(Paragraph{{{QString::fromUtf16(kReportTitle)}}, Alignment::Centre, Style::CoverTitle});
    b.emplace_back(Paragraph{{{u"嵌岩桩单桩竖向承载力计算"_s}}, Alignment::Centre, Style::CoverSubtitle});
    // The project's lines, then the lines to sign, as the project information's table has them.
    for (const ProjectInfoGroup group : {ProjectInfoGroup::Project, ProjectInfoGroup::Sign}) {
        SignBlock block;
        for (const ProjectInfoField& f : ProjectInfoFields())
            if (f.group == group) block.lines.push_back({QString::fromUtf16(f.printed), info.*f.member});
        b.emplace_back(block);
    }
    b.emplace_back(Paragraph{{{u"计算程序："_s + program}}, Alignment::Left, Style::CoverNote});
    b.emplace_back(Paragraph{
        {{u"采用标准："_s + StandardNames(piles).join(u"；"_s)}}, Alignment::Left, Style::CoverNote});
    b.emplace_back(Paragraph{
        {{u"采用公式：第 8.3.12 条（单桩竖向极限承载力 Qu），第 8.3.9 条（Ra = Qu / K，K = 2.00）"_s}},
        Alignment::Left,
        Style::CoverNote});
    // JGJ 94-2008's formulas join when a pile adopts or compares it.
    if (std::any_of(piles.begin(), piles.end(),
                    [](const ReportPile& p) { return p.result.jgj94.has_value(); }))
        b.emplace_back(Paragraph{{{u"　　　　　JGJ 94-2008 第 5.3.9 条（Quk = Qsk + Qrk，Qrk = ζr·frk·Ap），"
                                   u"第 5.2.2 条（Ra = Quk / K，K = 2.00）"_s}},
                                 Alignment::Left,
                                 Style::CoverNote});
    b.emplace_back(Space{0.5});
    b.emplace_back(
        Paragraph{{{u"基桩一览（共 "_s + QString::number(piles.size()) + u" 根）"_s, RunStyle::Bold}},
                  Alignment::Left,
                  Style::CoverNote});
    Table table;
    // The conclusion's column holds a failed check's conclusion on one line.
    table.widths = {0.10, 0.08, 0.14, 0.08, 0.11, 0.11, 0.38};
    table.rows.push_back({C(u"基桩"_s), C(u"截面"_s), C(u"尺寸 (mm)"_s), S(u"h_r (m)"_s), S(u"Q_u (kN)"_s),
                          S(u"R_a (kN)"_s), C(u"结论"_s)});
    b.emplace_back(table);
    return cover;
}

TableRow CoverRow(const ReportPile& pile) {
    const CapacityResult& r = pile.result;
    return {C(pile.name),
            C(SectionName(r)),
            C(SizeText(r)),
            C(Fixed2(r.hr)),
            C(ForceText(r.qu, pile), Alignment::Right),
            C(ForceText(AdoptedRa(r), pile), Alignment::Right),
            C(ConclusionText(ConclusionOf(r)))};
}

// The cover's rows go in parts of this many, each part after the first a section that
// continues the one before it, so that the table of a long list is never held whole.
constexpr qsizetype kCoverRowsAPart = 500;

qsizetype CoverParts(qsizetype piles) {
    return std::max<qsizetype>(1, (piles + kCoverRowsAPart - 1) / kCoverRowsAPart);
}

// Part `part` of the cover: the head with the first rows, then the rows that follow.
Section CoverSection(const Section& head, qsizetype part, qsizetype piles,
                     const std::function<const ReportPile&(qsizetype)>& pile) {
    Section section;
    Table* table = nullptr;
    if (part == 0) {
        section = head;
        table = &std::get<Table>(section.blocks.back());
    } else {
        section.orientation = head.orientation;
        section.page = head.page;
        section.headerLeft = head.headerLeft;
        section.headerRight = head.headerRight;
        section.continuesPrevious = true;
        Table rest = std::get<Table>(head.blocks.back());
        rest.continues = true;
        section.blocks.emplace_back(std::move(rest));
        table = &std::get<Table>(section.blocks.back());
    }
    const qsizetype end = std::min(piles, (part + 1) * kCoverRowsAPart);
    for (qsizetype i = part * kCoverRowsAPart; i < end; ++i) table->rows.push_back(CoverRow(pile(i)));
    return section;
}

void AddBasicParameters(std::vector<Block>& b, const ReportPile& pile) {
    const CapacityResult& r = pile.result;
    b.emplace_back(Heading{2, u"1 基本参数"_s});
    Table table;
    table.widths = {0.34, 0.16, 0.34, 0.16};
    table.rows.push_back({C(u"参数"_s), C(u"符号"_s), C(u"数值"_s), C(u"单位"_s)});
    const auto row = [&](const QString& name, QStringView symbol, const QString& value, QStringView unit) {
        table.rows.push_back({C(name, Alignment::Left), S(symbol), C(value), S(unit)});
    };
    row(u"桩身截面类型"_s, u"-", SectionName(r), u"-");
    if (r.section == SectionType::Rectangular) {
        row(u"矩形长边"_s, u"a", FormatGeneral(r.size1), u"mm");
        row(u"矩形短边"_s, u"b", FormatGeneral(r.size2), u"mm");
    } else {
        row(u"桩身直径"_s, u"d", FormatGeneral(r.size1), u"mm");
        if (r.section == SectionType::Elliptical) row(u"椭圆直段长度"_s, u"c", FormatGeneral(r.size2), u"mm");
    }
    row(u"桩身截面面积"_s, u"A_p", ApText(pile), u"m^2");
    row(u"桩身截面周长"_s, u"μ_r", MuText(pile), u"m");
    row(u"嵌岩段岩层数"_s, u"n", QString::number(r.layers.size()), u"层");
    row(u"嵌岩深度"_s, u"h_r", Fixed2(r.hr), u"m");
    row(u"侧阻端阻取值"_s, u"-", ModeText(pile), u"-");
    row(u"自动插值依据"_s, u"-", Interpolating(pile) ? BasisText(pile) : u"-（人工指定）"_s, u"-");
    row(u"极限端阻力调整系数"_s, u"-",
        r.endCoefficientApplied
            ? Fixed2(r.endCoefficient) + (r.endCoefficientAdvised ? QString() : u"（规范建议 1.1~1.2）"_s)
        : Interpolating(pile) ? u"不调整"_s
                              : u"-（人工指定）"_s,
        u"-");
    row(u"计算精度"_s, u"-", PrecisionText(pile), u"-");
    b.emplace_back(Beside{std::move(table), PileDrawing(pile), PileDrawingCaption(pile)});
}

void AddLayers(std::vector<Block>& b, const ReportPile& pile) {
    const CapacityResult& r = pile.result;
    b.emplace_back(Heading{2, u"2 岩层参数"_s});
    Table table;
    table.widths = {0.06, 0.08, 0.09, 0.10, 0.09, 0.11, 0.10, 0.37};
    table.rows.push_back({C(u"岩层"_s), S(u"l_r (m)"_s), C(u"风化程度"_s), S(IntegrityHeading(pile)),
                          S(u"f_{rk} (MPa)"_s), S(u"q_{pr} (kPa)"_s), S(u"q_{sir} (kPa)"_s),
                          C(u"取值依据"_s)});
    for (size_t i = 0; i < r.layers.size(); ++i) {
        const LayerResult& l = r.layers[i];
        table.rows.push_back({C(QString::number(i + 1)), C(Fixed2(l.lr)), C(WeatheringCell(pile, i)),
                              C(IntegrityCell(pile, i)), C(FrkCell(pile, i)),
                              C(Fixed2(l.usedQpr), Alignment::Right), C(Fixed2(l.usedQsir), Alignment::Right),
                              S(LayerSource(pile, i), Alignment::Left)});
    }
    // The layers' names, where any is given (the command line's name column), beside their
    // numbers: the source column gives up the room.
    const bool named = std::any_of(pile.design.layers.begin(), pile.design.layers.end(),
                                   [](const LayerDesign& layer) { return !layer.name.isEmpty(); });
    if (named) {
        table.widths = {0.06, 0.14, 0.08, 0.09, 0.10, 0.09, 0.11, 0.10, 0.23};
        table.rows[0].insert(table.rows[0].begin() + 1, C(u"岩层名称"_s));
        for (size_t i = 0; i < r.layers.size(); ++i) {
            const QString name = i < pile.design.layers.size() ? pile.design.layers[i].name : QString();
            // The name as typed: never read for subscripts.
            table.rows[i + 1].insert(table.rows[i + 1].begin() + 1, C(name.isEmpty() ? u"-"_s : name));
        }
    }
    b.emplace_back(table);
    b.emplace_back(P(u"注：q_{pr}、q_{sir} 为计算采用值；桩端阻力取最下一层（第 "_s +
                     QString::number(r.layers.size()) + u" 层）的 q_{pr}。"_s));
}

// The soil layers above the socket counted in Qu: each layer's Qssi, then Qss. The qsik are
// the survey report's ultimate side resistances.
void AddSoil(std::vector<Block>& b, const ReportPile& pile) {
    const CapacityResult& r = pile.result;
    const ChecksResult& c = r.checks;
    const QString mu = MuText(pile);
    const QString source = u"　（"_s + kSoilSource + u"，μ_s = μ_r）"_s;
    if (c.soil.empty()) {
        b.emplace_back(P(u"Q_{ss} = μ_s·Σ q_{sik}·l_i = 0.00 kN（未填写土层）"_s + source));
        return;
    }
    Table table;
    table.widths = {0.10, 0.26, 0.14, 0.16, 0.34};
    table.rows.push_back({C(u"土层"_s), C(u"土层名称"_s), S(u"l_i (m)"_s), S(u"q_{sik} (kPa)"_s),
                          S(u"Q_{ssi} = μ_s·q_{sik}·l_i (kN)"_s)});
    QString terms;
    for (size_t i = 0; i < c.soil.size(); ++i) {
        const SoilLayerResult& l = c.soil[i];
        const QString name = i < pile.design.checks.soil.size() ? pile.design.checks.soil[i].name : QString();
        // The name as typed: never read for subscripts.
        table.rows.push_back({C(QString::number(i + 1)), C(name.isEmpty() ? u"-"_s : name),
                              C(Given(l.thickness)), C(Given(l.qsis), Alignment::Right),
                              C(Fixed2(l.qssi), Alignment::Right)});
        if (i > 0) terms += u" + "_s;
        terms += Given(l.qsis) + u" × "_s + Given(l.thickness);
    }
    b.emplace_back(table);
    b.emplace_back(P(u"注：q_{sik} 为勘察报告提供的各土层极限侧阻力标准值。"_s));
    const bool several = c.soil.size() > 1;
    b.emplace_back(P(u"Q_{ss} = μ_s·Σ q_{sik}·l_i = "_s + mu + u" × "_s + (several ? u"("_s : QString()) +
                     terms + (several ? u")"_s : QString()) + u" = "_s + Fixed2(c.qss) + u" kN"_s + source));
}

void AddCalculation(std::vector<Block>& b, const ReportPile& pile) {
    const CapacityResult& r = pile.result;
    const FormulaDigits digits = DigitsOf(pile);
    b.emplace_back(Heading{2, u"3 计算过程"_s});
    const QString ap = ApText(pile), mu = MuText(pile);
    // The section.
    switch (r.section) {
        case SectionType::Round:
            b.emplace_back(
                P(u"A_p = π·d^2 / 4 = π × "_s + Metres(r.size1) + u"^2 / 4 = "_s + ap + u" m^2"_s));
            b.emplace_back(P(u"μ_r = π·d = π × "_s + Metres(r.size1) + u" = "_s + mu + u" m"_s));
            break;
        case SectionType::Elliptical:
            b.emplace_back(P(u"A_p = π·d^2 / 4 + d·c = π × "_s + Metres(r.size1) + u"^2 / 4 + "_s +
                             Metres(r.size1) + u" × "_s + Metres(r.size2) + u" = "_s + ap + u" m^2"_s));
            b.emplace_back(P(u"μ_r = π·d + 2c = π × "_s + Metres(r.size1) + u" + 2 × "_s + Metres(r.size2) +
                             u" = "_s + mu + u" m"_s));
            break;
        default:
            b.emplace_back(P(u"A_p = a·b = "_s + Metres(r.size1) + u" × "_s + Metres(r.size2) + u" = "_s +
                             ap + u" m^2"_s));
            b.emplace_back(P(u"μ_r = 2(a + b) = 2 × ("_s + Metres(r.size1) + u" + "_s + Metres(r.size2) +
                             u") = "_s + mu + u" m"_s));
            break;
    }
    // Each layer's side resistance, then the sums.
    Table layers;
    layers.widths = {0.10, 0.16, 0.14, 0.40, 0.20};
    // With the soil counted the layers' shares stay those of the socket's own Qu.
    const bool soil = r.checks.soilCounted;
    layers.rows.push_back({C(u"岩层"_s), S(u"q_{sir} (kPa)"_s), S(u"h_{ri} (m)"_s),
                           S(u"Q_{sir} = μ_r·q_{sir}·h_{ri} (kN)"_s),
                           S(soil ? u"Q_{sir} / (Q_{sr} + Q_{pr})"_s : u"Q_{sir} / Q_u"_s)});
    for (size_t i = 0; i < r.layers.size(); ++i) {
        const LayerResult& l = r.layers[i];
        layers.rows.push_back({C(QString::number(i + 1)), C(Fixed2(l.usedQsir)), C(Given(l.lr)),
                               C(Fixed2(l.qsir)), C(ShareText(l.sideShare, pile))});
    }
    b.emplace_back(layers);
    QString terms;
    for (size_t i = 0; i < r.layers.size(); ++i) {
        if (i > 0) terms += u" + "_s;
        terms += Factor(r.layers[i].usedQsir, digits.qsir[i]) + u" × "_s + Given(r.layers[i].lr);
    }
    const bool several = r.layers.size() > 1;
    b.emplace_back(P(u"Q_{sr} = μ_r·Σ q_{sir}·h_{ri} = "_s + mu + u" × "_s + (several ? u"("_s : QString()) +
                     terms + (several ? u")"_s : QString()) + u" = "_s + Fixed2(r.qsr) + u" kN"_s));
    if (r.endCoefficientApplied)
        b.emplace_back(P(u"桩端沉渣厚度小于50mm的钻孔、冲孔灌注桩或无沉渣挖孔桩，端阻乘以调整系数 k = "_s +
                         Given(r.endCoefficient)));
    const double tipQpr = r.layers.empty() ? 0 : r.layers.back().usedQpr;
    b.emplace_back(P(u"Q_{pr} = q_{pr}·A_p = "_s + Factor(tipQpr, digits.qpr) + u" × "_s + ap + u" = "_s +
                     Fixed2(r.qpr) + u" kN"_s));
    if (soil) {
        AddSoil(b, pile);
        b.emplace_back(P(u"Q_u = Q_{ss} + Q_{sr} + Q_{pr} = "_s + Fixed2(r.checks.qss) + u" + "_s +
                         Fixed2(r.qsr) + u" + "_s + Fixed2(r.qpr) + u" = "_s + Fixed2(r.qu) +
                         u" kN　（第 "_s + ArticleText(r.quArticle) + u" 条；计入土层侧阻力 Q_{ss}）"_s));
    } else {
        b.emplace_back(P(u"Q_u = Q_{sr} + Q_{pr} = "_s + Fixed2(r.qsr) + u" + "_s + Fixed2(r.qpr) + u" = "_s +
                         Fixed2(r.qu) + u" kN　（第 "_s + ArticleText(r.quArticle) +
                         u" 条；不计土层侧阻力 Q_{ss}）"_s));
    }
    b.emplace_back(P(u"R_a = Q_u / K = "_s + Fixed2(r.qu) + u" / "_s + Fixed2(r.safetyFactor) + u" = "_s +
                     Fixed2(r.ra) + u" kN　（第 "_s + ArticleText(r.raArticle) + u" 条，K = "_s +
                     Fixed2(r.safetyFactor) + u"）"_s));
    b.emplace_back(P(u"端阻比 = Q_{pr} / Q_u = "_s + Fixed2(r.qpr) + u" / "_s + Fixed2(r.qu) + u" = "_s +
                     Fixed2(r.endShare) + u"%，侧阻比 = "_s + Fixed2(100 - r.endShare) + u"%"_s));
    b.emplace_back(P(u"按计算精度（"_s + PrecisionText(pile) + u"）取值：Q_u = "_s + ForceText(r.qu, pile) +
                     u" kN，R_a = "_s + ForceText(r.ra, pile) + u" kN，端阻比 "_s +
                     ShareText(r.endShare, pile)));
}

// The name of a check in the report's script ("N_k ≤ R_a").
QString CheckItemScript(CheckItem item) {
    switch (item) {
        case CheckItem::Nk:
            return u"N_k ≤ R_a"_s;
        case CheckItem::NkMax:
            return u"N_{k,max} ≤ 1.2R_a"_s;
        case CheckItem::Body:
            return u"N ≤ 桩身受压承载力"_s;
    }
    return {};
}

// The checks' part of the conclusion in the report's script: "满足", "不满足（N_k ≤ R_a、…）",
// "未验算", with the body check's inapplicability.
QString ChecksVerdictScript(const PileConclusion& c) {
    QString text;
    switch (c.checks) {
        case ChecksVerdict::NotChecked:
            text = u"未验算"_s;
            break;
        case ChecksVerdict::Satisfied:
            text = u"满足"_s;
            break;
        case ChecksVerdict::NotSatisfied: {
            QStringList names;
            for (const CheckItem item : c.failed) names << CheckItemScript(item);
            for (const CheckFault fault : c.faults) names << CheckFaultShortText(fault);
            text = u"不满足（"_s + names.join(u'、') + u'）';
            break;
        }
    }
    if (c.bodyNotApplicable) text += u"（桩身承载力不适用）"_s;
    return text;
}

// The pile's conclusion: the checks made and the standing, with every reason the pile is
// beyond the standard and the hint on the socket's depth.
void AddVerdict(std::vector<Block>& b, const ReportPile& pile, int section) {
    b.emplace_back(Heading{2, QString::number(section) + u" 判定"_s, true, true});
    const PileConclusion conclusion = ConclusionOf(pile.result);
    // The pile's one conclusion, in the words of the cover, the summary and 结论.
    Paragraph verdict{{{u"判定："_s}, {ConclusionText(conclusion), RunStyle::Bold}}};
    verdict.style = Style::Line;
    b.emplace_back(verdict);
    const ChecksResult& c = pile.result.checks;
    switch (conclusion.checks) {
        case ChecksVerdict::NotChecked:
            b.emplace_back(P(u"验算：未验算（未给出荷载 N_k 与轴心压力设计值 N）"_s));
            break;
        case ChecksVerdict::Satisfied:
            b.emplace_back(P(u"验算：满足（所作各项验算均满足）"_s));
            break;
        case ChecksVerdict::NotSatisfied:
            b.emplace_back(P(u"验算："_s + ChecksVerdictScript(conclusion)));
            break;
    }
    if (c.bodyNotApplicable) b.emplace_back(P(BodyNotApplicableText()));
    const QStringList reasons = BeyondStandardTexts(pile);
    if (pile.result.jgj94 && pile.result.adopted.method == CapacityMethod::Jgj94) {
        // The pile adopts JGJ 94-2008's Ra: judged by its table.
        const Jgj94Result& j = *pile.result.jgj94;
        b.emplace_back(P(u"标准："_s + StandingText(conclusion) + u"。"_s +
                         AdoptionText(pile.result.adopted) +
                         (j.beyond() ? u"，超出表5.3.9表列范围："_s + ZetaBeyondTexts(j.table) + u"。"_s
                                     : u"，ζr由表5.3.9取得。"_s)));
    } else if (pile.result.beyondStandardCount == 0) {
        b.emplace_back(P(u"标准：合规。各层阻力均按岩石单轴抗压强度由标准规则取得。"_s));
    } else {
        b.emplace_back(P(u"标准：超规。超出标准规则的原因："_s));
        for (qsizetype i = 0; i < reasons.size(); ++i)
            b.emplace_back(P(QString::number(i + 1) + u". "_s + reasons[i], 2));
    }
    const QString hint = SocketHintText(ChecksOf(pile.result, pile.design.precision).socket);
    if (!hint.isEmpty()) b.emplace_back(P(u"提示："_s + hint));
}

// A bold line that names one check and the article it rests on.
Paragraph CheckTitle(int number, const QString& title, const QString& source) {
    Paragraph p{{{u"（"_s + QString::number(number) + u"）"_s + title, RunStyle::Bold},
                 {u"　（"_s + source + u"）"_s}}};
    p.style = Style::Line;
    return p;
}

// "load / limit = ratio，满足" of one check, the load and limit as written in `numbers`.
QString RatioLine(QStringView formula, const QString& numbers, const RatioCheck& check) {
    // Qualified because this namespace has a VerdictText of its own, for a CapacityResult, which
    // hides the one that takes a bool.
    return formula.toString() + u" = "_s + numbers + u" = "_s + RatioText(check.ratio) + u"，"_s +
           ormolan::VerdictText(check.satisfied);
}

bool HasFault(const ChecksResult& c, CheckFault fault) {
    return std::find(c.faults.begin(), c.faults.end(), fault) != c.faults.end();
}
bool HasLoadFault(const ChecksResult& c) {
    return HasFault(c, CheckFault::NkMaxWithoutNk) || HasFault(c, CheckFault::NkMaxBelowNk);
}
bool HasBodyFault(const ChecksResult& c) {
    return HasFault(c, CheckFault::ConcreteBelowC25) || HasFault(c, CheckFault::SpiralWithoutAs);
}
// The body check is asked for (N given) or its inputs are refused.
bool HasBodySection(const ChecksResult& c) {
    return c.bodyRequested || HasBodyFault(c);
}

// Whether the report has a checks section for the pile: a load or a design force given, or an
// input of a check the standards do not allow. Inputs that check nothing (a concrete grade of
// C25 or above alone) leave the report as it is without checks.
bool HasChecksSection(const ChecksResult& c) {
    if (!c.evaluated) return false;
    return c.anyCheck() || HasLoadFault(c) || HasBodySection(c);
}

// The pile body: the formula as the pile's stirrups allow, the stability factor, ψc, fc, fy',
// the capacity with the numbers put in, and N against it.
void AddBodyCheck(std::vector<Block>& b, const ReportPile& pile, int number) {
    const ChecksResult& c = pile.result.checks;
    const BodyCapacity& body = c.body;
    const ChecksInput& in = pile.design.checks;
    b.emplace_back(CheckTitle(number, u"桩身受压承载力验算"_s, kBodySource));
    b.emplace_back(
        P(u"计算轴心受压混凝土桩正截面受压承载力时，一般取稳定系数φ=1.0（"_s + kStabilitySource +
          u"）；高承台基桩、桩身穿越可液化土或不排水抗剪强度小于10kPa的软弱土层的基桩须考虑压屈影响，"
          u"本程序不计算稳定系数φ，此类桩的桩身承载力验算不适用。"_s));
    if (c.bodyNotApplicable) {
        b.emplace_back(P(BodyNotApplicableText() + u"：不作桩身受压承载力验算"_s));
        return;
    }
    for (const CheckFault fault : c.faults)
        if (fault == CheckFault::ConcreteBelowC25 || fault == CheckFault::SpiralWithoutAs)
            b.emplace_back(P(u"不作桩身受压承载力验算："_s + CheckFaultText(fault)));
    if (!body.made) return;
    const QString formula = body.spiralTerm ? u"ψ_c·f_c·A_{ps} + 0.9·f_y'·A_s'"_s : u"ψ_c·f_c·A_{ps}"_s;
    b.emplace_back(P(
        body.spiralTerm
            ? u"桩顶以下5d范围桩身螺旋式箍筋间距不大于100mm，且符合第4.1.1条规定，按式(5.8.2-1)计入纵向主筋：N ≤ "_s +
                  formula
            : u"按式(5.8.2-2)计算，不计入纵向主筋：N ≤ "_s + formula));
    // The kind of pile in words beside its factor (the list's item without its value).
    const QString kind = QString::fromUtf16(PsiCTable()[size_t(in.pileKind)].item).section(u' ', 1);
    b.emplace_back(
        P(u"ψ_c = "_s + G(body.psiC) + u"（"_s + kPsiCSource + u"；所选桩型："_s + kind + u"）"_s));
    b.emplace_back(P(u"f_c = "_s + G(body.fc) + u" N/mm^2（"_s +
                     QString::fromUtf16(ConcreteTable()[size_t(in.concrete)].name) + u"，"_s +
                     kConcreteSource + u"）"_s));
    if (body.spiralTerm) {
        const QString steel = QString::fromUtf16(SteelTable()[size_t(in.steel)].name);
        // HRB500 in axial compression in the standard's own words, its grade after them.
        b.emplace_back(P(u"f_y' = "_s + G(body.fy) + u" N/mm^2（"_s +
                         (body.axialCap ? kAxialSteelSource + u"），钢筋 "_s + steel
                                        : steel + u"，"_s + kSteelSource + u"）"_s) +
                         u"，A_s' = "_s + G(body.as) + u" mm^2"_s));
    }
    const QString aps = Fixed2(body.aps);
    b.emplace_back(P(u"A_{ps} = A_p = "_s + aps + u" mm^2"_s));
    const QString concrete = G(body.psiC) + u" × "_s + G(body.fc) + u" × "_s + aps;
    b.emplace_back(P(u"桩身受压承载力 = "_s + formula + u" = "_s +
                     (body.spiralTerm ? u"("_s + concrete + u" + 0.9 × "_s + G(body.fy) + u" × "_s +
                                            G(body.as) + u") × 10^{-3}"_s
                                      : concrete + u" × 10^{-3}"_s) +
                     u" = "_s + Fixed2(body.capacity) + u" kN"_s));
    if (c.n)
        b.emplace_back(P(u"N ≤ 桩身受压承载力："_s +
                         RatioLine(u"N / 桩身受压承载力",
                                   Given(c.n->load) + u" / "_s + ForceText(body.adopted, pile), *c.n)));
}

// The load against Ra, the pile body against the design force, which governs, and the
// conclusion of the checks.
void AddChecks(std::vector<Block>& b, const ReportPile& pile, int section) {
    const ChecksResult& c = pile.result.checks;
    b.emplace_back(Heading{2, QString::number(section) + u" 验算"_s});
    int number = 0;
    const QString ra = ForceText(c.adoptedRa, pile);
    b.emplace_back(
        P(u"R_a "_s +
          (pile.result.jgj94 ? u"取本桩的采用值（"_s + AdoptionText(pile.result.adopted) + u"），"_s
                             : QString()) +
          u"按所选精度取值（"_s + PrecisionText(pile) + u"）：R_a = "_s + ra + u" kN"_s +
          (HasBodySection(c) ? u"；桩身受压承载力亦按所选精度取值"_s : QString())));
    if (c.nk || c.nkMax || HasLoadFault(c)) {
        b.emplace_back(CheckTitle(++number, u"单桩竖向承载力验算"_s, kLoadSource));
        if (c.nk)
            b.emplace_back(P(u"轴心竖向力作用下 N_k ≤ R_a："_s +
                             RatioLine(u"N_k / R_a", Given(c.nk->load) + u" / "_s + ra, *c.nk)));
        if (c.nkMax) {
            b.emplace_back(P(u"偏心竖向力作用下 N_{k,max} ≤ 1.2R_a："_s +
                             RatioLine(u"N_{k,max} / (1.2·R_a)",
                                       Given(c.nkMax->load) + u" / (1.2 × "_s + ra + u")"_s, *c.nkMax)));
        } else if (HasLoadFault(c)) {
            for (const CheckFault fault : c.faults)
                if (fault == CheckFault::NkMaxWithoutNk || fault == CheckFault::NkMaxBelowNk)
                    b.emplace_back(P(u"不作偏心竖向力作用下的验算："_s + CheckFaultText(fault) + u"（"_s +
                                     kLoadSource + u"）"_s));
        } else {
            b.emplace_back(P(u"未给出 N_{k,max}，不作偏心竖向力作用下的验算"_s));
        }
    }
    if (HasBodySection(c)) AddBodyCheck(b, pile, ++number);
    if (c.governing != Governing::Unknown) {
        b.emplace_back(CheckTitle(++number, u"控制因素"_s, u"比值较大者控制"_s));
        const QString ground = c.nk && c.nkMax ? u"max(N_k / R_a, N_{k,max} / (1.2·R_a))"_s
                               : c.nk          ? u"N_k / R_a"_s
                                               : u"N_{k,max} / (1.2·R_a)"_s;
        const double groundRatio = std::max(c.nk ? c.nk->ratio : 0.0, c.nkMax ? c.nkMax->ratio : 0.0);
        b.emplace_back(P(ground + u" = "_s + RatioText(groundRatio) + u"，N / 桩身受压承载力 = "_s +
                         RatioText(c.n->ratio) + u"："_s + GoverningText(c.governing)));
    }
    const PileConclusion conclusion = ConclusionOf(pile.result);
    Paragraph verdict{{{u"验算结论："_s}}};
    const Runs which = Script(ChecksVerdictScript(conclusion));
    if (!which.empty()) {
        // The verdict word bold, the names after it as they are.
        Runs runs = which;
        const QString head = conclusion.checks == ChecksVerdict::NotSatisfied ? u"不满足"_s
                             : conclusion.checks == ChecksVerdict::Satisfied  ? u"满足"_s
                                                                              : u"未验算"_s;
        runs.front().text.remove(0, head.size());
        if (runs.front().text.isEmpty()) runs.erase(runs.begin());
        verdict.runs.push_back({head, RunStyle::Bold});
        verdict.runs.insert(verdict.runs.end(), runs.begin(), runs.end());
    }
    verdict.style = Style::Line;
    b.emplace_back(verdict);
}

Section PileSection(const ProjectInfo& info, const ReportPile& pile) {
    Section section;
    section.headerLeft = info.projectName.isEmpty() ? QString() : u"项目名称："_s + info.projectName;
    section.headerRight = QString::fromUtf16(kReportTitle) + u"　基桩 "_s + pile.name;
    auto& b = section.blocks;
    b.emplace_back(Heading{1, u"基桩 "_s + pile.name});
    AddGroundConditions(b, pile);
    AddBasicParameters(b, pile);
    AddLayers(b, pile);
    AddCalculation(b, pile);
    // JGJ 94-2008 beside it when the pile adopts or compares it; the checks, then the verdict
    // that concludes both.
    int next = 4;
    if (pile.result.jgj94) AddJgj94Section(b, pile, next++);
    if (HasChecksSection(pile.result.checks)) AddChecks(b, pile, next++);
    AddVerdict(b, pile, next);
    return section;
}

// The layers of a pile in the summary: frk, or the weathering (and the integrity or Kv).
QString LayersSummary(const ReportPile& pile) {
    // One part per layer, chosen by the same flags as the columns in AddLayers, or 指定 for hand
    // values. The index form contains "K_v", so the cell must be made with S.
    const LayerColumnsUsed used = ColumnsUsed(pile);
    QStringList parts;
    for (size_t i = 0; i < pile.result.layers.size(); ++i) {
        if (used.frk) {
            parts << FrkCell(pile, i);
        } else if (used.weathering) {
            parts << WeatheringCell(pile, i) + (used.index ? u" K_v = "_s : u"，"_s) + IntegrityCell(pile, i);
        } else {
            parts << u"指定"_s;
        }
    }
    return parts.join(u"；"_s);
}

// One column of the summary: its heading, its share of the width, the cell of a pile, and
// whether a pile has a value in it (a column empty for every pile listed is left out).
struct SummaryColumn {
    QString heading;
    bool script = true;
    double width = 10;
    std::function<Cell(const ReportPile&)> cell;
    std::function<bool(const ReportPile&)> applies;
};

// The columns of the summary.
const std::vector<SummaryColumn>& SummaryColumns() {
    static const std::vector<SummaryColumn> columns = [] {
        const QString dash = u"-"_s;
        const auto always = [](const ReportPile&) { return true; };
        const auto right = [](const QString& text) { return C(text, Alignment::Right); };
        const auto ratio = [dash](const std::optional<RatioCheck>& check) {
            return C(check ? RatioText(check->ratio) : dash);
        };
        const auto share = [](double part, const ReportPile& p) {
            return C(p.result.qu > 0 ? ShareText(100 * part / p.result.qu, p) : u"-"_s);
        };
        // The widths are the room each column's widest text needs at 8 points, in mm; the columns
        // shown share the page's width in these proportions. The forces that make up Qu are printed
        // with two decimals, as the calculation gives them, so that they add up to it.
        return std::vector<SummaryColumn>{
            {u"基桩"_s, false, 11, [](const ReportPile& p) { return C(p.name); }, always},
            {u"截面"_s, false, 11, [](const ReportPile& p) { return C(SectionName(p.result)); }, always},
            {u"尺寸 (mm)"_s, false, 15, [](const ReportPile& p) { return C(SizeText(p.result)); }, always},
            {u"A_p (m^2)"_s, true, 12, [](const ReportPile& p) { return C(Fixed4(p.result.area / 1e6)); },
             always},
            {u"μ_r (m)"_s, true, 12, [](const ReportPile& p) { return C(Fixed4(p.result.perimeter / 1000)); },
             always},
            {u"h_r (m)"_s, true, 11, [](const ReportPile& p) { return C(Fixed2(p.result.hr)); }, always},
            {u"Q_{ss} (kN)"_s, true, 16,
             [=](const ReportPile& p) {
                 return p.result.checks.soilCounted ? right(Fixed2(p.result.checks.qss)) : C(dash);
             },
             [](const ReportPile& p) { return p.result.checks.soilCounted; }},
            {u"Q_{ss} / Q_u"_s, true, 10,
             [=](const ReportPile& p) {
                 return p.result.checks.soilCounted ? share(p.result.checks.qss, p) : C(dash);
             },
             [](const ReportPile& p) { return p.result.checks.soilCounted; }},
            {u"Q_{sr} (kN)"_s, true, 16, [=](const ReportPile& p) { return right(Fixed2(p.result.qsr)); },
             always},
            {u"Q_{sr} / Q_u"_s, true, 10, [=](const ReportPile& p) { return share(p.result.qsr, p); },
             always},
            {u"Q_{pr} (kN)"_s, true, 16, [=](const ReportPile& p) { return right(Fixed2(p.result.qpr)); },
             always},
            {u"Q_{pr} / Q_u"_s, true, 10,
             [](const ReportPile& p) { return C(ShareText(p.result.endShare, p)); }, always},
            {u"Q_u (kN)"_s, true, 15, [=](const ReportPile& p) { return right(ForceText(p.result.qu, p)); },
             always},
            {u"R_a (kN)"_s, true, 15,
             [=](const ReportPile& p) { return right(ForceText(AdoptedRa(p.result), p)); }, always},
            {u"N_k / R_a"_s, true, 9, [=](const ReportPile& p) { return ratio(p.result.checks.nk); },
             [](const ReportPile& p) { return p.result.checks.nk.has_value(); }},
            {u"N_{k,max} / 1.2R_a"_s, true, 10,
             [=](const ReportPile& p) { return ratio(p.result.checks.nkMax); },
             [](const ReportPile& p) { return p.result.checks.nkMax.has_value(); }},
            {u"N / 桩身承载力"_s, true, 10, [=](const ReportPile& p) { return ratio(p.result.checks.n); },
             [](const ReportPile& p) { return p.result.checks.n.has_value(); }},
            {u"结论"_s, false, 32,
             [](const ReportPile& p) { return C(ConclusionText(ConclusionOf(p.result))); }, always},
            {u"各层 f_{rk} (MPa) 或风化程度"_s, true, 16,
             [](const ReportPile& p) { return S(LayersSummary(p), Alignment::Left); }, always},
        };
    }();
    return columns;
}

// What the summary needs of all its piles, gathered once: the columns that have a value for
// some pile, and whether a pile is checked or adopts or compares JGJ 94-2008 (for the notes).
struct SummaryPlan {
    std::vector<const SummaryColumn*> shown;
    std::vector<double> widths;
    bool checked = false;
    bool jgj94 = false;
    qsizetype piles = 0;
};

void Gather(SummaryPlan& plan, std::vector<char>& applies, const ReportPile& pile) {
    const std::vector<SummaryColumn>& columns = SummaryColumns();
    applies.resize(columns.size(), 0);
    for (size_t c = 0; c < columns.size(); ++c)
        if (!applies[c] && columns[c].applies(pile)) applies[c] = 1;
    plan.checked = plan.checked || pile.result.checks.anyCheck();
    plan.jgj94 = plan.jgj94 || pile.result.jgj94.has_value();
    ++plan.piles;
}

void Finish(SummaryPlan& plan, const std::vector<char>& applies) {
    const std::vector<SummaryColumn>& columns = SummaryColumns();
    double total = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
        if (c >= applies.size() || !applies[c]) continue;
        plan.shown.push_back(&columns[c]);
        total += columns[c].width;
    }
    for (const SummaryColumn* column : plan.shown) plan.widths.push_back(column->width / total);
}

// The summary's rows go in parts of this many, each part a section that continues the one
// before it, so that a long summary is never held (nor written as Word) whole.
constexpr qsizetype kSummaryRowsAPart = 200;

qsizetype SummaryParts(const SummaryPlan& plan) {
    return plan.piles == 0 ? 0 : (plan.piles + kSummaryRowsAPart - 1) / kSummaryRowsAPart;
}

// Part `part` of the summary: the first has the heading, the last the notes; `pile(i)` is the
// report's pile i.
Section SummarySection(const ProjectInfo& info, const SummaryPlan& plan, qsizetype part,
                       const std::function<const ReportPile&(qsizetype)>& pile) {
    Section section;
    section.orientation = Orientation::Landscape;
    section.headerLeft = info.projectName.isEmpty() ? QString() : u"项目名称："_s + info.projectName;
    section.headerRight = QString::fromUtf16(kReportTitle) + u"　汇总"_s;
    section.continuesPrevious = part > 0;
    if (part == 0) section.blocks.emplace_back(Heading{1, u"基桩计算结果汇总"_s});
    Table table;
    table.style = Style::SummaryTable;
    table.widths = plan.widths;
    table.continues = part > 0;
    TableRow heading;
    for (const SummaryColumn* column : plan.shown)
        heading.push_back(column->script ? S(column->heading) : C(column->heading));
    table.rows.push_back(std::move(heading));
    const qsizetype end = std::min(plan.piles, (part + 1) * kSummaryRowsAPart);
    for (qsizetype i = part * kSummaryRowsAPart; i < end; ++i) {
        const ReportPile& p = pile(i);
        TableRow row;
        for (const SummaryColumn* column : plan.shown) row.push_back(column->cell(p));
        table.rows.push_back(std::move(row));
    }
    section.blocks.emplace_back(std::move(table));
    if (part + 1 < SummaryParts(plan)) return section;
    section.blocks.emplace_back(
        P(u"注：采用"_s + kStandard.toString() +
          u"第 8.3.12 条、第 8.3.9 条计算；Q_{ss}、Q_{sr}、Q_{pr} 取两位小数（同各桩的计算过程），"
          u"Q_u、R_a 与阻力比按各桩的计算精度取值"_s +
          (plan.checked ? u"；验算按 R_a 与桩身受压承载力的所选精度取值"_s : QString()) + u"。"_s));
    if (plan.jgj94)
        section.blocks.emplace_back(P(u"R_a 与结论为各桩的采用值：采用或比较JGJ 94-2008第5.3.9条的桩见其“"_s +
                                      QString::fromUtf16(kJgj94SectionTitle) + u"”一节。"_s));
    return section;
}

}  // namespace

// The sides are compared exactly: 600 × 600 is 方桩, 600 × 601 is 矩形桩. A section no case names is
// treated as rectangular, as in AddCalculation.
QString SectionName(const CapacityResult& result) {
    switch (result.section) {
        case SectionType::Round:
            return u"圆桩"_s;
        case SectionType::Elliptical:
            return u"椭圆桩"_s;
        default:
            return result.size1 == result.size2 ? u"方桩"_s : u"矩形桩"_s;
    }
}

QString VerdictText(const CapacityResult& result) {
    return AdoptedBeyond(result) ? u"超规"_s : u"合规"_s;
}

// The checked entry to LayerSource: an index past the last layer gives an empty text. The text
// still contains markup like "q_{pr}".
QString LayerSourceText(const ReportPile& pile, size_t layer) {
    return layer < pile.result.layers.size() ? LayerSource(pile, layer) : QString();
}

// Keeps the order of the items, one text for each, which AddVerdict then numbers from 1.
QStringList BeyondStandardTexts(const ReportPile& pile) {
    QStringList out;
    for (const BeyondStandardItem& item : pile.result.beyondStandard) out << BeyondText(pile, item);
    return out;
}

QStringList StandardNames(const std::vector<ReportPile>& piles) {
    // The standards of 设计依据 without the articles they list.
    QStringList names;
    for (const QString& standard : StandardsUsed(piles)) names << standard.section(u'：', 0, 0);
    return names;
}

QString OverallConclusion(const std::vector<ReportPile>& piles) {
    ConclusionTally tally;
    for (const ReportPile& pile : piles) tally.add(pile.name, ConclusionOf(pile.result));
    return OverallConclusionText(tally);
}

// QStringLiteral accepts a string literal only, so ORMOLAN_VERSION must be defined with its
// quotes.
QString ReportProgram() {
    return u"Ormolan "_s + QStringLiteral(ORMOLAN_VERSION);
}

// Always writes two decimals, so 2 becomes 2.00; used for the steps of a derivation whatever the
// pile's precision.
QString Fixed2(double value) {
    return FormatFixed(value, 15, 2);
}
// Four decimals suit areas and perimeters in metres, where two would lose too much: 0.7854 m²
// would shrink to 0.79.
QString Fixed4(double value) {
    return FormatFixed(value, 15, 4);
}

ReportPile ReportPileOf(const QString& name, const ComputedPile& pile) {
    return {name, pile.design, pile.result};
}

ReportPile ReportPileOf(const QString& name, ComputedPile&& pile) {
    return {name, std::move(pile.design), std::move(pile.result)};
}

namespace {

// The parts of a report around its piles, made once; the piles' own sections are made as the
// writers reach them.
struct ReportFrame {
    ProjectInfo info;
    QString program;
    std::vector<ReportPile> piles;
    Section coverHead;       // the cover's parts are made with their rows as the writers reach them
    Document before, after;  // the contents and the general parts; 设计结果 and the conclusion
    SummaryPlan summary;     // the summary's parts are made as the writers reach them
};

}  // namespace

ReportPiles PilesOf(const std::vector<ReportPile>& piles) {
    return {qsizetype(piles.size()), [&piles](qsizetype i) { return piles[size_t(i)]; }};
}

namespace {

// The report of the frame's piles.
DocumentSource SourceOfFrame(const std::shared_ptr<ReportFrame>& frame) {
    const ProjectInfo& info = frame->info;
    const QString& program = frame->program;
    frame->coverHead = CoverHead(info, frame->piles, program);
    AddContents(frame->before, info);
    AddGeneralParts(frame->before, info, frame->piles);
    std::vector<char> applies;
    for (const ReportPile& pile : frame->piles) Gather(frame->summary, applies, pile);
    Finish(frame->summary, applies);
    AddDesignResults(frame->after, info, frame->piles);
    AddConclusion(frame->after, info, frame->piles);
    DocumentSource source;
    source.title = QString::fromUtf16(kReportTitle);
    source.footerProgram = program;
    source.headerLeft = info.projectName.isEmpty() ? QString() : u"项目名称："_s + info.projectName;
    source.headerRight = QString::fromUtf16(kReportTitle);
    const auto count = qsizetype(frame->piles.size());
    const qsizetype cover = CoverParts(count);
    const qsizetype before = cover + qsizetype(frame->before.sections.size());
    const qsizetype summary = SummaryParts(frame->summary);
    const qsizetype after = before + count + summary;  // the first section held after the piles
    source.sectionCount = after + qsizetype(frame->after.sections.size());
    source.section = [frame, cover, before, count, after](qsizetype i) -> std::shared_ptr<const Section> {
        const auto pile = [&piles = frame->piles](qsizetype p) -> const ReportPile& {
            return piles[size_t(p)];
        };
        if (i < cover) return std::make_shared<const Section>(CoverSection(frame->coverHead, i, count, pile));
        // The held parts share their sections without a copy.
        if (i < before) return {frame, &frame->before.sections[size_t(i - cover)]};
        if (i < before + count)
            return std::make_shared<const Section>(
                PileSection(frame->info, frame->piles[size_t(i - before)]));
        if (i < after)
            return std::make_shared<const Section>(
                SummarySection(frame->info, frame->summary, i - before - count, pile));
        return {frame, &frame->after.sections[size_t(i - after)]};
    };
    source.continuesPrevious = [frame, cover, before, count, after](qsizetype i) {
        if (i < cover) return i > 0;
        if (i < before) return frame->before.sections[size_t(i - cover)].continuesPrevious;
        if (i < before + count) return false;
        if (i < after) return i > before + count;
        return frame->after.sections[size_t(i - after)].continuesPrevious;
    };
    return source;
}

}  // namespace

DocumentSource CalculationReportSource(const ProjectInfo& info, const ReportPiles& piles,
                                       const QString& program) {
    auto frame = std::make_shared<ReportFrame>();
    frame->info = info;
    frame->program = program;
    // The parts around the piles read every pile (the standards used, the layers shared, the
    // conclusion): the piles' results are held, their documents are not.
    frame->piles.reserve(size_t(piles.count));
    for (qsizetype i = 0; i < piles.count; ++i) frame->piles.push_back(piles.pile(i));
    return SourceOfFrame(frame);
}

DocumentSource CalculationReportSource(const ProjectInfo& info, std::vector<ReportPile>&& piles,
                                       const QString& program) {
    auto frame = std::make_shared<ReportFrame>();
    frame->info = info;
    frame->program = program;
    frame->piles = std::move(piles);
    return SourceOfFrame(frame);
}

Document BuildCalculationReport(const ProjectInfo& info, const std::vector<ReportPile>& piles,
                                const QString& program) {
    const DocumentSource source = CalculationReportSource(info, PilesOf(piles), program);
    Document document;
    document.title = source.title;
    document.footerProgram = source.footerProgram;
    document.headerLeft = source.headerLeft;
    document.headerRight = source.headerRight;
    for (qsizetype i = 0; i < source.sectionCount; ++i) document.sections.push_back(*source.section(i));
    return document;
}

}  // namespace ormolan::report
