#pragma once
// Colours of the program's texts, 32-bit ARGB, fixed by meaning. What a colour stands for is
// decided in the state (an error, a hint, a result's Standing); the colour itself is the
// presenters' business, so this header is included by presenters only.

#include <QtGlobal>

namespace ormolan {

using Argb = quint32;
inline constexpr Argb kRed = 0xFFFF0000u;      // errors, results beyond the standard
inline constexpr Argb kMagenta = 0xFFFF00FFu;  // hints, results resting on hand-given values
inline constexpr Argb kGreen = 0xFF008000u;    // results within the standard
inline constexpr Argb kBlack = 0xFF000000u;    // neutral text

}  // namespace ormolan
