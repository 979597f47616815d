#pragma once
// Capacity curves: how Qu and Ra of one pile grow with its socket length and with its size.
//
// Every point is one evaluation of the design read from the request the main screen would hold with
// that length or size typed in; the point of the current design is the request itself, so
// its Ra is the main screen's Ra exactly. A point the compute refuses stays in the list as
// a gap (valid false) and is never drawn or written as zero.

#include <QByteArray>
#include <optional>
#include <utility>
#include <vector>

#include "calc/evaluate.h"
#include "screen/capacityrequest.h"
#include "screen/resulttexts.h"

namespace ormolan {

// Number of steps of each curve: the points at 0, 1/k, ..., k/k of the range, and the
// current design among them.
inline constexpr int kSocketCurveSteps = 100;
inline constexpr int kSizeCurveSteps = 60;

struct SocketCurvePoint {
    double hr = 0;                            // total socket length, m
    bool valid = false;                       // false: refused by the compute (a gap)
    double qsr = 0, qpr = 0, qu = 0, ra = 0;  // kN, set on valid points
    // JGJ 94-2008's Ra beside JGJ/T 72-2017's, where the pile compares them and it applies.
    bool jgj94 = false;
    double ra94 = 0;  // kN
};

struct SizeCurvePoint {
    double size = 0;  // d, or the long side a, mm
    bool valid = false;
    double ra = 0;  // kN, set on valid points
};

template <typename Point>
struct Curve {
    std::vector<Point> points;  // ascending in x
    int current = -1;           // index of the current design in points
    // Runs of consecutive valid points, as [first, last) index pairs: the pieces a chart draws.
    std::vector<std::pair<int, int>> segments() const {
        std::vector<std::pair<int, int>> runs;
        for (int i = 0; i < int(points.size());) {
            if (!points[std::size_t(i)].valid) {
                ++i;
                continue;
            }
            int end = i;
            while (end < int(points.size()) && points[std::size_t(end)].valid) ++end;
            runs.emplace_back(i, end);
            i = end;
        }
        return runs;
    }
};
using SocketCurve = Curve<SocketCurvePoint>;
using SizeCurve = Curve<SizeCurvePoint>;

// The bottom layer's socket length runs from 0 to max(2 x its length, 3 x the pile's smaller
// size in m: d, or the short side b), the other layers as they are.
SocketCurve ComputeSocketCurve(const CapacityRequest& request);
// d (round and elliptical piles, c kept) or the long side a (rectangles, b / a kept) runs from
// half to twice its present value.
SizeCurve ComputeSizeCurve(const CapacityRequest& request);

// The current design's evaluation and its result texts at the request's precision.
struct CurrentDesign {
    Evaluation evaluation;
    std::optional<Refusal> stop;  // the evaluation's refusal
    ResultTexts texts;            // set when it succeeded
    bool ok() const { return !stop.has_value(); }
};

// Both curves and the current design (the marker's Ra and its text).
struct CapacityCurves {
    CurrentDesign current;
    SocketCurve socket;
    SizeCurve size;
};
CapacityCurves ComputeCapacityCurves(const CapacityRequest& request);

// The curves as CSV for a spreadsheet: UTF-8 with a byte-order mark, comma separated, CR LF
// after every line (Excel on Chinese Windows reads UTF-8 only with the mark). Numbers are the
// shortest texts that read back as the same double; a refused point keeps its x with empty
// values, so that a spreadsheet chart shows the gap.
// Header "hr(m),Qsr(kN),Qpr(kN),Qu(kN),Ra(kN)", and ",Ra_JGJ94(kN)" when the curve has
// JGJ 94-2008's Ra (SocketCurveHasJgj94).
QByteArray SocketCurveCsv(const SocketCurve& curve);
// Some point of the socket curve has JGJ 94-2008's Ra: the pile compares both methods.
bool SocketCurveHasJgj94(const SocketCurve& curve);
// Header "size(mm),Ra(kN)".
QByteArray SizeCurveCsv(const SizeCurve& curve);
// The shortest round-trip text of a number ("0.1", "2513.2741228718346", "1e+20").
QByteArray ShortestNumberText(double value);

}  // namespace ormolan
