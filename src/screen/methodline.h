#pragma once
// The main screen's compact line of JGJ 94-2008 under the results, shown when the pile adopts
// or compares it: "JGJ 94-2008：Ra = 17,520 kN（ζr = 0.94）", or "JGJ 94-2008：不适用" with the
// reason in its hint. Nothing is shown while the pile adopts JGJ/T 72-2017 alone.

#include <QString>

#include "calc/design.h"
#include "calc/evaluate.h"
#include "screen/colours.h"

namespace ormolan {

struct MethodLine {
    QString text;  // empty: the line is not shown
    QString hint;  // the values behind it, which Ra is adopted, the reasons
    Argb colour = kBlack;
    bool shown() const { return !text.isEmpty(); }
    bool operator==(const MethodLine&) const = default;
};

// The line of a successful compute at the result precision.
MethodLine MethodLineOf(const CapacityResult& result, ResultPrecision precision);

// A number text with its thousands separated by ",": "17520" as "17,520", "17520.45" as
// "17,520.45"; a text in scientific notation as it is.
QString GroupedNumberText(const QString& text);

}  // namespace ormolan
