#pragma once
// The main screen's input rules as data: the window asks these functions what to show and
// applies the answer to its controls.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <bitset>

#include "screen/capacityrequest.h"
#include "screen/colours.h"
#include "screen/resulttexts.h"

namespace ormolan {

using ColumnSet = std::bitset<kGridColumns>;

// Items of the pick lists of columns 2 (weathering) and 3 (integrity) of StringGrid_KC1.
const QStringList& WeatheringItems();  // "微风化", "中风化"
const QStringList& IntegrityItems();   // "完整", "较完整", "较破碎", "破碎", "极破碎"

// Columns of StringGrid_KC1 that the basis shows: {5}, {2, 3} or {2, 4}.
ColumnSet BasisColumns(InterpolationBasis basis);
// Visible columns by mode, basis and view (expanded = "折叠" on cbt_kuozhanbiaoge).
ColumnSet VisibleColumns(ResistanceMode mode, InterpolationBasis basis, bool expanded);

// Enabled states set by the resistance-mode rule.
struct EnabledStates {
    bool basisLabel = false;         // lb_chazhiyiju
    bool basisListDisabled = false;  // cbb_chazhiyiju forced off (mode 0); otherwise left unchanged
    bool coefficientSwitch = false;  // ckb_duanzhuxishu
    bool coefficientInput = false;   // lb_duanzhuxishu and cbe_duanzhuxishu
};
EnabledStates EnabledStatesFor(ResistanceMode mode, bool coefficientTicked);

Argb ModeLabelColour(ResistanceMode mode);        // lb_chezhuduanzhuquzhi
Argb BasisLabelColour(InterpolationBasis basis);  // lb_chazhiyiju

// What the section-type rule does to the size inputs.
struct SectionInputs {
    QString diameterLabel;         // lb_dd
    QString straightLabel;         // lb_tyzd
    bool straightEnabled = false;  // lb_tyzd and cbe_tyzd
    QStringList straightItems;     // new items of cbe_tyzd (old ones cleared first)
    int straightItemIndex = -1;    // item selected (sets the text without running its rule), or -1
    QString straightText;          // with straightItemIndex -1: the text set (runs its rule)
};
SectionInputs SectionInputsFor(SectionType section);

// Verdict of the rule of one numeric input (cbe_dd, cbe_tyzd, cbe_duanzhuxishu).
struct InputVerdict {
    bool showStatus = false;  // false: only empty the status text
    QString message;          // with showStatus
    Argb statusColour = kBlack;
    Argb inputColour = kBlack;  // font colour of the input afterwards
};
InputVerdict DiameterRule(QStringView text);        // "桩身直径数据有错" unless > 0
InputVerdict StraightLengthRule(QStringView text);  // "椭圆直段长度数据有错" unless >= 0
InputVerdict CoefficientRule(QStringView text);     // error below 0, hint outside 1.0..1.2

// Status line of the resistance-mode rule: the hint in modes 0, 2, 3, an empty black text
// in mode 1.
InputVerdict ModeStatus(ResistanceMode mode);

}  // namespace ormolan
