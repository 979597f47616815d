/*
 * Turns the typed settings of a trial design into LoadDesignSettings, or the first fault found,
 * and searches by them for the cheapest size and socket that pass in every load case. DesignPiles
 * spreads the questions over threads, and DesignPile answers one of them with a PileSearch of its
 * own, so no search state crosses threads. The search scans each size from its shortest socket
 * upward and stops at the first that passes. EvaluateAt leaves its figures in values_, which
 * ShownCase and AttemptAt then read, so it must run first for the same socket. Sizes that fail
 * keep their nearest attempt, from which the failure message is built.
 */
#include "loaddesign.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>

#include "calc/checks.h"
#include "calc/evaluate.h"
#include "calc/numbertext.h"
#include "screen/screentranscript.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

const QString kSocketMinimumSource = u"JGJ 94-2008 第3.3.3条第6款"_s;

namespace {

// JGJ 94-2008 3.3.3 item 6: the socket into flat, intact hard and fairly hard rock, and into
// inclined rock (m, and as a share of d).
constexpr double kFlatMinimum = 0.2, kFlatShare = 0.2;
// The larger of the two governs: at d = 1.2 m the share is 0.48 m, so 0.5 m holds, while at d =
// 1.5 m the share of 0.6 m takes over.
constexpr double kInclinedMinimum = 0.5, kInclinedShare = 0.4;
// The shortest step: the socket is printed to the centimetre.
constexpr double kShortestStep = 0.01;
// More steps than this for one size: the step is taken for a slip.
constexpr double kMostSteps = 100000;
// Two socket lengths this close (m) are the same.
constexpr double kSocketSlack = 1e-9;

QString Metres(double value) {
    return FormatFixed(value, 15, 2) + u" m"_s;
}

// ---- Reading the settings -------------------------------------------------------------------

std::optional<double> ReadNumber(const QString& text) {
    return ParseNumberStrict(NormalizeNumberText(text));
}

// The tail is joined straight to the field's name, so it has to read as the continuation of that
// name.
LoadDesignFault Fault(LoadDesignField field, const QString& tail) {
    return {field, LoadDesignFieldName(field) + tail};
}

// Returns nullopt when the text is good. `into` is written only then, so after a fault it keeps
// its previous value. Zero is accepted and drops that term from the cost.
std::optional<LoadDesignFault> ReadWeight(const QString& text, LoadDesignField field, double& into) {
    const QString trimmed = NormalizeNumberText(text).trimmed();
    if (trimmed.isEmpty()) return Fault(field, u"未填写"_s);
    const std::optional<double> value = ParseNumberStrict(trimmed);
    if (!value) return Fault(field, u"“"_s + trimmed + u"”不是有效的数值"_s);
    if (*value < 0) return Fault(field, u"不应小于0"_s);
    into = *value;
    return std::nullopt;
}

// Appends to s.diameters and s.rectangles. The two kinds may be mixed in one text, and each is
// checked for order against its own list only: "600, 1000×800, 700" is accepted. After a fault `s`
// may hold the entries before it, so the caller must drop it.
std::optional<LoadDesignFault> ReadSizes(const QString& text, LoadDesignSettings& s) {
    static const QRegularExpression separators(uR"([,，、;；\s]+)"_s);
    // Whichever sign is typed becomes ×, so the split into sides below has one sign to look for:
    // "1200 x 800, 1500" gives the entries "1200×800" and "1500".
    static const QRegularExpression times(uR"(\s*[×xX*]\s*)"_s);
    const QString normalized = NormalizeNumberText(text);
    // "1200 × 800" is one entry: the blanks around the sign go first.
    const QStringList entries =
        QString(normalized).replace(times, u"×"_s).split(separators, Qt::SkipEmptyParts);
    // Empty parts are skipped, so a text of nothing but blanks and separators also ends here.
    if (entries.isEmpty()) return Fault(LoadDesignField::Diameters, u"未填写"_s);
    QString lastDiameter, lastRectangle;
    for (const QString& entry : entries) {
        const QStringList parts = entry.split(u'×');
        if (parts.size() > 2)
            return Fault(LoadDesignField::Diameters, u"中的“"_s + entry + u"”不是有效的数值"_s);
        std::vector<double> values;
        for (const QString& part : parts) {
            const std::optional<double> value = ParseNumberStrict(part);
            if (!value) return Fault(LoadDesignField::Diameters, u"中的“"_s + entry + u"”不是有效的数值"_s);
            // Written as a negated comparison so that a NaN, which compares false with everything,
            // is refused too.
            if (!(*value > 0) || !std::isfinite(*value))
                return Fault(LoadDesignField::Diameters, u"中的“"_s + entry + u"”应大于0"_s);
            values.push_back(*value);
        }
        if (values.size() == 1) {
            // Strictly ascending, so a repeated diameter is refused as well. Run relies on the
            // order: on a full tie it keeps the earlier entry as the smaller size.
            if (!s.diameters.empty() && !(values[0] > s.diameters.back()))
                return Fault(LoadDesignField::Diameters,
                             u"应从小到大排列："_s + entry + u"排在"_s + lastDiameter + u"之后"_s);
            s.diameters.push_back(values[0]);
            lastDiameter = entry;
        } else {
            // The longer side comes first, so 800×1200 and 1200×800 are the same size to the order
            // check and to the search.
            const RectangleSize size{std::max(values[0], values[1]), std::min(values[0], values[1])};
            if (!s.rectangles.empty()) {
                const RectangleSize& last = s.rectangles.back();
                const double area = size.a * size.b, lastArea = last.a * last.b;
                // Rectangles are ordered by area, then by the longer side: 900×800 and 1200×600
                // both have 720000 mm², and only that sequence is accepted. An equal pair is
                // refused.
                if (area < lastArea || (area == lastArea && !(size.a > last.a)))
                    return Fault(LoadDesignField::Diameters,
                                 u"应从小到大排列："_s + entry + u"排在"_s + lastRectangle + u"之后"_s);
            }
            s.rectangles.push_back(size);
            lastRectangle = entry;
        }
    }
    return std::nullopt;
}

// ---- The search -----------------------------------------------------------------------------

// How near an attempt is to passing: a refusal is the farthest, then each input a check
// refuses, then the ratios of the checks that fail, the largest first (compared in turn).
struct FailureKey {
    bool refused = false;
    int faults = 0;
    std::array<double, 3> ratios{};  // descending, 0 where fewer fail
    // Looks at the first ratio alone, which is enough because the ratios are filled from the front
    // and sorted with the largest first.
    bool passes() const { return !refused && faults == 0 && ratios[0] == 0; }
    // Smaller means nearer to passing. With no faults on either side, failing ratios {1.20, 1.10,
    // 0} come before {1.30, 0, 0}: the largest ratio decides, not how many checks fail.
    bool operator<(const FailureKey& o) const {
        if (refused != o.refused) return !refused;
        if (faults != o.faults) return faults < o.faults;
        return ratios < o.ratios;
    }
};

// What one evaluation at one case gives, without anything allocated.
struct CaseValues {
    FailureKey key;
    bool checked = false;  // a check was made (a load or N compared)
    double ra = 0;         // as printed
    double hr = 0, area = 0;
    // Kept for satisfied checks as well, since GoverningOf needs them; empty where the check was
    // not made.
    std::optional<double> nk, nkMax, n;
};

CaseValues ValuesOf(const Evaluation& e, ResultPrecision precision) {
    CaseValues v;
    // A refused evaluation has no result to read, so the figures stay zero and the ratios empty.
    if (!e.ok()) {
        v.key.refused = true;
        return v;
    }
    const CapacityResult& r = e.result;
    const ChecksResult& c = r.checks;
    // Rounded as it is printed, so that ShownCase compares the cases by the Ra the reader sees.
    v.ra = PrintedForce(AdoptedRa(r), precision);
    v.hr = r.hr;
    v.area = r.area;
    v.checked = c.evaluated && c.anyCheck();
    v.key.faults = int(c.faults.size());
    int failed = 0;
    // Records the ratio whether or not the check holds, but only a failing one enters the key. It
    // is called at most three times, which is the length of key.ratios.
    const auto take = [&](const std::optional<RatioCheck>& check, std::optional<double>& ratio) {
        if (!check) return;
        ratio = check->ratio;
        if (!check->satisfied) v.key.ratios[std::size_t(failed++)] = check->ratio;
    };
    if (c.evaluated) {
        take(c.nk, v.nk);
        take(c.nkMax, v.nkMax);
        take(c.n, v.n);
    }
    // Has to come before the key is compared, since operator< takes the ratios in turn and expects
    // the largest first.
    std::sort(v.key.ratios.begin(), v.key.ratios.end(), std::greater<>());
    // A pile on which no check is made is not 满足 (未验算): it cannot pass.
    if (!v.checked && v.key.passes()) v.key.faults = 1;
    return v;
}

// The check with the largest ratio, satisfied or not. The comparison is strict, so a tie goes to
// the one considered first: 0.92, 0.95 and 0.95 give NkMax. Empty when no check was made.
std::optional<CheckItem> GoverningOf(const CaseValues& v) {
    std::optional<CheckItem> item;
    double largest = -1;
    const auto consider = [&](const std::optional<double>& ratio, CheckItem which) {
        if (ratio && *ratio > largest) {
            largest = *ratio;
            item = which;
        }
    };
    consider(v.nk, CheckItem::Nk);
    consider(v.nkMax, CheckItem::NkMax);
    consider(v.n, CheckItem::Body);
    return item;
}

// The cost as printed, what the ranking compares.
double PrintedCost(double cost) {
    return ParseNumberText(FormatFixed(cost, 15, 2));
}

// The search for one question. It keeps references to the question and the settings, so both must
// outlive it, and it reuses its buffers from one evaluation to the next, so one object must not
// serve two threads.
class PileSearch {
  public:
    // The question must have at least one case, because the first is read here and in Run;
    // DesignPile sees to that. The precision of the first case is used for all of them.
    PileSearch(const DesignQuestion& q, const LoadDesignSettings& s) : q_(q), s_(s) {
        designs_.reserve(q.cases.size());
        for (const DesignCase& c : q.cases) designs_.push_back(c.design);
        values_.resize(q.cases.size());
        precision_ = q.cases.front().design.precision;
    }

    // A question with a skip text or without Nk is answered as skipped, with nothing evaluated.
    // Otherwise `alternatives` gets one entry for each size, in the order of Sizes, and `proposed`
    // is an index into it, negative while no size passes.
    PileDesignAnswer Run() {
        PileDesignAnswer answer;
        const PileDesign& own = q_.cases.front().design;
        answer.section = own.section;
        if (!q_.skip.isEmpty()) {
            answer.skipped = true;
            answer.message = q_.skip;
            return answer;
        }
        if (!own.checks.nk) {
            answer.skipped = true;
            answer.message = u"未给出Nk"_s;
            return answer;
        }
        for (const auto& [size1, size2] : Sizes(own)) answer.alternatives.push_back(Scan(size1, size2));
        // The cheapest as printed; then the shorter pile; then the smaller size (the list's order).
        for (std::size_t i = 0; i < answer.alternatives.size(); ++i) {
            const SizeAlternative& a = answer.alternatives[i];
            if (!a.design) continue;
            if (answer.proposed < 0) {
                answer.proposed = int(i);
                continue;
            }
            const DesignAttempt& best = *answer.alternatives[std::size_t(answer.proposed)].design;
            // Costs that print alike count as equal, so 12.341 and 12.344 tie at 12.34 and the
            // pile length decides. Where the length is unknown, hr stands in for it, as in
            // RelativeCost.
            const double cost = PrintedCost(a.design->cost), bestCost = PrintedCost(best.cost);
            const double length = a.design->length.value_or(a.design->hr);
            const double bestLength = best.length.value_or(best.hr);
            // A later size replaces the present choice only by being strictly better; lengths
            // within the slack leave the earlier one in place.
            if (cost < bestCost || (cost == bestCost && length < bestLength - kSocketSlack))
                answer.proposed = int(i);
        }
        if (answer.proposed < 0) answer.message = FailureMessage(answer);
        return answer;
    }

  private:
    // Rectangles are tried from the rectangle list and other sections from the diameters, with
    // their own size2 kept. A square section is never varied.
    std::vector<std::pair<double, double>> Sizes(const PileDesign& own) const {
        std::vector<std::pair<double, double>> sizes;
        const bool rectangle = own.section == SectionType::Rectangular;
        if (!s_.keepSize && !rectangle && own.section != SectionType::Square) {
            for (const double d : s_.diameters) sizes.emplace_back(d, own.size2);
        } else if (!s_.keepSize && rectangle) {
            for (const RectangleSize& r : s_.rectangles) sizes.emplace_back(r.a, r.b);
        }
        // With the size kept, a square section or an empty list, the pile's own size is the one
        // candidate, so the result is never empty.
        if (sizes.empty()) sizes.emplace_back(own.size1, own.size2);
        return sizes;
    }

    // The size of the socket's share of d: d, or a rectangle's short side, mm.
    double ShareSize(double size1, double size2) const {
        const SectionType section = q_.cases.front().design.section;
        if (section == SectionType::Rectangular) return std::min(size1, size2);
        return size1;
    }

    // Evaluates every case at socket `s`; the values of each are in values_.
    void EvaluateAt(double s) {
        for (std::size_t i = 0; i < designs_.size(); ++i) {
            // The socket is the length in the last layer, so each design needs at least one layer.
            // The sizes must have been set by Scan already.
            designs_[i].layers.back().socketLength = s;
            // evaluation_ is overwritten by each case in turn and only the figures in values_
            // survive, which is why Explain has to evaluate again to get its texts.
            Evaluate(designs_[i], std::nullopt, evaluation_);
            values_[i] = ValuesOf(evaluation_, precision_);
        }
    }

    // The case to show: the worst where one fails, else the one of the smallest Ra.
    std::size_t ShownCase() const {
        std::size_t shown = 0;
        for (std::size_t i = 1; i < values_.size(); ++i) {
            const CaseValues& v = values_[i];
            const CaseValues& w = values_[shown];
            // The first half finds a worse key; the second, for equal keys, a smaller Ra. When two
            // cases pass with Ra 5200 and 4800, the second is shown. A failing case outranks a
            // passing one, so if the shown case passes, all do.
            if (w.key < v.key || (!(v.key < w.key) && v.ra < w.ra)) shown = i;
        }
        return shown;
    }

    // Reads values_, so EvaluateAt must just have run for the same socket and sizes. The checks,
    // hr, area and Ra come from the shown case, but the cost takes the greatest length and the
    // greatest hr over all cases.
    DesignAttempt AttemptAt(double s, double size1, double size2) const {
        DesignAttempt a;
        a.size1 = size1;
        a.size2 = size2;
        a.socket = s;
        const std::size_t shown = ShownCase();
        const CaseValues& v = values_[shown];
        a.shownCase = int(shown);
        a.passed = v.key.passes();
        a.hr = v.hr;
        a.area = v.area;
        a.ra = v.ra;
        a.nkRatio = v.nk;
        a.nkMaxRatio = v.nkMax;
        a.nRatio = v.n;
        a.governing = GoverningOf(v);
        double hr = 0;
        for (std::size_t i = 0; i < q_.cases.size(); ++i) {
            const DesignCase& c = q_.cases[i];
            hr = std::max(hr, values_[i].hr);
            if (c.topLevel && c.socketTop) {
                // The top level minus the tip level: a top at 2.5, a socket top at -18.0 and a
                // socket of 1.2 put the tip at -19.2 and give 21.7 m. A case lacking either level
                // is passed over, and the length stays empty if all lack one.
                const double length = *c.topLevel - (*c.socketTop - s);
                a.length = a.length ? std::max(*a.length, length) : length;
            }
        }
        const DesignCase& c = q_.cases[shown];
        if (c.socketTop) a.tipLevel = *c.socketTop - s;
        a.cost = RelativeCost(s_, a.area, a.length, hr);
        return a;
    }

    // Why the attempt at `s` fails, in full: evaluated again at its shown case.
    void Explain(DesignAttempt& a) {
        // The design still has the size set by Scan, so this must be called before the next size
        // is scanned. Only the socket has to be put back.
        PileDesign& design = designs_[std::size_t(a.shownCase)];
        design.layers.back().socketLength = a.socket;
        Evaluate(design, std::nullopt, evaluation_);
        if (!evaluation_.ok()) {
            a.refusal = StopMessage(*evaluation_.refusal);
            return;
        }
        const PileConclusion conclusion = ConclusionOf(evaluation_.result);
        a.failed = conclusion.failed;
        a.faults = conclusion.faults;
    }

    // Finds the shortest socket tried at which every case passes and returns it in `design`. If
    // none does, `best` holds the attempt nearest to passing, with `reason` in words. If the
    // bounds leave nothing to try, only `reason` is set.
    SizeAlternative Scan(double size1, double size2) {
        SizeAlternative alt;
        alt.size1 = size1;
        alt.size2 = size2;
        // The size must reach every case before the first evaluation, since EvaluateAt changes
        // only the socket.
        for (PileDesign& d : designs_) {
            d.size1 = size1;
            d.size2 = size2;
        }
        const double d = ShareSize(size1, size2) / 1000;
        alt.lower = GeneralValue(q_.inclinedRock ? std::max(kInclinedMinimum, kInclinedShare * d)
                                                 : std::max(kFlatMinimum, kFlatShare * d));
        // A maximum given as a multiple follows the size: 5d is 6 m for 1200 mm and 4 m for 800
        // mm.
        alt.upper = GeneralValue(s_.maximum.timesD ? s_.maximum.value * d : s_.maximum.value);
        for (std::size_t i = 0; i < q_.cases.size(); ++i) {
            const std::optional<double>& room = q_.cases[i].room;
            // The tightest room of all the cases caps the socket, and roomCase remembers whose it
            // was for the message. A room equal to the present bound within the slack changes
            // nothing, so the earlier cause keeps the credit.
            if (room && *room < alt.upper - kSocketSlack) {
                alt.upper = *room;
                alt.roomCase = int(i);
            }
        }
        const QString roomText = alt.roomCase >= 0 ? q_.cases[std::size_t(alt.roomCase)].roomText : QString();
        // Returns without `best`; FailureMessage tells by this that no socket fits the size.
        if (alt.lower > alt.upper + kSocketSlack) {
            const QString lower =
                u"嵌岩深度下限"_s + Metres(alt.lower) + u"（"_s + kSocketMinimumSource + u"）"_s;
            alt.reason = alt.roomCase >= 0 ? roomText + u"，小于"_s + lower
                                           : u"嵌岩深度上限"_s + Metres(alt.upper) + u"小于"_s + lower;
            return alt;
        }
        const double step = s_.step;
        // Checked before the loop because each step evaluates every case. With a step of 0.01 m
        // the range may be up to 1000 m.
        if ((alt.upper - alt.lower) / step > kMostSteps) {
            alt.reason = u"嵌岩深度步长"_s + FormatGeneral(step) + u" m过小：从"_s + Metres(alt.lower) +
                         u"到"_s + Metres(alt.upper) + u"超过"_s + FormatGeneral(kMostSteps) + u"步"_s;
            return alt;
        }
        std::optional<FailureKey> bestKey;
        double bestSocket = 0;
        const auto attempt = [&](double s) {
            EvaluateAt(s);
            const std::size_t shown = ShownCase();
            const FailureKey& key = values_[shown].key;
            if (key.passes()) {
                alt.design = AttemptAt(s, size1, size2);
                return true;
            }
            // Strictly nearer only, so among equally failing sockets the shortest is kept.
            if (!bestKey || key < *bestKey) {
                bestKey = key;
                bestSocket = s;
            }
            return false;
        };
        // The lower bound is tried even when it is no multiple of the step. From 0.24 with a step
        // of 0.1 the loop starts at k = floor(2.4) + 1 = 3, so the next socket is 0.3. The 1e-9
        // keeps a quotient that falls just under a whole number from starting one multiple too
        // low.
        bool passed = attempt(alt.lower);
        // The whole multiples of the step between the bounds, then the upper bound.
        for (qint64 k = qint64(std::floor(alt.lower / step + 1e-9)) + 1; !passed; ++k) {
            // Computed from the whole number k each time, so rounding errors do not add up over
            // many steps.
            const double s = GeneralValue(double(k) * step);
            // A multiple that meets the upper bound is left to the separate attempt below, so that
            // bound is not evaluated twice.
            if (s >= alt.upper - kSocketSlack) break;
            if (s > alt.lower + kSocketSlack) passed = attempt(s);
        }
        if (!passed && alt.upper > alt.lower + kSocketSlack) passed = attempt(alt.upper);
        if (alt.design) {
            Mark(*alt.design, alt);
            return alt;
        }
        // values_ holds the last socket tried, not the best one, and AttemptAt would read the
        // wrong figures without this.
        EvaluateAt(bestSocket);
        DesignAttempt best = AttemptAt(bestSocket, size1, size2);
        // Mark and Explain both come before Reason, which reads the atMaximum flag and the
        // refusal, failed checks and faults they fill in.
        Mark(best, alt);
        Explain(best);
        alt.best = std::move(best);
        alt.reason = Reason(*alt.best, alt, false);
        return alt;
    }

    // At most one of the two flags is set: at the upper bound it depends on whether a case's room
    // or the maximum setting fixed that bound. Below it both are false.
    void Mark(DesignAttempt& a, const SizeAlternative& alt) const {
        const bool atUpper = std::abs(a.socket - alt.upper) <= kSocketSlack;
        a.atRoom = atUpper && alt.roomCase >= 0;
        a.atMaximum = atUpper && alt.roomCase < 0;
    }

    // A maximum set as a multiple shows its origin, such as "5d = 6 m"; other sockets are given in
    // metres alone.
    QString SocketText(const DesignAttempt& a) const {
        if (a.atMaximum && s_.maximum.timesD)
            return FormatGeneral(s_.maximum.value) + u"d = "_s + FormatGeneral(a.socket) + u" m"_s;
        return Metres(a.socket);
    }

    // Why the size fails, from its best attempt; `named` puts the size first.
    QString Reason(const DesignAttempt& a, const SizeAlternative& alt, bool named) const {
        const QString size = named ? SizeText(q_.cases.front().design.section, a.size1, a.size2) : QString();
        // A refusal leaves no checks to report, so its text stands alone.
        if (!a.refusal.isEmpty()) return (named ? size + u"时"_s : QString()) + a.refusal;
        QStringList faults;
        for (const CheckFault fault : a.faults) faults << CheckFaultText(fault);
        const bool body = std::find(a.failed.begin(), a.failed.end(), CheckItem::Body) != a.failed.end();
        const bool loads = std::any_of(a.failed.begin(), a.failed.end(),
                                       [](CheckItem item) { return item != CheckItem::Body; });
        // With no failing ratio the faults are the whole reason, and the socket length is not
        // mentioned.
        if (!loads && !body) {
            if (faults.isEmpty()) faults << u"未验算"_s;  // no check made: cannot be 满足
            return (named ? size + u"时"_s : QString()) + faults.join(u'；');
        }
        const QString bodyText = u"桩身承载力不足：N/桩身承载力 = "_s + RatioText(a.nRatio.value_or(0));
        if (!loads) {
            // The body's capacity does not depend on the socket.
            faults.prepend(bodyText + u"（桩身承载力与嵌岩深度无关，加深嵌岩无效）"_s);
            return (named ? size + u"时"_s : QString()) + faults.join(u'；');
        }
        QStringList items;
        for (const CheckItem item : a.failed) {
            if (item == CheckItem::Nk) items << u"Nk/Ra = "_s + RatioText(a.nkRatio.value_or(0));
            if (item == CheckItem::NkMax)
                items << u"Nk,max/(1.2Ra) = "_s + RatioText(a.nkMaxRatio.value_or(0));
            if (item == CheckItem::Body) items << bodyText;
        }
        items += faults;
        QString text;
        // The room is named whenever it capped the range, since it explains why no longer socket
        // was tried.
        if (alt.roomCase >= 0) text = q_.cases[std::size_t(alt.roomCase)].roomText + u"，"_s;
        if (named) text += size + u"、"_s;
        text += u"嵌岩"_s + SocketText(a) + u"时"_s;
        if (named) text += u' ';
        return text + items.join(u'；');
    }

    // Nothing passes: the reason of the size nearest to passing.
    QString FailureMessage(const PileDesignAnswer& answer) const {
        const SizeAlternative* nearest = nullptr;
        std::optional<FailureKey> nearestKey;
        for (const SizeAlternative& alt : answer.alternatives) {
            if (!alt.best) {
                // A size without an attempt serves only until one with an attempt turns up:
                // nearestKey is still empty then, so that size takes its place.
                if (!nearest) nearest = &alt;  // no socket fits this size
                continue;
            }
            FailureKey key = KeyOf(*alt.best);
            // On equal keys the earlier size stays.
            if (!nearestKey || key < *nearestKey) {
                nearestKey = key;
                nearest = &alt;
            }
        }
        if (!nearest) return {};
        // The size is named only when several were tried; with one candidate it would tell the
        // reader nothing.
        const bool named = answer.alternatives.size() > 1;
        if (!nearest->best) {
            return named
                       ? SizeText(answer.section, nearest->size1, nearest->size2) + u"时"_s + nearest->reason
                       : nearest->reason;
        }
        return Reason(*nearest->best, *nearest, named);
    }

    // Ranks finished attempts across sizes, from the failed checks and faults that Explain stored,
    // so it is meaningful only after Explain.
    static FailureKey KeyOf(const DesignAttempt& a) {
        FailureKey key;
        key.refused = !a.refusal.isEmpty();
        key.faults = int(a.faults.size());
        int n = 0;
        for (const CheckItem item : a.failed) {
            const std::optional<double>& ratio = item == CheckItem::Nk      ? a.nkRatio
                                                 : item == CheckItem::NkMax ? a.nkMaxRatio
                                                                            : a.nRatio;
            key.ratios[std::size_t(n++)] = ratio.value_or(0);
        }
        std::sort(key.ratios.begin(), key.ratios.end(), std::greater<>());
        return key;
    }

    const DesignQuestion& q_;
    const LoadDesignSettings& s_;
    // One per case, at the same index as in q_.cases and values_. These are working copies whose
    // size and socket the search overwrites.
    std::vector<PileDesign> designs_;
    std::vector<CaseValues> values_;
    Evaluation evaluation_;
    ResultPrecision precision_ = ResultPrecision::Units;
};

}  // namespace

// Kept strictly ascending, because DefaultLoadDesignTexts writes the list out as text and
// ReadSizes refuses any other order.
const std::vector<double>& DefaultDesignDiameters() {
    static const std::vector<double> diameters{600,  700,  800,  900,  1000, 1100, 1200, 1300,
                                               1400, 1500, 1600, 1800, 2000, 2200, 2500};
    return diameters;
}

LoadDesignSettings DefaultLoadDesignSettings() {
    LoadDesignSettings s;
    s.diameters = DefaultDesignDiameters();
    return s;
}

// The texts are made from the default settings, so a default changed there shows up here by
// itself.
LoadDesignTexts DefaultLoadDesignTexts() {
    const LoadDesignSettings s = DefaultLoadDesignSettings();
    LoadDesignTexts t;
    t.diameters = DiametersText(s.diameters, s.rectangles);
    t.step = FormatGeneral(s.step);
    t.maximum = SocketMaximumText(s.maximum);
    t.costConcrete = FormatGeneral(s.costConcrete);
    t.costRock = FormatGeneral(s.costRock);
    return t;
}

QString LoadDesignFieldName(LoadDesignField field) {
    switch (field) {
        case LoadDesignField::Diameters:
            return u"试算桩径"_s;
        case LoadDesignField::Step:
            return u"嵌岩深度步长"_s;
        case LoadDesignField::Maximum:
            return u"嵌岩深度上限"_s;
        case LoadDesignField::CostConcrete:
            return u"混凝土造价权重"_s;
        case LoadDesignField::CostRock:
            return u"嵌岩钻进造价权重"_s;
    }
    return {};
}

// Reads the fields in a fixed order and returns the first fault, so later fields are not looked at
// until the earlier ones are right.
std::variant<LoadDesignSettings, LoadDesignFault> ReadLoadDesignSettings(const LoadDesignTexts& t) {
    LoadDesignSettings s;
    s.keepSize = t.keepSize;
    // With the size kept, the list may be left blank, but anything typed in it must still be
    // valid.
    if (!t.keepSize || !t.diameters.trimmed().isEmpty()) {
        if (std::optional<LoadDesignFault> fault = ReadSizes(t.diameters, s)) return *fault;
    }
    const QString step = NormalizeNumberText(t.step).trimmed();
    if (step.isEmpty()) return Fault(LoadDesignField::Step, u"未填写"_s);
    const std::optional<double> stepValue = ParseNumberStrict(step);
    if (!stepValue) return Fault(LoadDesignField::Step, u"“"_s + step + u"”不是有效的数值"_s);
    if (!(*stepValue > 0)) return Fault(LoadDesignField::Step, u"应大于0"_s);
    // The tiny allowance keeps a step typed as 0.01 from being refused over a rounding error.
    if (*stepValue < kShortestStep - 1e-12) return Fault(LoadDesignField::Step, u"不应小于0.01 m"_s);
    s.step = *stepValue;

    QString maximum = NormalizeNumberText(t.maximum).trimmed();
    if (maximum.isEmpty()) return Fault(LoadDesignField::Maximum, u"未填写"_s);
    // A trailing d or D marks a multiple of d and is cut off before the number is read: "5d" gives
    // 5 with timesD set, "6.5" gives 6.5 m.
    const bool timesD = maximum.endsWith(u'd', Qt::CaseInsensitive);
    const std::optional<double> maximumValue = ReadNumber(timesD ? maximum.chopped(1) : maximum);
    if (!maximumValue || !std::isfinite(*maximumValue))
        return Fault(LoadDesignField::Maximum,
                     u"“"_s + maximum + u"”不是有效的数值（米数，或d的倍数如5d）"_s);
    if (!(*maximumValue > 0)) return Fault(LoadDesignField::Maximum, u"应大于0"_s);
    s.maximum = {*maximumValue, timesD};

    if (std::optional<LoadDesignFault> f =
            ReadWeight(t.costConcrete, LoadDesignField::CostConcrete, s.costConcrete))
        return *f;
    if (std::optional<LoadDesignFault> f = ReadWeight(t.costRock, LoadDesignField::CostRock, s.costRock))
        return *f;
    return s;
}

// Writes the form ReadSizes understands, diameters first: "600, 700, 1000×800".
QString DiametersText(const std::vector<double>& diameters, const std::vector<RectangleSize>& rectangles) {
    QStringList entries;
    for (const double d : diameters) entries << FormatGeneral(d);
    for (const RectangleSize& r : rectangles) entries << FormatGeneral(r.a) + u'×' + FormatGeneral(r.b);
    return entries.join(u", "_s);
}

QString SocketMaximumText(const SocketMaximum& maximum) {
    return FormatGeneral(maximum.value) + (maximum.timesD ? u"d"_s : QString());
}

// Puts the formula of RelativeCost into words, including the use of hr for an unknown length, so
// the two must be changed together.
QString CostFormulaText(const LoadDesignSettings& s) {
    return u"相对造价 = "_s + FormatGeneral(s.costConcrete) + u"·Ap·L + "_s + FormatGeneral(s.costRock) +
           u"·Ap·hr（Ap：m²，L、hr：m；L未知时取hr）"_s;
}

// The area comes in mm² and the lengths in m. With weights 1 and 3, an area of 2000000 mm², a
// length of 20 and hr 1.5, the cost is 1·2·20 + 3·2·1.5 = 49.
double RelativeCost(const LoadDesignSettings& s, double area, std::optional<double> length, double hr) {
    const double ap = area / 1e6;
    return s.costConcrete * ap * length.value_or(hr) + s.costRock * ap * hr;
}

// A square prints size1 for both sides and ignores size2.
QString SizeText(SectionType section, double size1, double size2) {
    if (section == SectionType::Rectangular || section == SectionType::Square)
        return u"a×b = "_s + FormatGeneral(size1) + u'×' +
               FormatGeneral(section == SectionType::Square ? size1 : size2) + u" mm"_s;
    return u"d = "_s + FormatGeneral(size1) + u" mm"_s;
}

QString GoverningCheckText(const std::optional<CheckItem>& item) {
    return item ? CheckItemText(*item) : QString();
}

// The empty question is answered here because PileSearch needs a first case; its skip text, which
// may be empty, becomes the message.
PileDesignAnswer DesignPile(const DesignQuestion& question, const LoadDesignSettings& settings) {
    if (question.cases.empty()) {
        PileDesignAnswer answer;
        answer.skipped = true;
        answer.message = question.skip;
        return answer;
    }
    return PileSearch(question, settings).Run();
}

// Answer i belongs to question i. The vector has its full size before the work starts and each
// index is written by one block, so the threads need no lock.
std::vector<PileDesignAnswer> DesignPiles(const std::vector<DesignQuestion>& questions,
                                          const LoadDesignSettings& settings, int workers,
                                          JobControl* control) {
    std::vector<PileDesignAnswer> answers(questions.size());
    if (control) control->start(qint64(questions.size()));
    RunInBlocks(
        qint64(questions.size()), 8, workers,
        [&](qint64 begin, qint64 end) {
            for (qint64 i = begin; i < end; ++i) {
                // Asked before each pile, so a stop waits for at most the pile in hand on each
                // thread. Answers not reached stay default-constructed, so after a stop the caller
                // must not take the vector as complete.
                if (control && control->stopRequested()) return false;
                answers[std::size_t(i)] = DesignPile(questions[std::size_t(i)], settings);
            }
            // Progress is counted by whole blocks, so a block cut short by a stop adds nothing.
            if (control) control->add(end - begin);
            return true;
        },
        control);
    return answers;
}

}  // namespace ormolan
