/*
 * Turns a pile's borehole derivations into report blocks and into the levels its sketch writes.
 * PlaceOnGround prepares the pile: it stores the levels, the uncounted soils and the shared
 * ground, and the two block writers read onGround and ground back from the pile, adding nothing
 * where they are missing. A crossed stratum carries only an id, which StratumOf resolves against
 * the ground; an id it cannot resolve is left out of the rows and of the sketch alike.
 * SketchLevels and SketchUncounted both go through SoilAlongPile and test the same condition,
 * which keeps their rows matching.
 */
#include "groundreport.h"

#include <QHash>

#include "book/textcolumns.h"
#include "calc/numbertext.h"

namespace ormolan::report {
using namespace Qt::Literals::StringLiterals;
namespace {

// Keeps the text as one plain run, so names of strata and piles print as typed; S is for texts
// with script marks such as q_{sik}.
Cell C(const QString& text, Alignment align = Alignment::Centre) {
    return {{{text, RunStyle::Normal}}, align};
}
Cell S(QStringView script, Alignment align = Alignment::Centre) {
    return {Script(script), align};
}
Paragraph P(QStringView script) {
    return {Script(script), Alignment::Left, Style::Line};
}

// Null when the index is negative; otherwise a pointer into ground.strata, valid only while that
// vector stays unchanged.
const Stratum* StratumOf(const Ground& ground, const QString& id) {
    const int index = ground.stratumIndex(id);
    return index >= 0 ? &ground.strata[std::size_t(index)] : nullptr;
}

// A level as the report prints it: "-7.50" (the report's font has no "−").
QString Level(double value) {
    // Adding 0.0 turns a negative zero into a plain zero, so that a level of exactly 0 brings no
    // minus sign into the formatting.
    return FormatFixed(value + 0.0, 15, 2);
}

QString Metres(double value) {
    return FormatFixed(value, 15, 2);
}

// The report's piles that stand on the ground, and the ground (the first pile's).
const Ground* GroundOf(const std::vector<ReportPile>& piles) {
    // The pointer returned is borrowed from the pile's shared pointer, so it must not outlive the
    // piles.
    for (const ReportPile& pile : piles)
        if (pile.onGround && pile.ground) return pile.ground.get();
    return nullptr;
}

// One borehole of a pile: the levels in a line, then the strata along the pile.
void AddCase(std::vector<Block>& b, const ReportPile& pile, const BoreholeCase& c, bool governs,
             bool several) {
    const Ground& ground = *pile.ground;
    const BoreholeDerivation& d = c.derivation;
    const int hole = ground.boreholeIndex(d.borehole);
    // A borehole the ground does not have adds no block at all, not even its title.
    if (hole < 0) return;
    const Borehole& borehole = ground.boreholes[std::size_t(hole)];
    b.emplace_back(Paragraph{
        {{u"钻孔 "_s + d.borehole + (several && governs ? u"（控制）"_s : QString()), RunStyle::Bold}},
        Alignment::Left,
        Style::Line});
    b.emplace_back(P(u"孔口标高 "_s + Level(borehole.groundLevel) + u" m，孔深 "_s +
                     Metres(borehole.depth()) + u" m，孔底标高 "_s + Level(borehole.bottomLevel()) +
                     u" m；桩顶标高 "_s + Level(d.topLevel) + u" m，桩端标高 "_s + Level(d.tipLevel) +
                     u" m，桩长 L = "_s + Metres(d.length) + u" m，h_r = "_s + Metres(d.hr) +
                     u" m，桩端以下钻孔深入 "_s + Metres(d.depthBelowTip) + u" m"_s));
    Table table;
    table.widths = {0.07, 0.15, 0.11, 0.11, 0.17, 0.39};
    table.rows.push_back({C(u"地层"_s), C(u"名称"_s), C(u"层顶标高 (m)"_s), C(u"层底标高 (m)"_s),
                          C(u"桩身长度 (m)"_s), C(u"参数"_s)});
    for (const CrossedStratum& crossed : d.crossed) {
        const Stratum* stratum = StratumOf(ground, crossed.stratum);
        if (!stratum) continue;
        // Compared by address, which works because the loop takes references into d.crossed; a
        // copy in the loop would never match and the tip's mark would vanish.
        const bool end = &crossed == &d.crossed.back();
        table.rows.push_back({C(stratum->id), C(stratum->name.isEmpty() ? u"-"_s : stratum->name),
                              C(Level(crossed.top)), C(Level(crossed.bottom)),
                              C(Metres(crossed.length) + (end ? u"（桩端）"_s : QString())),
                              S(StratumValuesText(*stratum), Alignment::Left)});
    }
    b.emplace_back(table);
    // c.ra is this hole's own estimate, rounded to the pile's precision; with a single hole there
    // is nothing to compare it with.
    if (several)
        b.emplace_back(
            P(u"本孔推算：R_a = "_s + ReportValueText(c.ra, int(pile.design.precision)) + u" kN"_s));
    if (!d.hint.isEmpty()) b.emplace_back(P(u"提示："_s + d.hint));
}

}  // namespace

QString StratumValuesText(const Stratum& s) {
    if (s.kind == StratumKind::Soil)
        return s.qsik ? u"q_{sik} = "_s + FormatGeneral(*s.qsik) + u" kPa"_s : u"不计侧阻"_s;
    // weathering, integrity, Kv, frk, qpr, qsir as the table gives them.
    static const char16_t* const kNames[] = {nullptr,      nullptr,      u"K_v = ",
                                             u"f_{rk} = ", u"q_{pr} = ", u"q_{sir} = "};
    static const char16_t* const kUnits[] = {nullptr, nullptr, u"", u" MPa", u" kPa", u" kPa"};
    QStringList parts;
    // The names and units are read with the index of rockCells, so a cell added or moved there
    // needs the same change in both arrays. A null name prints the cell bare: "9000" in cell 4
    // becomes "q_{pr} = 9000 kPa", while the text of cell 0 stays as it is.
    for (std::size_t k = 0; k < s.rockCells.size(); ++k) {
        if (s.rockCells[k].isEmpty()) continue;
        parts << (kNames[k] ? QString::fromUtf16(kNames[k]) + s.rockCells[k] + QString::fromUtf16(kUnits[k])
                            : s.rockCells[k]);
    }
    return parts.isEmpty() ? u"-"_s : parts.join(u"，"_s);
}

void AddGroundConditions(std::vector<Block>& b, const ReportPile& pile) {
    // The governing case is asked for below, so a pile without cases has to leave here.
    if (!pile.onGround || !pile.ground || pile.onGround->cases.empty()) return;
    const PileOnGround& on = *pile.onGround;
    b.emplace_back(Heading{2, u"地质条件"_s});
    const bool several = on.cases.size() > 1;
    if (several) {
        QStringList names;
        for (const BoreholeCase& c : on.cases) names << c.derivation.borehole;
        b.emplace_back(
            P(u"本桩位于钻孔 "_s + names.join(u"、"_s) + u" 之间，在各孔处分别推算，取 R_a 最小者（钻孔 "_s +
              on.governingCase().derivation.borehole + u"）为本桩结果；设计桩长取各孔中最长者 L = "_s +
              Metres(on.designLength) + u" m。"_s));
    }
    AddCase(b, pile, on.governingCase(), true, several);
    // The governing hole is already written and is skipped by address, so governingCase() has to
    // refer to an element of cases; equal values in another hole do not hide that hole.
    for (const BoreholeCase& c : on.cases)
        if (&c != &on.governingCase()) AddCase(b, pile, c, false, several);
    b.emplace_back(P(u"注：岩层与土层由钻孔的层底深度推算；土层以 q_{sik} 计入侧阻（"_s + kSoilSource +
                     u"），以下计算用控制钻孔的岩层与土层。"_s));
}

void AddGroundParameters(std::vector<Block>& b, const std::vector<ReportPile>& piles) {
    const Ground* ground = GroundOf(piles);
    if (!ground) return;
    b.emplace_back(Paragraph{{{u"地层参数（岩土工程勘察报告建议值）"_s}}, Alignment::Left, Style::Line});
    Table strata;
    strata.widths = {0.07, 0.15, 0.06, 0.10, 0.10, 0.10, 0.08, 0.11, 0.11, 0.12};
    strata.rows.push_back({C(u"地层"_s), C(u"名称"_s), C(u"类别"_s), S(u"q_{sik} (kPa)"_s), C(u"风化程度"_s),
                           C(u"完整程度"_s), S(u"K_v"_s), S(u"f_{rk} (MPa)"_s), S(u"q_{pr} (kPa)"_s),
                           S(u"q_{sir} (kPa)"_s)});
    // Blank cells become a dash; names and units are in the heading row, so the values stand alone
    // here.
    const auto cell = [](const QString& text) { return C(text.isEmpty() ? u"-"_s : text); };
    for (const Stratum& s : ground->strata)
        strata.rows.push_back({C(s.id), cell(s.name), C(StratumKindText(s.kind)),
                               cell(s.qsik ? FormatGeneral(*s.qsik) : QString()), cell(s.rockCells[0]),
                               cell(s.rockCells[1]), cell(s.rockCells[2]), cell(s.rockCells[3]),
                               cell(s.rockCells[4]), cell(s.rockCells[5])});
    b.emplace_back(strata);
    b.emplace_back(P(
        u"注：q_{sik} 为土层极限侧阻力标准值，空者不计侧阻；布置在钻孔上的桩，其土层与岩层由钻孔的层底深度推算（见各桩的“地质条件”）。"_s));

    b.emplace_back(Paragraph{{{u"钻孔"_s}}, Alignment::Left, Style::Line});
    // From borehole name to the piles derived there, in the report's order. A pile between two
    // holes has a case at each and is listed under both.
    QHash<QString, QStringList> placed;
    for (const ReportPile& pile : piles)
        if (pile.onGround)
            for (const BoreholeCase& c : pile.onGround->cases) placed[c.derivation.borehole] << pile.name;
    Table holes;
    holes.widths = {0.10, 0.13, 0.11, 0.13, 0.17, 0.36};
    holes.rows.push_back({C(u"钻孔"_s), C(u"孔口标高 (m)"_s), C(u"孔深 (m)"_s), C(u"孔底标高 (m)"_s),
                          C(u"坐标 x, y (m)"_s), C(u"布置的桩"_s)});
    for (const Borehole& hole : ground->boreholes) {
        // Both coordinates must be present for either to be printed; a hole at 0, 0 still shows
        // its place.
        const QString place =
            hole.x && hole.y ? FormatGeneral(*hole.x) + u", "_s + FormatGeneral(*hole.y) : u"-"_s;
        // For a hole without piles value() gives an empty list and, unlike operator[], adds no
        // entry to the hash.
        const QStringList names = placed.value(hole.name);
        holes.rows.push_back({C(hole.name), C(Level(hole.groundLevel)), C(Metres(hole.depth())),
                              C(Level(hole.bottomLevel())), C(place),
                              C(names.isEmpty() ? u"-"_s : names.join(u"、"_s), Alignment::Left)});
    }
    b.emplace_back(holes);
}

void PlaceOnGround(ReportPile& pile, std::shared_ptr<const PileOnGround> onGround,
                   std::shared_ptr<const Ground> ground) {
    // Without both pointers and at least one case the pile is left exactly as it was.
    if (!onGround || !ground || onGround->cases.empty()) return;
    const BoreholeDerivation& at = onGround->governingCase().derivation;
    // The levels and the uncounted soils must be taken before the moves below, which leave both
    // parameters null. They depend on soilCounted, so the pile's result has to be filled in before
    // this call.
    pile.levels = SketchLevels(*ground, at, pile.result.checks.soilCounted);
    pile.uncounted = SketchUncounted(*ground, at, pile.result.checks.soilCounted);
    pile.onGround = std::move(onGround);
    pile.ground = std::move(ground);
}

namespace {

// The soil strata along the pile: those counted (with a qsik) and, among them, those without.
struct SoilAlong {
    std::vector<double> bottoms;  // of both, top down
    // Also the running count during the walk, from which a soil without qsik takes its place.
    int counted = 0;
    std::vector<ReportPile::Uncounted> uncounted;
};
SoilAlong SoilAlongPile(const Ground& ground, const BoreholeDerivation& d) {
    SoilAlong out;
    for (const CrossedStratum& c : d.crossed) {
        const Stratum* stratum = StratumOf(ground, c.stratum);
        if (!stratum || stratum->kind == StratumKind::Rock) continue;
        // Written as a negation so that a NaN length is skipped together with zero and negative
        // ones.
        if (!(c.length > 0)) continue;
        out.bottoms.push_back(c.pileBottom);
        // A soil without qsik records how many counted soils lie above it. For three soils with,
        // without and with a qsik, bottoms gets three levels, counted ends at 2 and the middle
        // soil is stored with place 1.
        if (stratum->qsik)
            ++out.counted;
        else
            out.uncounted.push_back({size_t(out.counted), stratum->id + stratum->name, c.length});
    }
    return out;
}

}  // namespace

std::vector<ReportPile::Uncounted> SketchUncounted(const Ground& ground, const BoreholeDerivation& d,
                                                   bool soilCounted) {
    SoilAlong soil = SoilAlongPile(ground, d);
    // Must stay the same condition as in SketchLevels: a soil returned here needs its bottom among
    // the levels there.
    if (!soilCounted || soil.counted == 0) return {};
    // The move is spelled out because returning a member of a local object would otherwise copy
    // it.
    return std::move(soil.uncounted);
}

std::vector<double> SketchLevels(const Ground& ground, const BoreholeDerivation& d, bool soilCounted) {
    std::vector<double> rock;
    // Stays at the tip when the pile meets no rock; with no soil counted either, the result is
    // that single level.
    double rockTop = d.tipLevel;
    bool rockMet = false;
    for (const CrossedStratum& c : d.crossed) {
        const Stratum* stratum = StratumOf(ground, c.stratum);
        if (!stratum || stratum->kind != StratumKind::Rock) continue;
        if (!rockMet) rockTop = c.pileTop;
        rockMet = true;
        rock.push_back(c.pileBottom);
    }
    const SoilAlong soil = SoilAlongPile(ground, d);
    std::vector<double> levels;
    // Soil that is switched on but has no qsik anywhere is treated as not counted. With the pile's
    // top at -2, a counted soil down to -8 and rock from there to -12, the levels are -2, -8, -12;
    // without counted soil they are -8, -12.
    if (soilCounted && soil.counted > 0) {
        levels.push_back(d.topLevel);
        levels.insert(levels.end(), soil.bottoms.begin(), soil.bottoms.end());
    } else {
        levels.push_back(rockTop);
    }
    levels.insert(levels.end(), rock.begin(), rock.end());
    return levels;
}

}  // namespace ormolan::report
