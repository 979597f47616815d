#pragma once
// The checks an engineer makes beside the socket capacity: the side resistance of the soil
// above the rock, the pile-top load against Ra, and the pile body against the design force.
//
// Sources, printed next to each use:
//   soil side resistance  Qss = μs·Σqsik·li          JGJ/T 72-2017 第8.3.12条 (qsik: the survey
//                         report's ultimate side resistance of each layer)
//   the load              Nk ≤ Ra, Nk,max ≤ 1.2·Ra   JGJ 94-2008 第5.2.1条
//   the pile body         ψc·fc·Aps (+ 0.9·fy'·As')  JGJ 94-2008 第5.8.2条, ψc 第5.8.3条,
//                         φ = 1.0 (第5.8.4条), concrete not below C25 (第4.1.2条)
//   fc                    GB 50010-2010 表4.1.4-1
//   fy'                   GB 50010-2010（2015年版）表4.2.3-1; 400 N/mm² for HRB500 in axial
//                         compression (GB 50010-2010 第4.2.3条)
//   the socket-depth hint hr ≥ 0.2 m and ≥ 0.2d     JGJ 94-2008 第3.3.3条
//
// The loads are compared with the Ra the pile adopts as it is printed at the chosen precision
// (百位取整 adopts Ra = 12800 for 12849.3 and calls Nk = 12810 不满足), 1.2·Ra of that value, and
// the body capacity as printed at the same precision. The Ra is handed in (CompareLoads), so
// that a second method's adopted Ra can take its place.
//
// Everything here is optional: a pile without soil layers (or with the switch off) and
// without loads evaluates exactly as before.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <variant>
#include <vector>

#include "calc/method.h"

namespace ormolan {

enum class ResultPrecision : int;  // design.h

inline constexpr int kMaxSoilLayers = 20;

// Concrete grades of GB 50010-2010 table 4.1.4-1, in the table's order (the item index of
// the concrete list).
enum class ConcreteGrade : int { C15, C20, C25, C30, C35, C40, C45, C50, C55, C60, C65, C70, C75, C80 };
inline constexpr int kConcreteGradeCount = 14;
// Steel grades of GB 50010-2010 (2015) table 4.2.3-1, in the table's order (the steel list).
enum class SteelGrade : int { HPB300, HRB335, HRB400, HRB500 };
inline constexpr int kSteelGradeCount = 4;
// The construction factor ψc by JGJ 94-2008 article 5.8.3, in the article's order (the pile-kind list).
enum class PileKind : int {
    Precast,   // 0.85 混凝土预制桩、预应力混凝土空心桩
    DryBored,  // 0.90 干作业非挤土灌注桩
    SupportedBored,  // 0.7～0.8 泥浆护壁和套管护壁非挤土灌注桩、部分挤土灌注桩、挤土灌注桩 (entered)
    SoftSoilDisplaced  // 0.6 软土地区挤土灌注桩
};
inline constexpr int kPileKindCount = 4;

struct ConcreteRow {
    ConcreteGrade grade;
    const char16_t* name;  // "C30"
    double fc;             // N/mm²
};
struct SteelRow {
    SteelGrade grade;
    const char16_t* name;  // "HRB400"
    double fy;             // fy', N/mm², the table's value
    // fy' of an axially compressed member: the table's value, or the cap of GB 50010-2010
    // article 4.2.3 (400 N/mm² for HRB500). The pile body check is axial compression.
    double axialFy;
};
struct PsiCRow {
    PileKind kind;
    const char16_t* item;  // the pile kind as its list names it
    double value;          // ψc; for SupportedBored the lower end of the range
    double upper;          // the upper end of the range (= value when fixed)
};
const std::array<ConcreteRow, kConcreteGradeCount>& ConcreteTable();
const std::array<SteelRow, kSteelGradeCount>& SteelTable();
const std::array<PsiCRow, kPileKindCount>& PsiCTable();
QStringList ConcreteItems();                  // "C15" ... "C80"
QStringList SteelItems();                     // "HPB300" ... "HRB500"
QStringList PsiCItems();                      // "0.85 混凝土预制桩、预应力混凝土空心桩", ...
inline constexpr double kPsiCDefault = 0.75;  // the value entered for SupportedBored at start

// Sources, as printed beside each use.
extern const QString kSoilSource;          // "JGJ/T 72-2017 第8.3.12条"
extern const QString kLoadSource;          // "JGJ 94-2008 第5.2.1条"
extern const QString kBodySource;          // "JGJ 94-2008 第5.8.2条"
extern const QString kPsiCSource;          // "JGJ 94-2008 第5.8.3条"
extern const QString kConcreteSource;      // "GB 50010-2010 表4.1.4-1"
extern const QString kSteelSource;         // "GB 50010-2010（2015年版）表4.2.3-1"
extern const QString kAxialSteelSource;    // "GB 50010-2010 第4.2.3条，轴心受压"
extern const QString kSocketHintSource;    // "JGJ 94-2008 第3.3.3条"
extern const QString kBodyConcreteSource;  // "JGJ 94-2008 第4.1.2条"
extern const QString kStabilitySource;     // "JGJ 94-2008 第5.8.4条"

// ---- Inputs ---------------------------------------------------------------------------------

// One row of the soil grid StringGrid_Soil as it holds it.
struct SoilLayerTexts {
    QString name;               // 土层名称
    QString thickness;          // li, m
    QString qsis;               // qsik, kPa, as the survey report gives it
    QJsonObject otherFields{};  // fields of the row in a project file this program does not know
    bool empty() const;         // every cell blank
    bool operator==(const SoilLayerTexts&) const = default;
};

// The check inputs of one pile as their fields hold them.
struct ChecksTexts {
    bool soilOn = false;               // "计入土层侧阻力"
    std::vector<SoilLayerTexts> soil;  // rows top down; blank rows at the end do not count
    QString nk, nkMax, n;              // Nk, Nk,max, N (kN); empty = not given
    ConcreteGrade concrete = ConcreteGrade::C30;
    PileKind pileKind = PileKind::SupportedBored;
    QString psiC = QStringLiteral("0.75");  // ψc, read for SupportedBored only
    bool spiral = false;                    // spiral stirrups at most 100 mm apart within 5d
    QString as;                             // As' (mm²), read only when spiral is ticked
    SteelGrade steel = SteelGrade::HRB400;
    MethodChoice method{};  // 采用 and 成桩工艺 (the second method, jgj94.h)
    // A high-cap pile, or one through liquefiable soil or soft soil of undrained shear strength
    // below 10 kPa: its body needs the buckling factor φ (JGJ 94-2008 5.8.4), which this program
    // does not compute, so the body check is not applicable.
    bool buckling = false;
    // 岩面倾斜: the rock surface under the pile is inclined, so that the design for the load
    // takes the socket minimum into inclined rock (0.4d and 0.5 m, JGJ 94-2008 3.3.3 item 6).
    // It changes no check.
    bool inclinedRock = false;
    QJsonObject otherFields{};  // fields of the checks in a project file this program does not know

    // Every field as at start (blank soil rows count as none): nothing to keep for the pile.
    bool isDefault() const;
    // The same without the blank soil rows at the end: equal to ChecksTexts{} when default.
    ChecksTexts trimmed() const;
    bool operator==(const ChecksTexts&) const = default;
};

struct SoilLayer {
    QString name;
    double thickness = 0;  // li, m
    double qsis = 0;       // kPa
};

// The check inputs of one pile, read.
struct ChecksInput {
    bool soilOn = false;
    std::vector<SoilLayer> soil;
    std::optional<double> nk, nkMax, n;  // kN
    ConcreteGrade concrete = ConcreteGrade::C30;
    PileKind pileKind = PileKind::SupportedBored;
    double psiC = kPsiCDefault;
    bool spiral = false;
    double as = 0;  // mm², 0 when not given
    SteelGrade steel = SteelGrade::HRB400;
    bool buckling = false;
    bool inclinedRock = false;  // 岩面倾斜 (ChecksTexts::inclinedRock): checks nothing

    // Nothing that changes a result or makes a check: no soil counted and no load given (the
    // concrete, ψc, steel and spiral choices alone check nothing).
    bool isUnset() const { return !soilOn && !nk && !nkMax && !n; }
    // Every input as at start: the evaluation leaves the checks out (the candidates of an
    // optimization, by the million); ChecksOf gives them when asked.
    bool isStart() const {
        return isUnset() && soil.empty() && concrete == ConcreteGrade::C30 &&
               pileKind == PileKind::SupportedBored && psiC == kPsiCDefault && !spiral && as == 0 &&
               steel == SteelGrade::HRB400 && !buckling;
    }
};

// The field a refusal names.
enum class ChecksField : quint8 {
    SoilName,       // 第i层土层名称
    SoilThickness,  // 第i层土层厚度li
    SoilQsis,       // 第i层土层侧阻qsik
    Nk,             // Nk
    NkMax,          // Nk,max
    N,              // N
    PsiC,           // ψc
    As,             // As'
};
struct ChecksRefusal {
    QString message;
    ChecksField field = ChecksField::Nk;
    int soilLayer = 0;  // 1..20 for the soil fields, else 0
};

// The name of a field in messages ("第2层土层厚度li", "轴心竖向力Nk").
QString ChecksFieldName(ChecksField field, int soilLayer = 0);

// Reads the texts. Refused, naming the field (and the soil layer):
//   a text with a character the saved files cannot hold;
//   a number field that is not a number alone ("第2层土层厚度li“abc”不是有效的数值");
//   a negative value ("第2层土层厚度li<0", "轴心竖向力Nk<0");
//   a blank thickness or qsis in a soil row above the last filled one (an empty row among
//   filled ones, a name without values): "第2层土层厚度li未填写";
//   more than 20 soil rows;
//   ψc of SupportedBored outside 0.7～0.8.
// The soil rows are read only with the switch on, As' only with the spiral ticked, ψc's text
// only for SupportedBored; an empty load field is not given.
std::variant<ChecksInput, ChecksRefusal> ReadChecksInput(const ChecksTexts& texts);

// ---- Results --------------------------------------------------------------------------------

// The rock socket's part of the result, what the checks build on.
struct SocketTotals {
    double perimeter = 0;             // μr = μs, mm (straight piles)
    double area = 0;                  // Ap = Aps, mm²
    double hr = 0;                    // total socket length, m
    double qsr = 0, qpr = 0, qu = 0;  // kN, rock only
    double size = 0;                  // d, or a rectangle's short side b, mm (the socket depth's 0.2d)
    bool rectangle = false;           // `size` is the short side b
};
struct CapacityResult;
SocketTotals SocketOf(const CapacityResult& result);

struct SoilLayerResult {
    double thickness = 0, qsis = 0;
    double qssi = 0;  // qsis·li·μs, kN
};

// One inequality load ≤ limit.
struct RatioCheck {
    double load = 0;   // kN
    double limit = 0;  // kN: the adopted Ra, 1.2 times it, or the body capacity as printed
    double ratio = 0;  // load / limit
    bool satisfied = false;
};

// An input of a check that the standards do not allow: that check is not made, the pile's
// capacity stands, and the pile does not satisfy its checks until the input is mended. (A
// refusal would stop the compute, and a project saved with such a pile would no longer open.)
enum class CheckFault : quint8 {
    NkMaxWithoutNk,    // "给出Nk,max时须给出Nk": Nk ≤ R must hold (JGJ 94-2008 5.2.1)
    NkMaxBelowNk,      // "Nk,max不应小于Nk"
    ConcreteBelowC25,  // "桩身混凝土强度等级不得小于C25（JGJ 94-2008 第4.1.2条）"
    SpiralWithoutAs,   // "计入纵向主筋时须给出As'"
};
QString CheckFaultText(CheckFault fault);  // the message, with its article where it has one
QString CheckFaultShortText(
    CheckFault fault);  // the same without the article ("桩身混凝土强度等级不得小于C25")

struct BodyCapacity {
    // The capacity was found: the concrete is C25 or above, As' is given with the spiral and
    // the pile needs no buckling factor.
    bool made = false;
    double psiC = 0;
    double fc = 0;            // N/mm²
    double fy = 0;            // fy' used, N/mm², 0 without the spiral term
    bool axialCap = false;    // fy' is the cap of article 4.2.3 for axial compression, not the table's
    double aps = 0;           // mm²
    double as = 0;            // mm², 0 without the spiral term
    bool spiralTerm = false;  // 5.8.2-1 (ψc·fc·Aps + 0.9·fy'·As') rather than 5.8.2-2
    double capacity = 0;      // kN
    double adopted = 0;       // the capacity as printed at the chosen precision, what N is compared with
};

// The socket depth against JGJ 94-2008 3.3.3 item 6 ("不宜小于0.2d，且不应小于0.2m").
enum class SocketHint : quint8 {
    None,
    NoSocket,      // hr = 0
    ShortSocket,   // 0 < hr < 0.2 m, and 0.2 m is the larger limit
    ShallowSocket  // 0 < hr < 0.2d, 0.2d being above 0.2 m
};
struct SocketDepth {
    SocketHint hint = SocketHint::None;
    double hr = 0;           // m
    double size = 0;         // d, or a rectangle's short side b, mm
    bool rectangle = false;  // `size` is b
};
SocketDepth SocketDepthOf(double hr, double size, bool rectangle);
// "嵌岩深度为0：桩端未嵌入基岩，按端阻计算", "嵌岩深度hr = 0.15 m 小于0.2d = 0.30 m（JGJ 94-2008
// 第3.3.3条）", "嵌岩深度hr = 0.15 m 小于0.2 m（JGJ 94-2008 第3.3.3条）", or empty.
QString SocketHintText(const SocketDepth& depth);

// Which check is the nearest to its limit (the larger ratio), when both are made.
enum class Governing : quint8 { Unknown, Ground /*Ra of rock and soil*/, Body, Both };

struct ChecksResult {
    bool evaluated = false;  // false: left out by the evaluation (inputs as at start)
    bool soilCounted = false;
    std::vector<SoilLayerResult> soil;
    double qss = 0;                   // kN, 0 unless soil counted
    double qrk = 0;                   // the socket's own Qu = Qsr + Qpr, kN
    double qu = 0;                    // Qss + Qsr + Qpr, kN
    double ra = 0;                    // Qu / 2, kN
    double endShare = 0;              // 100·Qpr / Qu
    ResultPrecision precision{};      // the precision the limits are printed at
    double adoptedRa = 0;             // the Ra the loads are compared with, kN
    std::optional<RatioCheck> nk;     // Nk ≤ Ra
    std::optional<RatioCheck> nkMax;  // Nk,max ≤ 1.2·Ra
    BodyCapacity body;                // of the design alone, with or without N
    std::optional<RatioCheck> n;      // N ≤ body capacity
    bool bodyRequested = false;       // N is given
    bool bodyNotApplicable = false;   // N is given, but the pile needs the buckling factor
    std::vector<CheckFault> faults;   // in the order of the screen
    Governing governing = Governing::Unknown;
    SocketDepth socket;
    SocketHint hint = SocketHint::None;  // socket.hint

    // A check was made (a load or N compared with its limit).
    bool anyCheck() const { return nk || nkMax || n; }
};

// Qss, Qu, Ra, the end share, the checks, which governs and the hint of one pile. With the
// soil not counted Qu is the socket's own Qu, bit for bit. The loads are compared with Ra as
// printed at `precision`.
ChecksResult EvaluateChecks(const ChecksInput& input, const SocketTotals& socket, ResultPrecision precision);
// The load checks (Nk, Nk,max), the body check (N) and which governs, made anew against
// `adoptedRa` (kN, as adopted and printed) and the body capacity as printed at the result's
// precision; the faults of the loads are found again.
void CompareLoads(ChecksResult& result, const ChecksInput& input, double adoptedRa);
// The checks of an evaluated pile: those the evaluation made, or, where it left them out
// (inputs as at start), those of the start inputs on its socket.
ChecksResult ChecksOf(const CapacityResult& result, ResultPrecision precision);

// A force as the report and the result files print it at `precision` (two or one decimals,
// units, tens or hundreds truncated), read back: the value a check compares with.
double PrintedForce(double value, ResultPrecision precision);

// A load that is within its limit up to the last few bits of the arithmetic counts as within
// it (N typed as the capacity a hand computation gives).
bool WithinLimit(double load, double limit);

// The texts of a check, in the engineering's own words.
QString RatioText(double ratio);      // two decimals: "1.00"
QString VerdictText(bool satisfied);  // "满足" or "不满足"
// "岩土支承力（Ra）控制", "桩身承载力控制", "两者相同", or empty when unknown.
QString GoverningText(Governing governing);
// "满足" when every check made is satisfied, else the failed ones joined by "；"
// ("Nk≤Ra不满足；N≤桩身承载力不满足"); empty when no check is made.
QString ChecksSummary(const ChecksResult& result);

}  // namespace ormolan
