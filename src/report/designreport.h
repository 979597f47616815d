#pragma once
// 设计结果 in the calculation report: where piles of the report are a design for their load
// (采用 on 按荷载设计, ReportPile::designSettings), a part after the summary with the design
// settings (the sizes tried, the socket's step and bounds with the article they come from, the
// cost weights) and a table of those piles: the size, hr, L, Ra as printed, the ratios of the
// checks and the relative cost, as the design screen gives them.

#include <vector>

#include "book/projectinfo.h"
#include "report/calcreport.h"
#include "report/document.h"

namespace ormolan::report {

inline constexpr char16_t kDesignResultsTitle[] = u"设计结果";

// The part, from a new page; nothing when no pile of `piles` is designed.
void AddDesignResults(Document& document, const ProjectInfo& info, const std::vector<ReportPile>& piles);

// The relative cost of a designed pile as the part prints it ("6.28"), by the settings it
// carries; empty when they do not read.
QString DesignedCostText(const ReportPile& pile);

}  // namespace ormolan::report
