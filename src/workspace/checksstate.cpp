/*
 * Turns the texts of the soil and checks screen into result texts, with no widget involved. Edits
 * change only the input texts in the state; the results stay as they were until ShowChecks puts
 * those inputs into a copy of the pile's request and evaluates it. A refusal ends there as a
 * message, otherwise PresentChecks fills the result texts and PresentMethod then adds the JGJ 94
 * note and may replace Qu.
 */
#include "checksstate.h"

#include "book/textcolumns.h"
#include "calc/conclusion.h"
#include "calc/design.h"
#include "calc/numbertext.h"
#include "screen/designtexts.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

namespace {

// Qss keeps this format at every result precision, while Qu, Ra and the body capacity follow
// r.precision.
QString Kn(double value) {
    return FormatFixed(value, 15, 2);
}

// A check that was not made gives an empty text, so its field stays blank instead of showing a
// verdict.
QString Check(const std::optional<RatioCheck>& check) {
    if (!check) return {};
    return RatioText(check->ratio) + u"  "_s + VerdictText(check->satisfied);
}

}  // namespace

// The order must match the values of SoilColumn, which number the columns from 0.
const QStringList& SoilHeaders() {
    // qsik: the survey report's ultimate side resistance of the layer.
    static const QStringList headers{u"土层"_s, u"土层名称"_s, u"厚度li(m)"_s, u"qsik(kPa)"_s};
    return headers;
}

ChecksState StartChecksState() {
    ChecksState s;
    s.texts.soil.assign(kMaxSoilLayers, SoilLayerTexts{});
    return s;
}

// The result texts start out blank; ShowChecks has to run before they say anything about `texts`.
ChecksState ChecksStateOf(const ChecksTexts& texts) {
    ChecksState s;
    s.texts = texts;
    if (s.texts.soil.size() < std::size_t(kMaxSoilLayers)) s.texts.soil.resize(kMaxSoilLayers);
    return s;
}

void SetSoilCell(ChecksState& state, int row, SoilColumn column, const QString& text) {
    if (row < 0 || row >= int(state.texts.soil.size())) return;
    SoilLayerTexts& soil = state.texts.soil[std::size_t(row)];
    switch (column) {
        case SoilColumn::Layer:
            return;
        case SoilColumn::Name:
            soil.name = text;
            return;
        case SoilColumn::Thickness:
            soil.thickness = text;
            return;
        case SoilColumn::Qsis:
            soil.qsis = text;
            return;
    }
}

QString SoilCellText(const ChecksState& state, int row, SoilColumn column) {
    if (row < 0 || row >= int(state.texts.soil.size())) return {};
    const SoilLayerTexts& soil = state.texts.soil[std::size_t(row)];
    switch (column) {
        case SoilColumn::Layer:
            // The number comes from the row and is not stored (row 0 shows "1"), which is why
            // SetSoilCell ignores this column.
            return QString::number(row + 1);
        case SoilColumn::Name:
            return soil.name;
        case SoilColumn::Thickness:
            return soil.thickness;
        case SoilColumn::Qsis:
            return soil.qsis;
    }
    // Reached only when `column` holds a value outside the enumeration, such as a cast from a
    // larger column index.
    return {};
}

ChecksShown PresentChecks(const ChecksResult& r) {
    ChecksShown s;
    // Qu and Ra as the main screen and the report print them at the pile's precision: the loads
    // are compared with that Ra, and N with the body capacity as printed.
    const int precision = int(r.precision);
    s.qss = r.soilCounted ? Kn(r.qss) : u"不考虑"_s;
    s.qu = ReportValueText(r.qu, precision);
    s.ra = ReportValueText(r.adoptedRa, precision);
    s.nk = Check(r.nk);
    s.nkMax = Check(r.nkMax);
    s.fc = u"fc = "_s + FormatGeneral(r.body.fc) + u" N/mm²（"_s + kConcreteSource + u'）';
    if (r.body.spiralTerm) {
        // Without the spiral term fy stays empty, as the strength then has no part in the formula
        // shown.
        s.fy = u"fy' = "_s + FormatGeneral(r.body.fy) + u" N/mm²（"_s +
               (r.body.axialCap ? kAxialSteelSource : kSteelSource) + u'）';
    }
    s.body = r.body.made ? ReportValueText(r.body.capacity, precision) : QString();
    s.bodyFormula =
        (r.body.spiralTerm ? u"ψc·fc·Aps + 0.9·fy'·As'，式5.8.2-1"_s : u"ψc·fc·Aps，式5.8.2-2"_s) +
        u"，ψc = "_s + FormatGeneral(r.body.psiC);
    s.n = Check(r.n);
    // Has to follow the general texts above, since it replaces both the ratio and the formula.
    if (r.bodyNotApplicable) {
        s.n = u"不适用"_s;
        s.bodyFormula = u"须考虑压屈影响（第5.8.4条），本程序不计算φ：不适用"_s;
    }
    s.governing = GoverningText(r.governing);
    s.hint = SocketHintText(r.socket);
    QStringList faults;
    for (const CheckFault fault : r.faults) faults << CheckFaultText(fault);
    s.message = faults.join(u"；"_s);
    return s;
}

void ShowChecks(ChecksState& state, const CapacityRequest& request) {
    CapacityRequest pile = request;
    pile.checks = state.texts;
    const Evaluation evaluation = EvaluateTexts(pile);
    // Cleared before the refusal is looked at, so that a refused pile shows no figures from an
    // earlier evaluation.
    state.shown = ChecksShown{};
    if (evaluation.refusal) {
        // Refusals of this screen's own fields are shown as they are; others get a prefix saying
        // that the socket calculation failed.
        const bool mine = evaluation.refusal->field == DesignField::Checks ||
                          evaluation.refusal->field == DesignField::ChecksValues;
        state.shown.message = (mine ? QString() : u"嵌岩段计算未通过："_s) + evaluation.refusal->message;
        return;
    }
    state.shown = PresentChecks(ChecksOf(evaluation.result, request.precision));
    PresentMethod(state.shown, evaluation.result, request.precision);
}

// Must run after PresentChecks, whose Qu it overwrites when JGJ 94 is the adopted method. Ra needs
// no such step because PresentChecks already prints the adopted one. Where the method does not
// apply, the reason is the only text set.
void PresentMethod(ChecksShown& shown, const CapacityResult& result, ResultPrecision precision) {
    if (!result.jgj94) return;
    const Jgj94Result& j = *result.jgj94;
    if (!j.applies()) {
        shown.method = Jgj94InapplicableText(j);
        return;
    }
    if (j.beyond()) {
        shown.method = ZetaBeyondTexts(j.table);
        shown.methodBeyond = true;
    } else {
        shown.method = u"Ra = "_s + ReportValueText(j.ra, int(precision)) + u" kN，ζr = "_s +
                       FormatFixed(j.zetaR, 15, 2) + u"；"_s + AdoptionText(result.adopted);
    }
    // Qu beside the loads is that of the method the pile adopts, as its Ra is.
    if (result.adopted.method == CapacityMethod::Jgj94) shown.qu = ReportValueText(j.quk, int(precision));
}

}  // namespace ormolan
