/*
 * Turns the resistance mode, the interpolation basis, the section type or a typed text into plain
 * data: column sets, enabled flags, colours, labels, pick lists and verdicts. Nothing here touches
 * a control, and the only lasting data are constant lists, so the functions can be called in any
 * order. VisibleColumns builds on BasisColumns, and the size and coefficient rules parse strictly
 * before they compare. A default verdict means the value is accepted and the status text is only
 * emptied.
 */
#include "inputrules.h"

#include <cmath>

#include "calc/numbertext.h"

namespace ormolan {

namespace {

// A column outside 0..kGridColumns-1 makes bitset::set throw std::out_of_range.
ColumnSet Columns(std::initializer_list<int> columns) {
    ColumnSet set;
    for (int c : columns) set.set(std::size_t(c));
    return set;
}

// Both ends are included: Range(8, 18) sets eleven columns.
ColumnSet Range(int from, int to) {
    ColumnSet set;
    for (int c = from; c <= to; ++c) set.set(std::size_t(c));
    return set;
}

InputVerdict Error(const QString& message) {
    return {true, message, kRed, kRed};
}

// Built on the first call and kept, so the reference stays valid. The order matters:
// SectionInputsFor selects by index.
const QStringList& RoundStraightItems() {
    static const QStringList items{"100", "200", "300", "400",  "500",  "600",
                                   "700", "800", "900", "1000", "1100", "1200"};
    return items;
}

const QStringList& RectangleShortItems() {
    static const QStringList items{"1000", "1100", "1200", "1300", "1400", "1500",
                                   "1600", "1700", "1800", "1900", "2000"};
    return items;
}

}  // namespace

const QStringList& WeatheringItems() {
    static const QStringList items = {QStringLiteral("微风化"), QStringLiteral("中风化")};
    return items;
}

const QStringList& IntegrityItems() {
    static const QStringList items = {QStringLiteral("完整"), QStringLiteral("较完整"),
                                      QStringLiteral("较破碎"), QStringLiteral("破碎"),
                                      QStringLiteral("极破碎")};
    return items;
}

// Without a default label a compiler can warn when a basis is added; a value outside the
// enumeration gives the empty set.
ColumnSet BasisColumns(InterpolationBasis basis) {
    switch (basis) {
        case InterpolationBasis::RockStrength:
            return Columns({5});
        case InterpolationBasis::WeatheringAndDegree:
            return Columns({2, 3});
        case InterpolationBasis::WeatheringAndIndex:
            return Columns({2, 4});
    }
    return {};
}

// Modes other than Specified and Interpolated show both the basis and the specified columns.
// Specified with the expanded view gives {0, 1, 6, 7, 10..18}; column 19 is in no result.
ColumnSet VisibleColumns(ResistanceMode mode, InterpolationBasis basis, bool expanded) {
    ColumnSet set = Columns({0, 1});
    const bool usesInterpolation = mode != ResistanceMode::Specified;
    const bool usesSpecified = mode != ResistanceMode::Interpolated;
    if (usesInterpolation) set |= BasisColumns(basis);
    if (usesSpecified) set |= Columns({6, 7});
    // Columns 8 and 9 hold interpolated values, which the Specified mode does not write.
    if (expanded) set |= usesInterpolation ? Range(8, 18) : Range(10, 18);
    return set;
}

EnabledStates EnabledStatesFor(ResistanceMode mode, bool coefficientTicked) {
    // The values follow the member order of EnabledStates, so the second one forces the basis list
    // off. The tick is ignored in this mode.
    if (mode == ResistanceMode::Specified) return {false, true, false, false};
    return {true, false, true, coefficientTicked};
}

Argb ModeLabelColour(ResistanceMode mode) {
    return mode == ResistanceMode::Interpolated ? kBlack : kMagenta;
}

Argb BasisLabelColour(InterpolationBasis basis) {
    return basis == InterpolationBasis::RockStrength ? kBlack : kRed;
}

SectionInputs SectionInputsFor(SectionType section) {
    SectionInputs s;
    switch (section) {
        case SectionType::Round:
            s.diameterLabel = QStringLiteral("桩  身   直   径 d (mm)");
            s.straightLabel = QStringLiteral("椭圆直段长度 c (mm)");
            s.straightEnabled = false;
            s.straightItems = RoundStraightItems();
            // With no item selected the window sets straightText instead, and its "0" passes
            // StraightLengthRule.
            s.straightItemIndex = -1;
            s.straightText = QStringLiteral("0");
            break;
        case SectionType::Elliptical:
            s.diameterLabel = QStringLiteral("桩  身   直   径 d (mm)");
            s.straightLabel = QStringLiteral("椭圆直段长度 c (mm)");
            s.straightEnabled = true;
            s.straightItems = RoundStraightItems();
            s.straightItemIndex = 4;  // "500"
            break;
        case SectionType::Rectangular:
        case SectionType::Square:
            s.diameterLabel = QStringLiteral("矩形长边尺寸 a (mm)");
            s.straightLabel = QStringLiteral("矩形短边尺寸 b (mm)");
            s.straightEnabled = true;
            s.straightItems = RectangleShortItems();
            s.straightItemIndex = 0;  // "1000"
            break;
    }
    return s;
}

InputVerdict DiameterRule(QStringView text) {
    const std::optional<double> x = ParseNumberStrict(text);
    if (x && *x > 0) return {};
    return Error(QStringLiteral("桩身直径数据有错"));
}

InputVerdict StraightLengthRule(QStringView text) {
    const std::optional<double> x = ParseNumberStrict(text);
    // Zero must pass here, unlike in DiameterRule, because a round section sets this input to "0".
    if (x && *x >= 0) return {};
    return Error(QStringLiteral("椭圆直段长度数据有错"));
}

InputVerdict CoefficientRule(QStringView text) {
    const std::optional<double> x = ParseNumberStrict(text);
    if (!x || *x < 0) return Error(QStringLiteral("极限端阻力调整系数有错"));
    // Both limits pass: 1.0 and 1.2 are silent, 1.3 gives the magenta hint but keeps the input
    // black, and -1 is an error in red.
    if (*x >= 1.0 && *x <= 1.2) return {};
    return {true, QStringLiteral("提示：极限端阻力调整系数规范建议1.1~1.2"), kMagenta, kBlack};
}

InputVerdict ModeStatus(ResistanceMode mode) {
    if (mode == ResistanceMode::Interpolated) return {true, QString(), kBlack, kBlack};
    return {true, QStringLiteral("提示：指定的值需自行确定其合理性"), kMagenta, kBlack};
}

}  // namespace ormolan
