#pragma once
// What the commands of ormolan-cli share: the options, the messages on stderr, the input
// read once and bounded, and the output files written all or none.

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "book/bookfile.h"
#include "book/csv.h"
#include "book/pilebatch.h"
#include "book/projectinfo.h"
#include "project/projectfile.h"
#include "workspace/ground.h"

namespace ormolan::cli {

inline constexpr int kAllComputed = 0;
inline constexpr int kSomeRefused = 1;
inline constexpr int kUsageOrFile = 2;

// The options of a run, as given on the command line.
struct Options {
    QString command;
    QString input;  // "-" is standard input
    QString output;
    QString books;
    QString project;            // compute: the project file of the computed piles
    QString strata, boreholes;  // compute, report: the ground of the placed piles
    std::optional<QString> filter;
    std::optional<QString> piles;  // report: the names of the piles, comma-separated (quoted where need be)
    std::optional<QString> pilesFile;  // report: a file of the names, one a line
    QString info;                      // compute, report: the project information file (--info FILE.json)
    QString textFile;
    // design: the settings that replace the input's (the project's, else the defaults).
    std::optional<QString> diameters, step, socketMax, cost;
    TextEncoding encoding = TextEncoding::Utf8;
    InputEncoding inputEncoding = InputEncoding::Detect;
    int threads = 0;  // 0: ORMOLAN_THREADS, else every core
};

// A command: its name, its use in a line, what it does in a line and in more, the options of
// its own (long names), what runs it, and the columns its input takes (for its help). A new
// command is a file with its Run function and one entry in Commands().
struct Command {
    QString name;
    QString synopsis;  // "compute PILES -o RESULTS.csv [--books DIR] ..."
    QString summary;
    QString details;
    QStringList ownOptions;
    int (*run)(const Options&);
    QString (*columns)();
    QString exitStatus = {};  // the command's own exit statuses, where they are not compute's
};
const std::vector<Command>& Commands();
// The help's table of the columns of a pile list (from PileListColumnTable) and of the
// optimization ranges, each column with an example.
QString PileColumnsHelp();
QString RangeColumnsHelp();
// The design table's columns with an example run, then the pile list's.
QString DesignColumnsHelp();

int RunCompute(const Options& options);
int RunOptimize(const Options& options);
int RunReport(const Options& options);
int RunDesign(const Options& options);

// The application the command needs: the report lays out text and needs Qt Gui (on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise); the others Qt Core alone.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv);

// The piles of a compute input (a pile list or a project file, named as compute names them)
// and the project information: a project's, its fields replaced by those of --info where it is
// given (a pile list's is empty but for --info); for a project also its piles as its reading
// computed them (one per pile); nothing after printing why it cannot be read.
struct PileSource {
    std::vector<PileInput> piles;
    ProjectInfo info;
    std::vector<ComputedPile> computed;
    // Where each placed pile stands (null for a pile typed by hand), and the ground.
    std::vector<std::shared_ptr<const PileOnGround>> onGround;
    GroundTexts ground;
    std::optional<ProjectDocument> document;  // the input's project, when it is one
};
std::optional<PileSource> ReadPiles(const Options& options);

// ---- the ground ----------------------------------------------------------------------------

// The strata and the boreholes of --strata and --boreholes, read and checked; nothing after
// printing the fault, on its file's line.
std::optional<GroundTexts> ReadGroundFiles(const Options& options);
// Each placed pile derived on `ground` on the workers: its request becomes the governing
// borehole's, or its error is the refusal (also without a ground). Where each stands.
std::vector<std::shared_ptr<const PileOnGround>> PlacePiles(std::vector<PileInput>& piles,
                                                            const std::optional<Ground>& ground, int threads);
// One placed pile (not refused yet) derived so, on any thread.
std::shared_ptr<const PileOnGround> PlacePile(PileInput& pile, const std::optional<Ground>& ground);
// The results' columns of placed piles: borehole (the governing one), length, tip_level, hr.
const QStringList& PlacementResultColumns();
QStringList PlacementResultCells(const PileOnGround* ground);
// The message of a placed pile with its boreholes' depth hints after it.
QString WithHints(const QString& message, const PileOnGround* ground);

// ---- messages ----------------------------------------------------------------------------

void Print(FILE* stream, const QString& text, bool line = true);
void Error(const QString& text);
// "FILE: message" or "FILE:LINE: message".
QString Located(const QString& file, int line, const QString& message);
// A refused pile on stderr: "FILE:LINE: 桩P3 message", the line that of the row the refusal
// names (a rock or soil row), else that of the pile's first row.
QString RefusedPile(const QString& file, const PileInput& pile, const PileResult& result);
// Ends the program once its files are complete and closed, without freeing the memory one
// allocation at a time (a large list leaves millions of texts).
[[noreturn]] void Finish(int status);
bool StderrIsTerminal();
// The footer line "计算时间：..." of the books and the candidate files, in the user's locale.
QString FooterTime();
// The workers of --threads, else of ORMOLAN_THREADS, else one per core.
int Workers(int threads);
// Installs the Chinese texts of Qt's own messages (the command-line parser's, and the file
// errors where Qt's translation is installed).
void InstallChineseTexts();

// ---- input -------------------------------------------------------------------------------

// The most that is read from an input, far above any real pile list (a million rock-layer
// rows take about 60 MB).
inline constexpr qint64 kMaxInputBytes = 128LL * 1024 * 1024;
inline constexpr char16_t kMaxInputText[] = u"128 MB";

// Reads `path` ("-": standard input), a file, a pipe or a device alike, once and at most
// kMaxInputBytes; a project file is known by its suffix or by a text that opens with a
// JSON object.
struct InputReading {
    bool project = false;
    bool byPath = false;  // a project file read by ReadProject from its path
    QByteArray bytes;
    QString error;  // the message, naming the file
    bool ok() const { return error.isEmpty(); }
};
InputReading ReadInput(const QString& path, int workers = 1);  // workers: see ReadFileBounded
// The project information of --info FILE.json over `base` (project/projectfile.h,
// ProjectInfoFromJson); nothing after printing why the file cannot be read or what it holds
// wrong, naming the file.
std::optional<ProjectInfo> ReadInfoFile(const QString& path, const ProjectInfo& base);
// The project of an input that is one, read as the window opens it; the message names the
// file ("无法打开文件 /path/工程一.ormolan：...").
ProjectReading ReadProject(const QString& path, const InputReading& input);

// The CSV records of the bytes, decoded as the user says or as ParseCsv finds, read by
// `read` (records to a pile list or the ranges). Where the bytes read as UTF-8 and as GBK
// alike ("圆桩" in GBK is the UTF-8 "Բ׮") and the UTF-8 reading leaves names unrecognised
// (`unrecognised` of it above 0: the header, an item name), the GBK reading is taken when it
// leaves fewer.
template <class R, class Read, class Unrecognised>
std::pair<CsvReading, R> ReadCsvAs(const QByteArray& bytes, InputEncoding encoding, Read read,
                                   Unrecognised unrecognised) {
    CsvReading csv = ParseCsv(bytes, encoding);
    if (!csv.ok()) return {std::move(csv), R{}};
    R result = read(csv.records);
    if (encoding != InputEncoding::Detect || csv.encoding != TextEncoding::Utf8 ||
        unrecognised(result) == 0 || !ReadsAsUtf8AndGbk(bytes))
        return {std::move(csv), std::move(result)};
    CsvReading gbk = ParseCsv(bytes, InputEncoding::Gbk);
    if (gbk.ok()) {
        R other = read(gbk.records);
        if (unrecognised(other) < unrecognised(result)) return {std::move(gbk), std::move(other)};
    }
    return {std::move(csv), std::move(result)};
}

// ---- output ------------------------------------------------------------------------------

// The files of one run, written all or none: each is written whole into a file with no name
// beside its place (StagedFiles), and only when every one is written are they put in place
// (standard output first, for "-"), so a failure, or a kill, leaves every old file as it was
// and no temporary behind. A file that cannot be written says why and none is put in place.
class OutputFiles {
  public:
    OutputFiles() = default;
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;

    // Writes the file for `path` ("-": standard output) with `write`, given the path to write
    // to. False after printing the reason, which names `path`; `beforeFailure` (may be empty)
    // runs before it is printed.
    bool stage(const QString& path, const std::function<WriteResult(const QString& target)>& write,
               const std::function<void()>& beforeFailure = {});
    // Puts every written file in place. False after printing the reason.
    bool commit();

  private:
    StagedFiles staged_;
    QString standardOutput_;  // the path the bytes for standard output were staged for
};

// The outputs of a run, each under the option that names it ("-o", "--project", ...), and
// its input: the message when two of them are one file ("-o 与 --project 是同一个文件") or one
// would replace the input ("输出会覆盖输入文件"), empty when none. Two paths are one file when
// they name the same file (through links, or as hard links of it) or the same place.
struct NamedOutput {
    QString option;
    QString path;
};
QString SameFileRefusal(const std::vector<NamedOutput>& outputs, const QString& input);
// The outputs the options of a run name: -o, the two books of --books, --project, --text.
std::vector<NamedOutput> OutputsOf(const Options& options);
// SameFileRefusal of the run's outputs, said on stderr: false when there is one.
bool OutputsAreDistinct(const Options& options);

// Why a file cannot be written at `path` before any byte is written: a folder or device in
// its place, or a parent that is missing or is a file ("“/a/b” 是一个文件，不是文件夹").
// Empty when it may be written.
QString OutputRefusal(const QString& path);

}  // namespace ormolan::cli
