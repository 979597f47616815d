#pragma once
// The capacity of one pile by JGJ/T 72-2017: Qu by article 8.3.12, Ra = Qu / K by article
// 8.3.9 with K = 2. Evaluate takes a PileDesign and gives either its CapacityResult, in which
// every value carries where it came from, or a Refusal that names the field and carries the
// message the user sees. Presenters (the screen transcript, the books, the candidates, the
// charts, the command line, the report) turn the result into what they show.

#include <QString>
#include <optional>
#include <vector>

#include "calc/design.h"
#include "calc/jgj94.h"

namespace ormolan {

// An article of the standard, as chapter.section.item.
struct StandardArticle {
    int chapter = 0;
    int section = 0;
    int item = 0;
};
inline constexpr StandardArticle kUltimateCapacityArticle{8, 3, 12};    // Qu = Qsr + Qpr
inline constexpr StandardArticle kCharacteristicValueArticle{8, 3, 9};  // Ra = Qu / K
inline constexpr double kSafetyFactor = 2.0;                            // K

// Hardness class of the rock: 软岩, 较软岩, 较硬岩, 坚硬岩.
enum class HardnessClass : quint8 { Soft = 0, FairlySoft = 1, FairlyHard = 2, Hard = 3 };
// The strength range a weathering basis assigns to a layer: (5～15], (15～30], (30～60] MPa.
enum class StrengthRange : quint8 { From5To15 = 0, From15To30 = 1, From30To60 = 2 };
// The bounds of a strength range, or of the frk band of a hardness class (坚硬岩: 60 and
// no upper bound, +inf), in MPa.
struct StrengthBounds {
    double lower = 0;
    double upper = 0;
};
StrengthBounds BoundsOf(StrengthRange range);
StrengthBounds BoundsOf(HardnessClass hardness);

// y at x on the straight line through (x1, y1) and (x2, y2): value.
struct LinearInterpolation {
    double x = 0;
    double x1 = 0, y1 = 0;
    double x2 = 0, y2 = 0;
    double value = 0;
};

// Where an automatic value of a layer came from.
enum class AutomaticSource : quint8 {
    StrengthLine,  // linear on frk between the two points of its hardness class
    StrengthTop,   // frk above 60 (坚硬岩): held at the top of the strength table
    DegreeTable,   // the row of the weathering and integrity degree table
    IndexLine,     // linear on Kv between the two points of its band
    IndexTable,    // the fixed values of Kv's band (a row of the degree table)
};

struct AutomaticValue {
    AutomaticSource source = AutomaticSource::StrengthLine;
    double value = 0;                         // kPa as the rule gives it (qpr before the coefficient)
    std::optional<LinearInterpolation> line;  // StrengthLine and IndexLine
};

// A row of the weathering and integrity table, with the table's values.
struct DegreeTableRow {
    Weathering weathering = Weathering::Moderate;
    Integrity integrity = Integrity::FairlyIntact;
    double qpr = 0;   // kPa
    double qsir = 0;  // kPa
    HardnessClass hardness = HardnessClass::FairlySoft;
    StrengthRange range = StrengthRange::From15To30;
};

// The automatic values of one layer and what they rest on.
struct LayerRule {
    InterpolationBasis basis = InterpolationBasis::RockStrength;
    AutomaticValue qpr;
    AutomaticValue qsir;
    HardnessClass hardness = HardnessClass::FairlySoft;
    std::optional<StrengthRange> strengthRange;  // the weathering bases
    std::optional<Weathering> weathering;        // the weathering bases
    std::optional<Integrity> integrity;          // the degree given, or the one Kv's band gives
    std::optional<DegreeTableRow> tableRow;      // DegreeTable and IndexTable: the row read
};

// How the value used for qpr or qsir of a layer was chosen.
enum class ValueChoice : quint8 {
    Specified,         // mode Specified: the hand value
    Automatic,         // mode Interpolated: the automatic value
    LargerSpecified,   // LargerOfBoth: the hand value, not below the automatic one
    LargerAutomatic,   // LargerOfBoth: the automatic value, above the hand one
    SmallerSpecified,  // SmallerOfBoth: the hand value, not above the automatic one
    SmallerAutomatic,  // SmallerOfBoth: the automatic value, below the hand one
};
struct ChosenValue {
    ValueChoice choice = ValueChoice::Automatic;
    double automatic = 0;         // interpolating modes: the automatic value (qpr after the coefficient)
    double specified = 0;         // modes with hand values: the hand value (0 when not given)
    bool specifiedGiven = false;  // the hand value was given
    bool takesSpecified() const {
        return choice == ValueChoice::Specified || choice == ValueChoice::LargerSpecified ||
               choice == ValueChoice::SmallerSpecified;
    }
};

struct LayerResult {
    int number = 0;             // 1..n from the top
    double lr = 0;              // socket length, m
    bool interpolated = false;  // the mode interpolates: `rule` is set
    std::optional<LayerRule> rule;
    std::optional<double> endCoefficient;  // k the automatic qpr was multiplied by
    double interpolatedQpr = 0;            // automatic qpr after the coefficient, kPa
    double interpolatedQsir = 0;           // automatic qsir, kPa
    double usedQpr = 0;                    // kPa
    double usedQsir = 0;                   // kPa
    ChosenValue qprChoice;
    ChosenValue qsirChoice;
    double qsir = 0;                             // side resistance of the socket in this layer, Qsir, kN
    double runningQsr = 0;                       // Qsir of this and every layer above, kN
    double sideShare = 0;                        // 100 * Qsir / Qu, percent
    std::optional<HardnessClass> hardness;       // unset in mode Specified
    std::optional<StrengthRange> strengthRange;  // the weathering bases
};

// Why the pile counts as beyond the standard.
enum class BeyondStandardReason : quint8 {
    HandValues,          // mode Specified: the layer's values are given by hand
    WeatheringBasis,     // the automatic values rest on the weathering degree
    SpecifiedQprTaken,   // LargerOfBoth / SmallerOfBoth took the hand qpr (value)
    SpecifiedQsirTaken,  // LargerOfBoth / SmallerOfBoth took the hand qsir (value)
};
struct BeyondStandardItem {
    BeyondStandardReason reason = BeyondStandardReason::HandValues;
    int layer = 0;     // 1..n
    double value = 0;  // kPa: the hand value taken (SpecifiedQprTaken, SpecifiedQsirTaken)
};

// How far the pile's resistances stay within the standard.
enum class Standing : quint8 {
    Within,             // every value came from the standard's strength rule
    RestsOnHandValues,  // hand-given values took part
    Beyond,             // a rule beyond the standard (超规) took part
};

// The standing of a pile by its beyond-standard count, mode and basis: within when the count
// is 0; otherwise resting on hand values in mode Specified, and in LargerOfBoth or
// SmallerOfBoth by the strength basis; beyond the standard in every other case.
Standing StandingOf(int beyondStandardCount, ResistanceMode mode, InterpolationBasis basis);

struct CapacityResult {
    SectionType section = SectionType::Round;
    double size1 = 0, size2 = 0;  // mm; a rectangle's longer side first
    bool sidesExchanged = false;  // a rectangle given with b >= a (equal sides included)
    double perimeter = 0;         // mu_r, mm
    double area = 0;              // Ap, mm^2
    double hr = 0;                // total socket length, m
    // The end-resistance coefficient applied (on and the mode interpolates), and whether it
    // lies within the advised 1 <= k <= 1.2.
    bool endCoefficientApplied = false;
    double endCoefficient = 1.0;
    bool endCoefficientAdvised = true;
    std::vector<LayerResult> layers;
    double qsr = 0, qpr = 0, qu = 0, ra = 0;  // kN
    double endShare = 0;                      // 100 * Qpr / Qu, percent
    // The count the books judge by (合规 when 0): 1 for a run with hand values only or a
    // weathering basis, plus each hand value LargerOfBoth / SmallerOfBoth took.
    int beyondStandardCount = 0;
    std::vector<BeyondStandardItem> beyondStandard;  // every reason, in the order met
    Standing standing = Standing::Within;
    StandardArticle quArticle = kUltimateCapacityArticle;
    StandardArticle raArticle = kCharacteristicValueArticle;
    double safetyFactor = kSafetyFactor;
    // The checks of the design (checks.h). With the soil counted, qu, ra and endShare above
    // are Qss + Qsr + Qpr, Qu / 2 and Qpr / Qu (the layers' shares stay those of the socket's
    // Qu, checks.qrk).
    ChecksResult checks;
    // JGJ 94-2008 article 5.3.9 beside it (jgj94.h), evaluated when the design adopts or
    // compares it; and the Ra the pile adopts, which the loads are compared with (JGJ/T
    // 72-2017's ra above by default).
    std::optional<Jgj94Result> jgj94;
    AdoptedCapacity adopted;
};

// The Ra the pile adopts, and whether it is beyond the standard under the method it comes
// from: JGJ/T 72-2017's unless JGJ 94-2008 was evaluated beside it.
inline double AdoptedRa(const CapacityResult& r) {
    return r.jgj94 ? r.adopted.ra : r.ra;
}
inline bool AdoptedBeyond(const CapacityResult& r) {
    return r.jgj94 ? r.adopted.beyond : r.beyondStandardCount > 0;
}

// The field a refusal names.
enum class DesignField : quint8 {
    Size1,           // d, or the long side a
    Size2,           // c, or the short side b
    EndCoefficient,  // k
    SocketLength,    // a layer's lr
    Weathering,      // a layer's weathering degree
    Integrity,       // a layer's integrity degree
    IntegrityIndex,  // a layer's Kv
    Frk,             // a layer's frk
    SpecifiedQpr,    // a layer's hand-given qpr
    SpecifiedQsir,   // a layer's hand-given qsir
    EndResistance,   // a layer's qpr after the coefficient is out of range
    LayerTotals,     // a layer's Qsir, the running Qsr or the totals are out of range
    Capacity,        // Qu is 0, or the shares are out of range
    Checks,          // a text of the soil layers, the load or the pile body (layer: the soil layer)
    ChecksValues,    // a value of the soil layers, the load or the pile body is out of range
};

struct Refusal {
    DesignField field = DesignField::Size1;
    // 1..n for the layer fields, and for EndCoefficient the layer it was applied to (0 when
    // its text was refused); 0 for the other fields.
    int layer = 0;
    QString message;  // as the user sees it, e.g. "第2层岩石嵌岩深度<0"
};

// A refused evaluation keeps what was found before the refusal in `result` (the ordered
// sides, the layers evaluated so far), as a screen that shows the steps one by one shows
// them.
struct Evaluation {
    CapacityResult result;
    std::optional<Refusal> refusal;
    bool ok() const { return !refusal.has_value(); }
};

Evaluation Evaluate(const PileDesign& design);
// The same, with the refusal of the reading stage (screen/designtexts.h): the evaluation
// stops with it where it would read that field, unless an earlier check refuses first.
Evaluation Evaluate(const PileDesign& design, const std::optional<Refusal>& readingRefusal);
// The same into `into`, whatever it held before, its room reused: what a loop over many
// designs (the candidates) calls to allocate nothing for each.
void Evaluate(const PileDesign& design, const std::optional<Refusal>& readingRefusal, Evaluation& into);

}  // namespace ormolan
