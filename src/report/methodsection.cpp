/*
 * Writes out, step by step, a JGJ 94-2008 capacity that the pile's result already holds.
 * AddJgj94Section leads: after the formulas it adds Qsk, Qrk, then Quk and Ra, and ends with the
 * comparison, which also closes the short form for a pile the method does not apply to. The step
 * numbers are fixed in the titles, so the order of the calls has to follow them. Results are
 * printed from Jgj94Result and not worked out again; the arithmetic here only changes units and
 * settles how many decimals a factor needs.
 */
#include "methodsection.h"

#include <algorithm>
#include <cmath>

#include "book/textcolumns.h"
#include "calc/jgj94.h"
#include "calc/numbertext.h"
#include "screen/capacityrequest.h"

namespace ormolan::report {
using namespace Qt::Literals::StringLiterals;
namespace {

Cell C(const QString& text, Alignment align = Alignment::Centre) {
    return {{{text, RunStyle::Normal}}, align};
}
Cell S(QStringView script, Alignment align = Alignment::Centre) {
    return {Script(script), align};
}
// The page layout multiplies indent by the font's pixel size, so an indent of 2 is two ems.
Paragraph P(QStringView script, int indent = 0) {
    return {Script(script), Alignment::Left, Style::Line, indent};
}
// A paragraph of plain text (a typed name, a text of the standard with "_" or "^" in it).
Paragraph Plain(const QString& text, int indent = 0) {
    return {{{text, RunStyle::Normal}}, Alignment::Left, Style::Line, indent};
}
Paragraph Bold(const QString& title) {
    return {{{title, RunStyle::Bold}}, Alignment::Left, Style::Line, 0};
}

QString G(double value) {
    return FormatGeneral(value);
}

// As the report's other formulas print their factors: each with the decimals that keep the
// product recomputed from the printed factors within half a unit of its printed last decimal
// (a quarter of a unit a factor: |other| · ½·10^-d ≤ ¼·10^-2), `least` at least, the zeros past
// `least` dropped.
QString Factor(double value, double other, int least) {
    other = std::abs(other);
    // For other = 500, log10(1000) is 3 and the factor gets 5 decimals: an error of half of 10^-5
    // times 500 is 0.0025, the quarter unit allowed. The 1e-9 keeps a logarithm that lands a hair
    // above a whole number from costing one more decimal. A zero, NaN or infinite other has no
    // usable logarithm and falls back to least.
    const int decimals = !(other > 0) || !std::isfinite(other)
                             ? least
                             : std::clamp(2 + int(std::ceil(std::log10(2 * other) - 1e-9)), least, 12);
    QString text = FormatFixed(value, 15, decimals);
    const qsizetype point = text.indexOf(u'.');
    if (point < 0) return text;
    // Zeros are cut from the right but never into the first `least` decimals: with least = 4,
    // "0.785400" becomes "0.7854" and "2.000000" becomes "2.0000".
    qsizetype end = text.size();
    while (end > point + 1 + least && text[end - 1] == u'0') --end;
    // Reached when least is 0 and every decimal was a zero: the bare point goes too.
    if (end == point + 1) --end;
    return text.left(end);
}
QString ForceText(double value, const ReportPile& pile) {
    return ReportValueText(value, int(pile.design.precision));
}
QString Standing(bool beyond) {
    return beyond ? u"超规"_s : u"合规"_s;
}

// One row's reading at hr/d, as the report says it.
QString RowText(const ZetaRowReading& row) {
    const QString name = ZetaRowName(row.row) + u"一行："_s;
    // The order of the tests matters: a reading beyond the row is reported without points, one on
    // a column names x1 alone, and only a reading between two columns uses the second point x2,
    // y2.
    if (row.beyond) return name + ZetaBeyondText(row) + u"（超出表列范围）"_s;
    if (row.onColumn())
        return name + u"h_r/d = "_s + G(row.x1()) + u" 为表列值，ζ_r = "_s + FormatFixed(row.value, 15, 2);
    return name + u"h_r/d = "_s + Fixed4(row.hrOverD) + u" 在 ("_s + G(row.x1()) + u", "_s +
           FormatFixed(row.y1(), 15, 2) + u")→("_s + G(row.x2()) + u", "_s + FormatFixed(row.y2(), 15, 2) +
           u") 之间线性内插：ζ_r = "_s + Fixed4(row.value);
}

// The soil layers above the rock and Qsk.
void AddQsk(std::vector<Block>& b, const ReportPile& pile, const Jgj94Result& j) {
    b.emplace_back(Bold(u"（1）桩周土总极限侧阻力 Qsk"_s));
    // Both early returns still print a Qsk of 0.00, so the first term of Quk further down is
    // accounted for.
    if (!j.soilCounted) {
        b.emplace_back(P(u"Q_{sk} = 0.00 kN（未计入土层侧阻力）"_s));
        return;
    }
    const std::vector<SoilLayerResult>& soil = pile.result.checks.soil;  // the same rows, u = μs
    if (soil.empty()) {
        b.emplace_back(P(u"Q_{sk} = 0.00 kN（未填写土层）"_s));
        return;
    }
    Table table;
    table.widths = {0.10, 0.26, 0.14, 0.16, 0.34};
    table.rows.push_back({C(u"土层"_s), C(u"土层名称"_s), S(u"l_i (m)"_s), S(u"q_{sik} (kPa)"_s),
                          S(u"Q_{ski} = u·q_{sik}·l_i (kN)"_s)});
    QString terms;
    for (std::size_t i = 0; i < soil.size(); ++i) {
        const SoilLayerResult& l = soil[i];
        // Names come from the design's rows, matched by position with the result's; a result row
        // past their end gets a dash instead of an access out of bounds.
        const QString name = i < pile.design.checks.soil.size() ? pile.design.checks.soil[i].name : QString();
        table.rows.push_back({C(QString::number(i + 1)), C(name.isEmpty() ? u"-"_s : name),
                              C(Fixed2(l.thickness)), C(Fixed2(l.qsis), Alignment::Right),
                              C(Fixed2(l.qssi), Alignment::Right)});
        if (i > 0) terms += u" + "_s;
        terms += Fixed2(l.qsis) + u" × "_s + Fixed2(l.thickness);
    }
    b.emplace_back(table);
    // Brackets are needed only around a sum: one layer prints as u × 50.00 × 3.00, two as u ×
    // (50.00 × 3.00 + 60.00 × 2.00).
    const bool several = soil.size() > 1;
    double sum = 0;
    // Serves only to choose the decimals of the perimeter; the total printed is j.qsk. For 50 × 3
    // + 60 × 2 = 270, log10(540) rounds up to 3, so the perimeter gets 5 decimals, the fifth
    // dropped if it is a zero.
    for (const SoilLayerResult& l : soil) sum += l.qsis * l.thickness;
    b.emplace_back(P(u"Q_{sk} = u·Σ q_{sik}·l_i = "_s + Factor(j.perimeter / 1000, sum, 4) + u" × "_s +
                     (several ? u"("_s : QString()) + terms + (several ? u")"_s : QString()) + u" = "_s +
                     Fixed2(j.qsk) +
                     u" kN　（式 5.3.9-2，u 取桩身周长，q_{sik} 为土层的极限侧阻力标准值）"_s));
}

// hr/d, frk, ζr with its source and factor, Qrk.
void AddQrk(std::vector<Block>& b, const Jgj94Result& j) {
    b.emplace_back(Bold(u"（2）嵌岩段总极限阻力 Qrk"_s));
    // Lengths of the section are held in millimetres and printed in metres: 1000 becomes 1.
    const QString d = G(j.d / 1000);
    b.emplace_back(P(u"h_r = "_s + Fixed2(j.hr) + u" m（嵌岩段各层之和），d = "_s + d + u" m，h_r/d = "_s +
                     Fixed2(j.hr) + u" / "_s + d + u" = "_s + Fixed4(j.hrOverD)));
    b.emplace_back(
        Plain(FrkChoiceText(j) +
              (j.rockLayers > 1 ? u"（第 "_s + QString::number(j.frkLayer) + u" 层）"_s : QString())));
    for (const QString& line : ZetaSourceTexts(j)) b.emplace_back(P(line, 2));
    // An exact comparison: only a factor of precisely 1.0 leaves the table's value as the final
    // ζr. With another factor the product is shown and the table's note is added to explain it.
    if (j.factor == 1.0) {
        // The process is looked up by its enum number, so the enum and ProcessItems have to stay
        // in step.
        b.emplace_back(P(u"成桩工艺："_s + ProcessItems().value(int(j.process)) + u"，ζ_r = "_s +
                         Fixed4(j.table.value) + u"（表列值）"_s));
    } else {
        b.emplace_back(P(u"成桩工艺："_s + ProcessItems().value(int(j.process)) + u"，ζ_r = "_s +
                         FormatFixed(j.factor, 15, 1) + u" × "_s + Fixed4(j.table.value) + u" = "_s +
                         Fixed4(j.zetaR)));
        b.emplace_back(Plain(u"表5.3.9注："_s + kProcessNote, 2));
    }
    // MPa to kPa and mm² to m², so that the product comes out in kN: 20 MPa is 20000 kPa, and
    // 785398 mm² is 0.785398 m².
    const double frk = j.frk * 1000, ap = j.area / 1e6;
    // Each rounded factor is given the product of the other two as its counterpart. With
    // f_{rk}·A_p = 20000 × 0.785398 ≈ 15708, log10(31416) rounds up to 5 and ζ_r may take 7
    // decimals.
    b.emplace_back(P(u"Q_{rk} = ζ_r·f_{rk}·A_p = "_s + Factor(j.zetaR, frk * ap, 4) + u" × "_s + G(frk) +
                     u" × "_s + Factor(ap, j.zetaR * frk, 4) + u" = "_s + Fixed2(j.qrk) +
                     u" kN　（式 5.3.9-3，f_{rk} 以 kPa 计）"_s));
}

// Both methods side by side, the adopted one marked.
void AddComparison(std::vector<Block>& b, const ReportPile& pile) {
    const CapacityResult& r = pile.result;
    // Dereferenced without a test: the caller must have made sure that the result exists.
    const Jgj94Result& j = *r.jgj94;
    b.emplace_back(Bold(u"（4）两种方法的比较"_s));
    Table table;
    table.widths = {0.18, 0.26, 0.16, 0.16, 0.12, 0.12};
    table.rows.push_back(
        {C(u"方法"_s), C(u"依据"_s), S(u"Q_u (kN)"_s), S(u"R_a (kN)"_s), C(u"判定"_s), C(u"采用"_s)});
    // One flag drives the last column of both rows, so exactly one of them is marked as adopted.
    const bool jgj94 = r.adopted.method == CapacityMethod::Jgj94;
    table.rows.push_back({C(u"JGJ/T 72-2017"_s), C(u"第8.3.12条、第8.3.9条"_s),
                          C(Fixed2(r.qu), Alignment::Right), C(Fixed2(r.ra), Alignment::Right),
                          C(Standing(r.beyondStandardCount > 0)), C(jgj94 ? QString() : u"采用"_s)});
    // Also reached when the method does not apply; its figures are then replaced by dashes, so
    // that no number stands in the table for a method that gave none.
    table.rows.push_back({C(u"JGJ 94-2008"_s), C(u"第5.3.9条、第5.2.2条"_s),
                          C(j.applies() ? Fixed2(j.quk) : u"-"_s, Alignment::Right),
                          C(j.applies() ? Fixed2(j.ra) : u"-"_s, Alignment::Right),
                          C(j.applies() ? Standing(j.beyond()) : u"不适用"_s),
                          C(jgj94 ? u"采用"_s : QString())});
    b.emplace_back(table);
    // The adopted value appears twice: with two decimals, then rounded to the pile's own
    // precision.
    b.emplace_back(P(u"采用："_s + AdoptionText(r.adopted) + u"，R_a = "_s + Fixed2(r.adopted.ra) +
                     u" kN（按计算精度 "_s + ForceText(r.adopted.ra, pile) + u" kN）"_s));
}

}  // namespace

QStringList ZetaSourceTexts(const Jgj94Result& j) {
    const ZetaReading& z = j.table;
    const QString frk = G(z.frk) + u" MPa"_s;
    QStringList out;
    switch (z.band) {
        case RockBand::Soft:
            out << u"f_{rk} = "_s + frk + u" ≤ 15 MPa，按表5.3.9极软岩、软岩一行取值"_s;
            break;
        case RockBand::Hard:
            out << u"f_{rk} = "_s + frk + u" > 30 MPa，按表5.3.9较硬岩、坚硬岩一行取值"_s;
            break;
        case RockBand::Between:
            out << u"15 MPa < f_{rk} = "_s + frk + u" ≤ 30 MPa，介于两行之间，按 f_{rk} 内插"_s;
            break;
    }
    // The row readings come before the result line, so each value used in the interpolation has
    // already been explained.
    if (z.soft) out << RowText(*z.soft);
    if (z.hard) out << RowText(*z.hard);
    // The formula needs both rows; in the other cases the value is simply stated. With f_{rk} =
    // 21, a soft row of 0.80 and a hard row of 0.60, it reads 0.80 + (21 - 15) / 15 × (0.60 -
    // 0.80) = 0.72. The value printed at the end is z.value, not a fresh calculation.
    if (z.band == RockBand::Between && z.soft && z.hard) {
        out << u"ζ_r = ζ_{软} + (f_{rk} - 15) / (30 - 15) × (ζ_{硬} - ζ_{软}) = "_s + Fixed4(z.soft->value) +
                   u" + ("_s + G(z.frk) + u" - 15) / 15 × ("_s + Fixed4(z.hard->value) + u" - "_s +
                   Fixed4(z.soft->value) + u") = "_s + Fixed4(z.value);
    } else {
        out << u"表5.3.9：ζ_r = "_s + Fixed4(z.value);
    }
    return out;
}

void AddJgj94Section(std::vector<Block>& b, const ReportPile& pile, int number) {
    const CapacityResult& r = pile.result;
    if (!r.jgj94) return;
    const Jgj94Result& j = *r.jgj94;
    b.emplace_back(Heading{2, QString::number(number) + u' ' + QString::fromUtf16(kJgj94SectionTitle)});
    b.emplace_back(Plain(kJgj94Principle + u"（"_s + kJgj94Source + u"）："_s));
    b.emplace_back(
        P(u"Q_{uk} = Q_{sk} + Q_{rk}　(5.3.9-1)，Q_{sk} = u·Σ q_{sik}·l_i　(5.3.9-2)，"
          u"Q_{rk} = ζ_r·f_{rk}·A_p　(5.3.9-3)"_s));
    // The steps are skipped because they would print figures the method does not stand behind; the
    // comparison is still added, so the adopted method is named in either case.
    if (!j.applies()) {
        b.emplace_back(Plain(u"不适用："_s + Jgj94InapplicableText(j) + u"。"_s));
        AddComparison(b, pile);
        return;
    }
    AddQsk(b, pile, j);
    AddQrk(b, j);
    b.emplace_back(Bold(u"（3）单桩竖向极限承载力标准值与特征值"_s));
    b.emplace_back(P(u"Q_{uk} = Q_{sk} + Q_{rk} = "_s + Fixed2(j.qsk) + u" + "_s + Fixed2(j.qrk) + u" = "_s +
                     Fixed2(j.quk) + u" kN　（式 5.3.9-1）"_s));
    b.emplace_back(P(u"R_a = Q_{uk} / K = "_s + Fixed2(j.quk) + u" / "_s + Fixed2(j.safetyFactor) + u" = "_s +
                     Fixed2(j.ra) + u" kN　（"_s + kJgj94SafetySource + u"，K = 2）"_s));
    // Being beyond the table does not stop the calculation: the figures above stay, and this
    // paragraph qualifies them. It is built by hand because it mixes a bold and a normal run,
    // which the helpers above cannot do.
    if (j.beyond()) {
        Paragraph beyond{
            {{u"超出表列范围："_s, RunStyle::Bold}, {ZetaBeyondTexts(j.table) + u"，按本方法为超规。"_s}}};
        beyond.style = Style::Line;
        b.emplace_back(beyond);
    }
    AddComparison(b, pile);
}

}  // namespace ormolan::report
