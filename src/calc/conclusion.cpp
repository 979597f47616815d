/*
 * Condenses an evaluated pile's checks into a short conclusion and words it in Chinese for one
 * pile or a whole set. ConclusionOf decides the verdict once; the text functions and the tally
 * read only the PileConclusion, so they cannot disagree about a pile. Meeting the checks and being
 * beyond the standard are separate judgements throughout.
 */
#include "conclusion.h"

#include "evaluate.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

PileConclusion ConclusionOf(const CapacityResult& result) {
    PileConclusion c;
    // Set before the early return, so a pile whose checks were left out still gets its standing.
    c.beyondStandard = AdoptedBeyond(result);  // by the method whose Ra the pile adopts
    const ChecksResult& r = result.checks;
    if (!r.evaluated) return c;
    if (r.nk && !r.nk->satisfied) c.failed.push_back(CheckItem::Nk);
    if (r.nkMax && !r.nkMax->satisfied) c.failed.push_back(CheckItem::NkMax);
    if (r.n && !r.n->satisfied) c.failed.push_back(CheckItem::Body);
    c.faults = r.faults;
    c.bodyNotApplicable = r.bodyNotApplicable;
    // A fault alone is enough: with Nk within Ra but Nk,max below Nk, the pile is not satisfied.
    // An inapplicable body check does not count here.
    if (!c.failed.empty() || !c.faults.empty())
        c.checks = ChecksVerdict::NotSatisfied;
    else if (r.anyCheck())
        c.checks = ChecksVerdict::Satisfied;
    return c;
}

QString CheckItemText(CheckItem item) {
    switch (item) {
        case CheckItem::Nk:
            return u"Nk≤Ra"_s;
        case CheckItem::NkMax:
            return u"Nk,max≤1.2Ra"_s;
        case CheckItem::Body:
            return u"N≤桩身承载力"_s;
    }
    return {};
}

QString BodyNotApplicableText() {
    return u"桩身承载力不适用：须考虑压屈影响（"_s + kStabilitySource + u"），本程序不计算稳定系数φ"_s;
}

QString ChecksVerdictText(const PileConclusion& c) {
    QString text;
    switch (c.checks) {
        case ChecksVerdict::NotChecked:
            text = u"未验算"_s;
            break;
        case ChecksVerdict::Satisfied:
            text = u"满足"_s;
            break;
        case ChecksVerdict::NotSatisfied: {
            // Failed checks come first, then faults without their articles, which ConclusionNotes
            // gives in full.
            QStringList names;
            for (const CheckItem item : c.failed) names << CheckItemText(item);
            for (const CheckFault fault : c.faults) names << CheckFaultShortText(fault);
            text = u"不满足（"_s + names.join(u'、') + u'）';
            break;
        }
    }
    // Follows whichever verdict was chosen, even 未验算 when N was the sole load.
    if (c.bodyNotApplicable) text += u"（桩身承载力不适用）"_s;
    return text;
}

QString StandingText(const PileConclusion& c) {
    return c.beyondStandard ? u"超规"_s : u"合规"_s;
}

QString ConclusionText(const PileConclusion& c) {
    return ChecksVerdictText(c) + u'；' + StandingText(c);
}

QStringList ConclusionNotes(const PileConclusion& c) {
    QStringList notes;
    for (const CheckFault fault : c.faults) notes << CheckFaultText(fault);
    if (c.bodyNotApplicable) notes << BodyNotApplicableText();
    return notes;
}

void ConclusionTally::add(const QString& name, const PileConclusion& c) {
    ++piles;
    switch (c.checks) {
        case ChecksVerdict::NotChecked:
            ++notChecked;
            break;
        case ChecksVerdict::Satisfied:
            ++satisfied;
            break;
        case ChecksVerdict::NotSatisfied:
            ++notSatisfied;
            failedPiles << name;
            break;
    }
    // Counted apart from the verdict, so one pile can add to both 满足 and 超规.
    if (c.beyondStandard) ++beyondStandard;
}

// For example "共 3 根桩：满足 2 根，不满足 1 根（P2），未验算 0 根；超规 1 根"; the brackets vanish when no pile failed.
QString OverallConclusionText(const ConclusionTally& t) {
    const auto count = [](int n) { return QString::number(n) + u" 根"_s; };
    return u"共 "_s + count(t.piles) + u"桩：满足 "_s + count(t.satisfied) + u"，不满足 "_s +
           count(t.notSatisfied) +
           (t.failedPiles.isEmpty() ? QString() : u"（"_s + t.failedPiles.join(u'、') + u'）') +
           u"，未验算 "_s + count(t.notChecked) + u"；超规 "_s + count(t.beyondStandard);
}

}  // namespace ormolan
