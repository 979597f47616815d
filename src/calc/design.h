#pragma once
// One rock-socketed bored pile as the engineering sees it: the section and its sizes, the
// rock layers of the socket, how the layer resistances are chosen, and the precision of the
// results. Plain data: the reading stage (screen/designtexts.h) makes it from the main screen's
// texts, the optimization from its candidates; Evaluate (evaluate.h) computes its capacity.
//
// Later features add fields here (with defaults that keep today's behaviour); nothing in it
// names a control, a colour or a screen text.

#include <QtGlobal>
#include <optional>
#include <vector>

#include "calc/checks.h"
#include "calc/method.h"

namespace ormolan {

// Kinds of section. The main screen offers the first three (its item index is the value);
// Square comes from the optimization and is evaluated as a rectangle with equal sides.
enum class SectionType : int { Round = 0, Elliptical = 1, Rectangular = 2, Square = 3 };
// How the layer resistances are chosen.
enum class ResistanceMode : int {
    Specified = 0,      // the hand-given values alone
    Interpolated = 1,   // the automatic values alone
    LargerOfBoth = 2,   // the larger of the automatic and the hand value, each of qpr and qsir
    SmallerOfBoth = 3,  // the smaller of both
};
// What the automatic values are found from.
enum class InterpolationBasis : int {
    RockStrength = 0,         // frk, the standard's own rule
    WeatheringAndDegree = 1,  // weathering and integrity degree (beyond the standard)
    WeatheringAndIndex = 2,   // weathering and integrity index Kv (beyond the standard)
};
// Precision of the shown totals.
enum class ResultPrecision : int { TwoDecimals = 0, OneDecimal = 1, Units = 2, Tens = 3, Hundreds = 4 };

// Weathering degree of a layer: 微风化, 中风化.
enum class Weathering : quint8 { Slight = 0, Moderate = 1 };
// Integrity degree of a layer: 完整, 较完整, 较破碎, 破碎, 极破碎; Other is a given text that
// names none of them (refused where the degree is used).
enum class Integrity : quint8 {
    Intact = 0,
    FairlyIntact = 1,
    FairlyBroken = 2,
    Broken = 3,
    ExtremelyBroken = 4,
    Other = 5,
};

inline constexpr int kMaxLayers = 9;

struct LayerDesign {
    double socketLength = 0;               // lr, m
    std::optional<Weathering> weathering;  // unset: not given (or not a known degree)
    std::optional<Integrity> integrity;    // unset: not given
    double integrityIndex = 0;             // Kv (0 when not given)
    double frk = 0;                        // uniaxial compressive strength, MPa (0 when not given)
    std::optional<double> specifiedQpr;    // hand-given end resistance, kPa; unset counts as 0
    std::optional<double> specifiedQsir;   // hand-given side resistance, kPa; unset counts as 0
    QString name;                          // the layer's name ("中风化砂岩"), empty when none is given
};

// The end-resistance coefficient (for thin sediment at the pile toe), applied to the
// automatic qpr when on and the mode interpolates.
struct EndCoefficient {
    bool on = false;
    double value = 1.0;
};

struct PileDesign {
    SectionType section = SectionType::Round;
    // mm. Round: d (size2 unused, 0). Elliptical: d and the straight length c. Rectangular:
    // the two sides as given (Evaluate puts the longer first). Square: the side in size1.
    double size1 = 0;
    double size2 = 0;
    std::vector<LayerDesign> layers;  // the top layer of the socket first; the last gives the end resistance
    ResistanceMode mode = ResistanceMode::Interpolated;
    InterpolationBasis basis = InterpolationBasis::RockStrength;
    EndCoefficient endCoefficient;
    ResultPrecision precision = ResultPrecision::Units;
    // The soil above the rock, the load and the pile body (checks.h): unset, they count nothing.
    ChecksInput checks;
    // The Ra adopted and the boring of JGJ 94-2008 (jgj94.h): by default JGJ/T 72-2017 alone.
    MethodChoice method;
};

}  // namespace ormolan
