#pragma once
// The reading stage: a PileDesign from the main screen's texts (a CapacityRequest), with the
// number readers and their messages. Only the texts that the mode and basis use are read,
// in the order the compute action reads them; the first text refused ends the reading.

#include <optional>

#include "calc/design.h"
#include "calc/evaluate.h"
#include "screen/capacityrequest.h"
#include "screen/layercolumn.h"

namespace ormolan {

// The design read so far and, when a text was refused, its refusal: Evaluate(design,
// refusal) then stops where it would read that field, unless an earlier check refuses first.
struct DesignReading {
    PileDesign design;
    std::optional<Refusal> refusal;
    bool ok() const { return !refusal.has_value(); }
};
DesignReading ReadPileDesign(const CapacityRequest& request);

// The input column of the layer grid a layer field of a refusal is typed in (SocketLength,
// Weathering, Integrity, IntegrityIndex, Frk, SpecifiedQpr, SpecifiedQsir); nothing for the
// other fields.
std::optional<LayerColumn> LayerColumnOf(DesignField field);

// The evaluation of the design read from the texts: Evaluate(reading.design, reading.refusal).
Evaluation EvaluateTexts(const CapacityRequest& request);

}  // namespace ormolan
