#include "reportparts.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "book/textcolumns.h"
#include "calc/checks.h"
#include "calc/conclusion.h"
#include "calc/numbertext.h"
#include "calc/terms.h"
#include "report/groundreport.h"
#include "screen/capacityrequest.h"

namespace ormolan::report {
using namespace Qt::Literals::StringLiterals;
namespace {

Paragraph P(QStringView script, int indent = 0) {
    return {Script(script), Alignment::Left, Style::Line, indent};
}
Cell C(const QString& text, Alignment align = Alignment::Centre) {
    return {{{text, RunStyle::Normal}}, align};
}
Cell S(QStringView script, Alignment align = Alignment::Centre) {
    return {Script(script), align};
}

// A text as typed (a name, the overview): never read for subscripts.
Paragraph Typed(const QString& text, int indent = 0) {
    return {{{text, RunStyle::Normal}}, Alignment::Left, Style::Line, indent};
}

Section PartSection(const ProjectInfo& info, const QString& part) {
    Section section;
    section.headerLeft = info.projectName.isEmpty() ? QString() : u"项目名称："_s + info.projectName;
    section.headerRight = QString::fromUtf16(kReportTitle) + u"　"_s + part;
    return section;
}

bool Interpolating(const ReportPile& pile) {
    return pile.design.mode != ResistanceMode::Specified;
}

// ---- the standards -------------------------------------------------------------------------

struct Uses {
    bool load = false, body = false, strengths = false, concrete = false, axialSteel = false;
    bool socket = false, soil = false;
    bool jgj94 = false;  // a pile adopts or compares JGJ 94-2008 article 5.3.9
};
Uses UsesOf(const std::vector<ReportPile>& piles) {
    Uses uses;
    for (const ReportPile& pile : piles) {
        uses.jgj94 = uses.jgj94 || pile.result.jgj94.has_value();
        // Every pile's 判定 gives its socket-depth hint, checks or not.
        uses.socket =
            uses.socket || ChecksOf(pile.result, pile.design.precision).socket.hint != SocketHint::None;
        uses.socket = uses.socket || pile.designSettings;  // its socket's bounds (设计结果)
        const ChecksResult& c = pile.result.checks;
        if (!c.evaluated) continue;
        const auto has = [&c](CheckFault fault) {
            return std::find(c.faults.begin(), c.faults.end(), fault) != c.faults.end();
        };
        uses.load =
            uses.load || c.nk || c.nkMax || has(CheckFault::NkMaxWithoutNk) || has(CheckFault::NkMaxBelowNk);
        uses.concrete = uses.concrete || has(CheckFault::ConcreteBelowC25);
        uses.body = uses.body || c.bodyRequested || uses.concrete || has(CheckFault::SpiralWithoutAs);
        // The body's strengths are printed when its capacity is found for N.
        const bool strengths = c.bodyRequested && c.body.made && !c.bodyNotApplicable;
        uses.strengths = uses.strengths || strengths;
        uses.axialSteel = uses.axialSteel || (strengths && c.body.spiralTerm && c.body.axialCap);
        uses.soil = uses.soil || c.soilCounted;
    }
    return uses;
}

// ---- the layers of the project -------------------------------------------------------------

// A row of a layer table: its cells (but the piles) and the piles that have such a layer.
struct LayerRow {
    QStringList cells;
    std::vector<const ReportPile*> piles;
};
// Rows in the order their first pile and layer meet them, one for each distinct set of cells.
class LayerRows {
  public:
    void Add(const QStringList& cells, const ReportPile* pile) {
        auto found = index_.find(cells);
        if (found == index_.end()) {
            found = index_.emplace(cells, rows_.size()).first;
            rows_.push_back({cells, {}});
        }
        std::vector<const ReportPile*>& piles = rows_[found->second].piles;
        if (piles.empty() || piles.back() != pile) piles.push_back(pile);
    }
    const std::vector<LayerRow>& rows() const { return rows_; }

  private:
    std::map<QStringList, size_t> index_;
    std::vector<LayerRow> rows_;
};

// The cells of rock layer `i` of a pile: the inputs its mode and basis read, how the values
// were chosen, and the qpr and qsir used.
QStringList RockCells(const ReportPile& pile, size_t i) {
    const LayerDesign& d = pile.design.layers[i];
    const LayerResult& l = pile.result.layers[i];
    const bool interpolating = Interpolating(pile);
    const InterpolationBasis basis = pile.design.basis;
    const bool byWeathering = interpolating && basis != InterpolationBasis::RockStrength;
    QString integrity = u"-"_s;
    if (byWeathering && basis == InterpolationBasis::WeatheringAndIndex)
        integrity = u"K_v = "_s + FormatGeneral(d.integrityIndex);
    else if (byWeathering && d.integrity)
        integrity = IntegrityText(*d.integrity);
    QString chosen = ModeItems().value(int(pile.design.mode));
    if (interpolating) chosen += u"，"_s + BasisItems().value(int(basis));
    if (interpolating && l.endCoefficient) chosen += u"，端阻乘 "_s + Fixed2(*l.endCoefficient);
    return {byWeathering && d.weathering ? WeatheringText(*d.weathering) : u"-"_s,
            integrity,
            interpolating && basis == InterpolationBasis::RockStrength ? Fixed2(d.frk) : u"-"_s,
            chosen,
            Fixed2(l.usedQpr),
            Fixed2(l.usedQsir)};
}

void AddLayersOfTheProject(std::vector<Block>& b, const std::vector<ReportPile>& piles) {
    LayerRows soil, rock;
    for (const ReportPile& pile : piles) {
        const ChecksResult& c = pile.result.checks;
        if (c.evaluated && c.soilCounted)
            for (size_t i = 0; i < c.soil.size(); ++i) {
                const QString name =
                    i < pile.design.checks.soil.size() ? pile.design.checks.soil[i].name : QString();
                soil.Add({name.isEmpty() ? u"-"_s : name, Fixed2(c.soil[i].qsis)}, &pile);
            }
        for (size_t i = 0; i < pile.result.layers.size() && i < pile.design.layers.size(); ++i)
            rock.Add(RockCells(pile, i), &pile);
    }
    b.emplace_back(
        P(u"各桩计算采用的土层与岩层参数如下：参数相同的土层或岩层列为一行，注明采用它的基桩；"
          u"各层厚度与嵌岩长度见各桩的计算。"_s));
    if (!soil.rows().empty()) {
        b.emplace_back(
            Paragraph{{{u"土层（计入土层侧阻力 "_s}, {u"Q"_s}, {u"ss"_s, RunStyle::Subscript}, {u"）"_s}},
                      Alignment::Left,
                      Style::Line});
        Table table;
        table.widths = {0.08, 0.30, 0.18, 0.44};
        table.rows.push_back({C(u"序号"_s), C(u"土层名称"_s), S(u"q_{sik} (kPa)"_s), C(u"基桩"_s)});
        int n = 0;
        for (const LayerRow& row : soil.rows())
            table.rows.push_back({C(QString::number(++n)), C(row.cells[0]), C(row.cells[1], Alignment::Right),
                                  C(PileNames(row.piles, piles), Alignment::Left)});
        b.emplace_back(table);
    }
    b.emplace_back(Paragraph{{{u"嵌岩段岩层"_s}}, Alignment::Left, Style::Line});
    Table table;
    table.widths = {0.06, 0.08, 0.12, 0.09, 0.22, 0.10, 0.10, 0.23};
    table.rows.push_back({C(u"序号"_s), C(u"风化程度"_s), C(u"完整程度"_s), S(u"f_{rk} (MPa)"_s),
                          C(u"取值方式"_s), S(u"q_{pr} (kPa)"_s), S(u"q_{sir} (kPa)"_s), C(u"基桩"_s)});
    int n = 0;
    for (const LayerRow& row : rock.rows())
        table.rows.push_back({C(QString::number(++n)), C(row.cells[0]), S(row.cells[1]), C(row.cells[2]),
                              C(row.cells[3], Alignment::Left), C(row.cells[4], Alignment::Right),
                              C(row.cells[5], Alignment::Right),
                              C(PileNames(row.piles, piles), Alignment::Left)});
    b.emplace_back(table);
    b.emplace_back(P(u"注：q_{pr}、q_{sir} 为计算采用值；各桩的桩端阻力取其最下一层岩层的 q_{pr}。"_s));
}

// ---- the sketch ----------------------------------------------------------------------------

constexpr double kSketchWidth = 66, kSketchHeight = 92;  // mm
constexpr double kTop = 5, kBottomText = 7, kBelowTip = 8, kCover = 14;
// The levels end clear of the socket's dimension (its ticks reach from 13 to 15 mm).
constexpr double kStrataLeft = 16, kStrataRight = 40, kLabelLeft = 42, kLevelRight = 12.5;
constexpr double kTextPoints = 6;
constexpr double kLabelGap = 2.7;  // mm between the middles of two labels

struct Band {
    QString label;
    QString second;        // the label's second line where it does not fit on one
    double thickness = 0;  // m
    bool rock = false;
    bool counted = true;  // a soil without side resistance is drawn lighter
};

struct Sketch {
    std::vector<Band> bands;   // top down: the soil counted, then the rock layers
    bool soil = false;         // the soil above the rock is drawn to scale
    int scale = 100;           // 1:scale vertically
    double perMetre = 10;      // mm of the drawing a metre
    double pileWidth = 0;      // mm
    bool widthToScale = true;  // the pile's width at the same scale
    double top = kTop;         // where the bands start (below the cover of soil when not counted)
};

// The pile's width as a section seen from the side: d, d + c, or the longer side.
double SideWidth(const CapacityResult& r) {
    switch (r.section) {
        case SectionType::Round:
            return r.size1;
        case SectionType::Elliptical:
            return r.size1 + r.size2;
        default:
            return std::max(r.size1, r.size2);
    }
}

// A label no wider than `columns` display columns: the name and the rest on one line, or the
// name on the first and the rest on the second; a name too long even for a line of its own
// is cut with "…".
Band Labelled(const QString& name, const QString& rest, int columns, double thickness, bool rock) {
    Band band{name + rest, QString(), thickness, rock};
    if (DisplayWidth(band.label) <= columns) return band;
    QString cut = name;
    while (!cut.isEmpty() && DisplayWidth(cut) > columns) cut.chop(1);
    if (cut.size() < name.size() && !cut.isEmpty()) cut.back() = u'…';
    band.label = cut;
    band.second = rest.trimmed();
    return band;
}

Sketch SketchOf(const ReportPile& pile) {
    Sketch s;
    const CapacityResult& r = pile.result;
    const ChecksResult& c = r.checks;
    const double columns = (kSketchWidth - kLabelLeft) / (kTextPoints * 25.4 / 72 * 0.55);
    s.soil = c.evaluated && c.soilCounted && !c.soil.empty();
    // The soil the pile crosses without side resistance (the ground's), in its place.
    const auto uncounted = [&](size_t before) {
        for (const ReportPile::Uncounted& u : pile.uncounted)
            if (u.before == before) {
                Band band = Labelled(u.name + u"（不计侧阻力）"_s, u" l = "_s + Fixed2(u.thickness) + u" m"_s,
                                     int(columns), u.thickness, false);
                band.counted = false;
                s.bands.push_back(band);
            }
    };
    if (s.soil) {
        for (size_t i = 0; i < c.soil.size(); ++i) {
            uncounted(i);
            const QString name =
                i < pile.design.checks.soil.size() ? pile.design.checks.soil[i].name : QString();
            const QString rest = u" l = "_s + Fixed2(c.soil[i].thickness) + u" m"_s;
            s.bands.push_back(Labelled(name.isEmpty() ? u"土层"_s + QString::number(i + 1) : name, rest,
                                       int(columns), c.soil[i].thickness, false));
        }
        uncounted(c.soil.size());
    }
    for (size_t i = 0; i < r.layers.size(); ++i) {
        // A rock layer named by the command line's name column shows its name.
        const QString name = i < pile.design.layers.size() ? pile.design.layers[i].name : QString();
        const QString rest = u" lr = "_s + Fixed2(r.layers[i].lr) + u" m"_s;
        s.bands.push_back(Labelled(name.isEmpty() ? u"岩层"_s + QString::number(i + 1) : name, rest,
                                   int(columns), r.layers[i].lr, true));
    }
    s.top = kTop + (s.soil ? 0 : kCover);
    double depth = 0;
    for (const Band& band : s.bands) depth += band.thickness;
    const double room = kSketchHeight - s.top - kBelowTip - kBottomText;
    // The drawing's scales in use (1:150, 1:300 and 1:400 among them), so that a pile of 20 m
    // fills its sketch and keeps its width to scale rather than halved at 1:500.
    static constexpr int kScales[] = {20,  50,  100,  150,  200,  250,  300,
                                      400, 500, 1000, 2000, 2500, 5000, 10000};
    s.scale = kScales[std::size(kScales) - 1];
    for (const int scale : kScales)
        if (depth * 1000 / scale <= room) {
            s.scale = scale;
            break;
        }
    s.perMetre = 1000.0 / s.scale;
    s.pileWidth = SideWidth(r) / 1000 * s.perMetre;
    s.widthToScale = s.pileWidth >= 2.5 && s.pileWidth <= kStrataRight - kStrataLeft - 8;
    if (!s.widthToScale) s.pileWidth = std::clamp(s.pileWidth, 4.0, 12.0);
    return s;
}

// Labels down a column, each as near its place as the others leave it, none above `top` or
// below `bottom`: the y of each label's middle. A label of two lines (`lines`, one when not
// given) takes the room of two.
std::vector<double> Spread(const std::vector<double>& wanted, double top, double bottom,
                           const std::vector<int>& lines = {}) {
    std::vector<double> y(wanted);
    const auto half = [&](size_t i) { return kLabelGap / 2 * (i < lines.size() ? lines[i] : 1); };
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = std::max(y[i], i == 0 ? top + half(i) - kLabelGap / 2 : y[i - 1] + half(i - 1) + half(i));
    for (size_t i = y.size(); i-- > 0;)
        y[i] = std::min(
            y[i], i + 1 == y.size() ? bottom - half(i) + kLabelGap / 2 : y[i + 1] - half(i + 1) - half(i));
    return y;
}

// Diagonal hatching of a rectangle, lines "/" `step` apart.
void Hatch(Drawing& d, const QRectF& rect, double step) {
    // Only within the drawing: a socket far longer than the largest scale holds (a finite lr
    // of 1e10 m) runs below it, and its hatching would be lines without end.
    const double x0 = rect.left(), x1 = rect.right(), y0 = std::max(rect.top(), 0.0),
                 y1 = std::min(rect.bottom(), kSketchHeight);
    if (!(y1 > y0)) return;
    for (double k = x0 + y0 + step / 2; k < x1 + y1; k += step) {
        const double from = std::max(x0, k - y1), to = std::min(x1, k - y0);
        if (to - from > 0.05)
            d.items.emplace_back(DrawingLine{QPointF(from, k - from), QPointF(to, k - to), 0.12});
    }
}

void Text(Drawing& d, double x, double y, const QString& text, Alignment align) {
    d.items.emplace_back(DrawingText{QPointF(x, y), text, kTextPoints, align});
}

}  // namespace

// ---- the parts -----------------------------------------------------------------------------

void AddContents(Document& document, const ProjectInfo& info) {
    Section section = PartSection(info, u"目录"_s);
    section.blocks = {Heading{1, u"目录"_s, false}, Contents{}};
    document.sections.push_back(std::move(section));
}

QStringList StandardsUsed(const std::vector<ReportPile>& piles) {
    const Uses uses = UsesOf(piles);
    QStringList out{u"《高层建筑岩土工程勘察标准》(JGJ/T 72-2017)：第 8.3.12 条（单桩竖向极限承载力 Q_u"_s +
                    (uses.soil ? u"，含土层侧阻力 Q_{ss}"_s : QString()) +
                    u"），第 8.3.9 条（R_a = Q_u / K，K = 2.00）"_s};
    if (uses.load || uses.body || uses.socket || uses.jgj94) {
        QStringList articles;
        if (uses.jgj94)
            articles << u"第 5.3.9 条（嵌岩桩单桩竖向极限承载力 Q_{uk} = Q_{sk} + Q_{rk}）"_s
                     << u"第 5.2.2 条（R_a = Q_{uk} / K，K = 2）"_s;
        if (uses.load) articles << u"第 5.2.1 条（单桩竖向承载力验算）"_s;
        if (uses.body)
            articles << u"第 5.8.2 条（桩身受压承载力）"_s << u"第 5.8.3 条（ψ_c）"_s
                     << u"第 5.8.4 条（稳定系数 φ）"_s;
        if (uses.concrete) articles << u"第 4.1.2 条（桩身混凝土强度等级）"_s;
        if (uses.socket) articles << u"第 3.3.3 条（嵌岩深度）"_s;
        out << u"《建筑桩基技术规范》(JGJ 94-2008)："_s + articles.join(u"，"_s);
    }
    if (uses.strengths)
        out << u"GB 50010-2010（2015年版）：表 4.1.4-1（f_c），表 4.2.3-1（f_y'）"_s +
                   (uses.axialSteel ? u"，第 4.2.3 条（轴心受压构件 HRB500 的 f_y'）"_s : QString());
    return out;
}

void AddGeneralParts(Document& document, const ProjectInfo& info, const std::vector<ReportPile>& piles) {
    Section section = PartSection(info, u"总说明"_s);
    auto& b = section.blocks;

    b.emplace_back(Heading{1, u"1 工程概况"_s});
    const QStringList overview = info.overview.split(u'\n', Qt::SkipEmptyParts);
    if (overview.isEmpty()) b.emplace_back(Typed(u"（项目信息中未填写工程概况）"_s));
    for (const QString& line : overview) b.emplace_back(Typed(u"　　"_s + line.trimmed()));
    std::map<QString, int> kinds;
    QStringList order;
    for (const ReportPile& pile : piles) {
        const QString kind = SectionName(pile.result);
        if (kinds[kind]++ == 0) order << kind;
    }
    QStringList counts;
    for (const QString& kind : order) counts << kind + u" "_s + QString::number(kinds[kind]) + u" 根"_s;
    b.emplace_back(Typed(u"　　本计算书计算嵌岩灌注桩 "_s + QString::number(piles.size()) + u" 根"_s +
                         (counts.isEmpty() ? QString() : u"（"_s + counts.join(u"，"_s) + u"）"_s) +
                         u"的单桩竖向承载力。"_s));

    b.emplace_back(Heading{1, u"2 设计依据"_s});
    const QStringList standards = StandardsUsed(piles);
    int n = 0;
    for (const QString& standard : standards) b.emplace_back(P(QString::number(++n) + u". "_s + standard));
    QString survey;
    if (info.surveyReport.isEmpty() && info.surveyReportNumber.isEmpty()) {
        survey = u"岩土工程勘察报告：（项目信息中未填写勘察报告）"_s;
    } else {
        const QString name = info.surveyReport.startsWith(u'《') || info.surveyReport.isEmpty()
                                 ? info.surveyReport
                                 : u"《"_s + info.surveyReport + u"》"_s;
        survey = u"岩土工程勘察报告："_s + name +
                 (info.surveyReportNumber.isEmpty() ? QString()
                                                    : u"（编号："_s + info.surveyReportNumber + u"）"_s);
    }
    b.emplace_back(Typed(QString::number(++n) + u". "_s + survey));

    b.emplace_back(Heading{1, u"3 计算参数"_s});
    AddLayersOfTheProject(b, piles);
    AddGroundParameters(b, piles);
    document.sections.push_back(std::move(section));
}

void AddConclusion(Document& document, const ProjectInfo& info, const std::vector<ReportPile>& piles) {
    Section section = PartSection(info, u"结论"_s);
    auto& b = section.blocks;
    b.emplace_back(Heading{1, u"结论"_s});
    std::vector<const ReportPile*> beyond, checked, failed;
    // Each pile judged by the method whose Ra it adopts (JGJ/T 72-2017 unless it uses JGJ 94-2008).
    const bool jgj94 = UsesOf(piles).jgj94;
    for (const ReportPile& pile : piles) {
        if (AdoptedBeyond(pile.result)) beyond.push_back(&pile);
        // Each pile by its conclusion: a check refused for its inputs does not satisfy either.
        const ChecksVerdict verdict = ConclusionOf(pile.result).checks;
        if (verdict != ChecksVerdict::NotChecked) checked.push_back(&pile);
        if (verdict == ChecksVerdict::NotSatisfied) failed.push_back(&pile);
    }
    const auto named = [&](const std::vector<const ReportPile*>& which) {
        return which.empty() ? QString() : u"（"_s + PileNames(which, piles) + u"）"_s;
    };
    const int count = int(piles.size());
    b.emplace_back(
        P(u"1. 本计算书共计算基桩 "_s + QString::number(count) +
          (jgj94 ? u" 根，按各桩采用的方法（JGJ/T 72-2017 第 8.3.12 条、第 8.3.9 条，或 JGJ 94-2008 "
                   u"第 5.3.9 条、第 5.2.2 条）取值：合规 "_s
                 : u" 根，按 JGJ/T 72-2017 第 8.3.12 条、第 8.3.9 条取值：合规 "_s) +
          QString::number(count - int(beyond.size())) + u" 根，超规 "_s + QString::number(beyond.size()) +
          u" 根"_s + named(beyond) + u"。"_s));
    if (checked.empty()) {
        b.emplace_back(P(u"2. 各桩均未作验算（单桩竖向承载力、桩身受压承载力）。"_s));
    } else {
        b.emplace_back(P(u"2. 作验算的基桩 "_s + QString::number(checked.size()) + u" 根：满足 "_s +
                         QString::number(checked.size() - failed.size()) + u" 根，不满足 "_s +
                         QString::number(failed.size()) + u" 根"_s + named(failed) + u"；未作验算 "_s +
                         QString::number(count - int(checked.size())) + u" 根。"_s));
    }
    if (beyond.empty() && failed.empty()) {
        b.emplace_back(
            P(u"全部基桩合规"_s + (checked.empty() ? QString() : u"，所作验算均满足"_s) + u"。"_s));
    } else {
        b.emplace_back(P(u"超规或验算不满足的基桩："_s));
        Table table;
        table.widths = {0.10, 0.11, 0.27, 0.52};
        table.rows.push_back({C(u"基桩"_s), S(u"R_a (kN)"_s), C(u"判定"_s), C(u"原因"_s)});
        for (const ReportPile& pile : piles) {
            const bool isBeyond = AdoptedBeyond(pile.result);
            const bool isFailed = std::find(failed.begin(), failed.end(), &pile) != failed.end();
            if (!isBeyond && !isFailed) continue;
            QStringList reasons;
            if (isFailed) reasons << u"验算："_s + ChecksVerdictText(ConclusionOf(pile.result));
            // The reasons beyond the standard: up to two in full, else the first and their count.
            const bool byJgj94 = pile.result.jgj94 && pile.result.adopted.method == CapacityMethod::Jgj94;
            const QStringList beyondReasons =
                byJgj94
                    ? (isBeyond ? QStringList{u"JGJ 94-2008："_s + ZetaBeyondTexts(pile.result.jgj94->table)}
                                : QStringList{})
                    : BeyondStandardTexts(pile);
            if (beyondReasons.size() <= 2)
                reasons << beyondReasons;
            else
                reasons << beyondReasons.front() + u"等 "_s + QString::number(beyondReasons.size()) +
                               u" 项（见该桩的“判定”）"_s;
            table.rows.push_back(
                {C(pile.name),
                 C(ReportValueText(AdoptedRa(pile.result), int(pile.design.precision)), Alignment::Right),
                 C(ConclusionText(ConclusionOf(pile.result))), S(reasons.join(u"；"_s), Alignment::Left)});
        }
        b.emplace_back(table);
    }
    // The report's last line: the conclusion of every pile, as the command line says it too.
    b.emplace_back(P(OverallConclusion(piles)));
    document.sections.push_back(std::move(section));
}

QString PileNames(const std::vector<const ReportPile*>& piles, const std::vector<ReportPile>& all) {
    if (!all.empty() && piles.size() == all.size()) return u"全部基桩"_s;
    QStringList parts;
    for (size_t i = 0; i < piles.size();) {
        size_t j = i;
        // A run: piles next to each other in the report.
        while (j + 1 < piles.size() && piles[j + 1] == piles[j] + 1) ++j;
        if (j - i >= 2) {
            parts << piles[i]->name + u"～"_s + piles[j]->name;
        } else {
            for (size_t k = i; k <= j; ++k) parts << piles[k]->name;
        }
        i = j + 1;
    }
    return parts.join(u"、"_s);
}

Drawing PileDrawing(const ReportPile& pile) {
    const Sketch s = SketchOf(pile);
    const CapacityResult& r = pile.result;
    Drawing d;
    d.widthMm = kSketchWidth;
    d.heightMm = kSketchHeight;
    const double pileLeft = (kStrataLeft + kStrataRight - s.pileWidth) / 2,
                 pileRight = pileLeft + s.pileWidth;
    const double centre = (kStrataLeft + kStrataRight) / 2;

    // The ground: the soil above the rock (its cover when not counted), the layers, the rock
    // below the tip.
    std::vector<double> boundaries{s.top};
    for (const Band& band : s.bands) boundaries.push_back(boundaries.back() + band.thickness * s.perMetre);
    const double tip = boundaries.back();
    std::vector<double> wanted;
    std::vector<QString> labels, seconds;
    if (!s.soil) {
        d.items.emplace_back(DrawingRect{QRectF(kStrataLeft, kTop, kStrataRight - kStrataLeft, kCover),
                                         qRgb(247, 247, 247), 0});
        wanted.push_back(kTop + kCover / 2);
        labels.push_back(u"上覆土层（不计侧阻力）"_s);
        seconds.emplace_back();
    }
    for (size_t i = 0; i < s.bands.size(); ++i) {
        const Band& band = s.bands[i];
        const bool last = i + 1 == s.bands.size();
        const QRectF rect(kStrataLeft, boundaries[i], kStrataRight - kStrataLeft,
                          boundaries[i + 1] - boundaries[i] + (last ? kBelowTip : 0));
        d.items.emplace_back(DrawingRect{rect,
                                         band.rock      ? qRgb(216, 216, 216)
                                         : band.counted ? qRgb(238, 238, 238)
                                                        : qRgb(247, 247, 247),
                                         0});
        if (band.rock) Hatch(d, rect, 2.5);
        wanted.push_back((boundaries[i] + boundaries[i + 1]) / 2);
        labels.push_back(band.label);
        seconds.push_back(band.second);
    }
    for (size_t i = 0; i < boundaries.size(); ++i) {
        // The rock's surface drawn heavier.
        const bool rockTop = i < s.bands.size() && s.bands[i].rock && (i == 0 || !s.bands[i - 1].rock);
        d.items.emplace_back(DrawingLine{QPointF(kStrataLeft, boundaries[i]),
                                         QPointF(kStrataRight, boundaries[i]), rockTop ? 0.4 : 0.2,
                                         i + 1 == boundaries.size()});
    }

    // The pile, white over the ground; its top broken off where the soil above is not drawn.
    const double pileTop = s.soil ? s.top : kTop + 2;
    d.items.emplace_back(
        DrawingRect{QRectF(pileLeft, pileTop, s.pileWidth, tip - pileTop), qRgb(255, 255, 255), 0});
    d.items.emplace_back(DrawingLine{QPointF(pileLeft, pileTop), QPointF(pileLeft, tip), 0.35});
    d.items.emplace_back(DrawingLine{QPointF(pileRight, pileTop), QPointF(pileRight, tip), 0.35});
    d.items.emplace_back(DrawingLine{QPointF(pileLeft, tip), QPointF(pileRight, tip), 0.35});
    if (s.soil) {
        d.items.emplace_back(DrawingLine{QPointF(pileLeft, pileTop), QPointF(pileRight, pileTop), 0.35});
    } else {
        const double third = s.pileWidth / 3;
        d.items.emplace_back(
            DrawingLine{QPointF(pileLeft, pileTop), QPointF(pileLeft + third, pileTop - 1), 0.3});
        d.items.emplace_back(DrawingLine{QPointF(pileLeft + third, pileTop - 1),
                                         QPointF(pileRight - third, pileTop + 1), 0.3});
        d.items.emplace_back(
            DrawingLine{QPointF(pileRight - third, pileTop + 1), QPointF(pileRight, pileTop), 0.3});
    }

    // The layers' names and thicknesses on the right, a leader to a label moved off its layer.
    std::vector<int> lines;
    lines.reserve(seconds.size());
    for (const QString& second : seconds) lines.push_back(second.isEmpty() ? 1 : 2);
    const std::vector<double> placed = Spread(wanted, kTop + 1, kSketchHeight - kBottomText - 1, lines);
    for (size_t i = 0; i < labels.size(); ++i) {
        if (seconds[i].isEmpty()) {
            Text(d, kLabelLeft, placed[i], labels[i], Alignment::Left);
        } else {
            Text(d, kLabelLeft, placed[i] - kLabelGap / 2, labels[i], Alignment::Left);
            Text(d, kLabelLeft + 1, placed[i] + kLabelGap / 2, seconds[i], Alignment::Left);
        }
        if (std::abs(placed[i] - wanted[i]) > 0.3)
            d.items.emplace_back(
                DrawingLine{QPointF(kStrataRight, wanted[i]), QPointF(kLabelLeft - 0.5, placed[i]), 0.12});
    }

    // On the left: the socket with hr, the tip, and the levels where the ground gives them.
    size_t rockFrom = 0;
    while (rockFrom < s.bands.size() && !s.bands[rockFrom].rock) ++rockFrom;
    const double rockTop = boundaries[rockFrom];
    const double dimension = kStrataLeft - 2;
    d.items.emplace_back(DrawingLine{QPointF(dimension, rockTop), QPointF(dimension, tip), 0.2});
    for (const double y : {rockTop, tip})
        d.items.emplace_back(DrawingLine{QPointF(dimension - 1, y), QPointF(dimension + 1, y), 0.2});
    std::vector<double> leftWanted;
    std::vector<QString> leftTexts;
    const bool levels = pile.levels.size() == boundaries.size();
    for (size_t i = 0; levels && i < boundaries.size(); ++i) {
        leftWanted.push_back(boundaries[i] - 1.4);
        leftTexts.push_back(FormatFixed(pile.levels[i], 15, 2));
    }
    if (!levels && s.soil) {  // where the soil is not drawn the pile is broken off, its top above
        leftWanted.push_back(pileTop);
        leftTexts.push_back(u"桩顶"_s);
    }
    leftWanted.push_back((rockTop + tip) / 2);
    leftTexts.push_back(u"hr = "_s + Fixed2(r.hr) + u" m"_s);
    leftWanted.push_back(tip + 2);
    leftTexts.push_back(u"桩端"_s);
    // In the order down the drawing.
    std::vector<size_t> order(leftWanted.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return leftWanted[a] < leftWanted[b]; });
    std::vector<double> sorted;
    sorted.reserve(order.size());
    for (const size_t i : order) sorted.push_back(leftWanted[i]);
    const std::vector<double> leftPlaced = Spread(sorted, kTop - 1.5, kSketchHeight - kBottomText - 1);
    for (size_t k = 0; k < order.size(); ++k)
        Text(d, kLevelRight, leftPlaced[k], leftTexts[order[k]], Alignment::Right);

    // The size under it all.
    QString size;
    switch (r.section) {
        case SectionType::Round:
            size = u"d = "_s + FormatGeneral(r.size1) + u" mm"_s;
            break;
        case SectionType::Elliptical:
            size = u"d = "_s + FormatGeneral(r.size1) + u" mm，c = "_s + FormatGeneral(r.size2) + u" mm"_s;
            break;
        default:
            size = u"a × b = "_s + FormatGeneral(r.size1) + u" × "_s + FormatGeneral(r.size2) + u" mm"_s;
            break;
    }
    Text(d, centre, kSketchHeight - kBottomText / 2, size, Alignment::Centre);

    const int soilLayers = s.soil ? int(r.checks.soil.size()) : 0;
    d.description = u"计算简图 "_s + pile.name + u"："_s +
                    (soilLayers > 0 ? u"土层 "_s + QString::number(soilLayers) + u" 层，"_s : QString()) +
                    u"岩层 "_s + QString::number(r.layers.size()) + u" 层，嵌岩深度 hr = "_s + Fixed2(r.hr) +
                    u" m，"_s + size + u"，竖向比例 1:"_s + QString::number(s.scale);
    return d;
}

QString PileDrawingCaption(const ReportPile& pile) {
    const Sketch s = SketchOf(pile);
    return u"计算简图（"_s + (s.widthToScale ? QString() : u"竖向 "_s) + u"1:"_s + QString::number(s.scale) +
           (s.widthToScale ? QString() : u"，桩径示意"_s) + u"）"_s;
}

}  // namespace ormolan::report
