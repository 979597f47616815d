/*
 * Computes pile section perimeter and area in long double, rounding to double once per result.
 */
#include "section.h"

#include <numbers>

namespace ormolan {

OrderedSides OrderRectangleSides(double a, double b) {
    if (b >= a) return {b, a, true};
    return {a, b, false};
}

SectionGeometry ComputeSection(SectionType section, double first, double second) {
    using Wide = long double;
    constexpr Wide kPi = std::numbers::pi_v<long double>;
    const Wide x = first;
    const Wide y = section == SectionType::Square ? first : second;
    SectionGeometry g;
    switch (section) {
        case SectionType::Round:
        case SectionType::Elliptical:
            // Round shares this formula, so its second size must be 0. With d = 1000 and c = 500
            // the perimeter is about 4141.59 and the area about 1285398.
            g.perimeter = double((kPi * x) + (y * 2));
            g.area = double(((kPi * x) * x) / 4 + x * y);
            break;
        case SectionType::Rectangular:
        case SectionType::Square:
            g.perimeter = double((x + y) * 2);
            g.area = double(x * y);
            break;
    }
    return g;
}

}  // namespace ormolan
