#pragma once
// The totals as texts at a result precision: Qu, Ra and the end share as the result fields
// show them, and a force as the candidate lists show Ra.

#include <QString>

#include "calc/design.h"

namespace ormolan {

struct ResultTexts {
    QString qu, ra, percent;  // Qu, Ra, and the end share followed by "%"
};

// Texts of Qu, Ra and the end share at a precision.
ResultTexts ResultTextsFor(ResultPrecision precision, double qu, double ra, double endShare);
// A force as ResultTextsFor writes qu and ra.
QString ResultForceText(ResultPrecision precision, double force);
// The same text as ASCII characters at `out` (room for kNumberTextRoom); returns their number.
int ResultForceTextTo(char* out, ResultPrecision precision, double force);

}  // namespace ormolan
