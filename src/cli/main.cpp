// ormolan-cli: the main screen's compute and the optimization screen's enumeration for
// files, on the same core as the window.

#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "book/bookfile.h"
#include "book/books.h"
#include "book/csv.h"
#include "book/pilebatch.h"
#include "calc/layercolumn.h"
#include "optimize/candidatecsv.h"
#include "optimize/candidatefile.h"
#include "optimize/enumeration.h"
#include "optimize/listactions.h"
#include "optimize/ranges.h"
#include "ormolan/version.h"
#include "project/projectfile.h"
#include "work/workers.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kAllComputed = 0;
constexpr int kSomeRefused = 1;
constexpr int kUsageOrFile = 2;

void Print(FILE* stream, const QString& text, bool line = true) {
    const QByteArray bytes = (line ? text + u'\n' : text).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}
void Error(const QString& text) {
    Print(stderr, text);
}
// "FILE: message" or "FILE:LINE: message".
QString Located(const QString& file, int line, const QString& message) {
    return line > 0 ? file + u':' + QString::number(line) + u": "_s + message : file + u": "_s + message;
}

// Ends the program once its files are complete and closed. A large list leaves millions of
// small texts behind, and freeing them one by one would take a quarter of the run: the
// process ends at once instead and the system takes the memory back.
[[noreturn]] void Finish(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

bool StderrIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

struct Options {
    QString command;
    QString input;
    QString output;
    QString books;
    QString filter;
    QString textFile;
    TextEncoding encoding = TextEncoding::Utf8;
    int threads = 0;
};

// The workers of --threads, else WorkerCount() (ORMOLAN_THREADS, else one per core).
int Workers(int threads) {
    return threads > 0 ? threads : WorkerCount();
}

QString FooterTime() {
    return BookFooterTime(QDateTime::currentDateTime(), QLocale::system());
}

// A project file by its suffix, or by its text opening with a JSON object (a byte-order mark
// and blanks before it aside); anything else is read as CSV.
bool IsProjectFile(const QString& path) {
    if (path.endsWith(QString::fromUtf16(kProjectSuffix), Qt::CaseInsensitive)) return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray head = file.read(4096);
    if (head.startsWith("\xEF\xBB\xBF")) head.remove(0, 3);
    for (const char c : head) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        return c == '{';
    }
    return false;
}

// The piles to compute and, for a project file, the books it rebuilds.
struct ComputeInput {
    std::vector<PileInput> piles;
    std::optional<CalculationBookLines> books;
};

std::optional<ComputeInput> ReadComputeInput(const QString& path) {
    ComputeInput input;
    if (IsProjectFile(path)) {
        // The file is refused whole when a pile of its books no longer computes, so every
        // pile read here computes; they are named as the books name them.
        ProjectReading reading = ReadProjectFile(path);
        if (!reading.ok()) {
            Error(reading.error);
            return std::nullopt;
        }
        const std::vector<BookPile>& piles = reading.document->piles;
        input.piles.resize(piles.size());
        for (size_t i = 0; i < piles.size(); ++i) {
            input.piles[i].name = u"ZH"_s + QString::number(i + 1);
            input.piles[i].request = piles[i].request;
        }
        input.books = CalculationBookLines{std::move(reading.books.table), std::move(reading.books.text),
                                           reading.books.state.PileCount};
        return input;
    }
    const CsvReading csv = ReadCsvFile(path);
    if (!csv.ok()) {
        Error(Located(path, csv.errorLine, csv.error));
        return std::nullopt;
    }
    PileListReading list = ReadPileList(csv.records);
    if (!list.ok()) {
        Error(Located(path, list.errorLine, list.error));
        return std::nullopt;
    }
    input.piles = std::move(list.piles);
    return input;
}

int Compute(const Options& o) {
    const std::optional<ComputeInput> input = ReadComputeInput(o.input);
    if (!input) return kUsageOrFile;
    const std::vector<PileInput>& piles = input->piles;

    if (!o.books.isEmpty() && !QDir().mkpath(o.books)) {
        Error(u"无法创建文件夹 "_s + QDir::toNativeSeparators(o.books));
        return kUsageOrFile;
    }

    PileBatchOptions batch;
    batch.keepRecords = !o.books.isEmpty() && !input->books;
    batch.threads = Workers(o.threads);
    const qsizetype total = qsizetype(piles.size());
    if (StderrIsTerminal() && total > 0)
        batch.progress = [total](qsizetype done) {
            std::fprintf(stderr, "\r%lld / %lld", static_cast<long long>(done),
                         static_cast<long long>(total));
            if (done == total) std::fputs("\n", stderr);
        };
    const std::vector<PileResult> results = ComputePileBatch(piles, batch);

    int refused = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        if (results[i].computed) continue;
        ++refused;
        const PileInput& pile = piles[i];
        Error(Located(o.input, pile.errorLine > 0 ? pile.errorLine : pile.line, results[i].message));
    }

    const WriteResult written = WriteCsvFile(
        o.output, total + 1,
        [&](qsizetype i) {
            return i == 0 ? PileResultColumns() : PileResultRow(piles[size_t(i - 1)], results[size_t(i - 1)]);
        },
        o.encoding);
    if (!written.ok()) {
        Error(written.error);
        Finish(kUsageOrFile);
    }

    if (!o.books.isEmpty()) {
        // A project's books are the ones it rebuilds, with the time texts it keeps.
        const CalculationBookLines books = input->books ? *input->books : BooksOfPiles(results, FooterTime());
        if (books.pileCount == 0) {
            Error(u"没有算出的桩，计算书未写出"_s);
        } else {
            for (const auto& [name, lines] :
                 {std::pair{kTextBookFileName, &books.text}, std::pair{kTableBookFileName, &books.table}}) {
                const WriteResult book =
                    WriteLinesFile(FilePathIn(o.books, QString::fromUtf16(name)), *lines);
                if (!book.ok()) {
                    Error(book.error);
                    Finish(kUsageOrFile);
                }
            }
        }
    }
    Finish(refused > 0 ? kSomeRefused : kAllComputed);
}

// The ranges grid, the main screen every candidate is built on, and for a project file the
// Ra window it keeps (row 9 of the ranges grid).
struct OptimizeInput {
    RangeTexts ranges;
    MainScreenSettings screen;
    std::optional<std::pair<QString, QString>> window;
};

std::optional<OptimizeInput> ReadOptimizeInput(const QString& path) {
    OptimizeInput input;
    if (IsProjectFile(path)) {
        const ProjectReading reading = ReadProjectFile(path);
        if (!reading.ok()) {
            Error(reading.error);
            return std::nullopt;
        }
        // The project's main screen as it stands once the file is opened. The enumeration sets
        // one layer, automatic interpolation and the strength basis, which leave row 0, the
        // coefficient and the precision as they are.
        const ProjectDocument& document = *reading.document;
        const CapacityRequest& screen = document.screen.request;
        if (!screen.layers.empty()) input.screen.row0 = screen.layers.front();
        input.screen.row0[ColumnSlot(LayerColumn::Layer)] = u"1"_s;
        input.screen.coefficientOn = screen.coefficientOn;
        input.screen.coefficientText = screen.coefficientText;
        input.screen.precision = screen.precision;
        // A project always holds the eight rows of ranges: the screen's defaults when it was
        // saved before the optimization screen was used. They are read as "计算" reads them,
        // so empty rows are refused with the screen's message; no defaults stand in for them.
        input.ranges = document.optimization.ranges;
        const OptimizationInputs& o = document.optimization;
        if (!o.raMinText.trimmed().isEmpty() || !o.raMaxText.trimmed().isEmpty())
            input.window = std::pair{o.raMinText, o.raMaxText};
        return input;
    }
    const CsvReading csv = ReadCsvFile(path);
    if (!csv.ok()) {
        Error(Located(path, csv.errorLine, csv.error));
        return std::nullopt;
    }
    const RangesFileReading file = ReadRangesCsv(csv.records);
    if (!file.ok()) {
        Error(Located(path, file.errorLine, file.error));
        return std::nullopt;
    }
    input.ranges = file.texts;
    input.screen = StartMainScreenSettings();
    return input;
}

// The candidates evaluated on the workers, the count shown on stderr while they run when it
// is a terminal, in the optimization screen's words.
EnumerationResult Enumerate(const OptimizationRanges& ranges, const MainScreenSettings& screen, int threads) {
    JobControl control;
    ProgressWatcher watcher(control, [](qint64 done, qint64 total) {
        Print(stderr, u"\r"_s + EnumerationProgressText(done, total), false);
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

int Optimize(const Options& o) {
    // The Ra window of "筛选": --filter, else the one a project file keeps, else none.
    std::optional<std::pair<QString, QString>> window;
    if (!o.filter.isNull()) {
        const QStringList bounds = o.filter.split(u',');
        if (bounds.size() != 2) {
            Error(u"--filter 应为 MIN,MAX（Ra 的下限和上限，kN）"_s);
            return kUsageOrFile;
        }
        window = std::pair{bounds[0].trimmed(), bounds[1].trimmed()};
    }
    const std::optional<OptimizeInput> input = ReadOptimizeInput(o.input);
    if (!input) return kUsageOrFile;
    const bool windowOfProject = !window && input->window;
    if (windowOfProject) window = input->window;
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

    EnumerationResult result = Enumerate(*reading.ranges, input->screen, o.threads);
    const bool stopped = result.end == EnumerationResult::End::Stopped;
    const std::optional<CapacityStop> stop = result.stop;
    CandidateTableModel full, filtered;
    SortState sort;
    AppState app;
    const EnumerationOutcome outcome = FinishEnumeration(result, full, filtered, sort);
    if (stopped && stop) Error(Located(o.input, 0, stop->message));
    Error(outcome.message);

    bool filteredShown = false;
    if (window) {
        if (!outcome.enableFilterAndSave) {
            Error(u"没有可筛选的候选桩，未筛选"_s);
        } else {
            const ListActionOutcome filter =
                FilterCandidateList(full, window->first, window->second, filtered, sort, app);
            if (!filter.showFiltered) {
                Error(windowOfProject ? Located(o.input, 0, u"筛选 Ra(kN)："_s + filter.message)
                                      : u"--filter: "_s + filter.message);
                Finish(kUsageOrFile);
            }
            filteredShown = true;
            Error(filter.message);
        }
    }
    const CandidateTableModel& visible = filteredShown ? filtered : full;
    const WriteResult written = WriteCandidateListCsv(o.output, visible, o.encoding);
    if (!written.ok()) {
        Error(written.error);
        Finish(kUsageOrFile);
    }
    if (!o.textFile.isEmpty()) {
        const std::optional<CandidateFileKind> kind =
            CandidateListToSave(!filteredShown, full.rowCount(), filteredShown, filtered.rowCount());
        if (!kind) {
            Error(u"列表为空，表格文件未写出"_s);
        } else {
            const QString footer = FooterTime();
            const WriteResult text =
                WriteLinesFile(o.textFile, CandidateFileLineCount(visible),
                               [&](qsizetype i) { return CandidateFileLineAt(visible, *kind, footer, i); });
            if (!text.ok()) {
                Error(text.error);
                Finish(kUsageOrFile);
            }
        }
    }
    Finish(stopped ? kSomeRefused : kAllComputed);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"ormolan-cli"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(ORMOLAN_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Bearing capacity of rock-socketed bored piles (JGJ/T 72-2017) for files.\n\n"
        "Commands:\n"
        "  compute PILES -o RESULTS.csv [--books DIR]\n"
        "      PILES: CSV, one row per rock layer, columns\n"
        "      "
        "pile,section,d,c,mode,basis,coefficient,precision,layer,lr,weathering,integrity,kv,frk,qpr,qsir\n"
        "      or a project file (.ormolan): the piles of its calculation books, named ZH1, ZH2, ...;\n"
        "      --books then writes the books the project holds, as the window would save them.\n"
        "      RESULTS: pile,Qu,Ra,end_share,beyond,message (one row per pile)\n"
        "  optimize RANGES -o CANDIDATES.csv [--filter MIN,MAX] [--text FILE]\n"
        "      RANGES: CSV option,min,max,step with the rows of the optimization ranges,\n"
        "      or a project file (.ormolan): its ranges on its main screen, the list filtered by\n"
        "      the Ra window it keeps (none when both are empty); --filter replaces that window,\n"
        "      --filter 0,0 keeps every candidate. Empty or bad ranges are refused, as \"计算\"\n"
        "      refuses them: no default ranges are put in their place.\n\n"
        "Large inputs are computed on every core: ORMOLAN_THREADS=N or --threads N sets the number\n"
        "of worker threads. While the work goes on, a count is shown on stderr when it is a terminal.\n\n"
        "Exit status: 0 every pile computed, 1 some refused, 2 usage error or unreadable file."_s);
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption output({u"o"_s, u"output"_s}, u"The CSV file to write."_s, u"FILE"_s);
    const QCommandLineOption books(u"books"_s, u"compute: write the two calculation books into DIR."_s,
                                   u"DIR"_s);
    const QCommandLineOption encoding(
        u"encoding"_s, u"Encoding of the CSV written: utf-8 (default) or gbk."_s, u"NAME"_s, u"utf-8"_s);
    const QCommandLineOption filter(
        u"filter"_s,
        u"optimize: keep the candidates with MIN <= Ra <= MAX (kN), as \"筛选\" does; 0 does not "
        "bound."_s,
        u"MIN,MAX"_s);
    const QCommandLineOption text(u"text"_s, u"optimize: also write the list as the GBK table file."_s,
                                  u"FILE"_s);
    const QCommandLineOption threads(
        u"threads"_s,
        u"Worker threads (default: ORMOLAN_THREADS, else one per core); the results do not depend on it."_s,
        u"N"_s);
    parser.addOptions({output, books, encoding, filter, text, threads});
    parser.addPositionalArgument(u"command"_s, u"compute or optimize"_s);
    parser.addPositionalArgument(u"input"_s, u"PILES or RANGES (CSV or .ormolan)"_s);

    const auto usage = [&](const QString& message) {
        Error(u"ormolan-cli: "_s + message);
        Error(u"Try 'ormolan-cli --help'."_s);
        return kUsageOrFile;
    };
    if (!parser.parse(QCoreApplication::arguments())) return usage(parser.errorText());
    if (parser.isSet(helpOption) || parser.isSet(u"help-all"_s)) {
        Print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(versionOption)) {
        Print(stdout, u"ormolan-cli "_s + QCoreApplication::applicationVersion());
        return 0;
    }

    const QStringList args = parser.positionalArguments();
    if (args.size() != 2) return usage(u"expected a command and one input file"_s);
    Options o;
    o.command = args[0];
    o.input = args[1];
    if (o.command != u"compute"_s && o.command != u"optimize"_s)
        return usage(u"unknown command '"_s + o.command + u"'"_s);
    if (!parser.isSet(output)) return usage(u"-o FILE is required"_s);
    o.output = parser.value(output);
    const QString encodingName = parser.value(encoding).toLower();
    if (encodingName == u"gbk"_s)
        o.encoding = TextEncoding::Gbk;
    else if (encodingName != u"utf-8"_s && encodingName != u"utf8"_s)
        return usage(u"--encoding must be utf-8 or gbk"_s);
    if (parser.isSet(threads)) {
        bool number = false;
        o.threads = parser.value(threads).toInt(&number);
        if (!number || o.threads < 1) return usage(u"--threads must be a positive number"_s);
    }
    if (o.command == u"compute"_s) {
        if (parser.isSet(filter) || parser.isSet(text))
            return usage(u"--filter and --text belong to optimize"_s);
        if (parser.isSet(books)) o.books = parser.value(books);
        return Compute(o);
    }
    if (parser.isSet(books)) return usage(u"--books belongs to compute"_s);
    if (parser.isSet(filter)) o.filter = parser.value(filter);
    if (parser.isSet(text)) o.textFile = parser.value(text);
    return Optimize(o);
}
