// Any UTF-16 text through the number readers, and every readable number back through the
// writers: nothing may crash or read out of bounds, and a written number reads back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "calc/numbertext.h"

using namespace ormolan;

namespace {

void CheckRoundTrip(double value) {
    if (!std::isfinite(value)) return;
    const QString general = FormatGeneral(value);
    const double back = ParseNumberText(general);
    // 15 significant digits: the text is within half a unit of its last digit. Near the
    // largest double the rounded text lies beyond the range and reads as 0, as any number
    // too large does.
    if (std::fabs(value) < 1.7e308 && std::fabs(back - value) > std::fabs(value) * 1e-14 + 1e-300 &&
        general != u"0")
        std::abort();
    for (int decimals : {0, 1, 2}) {
        const QString fixed = FormatFixed(value, 10, decimals);
        if (fixed.isEmpty()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<char16_t> units(size / 2);
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
    const QStringView text(units.data(), qsizetype(units.size()));
    const double permissive = ParseNumberText(text);
    if (!std::isfinite(permissive)) std::abort();
    CheckRoundTrip(permissive);
    const auto strict = ParseNumberStrict(text);
    if (strict) {
        if (!std::isfinite(*strict)) std::abort();
        CheckRoundTrip(*strict);
    }
    // The compute action's reading agrees with the strict one on every whole number.
    const NumberReading reading = ReadNumberText(text);
    if (strict && (reading.kind != NumberTextKind::Number || reading.value != *strict)) std::abort();
    // Without a strict reading only a number too small for a double (read as 0) is a number.
    if (!strict && reading.kind == NumberTextKind::Number && reading.value != 0.0) std::abort();
    (void)NormalizeNumberText(text.toString());
    (void)ParseIntegerStrict(text);
    if (size >= 8) {
        double raw;
        std::memcpy(&raw, data, 8);
        CheckRoundTrip(raw);
        (void)FormatFixed(raw, int(data[0] % 20), int(data[1] % 12));
    }
    return 0;
}
