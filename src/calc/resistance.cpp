/*
 * Works out the resistances qpr and qsir of a rock layer by one of three routes: from the strength
 * frk, from weathering with an integrity degree, or from weathering with the index kv. Strength is
 * interpolated between band corners up to 60 and held constant above, a degree copies a table row,
 * and the index uses lines in its lower bands and table rows above them. Each route ends in either
 * a filled LayerRule or a Refusal that names the input field at fault. The constant tables are the
 * only shared data, so the routes can be called in any order.
 */
#include "resistance.h"

#include <limits>

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

namespace {

QString LayerText(int layerNumber, QStringView tail) {
    return u'第' + QString::number(layerNumber) + tail.toString();
}

// The rule inside the returned outcome stays default-constructed, so a caller that refuses halfway
// drops whatever it had already filled in.
RuleOutcome Refuse(DesignField field, int layerNumber, QString message) {
    RuleOutcome r;
    r.refusal = Refusal{field, layerNumber, std::move(message)};
    return r;
}

// The value must be set before the line, because the line record stores the result as its last
// member.
void SetLine(AutomaticValue& v, AutomaticSource source, double x, double x1, double y1, double x2,
             double y2) {
    v.source = source;
    v.value = InterpolateLinear(x, x1, y1, x2, y2);
    v.line = LinearInterpolation{x, x1, y1, x2, y2, v.value};
}

AutomaticValue Line(AutomaticSource source, double x, double x1, double y1, double x2, double y2) {
    AutomaticValue v;
    SetLine(v, source, x, x1, y1, x2, y2);
    return v;
}

// Leaves the line member at its default, since no interpolation stands behind the value.
AutomaticValue Fixed(AutomaticSource source, double value) {
    AutomaticValue v;
    v.source = source;
    v.value = value;
    return v;
}

// Row order matters: ResistancesByIndex takes the FairlyIntact row by its position, 3. The Broken
// row holds the midpoints of its neighbours, 6000 between 3000 and 9000, and 550 between 300 and
// 800.
constexpr DegreeTableRow kModerateRows[] = {
    {Weathering::Moderate, Integrity::ExtremelyBroken, 3000, 300, HardnessClass::Soft,
     StrengthRange::From5To15},
    {Weathering::Moderate, Integrity::Broken, 6000, 550, HardnessClass::Soft, StrengthRange::From5To15},
    {Weathering::Moderate, Integrity::FairlyBroken, 9000, 800, HardnessClass::FairlySoft,
     StrengthRange::From15To30},
    {Weathering::Moderate, Integrity::FairlyIntact, 16000, 1200, HardnessClass::FairlySoft,
     StrengthRange::From15To30},
};
// ResistancesByIndex takes positions 1 and 2 directly, so a row inserted before them would change
// its results.
constexpr DegreeTableRow kSlightRows[] = {
    {Weathering::Slight, Integrity::FairlyBroken, 9000, 800, HardnessClass::FairlyHard,
     StrengthRange::From30To60},
    {Weathering::Slight, Integrity::FairlyIntact, 16000, 1200, HardnessClass::FairlyHard,
     StrengthRange::From30To60},
    {Weathering::Slight, Integrity::Intact, 32000, 2000, HardnessClass::FairlyHard,
     StrengthRange::From30To60},
};

// Does not set the basis; the caller has to do that, as it depends on the route.
void FromRow(LayerRule& rule, const DegreeTableRow& row, AutomaticSource source) {
    rule.qpr = Fixed(source, row.qpr);
    rule.qsir = Fixed(source, row.qsir);
    rule.hardness = row.hardness;
    rule.strengthRange = row.range;
    rule.weathering = row.weathering;
    rule.integrity = row.integrity;
    rule.tableRow = row;
}

}  // namespace

StrengthBounds BoundsOf(StrengthRange range) {
    switch (range) {
        case StrengthRange::From5To15:
            return {5, 15};
        case StrengthRange::From15To30:
            return {15, 30};
        case StrengthRange::From30To60:
            return {30, 60};
    }
    return {};
}

// Neighbouring classes share a limit here; ResistancesByStrength settles the tie by giving 15, 30
// and 60 to the lower class.
StrengthBounds BoundsOf(HardnessClass hardness) {
    switch (hardness) {
        case HardnessClass::Soft:
            return {5, 15};
        case HardnessClass::FairlySoft:
            return {15, 30};
        case HardnessClass::FairlyHard:
            return {30, 60};
        case HardnessClass::Hard:
            return {60, std::numeric_limits<double>::infinity()};
    }
    return {};
}

// Both refusals come before the first write, so a refused call leaves r untouched. On success
// weathering, integrity, strengthRange and tableRow are not written and keep what r held before.
std::optional<Refusal> ResistancesByStrength(double frk, int layerNumber, LayerRule& r) {
    // The negated comparison also refuses NaN, which a plain frk <= 0 would let through.
    if (!(frk > 0)) return Refusal{DesignField::Frk, layerNumber, u"岩石单轴抗压强度值错"_s};
    if (frk < 5) return Refusal{DesignField::Frk, layerNumber, u"极软岩不适用"_s};
    r.basis = InterpolationBasis::RockStrength;
    constexpr auto kLine = AutomaticSource::StrengthLine;
    if (frk <= 15) {
        r.hardness = HardnessClass::Soft;
        // The end point of each band is the start point of the next, so the values do not jump at
        // a limit: 15 gives 9000 and 800 from either side. In this band frk = 10 lies halfway and
        // gives 6000 and 550.
        SetLine(r.qpr, kLine, frk, 5, 3000, 15, 9000);
        SetLine(r.qsir, kLine, frk, 5, 300, 15, 800);
    } else if (frk <= 30) {
        r.hardness = HardnessClass::FairlySoft;
        SetLine(r.qpr, kLine, frk, 15, 9000, 30, 16000);
        SetLine(r.qsir, kLine, frk, 15, 800, 30, 1200);
    } else if (frk <= 60) {
        r.hardness = HardnessClass::FairlyHard;
        SetLine(r.qpr, kLine, frk, 30, 16000, 60, 32000);
        SetLine(r.qsir, kLine, frk, 30, 1200, 60, 2000);
    } else {
        // 坚硬岩 is held at the top of the 较硬岩 band.
        r.hardness = HardnessClass::Hard;
        r.qpr = Fixed(AutomaticSource::StrengthTop, 32000);
        r.qsir = Fixed(AutomaticSource::StrengthTop, 2000);
    }
    return std::nullopt;
}

RuleOutcome ResistancesByStrength(double frk, int layerNumber) {
    RuleOutcome out;
    out.refusal = ResistancesByStrength(frk, layerNumber, out.rule);
    return out;
}

RuleOutcome ResistancesByDegree(std::optional<Weathering> weathering, std::optional<Integrity> integrity,
                                int layerNumber) {
    // Weathering is checked first, so when both inputs are empty the refusal points at weathering.
    if (!weathering)
        return Refuse(DesignField::Weathering, layerNumber, LayerText(layerNumber, u"层岩石风化程度未明确"));
    if (!integrity)
        return Refuse(DesignField::Integrity, layerNumber, LayerText(layerNumber, u"层岩体完整程度未明确"));
    RuleOutcome out;
    out.rule.basis = InterpolationBasis::WeatheringAndDegree;
    if (*weathering == Weathering::Moderate) {
        for (const DegreeTableRow& row : kModerateRows) {
            if (row.integrity == *integrity) {
                FromRow(out.rule, row, AutomaticSource::DegreeTable);
                return out;
            }
        }
        // Reached when no row matches the degree, such as Intact.
        return Refuse(DesignField::Integrity, layerNumber, u"中风化仅支持极破碎～较完整"_s);
    }
    for (const DegreeTableRow& row : kSlightRows) {
        if (row.integrity == *integrity) {
            FromRow(out.rule, row, AutomaticSource::DegreeTable);
            return out;
        }
    }
    return Refuse(DesignField::Integrity, layerNumber, u"微风化仅支持较破碎～完整"_s);
}

RuleOutcome ResistancesByIndex(std::optional<Weathering> weathering, double kv, int layerNumber) {
    // Accepts 0 < kv <= 1 and refuses NaN. This runs before weathering is looked at, so a bad
    // index is reported even when weathering is empty too.
    if (!(kv > 0) || kv > 1)
        return Refuse(DesignField::IntegrityIndex, layerNumber,
                      LayerText(layerNumber, u"层岩体完整性指数有错"));
    constexpr auto kLine = AutomaticSource::IndexLine;
    RuleOutcome out;
    LayerRule& r = out.rule;
    r.basis = InterpolationBasis::WeatheringAndIndex;
    // Interpolation lines of the index bands.
    auto lower = [kv, &r] {  // (0, 3000)->(0.35, 9000), (0, 300)->(0.35, 800)
        r.qpr = Line(kLine, kv, 0, 3000, 0.35, 9000);
        r.qsir = Line(kLine, kv, 0, 300, 0.35, 800);
    };
    // Starts where the lower line ends. Halfway along, kv = 0.45 gives 12500 and 1000.
    auto middle = [kv, &r] {  // (0.35, 9000)->(0.55, 16000), (0.35, 800)->(0.55, 1200)
        r.qpr = Line(kLine, kv, 0.35, 9000, 0.55, 16000);
        r.qsir = Line(kLine, kv, 0.35, 800, 0.55, 1200);
    };
    // The band limits of Kv (0.15, 0.35, 0.55, 0.75) belong to the band below them. Kv is typed
    // with two decimals, and a typed limit reads as the nearest double, which may lie just
    // above it ("0.55" reads as 0.55000000000000004) or just below it; each comparison is therefore made
    // against the limit plus 1e-6 (or, for the lowest index that 微风化 accepts, minus 1e-6), which places
    // every typed limit in the band it closes while staying far below the 0.01 step of the texts.
    if (weathering == Weathering::Moderate) {
        r.weathering = Weathering::Moderate;
        if (kv < 0.350001) {
            lower();
            // Only the integrity label changes at 0.15; both sides use the same line and hardness.
            r.integrity = kv >= 0.150001 ? Integrity::Broken : Integrity::ExtremelyBroken;
            r.hardness = HardnessClass::Soft;
            r.strengthRange = StrengthRange::From5To15;
        } else if (kv <= 0.550001) {
            middle();
            r.integrity = Integrity::FairlyBroken;
            r.hardness = HardnessClass::FairlySoft;
            r.strengthRange = StrengthRange::From15To30;
        } else if (kv <= 0.750001) {
            // This row's 16000 and 1200 equal the end of the middle line, so the resistances stay
            // level from 0.55 to 0.75.
            FromRow(r, kModerateRows[3], AutomaticSource::IndexTable);
        } else {
            return Refuse(DesignField::IntegrityIndex, layerNumber, u"中风化仅支持完整性指数≤0.75"_s);
        }
    } else if (weathering == Weathering::Slight) {
        r.weathering = Weathering::Slight;
        if (kv < 0.349999)
            return Refuse(DesignField::IntegrityIndex, layerNumber, u"微风化仅支持完整性指数≥0.35"_s);
        // Here 0.35 falls in the middle band, whereas under Moderate it closes the lower one; both
        // lines give 9000 and 800 there.
        if (kv <= 0.550001) {
            middle();
            r.integrity = Integrity::FairlyBroken;
            r.hardness = HardnessClass::FairlyHard;
            r.strengthRange = StrengthRange::From30To60;
        } else if (kv <= 0.750001) {
            FromRow(r, kSlightRows[1], AutomaticSource::IndexTable);
        } else {
            // Unlike the lower limits, 0.75 is a real step: qpr goes from 16000 to 32000 and qsir
            // from 1200 to 2000.
            FromRow(r, kSlightRows[2], AutomaticSource::IndexTable);
        }
    } else {
        // An empty weathering also ends up here, because an empty optional compares unequal to
        // every value.
        return Refuse(DesignField::Weathering, layerNumber, LayerText(layerNumber, u"层岩石风化程度未明确"));
    }
    return out;
}

}  // namespace ormolan
