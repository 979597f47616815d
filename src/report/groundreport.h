#pragma once
// The ground in the calculation report: for a pile placed on boreholes its 地质条件 (at each
// borehole, the governing one first: the ground and hole levels, the pile's levels, and every
// stratum crossed with its top and bottom level, its length along the pile and its qsik or
// rock values), and in the report's 计算参数 the project's strata table and a summary of the
// boreholes with the piles placed on them.

#include <vector>

#include "book/projectinfo.h"
#include "report/calcreport.h"
#include "report/document.h"

namespace ormolan::report {

// The pile's 地质条件 (nothing for a pile typed by hand).
void AddGroundConditions(std::vector<Block>& blocks, const ReportPile& pile);
// In 3 计算参数, when a pile of the report is placed on the ground: the strata table and the
// boreholes with the piles placed on them.
void AddGroundParameters(std::vector<Block>& blocks, const std::vector<ReportPile>& piles);

// A report's pile placed on the ground: where it stands, the ground, and the levels of its
// 计算简图 at its governing borehole; nothing for a pile typed by hand (null `onGround`).
void PlaceOnGround(ReportPile& pile, std::shared_ptr<const PileOnGround> onGround,
                   std::shared_ptr<const Ground> ground);

// The levels the 计算简图 writes at its boundaries (ReportPile::levels) for a pile derived at
// `derivation`: the pile's top (the rock's top when the soil is not counted), then the bottom of
// each soil row counted, of each soil it crosses without side resistance (ReportPile::uncounted)
// and of each rock row, the last the tip's.
std::vector<double> SketchLevels(const Ground& ground, const BoreholeDerivation& derivation,
                                 bool soilCounted);
// The soil without side resistance the pile crosses where its soil is counted, in its place
// among the soil rows (ReportPile::uncounted); none when the soil is not counted.
std::vector<ReportPile::Uncounted> SketchUncounted(const Ground& ground, const BoreholeDerivation& derivation,
                                                   bool soilCounted);

// The rock values of a 岩 stratum as the report prints them ("中风化，较完整，K_v = 0.60，
// f_{rk} = 20 MPa"), or a 土 stratum's "q_{sik} = 50 kPa" ("不计侧阻" without one).
QString StratumValuesText(const Stratum& stratum);

}  // namespace ormolan::report
