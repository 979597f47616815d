#pragma once
// The calculation report (计算书) of chosen piles as a document: a cover with the project
// information, lines to sign and a table of the piles; per pile, from a new page, its basic
// parameters, its rock layers with the source of every value, the calculation with each
// formula, the numbers put in and the result, and the verdict with every reason a pile is
// beyond the standard; where the pile carries checks, its counted soil layers in the
// calculation (Qu = Qss + Qsr + Qpr) and a section of the load, the pile body, which governs and
// the socket hint; a closing summary table. Drawn as PDF or written as Word by reportfile.h.

#include <QString>
#include <memory>
#include <vector>

#include "book/projectinfo.h"
#include "calc/design.h"
#include "calc/evaluate.h"
#include "report/document.h"
#include "workspace/ground.h"

namespace ormolan::report {

// One pile of the report: its name (ZH1, ...), its design and the design's evaluation.
struct ReportPile {
    QString name;
    PileDesign design;
    CapacityResult result;
    // A pile placed on the ground: where it stands, and the ground (the project's, shared).
    std::shared_ptr<const PileOnGround> onGround{};
    std::shared_ptr<const Ground> ground{};
};

inline constexpr char16_t kReportTitle[] = u"嵌岩桩计算书";

// The document of `piles`, in their order; `program` is the program and its version
// ("Ormolan 0.1.0").
Document BuildCalculationReport(const ProjectInfo& info, const std::vector<ReportPile>& piles,
                                const QString& program);

// The program and its version, as the report's footer prints them ("Ormolan 0.1.0").
QString ReportProgram();

// The texts the report gives for one pile (the tests read the document for them).
QString SectionName(const CapacityResult& result);  // "圆桩", "椭圆桩", "矩形桩", "方桩"
QString VerdictText(const CapacityResult& result);  // "合规" or "超规"
// Where layer `layer` (0-based) took its qpr and qsir from, in words ("人工指定", "frk = 25.00
// MPa，较软岩 (15～30]，线性插值 (15, 9000)→(30, 16000)：q_{pr} = 13666.67 kPa；...").
QString LayerSourceText(const ReportPile& pile, size_t layer);
// Every reason the pile is beyond the standard, in words, in the order the evaluation met them.
QStringList BeyondStandardTexts(const ReportPile& pile);

// Numbers as the report prints them: forces, resistances and lengths with two decimals,
// areas and perimeters with four.
QString Fixed2(double value);
QString Fixed4(double value);

}  // namespace ormolan::report
