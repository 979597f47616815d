#include "checks.h"

#include <algorithm>
#include <cmath>

#include "evaluate.h"
#include "inputcheck.h"
#include "numbertext.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

const QString kSoilSource = u"JGJ/T 72-2017 第8.3.12条"_s;
const QString kLoadSource = u"JGJ 94-2008 第5.2.1条"_s;
const QString kBodySource = u"JGJ 94-2008 第5.8.2条"_s;
const QString kPsiCSource = u"JGJ 94-2008 第5.8.3条"_s;
const QString kConcreteSource = u"GB 50010-2010 表4.1.4-1"_s;
const QString kSteelSource = u"GB 50010-2010（2015年版）表4.2.3-1"_s;
const QString kSocketHintSource = u"JGJ 94-2008 第3.3.3条"_s;

namespace {

// Relative slack of a comparison against a limit: the last bits of a few multiplications.
constexpr double kLimitSlack = 1e-12;
// The shortest socket without a hint, m (JGJ 94-2008 article 3.3.3), and the slack of a sum
// of socket lengths typed to the centimetre.
constexpr double kShortSocket = 0.2;
constexpr double kSocketSlack = 1e-9;
// The factor of the bars' term of formula 5.8.2-1 and of Nk,max's limit (JGJ 94-2008).
constexpr double kBarFactor = 0.9;
constexpr double kEccentricFactor = 1.2;

}  // namespace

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

const std::array<SteelRow, kSteelGradeCount>& SteelTable() {
    // GB 50010-2010 (2015 edition) table 4.2.3-1: the design compressive strength fy', N/mm².
    static const std::array<SteelRow, kSteelGradeCount> table{{
        {SteelGrade::HPB300, u"HPB300", 270},
        {SteelGrade::HRB335, u"HRB335", 300},
        {SteelGrade::HRB400, u"HRB400", 360},
        {SteelGrade::HRB500, u"HRB500", 435},
    }};
    return table;
}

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
    return name.trimmed().isEmpty() && thickness.trimmed().isEmpty() && qsis.trimmed().isEmpty();
}

ChecksTexts ChecksTexts::trimmed() const {
    ChecksTexts mine = *this;
    while (!mine.soil.empty() && mine.soil.back().empty() && mine.soil.back().otherFields.isEmpty())
        mine.soil.pop_back();
    return mine;
}

bool ChecksTexts::isDefault() const {
    return trimmed() == ChecksTexts{};
}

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
            return soil(u"侧阻qsis");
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
    return {};
}

namespace {

ChecksRefusal Refuse(ChecksField field, int layer, QString tail) {
    return ChecksRefusal{ChecksFieldName(field, layer) + tail, field, layer};
}

std::optional<ChecksRefusal> CheckCharacters(QStringView text, ChecksField field, int layer) {
    const std::optional<char32_t> bad = UnsavableCharacter(text);
    if (!bad) return std::nullopt;
    const QString code = QString::number(uint(*bad), 16).toUpper().rightJustified(4, u'0');
    return Refuse(field, layer, u"含有无法保存的字符U+"_s + code);
}

// A number field: nothing when blank; refused when it holds anything but one number >= 0.
struct Reading {
    std::optional<double> value;
    std::optional<ChecksRefusal> refusal;
};
Reading ReadField(QStringView text, ChecksField field, int layer = 0) {
    Reading out;
    out.refusal = CheckCharacters(text, field, layer);
    if (out.refusal) return out;
    if (text.trimmed().isEmpty()) return out;
    const NumberReading reading = ReadNumberText(text);
    if (reading.kind != NumberTextKind::Number) {
        out.refusal = Refuse(field, layer, u"“"_s + text.trimmed().toString() + u"”不是有效的数值"_s);
    } else if (reading.value < 0) {
        out.refusal = Refuse(field, layer, u"<0"_s);
    } else {
        out.value = reading.value;
    }
    return out;
}

}  // namespace

std::variant<ChecksInput, ChecksRefusal> ReadChecksInput(const ChecksTexts& texts) {
    ChecksInput in;
    in.soilOn = texts.soilOn;
    in.concrete = texts.concrete;
    in.pileKind = texts.pileKind;
    in.spiral = texts.spiral;
    in.steel = texts.steel;

    if (texts.soilOn) {
        qsizetype filled = qsizetype(texts.soil.size());
        while (filled > 0 && texts.soil[std::size_t(filled - 1)].empty()) --filled;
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
            const std::pair<const QString*, ChecksField> cells[] = {
                {&row.thickness, ChecksField::SoilThickness}, {&row.qsis, ChecksField::SoilQsis}};
            for (const auto& [text, field] : cells) {
                Reading r = ReadField(*text, field, layer);
                if (r.refusal) return *r.refusal;
                if (!r.value) return Refuse(field, layer, u"未填写"_s);
                (field == ChecksField::SoilThickness ? soil.thickness : soil.qsis) = *r.value;
            }
            in.soil.push_back(std::move(soil));
        }
    }

    const std::pair<const QString*, std::optional<double>*> loads[] = {
        {&texts.nk, &in.nk}, {&texts.nkMax, &in.nkMax}, {&texts.n, &in.n}};
    const ChecksField loadFields[] = {ChecksField::Nk, ChecksField::NkMax, ChecksField::N};
    for (std::size_t i = 0; i < std::size(loads); ++i) {
        Reading r = ReadField(*loads[i].first, loadFields[i]);
        if (r.refusal) return *r.refusal;
        *loads[i].second = r.value;
    }

    const PsiCRow& psi = PsiCTable()[std::size_t(texts.pileKind)];
    in.psiC = psi.value;
    if (texts.pileKind == PileKind::SupportedBored) {
        Reading r = ReadField(texts.psiC, ChecksField::PsiC);
        if (r.refusal) return *r.refusal;
        if (!r.value || *r.value < psi.value || *r.value > psi.upper) {
            return Refuse(ChecksField::PsiC, 0, u"应为0.7～0.8（"_s + kPsiCSource + u'）');
        }
        in.psiC = *r.value;
    }

    if (texts.spiral) {
        Reading r = ReadField(texts.as, ChecksField::As);
        if (r.refusal) return *r.refusal;
        in.as = r.value.value_or(0);
    }
    return in;
}

// ---- Evaluation -----------------------------------------------------------------------------

SocketTotals SocketOf(const CapacityResult& result) {
    return SocketTotals{result.perimeter, result.area, result.hr, result.qsr, result.qpr, result.qu};
}

bool WithinLimit(double load, double limit) {
    return load <= limit || load - limit <= kLimitSlack * std::abs(limit);
}

SocketHint SocketHintOf(double hr) {
    if (hr <= 0) return SocketHint::NoSocket;
    if (hr < kShortSocket - kSocketSlack) return SocketHint::ShortSocket;
    return SocketHint::None;
}

QString SocketHintText(SocketHint hint) {
    switch (hint) {
        case SocketHint::None:
            return {};
        case SocketHint::NoSocket:
            return u"嵌岩深度为0：桩端未嵌入基岩，按端阻计算"_s;
        case SocketHint::ShortSocket:
            return u"嵌岩深度小于0.2m（"_s + kSocketHintSource + u'）';
    }
    return {};
}

namespace {

RatioCheck Check(double load, double limit) {
    return RatioCheck{load, limit, load / limit, WithinLimit(load, limit)};
}

}  // namespace

ChecksResult EvaluateChecks(const ChecksInput& input, const SocketTotals& socket,
                            std::optional<double> loadRa) {
    ChecksResult r;
    r.evaluated = true;
    r.soilCounted = input.soilOn;
    r.qrk = socket.qu;
    if (input.soilOn) {
        for (const SoilLayer& soil : input.soil) {
            // qsis (kPa) · li (m) · μs (mm) / 1000 = kN, as the socket's Qsir.
            const double qssi = soil.qsis * soil.thickness * socket.perimeter / 1000;
            r.soil.push_back(SoilLayerResult{soil.thickness, soil.qsis, qssi});
            r.qss += qssi;
        }
        r.qu = socket.qu + r.qss;
    } else {
        r.qu = socket.qu;
    }
    r.ra = r.qu / 2;
    r.endShare = 100 * socket.qpr / r.qu;

    r.loadRa = loadRa.value_or(r.ra);
    if (input.nk) r.nk = Check(*input.nk, r.loadRa);
    if (input.nkMax) r.nkMax = Check(*input.nkMax, kEccentricFactor * r.loadRa);

    BodyCapacity body;
    body.psiC = input.psiC;
    body.fc = ConcreteTable()[std::size_t(input.concrete)].fc;
    body.aps = socket.area;
    body.spiralTerm = input.spiral;
    // N/mm² · mm² = N; / 1000 = kN.
    double newtons = body.psiC * body.fc * body.aps;
    if (input.spiral) {
        body.fy = SteelTable()[std::size_t(input.steel)].fy;
        body.as = input.as;
        newtons += kBarFactor * body.fy * body.as;
    }
    body.capacity = newtons / 1000;
    r.body = body;
    if (input.n) r.n = Check(*input.n, body.capacity);

    if ((r.nk || r.nkMax) && r.n) {
        const double ground = std::max(r.nk ? r.nk->ratio : 0.0, r.nkMax ? r.nkMax->ratio : 0.0);
        const double pile = r.n->ratio;
        if (std::abs(ground - pile) <= kLimitSlack * std::max(ground, pile)) {
            r.governing = Governing::Both;
        } else {
            r.governing = ground > pile ? Governing::Ground : Governing::Body;
        }
    }
    r.hint = SocketHintOf(socket.hr);
    return r;
}

ChecksResult ChecksOf(const CapacityResult& result) {
    return result.checks.evaluated ? result.checks : EvaluateChecks(ChecksInput{}, SocketOf(result));
}

bool ChecksResult::allSatisfied() const {
    for (const std::optional<RatioCheck>* c : {&nk, &nkMax, &n}) {
        if (*c && !(*c)->satisfied) return false;
    }
    return true;
}

QString SoilStatusText(double qss) {
    return u"已计入土层侧阻力Qss = "_s + FormatFixed(qss, 15, 2) + u" kN"_s;
}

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
    if (!result.nk && !result.nkMax && !result.n) return {};
    QStringList failed;
    if (result.nk && !result.nk->satisfied) failed << u"Nk≤Ra不满足"_s;
    if (result.nkMax && !result.nkMax->satisfied) failed << u"Nk,max≤1.2Ra不满足"_s;
    if (result.n && !result.n->satisfied) failed << u"N≤桩身承载力不满足"_s;
    return failed.isEmpty() ? u"满足"_s : failed.join(u"；"_s);
}

}  // namespace ormolan
