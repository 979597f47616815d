/*
 * Writes the JGJ 94-2008 line and its hint from a finished CapacityResult, without recalculating
 * anything. A result without this method gives an empty line, which is not shown, and an
 * inapplicable one gives only the reason. Otherwise Ra in the line follows the chosen precision,
 * while the hint gives its forces to two decimals.
 */
#include "methodline.h"

#include "calc/numbertext.h"
#include "screen/resulttexts.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

QString GroupedNumberText(const QString& text) {
    if (text.contains(u'E') || text.contains(u'e')) return text;
    qsizetype digitsEnd = text.indexOf(u'.');
    if (digitsEnd < 0) digitsEnd = text.size();
    const qsizetype digitsBegin = text.startsWith(u'-') ? 1 : 0;
    QString out = text;
    // Going from right to left keeps the positions still to come valid: "1234567" becomes
    // "1234,567", then "1,234,567". The strict comparison prevents a leading comma, so "-123"
    // stays as it is.
    for (qsizetype at = digitsEnd - 3; at > digitsBegin; at -= 3) out.insert(at, u',');
    return out;
}

MethodLine MethodLineOf(const CapacityResult& result, ResultPrecision precision) {
    MethodLine line;
    if (!result.jgj94) return line;
    const Jgj94Result& j = *result.jgj94;
    const QString adoption = AdoptionText(result.adopted);
    if (!j.applies()) {
        line.text = u"JGJ 94-2008：不适用"_s;
        line.hint = Jgj94InapplicableText(j) + u"\n"_s + adoption;
        return line;
    }
    const auto kn = [](double value) { return FormatFixed(value, 15, 2); };
    line.text = u"JGJ 94-2008：Ra = "_s + GroupedNumberText(ResultForceText(precision, j.ra)) +
                u" kN（ζr = "_s + FormatFixed(j.zetaR, 15, 2) + u"）"_s;
    line.hint = kJgj94Source + u"：Quk = Qsk + Qrk = "_s + kn(j.qsk) + u" + "_s + kn(j.qrk) + u" = "_s +
                kn(j.quk) + u" kN，Ra = Quk / 2 = "_s + kn(j.ra) + u" kN\n"_s + adoption;
    if (j.beyond()) {
        line.hint += u"\n"_s + ZetaBeyondTexts(j.table) + u"，按本方法超规"_s;
        line.colour = kRed;
    } else {
        line.colour = kGreen;
    }
    return line;
}

}  // namespace ormolan
