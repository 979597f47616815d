#pragma once
// The stages of the compute action, in the order ComputeCapacity runs them:
//
//   ReadSection            size texts, their checks, the rectangle's sides in order, mu_r and Ap
//   ReadSocketLengths      the grid's results emptied; lr of every layer and the total hr
//   ReadCoefficient        the end-resistance coefficient k, when it applies
//   per layer, top first:
//     ReadLayerResistances the interpolated and the used qpk and qsrk of one layer
//     AddLayerTotals       Qsir, the running Qsr and, at the last layer, Qsr, Qpr and Qu
//   ComputeShares          the side and end shares of Qu, and Ra
//   WriteResultTexts       the share cells, the result colour and the three result texts
//
// Each stage reads the request and what the stages before it left in the outcome, appends
// its screen writes (and the grid cells they set) to the outcome, and returns false when a
// check failed: the outcome's stop then says why and the run ends there.

#include "capacity.h"

namespace ormolan {

// One run of the compute action as its stages share it.
struct CapacityRun {
    CapacityRun(const CapacityRequest& r, CapacityOutcome& o, CapacityDetail d = CapacityDetail::Screen)
        : request(r), outcome(o), screen(d == CapacityDetail::Screen) {}

    const CapacityRequest& request;
    CapacityOutcome& outcome;  // filled by the stages
    bool screen = true;        // the writes and the rows are kept
    double coefficient = 1.0;  // k, 1 unless the coefficient is ticked and the mode interpolates
    double qsr = 0;            // Qsr of the layers totalled so far, kN

    int layerCount() const { return int(request.layers.size()); }
};

bool ReadSection(CapacityRun& run);
bool ReadSocketLengths(CapacityRun& run);
bool ReadCoefficient(CapacityRun& run);
bool ReadLayerResistances(CapacityRun& run, int layer);
bool AddLayerTotals(CapacityRun& run, int layer);
bool ComputeShares(CapacityRun& run);
void WriteResultTexts(CapacityRun& run);

}  // namespace ormolan
