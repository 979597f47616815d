#pragma once
// The edits of the screen GroundLayer "地层与钻孔" as functions from the ground's texts to the
// texts after them: each gives the ground the Workspace is then asked to take (which checks it
// and re-derives the piles standing on what changed), the names it gives anew and the edit in
// words for the history. Qt Core only.

#include <QString>
#include <vector>

#include "book/csv.h"
#include "workspace/ground.h"
#include "workspace/placedpiles.h"

namespace ormolan {

// The columns of StringGrid_Strata.
enum class StratumColumn : int { Id, Name, Kind, Qsik, Weathering, Integrity, Kv, Frk, Qpr, Qsir };
inline constexpr int kStratumColumnCount = 10;
// "编号", "名称", "类别", "qsik(kPa)", "风化程度", "完整程度", "Kv", "frk(MPa)", "qpr(kPa)", "qsir(kPa)"
const QStringList& StratumHeaders();
QString StratumCellText(const StratumTexts& stratum, StratumColumn column);

// The columns of StringGrid_BoreholeStrata.
enum class BoreholeStratumColumn : int { Stratum, Bottom };
const QStringList& BoreholeStratumHeaders();  // "地层编号", "层底深度(m)"

// The fields of the selected borehole.
enum class BoreholeField : int { Name, GroundLevel, X, Y };

struct GroundEdit {
    GroundTexts texts;
    GroundRenames renames;
    QString what;     // "修改地层⑤", "添加钻孔ZK3"
    QString fault;    // refused before the Workspace is asked (a kind that is neither 土 nor 岩)
    int select = -1;  // the row (a stratum, a borehole, a borehole's stratum) to select after it
    bool ok() const { return fault.isEmpty(); }
};

// A cell of the strata table; a new id renames the stratum in the boreholes and the piles.
GroundEdit SetStratumCell(const GroundTexts& texts, int row, StratumColumn column, const QString& text);
// A stratum after the others, 土, with the first free number as its id ("7").
GroundEdit AddStratum(const GroundTexts& texts);
// A copy right after it, its id followed by "-1" (or the first free "-n").
GroundEdit CopyStratum(const GroundTexts& texts, int row);
GroundEdit DeleteStratum(const GroundTexts& texts, int row);

// A field of a borehole; a new name renames it for the piles placed on it.
GroundEdit SetBoreholeField(const GroundTexts& texts, int hole, BoreholeField field, const QString& text);
// A borehole after the others, "ZK" and the first free number, ground level 0 and the first
// stratum of the table 1 m deep (refused while the table is empty).
GroundEdit AddBorehole(const GroundTexts& texts);
// A copy right after it under the first free "ZK" number, its strata and levels kept.
GroundEdit CopyBorehole(const GroundTexts& texts, int hole);
GroundEdit DeleteBorehole(const GroundTexts& texts, int hole);

// A cell of a borehole's strata grid.
GroundEdit SetBoreholeStratumCell(const GroundTexts& texts, int hole, int row, BoreholeStratumColumn column,
                                  const QString& text);
// A stratum at the borehole's foot: the next stratum of the table after the last one met,
// 1 m deeper than the hole was.
GroundEdit AddBoreholeStratum(const GroundTexts& texts, int hole);
GroundEdit DeleteBoreholeStratum(const GroundTexts& texts, int hole, int row);

// "导入" of a CSV file, told apart by its header (a column "borehole": the boreholes, else the
// strata): a stratum or a borehole of the same id or name is replaced, the others appended.
// A fault names its line ("第 10 行：钻孔ZK2的地层③层底深度8.00不大于上一层的9.00"), checking
// the ground as it would be.
GroundEdit ImportGround(const GroundTexts& texts, const std::vector<CsvRecord>& records);

}  // namespace ormolan
