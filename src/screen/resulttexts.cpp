/*
 * Formats the two total forces and the end share for one result precision. The forces go through
 * ResultForceTextTo, directly or by way of ResultForceText, so the result fields and other users
 * of a force show the same digits.
 */
#include "resulttexts.h"

#include "calc/numbertext.h"

namespace ormolan {

ResultTexts ResultTextsFor(ResultPrecision precision, double qu, double ra, double endShare) {
    ResultTexts t;
    t.qu = ResultForceText(precision, qu);
    t.ra = ResultForceText(precision, ra);
    switch (precision) {
        case ResultPrecision::TwoDecimals:
        case ResultPrecision::OneDecimal:
        case ResultPrecision::Units: {
            const int decimals = precision == ResultPrecision::TwoDecimals  ? 2
                                 : precision == ResultPrecision::OneDecimal ? 1
                                                                            : 0;
            t.percent = FormatFixed(endShare, 7, decimals, '%');
            break;
        }
        case ResultPrecision::Tens:
        case ResultPrecision::Hundreds:
            // The coarse precisions cut the share to a whole percent, whereas Units formats it
            // unchanged with no decimals.
            t.percent = FormatFixed(TruncateToMultiple(endShare, 1), 7, 0, '%');
            break;
    }
    return t;
}

int ResultForceTextTo(char* out, ResultPrecision precision, double force) {
    switch (precision) {
        case ResultPrecision::TwoDecimals:
            return FormatFixedTo(out, force, 7, 2);
        case ResultPrecision::OneDecimal:
            return FormatFixedTo(out, force, 7, 1);
        // Units leaves the switch for the last return, which also serves a value outside the
        // enumeration.
        case ResultPrecision::Units:
            break;
        case ResultPrecision::Tens:
            // The force is cut to the multiple, not rounded to the nearest: 17526 gives 17520 here
            // and 17500 at Hundreds.
            return FormatFixedTo(out, TruncateToMultiple(force, 10), 7, 0);
        case ResultPrecision::Hundreds:
            return FormatFixedTo(out, TruncateToMultiple(force, 100), 7, 0);
    }
    return FormatFixedTo(out, force, 7, 0);
}

QString ResultForceText(ResultPrecision precision, double force) {
    char out[kNumberTextRoom];
    // The returned length bounds the text, so no terminating zero is needed.
    return QString::fromLatin1(out, ResultForceTextTo(out, precision, force));
}

}  // namespace ormolan
