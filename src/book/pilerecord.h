#pragma once
// One computed pile as the calculation books print it: the texts and numbers that the main
// screen holds once a calculation has succeeded.

#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "calc/checks.h"
#include "calc/conclusion.h"
#include "calc/evaluate.h"
#include "screen/capacityrequest.h"
#include "screen/layercolumn.h"
#include "screen/screentranscript.h"

namespace ormolan {

struct PileLayerRecord {
    GridRowTexts cells;
    QString strengthRange;  // "(15～30]" under the weathering bases, else empty
};

struct PileRecord {
    int pileNumber = 0;                        // printed as ZH<n>; set when the pile enters the books
    QString name;                              // printed in its place when given (a named pile)
    SectionType section = SectionType::Round;  // Round, Elliptical or Rectangular (a square is Rectangular)
    bool square = false;                       // rectangular with equal sides
    QString sizeText1;                         // the size input after the calculation: d, or the long side a
    QString sizeText2;                         // the other: c, or the short side b
    double area = 0;                           // Ap, mm^2
    double perimeter = 0;                      // mu_r, mm
    double hr = 0;                             // total socket length, m
    double qsr = 0, qpr = 0, qu = 0, ra = 0;   // kN
    // The soil above the rock when it is counted: qu and ra then include Qss, and Qrk is the
    // socket's own Qsr + Qpr.
    bool soilCounted = false;
    double qss = 0, qrk = 0;  // kN
    int beyondStandardCount = 0;
    // The Ra the pile adopts when it adopts or compares JGJ 94-2008 (the pile list and the
    // report judge by it); the books print JGJ/T 72-2017's ra and count above.
    std::optional<AdoptedCapacity> adopted;
    // The pile's conclusion (its checks and its standing), and what a reader is told beside it:
    // the refused inputs of its checks in full and the socket-depth hint.
    PileConclusion conclusion;
    QStringList notes;
    ResultPrecision precision = ResultPrecision::Units;
    QString layerCountText;  // the layer count as its selector shows it
    ResistanceMode mode = ResistanceMode::Interpolated;
    QString modeText;
    InterpolationBasis basis = InterpolationBasis::RockStrength;
    QString basisText;
    bool thinSediment = false;  // the end-resistance coefficient ticked (thin sediment)
    QString coefficientText;    // its text
    std::vector<PileLayerRecord> layers;
};

// The record of a successful main-screen calculation: the request it read, its result, and
// the rows of the layer grid as the calculation left them (one per layer). The pile number
// is given when the pile enters the books.
PileRecord MakePileRecord(const CapacityRequest& request, const CapacityResult& result,
                          const std::vector<GridRowTexts>& gridRows);

// A pile computed as "计算" computes it, kept whole so that whatever shows it (the books, the
// pile list, the report, the command line) reads it rather than reading its texts and
// evaluating again: the design read from its texts, the result of that design, the checks of
// the result (ChecksOf: those the evaluation made, or those of the start inputs) and the
// record the books print.
struct ComputedPile {
    PileDesign design;
    CapacityResult result;
    ChecksResult checks;
    PileRecord record;
};
// The pile of a successful compute of `request` (ComputeCapacity's `outcome`), its record
// made with the grid rows the outcome leaves, or with `gridRows` as the screen holds them.
ComputedPile ComputedPileOf(const CapacityRequest& request, const CapacityOutcome& outcome);
ComputedPile ComputedPileOf(const CapacityRequest& request, const CapacityOutcome& outcome,
                            const std::vector<GridRowTexts>& gridRows);

// The soil above the rock that `checks` counted (the record's qu and ra, made from the
// outcome the checks were applied to, include it already); nothing when it was not counted.
inline void CountSoil(PileRecord& pile, const ChecksResult& checks) {
    if (!checks.soilCounted) return;
    pile.soilCounted = true;
    pile.qss = checks.qss;
    pile.qrk = checks.qrk;
}

// The Ra the pile list shows and the standing it judges by: the adopted ones.
inline double AdoptedRaOf(const PileRecord& pile) {
    return pile.adopted ? pile.adopted->ra : pile.ra;
}
inline bool AdoptedBeyondOf(const PileRecord& pile) {
    return pile.adopted ? pile.adopted->beyond : pile.beyondStandardCount > 0;
}

}  // namespace ormolan
