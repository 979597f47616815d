#pragma once
// The strata table and the boreholes as spreadsheets give them (the command line's --strata
// and --boreholes, "导入" of the ground screen):
//
//   strata.csv     stratum,name,kind,qsik,weathering,integrity,kv,frk,qpr,qsir
//   boreholes.csv  borehole,ground_level,x,y,stratum,bottom_depth
//
// one row a stratum, or one row per stratum a borehole meets, top down; the borehole cells
// (borehole, ground_level, x, y) are given on its first row and repeated or left empty on its
// later rows, and a row whose borehole differs from the row before starts the next one. Any
// column order, names in any case, other columns ignored. A fault names the line it is on.

#include <QStringList>
#include <vector>

#include "book/csv.h"
#include "workspace/ground.h"

namespace ormolan {

const QStringList& StrataColumns();
const QStringList& BoreholeColumns();

// Whether a header names the boreholes' columns (it has "borehole"), else the strata's.
bool IsBoreholeHeader(const std::vector<CsvRecord>& records);

struct StrataCsv {
    std::vector<StratumTexts> strata;
    std::vector<int> lines;  // the line of each stratum
    GroundFault fault;       // with its line
    bool ok() const { return fault.message.isEmpty(); }
};
StrataCsv ReadStrataCsv(const std::vector<CsvRecord>& records);

struct BoreholesCsv {
    std::vector<BoreholeTexts> boreholes;
    std::vector<int> lines;                    // the first line of each borehole
    std::vector<std::vector<int>> layerLines;  // the line of each of its strata
    GroundFault fault;
    bool ok() const { return fault.message.isEmpty(); }
};
BoreholesCsv ReadBoreholesCsv(const std::vector<CsvRecord>& records);

// The line a fault of ReadGround over these rows is on (0 when it is on none of them).
int LineOf(const GroundFault& fault, const StrataCsv& strata);
int LineOf(const GroundFault& fault, const BoreholesCsv& boreholes, std::size_t firstBorehole = 0);

// "第 5 行：" + the message, for a fault with a line.
QString LinedMessage(const GroundFault& fault);

}  // namespace ormolan
