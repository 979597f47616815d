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
    std::optional<QString> piles;  // report: the names of the piles, comma-separated
    QString info;                  // compute, report: the project information file (--info FILE.json)
    QString textFile;
    TextEncoding encoding = TextEncoding::Utf8;
    InputEncoding inputEncoding = InputEncoding::Detect;
    int threads = 0;  // 0: ORMOLAN_THREADS, else every core
};

// A command: its name, its lines in the help, the options of its own (long names), and what
// runs it. A new command is a file with its Run function and one entry in Commands().
struct Command {
    QString name;
    QString help;
    QStringList ownOptions;
    int (*run)(const Options&);
};
const std::vector<Command>& Commands();

int RunCompute(const Options& options);
int RunOptimize(const Options& options);
int RunReport(const Options& options);

// The application the command needs: the report lays out text and needs Qt Gui (on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise); the others Qt Core alone.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv);

// The piles of a compute input (a pile list or a project file, named as compute names them)
// and the project information: a project's, its fields replaced by those of --info where it is
// given (a pile list's is empty but for --info); nothing after printing why it cannot be read.
struct PileSource {
    std::vector<PileInput> piles;
    ProjectInfo info;
    // Where each placed pile stands (null for a pile typed by hand), and the ground.
    std::vector<std::shared_ptr<const PileOnGround>> onGround;
    GroundTexts ground;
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
InputReading ReadInput(const QString& path);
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

// The files of one run, written all or none: each is first written whole into a temporary
// file beside its place, and only when every one is written are they put in place (a
// rename each). A file that cannot be written says why and none is put in place.
class OutputFiles {
  public:
    OutputFiles() = default;
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;
    ~OutputFiles();  // removes the temporary files not put in place

    // Writes the file for `path` with `write`, given the path to write to. False after
    // printing the reason, which names `path`.
    bool stage(const QString& path, const std::function<WriteResult(const QString& target)>& write);
    // Puts every written file in place. False after printing the reason.
    bool commit();

  private:
    struct Staged {
        QString path, temporary;
    };
    std::vector<Staged> staged_;
};

// Why a file cannot be written at `path` before any byte is written: a folder or device in
// its place, or a parent that is missing or is a file ("“/a/b” 是一个文件，不是文件夹").
// Empty when it may be written.
QString OutputRefusal(const QString& path);

}  // namespace ormolan::cli
