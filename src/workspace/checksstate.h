#pragma once
// The screen ChecksLayer "土层与验算" as plain data: the soil layers, the load and the pile body
// as their fields hold them, and the result texts the screen shows. Each action is a function
// on it; the screen shows the state it gets back and never reads its data from a widget.

#include <QString>
#include <vector>

#include "calc/checks.h"
#include "screen/capacityrequest.h"

namespace ormolan {

// The columns of StringGrid_Soil.
enum class SoilColumn : int { Layer = 0, Name = 1, Thickness = 2, Qsis = 3 };
inline constexpr int kSoilColumnCount = 4;
const QStringList& SoilHeaders();  // "土层", "土层名称", "厚度li(m)", "qsik(kPa)"

// What the screen's read-only texts show.
struct ChecksShown {
    QString qss;          // edt_Qss: "2199.11", or "不考虑" with the switch off
    QString qu, ra;       // edt_ChecksQu, edt_ChecksRa: with the soil when it is counted
    QString nk;           // edt_NkRatio: "0.85  满足", empty without Nk
    QString nkMax;        // edt_NkMaxRatio: Nk,max / (1.2·Ra)
    QString fc, fy;       // lb_Fc, lb_Fy: the strengths used, with their tables
    QString body;         // edt_BodyCapacity: ψc·fc·Aps (+ 0.9·fy'·As'), kN
    QString bodyFormula;  // lb_BodyFormula: which formula, with the article
    QString n;            // edt_NRatio: N / body capacity
    QString governing;    // lb_Governing
    QString hint;         // lb_ChecksHint: the socket-depth hint
    QString method;       // lb_MethodNote: JGJ 94-2008's Ra and which is adopted, or why it does not apply
    bool methodBeyond = false;  // the note says the table's ζr is held beyond its columns
    QString message;            // lb_ChecksStatus: why nothing could be evaluated, red
    bool operator==(const ChecksShown&) const = default;
};

struct ChecksState {
    ChecksTexts texts;  // the soil rows always kMaxSoilLayers long
    ChecksShown shown;
    // Enabled states that follow the choices.
    bool psiCEditable() const { return texts.pileKind == PileKind::SupportedBored; }
    bool barsEditable() const { return texts.spiral; }
    bool processEditable() const { return texts.method.usesJgj94(); }
    bool operator==(const ChecksState&) const = default;
};

// The screen as the program starts: twenty blank soil rows, the switch off, no loads, C30,
// ψc 0.75 for a bored pile with supported walls, no spiral, HRB400.
ChecksState StartChecksState();
// The screen holding `texts` (a pile's checks from outside); the soil rows padded to twenty.
ChecksState ChecksStateOf(const ChecksTexts& texts);

// A soil cell; out-of-range rows and columns and the layer column are ignored.
void SetSoilCell(ChecksState& state, int row, SoilColumn column, const QString& text);
QString SoilCellText(const ChecksState& state, int row, SoilColumn column);

// The result texts for the pile of `request` (the main screen's) with the state's inputs: the
// socket computed, the checks read and evaluated. A refusal of either is the message.
void ShowChecks(ChecksState& state, const CapacityRequest& request);
// The texts of checks evaluated.
ChecksShown PresentChecks(const ChecksResult& result);
// The texts of JGJ 94-2008 beside them, when the pile adopts or compares it: the note, and Qu
// and Ra of JGJ 94-2008 where the pile adopts its Ra.
void PresentMethod(ChecksShown& shown, const CapacityResult& result, ResultPrecision precision);

}  // namespace ormolan
