#pragma once
// The ground as the survey report gives it (岩土工程勘察报告): the strata with their suggested
// parameters (地层参数建议值), the boreholes with their ground levels and the bottom depth of
// every stratum met, and the piles placed on them. From a pile's placement the layers the
// calculation reads follow at each of its boreholes: the soil rows (li, qsik) and the rock
// rows of the socket (lr and the stratum's rock values), the pile length and the tip level.
//
// Plain values, Qt Core only. The calculation never sees a borehole: a placed pile is computed
// as the request its own inputs make with the derived rows in place of typed ones
// (DerivedRequest), by the same compute as every other pile.
//
// Source of the boreholes' depth hints, printed with them: JGJ 94-2008 第3.2.2条 第2款第2项,
// "嵌岩桩的控制性钻孔应深入预计桩端平面以下不小于3～5倍桩身设计直径，一般性钻孔应深入预计
// 桩端平面以下不小于1～3倍桩身设计直径".

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "book/pilebatch.h"
#include "book/pileentry.h"
#include "screen/capacityrequest.h"
#include "screen/screentranscript.h"

namespace ormolan {

enum class StratumKind : quint8 { Soil = 0, Rock = 1 };  // 土, 岩
QString StratumKindText(StratumKind kind);               // "土", "岩"
// "土" or "soil", "岩" or "rock" (any case); nothing for another text.
std::optional<StratumKind> StratumKindOf(QStringView text);

// ---- The texts as the grids and files hold them ----------------------------------------------

// One row of the strata table (地层). A 土 stratum gives qsik (极限侧阻力标准值, kPa; empty: not
// counted, as for fill); a 岩 stratum the rock values a rock row of the main screen takes
// (the pile's mode and basis pick which are read). Weathered rock that the survey treats as
// soil (全风化, 强风化 with a qsik) is a 土 stratum.
struct StratumTexts {
    QString id;    // as printed: "①", "⑤-1", "1"
    QString name;  // 杂填土, 中风化砂岩
    StratumKind kind = StratumKind::Soil;
    QString qsik;                                       // 土
    QString weathering, integrity, kv, frk, qpr, qsir;  // 岩: "中风化", "较完整", Kv, MPa, kPa, kPa
    QJsonObject otherFields{};  // fields of the stratum in a project file this program does not know
    bool operator==(const StratumTexts&) const = default;
};

// A stratum met by a borehole, top down: its id and its bottom depth below the ground (m).
struct BoreholeLayerTexts {
    QString stratum;
    QString bottom;
    bool operator==(const BoreholeLayerTexts&) const = default;
};

struct BoreholeTexts {
    QString name;                            // the pile name rule
    QString groundLevel;                     // 孔口标高, m, may be negative
    QString x, y;                            // m, optional
    std::vector<BoreholeLayerTexts> layers;  // top down; the last bottom is the hole's depth
    QJsonObject otherFields{};  // fields of the borehole in a project file this program does not know
    bool operator==(const BoreholeTexts&) const = default;
};

struct GroundTexts {
    std::vector<StratumTexts> strata;
    std::vector<BoreholeTexts> boreholes;
    QJsonObject otherFields{};  // fields of "ground" in a project file this program does not know
    bool empty() const { return strata.empty() && boreholes.empty() && otherFields.isEmpty(); }
    bool operator==(const GroundTexts&) const = default;
};

// ---- Read -----------------------------------------------------------------------------------

struct Stratum {
    QString id, name;
    StratumKind kind = StratumKind::Soil;
    std::optional<double> qsik;  // 土; unset: not counted
    QString qsikText;            // as typed (the soil row's qsis)
    // 岩: the texts of columns 2..7 of a rock row (weathering, integrity, Kv, frk, qpr, qsir).
    std::array<QString, 6> rockCells;
};

struct BoreholeLayer {
    int stratum = 0;    // index into Ground::strata
    double bottom = 0;  // depth below the ground, m
};

struct Borehole {
    QString name;
    double groundLevel = 0;
    std::optional<double> x, y;
    std::vector<BoreholeLayer> layers;
    double depth() const { return layers.empty() ? 0 : layers.back().bottom; }
    double bottomLevel() const;  // 孔底标高: the ground level less the depth
};

struct Ground {
    std::vector<Stratum> strata;
    std::vector<Borehole> boreholes;
    QHash<QString, int> strataById;
    QHash<QString, int> boreholesByName;
    int stratumIndex(const QString& id) const { return strataById.value(id, -1); }  // -1: none
    int boreholeIndex(const QString& name) const { return boreholesByName.value(name, -1); }
};

// A fault of the ground's texts, naming the stratum or the borehole; `line` is set by the
// CSV readers (the line of the row), else 0.
struct GroundFault {
    QString message;
    int line = 0;
    // Where it is: the stratum, the borehole and its layer (indices), -1 where none.
    int stratum = -1, borehole = -1, layer = -1;
};

// Reads and checks the whole ground. Refused, by name:
//   a stratum without an id ("第3个地层缺少编号"), an id twice ("地层编号“③”重复"), a text the
//   saved files cannot hold, a qsik or a rock value that is no number or below 0
//   ("地层②的qsik“abc”不是有效的数值", "地层⑤的frk<0"), a weathering or integrity degree the
//   rock row does not know;
//   a borehole name against the pile name rule ("钻孔名不能含空格"), a name twice, a ground
//   level missing or no number, a borehole without strata, a stratum id missing from the table
//   ("钻孔ZK2中的地层⑦不在地层表中"), a bottom depth missing, not above 0 or not increasing
//   ("钻孔ZK2的地层③层底深度8.00不大于上一层的8.50"), a stratum twice in a row
//   ("钻孔ZK2的地层③连续出现两次").
std::variant<Ground, GroundFault> ReadGround(const GroundTexts& texts);

// A level's text read: U+2212 (−) is taken for "-". Unset for a blank text.
struct LevelReading {
    std::optional<double> value;
    QString fault;  // "“abc”不是有效的数值", or a character the files cannot hold
};
LevelReading ReadLevel(const QString& text);
// A level as the messages and the report print it: two decimals, "−" for a negative one
// ("−7.50").
QString LevelText(double level);

// ---- Placement and derivation -----------------------------------------------------------------

struct Placement {
    std::vector<int> boreholes;      // indices into Ground::boreholes, as given
    double topLevel = 0;             // 桩顶标高
    std::optional<int> bearing;      // the bearing stratum: the socket rule
    double socket = 0;               // m into the bearing stratum
    std::optional<double> tipLevel;  // without a bearing stratum: the tip rule
};

// The placement's texts read against the ground. Refused, naming the pile: no borehole
// ("桩P1未指定钻孔"), a borehole the ground lacks ("桩P1的钻孔ZK9不存在"), one twice, a top level
// missing or no number, a bearing stratum missing from the table ("桩P1的持力层⑦不在地层表中"),
// a socket missing, no number or below 0, both a bearing stratum and a tip level, neither.
std::variant<Placement, QString> ReadPlacement(const Ground& ground, const PilePlacement& texts,
                                               const QString& pile);

// A stratum the pile crosses at a borehole.
struct CrossedStratum {
    QString stratum;                     // its id
    double top = 0, bottom = 0;          // the stratum's levels at the borehole
    double pileTop = 0, pileBottom = 0;  // the part of it along the pile
    double length = 0;                   // along the pile, m (0 for the stratum the tip stands on)
};

// The pile at one of its boreholes.
struct BoreholeDerivation {
    QString borehole;  // its name
    double topLevel = 0, tipLevel = 0;
    double length = 0;                     // L = top − tip, m
    double hr = 0;                         // the sum of the rock rows' lr, m
    QString endStratum;                    // the id of the stratum the tip lies in
    std::vector<CrossedStratum> crossed;   // top down, every stratum along the pile and the end one
    std::vector<LayerTexts> rockRows;      // the rock rows of the socket, in order
    std::vector<QString> rockNames;        // their strata, "⑤中风化砂岩" (the names the report prints)
    std::vector<SoilLayerTexts> soilRows;  // the 土 strata with a qsik: name "②粉质黏土", li, qsik
    double depthBelowTip = 0;              // how far the hole reaches below the tip, m
    QString hint;                          // the depth hint (JGJ 94-2008 第3.2.2条), or empty
};

// The pile at each of its boreholes, in the placement's order, or the first refusal, by name:
//   the pile top above the ground ("桩P1的桩顶标高13.00高于钻孔ZK1孔口标高12.50");
//   the bearing stratum missing from a borehole ("钻孔ZK2中没有桩P1的持力层⑥"), or lying above
//   the pile top;
//   the pile top below the tip, or at it;
//   a tip below the hole's bottom ("桩P3的桩端标高−31.20低于钻孔ZK2孔底−17.50");
//   a tip in a 土 stratum (the socket ends in soil where a rock socket is asked:
//   "桩P1在钻孔ZK1的桩端落在土层④强风化砂岩中，嵌岩桩的桩端应进入岩层");
//   more rock rows or soil rows than a pile holds (9, 20).
// `diameter` is the pile's design diameter in mm (d, or a rectangle's shorter side) for the
// depth hints; 0 gives none. A hint never refuses:
//   "钻孔ZK1在桩端以下深入2.40 m，小于3d = 3.00 m，仅可作一般性钻孔（JGJ 94-2008第3.2.2条）",
//   "钻孔ZK1在桩端以下深入0.80 m，小于1d，不满足一般性钻孔的要求（JGJ 94-2008第3.2.2条）".
std::variant<std::vector<BoreholeDerivation>, QString> DerivePile(const Ground& ground,
                                                                  const Placement& placement,
                                                                  const QString& pile, double diameter);

extern const QString kBoreholeDepthSource;  // "JGJ 94-2008第3.2.2条"

// The pile's design diameter for the hints, mm: d of a round or elliptical pile, the shorter
// side of a rectangle; 0 when its size text is no positive number.
double HintDiameter(const CapacityRequest& request);

// The pile's own request with the rows derived at a borehole: its rock layers replaced by
// the derived ones, its soil rows by the derived ones. The soil switch is the pile's own.
CapacityRequest DerivedRequest(const CapacityRequest& own, const BoreholeDerivation& derivation);

// A placed pile computed at each of its boreholes.
struct BoreholeCase {
    BoreholeDerivation derivation;
    double ra = 0;  // kN
    ResultTexts texts;
};
// Where a placed pile stands, as the pile list and the report show it.
struct PileOnGround {
    std::vector<BoreholeCase> cases;  // in the placement's order
    int governing = 0;                // the case of the smallest Ra (the first of equal ones)
    double designLength = 0;          // the longest L of the cases, m
    const BoreholeCase& governingCase() const { return cases[std::size_t(governing)]; }
    // The depth hints of every case, in order.
    QStringList hints() const;
};
struct PlacedPile {
    PileOnGround ground;
    CapacityRequest request;  // the derived request of the governing case
    CapacityOutcome outcome;  // its compute
};
// Derives and computes the pile at each borehole; a refusal of the derivation, or of the
// compute at a borehole ("钻孔ZK2：第1层岩石强度frk…"), is the pile's.
std::variant<PlacedPile, QString> ComputePlacedPile(const Ground& ground, const PilePlacement& placement,
                                                    const CapacityRequest& own, const QString& pile);

// The placed piles of a pile list (book/pilebatch.h) derived on `ground` on the workers: each
// one's request becomes its governing borehole's, or its error the refusal (`noGround` + its
// name's text when there is no ground: "桩P1" + noGround). Where each stands: null for a pile
// typed by hand or refused.
std::vector<std::shared_ptr<const PileOnGround>> PlacePileInputs(std::vector<PileInput>& piles,
                                                                 const Ground* ground,
                                                                 const QString& noGround, int threads);
// One of them (a placed pile not refused yet), on any thread.
std::shared_ptr<const PileOnGround> PlacePileInput(PileInput& pile, const Ground* ground,
                                                   const QString& noGround);

// "岩层由钻孔ZK1推算": the status line of a placed pile opened on the main screen.
QString DerivedFromText(const QString& borehole);

}  // namespace ormolan
