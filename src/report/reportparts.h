#pragma once
// The parts every calculation report (计算书) has around its piles: the table of contents, the
// general part (1 工程概况, 2 设计依据, 3 计算参数), the conclusion (结论), and each pile's
// calculation sketch (计算简图). calcreport.cpp puts them in place.

#include <QString>
#include <QStringList>
#include <vector>

#include "book/projectinfo.h"
#include "report/calcreport.h"
#include "report/document.h"

namespace ormolan::report {

// "目录": the contents of every part and pile after it.
void AddContents(Document& document, const ProjectInfo& info);

// One section of three parts: 1 工程概况 (the project's overview as the project information
// gives it, and the piles computed), 2 设计依据 (the standards the report uses, with their
// editions, and the survey report), 3 计算参数 (the soil and rock layers of the piles: a layer
// of the same parameters in several piles is one row for the project, naming its piles).
void AddGeneralParts(Document& document, const ProjectInfo& info, const std::vector<ReportPile>& piles);

// "结论": the piles within the standard and beyond it, the checks made and their outcome, and
// a table of every pile beyond the standard or failing a check with its reasons.
void AddConclusion(Document& document, const ProjectInfo& info, const std::vector<ReportPile>& piles);

// The standards a report of `piles` uses, each with its edition and the articles it uses:
// JGJ/T 72-2017 always; JGJ 94-2008 when a pile checks its load, its body or its socket's
// depth; GB 50010-2010（2015年版） when a pile checks its body.
QStringList StandardsUsed(const std::vector<ReportPile>& piles);

// The calculation sketch of a pile: the pile drawn through its soil layers (when counted) and
// its rock layers, to a vertical scale of the series 1:50, 1:100, 1:200, ... that fits; the
// layers' names and thicknesses, the socket marked with hr, the tip, the size. With the
// pile's levels (ReportPile::levels) each boundary is marked with its level.
Drawing PileDrawing(const ReportPile& pile);
// "计算简图（1:200）", or "计算简图（竖向 1:200，桩径示意）" when the pile's width is not to
// that scale (too thin or too wide to show).
QString PileDrawingCaption(const ReportPile& pile);

// The names of piles, runs of three and more in the report's order as "ZH1～ZH4":
// "ZH1～ZH4、ZH7"; "全部基桩" when they are all of `all`.
QString PileNames(const std::vector<const ReportPile*>& piles, const std::vector<ReportPile>& all);

}  // namespace ormolan::report
