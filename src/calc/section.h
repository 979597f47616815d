#pragma once
// Perimeter and area of the pile section.

#include "calc/design.h"

namespace ormolan {

struct SectionGeometry {
    double perimeter = 0;  // mu_r, mm
    double area = 0;       // Ap, mm^2
};

// The two sides of a rectangle with the long one first. `exchanged` is set when b >= a
// (equal sides included): the texts of both size inputs are then rewritten.
struct OrderedSides {
    double a = 0;
    double b = 0;
    bool exchanged = false;
};
OrderedSides OrderRectangleSides(double a, double b);

// Round and Elliptical: first = d, second = c (0 for Round). Rectangular: first = long side,
// second = short side. Square: first = side (second ignored).
SectionGeometry ComputeSection(SectionType section, double first, double second);

}  // namespace ormolan
