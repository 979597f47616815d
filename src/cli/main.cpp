// ormolan-cli: the main screen's compute and the optimization screen's enumeration for
// files, on the same core as the window.

#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <cstdio>
#include <cstdlib>

#include "book/bookfile.h"
#include "book/books.h"
#include "book/csv.h"
#include "book/pilebatch.h"
#include "optimize/candidatecsv.h"
#include "optimize/candidatefile.h"
#include "optimize/enumeration.h"
#include "optimize/listactions.h"
#include "optimize/ranges.h"
#include "ormolan/version.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kAllComputed = 0;
constexpr int kSomeRefused = 1;
constexpr int kUsageOrFile = 2;

void Print(FILE* stream, const QString& text) {
    const QByteArray bytes = (text + u'\n').toUtf8();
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

QString FooterTime() {
    return BookFooterTime(QDateTime::currentDateTime(), QLocale::system());
}

int Compute(const Options& o) {
    const CsvReading csv = ReadCsvFile(o.input);
    if (!csv.ok()) {
        Error(Located(o.input, csv.errorLine, csv.error));
        return kUsageOrFile;
    }
    const PileListReading list = ReadPileList(csv.records);
    if (!list.ok()) {
        Error(Located(o.input, list.errorLine, list.error));
        return kUsageOrFile;
    }

    if (!o.books.isEmpty() && !QDir().mkpath(o.books)) {
        Error(u"无法创建文件夹 "_s + QDir::toNativeSeparators(o.books));
        return kUsageOrFile;
    }

    PileBatchOptions batch;
    batch.keepRecords = !o.books.isEmpty();
    batch.threads = o.threads;
    const qsizetype total = qsizetype(list.piles.size());
    if (StderrIsTerminal() && total > 0)
        batch.progress = [total](qsizetype done) {
            std::fprintf(stderr, "\r%lld / %lld", static_cast<long long>(done),
                         static_cast<long long>(total));
            if (done == total) std::fputs("\n", stderr);
        };
    const std::vector<PileResult> results = ComputePileBatch(list.piles, batch);

    int refused = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        if (results[i].computed) continue;
        ++refused;
        const PileInput& pile = list.piles[i];
        Error(Located(o.input, pile.errorLine > 0 ? pile.errorLine : pile.line, results[i].message));
    }

    const WriteResult written = WriteCsvFile(
        o.output, total + 1,
        [&](qsizetype i) {
            return i == 0 ? PileResultColumns()
                          : PileResultRow(list.piles[size_t(i - 1)], results[size_t(i - 1)]);
        },
        o.encoding);
    if (!written.ok()) {
        Error(written.error);
        Finish(kUsageOrFile);
    }

    if (!o.books.isEmpty()) {
        const CalculationBookLines books = BooksOfPiles(results, FooterTime());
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

int Optimize(const Options& o) {
    QString filterMin, filterMax;
    if (!o.filter.isNull()) {
        const QStringList bounds = o.filter.split(u',');
        if (bounds.size() != 2) {
            Error(u"--filter 应为 MIN,MAX（Ra 的下限和上限，kN）"_s);
            return kUsageOrFile;
        }
        filterMin = bounds[0].trimmed();
        filterMax = bounds[1].trimmed();
    }
    const CsvReading csv = ReadCsvFile(o.input);
    if (!csv.ok()) {
        Error(Located(o.input, csv.errorLine, csv.error));
        return kUsageOrFile;
    }
    const RangesFileReading file = ReadRangesCsv(csv.records);
    if (!file.ok()) {
        Error(Located(o.input, file.errorLine, file.error));
        return kUsageOrFile;
    }
    const RangesReading reading = ReadOptimizationRanges(file.texts);
    if (!reading.ok()) {
        Error(Located(o.input, 0, reading.error));
        return kUsageOrFile;
    }
    const qint64 count = CountCandidates(*reading.ranges);
    if (count > kMaxCandidates) {
        Error(Located(o.input, 0, TooManyCandidatesMessage(count)));
        return kUsageOrFile;
    }

    EnumerationResult result = EnumerateCandidates(*reading.ranges, StartMainScreenSettings());
    const bool stopped = result.end == EnumerationResult::End::Stopped;
    const std::optional<CapacityStop> stop = result.stop;
    CandidateTableModel full, filtered;
    SortState sort;
    AppState app;
    app.saveTarget = SaveTarget::OptimizationLists;
    const EnumerationOutcome outcome = FinishEnumeration(result, full, filtered, sort);
    if (stopped && stop) Error(Located(o.input, 0, stop->message));
    Error(outcome.message);

    bool filteredShown = false;
    if (!o.filter.isNull()) {
        if (!outcome.enableFilterAndSave) {
            Error(u"没有可筛选的候选桩，未筛选"_s);
        } else {
            const ListActionOutcome filter =
                FilterCandidateList(full, filterMin, filterMax, filtered, sort, app);
            if (!filter.showFiltered) {
                Error(u"--filter: "_s + filter.message);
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
        "      RESULTS: pile,Qu,Ra,end_share,beyond,message (one row per pile)\n"
        "  optimize RANGES -o CANDIDATES.csv [--filter MIN,MAX] [--text FILE]\n"
        "      RANGES: CSV option,min,max,step with the rows of the optimization ranges\n\n"
        "Exit status: 0 every pile computed, 1 some refused, 2 usage error or unreadable file."_s);
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption output({u"o"_s, u"output"_s}, u"The CSV file to write."_s, u"FILE"_s);
    const QCommandLineOption books(u"books"_s, u"compute: write the two calculation books into DIR."_s,
                                   u"DIR"_s);
    const QCommandLineOption encoding(
        u"encoding"_s, u"Encoding of the CSV written: utf-8 (default) or gbk."_s, u"NAME"_s, u"utf-8"_s);
    const QCommandLineOption filter(
        u"filter"_s, u"optimize: keep the candidates with MIN <= Ra <= MAX (kN)."_s, u"MIN,MAX"_s);
    const QCommandLineOption text(u"text"_s, u"optimize: also write the list as the GBK table file."_s,
                                  u"FILE"_s);
    const QCommandLineOption threads(u"threads"_s, u"compute: worker threads (default: one per core)."_s,
                                     u"N"_s);
    parser.addOptions({output, books, encoding, filter, text, threads});
    parser.addPositionalArgument(u"command"_s, u"compute or optimize"_s);
    parser.addPositionalArgument(u"input"_s, u"PILES or RANGES (CSV)"_s);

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
