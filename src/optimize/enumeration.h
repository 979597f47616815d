#pragma once
// Enumerating and evaluating the candidates of the optimization ranges.

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "calc/design.h"
#include "calc/evaluate.h"
#include "optimize/candidates.h"
#include "optimize/ranges.h"
#include "screen/capacityrequest.h"
#include "work/workers.h"

namespace ormolan {

// Above this many candidates the enumeration is refused: the rows alone would need
// hundreds of megabytes, and a count beyond 32 bits could not be listed at all.
inline constexpr qint64 kMaxCandidates = 5'000'000;

// Number of candidates the ranges give, in 64 bits, saturating at the largest qint64.
qint64 CountCandidates(const OptimizationRanges& ranges);

// The status message of the optimization screen when the count exceeds kMaxCandidates.
QString TooManyCandidatesMessage(qint64 count);

// What the main screen contributes to every candidate: the texts of row 0 of the layer grid
// (after the enumeration has set one layer, automatic interpolation and the strength basis),
// the coefficient switch and text, the display precision and the method adopted.
struct MainScreenSettings {
    LayerTexts row0;
    bool coefficientOn = false;
    QString coefficientText;
    ResultPrecision precision = ResultPrecision::Units;
    MethodChoice method;  // the Ra the candidates adopt (the screen's 采用 and 成桩工艺)
};

// Builds the candidates' requests in enumeration order: section code; then d, or a and b,
// or d and c, or the side; then the socket depth; then the rock strength. Each request is
// what the main screen holds after the enumeration has written the candidate into it.
class CandidateGenerator {
  public:
    // The ranges' counts must already be bounded (CountCandidates <= kMaxCandidates).
    CandidateGenerator(const OptimizationRanges& ranges, const MainScreenSettings& settings);

    // Moves to the next candidate; false when there is none left. Call it before the first.
    bool next();
    // Makes candidate `index` (from 0, in enumeration order) the present one, as if next()
    // had been called index + 1 times; false when there is no such candidate. Copies of a
    // generator share its tables, so a copy per block of candidates is cheap.
    bool seek(qint64 index);
    // Gives the present request texts of their own, so that the threads evaluating copies
    // of one generator do not count references to the same texts.
    void detach();
    // The texts are written when asked for: the strength's text, which changes with every
    // candidate, only here (so one generator serves one thread at a time; copies are
    // independent).
    const CapacityRequest& request() const;
    // The design the reading stage makes of request(), made from the candidate's values (the
    // values its texts read as) without reading the texts again; the refusal of the
    // coefficient's text, if any, goes with it.
    const PileDesign& design() const { return design_; }
    const std::optional<Refusal>& readingRefusal() const { return readingRefusal_; }
    // Evaluate(design(), readingRefusal()): what the main screen's compute of request() gives.
    Evaluation evaluate() const { return Evaluate(design_, readingRefusal_); }
    // The same into `into`, its room reused from one candidate to the next.
    const Evaluation& evaluate(Evaluation& into) const {
        Evaluate(design_, readingRefusal_, into);
        return into;
    }
    CandidateSection section() const { return section_; }
    double depth() const { return depthValue_; }  // value of the depth text, m
    double frk() const { return tables_->frkTextValues[indices_[3]]; }

  private:
    void startSection();
    void setSizes();
    void setDepth();
    void setStrength();

    // The expanded ranges, read-only once built.
    struct Tables {
        std::vector<int> codes;
        SocketDepthMode depthMode;
        // Values and texts of d, c, a, b, side; depth values; frk values and texts.
        std::vector<double> sizeValues[5];
        std::vector<QString> sizeTexts[5];
        std::vector<double> sizeTextValues[5];  // the values the texts read as
        std::vector<double> depthValues;
        std::vector<QString> depthTexts;  // millimetre mode only: the text of each depth
        std::vector<double> depthTextValues;
        std::vector<double> frkTextValues;
        std::vector<QString> frkTexts;
    };
    std::shared_ptr<const Tables> tables_;
    std::size_t codeIndex_ = 0;
    bool started_ = false;
    CandidateSection section_ = CandidateSection::Round;
    // Odometer: outer size, inner size, depth, strength (the inner size unused for round
    // and square).
    std::size_t indices_[4] = {};
    std::size_t limits_[4] = {};
    int outer_ = 0, inner_ = -1;  // index into sizeValues, inner -1 for none
    double depthValue_ = 0;
    mutable CapacityRequest request_;
    mutable bool strengthTextDue_ = false;
    std::size_t strengthIndex_ = 0;  // the strength of the present candidate
    PileDesign design_;
    std::optional<Refusal> readingRefusal_;
};

// The compact row of a candidate whose evaluation succeeded.
CandidateRow CandidateRowFrom(const CapacityResult& result, CandidateSection section, double depth,
                              double frk, quint32 number);

struct EnumerationResult {
    // Stopped: a candidate was refused. Cancelled: the run was asked to stop (JobControl)
    // before it ended; it has no rows and no requests.
    enum class End { Completed, Stopped, TooMany, Cancelled };
    End end = End::Completed;
    qint64 candidateCount = 0;
    std::vector<CandidateRow> rows;  // the accepted candidates, in order
    std::optional<Refusal> stop;     // End::Stopped: the refused candidate's refusal
    // The last evaluated candidate (End::Completed) or the refused one (End::Stopped), to be
    // put onto the main screen once through its ordinary input-and-compute path.
    std::optional<CapacityRequest> lastRequest;
    // End::Stopped after accepted candidates: the last accepted one. The main screen held it
    // when the refused one was written in, and a refusal at the section checks leaves its
    // layer results in the grid, so it goes onto the main screen first.
    std::optional<CapacityRequest> previousRequest;
    ResultPrecision precision = ResultPrecision::Units;
};

// Evaluates every candidate (the design read from its texts, as the main screen reads them),
// one after the other; a refused candidate ends the run.
EnumerationResult EnumerateCandidates(const OptimizationRanges& ranges, const MainScreenSettings& settings);

// Candidates per block of the parallel run: a few milliseconds of work.
inline constexpr qint64 kEnumerationBlock = 4096;

// The same result as EnumerateCandidates, the candidates evaluated on `workers` threads in
// blocks of consecutive candidates. When a candidate is refused the blocks after it are
// abandoned and their rows dropped. Meant for a background thread: `control` (may be null)
// counts the evaluated candidates against CountCandidates, and a stop request ends the run
// within a few milliseconds as End::Cancelled.
EnumerationResult EnumerateCandidatesInParallel(const OptimizationRanges& ranges,
                                                const MainScreenSettings& settings,
                                                JobControl* control = nullptr, int workers = WorkerCount(),
                                                qint64 blockSize = kEnumerationBlock);

// A count with its thousands separated: 1234567 as "1,234,567".
QString GroupedCount(qint64 n);

// What the end of an enumeration did; the optimization state says it in words and colour and
// enables the buttons by it (workspace/optimizestate.h).
struct EnumerationOutcome {
    EnumerationResult::End end = EnumerationResult::End::Completed;
    std::size_t rows = 0;       // the rows listed (a completed run, or the ones before a refusal)
    qint64 candidateCount = 0;  // End::TooMany: the candidates the ranges give
};

// Moves the rows into the full list (numbered "ZH-..." when the run completed, plain
// running numbers when it stopped; a cancelled run lists nothing and changes nothing) and, when the run
// completed, resets SortState and the Ra headers of both lists. The caller has emptied both lists and set the
// save target before reading the ranges. result.lastRequest is left in place.
EnumerationOutcome FinishEnumeration(EnumerationResult& result, CandidateTableModel& full,
                                     CandidateTableModel& filtered, SortState& state);

}  // namespace ormolan
