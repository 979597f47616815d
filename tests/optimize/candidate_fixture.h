#pragma once
// The first candidate of the default ranges (round, d 1000, hr 1.00, frk 35.00), as the
// enumeration gives it; tests vary its section, sizes and number.

#include "optimize/candidates.h"

namespace ormolan {

inline CandidateRow DefaultCandidate(CandidateSection section = CandidateSection::Round, double size1 = 1000,
                                     double size2 = 0, quint32 number = 1) {
    CandidateRow row;
    row.section = section;
    row.size1 = size1;
    row.size2 = size2;
    row.depth = 1.0;
    row.frk = 35.0;
    row.qsr = 4188.79020478639;
    row.qpr = 14660.7657167524;
    row.qu = 18849.5559215388;
    row.ra = 9424.77796076938;
    row.number = number;
    return row;
}

}  // namespace ormolan
