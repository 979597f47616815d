#pragma once
// The calculation request, its result, and the compute action as a pure function.
//
// ComputeCapacity takes the texts and indices that the main screen holds and returns an
// outcome that records, in order, everything the compute action does to the screen. The
// window replays the outcome onto its controls; the optimization screen evaluates its
// candidates with the same function. Its stages are in capacitystages.h.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace ormolan {

// 32-bit ARGB colours, fixed by meaning.
using Argb = quint32;
inline constexpr Argb kRed = 0xFFFF0000u;      // errors, results beyond the standard
inline constexpr Argb kMagenta = 0xFFFF00FFu;  // hints, results resting on specified values
inline constexpr Argb kGreen = 0xFF008000u;    // results within the standard
inline constexpr Argb kBlack = 0xFF000000u;    // neutral text

// Item index of cbb_jmlx. Square exists on the optimization screen only and reaches the
// main screen as Rectangular with equal sides.
enum class SectionType : int { Round = 0, Elliptical = 1, Rectangular = 2, Square = 3 };
// Item index of cbb_chezhuduanzhuquzhi.
enum class ResistanceMode : int { Specified = 0, Interpolated = 1, LargerOfBoth = 2, SmallerOfBoth = 3 };
// Item index of cbb_chazhiyiju.
enum class InterpolationBasis : int { RockStrength = 0, WeatheringAndDegree = 1, WeatheringAndIndex = 2 };
// Item index of popbox_jingdu.
enum class ResultPrecision : int { TwoDecimals = 0, OneDecimal = 1, Units = 2, Tens = 3, Hundreds = 4 };

inline constexpr int kGridColumns = 20;  // StringGrid_KC1: 0..7 inputs, 8..19 results
inline constexpr int kInputColumns = 8;
inline constexpr int kMaxLayers = 9;

// Item texts of the main screen's selectors, in item-index order.
const QStringList& SectionItems();    // "圆桩", "椭圆桩", "矩形桩"
const QStringList& ModeItems();       // "人工指定", "程序自动插值", ...
const QStringList& BasisItems();      // "岩石单轴极限抗压强度", ...
const QStringList& PrecisionItems();  // "两位小数", ... "百位取整"

// Texts of columns 0..7 of one row of StringGrid_KC1, as the grid holds them.
using LayerTexts = std::array<QString, kInputColumns>;
// Texts of columns 0..19 of one row of StringGrid_KC1 after the calculation wrote its results.
using GridRowTexts = std::array<QString, kGridColumns>;

// What the compute action reads from the main screen: texts and item indices.
struct CapacityRequest {
    SectionType section = SectionType::Round;  // Round, Elliptical or Rectangular
    QString sizeText1;                         // cbe_dd: d, or the long side a
    QString sizeText2;                         // cbe_tyzd: c, or the short side b
    ResistanceMode mode = ResistanceMode::Interpolated;
    InterpolationBasis basis = InterpolationBasis::RockStrength;
    bool coefficientOn = false;  // ckb_duanzhuxishu ticked
    QString coefficientText;     // cbe_duanzhuxishu
    ResultPrecision precision = ResultPrecision::Units;
    std::vector<LayerTexts> layers;  // rows 0..n-1, the top layer of the socket first (n = 1..9)
};

struct LayerResult {
    double lr = 0;
    bool interpolated = false;   // false in mode Specified
    double interpolatedQpr = 0;  // after the end-resistance coefficient
    double interpolatedQsir = 0;
    double usedQpr = 0;
    double usedQsir = 0;
    double qsir = 0;        // side resistance of the socket in this layer, kN
    double runningQsr = 0;  // sum of qsir of this and all layers above, kN
    double sideShare = 0;   // 100 * qsir / Qu
    QString hardnessClass;  // "-" in mode Specified
    QString remark;
    QString strengthRange;  // "(15～30]" for the weathering bases, else empty
};

struct CapacityResult {
    SectionType section = SectionType::Round;
    double size1 = 0, size2 = 0;              // ordered sides for a rectangle (size1 >= size2), mm
    QString sizeText1, sizeText2;             // cbe_dd / cbe_tyzd texts after the calculation
    double perimeter = 0;                     // mu_r, mm
    double area = 0;                          // Ap, mm^2
    double hr = 0;                            // total socket length, m
    double qsr = 0, qpr = 0, qu = 0, ra = 0;  // kN
    double endShare = 0;                      // 100 * Qpr / Qu
    int beyondStandardCount = 0;
    std::vector<LayerResult> layers;
};

// Inputs that the compute action can mark red or black.
enum class ScreenInput : quint8 {
    None,
    Diameter /*cbe_dd*/,
    StraightLength /*cbe_tyzd*/,
    Coefficient /*cbe_duanzhuxishu*/
};

// One change the compute action makes to the screen, in the order it makes them.
struct ScreenWrite {
    enum class Kind : quint8 {
        ShowStatus,        // ShowStatus(text, colour): logo hidden, lb_shuoming shown
        EmptyStatus,       // only the text of lb_shuoming is emptied
        InputColour,       // font colour of `input`
        SizeTexts,         // cbe_dd := text, cbe_tyzd := text2 (rectangle sides exchanged)
        EmptyResultCells,  // columns 8..19 of rows 0..row-1 emptied
        Cell,              // StringGrid_KC1[row][column] := text
    };
    Kind kind = Kind::Cell;
    ScreenInput input = ScreenInput::None;
    Argb colour = 0;
    int row = 0;
    int column = 0;
    QString text;
    QString text2;
};

// A failed check: ShowStatus(message, red), `input` marked red, and lb_YHxingxi shows
// kStopNotice in red.
struct CapacityStop {
    QString message;
    ScreenInput input = ScreenInput::None;
};
extern const QString kStopNotice;  // "运行中止，主界面可查看中止位置、原因"

struct ResultTexts {
    QString qu, ra, percent;  // edt_Quk, edt_ra, edt_percent
};

struct CapacityOutcome {
    std::vector<ScreenWrite> writes;   // everything written before the end, in order
    std::optional<CapacityStop> stop;  // set when a check failed
    // Valid when the run succeeded:
    CapacityResult result;
    Argb resultColour = kGreen;
    ResultTexts texts;
    // Rows 0..n-1 of StringGrid_KC1 as the writes leave them: the request's layer texts and
    // the results written. Complete when the run succeeded; empty when it stopped before the
    // grid's results were emptied (the screen then keeps the texts it had).
    std::vector<GridRowTexts> rows;

    bool ok() const { return !stop.has_value(); }
};

// How much of the outcome a run fills.
enum class CapacityDetail : quint8 {
    Screen,   // everything
    Results,  // no writes and no rows: the stop, the result, its colour and texts alone, the
              // same as with Screen (for the optimization screen's candidates, by the million)
};

// The compute action (without ResetResults, which the shell runs first, and without the
// calculation books, which the shell appends on success from the main screen).
CapacityOutcome ComputeCapacity(const CapacityRequest& request,
                                CapacityDetail detail = CapacityDetail::Screen);

}  // namespace ormolan
