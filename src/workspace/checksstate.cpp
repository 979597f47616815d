#include "checksstate.h"

#include "calc/designtexts.h"
#include "calc/numbertext.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

namespace {

QString Kn(double value) {
    return FormatFixed(value, 15, 2);
}

QString Check(const std::optional<RatioCheck>& check) {
    if (!check) return {};
    return RatioText(check->ratio) + u"  "_s + VerdictText(check->satisfied);
}

}  // namespace

const QStringList& SoilHeaders() {
    static const QStringList headers{u"土层"_s, u"土层名称"_s, u"厚度li(m)"_s, u"qsis(kPa)"_s};
    return headers;
}

ChecksState StartChecksState() {
    ChecksState s;
    s.texts.soil.assign(kMaxSoilLayers, SoilLayerTexts{});
    return s;
}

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
            return QString::number(row + 1);
        case SoilColumn::Name:
            return soil.name;
        case SoilColumn::Thickness:
            return soil.thickness;
        case SoilColumn::Qsis:
            return soil.qsis;
    }
    return {};
}

ChecksShown PresentChecks(const ChecksResult& r) {
    ChecksShown s;
    s.qss = r.soilCounted ? Kn(r.qss) : u"不考虑"_s;
    s.qu = Kn(r.qu);
    s.ra = Kn(r.ra);
    s.nk = Check(r.nk);
    s.nkMax = Check(r.nkMax);
    s.fc = u"fc = "_s + FormatGeneral(r.body.fc) + u" N/mm²（"_s + kConcreteSource + u'）';
    if (r.body.spiralTerm) {
        s.fy = u"fy' = "_s + FormatGeneral(r.body.fy) + u" N/mm²（"_s + kSteelSource + u'）';
    }
    s.body = Kn(r.body.capacity);
    s.bodyFormula =
        (r.body.spiralTerm ? u"ψc·fc·Aps + 0.9·fy'·As'，式5.8.2-1"_s : u"ψc·fc·Aps，式5.8.2-2"_s) +
        u"，ψc = "_s + FormatGeneral(r.body.psiC);
    s.n = Check(r.n);
    s.governing = GoverningText(r.governing);
    s.hint = SocketHintText(r.hint);
    return s;
}

void ShowChecks(ChecksState& state, const CapacityRequest& request) {
    CapacityRequest pile = request;
    pile.checks = state.texts;
    const Evaluation evaluation = EvaluateTexts(pile);
    state.shown = ChecksShown{};
    if (evaluation.refusal) {
        const bool mine = evaluation.refusal->field == DesignField::Checks;
        state.shown.message = (mine ? QString() : u"嵌岩段计算未通过："_s) + evaluation.refusal->message;
        return;
    }
    state.shown = PresentChecks(ChecksOf(evaluation.result));
    PresentMethod(state.shown, evaluation.result);
}

void PresentMethod(ChecksShown& shown, const CapacityResult& result) {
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
        shown.method = u"Ra = "_s + Kn(j.ra) + u" kN，ζr = "_s + FormatFixed(j.zetaR, 15, 2) + u"；"_s +
                       AdoptionText(result.adopted);
    }
    // Qu and Ra beside the loads are those of the method the pile adopts.
    if (result.adopted.method == CapacityMethod::Jgj94) {
        shown.qu = Kn(j.quk);
        shown.ra = Kn(j.ra);
    }
}

}  // namespace ormolan
