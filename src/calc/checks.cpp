/*
 * Checks a pile against its loads, adding the side resistance of soil above the rock socket and
 * the compressive capacity of the pile body. ReadChecksInput turns texts into numbers or returns
 * the first refusal. EvaluateChecks combines that input with the socket totals from SocketOf,
 * works out the body, and then calls CompareLoads, which needs the finished body and can be run
 * again with another adopted Ra. Limits pass through PrintedForce first, so verdicts rest on the
 * figures a reader sees. Input that can be read but does not fit together becomes a fault in the
 * result, not a refusal.
 */
#include "checks.h"

#include <algorithm>
#include <cmath>

#include "evaluate.h"
#include "inputcheck.h"
#include "numbertext.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

// Citations kept in one place; several are inserted into the refusal, hint and fault texts below.
const QString kSoilSource = u"JGJ/T 72-2017 第8.3.12条"_s;
const QString kLoadSource = u"JGJ 94-2008 第5.2.1条"_s;
const QString kBodySource = u"JGJ 94-2008 第5.8.2条"_s;
const QString kPsiCSource = u"JGJ 94-2008 第5.8.3条"_s;
const QString kConcreteSource = u"GB 50010-2010 表4.1.4-1"_s;
const QString kSteelSource = u"GB 50010-2010（2015年版）表4.2.3-1"_s;
const QString kAxialSteelSource = u"GB 50010-2010 第4.2.3条，轴心受压"_s;
const QString kSocketHintSource = u"JGJ 94-2008 第3.3.3条"_s;
const QString kBodyConcreteSource = u"JGJ 94-2008 第4.1.2条"_s;
const QString kStabilitySource = u"JGJ 94-2008 第5.8.4条"_s;

namespace {

// Relative slack of a comparison against a limit: the last bits of a few multiplications.
constexpr double kLimitSlack = 1e-12;
// The shortest socket without a hint, m, and as a share of d (JGJ 94-2008 article 3.3.3), and
// the slack of a sum of socket lengths typed to the centimetre.
constexpr double kShortSocket = 0.2;
// A factor on the pile size, not a length like the constant above, although both are 0.2.
constexpr double kShallowSocket = 0.2;
constexpr double kSocketSlack = 1e-9;
// The lowest concrete of a pile body (JGJ 94-2008 article 4.1.2).
constexpr ConcreteGrade kLowestBodyConcrete = ConcreteGrade::C25;
// The factor of the bars' term of formula 5.8.2-1 and of Nk,max's limit (JGJ 94-2008).
constexpr double kBarFactor = 0.9;
constexpr double kEccentricFactor = 1.2;

}  // namespace

// EvaluateChecks uses the grade itself as the row index, so the rows must stay in enumerator
// order; a row out of place would silently give another grade's strength.
const std::array<ConcreteRow, kConcreteGradeCount>& ConcreteTable() {
    // GB 50010-2010 table 4.1.4-1: the design axial compressive strength fc, N/mm².
    static const std::array<ConcreteRow, kConcreteGradeCount> table{{
        {ConcreteGrade::C15, u"C15", 7.2},
        {ConcreteGrade::C20, u"C20", 9.6},
        {ConcreteGrade::C25, u"C25", 11.9},
        {ConcreteGrade::C30, u"C30", 14.3},
        {ConcreteGrade::C35, u"C35", 16.7},
        {ConcreteGrade::C40, u"C40", 19.1},
        {ConcreteGrade::C45, u"C45", 21.1},
        {ConcreteGrade::C50, u"C50", 23.1},
        {ConcreteGrade::C55, u"C55", 25.3},
        {ConcreteGrade::C60, u"C60", 27.5},
        {ConcreteGrade::C65, u"C65", 29.7},
        {ConcreteGrade::C70, u"C70", 31.8},
        {ConcreteGrade::C75, u"C75", 33.8},
        {ConcreteGrade::C80, u"C80", 35.9},
    }};
    return table;
}

// Indexed by grade like the concrete table. Each row holds the general strength and then the one
// for axial compression; they differ only for HRB500, 435 against 400, and that difference sets
// axialCap in the evaluation.
const std::array<SteelRow, kSteelGradeCount>& SteelTable() {
    // GB 50010-2010 (2015 edition) table 4.2.3-1: the design compressive strength fy', N/mm².
    // Article 4.2.3: "对轴心受压构件，当采用HRB500、HRBF500钢筋时，钢筋的抗压强度设计值fy'应取
    // 400 N/mm²".
    static const std::array<SteelRow, kSteelGradeCount> table{{
        {SteelGrade::HPB300, u"HPB300", 270, 270},
        {SteelGrade::HRB335, u"HRB335", 300, 300},
        {SteelGrade::HRB400, u"HRB400", 360, 360},
        {SteelGrade::HRB500, u"HRB500", 435, 400},
    }};
    return table;
}

// Indexed by PileKind. The two numbers are the lower and upper bound of the factor; where they are
// equal the factor is fixed and the typed text is not read.
const std::array<PsiCRow, kPileKindCount>& PsiCTable() {
    // JGJ 94-2008 article 5.8.3: the construction factor ψc.
    static const std::array<PsiCRow, kPileKindCount> table{{
        {PileKind::Precast, u"0.85 混凝土预制桩、预应力混凝土空心桩", 0.85, 0.85},
        {PileKind::DryBored, u"0.90 干作业非挤土灌注桩", 0.90, 0.90},
        {PileKind::SupportedBored, u"0.7～0.8 泥浆护壁和套管护壁非挤土灌注桩、部分挤土灌注桩、挤土灌注桩",
         0.7, 0.8},
        {PileKind::SoftSoilDisplaced, u"0.6 软土地区挤土灌注桩", 0.6, 0.6},
    }};
    return table;
}

// The names come out in table order, so an item's index is also its row and its grade.
QStringList ConcreteItems() {
    QStringList items;
    for (const ConcreteRow& row : ConcreteTable()) items << QString::fromUtf16(row.name);
    return items;
}
QStringList SteelItems() {
    QStringList items;
    for (const SteelRow& row : SteelTable()) items << QString::fromUtf16(row.name);
    return items;
}
QStringList PsiCItems() {
    QStringList items;
    for (const PsiCRow& row : PsiCTable()) items << QString::fromUtf16(row.item);
    return items;
}

// ---- Reading --------------------------------------------------------------------------------

bool SoilLayerTexts::empty() const {
    // Blanks count as nothing, and otherFields is left out: a row holding only such fields is
    // empty for the calculation, but trimmed() keeps it.
    return name.trimmed().isEmpty() && thickness.trimmed().isEmpty() && qsis.trimmed().isEmpty();
}

ChecksTexts ChecksTexts::trimmed() const {
    ChecksTexts mine = *this;
    // Works from the end and stops at the first row with content, so a blank row between two
    // filled ones keeps its place and the layer numbers do not shift.
    while (!mine.soil.empty() && mine.soil.back().empty() && mine.soil.back().otherFields.isEmpty())
        mine.soil.pop_back();
    return mine;
}

bool ChecksTexts::isDefault() const {
    // Trailing blank rows are dropped before comparing, so texts that differ from the default only
    // by such rows still count as default.
    return trimmed() == ChecksTexts{};
}

// The layer number counts from 1 and is used by the three soil fields only: layer 2 with
// SoilThickness gives "第2层土层厚度li".
QString ChecksFieldName(ChecksField field, int soilLayer) {
    const auto soil = [soilLayer](QStringView column) {
        return u'第' + QString::number(soilLayer) + u"层土层"_s + column.toString();
    };
    switch (field) {
        case ChecksField::SoilName:
            return soil(u"名称");
        case ChecksField::SoilThickness:
            return soil(u"厚度li");
        case ChecksField::SoilQsis:
            return soil(u"侧阻qsik");
        case ChecksField::Nk:
            return u"轴心竖向力Nk"_s;
        case ChecksField::NkMax:
            return u"最大竖向力Nk,max"_s;
        case ChecksField::N:
            return u"轴心压力设计值N"_s;
        case ChecksField::PsiC:
            return u"成桩工艺系数ψc"_s;
        case ChecksField::As:
            return u"纵向主筋截面面积As'"_s;
    }
    // Reached only with a value that is not one of the enumerators.
    return {};
}

namespace {

// Puts the field's name before the reason and also returns field and layer, so the caller can find
// the input without parsing the message.
ChecksRefusal Refuse(ChecksField field, int layer, const QString& tail) {
    return ChecksRefusal{ChecksFieldName(field, layer) + tail, field, layer};
}

std::optional<ChecksRefusal> CheckCharacters(QStringView text, ChecksField field, int layer) {
    const std::optional<char32_t> bad = UnsavableCharacter(text);
    if (!bad) return std::nullopt;
    // At least four hexadecimal digits: 7 becomes "0007", while 1F600 keeps its five, because
    // justifying does not cut.
    const QString code = QString::number(uint(*bad), 16).toUpper().rightJustified(4, u'0');
    return Refuse(field, layer, u"含有无法保存的字符U+"_s + code);
}

// A number field: nothing when blank; refused when it holds anything but one number >= 0.
struct Reading {
    // At most one of the two is set. When both are empty the field was blank, and the caller
    // decides whether that is allowed.
    std::optional<double> value;
    std::optional<ChecksRefusal> refusal;
};
Reading ReadField(QStringView text, ChecksField field, int layer = 0) {
    Reading out;
    // Characters are checked before blankness and number form, so an unsavable character is named
    // as such and not reported as a bad number.
    out.refusal = CheckCharacters(text, field, layer);
    if (out.refusal) return out;
    if (text.trimmed().isEmpty()) return out;
    const NumberReading reading = ReadNumberText(text);
    if (reading.kind != NumberTextKind::Number) {
        out.refusal = Refuse(field, layer, u"“"_s + text.trimmed().toString() + u"”不是有效的数值"_s);
    } else if (reading.value < 0) {
        // Zero passes; only values below it are refused.
        out.refusal = Refuse(field, layer, u"<0"_s);
    } else {
        out.value = reading.value;
    }
    return out;
}

}  // namespace

// Fields are read in a fixed order and the first refusal ends the reading, so no partly read input
// is returned.
std::variant<ChecksInput, ChecksRefusal> ReadChecksInput(const ChecksTexts& texts) {
    ChecksInput in;
    in.soilOn = texts.soilOn;
    in.concrete = texts.concrete;
    in.pileKind = texts.pileKind;
    in.spiral = texts.spiral;
    in.steel = texts.steel;
    in.buckling = texts.buckling;
    in.inclinedRock = texts.inclinedRock;

    // With the soil switched off its rows are not read at all, so unfinished or wrong texts there
    // do not block the other checks.
    if (texts.soilOn) {
        // Counts up to the last row with content. If rows 1 and 3 are filled and rows 2 and 4 are
        // blank, the count is 3, and row 2 is then refused for its missing thickness.
        auto filled = qsizetype(texts.soil.size());
        while (filled > 0 && texts.soil[std::size_t(filled - 1)].empty()) --filled;
        // Tested before the rows are read; the refusal points at the first row over the limit.
        if (filled > kMaxSoilLayers) {
            return ChecksRefusal{u"土层不能多于"_s + QString::number(kMaxSoilLayers) + u'层',
                                 ChecksField::SoilName, kMaxSoilLayers + 1};
        }
        for (qsizetype i = 0; i < filled; ++i) {
            const SoilLayerTexts& row = texts.soil[std::size_t(i)];
            const int layer = int(i) + 1;
            if (auto bad = CheckCharacters(row.name, ChecksField::SoilName, layer)) return *bad;
            SoilLayer soil;
            soil.name = row.name.trimmed();
            // Pairs each text with its field, so both cells go through the same steps, thickness
            // first. The field then selects the member that takes the value.
            const std::pair<const QString*, ChecksField> cells[] = {
                {&row.thickness, ChecksField::SoilThickness}, {&row.qsis, ChecksField::SoilQsis}};
            for (const auto& [text, field] : cells) {
                Reading r = ReadField(*text, field, layer);
                if (r.refusal) return *r.refusal;
                // A blank name is accepted, but thickness and resistance must be given, since the
                // layer's force is their product.
                if (!r.value) return Refuse(field, layer, u"未填写"_s);
                (field == ChecksField::SoilThickness ? soil.thickness : soil.qsis) = *r.value;
            }
            in.soil.push_back(std::move(soil));
        }
    }

    // This array and loadFields are walked with one index, so their order must match. A blank load
    // stays unset, which later means that its comparison is not made.
    const std::pair<const QString*, std::optional<double>*> loads[] = {
        {&texts.nk, &in.nk}, {&texts.nkMax, &in.nkMax}, {&texts.n, &in.n}};
    const ChecksField loadFields[] = {ChecksField::Nk, ChecksField::NkMax, ChecksField::N};
    for (std::size_t i = 0; i < std::size(loads); ++i) {
        Reading r = ReadField(*loads[i].first, loadFields[i]);
        if (r.refusal) return *r.refusal;
        *loads[i].second = r.value;
    }

    const PsiCRow& psi = PsiCTable()[std::size_t(texts.pileKind)];
    // The table value holds for the kinds with a fixed factor and is replaced below for the one
    // with a range.
    in.psiC = psi.value;
    if (texts.pileKind == PileKind::SupportedBored) {
        Reading r = ReadField(texts.psiC, ChecksField::PsiC);
        if (r.refusal) return *r.refusal;
        // Both bounds are allowed and a blank is refused: 0.7, 0.75 and 0.8 pass, 0.85 does not.
        // The message spells the range out, so it has to be changed together with the table row.
        if (!r.value || *r.value < psi.value || *r.value > psi.upper) {
            return Refuse(ChecksField::PsiC, 0, u"应为0.7～0.8（"_s + kPsiCSource + u'）');
        }
        in.psiC = *r.value;
    }

    if (texts.spiral) {
        Reading r = ReadField(texts.as, ChecksField::As);
        if (r.refusal) return *r.refusal;
        // A blank area becomes 0 and is not refused here; EvaluateChecks turns it into the fault
        // SpiralWithoutAs.
        in.as = r.value.value_or(0);
    }
    return in;
}

// ---- Evaluation -----------------------------------------------------------------------------

SocketTotals SocketOf(const CapacityResult& result) {
    // Decides which size the socket depth is measured against: a rectangle of 1200 by 800 passes
    // 800, other sections pass their first size.
    const bool rectangle = result.section == SectionType::Rectangular;
    // A rectangle's longer side comes first: the short side b is the second.
    return SocketTotals{result.perimeter,
                        result.area,
                        result.hr,
                        result.qsr,
                        result.qpr,
                        result.qu,
                        rectangle ? result.size2 : result.size1,
                        rectangle};
}

// The slack is relative: for a limit of 5000 it is 5e-9, so an excess of 1e-9 from rounding passes
// and one of 0.01 fails. The absolute value keeps the slack from turning negative with the limit.
bool WithinLimit(double load, double limit) {
    return load <= limit || load - limit <= kLimitSlack * std::abs(limit);
}

double PrintedForce(double value, ResultPrecision precision) {
    // As the report prints a force (ReportValueText): ten significant digits at most.
    switch (precision) {
        case ResultPrecision::TwoDecimals:
            return ParseNumberText(FormatFixed(value, 10, 2));
        case ResultPrecision::OneDecimal:
            return ParseNumberText(FormatFixed(value, 10, 1));
        case ResultPrecision::Units:
            // Leaves the switch for the whole-unit return below, which also serves a value outside
            // the enum.
            break;
        case ResultPrecision::Tens:
            return ParseNumberText(FormatFixed(TruncateToMultiple(value, 10), 10, 0));
        case ResultPrecision::Hundreds:
            return ParseNumberText(FormatFixed(TruncateToMultiple(value, 100), 10, 0));
    }
    return ParseNumberText(FormatFixed(value, 10, 0));
}

SocketDepth SocketDepthOf(double hr, double size, bool rectangle) {
    SocketDepth depth{SocketHint::None, hr, size, rectangle};
    const double relative = kShallowSocket * size / 1000;  // 0.2d in m
    // Tested first, so a missing socket gets its own hint and not one about a short length.
    if (hr <= 0) {
        // The larger of the two minimums applies. With size 1500 it is 0.3 m, so 0.25 m is
        // shallow; with size 800 the relative one is only 0.16 m, so 0.18 m falls to the 0.2 m
        // test and is short. The slack lets a sum such as 0.1 + 0.1 reach its limit despite
        // rounding.
        depth.hint = SocketHint::NoSocket;
    } else if (relative > kShortSocket && hr < relative - kSocketSlack) {
        depth.hint = SocketHint::ShallowSocket;
    } else if (hr < kShortSocket - kSocketSlack) {
        depth.hint = SocketHint::ShortSocket;
    }
    return depth;
}

namespace {

// A length in m as the hint prints it: two decimals, more when it has them ("0.15", "0.125").
QString Metres(double value) {
    const QString fixed = FormatFixed(value, 15, 2);
    // The two-decimal text is kept only if it reads back as the same value: 0.3 prints as "0.30",
    // while 0.125 would lose a digit and takes the general form.
    return ParseNumberText(fixed) == GeneralValue(value) ? fixed : FormatGeneral(value);
}

}  // namespace

QString SocketHintText(const SocketDepth& depth) {
    // A lambda, so the common opening is built only for the two hints that compare lengths.
    const auto head = [&] { return u"嵌岩深度hr = "_s + Metres(depth.hr) + u" m 小于"_s; };
    switch (depth.hint) {
        case SocketHint::None:
            return {};
        case SocketHint::NoSocket:
            return u"嵌岩深度为0：桩端未嵌入基岩，按端阻计算"_s;
        case SocketHint::ShortSocket:
            return head() + u"0.2 m（"_s + kSocketHintSource + u'）';
        case SocketHint::ShallowSocket:
            // The limit is worked out again from the stored size with the factor SocketDepthOf
            // used, so the printed limit is the one that was applied.
            return head() + (depth.rectangle ? u"0.2b = "_s : u"0.2d = "_s) +
                   Metres(kShallowSocket * depth.size / 1000) + u" m（"_s + kSocketHintSource + u'）';
    }
    return {};
}

QString CheckFaultText(CheckFault fault) {
    switch (fault) {
        case CheckFault::NkMaxWithoutNk:
            return u"给出Nk,max时须给出Nk"_s;
        case CheckFault::NkMaxBelowNk:
            return u"Nk,max不应小于Nk"_s;
        case CheckFault::ConcreteBelowC25:
            // The long text is the short one plus its source. The two functions call each other,
            // but not in a circle: for this fault the short form is a literal, and for the others
            // it returns the text from here.
            return CheckFaultShortText(fault) + u"（"_s + kBodyConcreteSource + u'）';
        case CheckFault::SpiralWithoutAs:
            return u"计入纵向主筋时须给出As'"_s;
    }
    return {};
}

QString CheckFaultShortText(CheckFault fault) {
    return fault == CheckFault::ConcreteBelowC25 ? u"桩身混凝土强度等级不得小于C25"_s : CheckFaultText(fault);
}

namespace {

RatioCheck Check(double load, double limit) {
    // The verdict comes from the forces and not from the ratio, so the slack of WithinLimit
    // applies. A load of 4500 against 5000 gives 0.9 and passes.
    return RatioCheck{load, limit, load / limit, WithinLimit(load, limit)};
}

bool IsLoadFault(CheckFault fault) {
    return fault == CheckFault::NkMaxWithoutNk || fault == CheckFault::NkMaxBelowNk;
}

}  // namespace

// Everything that depends on the loads or on Ra is cleared and rebuilt, so a repeated call leaves
// nothing from the last one. The body must already be in the result.
void CompareLoads(ChecksResult& r, const ChecksInput& input, double adoptedRa) {
    r.adoptedRa = adoptedRa;
    r.nk.reset();
    r.nkMax.reset();
    r.n.reset();
    r.governing = Governing::Unknown;
    // Removes only the two load faults. Those about concrete and bars come from the body
    // calculation and would be lost if the whole list were cleared.
    r.faults.erase(std::remove_if(r.faults.begin(), r.faults.end(), IsLoadFault), r.faults.end());
    // JGJ 94-2008 5.2.1: Nk ≤ R holds in every case, Nk,max ≤ 1.2R under eccentric load in addition.
    std::vector<CheckFault> loadFaults;
    if (input.nkMax && !input.nk) loadFaults.push_back(CheckFault::NkMaxWithoutNk);
    if (input.nkMax && input.nk && *input.nkMax < *input.nk) loadFaults.push_back(CheckFault::NkMaxBelowNk);
    // Load faults go before the body faults, on a repeated call as well.
    r.faults.insert(r.faults.begin(), loadFaults.begin(), loadFaults.end());
    // Compared even when Nk,max is faulty, because Nk stands on its own; Nk,max needs a usable Nk
    // beside it. With Ra at 5000 its limit is 6000.
    if (input.nk) r.nk = Check(*input.nk, adoptedRa);
    if (input.nkMax && loadFaults.empty()) r.nkMax = Check(*input.nkMax, kEccentricFactor * adoptedRa);

    r.bodyRequested = input.n.has_value();
    r.bodyNotApplicable = r.bodyRequested && input.buckling;
    // Without a made body there is no capacity to divide by, so n stays unset although
    // bodyRequested records that N was given.
    if (input.n && r.body.made) r.n = Check(*input.n, r.body.adopted);

    // A governing side can be named only when ground and body both have a ratio; otherwise it
    // stays Unknown.
    if ((r.nk || r.nkMax) && r.n) {
        // The ground side is represented by its worse ratio: Nk at 0.90 and Nk,max at 0.95 give
        // 0.95, which governs over a body at 0.75. A comparison not made counts as 0.
        const double ground = std::max(r.nk ? r.nk->ratio : 0.0, r.nkMax ? r.nkMax->ratio : 0.0);
        const double pile = r.n->ratio;
        // Ratios equal but for rounding count as a tie, so the last bits do not pick a side.
        if (std::abs(ground - pile) <= kLimitSlack * std::max(ground, pile)) {
            r.governing = Governing::Both;
        } else {
            r.governing = ground > pile ? Governing::Ground : Governing::Body;
        }
    }
}

ChecksResult EvaluateChecks(const ChecksInput& input, const SocketTotals& socket, ResultPrecision precision) {
    ChecksResult r;
    r.evaluated = true;
    r.precision = precision;
    r.soilCounted = input.soilOn;
    r.qrk = socket.qu;
    if (input.soilOn) {
        for (const SoilLayer& soil : input.soil) {
            // qsis (kPa) · li (m) · μs (mm) / 1000 = kN, as the socket's Qsir.
            const double qssi = soil.qsis * soil.thickness * socket.perimeter / 1000;
            r.soil.push_back(SoilLayerResult{soil.thickness, soil.qsis, qssi});
            r.qss += qssi;
        }
        // Soil resistance is added to the socket's capacity, while qrk keeps the socket's part
        // alone.
        r.qu = socket.qu + r.qss;
    } else {
        r.qu = socket.qu;
    }
    r.ra = r.qu / 2;
    // Measured against the total with soil, so counted soil lowers it below the socket's own end
    // share.
    r.endShare = 100 * socket.qpr / r.qu;

    BodyCapacity body;
    body.psiC = input.psiC;
    body.fc = ConcreteTable()[std::size_t(input.concrete)].fc;
    body.aps = socket.area;
    body.spiralTerm = input.spiral;
    // Relies on the grades being declared in rising order of strength.
    if (input.concrete < kLowestBodyConcrete) r.faults.push_back(CheckFault::ConcreteBelowC25);
    // Written as a negation so that NaN is caught along with zero.
    if (input.spiral && !(input.as > 0)) r.faults.push_back(CheckFault::SpiralWithoutAs);
    // N/mm² · mm² = N; / 1000 = kN.
    double newtons = body.psiC * body.fc * body.aps;
    if (input.spiral) {
        const SteelRow& steel = SteelTable()[std::size_t(input.steel)];
        // The axial strength is used, not the general one: HRB500 enters with 400, and axialCap
        // notes that the lower figure was taken.
        body.fy = steel.axialFy;
        body.axialCap = steel.axialFy != steel.fy;
        body.as = input.as;
        // Bars of 3000 mm² at 360 N/mm² add 0.9 · 360 · 3000 = 972000 N, or 972 kN.
        newtons += kBarFactor * body.fy * body.as;
    }
    // The fault list holds only body faults at this point, because CompareLoads has not run yet.
    // Moving this below that call would let a wrong load suppress the body's capacity.
    body.made = r.faults.empty() && !input.buckling;
    if (body.made) {
        // For ψc 0.8, fc 14.3 and 785398 mm² without bars this gives about 8985 kN. Capacity keeps
        // full precision, and adopted is the printed figure N is compared with.
        body.capacity = newtons / 1000;
        body.adopted = PrintedForce(body.capacity, precision);
    }
    r.body = body;

    // Must follow the assignment of the body, which the comparison of N reads.
    CompareLoads(r, input, PrintedForce(r.ra, precision));
    r.socket = SocketDepthOf(socket.hr, socket.size, socket.rectangle);
    r.hint = r.socket.hint;
    return r;
}

ChecksResult ChecksOf(const CapacityResult& result, ResultPrecision precision) {
    // A stored evaluation is returned as it stands, with the precision it was made for; the
    // argument matters only when one has to be made here.
    if (result.checks.evaluated) return result.checks;
    ChecksResult checks = EvaluateChecks(ChecksInput{}, SocketOf(result), precision);
    // The Ra of a pile that adopts JGJ 94-2008's, as the evaluation compares with it.
    if (result.jgj94 && result.adopted.method == CapacityMethod::Jgj94)
        checks.adoptedRa = PrintedForce(result.adopted.ra, precision);
    return checks;
}

// Two decimals can hide a small excess: 5010 against 5000 prints as 1.00 and is still not
// satisfied, so take the verdict from the check and not from this text.
QString RatioText(double ratio) {
    return FormatFixed(ratio, 15, 2);
}

QString VerdictText(bool satisfied) {
    return satisfied ? u"满足"_s : u"不满足"_s;
}

QString GoverningText(Governing governing) {
    switch (governing) {
        case Governing::Unknown:
            return {};
        case Governing::Ground:
            return u"岩土支承力Ra控制"_s;
        case Governing::Body:
            return u"桩身承载力控制"_s;
        case Governing::Both:
            return u"岩土支承力与桩身承载力同时控制"_s;
    }
    return {};
}

QString ChecksSummary(const ChecksResult& result) {
    // With no comparison made the summary is empty, so that it cannot be read as a pass.
    if (!result.nk && !result.nkMax && !result.n) return {};
    QStringList failed;
    // Each failed check adds one phrase, in the order Nk, Nk,max, N, joined by "；"; an empty list
    // means that every comparison made was satisfied.
    if (result.nk && !result.nk->satisfied) failed << u"Nk≤Ra不满足"_s;
    if (result.nkMax && !result.nkMax->satisfied) failed << u"Nk,max≤1.2Ra不满足"_s;
    if (result.n && !result.n->satisfied) failed << u"N≤桩身承载力不满足"_s;
    return failed.isEmpty() ? u"满足"_s : failed.join(u"；"_s);
}

}  // namespace ormolan
