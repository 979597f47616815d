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
inline double InterpolateLinear(double x, double x1, double y1, double x2, double y2) {
    using Wide = long double;
    const Wide wx = x, wx1 = x1, wy1 = y1, wx2 = x2, wy2 = y2;
    return double(wy1 + ((wy2 - wy1) / (wx2 - wx1)) * (wx - wx1));
}

// The automatic values of one layer, or why the layer is refused.
struct RuleOutcome {
    LayerRule rule;
    std::optional<Refusal> refusal;
    bool ok() const { return !refusal.has_value(); }
};

// By the uniaxial compressive strength frk (MPa) of layer `layerNumber` (1..n).
RuleOutcome ResistancesByStrength(double frk, int layerNumber);
// The same into `rule`, a fresh LayerRule (the evaluation's own layer, nothing copied): the
// refusal, with `rule` untouched, or nothing with `rule` set.
std::optional<Refusal> ResistancesByStrength(double frk, int layerNumber, LayerRule& rule);
// By weathering degree and integrity degree.
RuleOutcome ResistancesByDegree(std::optional<Weathering> weathering, std::optional<Integrity> integrity,
                                int layerNumber);
// By weathering degree and integrity index Kv.
RuleOutcome ResistancesByIndex(std::optional<Weathering> weathering, double kv, int layerNumber);

}  // namespace ormolan
