#pragma once
// The automatic end and side resistances of one rock layer: the rock-strength rule and the
// two weathering rules. Every function returns the values with what they rest on, or the
// refusal of the layer; none touches a screen.

#include <optional>

#include "calc/design.h"
#include "calc/evaluate.h"

namespace ormolan {

// The value at x on the straight line through (x1, y1) and (x2, y2), never clamped:
// y1 + ((y2 - y1) / (x2 - x1)) * (x - x1) in long double, rounded to double once.
double InterpolateLinear(double x, double x1, double y1, double x2, double y2);

// The automatic values of one layer, or why the layer is refused.
struct RuleOutcome {
    LayerRule rule;
    std::optional<Refusal> refusal;
    bool ok() const { return !refusal.has_value(); }
};

// By the uniaxial compressive strength frk (MPa) of layer `layerNumber` (1..n).
RuleOutcome ResistancesByStrength(double frk, int layerNumber);
// By weathering degree and integrity degree.
RuleOutcome ResistancesByDegree(std::optional<Weathering> weathering, std::optional<Integrity> integrity,
                                int layerNumber);
// By weathering degree and integrity index Kv.
RuleOutcome ResistancesByIndex(std::optional<Weathering> weathering, double kv, int layerNumber);

}  // namespace ormolan
