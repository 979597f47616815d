/*
 * Turns the typed texts of strata, boreholes and pile placements into the rows the capacity
 * calculation reads, and computes each placed pile at its boreholes. ReadGround must come first,
 * because ReadPlacement resolves names to indices that are valid in that one Ground. From there
 * PlacePileInputs calls PlacePileInput, which calls ComputePlacedPile; that reads the placement,
 * derives the rows borehole by borehole, computes a capacity from each set and keeps the smallest.
 * A bad input travels back up as message text in a variant or a fault field, and the first one
 * found ends the work on that ground or pile. The Ground is read by const reference throughout, so
 * workers can share it.
 */
#include "ground.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "book/pilename.h"
#include "calc/inputcheck.h"
#include "calc/numbertext.h"
#include "calc/terms.h"
#include "work/workers.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

// The extern declaration in the header gives this const external linkage; without it the name
// would be local to this translation unit.
const QString kBoreholeDepthSource = u"JGJ 94-2008第3.2.2条"_s;

namespace {

// The largest rows a pile holds: the rock layers of the grid, the soil rows of 验算.
constexpr std::size_t kMaxRockRows = std::size_t(kMaxLayers);
constexpr std::size_t kMaxSoilRows = std::size_t(kMaxSoilLayers);

QString Quoted(const QString& text) {
    return u"“"_s + text + u"”"_s;
}

QString UnsavableText(char32_t code) {
    // Pads to at least four hex digits, so code 0xE9 prints as U+00E9, while a code above 0xFFFF
    // keeps its five or six digits.
    return u"含有无法保存的字符U+"_s + QString::number(uint(code), 16).toUpper().rightJustified(4, u'0');
}

// A number of the strata table: blank is unset; else a number not below 0.
struct ValueReading {
    std::optional<double> value;
    QString fault;  // after the field's name: "“abc”不是有效的数值", "<0"
};
// A blank text passes with both members empty, so callers test the fault first and then decide
// whether an unset value is acceptable. A typed -0 counts as 0 and passes.
ValueReading ReadValue(const QString& text) {
    ValueReading out;
    const LevelReading reading = ReadLevel(text);
    if (!reading.fault.isEmpty()) {
        out.fault = reading.fault;
    } else if (reading.value && *reading.value < 0) {
        out.fault = u"<0"_s;
    } else {
        out.value = reading.value;
    }
    return out;
}

// Lengths and levels are differences of levels read from short decimals: taken at 15
// significant digits, as their texts show them, so that 10.3 − 4.1 is 6.2.
double Clean(double value) {
    // DeriveAt compares levels with == and <=, which holds only when computed levels are brought
    // back to the double that their decimal text would give.
    return GeneralValue(value) + 0.0;  // + 0.0: no "-0"
}

}  // namespace

QString StratumKindText(StratumKind kind) {
    return kind == StratumKind::Rock ? u"岩"_s : u"土"_s;
}

std::optional<StratumKind> StratumKindOf(QStringView text) {
    const QString t = text.trimmed().toString().toLower();
    if (t == u"土" || t == u"soil") return StratumKind::Soil;
    if (t == u"岩" || t == u"rock") return StratumKind::Rock;
    return std::nullopt;
}

// A hole without layers has depth 0, so its bottom is its ground level.
double Borehole::bottomLevel() const {
    return Clean(groundLevel - depth());
}

// There are three outcomes: a fault, a value, or neither for a blank text. Callers look at the
// fault before the value, or a malformed text would be reported as a missing one.
LevelReading ReadLevel(const QString& text) {
    LevelReading out;
    QString t = text;
    // Has to precede the check for unsavable characters, which would otherwise refuse the printed
    // minus sign. It works on a copy, so a fault message still quotes the text as typed.
    t.replace(QChar(0x2212), u'-');  // not in GBK, but as the survey reports print it
    if (const auto bad = UnsavableCharacter(t)) {
        out.fault = UnsavableText(*bad);
        return out;
    }
    if (t.trimmed().isEmpty()) return out;
    const NumberReading reading = ReadNumberText(t);
    // Adding 0.0 turns a negative zero into plain zero and leaves other values as they are.
    if (reading.kind == NumberTextKind::Number)
        out.value = reading.value + 0.0;
    else
        out.fault = Quoted(text.trimmed()) + u"不是有效的数值"_s;
    return out;
}

QString LevelText(double level) {
    QString text = FormatFixed(level, 15, 2);
    if (text.startsWith(u'-')) {
        text[0] = QChar(0x2212);
        // A small negative level rounds to zero: -0.004 becomes "-0.00", then "−0.00" after the
        // swap above, and finally "0.00". The literal therefore holds U+2212 and the test must
        // follow the swap.
        if (text == u"−0.00") text = u"0.00"_s;
    }
    return text;
}

// Strata are read before boreholes because each borehole layer is resolved through strataById.
// Reading stops at the first fault, so a returned Ground has passed every check here and later
// code indexes it without repeating them.
std::variant<Ground, GroundFault> ReadGround(const GroundTexts& texts) {
    Ground ground;
    // The lambda below captures these by reference and reports their values at the time of the
    // fault, so each must be set before the checks of its item run.
    int atStratum = -1, atHole = -1, atLayer = -1;  // where a fault is
    const auto fault = [&](QString message) {
        return GroundFault{std::move(message), 0, atStratum, atHole, atLayer};
    };
    ground.strata.reserve(texts.strata.size());
    for (std::size_t i = 0; i < texts.strata.size(); ++i) {
        const StratumTexts& s = texts.strata[i];
        atStratum = int(i);
        Stratum stratum;
        // The trimmed id is the key of the lookup, so ids that differ only in surrounding blanks
        // count as duplicates.
        stratum.id = s.id.trimmed();
        if (stratum.id.isEmpty()) return fault(u"第"_s + QString::number(i + 1) + u"个地层缺少编号"_s);
        const QString named = u"地层"_s + stratum.id;
        if (const auto bad = UnsavableCharacter(s.id))
            return fault(named + u"的编号"_s + UnsavableText(*bad));
        if (const auto bad = UnsavableCharacter(s.name))
            return fault(named + u"的名称"_s + UnsavableText(*bad));
        if (ground.strataById.contains(stratum.id))
            return fault(u"地层编号"_s + Quoted(stratum.id) + u"重复"_s);
        stratum.name = s.name.trimmed();
        stratum.kind = s.kind;
        // The fields of the other kind are not read: a malformed frk on a soil stratum raises no
        // fault, and its rockCells stay empty.
        if (s.kind == StratumKind::Soil) {
            const ValueReading qsik = ReadValue(s.qsik);
            if (!qsik.fault.isEmpty()) return fault(named + u"的qsik"_s + qsik.fault);
            // Stays unset for a blank text, which later keeps the stratum out of the soil rows; a
            // typed 0 is a value and does give a row.
            stratum.qsik = qsik.value;
            stratum.qsikText = NormalizeNumberText(s.qsik).trimmed();
        } else {
            // A blank degree is accepted and stored blank; a non-blank one must be a word the
            // lookup recognises.
            const QString weathering = s.weathering.trimmed();
            if (!weathering.isEmpty() && !WeatheringOf(weathering))
                return fault(named + u"的风化程度"_s + Quoted(weathering) + u"应为微风化或中风化"_s);
            const QString integrity = s.integrity.trimmed();
            if (!integrity.isEmpty() && IntegrityOf(integrity) == Integrity::Other)
                return fault(named + u"的完整程度"_s + Quoted(integrity) +
                             u"应为完整、较完整、较破碎、破碎或极破碎"_s);
            stratum.rockCells[0] = weathering;
            stratum.rockCells[1] = integrity;
            // The order is fixed by the columns of a rock row: entry k goes to rockCells[k + 2],
            // and DeriveAt copies that to column k + 4, so Kv ends in column 4 and qsir in column
            // 7.
            const std::array<std::pair<const QString*, const char16_t*>, 4> numbers{{
                {&s.kv, u"Kv"},
                {&s.frk, u"frk"},
                {&s.qpr, u"qpr"},
                {&s.qsir, u"qsir"},
            }};
            for (std::size_t k = 0; k < numbers.size(); ++k) {
                const ValueReading value = ReadValue(*numbers[k].first);
                if (!value.fault.isEmpty())
                    return fault(named + u"的"_s + QString::fromUtf16(numbers[k].second) + value.fault);
                // The reading above serves as a check; what is kept is the normalised text, since
                // rock rows are made of texts.
                stratum.rockCells[k + 2] = NormalizeNumberText(*numbers[k].first).trimmed();
            }
        }
        // The id must be inserted before the stratum is moved from. No stratum is skipped, so i
        // equals its position in ground.strata.
        ground.strataById.insert(stratum.id, int(i));
        ground.strata.push_back(std::move(stratum));
    }

    // Without this reset a borehole fault would also point at the last stratum.
    atStratum = -1;
    ground.boreholes.reserve(texts.boreholes.size());
    for (std::size_t i = 0; i < texts.boreholes.size(); ++i) {
        const BoreholeTexts& b = texts.boreholes[i];
        atHole = int(i);
        // Clears the layer of the previous borehole, so that a fault in this one's name or level
        // points at no layer.
        atLayer = -1;
        Borehole hole;
        hole.name = b.name.trimmed();
        if (QString nameFault = PileNameFault(hole.name); !nameFault.isEmpty()) {
            // The shared name rule words its faults for piles, so the noun is exchanged for that
            // of a borehole.
            nameFault.replace(u"桩名"_s, u"钻孔名"_s);
            return fault(u"第"_s + QString::number(i + 1) + u"个钻孔的"_s + nameFault);
        }
        if (ground.boreholesByName.contains(hole.name))
            return fault(u"钻孔名"_s + Quoted(hole.name) + u"重复"_s);
        const QString named = u"钻孔"_s + hole.name;
        const LevelReading level = ReadLevel(b.groundLevel);
        if (!level.fault.isEmpty()) return fault(named + u"的孔口标高"_s + level.fault);
        if (!level.value) return fault(named + u"缺少孔口标高"_s);
        hole.groundLevel = *level.value;
        // Both coordinates are optional: a blank leaves the target unset, and only a malformed
        // text is refused.
        for (const auto& [text, axis, out] :
             {std::tuple{&b.x, u"x", &hole.x}, std::tuple{&b.y, u"y", &hole.y}}) {
            const LevelReading coordinate = ReadLevel(*text);
            if (!coordinate.fault.isEmpty())
                return fault(named + u"的坐标"_s + QString::fromUtf16(axis) + coordinate.fault);
            *out = coordinate.value;
        }
        if (b.layers.empty()) return fault(named + u"没有地层"_s);
        double above = 0;
        for (std::size_t j = 0; j < b.layers.size(); ++j) {
            const BoreholeLayerTexts& l = b.layers[j];
            atLayer = int(j);
            const QString id = l.stratum.trimmed();
            if (id.isEmpty()) return fault(named + u"第"_s + QString::number(j + 1) + u"层缺少地层编号"_s);
            const int stratum = ground.stratumIndex(id);
            if (stratum < 0) return fault(named + u"中的地层"_s + id + u"不在地层表中"_s);
            const QString layer = named + u"的地层"_s + id;
            // Only neighbours are compared. A stratum may come back deeper down, as in ①, ②, ①, so
            // code that looks for a stratum in a hole must expect several matches.
            if (j > 0 && hole.layers.back().stratum == stratum) return fault(layer + u"连续出现两次"_s);
            const LevelReading bottom = ReadLevel(l.bottom);
            if (!bottom.fault.isEmpty()) return fault(layer + u"层底深度"_s + bottom.fault);
            if (!bottom.value) return fault(layer + u"缺少层底深度"_s);
            // Together with the next check this makes bottoms strictly increasing from above 0, so
            // each layer has a positive thickness. The first layer is tested apart because it has
            // no layer above to name in the message.
            if (j == 0 && *bottom.value <= 0)
                return fault(layer + u"层底深度"_s + LevelText(*bottom.value) + u"应大于0"_s);
            if (j > 0 && *bottom.value <= above)
                return fault(layer + u"层底深度"_s + LevelText(*bottom.value) + u"不大于上一层的"_s +
                             LevelText(above));
            above = *bottom.value;
            hole.layers.push_back({stratum, *bottom.value});
        }
        ground.boreholesByName.insert(hole.name, int(i));
        ground.boreholes.push_back(std::move(hole));
    }
    return ground;
}

// On success exactly one of bearing and tipLevel is set, and DeriveAt relies on this when it reads
// the tip level unchecked. Whether the top lies above the tip is left to DeriveAt, since a tip
// found from a bearing stratum differs from hole to hole.
std::variant<Placement, QString> ReadPlacement(const Ground& ground, const PilePlacement& texts,
                                               const QString& pile) {
    Placement out;
    const QString named = u"桩"_s + pile;
    for (const QString& text : texts.boreholes) {
        const QString name = text.trimmed();
        // Blank entries are skipped, and a list of nothing but blanks is refused below as having
        // no borehole.
        if (name.isEmpty()) continue;
        const int hole = ground.boreholeIndex(name);
        if (hole < 0) return named + u"的钻孔"_s + name + u"不存在"_s;
        if (std::find(out.boreholes.begin(), out.boreholes.end(), hole) != out.boreholes.end())
            return named + u"的钻孔"_s + name + u"重复"_s;
        out.boreholes.push_back(hole);
    }
    if (out.boreholes.empty()) return named + u"未指定钻孔"_s;
    const LevelReading top = ReadLevel(texts.topLevel);
    if (!top.fault.isEmpty()) return named + u"的桩顶标高"_s + top.fault;
    if (!top.value) return named + u"缺少桩顶标高"_s;
    out.topLevel = *top.value;
    const QString bearing = texts.bearing.trimmed();
    // Read before the branch, so a malformed tip level is refused even when a bearing stratum is
    // given.
    const LevelReading tip = ReadLevel(texts.tipLevel);
    if (!tip.fault.isEmpty()) return named + u"的桩端标高"_s + tip.fault;
    if (!bearing.isEmpty()) {
        if (tip.value) return named + u"的持力层与桩端标高只能给出其一"_s;
        const int stratum = ground.stratumIndex(bearing);
        if (stratum < 0) return named + u"的持力层"_s + bearing + u"不在地层表中"_s;
        out.bearing = stratum;
        const ValueReading socket = ReadValue(texts.socket);
        if (!socket.fault.isEmpty()) return named + u"的嵌入持力层深度"_s + socket.fault;
        // A socket of 0 is accepted if typed; a blank one is refused.
        if (!socket.value) return named + u"缺少嵌入持力层深度"_s;
        out.socket = *socket.value;
    } else {
        if (!tip.value) return named + u"缺少持力层或桩端标高"_s;
        out.tipLevel = *tip.value;
    }
    return out;
}

// For a rectangle of 1200 by 800 the result is 800. If either side is unreadable or not positive
// the result is 0, which switches the hints off, so one side is not mistaken for the shorter.
double HintDiameter(const CapacityRequest& request) {
    const auto size = [](const QString& text) {
        const NumberReading reading = ReadNumberText(text);
        return reading.kind == NumberTextKind::Number && reading.value > 0 ? reading.value : 0.0;
    };
    const double first = size(request.sizeText1);
    if (request.section != SectionType::Rectangular && request.section != SectionType::Square) return first;
    const double second = size(request.sizeText2);
    return first > 0 && second > 0 ? std::min(first, second) : 0.0;
}

namespace {

// The depth hint of a borehole that reaches `depth` m below the tip of a pile of `d` mm.
QString DepthHint(const QString& hole, double depth, double d) {
    if (d <= 0) return {};
    const double dm = d / 1000;
    const QString start = u"钻孔"_s + hole + u"在桩端以下深入"_s + LevelText(depth) + u" m，"_s;
    // The tighter limit is tested first, since a depth under 1d is also under 3d.
    if (depth < Clean(dm))
        return start + u"小于1d，不满足一般性钻孔的要求（"_s + kBoreholeDepthSource + u"）"_s;
    // Rounding the product matters at the limit: for d = 800 mm, 3 × 0.8 is slightly above 2.4 in
    // binary, and a hole reaching exactly 2.40 m would be flagged without it.
    if (depth < Clean(3 * dm))
        return start + u"小于3d = "_s + LevelText(Clean(3 * dm)) + u" m，仅可作一般性钻孔（"_s +
               kBoreholeDepthSource + u"）"_s;
    return {};
}

// Works in levels, which grow upwards, whereas the layers store depths, which grow downwards. It
// fixes the tip first, then the layer the tip ends in, and last cuts each layer to the length of
// the pile.
std::variant<BoreholeDerivation, QString> DeriveAt(const Ground& ground, const Placement& placement,
                                                   int holeIndex, const QString& pile, double diameter) {
    const Borehole& hole = ground.boreholes[std::size_t(holeIndex)];
    const QString named = u"桩"_s + pile;
    BoreholeDerivation out;
    out.borehole = hole.name;
    out.topLevel = placement.topLevel;
    const double top = placement.topLevel;
    // A top flush with the ground is accepted.
    if (top > hole.groundLevel)
        return named + u"的桩顶标高"_s + LevelText(top) + u"高于钻孔"_s + hole.name + u"孔口标高"_s +
               LevelText(hole.groundLevel);
    const std::size_t n = hole.layers.size();
    // Levels of the top and the bottom of each layer of the hole.
    std::vector<double> tops(n), bottoms(n);
    for (std::size_t k = 0; k < n; ++k) {
        // With the ground at 12.50 and bottoms at 2.00 and 8.50, the layers run from 12.50 to
        // 10.50 and from 10.50 to 4.00. The top of a layer is computed by the same expression as
        // the bottom of the one above, so the two are exactly equal.
        tops[k] = Clean(hole.groundLevel - (k == 0 ? 0.0 : hole.layers[k - 1].bottom));
        bottoms[k] = Clean(hole.groundLevel - hole.layers[k].bottom);
    }
    double tip = 0;
    std::optional<std::size_t> bearingLayer;  // the layer of the bearing stratum the socket is in
    if (placement.bearing) {
        const int bearing = *placement.bearing;
        const Stratum& stratum = ground.strata[std::size_t(bearing)];
        std::optional<std::size_t> at;
        bool met = false;
        // Takes the uppermost occurrence of the bearing stratum that reaches below the pile top.
        // The flag separates a stratum absent from the hole from one lying wholly above the pile
        // top, which have different messages.
        for (std::size_t k = 0; k < n && !at; ++k) {
            if (hole.layers[k].stratum != bearing) continue;
            met = true;
            if (bottoms[k] < top) at = k;
        }
        if (!met) return u"钻孔"_s + hole.name + u"中没有"_s + named + u"的持力层"_s + stratum.id;
        if (!at) {
            // At least one layer matches here, so the initial 0 is not what gets reported unless
            // layer 0 itself matches. The deepest match has the lowest bottom, the one the pile
            // top came closest to.
            std::size_t last = 0;
            for (std::size_t k = 0; k < n; ++k)
                if (hole.layers[k].stratum == bearing) last = k;
            return named + u"的桩顶标高"_s + LevelText(top) + u"低于钻孔"_s + hole.name + u"持力层"_s +
                   stratum.id + u"的层底标高"_s + LevelText(bottoms[last]);
        }
        // The socket starts at the top of the bearing layer, or at the pile top when that already
        // lies inside it. With the layer top at 4.00 and a socket of 1.50, a pile top at 11.00
        // gives a tip at 2.50, and one at 3.00 gives 1.50.
        tip = Clean(std::min(top, tops[*at]) - placement.socket);
        bearingLayer = at;
    } else {
        tip = *placement.tipLevel;
    }
    if (top < tip) return named + u"的桩顶标高"_s + LevelText(top) + u"低于桩端标高"_s + LevelText(tip);
    // A socket of 0 with the pile top inside the bearing layer, or at its top, ends here.
    if (top == tip) return named + u"的桩顶标高"_s + LevelText(top) + u"等于桩端标高，桩长为0"_s;
    const double holeBottom = hole.bottomLevel();
    // A tip exactly at the bottom of the hole is accepted and gives a depth below the tip of 0.
    if (tip < holeBottom)
        return named + u"的桩端标高"_s + LevelText(tip) + u"低于钻孔"_s + hole.name + u"孔底"_s +
               LevelText(holeBottom);
    out.tipLevel = tip;
    out.length = Clean(top - tip);
    out.depthBelowTip = Clean(tip - holeBottom);

    // The stratum the tip lies in: a tip on a boundary stands on the stratum below it, one on
    // the hole's bottom on the last stratum; but a socket as deep as the bearing stratum is
    // thick ends in it (the design for the load lengthens a socket down to that bottom).
    std::size_t end = n - 1;
    // Each layer includes its top and excludes its bottom. A tip at 4.00 on the boundary between
    // two layers fails 4.00 < 4.00 for the upper one and matches the lower. A tip at the hole's
    // bottom matches none and keeps the last layer.
    for (std::size_t k = 0; k < n; ++k)
        if (bottoms[k] < tip && tip <= tops[k]) {
            end = k;
            break;
        }
    // Without this a socket of 2.00 m in a layer 2.00 m thick would be assigned to the layer
    // below, and refused if that is soil.
    if (placement.bearing && bearingLayer && tip == bottoms[*bearingLayer]) end = *bearingLayer;
    const Stratum& endStratum = ground.strata[std::size_t(hole.layers[end].stratum)];
    if (endStratum.kind == StratumKind::Soil)
        return named + u"在钻孔"_s + hole.name + u"的桩端落在土层"_s + endStratum.id + endStratum.name +
               u"中，嵌岩桩的桩端应进入岩层"_s;
    out.endStratum = endStratum.id;

    double hr = 0;
    // For layer tops at 12.50, 10.50 and 4.00, a pile from 11.00 to 2.50 takes 0.50, 6.50 and
    // 1.50, which add up to its length of 8.50.
    for (std::size_t k = 0; k <= end; ++k) {
        const double pileTop = std::min(top, tops[k]);
        const double pileBottom = std::max(tip, bottoms[k]);
        const double length = Clean(pileTop - pileBottom);
        // Drops layers wholly above the pile top, whose length comes out zero or negative. The end
        // layer is kept even at zero length; being rock, it guarantees at least one rock row.
        if (length <= 0 && k != end) continue;
        const Stratum& stratum = ground.strata[std::size_t(hole.layers[k].stratum)];
        CrossedStratum crossed;
        crossed.stratum = stratum.id;
        crossed.top = tops[k];
        crossed.bottom = bottoms[k];
        crossed.pileTop = length > 0 ? pileTop : tip;
        crossed.pileBottom = length > 0 ? pileBottom : tip;
        crossed.length = std::max(length, 0.0);
        out.crossed.push_back(crossed);
        // Rock counts wherever it lies along the pile, also between soil layers, and each such
        // part adds to hr.
        if (stratum.kind == StratumKind::Rock) {
            LayerTexts row;
            // Numbers the rock rows from 1 among themselves, not by their place in the hole.
            row[0] = QString::number(out.rockRows.size() + 1);
            row[1] = FormatGeneral(crossed.length);
            for (std::size_t c = 0; c < stratum.rockCells.size(); ++c) row[c + 2] = stratum.rockCells[c];
            out.rockRows.push_back(row);
            // Pushed in step with rockRows, so that equal indices in the two lists mean the same
            // layer.
            out.rockNames.push_back(stratum.id + stratum.name);
            hr += crossed.length;
        } else if (stratum.qsik && crossed.length > 0) {
            // Soil without a qsik is still listed in crossed, though it gives no row here.
            out.soilRows.push_back(
                {stratum.id + stratum.name, FormatGeneral(crossed.length), stratum.qsikText});
        }
    }
    // The limits are tested after the walk, so that the message can state the full number of rows.
    if (out.rockRows.size() > kMaxRockRows)
        return named + u"在钻孔"_s + hole.name + u"穿过"_s + QString::number(out.rockRows.size()) +
               u"个岩层，多于一根桩可计的"_s + QString::number(kMaxRockRows) + u"层"_s;
    if (out.soilRows.size() > kMaxSoilRows)
        return named + u"在钻孔"_s + hole.name + u"穿过"_s + QString::number(out.soilRows.size()) +
               u"个计入侧阻的土层，多于一根桩可计的"_s + QString::number(kMaxSoilRows) + u"层"_s;
    out.hr = Clean(hr);
    out.hint = DepthHint(hole.name, out.depthBelowTip, diameter);
    return out;
}

}  // namespace

std::variant<std::vector<BoreholeDerivation>, QString> DerivePile(const Ground& ground,
                                                                  const Placement& placement,
                                                                  const QString& pile, double diameter) {
    std::vector<BoreholeDerivation> out;
    out.reserve(placement.boreholes.size());
    // The result has one entry per borehole, in the same order; a single refused borehole refuses
    // the whole pile.
    for (int hole : placement.boreholes) {
        auto at = DeriveAt(ground, placement, hole, pile, diameter);
        if (auto* refusal = std::get_if<QString>(&at)) return std::move(*refusal);
        out.push_back(std::move(std::get<BoreholeDerivation>(at)));
    }
    return out;
}

CapacityRequest DerivedRequest(const CapacityRequest& own, const BoreholeDerivation& derivation) {
    // Starts from a full copy, so inputs other than the three assigned below carry over, including
    // the remaining checks.
    CapacityRequest request = own;
    request.layers = derivation.rockRows;
    request.layerNames = derivation.rockNames;
    request.checks.soil = derivation.soilRows;
    return request;
}

QStringList PileOnGround::hints() const {
    QStringList out;
    for (const BoreholeCase& c : cases)
        if (!c.derivation.hint.isEmpty()) out << c.derivation.hint;
    return out;
}

// The pile is computed in full at every borehole, since the layers differ, and a failure at one of
// them refuses the pile even if the others succeed.
std::variant<PlacedPile, QString> ComputePlacedPile(const Ground& ground, const PilePlacement& placementTexts,
                                                    const CapacityRequest& own, const QString& pile) {
    auto read = ReadPlacement(ground, placementTexts, pile);
    if (auto* refusal = std::get_if<QString>(&read)) return std::move(*refusal);
    auto derived = DerivePile(ground, std::get<Placement>(read), pile, HintDiameter(own));
    if (auto* refusal = std::get_if<QString>(&derived)) return std::move(*refusal);
    PlacedPile out;
    for (BoreholeDerivation& derivation : std::get<std::vector<BoreholeDerivation>>(derived)) {
        CapacityRequest request = DerivedRequest(own, derivation);
        CapacityOutcome outcome = ComputeCapacity(request);
        const QString hole = derivation.borehole;
        if (!outcome.ok())
            return u"桩"_s + pile + u"在钻孔"_s + hole + u"处无法计算："_s + outcome.stop->message;
        BoreholeCase c;
        c.ra = outcome.result.ra;
        // Copied, not moved, because the whole outcome may still be handed to the result below.
        c.texts = outcome.texts;
        PileOnGround& on = out.ground;
        // The longest length may belong to a borehole other than the governing one. It must be
        // read before the derivation is moved away on the next line.
        on.designLength = std::max(on.designLength, derivation.length);
        c.derivation = std::move(derivation);
        // Decided before the push, while the governing index still refers to an earlier case; the
        // empty test guards the first round, when there is none. The strict comparison keeps the
        // first of equals: capacities of 5200, 4800 and 4800 give index 1.
        const bool governs = on.cases.empty() || c.ra < on.governingCase().ra;
        on.cases.push_back(std::move(c));
        if (governs) {
            // Index, request and outcome change together, so the request and outcome returned
            // belong to the governing case.
            on.governing = int(on.cases.size()) - 1;
            out.request = std::move(request);
            out.outcome = std::move(outcome);
        }
    }
    return out;
}

std::vector<std::shared_ptr<const PileOnGround>> PlacePileInputs(std::vector<PileInput>& piles,
                                                                 const Ground* ground,
                                                                 const QString& noGround, int threads) {
    // Sized up front so that each worker writes to its own slot and its own pile, with no resizing
    // and no lock.
    std::vector<std::shared_ptr<const PileOnGround>> out(piles.size());
    RunInBlocks(qint64(piles.size()), 256, threads > 0 ? threads : WorkerCount(),
                [&](qint64 begin, qint64 end) {
                    for (qint64 i = begin; i < end; ++i) {
                        PileInput& pile = piles[std::size_t(i)];
                        // Piles without a placement, and those already carrying an error, are left
                        // untouched with a null slot. This also meets the precondition of
                        // PlacePileInput, which dereferences the placement.
                        if (!pile.placement || !pile.error.isEmpty()) continue;
                        out[std::size_t(i)] = PlacePileInput(pile, ground, noGround);
                    }
                    return true;
                });
    return out;
}

// On a refusal only the error is written and the request stays as it was. On success the request
// is replaced by that of the governing borehole, so rows it held before are gone.
std::shared_ptr<const PileOnGround> PlacePileInput(PileInput& pile, const Ground* ground,
                                                   const QString& noGround) {
    if (!ground) {
        pile.error = u"桩"_s + pile.name + noGround;
        return nullptr;
    }
    auto placed = ComputePlacedPile(*ground, *pile.placement, pile.request, pile.name);
    if (auto* refusal = std::get_if<QString>(&placed)) {
        pile.error = std::move(*refusal);
        return nullptr;
    }
    auto& p = std::get<PlacedPile>(placed);
    // The computed outcome is not passed on here; the pile leaves with its request and its ground
    // record.
    pile.request = std::move(p.request);
    return std::make_shared<const PileOnGround>(std::move(p.ground));
}

QString DerivedFromText(const QString& borehole) {
    return u"岩层由钻孔"_s + borehole + u"推算"_s;
}

}  // namespace ormolan
