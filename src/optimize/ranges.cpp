#include "ranges.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/numbertext.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

constexpr qint64 kSaturated = std::numeric_limits<qint64>::max();

// Steps 3 and 4 of a real range: a single value when min >= max; two values when the step
// is not positive or exceeds the span; else the span over the step rounded half up, plus one.
void Normalise(OptimizationRange& r) {
    if (r.min >= r.max) {
        r.max = r.min;
        r.step = 0;
        r.count = 1;
        return;
    }
    const double span = r.max - r.min;
    if (!(r.step > 0) || r.step > span) {
        r.step = span;
        r.count = 2;
        return;
    }
    const double quotient = TruncateToMultiple(span / r.step + 0.5, 1);
    // A tiny step can give a quotient beyond 64 bits (or infinity): saturate.
    r.count = quotient >= 9.0e18 ? kSaturated : qint64(quotient) + 1;
}

struct RealReading {
    std::optional<OptimizationRange> range;
    QString error;
};

RealReading ReadReal(const RangeRowTexts& cells, const QString& negativeMessage) {
    OptimizationRange r;
    double* fields[3] = {&r.min, &r.max, &r.step};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto value = ParseNumberStrict(cells[i]);
        if (!value) return {std::nullopt, NotANumberMessage(cells[i])};
        *fields[i] = *value;
    }
    if (r.min < 0 || r.max < 0) return {std::nullopt, negativeMessage};
    Normalise(r);
    return {r, {}};
}

// A socket-depth cell in one notation: the number before the first "d" of a multiple, or the
// whole cell in millimetres (where a "d" does not convert).
std::optional<double> ReadSocketDepthCell(const QString& cell, bool multiples) {
    if (!multiples) return ParseNumberStrict(cell);
    const qsizetype at = cell.indexOf(u'd');
    if (at < 0) return std::nullopt;
    return ParseNumberStrict(QStringView(cell).left(at));
}

}  // namespace

QString SocketDepthMixMessage(const QString& text) {
    return u"嵌岩深度不可混用mm与倍数d：“"_s + text + u"”"_s;
}

QString NotANumberMessage(const QString& text) {
    return u"“"_s + text + u"”不是有效的数值"_s;
}
QString NotAnIntegerMessage(const QString& text) {
    return u"“"_s + text + u"”不是有效的整数"_s;
}

RangeGridTexts RangeGridDefaults() {
    return {{
        {u"桩身截面类型"_s, u"1"_s, u"4"_s, u"1"_s, u"圆桩1/椭圆桩2/矩形桩3/方桩4"_s},
        {u"桩身直径 d(mm)"_s, u"1000"_s, u"2000"_s, u"500"_s, u"桩径取值范围"_s},
        {u"椭圆直段长度 c(mm)"_s, u"1000"_s, u"2000"_s, u"500"_s, u"椭圆直段取值范围"_s},
        {u"矩形桩长边尺寸 a(mm)"_s, u"2000"_s, u"3000"_s, u"500"_s, u"矩形桩长边取值范围"_s},
        {u"矩形桩短边尺寸 b(mm)"_s, u"1000"_s, u"2000"_s, u"500"_s, u"矩形桩短边取值范围"_s},
        {u"方桩边长 a(mm)"_s, u"1000"_s, u"2000"_s, u"500"_s, u"方桩边长取值范围"_s},
        {u"嵌岩深度 hr(mm)"_s, u"1.0d"_s, u"3.0d"_s, u"1.0d"_s,
         u"矩形为短边倍数,也可直接输入数值(不可混用)"_s},
        {u"岩石强度 frk(MPa)"_s, u"35.00"_s, u"40.00"_s, u"5.00"_s, u"岩石单轴抗压强度标准值取值应大于0"_s},
        {},
        {u"筛选 Ra(kN)"_s, u"10000"_s, u"11000"_s, QString(), u"输入0不起控制作用"_s},
    }};
}

RangeTexts RangeTextsOf(const RangeGridTexts& grid) {
    RangeTexts texts;
    for (std::size_t row = 0; row < std::size_t(kRangeRows); ++row)
        for (std::size_t i = 0; i < 3; ++i) texts[row][i] = grid[row][i + 1];
    return texts;
}

RangesReading ReadOptimizationRanges(const RangeTexts& texts) {
    OptimizationRanges out;

    // Row 0: whole section codes, min and max clamped into 1..4.
    {
        int values[3];
        for (std::size_t i = 0; i < 3; ++i) {
            const auto value = ParseIntegerStrict(texts[0][i]);
            if (!value) return {std::nullopt, NotAnIntegerMessage(texts[0][i])};
            values[i] = *value;
        }
        SectionCodeRange& s = out.sections;
        s.min = std::clamp(values[0], 1, 4);
        s.max = std::clamp(values[1], 1, 4);
        s.step = values[2];
        if (s.min >= s.max) {
            s.max = s.min;
            s.step = 0;
            s.count = 1;
        } else {
            const int span = s.max - s.min;
            if (s.step < 1 || span < s.step) {
                s.step = span;
                s.count = 2;
            } else {
                s.count = span / s.step + 1;
            }
        }
    }

    // Rows 1..5: the sizes, each read and tested before the next.
    struct SizeRow {
        OptimizationRange* range;
        const char16_t* message;
    };
    const SizeRow sizeRows[5] = {
        {&out.diameter, u"桩径不能为负值"},       {&out.straight, u"椭圆直段不能为负值"},
        {&out.longSide, u"矩形长边不能为负值"},   {&out.shortSide, u"矩形短边不能为负值"},
        {&out.squareSide, u"方形边长不能为负值"},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        RealReading reading = ReadReal(texts[1 + i], QString::fromUtf16(sizeRows[i].message));
        if (!reading.range) return {std::nullopt, reading.error};
        *sizeRows[i].range = *reading.range;
    }

    // Row 6: the socket depth. A lower-case "d" in the minimum selects multiples; then each
    // cell is read up to its first "d". A cell in the other notation (a plain number among
    // multiples, a multiple among millimetres) is refused as a mix. Negative depths pass here.
    {
        const RangeRowTexts& cells = texts[6];
        const bool multiples = cells[0].contains(u'd');
        out.socketDepthMode = multiples ? SocketDepthMode::Multiples : SocketDepthMode::Millimetres;
        OptimizationRange& r = out.socketDepth;
        double* fields[3] = {&r.min, &r.max, &r.step};
        for (std::size_t i = 0; i < 3; ++i) {
            const std::optional<double> value = ReadSocketDepthCell(cells[i], multiples);
            if (!value) {
                const bool mixed = ReadSocketDepthCell(cells[i], !multiples).has_value();
                return {std::nullopt, mixed ? SocketDepthMixMessage(cells[i]) : NotANumberMessage(cells[i])};
            }
            *fields[i] = *value;
        }
        Normalise(r);
    }

    // Row 7: the rock strength.
    {
        RealReading reading = ReadReal(texts[7], u"岩石单轴抗压强度不能为负值"_s);
        if (!reading.range) return {std::nullopt, reading.error};
        out.rockStrength = *reading.range;
    }

    // A multiple times the largest size must stay a number: "1e308d" of 1000 mm would give an
    // infinite depth, whose text no calculation can read.
    if (out.socketDepthMode == SocketDepthMode::Multiples) {
        const double multiple = std::max(std::fabs(out.socketDepth.min), std::fabs(out.socketDepth.max));
        const double size =
            std::max({out.diameter.max, out.longSide.max, out.shortSide.max, out.squareSide.max});
        if (!std::isfinite(multiple * size / 1000)) return {std::nullopt, u"嵌岩深度超出数值范围"_s};
    }
    return {out, {}};
}

std::vector<double> RangeValues(const OptimizationRange& range) {
    std::vector<double> values;
    values.reserve(std::size_t(range.count));
    double value = range.min;
    for (qint64 i = 0; i < range.count; ++i) {
        if (i > 0) value += range.step;
        values.push_back(value > range.max ? range.max : value);
    }
    return values;
}

std::vector<int> SectionCodes(const SectionCodeRange& range) {
    std::vector<int> codes;
    int code = range.min;
    for (int i = 0; i < range.count; ++i) {
        if (i > 0) code += range.step;
        codes.push_back(code > range.max ? range.max : code);
    }
    return codes;
}

RaWindowReading ReadRaWindow(const QString& minText, const QString& maxText) {
    const auto lo = ParseNumberStrict(minText);
    if (!lo) return {std::nullopt, NotANumberMessage(minText)};
    const auto hi = ParseNumberStrict(maxText);
    if (!hi) return {std::nullopt, NotANumberMessage(maxText)};
    RaWindow w{*lo, *hi};
    if (!(w.lo > 0)) w.lo = 0;
    if (!(w.hi > 0)) w.hi = 1e15;
    if (w.lo > w.hi) w.hi = w.lo;
    return {w, {}};
}

}  // namespace ormolan
