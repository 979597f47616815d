/*
 * Translates between the enumerators of the rock terms and their Chinese names, and builds layer
 * remarks from those names. IntegrityOf compares against the output of IntegrityText, so the two
 * directions stay in step.
 */
#include "terms.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

QString HardnessClassText(HardnessClass hardness) {
    switch (hardness) {
        case HardnessClass::Soft:
            return u"软岩"_s;
        case HardnessClass::FairlySoft:
            return u"较软岩"_s;
        case HardnessClass::FairlyHard:
            return u"较硬岩"_s;
        case HardnessClass::Hard:
            return u"坚硬岩"_s;
    }
    return {};
}

QString StrengthRangeText(StrengthRange range) {
    switch (range) {
        case StrengthRange::From5To15:
            return u"(5～15]"_s;
        case StrengthRange::From15To30:
            return u"(15～30]"_s;
        case StrengthRange::From30To60:
            return u"(30～60]"_s;
    }
    return {};
}

QString WeatheringText(Weathering weathering) {
    return weathering == Weathering::Slight ? u"微风化"_s : u"中风化"_s;
}

QString IntegrityText(Integrity integrity) {
    switch (integrity) {
        case Integrity::Intact:
            return u"完整"_s;
        case Integrity::FairlyIntact:
            return u"较完整"_s;
        case Integrity::FairlyBroken:
            return u"较破碎"_s;
        case Integrity::Broken:
            return u"破碎"_s;
        case Integrity::ExtremelyBroken:
            return u"极破碎"_s;
        // Other has no name of its own and ends at the empty text below.
        case Integrity::Other:
            break;
    }
    return {};
}

std::optional<Weathering> WeatheringOf(QStringView text) {
    if (text == u"微风化") return Weathering::Slight;
    if (text == u"中风化") return Weathering::Moderate;
    return std::nullopt;
}

std::optional<Integrity> IntegrityOf(QStringView text) {
    // Tested first so that an empty input stays unset instead of becoming Other.
    if (text.isEmpty()) return std::nullopt;
    // Other is left out of the list because its text is empty; it is the result when nothing
    // matches.
    for (Integrity i : {Integrity::Intact, Integrity::FairlyIntact, Integrity::FairlyBroken,
                        Integrity::Broken, Integrity::ExtremelyBroken})
        if (text == IntegrityText(i)) return i;
    return Integrity::Other;
}

QString LayerRemark(const LayerResult& layer) {
    if (!layer.rule) return {};
    const LayerRule& rule = *layer.rule;
    if (rule.basis == InterpolationBasis::RockStrength) return HardnessClassText(rule.hardness);
    // The fallbacks cover a rule without degrees: unset weathering prints as "中风化", and unset
    // integrity adds nothing after "岩体".
    QString remark = WeatheringText(rule.weathering.value_or(Weathering::Moderate));
    remark += u"，岩体"_s;
    remark += IntegrityText(rule.integrity.value_or(Integrity::Other));
    return remark;
}

}  // namespace ormolan
