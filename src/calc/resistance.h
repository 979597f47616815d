#pragma once
// Ultimate end and side resistances of one rock layer: the rock-strength rule, the two
// weathering rules, the end-resistance coefficient and the choice between interpolated and
// specified values. Every function returns its verdict; none touches the screen.

#include <QString>
#include <QStringView>
#include <optional>

#include "capacity.h"

namespace ormolan {

// Notices shown in the status line while the calculation goes on.
extern const QString kHardRockNotice;   // "坚硬岩按较硬岩上限取值", red
extern const QString kCoefficientHint;  // "提示：极限端阻力调整系数规范建议1.1~1.2", magenta

// The value at x on the straight line through (x1, y1) and (x2, y2), never clamped:
// y1 + ((y2 - y1) / (x2 - x1)) * (x - x1) in long double, rounded to double once.
double InterpolateLinear(double x, double x1, double y1, double x2, double y2);

// What a resistance rule yields for one layer: either a stop or the values.
struct LayerResistances {
    std::optional<CapacityStop> stop;
    double qpr = 0;   // kPa
    double qsir = 0;  // kPa
    QString hardnessClass;
    QString remark;
    QString strengthRange;        // weathering rules only
    QString derivedIntegrity;     // integrity-index rule only
    bool hardRockNotice = false;  // frk above 60: show kHardRockNotice in red and go on

    bool ok() const { return !stop.has_value(); }
};

// By the uniaxial compressive strength frk (MPa).
LayerResistances ResistancesByStrength(double frk);
// By weathering degree and integrity degree of layer `layerNumber` (1..n).
LayerResistances ResistancesByDegree(QStringView weathering, QStringView integrity, int layerNumber);
// By weathering degree and integrity index Kv of layer `layerNumber` (1..n).
LayerResistances ResistancesByIndex(QStringView weathering, double kv, int layerNumber);

// The end-resistance coefficient k applied to an interpolated qpr.
struct EndAdjustment {
    std::optional<CapacityStop> stop;  // k < 0, with cbe_duanzhuxishu marked
    bool hint = false;  // k outside 1..1.2: show kCoefficientHint in magenta; else empty the status
    double qpr = 0;     // interpolated qpr times k
};
EndAdjustment AdjustEndResistance(double interpolatedQpr, double k);

// The values a layer uses, and how many of them (0..2) LargerOfBoth or SmallerOfBoth took
// from the specified ones (equal values count as specified). Mode Specified returns the
// specified values with a count of 0; mode Interpolated the interpolated ones.
struct SelectedResistances {
    double qpr = 0;
    double qsir = 0;
    int specifiedTaken = 0;
};
SelectedResistances SelectResistances(ResistanceMode mode, double interpolatedQpr, double interpolatedQsir,
                                      double specifiedQpr, double specifiedQsir);

}  // namespace ormolan
