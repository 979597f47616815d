/*
 * Computes one pile's capacity in a single pass: section, socket lengths, end coefficient, then
 * for each layer its resistances and running totals, then the shares, the checks and the adopted
 * Ra. Each step writes straight into the caller's result and returns false once a refusal is set,
 * which stops the pass and keeps what was found so far. The order of the steps is therefore part
 * of the behaviour: it decides which of several bad inputs the user is told about. Refusals of the
 * reading stage are held back until the pass reaches the field they name.
 */
#include "evaluate.h"

#include <cmath>
#include <memory>
#include <new>
#include <optional>

#include "calc/inputcheck.h"
#include "calc/resistance.h"
#include "calc/section.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

namespace {

// The number is 1-based and the tail carries the rest of the sentence: 2 with "层岩石嵌岩深度<0" gives
// "第2层岩石嵌岩深度<0".
QString LayerMessage(int layerNumber, QStringView tail) {
    return u'第' + QString::number(layerNumber) + tail.toString();
}

bool IsWeatheringBasis(InterpolationBasis basis) {
    return basis == InterpolationBasis::WeatheringAndDegree ||
           basis == InterpolationBasis::WeatheringAndIndex;
}

// Below this area (mm²) every value of the pile body's capacity is far from overflowing.
constexpr double kLargestPlainArea = 1e290;

// The first value of the checks that is no finite number, named as the report names it.
std::optional<QString> NonFiniteStage(const ChecksResult& c) {
    // Tested in the order the values build on each other, so the name returned is that of the
    // stage where the overflow began and not of a later value it spread to. A load that was not
    // compared has no ratio and is passed over.
    const auto finite = [](double v) { return std::isfinite(v); };
    for (std::size_t i = 0; i < c.soil.size(); ++i)
        if (!finite(c.soil[i].qssi)) return LayerMessage(int(i) + 1, u"层土侧阻力Qssi");
    if (!finite(c.qss)) return u"土层侧阻力Qss"_s;
    if (!finite(c.qu)) return u"单桩极限承载力Qu"_s;
    if (!finite(c.ra) || !finite(c.adoptedRa)) return u"单桩竖向承载力特征值Ra"_s;
    if (!finite(c.endShare)) return u"端阻占比"_s;
    if (c.nk && !finite(c.nk->ratio)) return u"Nk/Ra"_s;
    if (c.nkMax && !finite(c.nkMax->ratio)) return u"Nk,max/(1.2Ra)"_s;
    if (!finite(c.body.capacity)) return u"桩身承载力"_s;
    if (c.n && !finite(c.n->ratio)) return u"N/桩身承载力"_s;
    return std::nullopt;
}

// One evaluation, its checks in the order the user meets them.
class Evaluator {
  public:
    // `out` is as a fresh Evaluation holds it (its vectors may keep their room).
    Evaluator(const PileDesign& design, const std::optional<Refusal>& reading, Evaluation& out)
        : d_(design), reading_(reading), out_(out), r_(out.result) {}

    // The standing is set only when every step succeeded; a refused evaluation keeps the default
    // one. A design without layers skips the loop, leaves Qu at 0 and is refused by shares().
    void run() {
        if (section() && socketLengths() && coefficient()) {
            const int n = int(d_.layers.size());
            for (int i = 0; i < n; ++i)
                if (!resistances(i) || !totals(i)) return;
            if (shares() && checks()) r_.standing = StandingOf(r_.beyondStandardCount, d_.mode, d_.basis);
        }
    }

  private:
    // False, with the reading's refusal, when the reading stage refused this field.
    bool read(DesignField field, int layer = 0) {
        // Field and layer must both match, so a refused frk of layer 3 does not stop layers 1 and
        // 2. A field the mode or basis never asks for is never read, and its refusal then has no
        // effect.
        if (reading_ && reading_->field == field && reading_->layer == layer) {
            out_.refusal = reading_;
            return false;
        }
        return true;
    }
    // Returns false so that a step can refuse and stop in one statement.
    bool refuse(DesignField field, int layer, QString message) {
        out_.refusal = Refusal{field, layer, std::move(message)};
        return false;
    }

    // Size1 is read and judged before Size2 is read: with a first size of 0 and an unreadable
    // second one, the user hears about the first. A NaN passes the <= 0 tests and is caught by the
    // finiteness test on perimeter and area.
    bool section() {
        const bool rectangle = d_.section == SectionType::Rectangular || d_.section == SectionType::Square;
        r_.section = d_.section;
        if (!read(DesignField::Size1)) return false;
        double first = d_.size1;
        if (first <= 0)
            return refuse(DesignField::Size1, 0,
                          rectangle ? u"矩形长边尺寸数据有错"_s : u"桩身直径数据有错"_s);
        if (!read(DesignField::Size2)) return false;
        // A round pile drops whatever size2 holds, so a leftover value can't reach the geometry or
        // the result.
        double second = d_.section == SectionType::Round ? 0.0 : d_.size2;
        if (d_.section == SectionType::Elliptical && second <= 0)
            return refuse(DesignField::Size2, 0, u"椭圆直段长度数据有错"_s);
        if (rectangle && second <= 0) return refuse(DesignField::Size2, 0, u"矩形短边尺寸数据有错"_s);
        if (rectangle) {
            // The sign tests come before the ordering, so that the messages for the long and the
            // short side speak of the sizes as they were given.
            const OrderedSides sides = OrderRectangleSides(first, second);
            r_.sidesExchanged = sides.exchanged;
            first = sides.a;
            second = sides.b;
        }
        r_.size1 = first;
        r_.size2 = second;
        const SectionGeometry geometry = ComputeSection(d_.section, first, second);
        r_.perimeter = geometry.perimeter;
        r_.area = geometry.area;
        // The size that is too large is the one marked.
        if (!std::isfinite(r_.perimeter) || !std::isfinite(r_.area))
            return refuse(
                d_.section != SectionType::Round && second > first ? DesignField::Size2 : DesignField::Size1,
                0, OutOfRange(u"桩身截面"_s));
        return true;
    }

    // Every layer's length is read and checked before any resistance.
    bool socketLengths() {
        const int n = int(d_.layers.size());
        // The vector arrives empty, with at most its room kept, so resize makes every entry a
        // fresh LayerResult. Layers after a refused one stay in that state, with number 0.
        r_.layers.resize(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            LayerResult& layer = r_.layers[std::size_t(i)];
            layer.number = i + 1;
            if (!read(DesignField::SocketLength, i + 1)) return false;
            const double lr = d_.layers[std::size_t(i)].socketLength;
            // A length of 0 is accepted: the layer then adds no side resistance, but as the last
            // layer it still supplies the end resistance.
            if (lr < 0)
                return refuse(DesignField::SocketLength, i + 1, LayerMessage(i + 1, u"层岩石嵌岩深度<0"));
            layer.lr = lr;
            r_.hr += lr;
            if (!std::isfinite(r_.hr))
                return refuse(DesignField::SocketLength, i + 1, OutOfRange(u"嵌岩深度hr"_s));
        }
        return true;
    }

    // Only takes the coefficient over and notes whether it lies in the advised range, both ends
    // included: 1 and 1.2 are advised, 1.3 is not but is still applied. A negative value is
    // refused later, in resistances(), once the first layer's rule has given its values.
    bool coefficient() {
        if (!d_.endCoefficient.on || d_.mode == ResistanceMode::Specified) return true;
        if (!read(DesignField::EndCoefficient)) return false;
        r_.endCoefficientApplied = true;
        r_.endCoefficient = d_.endCoefficient.value;
        r_.endCoefficientAdvised = !(r_.endCoefficient < 1 || r_.endCoefficient > 1.2);
        return true;
    }

    // Records both candidates and writes the one taken through `used`. A tie goes to the hand
    // value: automatic 5000 and specified 5000 in LargerOfBoth give LargerSpecified, which counts
    // as beyond the standard. A hand value that was not given takes part as 0, so SmallerOfBoth
    // takes that 0 against a positive automatic value; specifiedGiven tells the two cases apart.
    void choose(ChosenValue& c, double& used, double automatic, double specified, bool given,
                BeyondStandardReason reason, int layer) {
        c.automatic = automatic;
        c.specified = specified;
        c.specifiedGiven = given;
        used = automatic;
        switch (d_.mode) {
            case ResistanceMode::Specified:
            case ResistanceMode::Interpolated:
                c.choice = ValueChoice::Automatic;
                return;
            case ResistanceMode::LargerOfBoth:
                c.choice =
                    specified >= automatic ? ValueChoice::LargerSpecified : ValueChoice::LargerAutomatic;
                break;
            case ResistanceMode::SmallerOfBoth:
                c.choice =
                    specified <= automatic ? ValueChoice::SmallerSpecified : ValueChoice::SmallerAutomatic;
                break;
        }
        if (c.takesSpecified()) {
            used = specified;
            ++r_.beyondStandardCount;
            r_.beyondStandard.push_back({reason, layer, specified});
        }
    }

    // Fills usedQpr and usedQsir, which totals() needs next for the same layer. Hand values are
    // read first, then the field of the basis, so an unreadable hand value is reported before a
    // bad frk.
    bool resistances(int i) {
        const LayerDesign& in = d_.layers[std::size_t(i)];
        LayerResult& layer = r_.layers[std::size_t(i)];
        const int number = i + 1;
        const bool interpolating = d_.mode != ResistanceMode::Specified;
        double specifiedQpr = 0, specifiedQsir = 0;
        if (d_.mode != ResistanceMode::Interpolated) {
            if (!read(DesignField::SpecifiedQpr, number) || !read(DesignField::SpecifiedQsir, number))
                return false;
            specifiedQpr = in.specifiedQpr.value_or(0.0);
            specifiedQsir = in.specifiedQsir.value_or(0.0);
        }
        // Mode Specified ends here: no rule is looked up, `interpolated` stays false, and hardness
        // and strength range stay unset.
        if (!interpolating) {
            if (specifiedQpr < 0)
                return refuse(DesignField::SpecifiedQpr, number, LayerMessage(number, u"层岩石端阻qpk<0"));
            if (specifiedQsir < 0)
                return refuse(DesignField::SpecifiedQsir, number, LayerMessage(number, u"层岩石侧阻qsrk<0"));
            layer.usedQpr = specifiedQpr;
            layer.usedQsir = specifiedQsir;
            layer.qprChoice = {ValueChoice::Specified, 0, specifiedQpr, in.specifiedQpr.has_value()};
            layer.qsirChoice = {ValueChoice::Specified, 0, specifiedQsir, in.specifiedQsir.has_value()};
            r_.beyondStandardCount = 1;
            r_.beyondStandard.push_back({BeyondStandardReason::HandValues, number, 0});
            return true;
        }
        switch (d_.basis) {
            case InterpolationBasis::RockStrength: {
                if (!read(DesignField::Frk, number)) return false;
                // Written straight into the layer, as the candidates evaluate it by the million.
                if (std::optional<Refusal> refused =
                        ResistancesByStrength(in.frk, number, layer.rule.emplace())) {
                    // Emptied again so that a refused layer does not show a half-filled rule.
                    layer.rule.reset();
                    out_.refusal = std::move(refused);
                    return false;
                }
                break;
            }
            case InterpolationBasis::WeatheringAndDegree:
            case InterpolationBasis::WeatheringAndIndex: {
                if (d_.basis == InterpolationBasis::WeatheringAndIndex &&
                    !read(DesignField::IntegrityIndex, number))
                    return false;
                // Unset weathering or integrity is handed on as it is; the rule decides whether to
                // refuse it and names the layer by its number.
                RuleOutcome rule = d_.basis == InterpolationBasis::WeatheringAndDegree
                                       ? ResistancesByDegree(in.weathering, in.integrity, number)
                                       : ResistancesByIndex(in.weathering, in.integrityIndex, number);
                if (!rule.ok()) {
                    out_.refusal = std::move(rule.refusal);
                    return false;
                }
                layer.rule = rule.rule;
                break;
            }
        }
        if (IsWeatheringBasis(d_.basis)) {
            // The count is set, not raised: one weathering basis makes the pile beyond the standard.
            r_.beyondStandardCount = 1;
            r_.beyondStandard.push_back({BeyondStandardReason::WeatheringBasis, number, 0});
        }
        // Set on every path that gets here: each basis either stored a rule or returned with a
        // refusal.
        const LayerRule& rule = *layer.rule;
        layer.interpolated = true;
        layer.hardness = rule.hardness;
        layer.strengthRange = rule.strengthRange;
        // A copy, because the rule keeps the value before the coefficient and the layer the one
        // after it: 5000 kPa with k = 1.2 leaves 5000 in the rule and 6000 in interpolatedQpr.
        double qpr = rule.qpr.value;
        const double qsir = rule.qsir.value;
        // Testing the switch alone is enough, since mode Specified has already returned;
        // coefficient() has put k into the result by now. As the first layer to get this far is
        // the one refused, a negative k is reported with layer 1.
        if (d_.endCoefficient.on) {
            if (r_.endCoefficient < 0)
                return refuse(DesignField::EndCoefficient, number, u"极限端阻力调整系数有错"_s);
            layer.endCoefficient = r_.endCoefficient;
            qpr = qpr * r_.endCoefficient;
        }
        if (!std::isfinite(qpr))
            return refuse(DesignField::EndResistance, number,
                          OutOfRange(LayerMessage(number, u"层极限端阻力qpr")));
        layer.interpolatedQpr = qpr;
        layer.interpolatedQsir = qsir;
        // The hand value is compared with qpr after the coefficient, and the coefficient is not
        // applied to the hand value.
        choose(layer.qprChoice, layer.usedQpr, qpr, specifiedQpr, in.specifiedQpr.has_value(),
               BeyondStandardReason::SpecifiedQprTaken, number);
        choose(layer.qsirChoice, layer.usedQsir, qsir, specifiedQsir, in.specifiedQsir.has_value(),
               BeyondStandardReason::SpecifiedQsirTaken, number);
        return true;
    }

    // Must run layer by layer from the top, because qsr_ carries the sum. The values are stored
    // before they are tested, so a refused layer still shows them.
    bool totals(int i) {
        LayerResult& layer = r_.layers[std::size_t(i)];
        // kPa × m × mm / 1000 gives kN: 1000 kPa over 2 m with a perimeter of 3000 mm is 6000 kN.
        layer.qsir = layer.usedQsir * layer.lr * r_.perimeter / 1000;
        qsr_ += layer.qsir;
        layer.runningQsr = qsr_;
        // The last layer supplies the end resistance.
        const bool last = i == int(d_.layers.size()) - 1;
        if (last) {
            // kPa × mm² / 1000000 gives kN: 5000 kPa on 1000000 mm² is 5000 kN, and with a Qsr of
            // 6000 kN Qu is 11000 kN.
            r_.qpr = layer.usedQpr * r_.area / 1000000;
            r_.qu = r_.qpr + qsr_;
        }
        // All four overflows name the same field and the layer at which they showed; only the
        // stage in the message differs.
        const auto outOfRange = [&](const QString& stage) {
            return refuse(DesignField::LayerTotals, i + 1, OutOfRange(stage));
        };
        if (!std::isfinite(layer.qsir)) return outOfRange(LayerMessage(i + 1, u"层嵌岩段侧阻力Qsir"));
        if (!std::isfinite(qsr_)) return outOfRange(u"嵌岩段总侧阻力Qsr"_s);
        if (!std::isfinite(r_.qpr)) return outOfRange(u"嵌岩段总端阻力Qpr"_s);
        if (!std::isfinite(r_.qu)) return outOfRange(u"单桩极限承载力Qu"_s);
        // Stored only once every total proved finite; until then the running sum is found in the
        // layers' runningQsr.
        if (last) r_.qsr = qsr_;
        return true;
    }

    // With Qsr 6000 and Qpr 5000, Qu is 11000, Ra 5500 and the end share about 45.5 percent.
    bool shares() {
        // The shares divide by Qu.
        if (r_.qu == 0) return refuse(DesignField::Capacity, 0, u"单桩极限承载力为0，请检查输入数据"_s);
        bool finite = true;
        for (LayerResult& layer : r_.layers) {
            layer.sideShare = 100 * layer.qsir / r_.qu;
            // A finite Qsir can still overflow here, as it is multiplied by 100 before the
            // division. The loop goes on so that all layers get their share before the refusal.
            finite = finite && std::isfinite(layer.sideShare);
        }
        r_.ra = r_.qu / kSafetyFactor;
        r_.endShare = 100 * r_.qpr / r_.qu;
        if (!finite) return refuse(DesignField::Capacity, 0, OutOfRange(u"侧阻占比"_s));
        if (!std::isfinite(r_.endShare)) return refuse(DesignField::Capacity, 0, OutOfRange(u"端阻占比"_s));
        return true;
    }

    // The soil layers, the load and the pile body, on the socket's totals.
    bool checks() {
        // Compares the field alone, because the refusal's layer is a soil layer here. It comes
        // after the socket's totals, which the refused result therefore keeps.
        if (reading_ && reading_->field == DesignField::Checks) {
            out_.refusal = reading_;
            return false;
        }
        // Taken before the soil replaces Qu, Ra and the end share below, since both the checks and
        // the second method work from the socket's own totals.
        const SocketTotals socket = SocketOf(r_);
        if (d_.checks.isStart()) {
            // Nothing to check: ChecksOf gives them if asked, and only a section of a size no
            // pile has could make the pile body's capacity of the start inputs overflow.
            if (r_.area > kLargestPlainArea) {
                // Only the name of an overflowing stage is used; the values are dropped and the
                // result's checks stay unevaluated.
                const std::optional<QString> stage =
                    NonFiniteStage(EvaluateChecks(ChecksInput{}, socket, d_.precision));
                if (stage) return refuse(DesignField::ChecksValues, 0, OutOfRange(*stage));
            }
        } else {
            r_.checks = EvaluateChecks(d_.checks, socket, d_.precision);
            if (const std::optional<QString> stage = NonFiniteStage(r_.checks))
                return refuse(DesignField::ChecksValues, 0, OutOfRange(*stage));
            // Qsr, Qpr and the layers' side shares are left alone, so those shares still refer to
            // the socket's Qu while the end share refers to the Qu with soil.
            if (r_.checks.soilCounted) {
                r_.qu = r_.checks.qu;
                r_.ra = r_.checks.ra;
                r_.endShare = r_.checks.endShare;
            }
        }
        // Comes last because it adopts Ra as it stands after the soil was counted.
        methods(socket);
        return true;
    }

    // JGJ 94-2008 beside JGJ/T 72-2017 when the design adopts or compares it, and the Ra the
    // pile adopts; the loads are then compared with that Ra.
    void methods(const SocketTotals& socket) {
        // The default adoption, in force when the second method is not used.
        r_.adopted.ra = r_.ra;
        r_.adopted.beyond = r_.beyondStandardCount > 0;
        if (!d_.method.usesJgj94()) return;
        EvaluateJgj94(d_, socket, r_.jgj94.emplace());
        // Both methods' results must be in place by now, as the adoption chooses between them.
        r_.adopted = AdoptCapacity(d_.method.adopted, r_.ra, r_.beyondStandardCount > 0, r_.jgj94);
        // The loads against the adopted Ra as printed at the pile's precision.
        if (r_.checks.evaluated && r_.adopted.method == CapacityMethod::Jgj94)
            CompareLoads(r_.checks, d_.checks, PrintedForce(r_.adopted.ra, d_.precision));
    }

    // Design and reading refusal are held by reference and must outlive run().
    const PileDesign& d_;
    const std::optional<Refusal>& reading_;
    Evaluation& out_;
    // Refers to out_.result, so every step writes directly into the caller's evaluation.
    CapacityResult& r_;
    double qsr_ = 0;  // Qsr of the layers totalled so far, kN
};

}  // namespace

// Mode Specified is decided before the basis is looked at, so a basis left over in the design has
// no influence. A count of 2 in LargerOfBoth by rock strength rests on hand values; the same count
// by a weathering basis is beyond the standard.
Standing StandingOf(int beyondStandardCount, ResistanceMode mode, InterpolationBasis basis) {
    if (beyondStandardCount == 0) return Standing::Within;
    switch (mode) {
        case ResistanceMode::Specified:
            return Standing::RestsOnHandValues;
        case ResistanceMode::Interpolated:
            return Standing::Beyond;
        case ResistanceMode::LargerOfBoth:
        case ResistanceMode::SmallerOfBoth:
            return basis == InterpolationBasis::RockStrength ? Standing::RestsOnHandValues : Standing::Beyond;
    }
    // Reached only by a mode value outside the enumeration, which gets the strictest standing.
    return Standing::Beyond;
}

Evaluation Evaluate(const PileDesign& design, const std::optional<Refusal>& readingRefusal) {
    Evaluation out;
    Evaluator(design, readingRefusal, out).run();
    return out;
}

// `readingRefusal` must not be the refusal inside `into`: that one is reset before the evaluator
// reads it.
void Evaluate(const PileDesign& design, const std::optional<Refusal>& readingRefusal, Evaluation& into) {
    // Back to a fresh evaluation, the layers' room kept.
    std::vector<LayerResult> layers = std::move(into.result.layers);
    // Both vectors are moved out before the result is destroyed, as their storage would go with
    // it. Clearing them keeps the capacity but drops the previous design's entries, which the
    // evaluator relies on when it resizes and appends.
    std::vector<BeyondStandardItem> beyond = std::move(into.result.beyondStandard);
    layers.clear();
    beyond.clear();
    std::destroy_at(&into.result);
    // Default-initialized: every member has its initializer, and the result is not zeroed
    // first as value-initialization would (the second method's room is some hundred bytes).
    ::new (static_cast<void*>(&into.result)) CapacityResult;
    into.result.layers = std::move(layers);
    into.result.beyondStandard = std::move(beyond);
    into.refusal.reset();
    Evaluator(design, readingRefusal, into).run();
}

Evaluation Evaluate(const PileDesign& design) {
    // The empty refusal made for this call lives until it returns, long enough for the evaluator's
    // reference to it.
    return Evaluate(design, std::nullopt);
}

}  // namespace ormolan
