#pragma once
// The texts of one pile as the main screen holds them: the request that the reading stage
// (designtexts.h) turns into a PileDesign, with the item texts of the screen's selectors and
// the size of its layer grid. The design, its evaluation and the result are in calc/design.h
// and calc/evaluate.h; the main screen's transcript of a compute is screentranscript.h.

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "calc/design.h"

namespace ormolan {

inline constexpr int kGridColumns = 20;  // the layer grid: 0..7 inputs, 8..19 results
inline constexpr int kInputColumns = 8;

// Item texts of the selectors of section, mode, basis and precision, in item-index order;
// the books print the mode's and the basis's.
const QStringList& SectionItems();    // "圆桩", "椭圆桩", "矩形桩"
const QStringList& ModeItems();       // "人工指定", "程序自动插值", ...
const QStringList& BasisItems();      // "岩石单轴极限抗压强度", ...
const QStringList& PrecisionItems();  // "两位小数", ... "百位取整"

// Texts of columns 0..7 of one row of the layer grid, as the grid holds them.
using LayerTexts = std::array<QString, kInputColumns>;
// Texts of columns 0..19 of one row of the layer grid after the calculation wrote its results.
using GridRowTexts = std::array<QString, kGridColumns>;

// The texts and item indices the compute action reads.
struct CapacityRequest {
    SectionType section = SectionType::Round;  // Round, Elliptical or Rectangular
    QString sizeText1;                         // d, or the long side a
    QString sizeText2;                         // c, or the short side b
    ResistanceMode mode = ResistanceMode::Interpolated;
    InterpolationBasis basis = InterpolationBasis::RockStrength;
    bool coefficientOn = false;  // the end-resistance coefficient ticked
    QString coefficientText;     // its text
    ResultPrecision precision = ResultPrecision::Units;
    std::vector<LayerTexts> layers;  // rows 0..n-1, the top layer of the socket first (n = 1..9)
    ChecksTexts checks;              // "验算": the soil layers, the load and the pile body
    // The rock layers' names (the command line's name column), top first, as the report prints
    // them; the grid has no column for them. Shorter than `layers` (empty) where none is given.
    std::vector<QString> layerNames;
};

}  // namespace ormolan
