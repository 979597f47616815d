#pragma once
// The ground in the calculation report: for a pile placed on boreholes its 地质条件 (at each
// borehole, the governing one first: the ground and hole levels, the pile's levels, and every
// stratum crossed with its top and bottom level, its length along the pile and its qsik or
// rock values), and for the report a section 工程地质条件 with the project's strata table and a
// summary of the boreholes with the piles placed on them.

#include <vector>

#include "book/projectinfo.h"
#include "report/calcreport.h"
#include "report/document.h"

namespace ormolan::report {

// The pile's 地质条件 (nothing for a pile typed by hand).
void AddGroundConditions(std::vector<Block>& blocks, const ReportPile& pile);
// The section 工程地质条件, after the cover, when a pile of the report is placed on the ground.
void AddGroundSection(Document& document, const ProjectInfo& info, const std::vector<ReportPile>& piles);

// The rock values of a 岩 stratum as the report prints them ("中风化，较完整，K_v = 0.60，
// f_{rk} = 20 MPa"), or a 土 stratum's "q_{sik} = 50 kPa" ("不计侧阻" without one).
QString StratumValuesText(const Stratum& stratum);

}  // namespace ormolan::report
