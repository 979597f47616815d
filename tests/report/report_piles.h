#pragma once
// A table of piles for the calculation report: each section, each resistance mode and basis,
// one and nine layers, the end-resistance coefficient on and off, each precision; computed
// as the main screen computes them.

#include <QString>
#include <vector>

#include "report/calcreport.h"
#include "screen/capacityrequest.h"
#include "screen/designtexts.h"

namespace report_piles {

using ormolan::CapacityRequest;
using ormolan::InterpolationBasis;
using ormolan::LayerTexts;
using ormolan::ResistanceMode;
using ormolan::ResultPrecision;
using ormolan::SectionType;

// Layer i (1-based) with the socket length, weathering, integrity, Kv, frk, qpr and qsir texts.
inline LayerTexts Layer(int i, const char* lr, const char* weathering, const char* integrity, const char* kv,
                        const char* frk, const char* qpr, const char* qsir) {
    return {QString::number(i),           QString::fromUtf8(lr),  QString::fromUtf8(weathering),
            QString::fromUtf8(integrity), QString::fromUtf8(kv),  QString::fromUtf8(frk),
            QString::fromUtf8(qpr),       QString::fromUtf8(qsir)};
}

// Nine layers that every basis accepts, their frk spread over the bands (one above 60).
inline std::vector<LayerTexts> NineLayers() {
    const char* frk[] = {"8", "15", "22.5", "30", "45", "60", "75", "12", "25"};
    const char* weathering[] = {"中风化", "中风化", "微风化", "中风化", "微风化",
                                "微风化", "中风化", "中风化", "微风化"};
    const char* integrity[] = {"较破碎", "极破碎", "完整",   "破碎", "较破碎",
                               "较完整", "较完整", "较破碎", "完整"};
    const char* kv[] = {"0.45", "0.1", "0.8", "0.2", "0.35", "0.6", "0.7", "0.5", "1"};
    std::vector<LayerTexts> layers;
    layers.reserve(9);
    for (int i = 0; i < 9; ++i)
        layers.push_back(Layer(i + 1, i % 2 ? "1.25" : "0.8", weathering[i], integrity[i], kv[i], frk[i],
                               i % 3 ? "12000" : "20000", i % 2 ? "900" : "1500"));
    return layers;
}

inline CapacityRequest Request(SectionType section, const char* size1, const char* size2, ResistanceMode mode,
                               InterpolationBasis basis, bool coefficient, ResultPrecision precision,
                               std::vector<LayerTexts> layers) {
    CapacityRequest r;
    r.section = section;
    r.sizeText1 = QString::fromUtf8(size1);
    r.sizeText2 = QString::fromUtf8(size2);
    r.mode = mode;
    r.basis = basis;
    r.coefficientOn = coefficient;
    r.coefficientText = QStringLiteral("1.1");
    r.precision = precision;
    r.layers = std::move(layers);
    return r;
}

// The table: every mode under every basis (Specified once), each section, 1 and 9 layers,
// the coefficient on and off, the five precisions.
inline std::vector<CapacityRequest> Requests() {
    using B = InterpolationBasis;
    using M = ResistanceMode;
    using P = ResultPrecision;
    using S = SectionType;
    const std::vector<LayerTexts> one = {Layer(1, "2.5", "中风化", "较完整", "0.65", "25", "15000", "800")};
    std::vector<CapacityRequest> out;
    out.push_back(Request(S::Round, "1000", "0", M::Specified, B::RockStrength, false, P::Units,
                          {Layer(1, "1", "中风化", "较完整", "0.65", "30", "9000", "800")}));
    out.push_back(
        Request(S::Elliptical, "1200", "600", M::Interpolated, B::RockStrength, false, P::TwoDecimals, one));
    out.push_back(Request(S::Rectangular, "1000", "2500", M::Interpolated, B::RockStrength, true,
                          P::OneDecimal, NineLayers()));
    out.push_back(Request(S::Round, "1500", "0", M::LargerOfBoth, B::RockStrength, true, P::Tens, one));
    out.push_back(
        Request(S::Round, "800", "0", M::SmallerOfBoth, B::RockStrength, false, P::Hundreds, NineLayers()));
    out.push_back(Request(S::Rectangular, "1500", "1500", M::Interpolated, B::WeatheringAndDegree, false,
                          P::Units, NineLayers()));
    out.push_back(Request(S::Elliptical, "1000", "500", M::LargerOfBoth, B::WeatheringAndDegree, true,
                          P::TwoDecimals, one));
    out.push_back(Request(S::Round, "1200", "0", M::SmallerOfBoth, B::WeatheringAndDegree, false,
                          P::OneDecimal, NineLayers()));
    out.push_back(Request(S::Round, "1000", "0", M::Interpolated, B::WeatheringAndIndex, true, P::Tens, one));
    out.push_back(Request(S::Rectangular, "2000", "1200", M::LargerOfBoth, B::WeatheringAndIndex, false,
                          P::Hundreds, NineLayers()));
    out.push_back(
        Request(S::Round, "1100", "0", M::SmallerOfBoth, B::WeatheringAndIndex, true, P::Units, one));
    out.push_back(
        Request(S::Round, "1000", "0", M::Specified, B::RockStrength, false, P::TwoDecimals, NineLayers()));
    return out;
}

// The piles of `requests`, computed, named ZH1, ZH2, ... in order.
inline std::vector<ormolan::report::ReportPile> Piles(const std::vector<CapacityRequest>& requests) {
    std::vector<ormolan::report::ReportPile> piles;
    for (const CapacityRequest& request : requests) {
        const ormolan::DesignReading reading = ormolan::ReadPileDesign(request);
        const ormolan::Evaluation evaluation = ormolan::Evaluate(reading.design, reading.refusal);
        if (!evaluation.ok()) continue;  // the tests count the piles
        piles.push_back({QStringLiteral("ZH%1").arg(piles.size() + 1), reading.design, evaluation.result});
    }
    return piles;
}

}  // namespace report_piles
