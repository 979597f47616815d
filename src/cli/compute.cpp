// ormolan-cli compute: the main screen's "计算" for every pile of a list, and the books.

#include <QDir>
#include <optional>
#include <utility>
#include <vector>

#include "book/books.h"
#include "book/pilebatch.h"
#include "book/pilename.h"
#include "cli.h"
#include "optimize/enumeration.h"
#include "workspace/mainscreenstate.h"

namespace ormolan::cli {
using namespace Qt::Literals::StringLiterals;

namespace {

// The piles to compute and, for a project file, the books it rebuilds.
struct ComputeInput {
    std::vector<PileInput> piles;
    bool checkColumns = false;      // the results carry the columns of the checks
    bool methodColumns = false;     // and those of the second method
    bool placementColumns = false;  // ... and those of the placed piles
    GroundTexts ground;
    std::vector<std::shared_ptr<const PileOnGround>> onGround;
    std::optional<CalculationBookLines> books;
    ProjectInfo info;
    std::vector<ComputedPile> computed;       // a project's piles as its reading computed them
    std::optional<ProjectDocument> document;  // the input's project, when it is one
};

std::optional<ComputeInput> ReadComputeInputPiles(const Options& o) {
    const InputReading in = ReadInput(o.input);
    if (!in.ok()) {
        Error(in.error);
        return std::nullopt;
    }
    ComputeInput input;
    if (in.project && !o.strata.isEmpty()) {
        Error(u"ormolan-cli：项目文件带有自己的地层与钻孔，不能另给 --strata 与 --boreholes"_s);
        return std::nullopt;
    }
    if (in.project) {
        // The file is refused whole when a pile of its books no longer computes, so every
        // pile read here computes; they are named as the books name them.
        ProjectReading reading = ReadProject(o.input, in);
        if (!reading.ok()) {
            Error(reading.error);
            return std::nullopt;
        }
        const std::vector<BookPileEntry>& piles = reading.document->piles;
        input.piles.resize(piles.size());
        for (size_t i = 0; i < piles.size(); ++i) {
            input.piles[i].name = piles[i].name.isEmpty() ? NumberedPileName(qsizetype(i)) : piles[i].name;
            input.piles[i].request = piles[i].request;
            input.piles[i].placement = piles[i].placement;
            input.placementColumns = input.placementColumns || piles[i].placement.has_value();
            // 采用 and 成桩工艺 live with the checks but bring the method's columns, not theirs.
            ChecksTexts checks = piles[i].request.checks;
            input.methodColumns = input.methodColumns || !(checks.method == MethodChoice{});
            checks.method = MethodChoice{};
            input.checkColumns = input.checkColumns || !checks.isDefault();
        }
        input.ground = reading.document->ground;
        input.books = CalculationBookLines{std::move(reading.books.table), std::move(reading.books.text),
                                           reading.books.pileCount};
        input.info = reading.document->info;
        input.computed = std::move(reading.books.piles);
        input.document = std::move(reading.document);
        return input;
    }
    // What is not recognised: the list itself (the header), then each pile refused.
    auto [csv, list] = ReadCsvAs<PileListReading>(
        in.bytes, o.inputEncoding,
        [](const std::vector<CsvRecord>& records) { return ReadPileList(records); },
        [](const PileListReading& l) {
            if (!l.ok()) return qint64(1) << 40;
            qint64 refused = 0;
            for (const PileInput& pile : l.piles) refused += !pile.error.isEmpty();
            return refused;
        });
    if (!csv.ok()) {
        Error(Located(o.input, csv.errorLine, csv.error));
        return std::nullopt;
    }
    if (!list.ok()) {
        Error(Located(o.input, list.errorLine, list.error));
        return std::nullopt;
    }
    input.piles = std::move(list.piles);
    input.checkColumns = list.checkColumns;
    input.methodColumns = list.methodColumns;
    input.placementColumns = list.placementColumns;
    if (!o.strata.isEmpty()) {
        std::optional<GroundTexts> ground = ReadGroundFiles(o);
        if (!ground) return std::nullopt;
        input.ground = std::move(*ground);
    }
    return input;
}

// The input's piles and its project information with that of --info.
std::optional<ComputeInput> ReadComputeInput(const Options& o) {
    std::optional<ComputeInput> input = ReadComputeInputPiles(o);
    if (!input || o.info.isEmpty()) return input;
    std::optional<ProjectInfo> info = ReadInfoFile(o.info, input->info);
    if (!info) return std::nullopt;
    input->info = std::move(*info);
    return input;
}

// The placed piles derived on the input's ground.
void Place(ComputeInput& input, int threads) {
    std::optional<Ground> ground;
    if (!input.ground.empty()) {
        auto read = ReadGround(input.ground);
        if (auto* g = std::get_if<Ground>(&read)) ground = std::move(*g);  // checked when read
    }
    input.onGround = PlacePiles(input.piles, ground, threads);
}

// Every pile computed on the workers, the count shown on stderr while they run when it is a
// terminal ("已计算 12,345 / 100,000 根桩").
std::vector<PileResult> ComputePiles(const std::vector<PileInput>& piles, bool keepPiles, int threads) {
    PileBatchOptions batch;
    batch.keepPiles = keepPiles;
    batch.threads = Workers(threads);
    const auto total = qsizetype(piles.size());
    if (StderrIsTerminal() && total > 0)
        batch.progress = [total](qsizetype done) {
            Print(stderr, u"\r已计算 "_s + GroupedCount(done) + u" / "_s + GroupedCount(total) + u" 根桩"_s,
                  false);
            if (done == total) std::fputs("\n", stderr);
        };
    return ComputePileBatch(piles, batch);
}

// The project of the computed piles, in list order and named by the pile column (a name that
// is the pile's number in the books is left to it), each with the run's time, on the main
// screen's start state, with the project information of the input and --info.
ProjectDocument ProjectOfPiles(const std::vector<PileInput>& piles, const std::vector<PileResult>& results,
                               const QString& time, const ProjectInfo& info, const GroundTexts& ground) {
    ProjectDocument document;
    document.screen.request = RequestOf(StartState());
    document.info = info;
    document.ground = ground;
    for (size_t i = 0; i < results.size(); ++i) {
        if (!results[i].computed) continue;
        BookPileEntry& entry = document.piles.emplace_back();
        entry.request = piles[i].request;
        entry.placement = piles[i].placement;
        entry.timeText = time;
        const QString& name = piles[i].name;
        if (name != NumberedPileName(qsizetype(document.piles.size() - 1))) entry.name = name;
    }
    document.footerTime = document.piles.empty() ? QString() : time;
    document.unsavedBooks = document.piles.empty() ? 0 : 3;
    return document;
}

}  // namespace

std::optional<PileSource> ReadPiles(const Options& o) {
    std::optional<ComputeInput> input = ReadComputeInput(o);
    if (!input) return std::nullopt;
    Place(*input, o.threads);
    return PileSource{std::move(input->piles),    std::move(input->info),   std::move(input->computed),
                      std::move(input->onGround), std::move(input->ground), std::move(input->document)};
}

int RunCompute(const Options& o) {
    // Outputs that are one file would lose one of them: refused before anything is read.
    if (!OutputsAreDistinct(o)) return kUsageOrFile;
    std::optional<ComputeInput> input = ReadComputeInput(o);
    if (!input) return kUsageOrFile;
    Place(*input, o.threads);
    const std::vector<PileInput>& piles = input->piles;

    const bool booksFolderWasThere = o.books.isEmpty() || QFileInfo(o.books).isDir();
    if (!o.books.isEmpty() && !QDir().mkpath(o.books)) {
        // What stands in the way: a file where a folder of the path should be, or a folder
        // that cannot be written.
        const QString refusal = OutputRefusal(FilePathIn(o.books, QString::fromUtf16(kTextBookFileName)));
        Error(u"无法创建文件夹 "_s + QDir::toNativeSeparators(o.books) +
              (refusal.isEmpty() || refusal == u"文件夹不存在"_s ? QString() : u"："_s + refusal));
        return kUsageOrFile;
    }
    const auto failed = [&] {
        if (!booksFolderWasThere) QDir().rmdir(o.books);  // only when it is still empty
        Finish(kUsageOrFile);
    };

    std::vector<PileResult> results = ComputePiles(piles, !o.books.isEmpty() && !input->books, o.threads);
    for (size_t i = 0; i < results.size(); ++i)
        if (results[i].computed) results[i].message = WithHints(results[i].message, input->onGround[i].get());
    const QString time = FooterTime();
    int refused = 0;
    ConclusionTally tally;
    for (size_t i = 0; i < results.size(); ++i) {
        const PileInput& pile = piles[i];
        if (results[i].computed) {
            tally.add(pile.name, results[i].conclusion);
            // Without the columns of the checks the results file has no place for a hint.
            if (!input->checkColumns)
                for (const QString& hint : results[i].hints)
                    Error(Located(o.input, pile.line, u"警告："_s + pile.name + u"："_s + hint));
            continue;
        }
        ++refused;
        Error(RefusedPile(o.input, pile, results[i]));
    }

    OutputFiles outputs;
    const auto total = qsizetype(piles.size());
    if (!outputs.stage(o.output, [&](const QString& target) {
            return WriteCsvFileInParallel(
                target, total + 1,
                [&](qsizetype i) {
                    QStringList row = i == 0 ? PileResultColumns(input->checkColumns, input->methodColumns)
                                             : PileResultRow(piles[size_t(i - 1)], results[size_t(i - 1)],
                                                             input->checkColumns, input->methodColumns);
                    // The levels of this program's own messages are printed with "−", which GBK
                    // lacks: a GBK file has "-" in their place.
                    if (i > 0 && o.encoding == TextEncoding::Gbk) row[5].replace(QChar(0x2212), u'-');
                    if (input->placementColumns)
                        row += i == 0 ? PlacementResultColumns()
                                      : PlacementResultCells(results[size_t(i - 1)].computed
                                                                 ? input->onGround[size_t(i - 1)].get()
                                                                 : nullptr);
                    return row;
                },
                o.encoding, Workers(o.threads));
        }))
        failed();
    if (!o.books.isEmpty()) {
        // A project's books are the ones it rebuilds, with the time texts it keeps.
        const CalculationBookLines books = input->books ? *input->books : BooksOfPiles(results, time);
        if (books.pileCount == 0) {
            Error(u"没有算出的桩，计算书未写出"_s);
        } else {
            for (const auto& [name, lines] :
                 {std::pair{kTextBookFileName, &books.text}, std::pair{kTableBookFileName, &books.table}})
                if (!outputs.stage(
                        FilePathIn(o.books, QString::fromUtf16(name)),
                        [&, lines = lines](const QString& target) { return WriteLinesFile(target, *lines); }))
                    failed();
        }
    }
    if (!o.project.isEmpty()) {
        const ProjectDocument document = ProjectOfPiles(piles, results, time, input->info, input->ground);
        if (!outputs.stage(o.project,
                           [&](const QString& target) { return WriteProjectFile(target, document); }))
            failed();
    }
    if (!outputs.commit()) failed();
    // The conclusion of the computed piles, as the report ends with it.
    if (tally.piles > 0) Error(OverallConclusionText(tally));
    Finish(refused > 0 ? kSomeRefused : kAllComputed);
}

}  // namespace ormolan::cli
