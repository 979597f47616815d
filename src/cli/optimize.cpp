// ormolan-cli optimize: the optimization screen's "计算", "筛选", "导出CSV" and "存盘".

#include <chrono>
#include <optional>
#include <utility>

#include "cli.h"
#include "optimize/candidatecsv.h"
#include "optimize/candidatefile.h"
#include "optimize/candidates.h"
#include "optimize/enumeration.h"
#include "optimize/listactions.h"
#include "optimize/ranges.h"
#include "project/candidatesettings.h"
#include "work/workers.h"
#include "workspace/optimizestate.h"

namespace ormolan::cli {
using namespace Qt::Literals::StringLiterals;

namespace {

// What the enumeration works on: the ranges grid, the main screen every candidate is built
// on, and for a project file the Ra window it keeps.
std::optional<ProjectOptimization> ReadOptimizeInput(const Options& o) {
    const InputReading in = ReadInput(o.input);
    if (!in.ok()) {
        Error(in.error);
        return std::nullopt;
    }
    if (in.project) {
        const ProjectReading reading = ReadProject(o.input, in);
        if (!reading.ok()) {
            Error(reading.error);
            return std::nullopt;
        }
        // A project always holds the eight rows of ranges: the screen's defaults when it was
        // saved before the optimization screen was used. They are read as "计算" reads them,
        // so empty rows are refused with the screen's message; no defaults stand in for them.
        return OptimizationOfProject(*reading.document);
    }
    auto [csv, file] = ReadCsvAs<RangesFileReading>(
        in.bytes, o.inputEncoding,
        [](const std::vector<CsvRecord>& records) { return ReadRangesCsv(records); },
        [](const RangesFileReading& r) { return qint64(r.ok() ? 0 : 1); });
    if (!csv.ok()) {
        Error(Located(o.input, csv.errorLine, csv.error));
        return std::nullopt;
    }
    if (!file.ok()) {
        Error(Located(o.input, file.errorLine, file.error));
        return std::nullopt;
    }
    ProjectOptimization input;
    input.ranges = file.texts;
    input.settings = StartMainScreenSettings();
    return input;
}

// The candidates evaluated on the workers, the count shown on stderr while they run when it
// is a terminal, in the optimization screen's words ("已计算 1,234,567 / 5,000,000").
EnumerationResult Enumerate(const OptimizationRanges& ranges, const MainScreenSettings& screen, int threads) {
    JobControl control;
    ProgressWatcher watcher(control, [](qint64 done, qint64 total) {
        Print(stderr, u"\r"_s + WorkProgressText(OptimizeWork::Enumeration, done, total), false);
    });
    const bool shown = StderrIsTerminal();
    if (shown) watcher.start(std::chrono::milliseconds(200));
    EnumerationResult result = EnumerateCandidatesInParallel(ranges, screen, &control, Workers(threads));
    if (shown) {
        watcher.stop();
        std::fputs("\n", stderr);
    }
    return result;
}

}  // namespace

int RunOptimize(const Options& o) {
    // Outputs that are one file would lose one of them: refused before anything is read.
    if (!OutputsAreDistinct(o)) return kUsageOrFile;
    // The Ra window of "筛选": --filter, else the one a project file keeps, else none.
    std::optional<std::pair<QString, QString>> window;
    if (o.filter) {
        const QStringList bounds = o.filter->split(u',');
        if (bounds.size() != 2) {
            Error(u"--filter 应为 MIN,MAX（Ra 的下限和上限，kN）"_s);
            return kUsageOrFile;
        }
        window = std::pair{bounds[0].trimmed(), bounds[1].trimmed()};
    }
    const std::optional<ProjectOptimization> input = ReadOptimizeInput(o);
    if (!input) return kUsageOrFile;
    const bool windowOfProject = !window && input->raWindow;
    if (windowOfProject) window = input->raWindow;
    const RangesReading reading = ReadOptimizationRanges(input->ranges);
    if (!reading.ok()) {
        Error(Located(o.input, 0, reading.error));
        return kUsageOrFile;
    }
    const qint64 count = CountCandidates(*reading.ranges);
    if (count > kMaxCandidates) {
        Error(Located(o.input, 0, TooManyCandidatesMessage(count)));
        return kUsageOrFile;
    }

    EnumerationResult result = Enumerate(*reading.ranges, input->settings, o.threads);
    const bool stopped = result.end == EnumerationResult::End::Stopped;
    const std::optional<Refusal> stop = result.stop;
    CandidateTableModel full, filtered;
    SortState sort;
    const EnumerationOutcome outcome = FinishEnumeration(result, full, filtered, sort);
    if (stopped && stop) Error(Located(o.input, 0, stop->message));
    Error(EnumerationStatus(outcome).text);

    bool filteredShown = false;
    if (window) {
        if (outcome.end != EnumerationResult::End::Completed || outcome.rows == 0) {
            Error(u"没有可筛选的候选桩，未筛选"_s);
        } else {
            const ListActionOutcome filter =
                FilterCandidateList(full, window->first, window->second, filtered, sort);
            if (filter.event != ListEvent::Filtered) {
                Error(windowOfProject ? Located(o.input, 0, u"筛选 Ra(kN)："_s + filter.error)
                                      : u"--filter: "_s + filter.error);
                Finish(kUsageOrFile);
            }
            filteredShown = true;
            Error(ListActionStatus(filter).text);
        }
    }

    // "导出CSV" and "存盘" of the list shown, the rows formatted on the workers as the
    // window's save formats them, both files put in place together.
    const CandidateTableModel& visible = filteredShown ? filtered : full;
    const int workers = Workers(o.threads);
    OutputFiles outputs;
    if (!outputs.stage(o.output, [&](const QString& target) {
            return WriteCandidateCsv(target, visible.rows(), visible.format(), o.encoding, nullptr, workers);
        }))
        Finish(kUsageOrFile);
    if (!o.textFile.isEmpty()) {
        const std::optional<CandidateFileKind> kind =
            CandidateListToSave(!filteredShown, full.rowCount(), filteredShown, filtered.rowCount());
        if (!kind) {
            Error(u"列表为空，表格文件未写出"_s);
        } else {
            const QString footer = FooterTime();
            if (!outputs.stage(o.textFile, [&](const QString& target) {
                    const CandidateSaveResult saved = SaveCandidateFile(
                        target, visible.rows(), visible.format(), *kind, footer, nullptr, workers);
                    return WriteResult{saved.error};
                }))
                Finish(kUsageOrFile);
        }
    }
    if (!outputs.commit()) Finish(kUsageOrFile);
    Finish(stopped ? kSomeRefused : kAllComputed);
}

}  // namespace ormolan::cli
