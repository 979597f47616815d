/*
 * Computes a pile's capacity curves by changing number texts in a copy of the request and
 * evaluating that whole request again for each step. The socket curve varies the bottom layer's
 * length, the size curve the first size or both sides of a rectangle. Each also evaluates the
 * untouched request and places it among the steps in order of x. Refused evaluations keep their x
 * and are marked invalid, which the CSV writers turn into empty values.
 */
#include "curves.h"

#include <algorithm>
#include <charconv>

#include "calc/numbertext.h"
#include "screen/designtexts.h"

namespace ormolan {
namespace {

bool IsRectangle(SectionType section) {
    return section == SectionType::Rectangular || section == SectionType::Square;
}

// The total socket length as the compute sums it, top layer first.
double TotalSocketLength(const CapacityRequest& request) {
    double hr = 0;
    for (const LayerTexts& layer : request.layers) hr += ParseNumberText(layer[1]);
    return hr;
}

SocketCurvePoint SocketPoint(const CapacityRequest& request) {
    const Evaluation evaluation = EvaluateTexts(request);
    SocketCurvePoint point;
    if (!evaluation.ok()) {
        // x is summed from the texts here, so that the gap still has its place on the axis.
        point.hr = TotalSocketLength(request);
        return point;
    }
    const CapacityResult& r = evaluation.result;
    point.hr = r.hr;
    point.valid = true;
    point.qsr = r.qsr;
    point.qpr = r.qpr;
    point.qu = r.qu;
    point.ra = r.ra;
    if (r.jgj94 && r.jgj94->applies()) {
        point.jgj94 = true;
        point.ra94 = r.jgj94->ra;
    }
    return point;
}

SizeCurvePoint SizePoint(const CapacityRequest& request, double size) {
    const Evaluation evaluation = EvaluateTexts(request);
    SizeCurvePoint point;
    point.size = size;
    if (!evaluation.ok()) return point;
    point.size = evaluation.result.size1;
    point.valid = true;
    point.ra = evaluation.result.ra;
    return point;
}

// The pile's smaller size in mm: d for round and elliptical piles, the short side of a
// rectangle; 0 when the texts give none.
double SmallerSize(const CapacityRequest& request) {
    const double first = ParseNumberText(request.sizeText1);
    if (!IsRectangle(request.section)) return std::max(first, 0.0);
    const double second = ParseNumberText(request.sizeText2);
    return std::max(std::min(first, second), 0.0);
}

}  // namespace

SocketCurve ComputeSocketCurve(const CapacityRequest& request) {
    SocketCurve curve;
    // Without a layer there is no text to vary and back() would have nothing to return; the curve
    // keeps current at -1.
    if (request.layers.empty()) return curve;
    const QString& currentText = request.layers.back()[1];
    const double current = ParseNumberText(currentText);
    // With 0.5 m and a pile of 1000 mm this is max(1, 3) = 3 m; the size term keeps a range when
    // the length is 0.
    const double top = std::max(2 * std::max(current, 0.0), 3 * SmallerSize(request) / 1000);

    CapacityRequest point = request;
    // Refers into the copy, so assigning it changes the request evaluated next; `point.layers`
    // must not be resized while it is in use.
    QString& lengthText = point.layers.back()[1];
    curve.points.reserve(kSocketCurveSteps + 2);
    bool currentPlaced = false;
    auto placeCurrent = [&] {
        curve.current = int(curve.points.size());
        curve.points.push_back(SocketPoint(request));
        currentPlaced = true;
    };
    for (int i = 0; i <= kSocketCurveSteps && top > 0; ++i) {
        const QString text = FormatGeneral(top * i / kSocketCurveSteps);
        // Read back from the text, so that the comparisons use the number as the formatting
        // rounded it.
        const double length = ParseNumberText(text);
        // The current design goes in before the first step not below it, and an equal step is
        // dropped so that its x does not come twice. With a range of 3 m the steps are 0.03 apart,
        // and 0.5 lands at index 17, between 0.48 and 0.51.
        if (!currentPlaced && length >= current) {
            placeCurrent();
            if (length == current) continue;
        }
        lengthText = text;
        curve.points.push_back(SocketPoint(point));
    }
    // Reached when the range is 0 and the loop did not run: the curve is then the current point
    // alone.
    if (!currentPlaced) placeCurrent();
    return curve;
}

SizeCurve ComputeSizeCurve(const CapacityRequest& request) {
    SizeCurve curve;
    const bool rectangle = IsRectangle(request.section);
    const double first = ParseNumberText(request.sizeText1);
    const double second = rectangle ? ParseNumberText(request.sizeText2) : 0.0;
    const double current = rectangle ? std::max(first, second) : first;
    const double ratio = rectangle && current > 0 ? std::min(first, second) / current : 0.0;

    CapacityRequest point = request;
    curve.points.reserve(kSizeCurveSteps + 2);
    bool currentPlaced = false;
    auto placeCurrent = [&] {
        curve.current = int(curve.points.size());
        curve.points.push_back(SizePoint(request, current));
        currentPlaced = true;
    };
    for (int i = 0; i <= kSizeCurveSteps && current > 0; ++i) {
        // The factor runs from 0.5 at i = 0 to 2 at i = 60. Step 20 gives 1, so a size of 1000 mm
        // meets its own step there and the duplicate is dropped.
        const QString text = FormatGeneral(current * (0.5 + 1.5 * i / kSizeCurveSteps));
        const double size = ParseNumberText(text);
        if (!currentPlaced && size >= current) {
            placeCurrent();
            if (size == current) continue;
        }
        point.sizeText1 = text;
        // Scaled from the size as read back: 2000 x 1000 has ratio 0.5, so a long side of 3000
        // gets 1500.
        if (rectangle) point.sizeText2 = FormatGeneral(size * ratio);
        curve.points.push_back(SizePoint(point, size));
    }
    if (!currentPlaced) placeCurrent();
    return curve;
}

CapacityCurves ComputeCapacityCurves(const CapacityRequest& request) {
    CapacityCurves curves;
    curves.current.evaluation = EvaluateTexts(request);
    curves.current.stop = curves.current.evaluation.refusal;
    if (curves.current.ok()) {
        const CapacityResult& r = curves.current.evaluation.result;
        curves.current.texts = ResultTextsFor(request.precision, r.qu, r.ra, r.endShare);
    }
    curves.socket = ComputeSocketCurve(request);
    curves.size = ComputeSizeCurve(request);
    return curves;
}

QByteArray ShortestNumberText(double value) {
    // The shortest form of a double takes at most 24 characters, so 32 are enough; to_chars writes
    // no terminating zero, so the length is passed on.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return {buffer, end - buffer};
}

namespace {

QByteArray ByteOrderMark() {
    return QByteArrayLiteral("\xEF\xBB\xBF");
}

void AppendNumbers(QByteArray& csv, double x, bool valid, std::initializer_list<double> values) {
    csv += ShortestNumberText(x);
    for (const double value : values) {
        csv += ',';
        if (valid) csv += ShortestNumberText(value);
    }
    csv += "\r\n";
}

}  // namespace

bool SocketCurveHasJgj94(const SocketCurve& curve) {
    return std::any_of(curve.points.begin(), curve.points.end(),
                       [](const SocketCurvePoint& p) { return p.jgj94; });
}

QByteArray SocketCurveCsv(const SocketCurve& curve) {
    const bool jgj94 = SocketCurveHasJgj94(curve);
    QByteArray csv =
        ByteOrderMark() + "hr(m),Qsr(kN),Qpr(kN),Qu(kN),Ra(kN)" + (jgj94 ? ",Ra_JGJ94(kN)" : "") + "\r\n";
    for (const SocketCurvePoint& p : curve.points) {
        AppendNumbers(csv, p.hr, p.valid, {p.qsr, p.qpr, p.qu, p.ra});
        if (!jgj94) continue;
        csv.chop(2);  // the line's CR LF, after the JGJ 94-2008 value
        csv += ',';
        // A valid point can still lack this value, as applicability is decided point by point.
        if (p.valid && p.jgj94) csv += ShortestNumberText(p.ra94);
        csv += "\r\n";
    }
    return csv;
}

QByteArray SizeCurveCsv(const SizeCurve& curve) {
    QByteArray csv = ByteOrderMark() + "size(mm),Ra(kN)\r\n";
    for (const SizeCurvePoint& p : curve.points) AppendNumbers(csv, p.size, p.valid, {p.ra});
    return csv;
}

}  // namespace ormolan
