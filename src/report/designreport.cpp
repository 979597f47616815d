#include "designreport.h"

#include <algorithm>

#include "book/textcolumns.h"
#include "calc/checks.h"
#include "calc/evaluate.h"
#include "calc/numbertext.h"
#include "optimize/loaddesign.h"

namespace ormolan::report {
using namespace Qt::Literals::StringLiterals;
namespace {

Cell C(const QString& text, Alignment align = Alignment::Centre) {
    return {{{text, RunStyle::Normal}}, align};
}
Cell S(QStringView script, Alignment align = Alignment::Centre) {
    return {Script(script), align};
}
Paragraph P(QStringView script) {
    return {Script(script), Alignment::Left, Style::Line};
}

// The sizes of a section as the design table gives them: "1000", "d = 1000，c = 500", "1200 × 800".
QString SizeCell(const CapacityResult& r) {
    switch (r.section) {
        case SectionType::Round:
            return FormatGeneral(r.size1);
        case SectionType::Elliptical:
            return u"d = "_s + FormatGeneral(r.size1) + u"，c = "_s + FormatGeneral(r.size2);
        default:
            return FormatGeneral(r.size1) + u" × "_s + FormatGeneral(r.size2);
    }
}

// The pile's socket and length as the search weighs them: at every borehole of a placed pile
// the longest of each; a pile typed by hand has no length.
double CostSocket(const ReportPile& pile) {
    // The result's hr belongs to one borehole, so it serves only a pile without borehole cases.
    // With cases of hr 1.00 and 1.60 the cost takes 1.60, whichever of them governs Ra.
    if (!pile.onGround || pile.onGround->cases.empty()) return pile.result.hr;
    double hr = 0;
    for (const BoreholeCase& c : pile.onGround->cases) hr = std::max(hr, c.derivation.hr);
    return hr;
}
std::optional<double> Length(const ReportPile& pile) {
    // No value, rather than 0, marks an unknown length: the table prints "-" for it and
    // RelativeCost is handed the empty optional.
    if (!pile.onGround || pile.onGround->cases.empty()) return std::nullopt;
    return pile.onGround->designLength;
}

std::optional<LoadDesignSettings> SettingsOf(const ReportPile& pile) {
    if (!pile.designSettings) return std::nullopt;
    // Not const, so that the settings can be moved out of this local variant below.
    auto read = ReadLoadDesignSettings(*pile.designSettings);
    if (auto* settings = std::get_if<LoadDesignSettings>(&read)) return std::move(*settings);
    return std::nullopt;
}

// A check that was not made still fills its cell, which keeps the row in step with the table's
// columns.
QString Ratio(const std::optional<RatioCheck>& check) {
    return check ? RatioText(check->ratio) : u"-"_s;
}

// The settings' lines, numbered after the method's.
void AddSettings(std::vector<Block>& b, const LoadDesignTexts& texts) {
    const auto read = ReadLoadDesignSettings(texts);
    if (const auto* fault = std::get_if<LoadDesignFault>(&read)) {
        b.emplace_back(P(u"2. 按荷载设计设置有误（"_s + fault->message + u"），相对造价未列出。"_s));
        return;
    }
    const auto& s = std::get<LoadDesignSettings>(read);
    b.emplace_back(
        P(s.keepSize ? u"2. 截面尺寸：保持各桩的尺寸。"_s
                     : u"2. 试算截面尺寸（mm）："_s + DiametersText(s.diameters, s.rectangles) + u"。"_s));
    // The unit is added only for a maximum whose timesD is unset; otherwise SocketMaximumText
    // stands without one.
    b.emplace_back(P(u"3. 嵌岩深度：步长 "_s + FormatGeneral(s.step) +
                     u" m；下限为 0.2d 且不小于 0.2 m，岩面倾斜时 0.4d 且不小于 0.5 m（"_s +
                     kSocketMinimumSource + u"，d 为桩径，矩形桩为短边）；上限为 "_s +
                     SocketMaximumText(s.maximum) + (s.maximum.timesD ? QString() : u" m"_s) +
                     u"，且不超出持力层层底与钻孔孔底。"_s));
    b.emplace_back(
        P(u"4. 相对造价 = w_c·A_p·L + w_r·A_p·h_r，w_c = "_s + FormatGeneral(s.costConcrete) +
          u"（每 m^3 桩身混凝土），w_r = "_s + FormatGeneral(s.costRock) +
          u"（每 m^3 嵌岩钻进）；A_p 以 m^2 计，L、h_r 以 m 计，L 未知时取 h_r。相对造价仅用于比较方案。"_s));
}

}  // namespace

QString DesignedCostText(const ReportPile& pile) {
    const std::optional<LoadDesignSettings> settings = SettingsOf(pile);
    if (!settings) return {};
    // The socket passed is the longest over the boreholes, while the table prints the result's own
    // hr, so with several boreholes the printed hr need not reproduce this cost.
    return FormatFixed(RelativeCost(*settings, pile.result.area, Length(pile), CostSocket(pile)), 15, 2);
}

void AddDesignResults(Document& document, const ProjectInfo& info, const std::vector<ReportPile>& piles) {
    // Points into the caller's vector, which stays unchanged during the call; the order of the
    // piles is kept.
    std::vector<const ReportPile*> designed;
    for (const ReportPile& pile : piles)
        if (pile.designSettings) designed.push_back(&pile);
    // Leaves before a section exists, so a report without designed piles gets no empty page or
    // contents entry.
    if (designed.empty()) return;
    Section section;
    section.orientation = Orientation::Landscape;
    section.headerLeft = info.projectName.isEmpty() ? QString() : u"项目名称："_s + info.projectName;
    section.headerRight =
        QString::fromUtf16(kReportTitle) + u"　"_s + QString::fromUtf16(kDesignResultsTitle);
    auto& b = section.blocks;
    b.emplace_back(Heading{1, QString::fromUtf16(kDesignResultsTitle)});
    b.emplace_back(
        P(u"1. 下列 "_s + QString::number(designed.size()) +
          u" 根基桩的截面尺寸与嵌岩深度按荷载设计：每一试算截面尺寸自嵌岩深度下限起按步长逐一试算至上限，"
          u"取各项验算（N_k ≤ R_a、N_{k,max} ≤ 1.2R_a、N ≤ 桩身承载力，R_a 为采用值）均满足的最短嵌岩深度；"
          u"各截面尺寸中相对造价最低者采用（相同时取桩长较短者，再取尺寸较小者）。"_s));
    // The settings are the project's: every designed pile carries the same.
    AddSettings(b, *designed.front()->designSettings);

    Table table;
    table.style = Style::SummaryTable;
    // Ten shares adding up to 1, in the order of the heading cells; a column added or removed has
    // to change here, in the heading row and in the pile rows together.
    table.widths = {0.10, 0.09, 0.14, 0.08, 0.08, 0.11, 0.09, 0.11, 0.10, 0.10};
    table.rows.push_back({C(u"基桩"_s), C(u"截面"_s), C(u"尺寸 (mm)"_s), S(u"h_r (m)"_s), S(u"L (m)"_s),
                          S(u"R_a (kN)"_s), S(u"N_k / R_a"_s), S(u"N_{k,max} / 1.2R_a"_s),
                          C(u"N / 桩身承载力"_s), C(u"相对造价"_s)});
    for (const ReportPile* pile : designed) {
        const CapacityResult& r = pile->result;
        const std::optional<double> length = Length(*pile);
        const QString cost = DesignedCostText(*pile);
        table.rows.push_back({C(pile->name), C(SectionName(r)), C(SizeCell(r)), C(Fixed2(r.hr)),
                              C(length ? Fixed2(*length) : u"-"_s),
                              C(ReportValueText(AdoptedRa(r), int(pile->design.precision)), Alignment::Right),
                              C(Ratio(r.checks.nk)), C(Ratio(r.checks.nkMax)), C(Ratio(r.checks.n)),
                              C(cost.isEmpty() ? u"-"_s : cost, Alignment::Right)});
    }
    b.emplace_back(std::move(table));
    b.emplace_back(
        P(u"注：h_r、R_a 与比值为桩布置在钻孔上时其控制钻孔（R_a 最小者）的值，L 为各钻孔中最长者；"
          u"R_a 按各桩的计算精度取值。"_s));
    // Moves the blocks away, so b, a reference into this section, must not be used after it.
    document.sections.push_back(std::move(section));
}

}  // namespace ormolan::report
