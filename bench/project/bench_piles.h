#pragma once
// The piles the project benchmarks save and open: every section, mode, basis and precision in
// turn, `layers` rock layers each.

#include <QString>

#include "screen/capacityrequest.h"

namespace ormolan::bench {

inline CapacityRequest PileRequest(int i, int layers) {
    using namespace Qt::Literals::StringLiterals;
    CapacityRequest r;
    r.section = static_cast<SectionType>(i % 3);
    r.sizeText1 = QString::number(1000 + 100 * (i % 10));
    r.sizeText2 = u"800"_s;
    r.mode = static_cast<ResistanceMode>(i % 4);
    r.basis = static_cast<InterpolationBasis>(i % 3);
    r.precision = static_cast<ResultPrecision>(i % 5);
    r.coefficientText = u"1.0"_s;
    for (int k = 0; k < layers; ++k)
        r.layers.push_back({QString::number(k + 1), u"1.5"_s, u"中风化"_s, u"较完整"_s, u"0.6"_s,
                            QString::number(30 + k), u"9000"_s, u"800"_s});
    return r;
}

}  // namespace ormolan::bench
