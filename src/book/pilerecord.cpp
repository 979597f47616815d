/*
 * Turns a finished calculation into the record that the books print, without computing any
 * capacity itself. MakePileRecord takes its numbers from the result and its texts from the
 * request, the grid rows and the item lists, and ComputedPileOf bundles that record with the
 * design, result and checks behind it. Request, outcome and rows must therefore belong to one
 * calculation. The pile's number and name stay unset here.
 */
#include "pilerecord.h"

#include "calc/numbertext.h"
#include "calc/terms.h"
#include "screen/screentranscript.h"

namespace ormolan {

PileRecord MakePileRecord(const CapacityRequest& request, const CapacityResult& result,
                          const std::vector<GridRowTexts>& gridRows) {
    PileRecord pile;
    const bool rectangular =
        request.section == SectionType::Rectangular || request.section == SectionType::Square;
    pile.section = rectangular ? SectionType::Rectangular : request.section;
    // Judged by the computed sizes, not the requested section: a Rectangular request of 800 by 800
    // is square too, while a round pile is not, whatever its sizes.
    pile.square = rectangular && result.size1 == result.size2;
    // The input texts as the screen shows them once committed (full-width forms in ASCII).
    const SizeTexts sizes = ShownSizeTexts(request, result);
    pile.sizeText1 = NormalizeNumberText(sizes.first);
    pile.sizeText2 = NormalizeNumberText(sizes.second);
    pile.area = result.area;
    pile.perimeter = result.perimeter;
    pile.hr = result.hr;
    pile.qsr = result.qsr;
    pile.qpr = result.qpr;
    pile.qu = result.qu;
    pile.ra = result.ra;
    CountSoil(pile, result.checks);
    pile.beyondStandardCount = result.beyondStandardCount;
    // Left empty otherwise, which makes AdoptedRaOf fall back to `ra`.
    if (result.jgj94) pile.adopted = result.adopted;
    pile.conclusion = ConclusionOf(result);
    pile.notes = ConclusionNotes(pile.conclusion);
    // Appended after the assignment above, which would otherwise replace the hint.
    if (const QString hint = SocketHintText(ChecksOf(result, request.precision).socket); !hint.isEmpty())
        pile.notes << hint;
    pile.precision = request.precision;
    pile.layerCountText = QString::number(request.layers.size());
    pile.mode = request.mode;
    // The enum's value is the index, so the order of the items must follow the enum's; the same
    // holds for the basis below.
    pile.modeText = ModeItems().value(static_cast<int>(request.mode));
    pile.basis = request.basis;
    pile.basisText = BasisItems().value(static_cast<int>(request.basis));
    pile.thinSediment = request.coefficientOn;
    pile.coefficientText = NormalizeNumberText(request.coefficientText);
    pile.layers.reserve(gridRows.size());
    for (size_t i = 0; i < gridRows.size(); ++i) {
        PileLayerRecord layer;
        layer.cells = gridRows[i];
        // Column 0 is kept as the grid gives it; only the input columns after it are normalized.
        for (int column = 1; column < kInputColumns; ++column)
            layer.cells[size_t(column)] = NormalizeNumberText(layer.cells[size_t(column)]);
        // A row with no matching result layer, or a layer without a range, keeps an empty text.
        if (i < result.layers.size() && result.layers[i].strengthRange)
            layer.strengthRange = StrengthRangeText(*result.layers[i].strengthRange);
        pile.layers.push_back(std::move(layer));
    }
    return pile;
}

ComputedPile ComputedPileOf(const CapacityRequest& request, const CapacityOutcome& outcome,
                            const std::vector<GridRowTexts>& gridRows) {
    ComputedPile pile;
    pile.design = outcome.design;
    pile.result = outcome.result;
    pile.checks = ChecksOf(outcome.result, request.precision);
    pile.record = MakePileRecord(request, outcome.result, gridRows);
    return pile;
}

ComputedPile ComputedPileOf(const CapacityRequest& request, const CapacityOutcome& outcome) {
    return ComputedPileOf(request, outcome, outcome.rows);
}

}  // namespace ormolan
