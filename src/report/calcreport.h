#pragma once
// The calculation report (计算书) of chosen piles as a document: a cover with the project
// information, lines to sign and a table of the piles; the contents; the general part (1 工程概况,
// 2 设计依据, 3 计算参数: reportparts.h); per pile, from a new page, its basic parameters beside
// its 计算简图, its rock layers with the source of every value, the calculation with each
// formula, the numbers put in and the result, and the verdict with every reason a pile is
// beyond the standard; where the pile carries checks, its counted soil layers in the
// calculation (Qu = Qss + Qsr + Qpr) and a section of the load, the pile body and which
// governs; then its verdict: the conclusion of the checks and of the standard, with the
// socket hint; a summary table; the conclusion (结论). Every printed formula reproduces from
// its printed numbers. Drawn as PDF or written as Word by reportfile.h.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "book/pilerecord.h"
#include "book/projectinfo.h"
#include "calc/design.h"
#include "calc/evaluate.h"
#include "report/document.h"
#include "workspace/ground.h"

namespace ormolan {
struct LoadDesignTexts;  // optimize/loaddesign.h
}

namespace ormolan::report {

// One pile of the report: its name (ZH1, ...), its design and the design's evaluation.
struct ReportPile {
    QString name;
    PileDesign design;
    CapacityResult result;
    // A pile placed on the ground: where it stands, and the ground (the project's, shared).
    std::shared_ptr<const PileOnGround> onGround{};
    std::shared_ptr<const Ground> ground{};
    // Where the ground gives them, the levels (标高, m) of the pile's top and of the bottom of each
    // soil layer counted and each rock layer, the last the tip's: written on the 计算简图.
    std::vector<double> levels{};
    // Where the ground gives them, the soil the pile crosses that gives no side resistance (a
    // fill without qsik), drawn on the 计算简图 in its place: above the soil layer counted of
    // index `before` (the rock's top when it is the count of them).
    struct Uncounted {
        size_t before = 0;
        QString name;          // "①杂填土"
        double thickness = 0;  // m along the pile
    };
    std::vector<Uncounted> uncounted{};
    // A pile whose size and socket are a design for its load (采用 on 按荷载设计): the project's
    // design settings, printed with the report's 设计结果 (designreport.h); null for any other.
    std::shared_ptr<const LoadDesignTexts> designSettings{};
};
// The report's pile of a computed one (of the pile list, a project or a pile list file): its
// design and result as the compute left them, nothing read or evaluated again.
ReportPile ReportPileOf(const QString& name, const ComputedPile& pile);
ReportPile ReportPileOf(const QString& name, ComputedPile&& pile);  // its design and result taken

inline constexpr char16_t kReportTitle[] = u"嵌岩桩计算书";

// The piles of a report, made one at a time: pile(i) for i in [0, count), from any thread, the
// same pile each time (a long report is written without holding its piles' documents).
struct ReportPiles {
    qsizetype count = 0;
    std::function<ReportPile(qsizetype)> pile;
};
// The piles of `piles` (which must outlive the report's writing).
ReportPiles PilesOf(const std::vector<ReportPile>& piles);

// The report of `piles`, in their order, made section by section as it is written: the parts
// around the piles (the cover, the contents, the general parts; the summary and the conclusion)
// are made once from every pile's result, each pile's own section when a writer reaches it;
// `program` is the program and its version ("Ormolan 0.1.0").
DocumentSource CalculationReportSource(const ProjectInfo& info, const ReportPiles& piles,
                                       const QString& program);
// The same report of `piles`, handed to it (held once, not copied).
DocumentSource CalculationReportSource(const ProjectInfo& info, std::vector<ReportPile>&& piles,
                                       const QString& program);

// The same document held whole.
Document BuildCalculationReport(const ProjectInfo& info, const std::vector<ReportPile>& piles,
                                const QString& program);

// The program and its version, as the report's footer prints them ("Ormolan 0.1.0").
QString ReportProgram();

// The texts the report gives for one pile (the tests read the document for them).
QString SectionName(const CapacityResult& result);  // "圆桩", "椭圆桩", "矩形桩", "方桩"
QString VerdictText(const CapacityResult& result);  // "合规" or "超规", by the method adopted
// Where layer `layer` (0-based) took its qpr and qsir from, in words ("人工指定", "frk = 25.00
// MPa，较软岩 (15～30]，线性插值 (15, 9000)→(30, 16000)：q_{pr} = 13666.67 kPa；...").
QString LayerSourceText(const ReportPile& pile, size_t layer);
// Every reason the pile is beyond the standard, in words, in the order the evaluation met them.
QStringList BeyondStandardTexts(const ReportPile& pile);
// The cover's 采用标准: the standards the report of `piles` uses (StandardsUsed of
// reportparts.h) with their editions, without their articles: JGJ/T 72-2017 always, JGJ
// 94-2008 when a check or the socket-depth hint cites it, GB 50010-2010（2015年版）when a body
// check takes its strengths.
QStringList StandardNames(const std::vector<ReportPile>& piles);
// "共 12 根桩：满足 8 根，不满足 3 根（ZK2-1、…），未验算 1 根；超规 2 根", the report's last line.
QString OverallConclusion(const std::vector<ReportPile>& piles);

// Numbers as the report prints them: forces, resistances and lengths with two decimals,
// areas and perimeters with four.
QString Fixed2(double value);
QString Fixed4(double value);

}  // namespace ormolan::report
