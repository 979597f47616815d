#pragma once
// Design for the load: for each pile with its loads, the shortest socket at which every check
// set on it passes, for each size tried, and the cheapest of those sizes. The reverse of the
// compute: not "this pile carries Ra" but "how deep, and how large, to carry Nk".
//
// The search evaluates the pile's own design (Evaluate, the one compute) with the size and
// the socket's last rock length replaced, step by step from the lower bound to the upper:
//   the lower bound  JGJ 94-2008 第3.3.3条第6款: into flat, intact hard and fairly hard rock
//                    not less than 0.2d and 0.2 m; into inclined rock (岩面倾斜) not less than
//                    0.4d and 0.5 m (d: the diameter, a rectangle's short side);
//   the upper bound  the settings' maximum (5d by default, or in m), and where the pile stands
//                    on the ground the bearing stratum's bottom and the borehole's bottom at
//                    each of its boreholes.
// Every step is scanned (a weaker rock below can lower qpr, so a longer socket need not
// carry more); a step passes when the pile's conclusion is 满足 at every case (borehole):
// Nk ≤ Ra, Nk,max ≤ 1.2·Ra with the adopted Ra as printed, N ≤ the body capacity, and no
// input a check refuses. Among the sizes that pass, the lowest relative cost is proposed,
//   cost = w_c·Ap·L + w_r·Ap·hr   (Ap in m², L the pile length where known, else hr),
// compared as printed (two decimals); ties go to the shorter pile, then the smaller size.
//
// Qt Core only; the search of many piles runs on the worker pool.

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

#include "calc/conclusion.h"
#include "calc/design.h"
#include "work/workers.h"

namespace ormolan {

// ---- Settings -----------------------------------------------------------------------------

// A rectangle to try, a × b in mm (a the longer side).
struct RectangleSize {
    double a = 0, b = 0;
    bool operator==(const RectangleSize&) const = default;
};

// The socket's upper bound: `value` m, or `value` times d.
struct SocketMaximum {
    double value = 5;
    bool timesD = true;
    bool operator==(const SocketMaximum&) const = default;
};

struct LoadDesignSettings {
    bool keepSize = false;  // "保持桩的尺寸": only the pile's own size is tried
    // Round and elliptical piles try these d (c kept), increasing; rectangles the a × b, by
    // increasing area. A rectangle with none to try keeps its size.
    std::vector<double> diameters;
    std::vector<RectangleSize> rectangles;
    double step = 0.1;  // m
    SocketMaximum maximum;
    double costConcrete = 1;  // w_c, per m³
    double costRock = 3;      // w_r, per m³ of socket drilled in rock
    bool operator==(const LoadDesignSettings&) const = default;
};
// The default diameters, mm.
const std::vector<double>& DefaultDesignDiameters();
LoadDesignSettings DefaultLoadDesignSettings();

// The settings as their fields hold them (and the project file keeps them).
struct LoadDesignTexts {
    bool keepSize = false;
    QString diameters;  // "600, 700, …" or "1200×800, 1500×1000" (either or both)
    QString step;       // "0.1"
    QString maximum;    // "5d", or metres: "8"
    QString costConcrete, costRock;
    bool operator==(const LoadDesignTexts&) const = default;
};
LoadDesignTexts DefaultLoadDesignTexts();

// The field a refusal of the settings names.
enum class LoadDesignField : quint8 { Diameters, Step, Maximum, CostConcrete, CostRock };
QString LoadDesignFieldName(LoadDesignField field);  // "试算桩径", "嵌岩深度步长", …
struct LoadDesignFault {
    LoadDesignField field = LoadDesignField::Diameters;
    QString message;  // "试算桩径未填写"
};
// Reads the settings. Refused by the field's name: a list without a size (unless the pile's
// size is kept), an entry that is no number or not above 0, sizes not increasing ("试算桩径应从
// 小到大排列：800排在1000之后"), a step below 0.01 m ("嵌岩深度步长应大于0", "嵌岩深度步长不应小于
// 0.01 m"), a maximum that is no number of metres or of d or not above 0, a weight that is no
// number or below 0 ("混凝土造价权重不应小于0").
std::variant<LoadDesignSettings, LoadDesignFault> ReadLoadDesignSettings(const LoadDesignTexts& texts);
// The texts of the settings, as the fields show them.
QString DiametersText(const std::vector<double>& diameters, const std::vector<RectangleSize>& rectangles);
QString SocketMaximumText(const SocketMaximum& maximum);  // "5d", "8"
// "相对造价 = 1·Ap·L + 3·Ap·hr（Ap：m²，L、hr：m；L未知时取hr）"
QString CostFormulaText(const LoadDesignSettings& settings);
// The relative cost w_c·Ap·L + w_r·Ap·hr of a pile of area `area` (mm²), length L (m; unknown:
// hr) and socket hr (m): the search's and the report's.
double RelativeCost(const LoadDesignSettings& settings, double area, std::optional<double> length, double hr);
extern const QString kSocketMinimumSource;  // "JGJ 94-2008 第3.3.3条第6款"

// ---- The question ---------------------------------------------------------------------------

// The pile at one place: its design as computed there (the socket's last rock row is the one
// lengthened) and, where it stands on the ground, its levels and the room below.
struct DesignCase {
    PileDesign design;
    QString borehole;                 // empty for rock rows typed by hand
    std::optional<double> topLevel;   // 桩顶标高, m
    std::optional<double> socketTop;  // the level the lengthened rock starts at, m
    std::optional<double> room;       // how far that rock reaches below it, m
    QString roomText;                 // what ends it: "持力层⑤在ZK1处厚1.50 m"
};

struct DesignQuestion {
    std::vector<DesignCase> cases;  // at least one; the loads are those of the first
    bool inclinedRock = false;      // 岩面倾斜
    QString skip;                   // not empty: the pile is not designed, for this reason
};

// ---- The answer -----------------------------------------------------------------------------

// One size at one socket length.
struct DesignAttempt {
    double size1 = 0, size2 = 0;     // mm, as the pile's size fields take them
    double socket = 0;               // m, in the lengthened rock
    bool atMaximum = false;          // the socket is the settings' maximum
    bool atRoom = false;             // the socket is the room the ground leaves
    int shownCase = 0;               // the case the values are of (the smallest Ra, or the worst)
    double hr = 0;                   // the case's total socket, m
    std::optional<double> length;    // L, the longest over the cases, m
    std::optional<double> tipLevel;  // the shown case's tip, m
    double area = 0;                 // Ap, mm²
    double ra = 0;                   // the adopted Ra as printed, kN
    std::optional<double> nkRatio, nkMaxRatio, nRatio;
    std::optional<CheckItem> governing;  // the check nearest its limit
    double cost = 0;
    bool passed = false;
    // Why it failed: the checks not satisfied, the inputs a check refuses, a refusal.
    std::vector<CheckItem> failed;
    std::vector<CheckFault> faults;
    QString refusal;
};

// One size tried.
struct SizeAlternative {
    double size1 = 0, size2 = 0;          // mm
    double lower = 0, upper = 0;          // the socket's bounds, m
    int roomCase = -1;                    // the case whose room is the upper bound, -1: the maximum
    std::optional<DesignAttempt> design;  // the shortest socket that passes
    std::optional<DesignAttempt> best;    // none passes: the attempt nearest to passing
    QString reason;                       // none passes: why, for this size
};

struct PileDesignAnswer {
    bool skipped = false;
    SectionType section = SectionType::Round;   // the pile's
    std::vector<SizeAlternative> alternatives;  // in the order tried
    int proposed = -1;                          // the cheapest that passes, -1: none
    QString message;  // skipped or none passes: why ("未给出Nk", "持力层⑤在ZK1处厚1.50 m，…")
    const DesignAttempt* proposal() const {
        return proposed < 0 ? nullptr : &*alternatives[std::size_t(proposed)].design;
    }
};

// The design of one pile.
PileDesignAnswer DesignPile(const DesignQuestion& question, const LoadDesignSettings& settings);
// Every pile, on `workers` threads (the piles counted in `control`, which may stop the
// search: the piles not begun keep a default answer). The same answers as one by one.
std::vector<PileDesignAnswer> DesignPiles(const std::vector<DesignQuestion>& questions,
                                          const LoadDesignSettings& settings, int workers,
                                          JobControl* control = nullptr);

// "d = 1000 mm", "a×b = 1200×800 mm".
QString SizeText(SectionType section, double size1, double size2);
// The texts of a ratio and of the governing check: "1.04"; "Nk≤Ra".
QString GoverningCheckText(const std::optional<CheckItem>& item);

}  // namespace ormolan
