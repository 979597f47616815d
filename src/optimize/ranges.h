#pragma once
// The ranges of the optimization screen: reading the texts of the ranges grid into
// normalised ranges, and the values a range yields.

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace ormolan {

// A normalised range of one design variable. `count` is the number of values taken; it is
// at least 1. A quotient too large for 64 bits saturates at the largest qint64.
struct OptimizationRange {
    double min = 0;
    double max = 0;
    double step = 0;
    qint64 count = 1;
};

// The section codes of row 0: 1 round, 2 elliptical, 3 rectangular, 4 square.
struct SectionCodeRange {
    int min = 1;
    int max = 1;
    int step = 0;
    int count = 1;
};

// How the socket-depth row is written: depths in mm, or multiples of a size of the pile
// ("1.0d").
enum class SocketDepthMode : int { Millimetres = 0, Multiples = 1 };

struct OptimizationRanges {
    SectionCodeRange sections;
    OptimizationRange diameter;     // d, mm (round and elliptical)
    OptimizationRange straight;     // c, mm (elliptical)
    OptimizationRange longSide;     // a, mm (rectangular)
    OptimizationRange shortSide;    // b, mm (rectangular)
    OptimizationRange squareSide;   // side, mm (square)
    OptimizationRange socketDepth;  // mm or multiples, by socketDepthMode
    SocketDepthMode socketDepthMode = SocketDepthMode::Millimetres;
    OptimizationRange rockStrength;  // frk, MPa
};

// Texts of columns 1..3 (minimum, maximum, step) of rows 0..7 of the ranges grid.
inline constexpr int kRangeRows = 8;
using RangeRowTexts = std::array<QString, 3>;
using RangeTexts = std::array<RangeRowTexts, kRangeRows>;

// The texts the window writes into the ranges grid on creation: 10 rows of the columns
// option, minimum, maximum, step, note (row 8 is an empty spacer, row 9 the Ra window).
inline constexpr int kRangeGridRows = 10;
inline constexpr int kRangeGridColumns = 5;
using RangeGridTexts = std::array<std::array<QString, kRangeGridColumns>, kRangeGridRows>;
RangeGridTexts RangeGridDefaults();
// Columns 1..3 of rows 0..7 of a grid's texts.
RangeTexts RangeTextsOf(const RangeGridTexts& grid);

// Either the ranges, or the message that stops the action (shown in red in the status line).
struct RangesReading {
    std::optional<OptimizationRanges> ranges;
    QString error;
    bool ok() const { return ranges.has_value(); }
};

// Reads rows 0, 1, 2, 3, 4, 5, 6, 7 in this order; the first fault ends the reading.
RangesReading ReadOptimizationRanges(const RangeTexts& texts);

// The conversion errors, naming the text that did not convert.
QString NotANumberMessage(const QString& text);    // "“abc”不是有效的数值"
QString NotAnIntegerMessage(const QString& text);  // "“1.0”不是有效的整数"
// A socket-depth cell in the other notation than the row's minimum, by the cell's own text:
// "嵌岩深度不可混用mm与倍数d：“3000”".
QString SocketDepthMixMessage(const QString& text);

// The values of a range: the minimum, then each previous value plus the step (accumulated
// in double), a value above the maximum replaced by the maximum; exactly `count` values.
// The caller bounds the count (see kMaxCandidates).
std::vector<double> RangeValues(const OptimizationRange& range);
std::vector<int> SectionCodes(const SectionCodeRange& range);

// The Ra window of the filter (row 9): bounds in kN. lo 0 means no lower bound; hi 1e15
// no upper bound.
struct RaWindow {
    double lo = 0;
    double hi = 1e15;
};
struct RaWindowReading {
    std::optional<RaWindow> window;
    QString error;
    bool ok() const { return window.has_value(); }
};
// minText, maxText: cells (1,9) and (2,9).
RaWindowReading ReadRaWindow(const QString& minText, const QString& maxText);

}  // namespace ormolan
