#pragma once
// The conclusion of one pile, in two parts: whether the checks that were made hold (满足 /
// 不满足, naming the failed ones, or 未验算 when none was made), and the standing of its
// resistances against the standard (合规 / 超规, as the books judge it, the reasons with the
// result). Every surface that judges a pile shows this one conclusion: the pile list, the
// report's cover, 判定 and summary, the results file and the command line.

#include <QString>
#include <QStringList>
#include <vector>

#include "calc/checks.h"

namespace ormolan {

struct CapacityResult;

enum class ChecksVerdict : quint8 { NotChecked, Satisfied, NotSatisfied };
enum class CheckItem : quint8 { Nk, NkMax, Body };

struct PileConclusion {
    ChecksVerdict checks = ChecksVerdict::NotChecked;
    std::vector<CheckItem> failed;   // the checks made and not satisfied, in the screen's order
    std::vector<CheckFault> faults;  // inputs of a check the standards do not allow
    bool bodyNotApplicable = false;  // N given, but the body needs the buckling factor
    bool beyondStandard = false;     // 超规: the count the books judge by is not 0
    bool operator==(const PileConclusion&) const = default;
};

// A check fails, or a fault keeps a check from being made: 不满足. Some check made and none
// failing: 满足. Otherwise 未验算.
PileConclusion ConclusionOf(const CapacityResult& result);

// "Nk≤Ra", "Nk,max≤1.2Ra", "N≤桩身承载力".
QString CheckItemText(CheckItem item);
// "满足", "不满足（Nk≤Ra、桩身混凝土强度等级不得小于C25）", "未验算", with "（桩身承载力不适用）"
// where the body check could not be made.
QString ChecksVerdictText(const PileConclusion& conclusion);
QString StandingText(const PileConclusion& conclusion);  // "合规" or "超规"
// Both parts: "不满足（Nk≤Ra）；合规".
QString ConclusionText(const PileConclusion& conclusion);
// The conclusion's notes in full, for a hint or a tooltip: each fault's message with its
// article, and why the body check could not be made.
QStringList ConclusionNotes(const PileConclusion& conclusion);
// "桩身承载力不适用：须考虑压屈影响（JGJ 94-2008 第5.8.4条），本程序不计算稳定系数φ"
QString BodyNotApplicableText();

// The conclusion of a set of piles, counted pile by pile.
struct ConclusionTally {
    int piles = 0;
    int satisfied = 0, notSatisfied = 0, notChecked = 0;
    int beyondStandard = 0;
    QStringList failedPiles;  // the names of the piles that do not satisfy their checks
    void add(const QString& name, const PileConclusion& conclusion);
};
// "共 12 根桩：满足 8 根，不满足 3 根（ZK2-1、ZK2-3、ZK3-2），未验算 1 根；超规 2 根".
QString OverallConclusionText(const ConclusionTally& tally);

}  // namespace ormolan
