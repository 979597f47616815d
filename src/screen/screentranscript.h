#pragma once
// The main screen's compute action as a transcript: everything the action does to the
// screen, in order, from the texts it reads (CapacityRequest), the design the reading stage
// makes of them and the evaluation of that design. The window replays the transcript onto
// its controls; the command line and the books take the status and the grid rows from it.
//
//   texts --ReadPileDesign--> PileDesign --Evaluate--> Evaluation --ScreenTranscriptOf--> outcome

#include <QString>
#include <optional>
#include <vector>

#include "calc/evaluate.h"
#include "screen/capacityrequest.h"
#include "screen/colours.h"
#include "screen/designtexts.h"
#include "screen/resulttexts.h"

namespace ormolan {

// Inputs of the main screen that the compute action can mark red or black.
enum class ScreenInput : quint8 {
    None,
    Diameter,        // d, or the long side a
    StraightLength,  // c, or the short side b
    Coefficient,     // the end-resistance coefficient
};

// One change the compute action makes to the screen, in the order it makes them.
struct ScreenWrite {
    enum class Kind : quint8 {
        ShowStatus,        // the status line shows text in colour (the logo hidden)
        EmptyStatus,       // only the status line's text is emptied
        InputColour,       // font colour of `input`
        SizeTexts,         // the size inputs := text, text2 (rectangle sides exchanged)
        EmptyResultCells,  // columns 8..19 of rows 0..row-1 emptied
        Cell,              // layer grid [row][column] := text
    };
    Kind kind = Kind::Cell;
    ScreenInput input = ScreenInput::None;
    Argb colour = 0;
    int row = 0;
    int column = 0;
    QString text;
    QString text2;
};

// A refusal as the screen shows it: the message in red in the status line, `input` marked red.
struct CapacityStop {
    QString message;
    ScreenInput input = ScreenInput::None;
};
// The input a refusal marks.
ScreenInput ScreenInputOf(const Refusal& refusal);
// The message of a refusal as the main screen's status line (and what shows a pile away from
// its screens: the command line, 导入, a project that no longer opens) gives it: the refusal's
// own, but for the inputs of "土层与验算", which name that screen and the soil layer first
// ("土层与验算 第1层土：厚度li<0", "土层与验算：轴心竖向力Nk<0").
QString StopMessage(const Refusal& refusal);

// Status notices shown while the calculation goes on.
extern const QString kHardRockNotice;   // "坚硬岩按较硬岩上限取值", red
extern const QString kCoefficientHint;  // "提示：极限端阻力调整系数规范建议1.1~1.2", magenta

// The status line of a compute that counted the soil: "已计入土层侧阻力Qss = 2199.11 kN".
QString SoilStatusText(double qss);

// The colour of a result's standing: green, magenta, red.
Argb StandingColour(Standing standing);

struct CapacityOutcome {
    std::vector<ScreenWrite> writes;   // everything written before the end, in order
    std::optional<CapacityStop> stop;  // set when a check failed
    std::optional<Refusal> refusal;    // the same, as the evaluation gave it
    PileDesign design;                 // ComputeCapacity: the design read from the request
    CapacityResult result;             // valid when the run succeeded (partial when it stopped)
    QString sizeText1, sizeText2;      // the size inputs' texts after the calculation
    // Valid when the run succeeded:
    Argb resultColour = kGreen;
    ResultTexts texts;
    // Rows 0..n-1 of the layer grid as the writes leave them: the request's layer texts and
    // the results written. Complete when the run succeeded; empty when it stopped before the
    // grid's results were emptied (the screen then keeps the texts it had).
    std::vector<GridRowTexts> rows;

    bool ok() const { return !stop.has_value(); }
};

// The size inputs' texts after the calculation: the request's own, or, when the rectangle's
// sides were exchanged, the general texts of the ordered sides.
struct SizeTexts {
    QString first, second;
};
SizeTexts ShownSizeTexts(const CapacityRequest& request, const CapacityResult& result);

// The transcript of an evaluation of the design read from `request`.
CapacityOutcome ScreenTranscriptOf(const CapacityRequest& request, const Evaluation& evaluation);

// The compute action (without the withdrawal of earlier results, which the shell runs first,
// and without the calculation books, which the shell appends on success): the texts read,
// the design evaluated, the transcript made.
CapacityOutcome ComputeCapacity(const CapacityRequest& request);

// The text the status line shows after the compute action: the stop's message, else the last
// status it wrote; empty when it wrote none or emptied it last.
QString StatusTextAfter(const CapacityOutcome& outcome);
// The same for an evaluation of the design read from `request`, without the transcript: what
// StatusTextAfter(ScreenTranscriptOf(request, evaluation)) gives (for a pile list computed by
// the million, whose grid texts nobody reads).
QString StatusTextOf(const CapacityRequest& request, const Evaluation& evaluation);

}  // namespace ormolan
