#pragma once
// The project file (*.ormolan): everything a job holds, as texts, in one JSON document.
//
// The main screen's inputs, the piles of the calculation books, the optimization ranges and
// the project information. A pile is kept as the request it was computed from (with its
// precision) and the time text it printed; the books are rebuilt from the piles by the same
// compute and book functions that built them, line for line.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "book/bookfile.h"
#include "book/bookset.h"
#include "book/pileentry.h"
#include "book/pilerecord.h"
#include "book/projectinfo.h"
#include "optimize/loaddesign.h"
#include "optimize/ranges.h"
#include "screen/capacityrequest.h"
#include "screen/screentranscript.h"
#include "work/workers.h"
#include "workspace/ground.h"

namespace ormolan {

inline constexpr char kProjectFormat[] = "ormolan-project";
// Version 2 adds the piles' names and the pile the main screen is changing; a file that has
// neither is written as version 1, as before.
inline constexpr int kProjectVersion = 2;
inline constexpr char16_t kProjectSuffix[] = u".ormolan";
// The largest project file this program reads, and so the largest it writes: a file that
// could not be opened again is never written. 256 MB is about 450,000 two-layer piles.
inline constexpr qint64 kMaxProjectFileBytes = 256LL * 1024 * 1024;
inline constexpr char16_t kMaxProjectFileText[] = u"256 MB";

// A request of one layer whose cells are empty but the layer number "1".
inline CapacityRequest OneLayerRequest() {
    CapacityRequest request;
    request.layers.push_back({QStringLiteral("1")});
    return request;
}

// The main screen's inputs. `request` holds what the compute action reads (section 0..2,
// the two size texts, mode, basis, the coefficient switch and text, precision, and one row
// of the texts of columns 0..7 per layer: the layer count is request.layers.size(), 1..9).
struct ScreenInputs {
    CapacityRequest request = OneLayerRequest();
    bool expanded = false;       // cbt_kuozhanbiaoge shows "折叠"
    bool basisUnlocked = false;  // cbb_chazhiyiju unlocked by a double click on lb_chazhiyiju
    QJsonObject otherFields{};   // fields of "screen" this program does not know, kept as read
};

// The optimization screen's inputs: columns 1..3 of rows 0..7 of Grid1_Youhuaxuanxiang and
// the Ra window of row 9 (columns 1 and 2).
struct OptimizationInputs {
    RangeTexts ranges = RangeTextsOf(RangeGridDefaults());
    QString raMinText = RangeGridDefaults()[9][1];
    QString raMaxText = RangeGridDefaults()[9][2];
    QJsonObject otherFields{};  // fields of "optimization" this program does not know

    bool operator==(const OptimizationInputs&) const = default;
};

// The settings of the design for the load (按荷载设计), as their fields hold them. The file
// holds them only when one differs from the defaults, so older files keep their bytes.
struct DesignInputs {
    LoadDesignTexts texts = DefaultLoadDesignTexts();
    QJsonObject otherFields{};  // fields of "design" this program does not know

    bool operator==(const DesignInputs&) const = default;
};

struct ProjectDocument {
    ScreenInputs screen;
    std::vector<BookPileEntry> piles;  // in book order: piles[i] is ZH(i+1)
    // The time text of both books' footers. It is the last added pile's time, also after
    // piles were removed (the footers keep their time then).
    QString footerTime;
    int unsavedBooks = 0;  // the unsaved books (BookSet) of the pile list
    int editingPile = 0;   // the pile the main screen is changing ("正在修改"), from 1; 0 none
    // The strata and the boreholes the placed piles stand on (written only when given).
    GroundTexts ground;
    OptimizationInputs optimization;
    ProjectInfo info;
    DesignInputs design;
    // Fields this program does not know, kept as read and written back: of the top level,
    // of "books" and of "projectInfo" (those of the screen, the optimization and each pile
    // are kept with them).
    QJsonObject otherFields;
    QJsonObject otherBooks;
    QJsonObject otherInfo;

    bool operator==(const ProjectDocument& other) const;
};

bool SameRequest(const CapacityRequest& a, const CapacityRequest& b);
// The version a document is written as: 2 when a pile has a name of its own or the main
// screen changes a pile, else 1.
int ProjectVersionOf(const ProjectDocument& document);

// The book record of a successful compute of `request`, with the grid rows the outcome
// leaves (as the main screen's grid holds them).
PileRecord BookPileRecord(const CapacityRequest& request, const CapacityOutcome& outcome);

// Both books and their state rebuilt from the document's piles, or the reason they cannot
// be (a pile whose request no longer computes).
struct RebuiltBooks {
    int pileCount = 0;
    BookSet unsaved;  // the document's unsaved books (none when it has no piles)
    QStringList table;
    QStringList text;
    std::vector<ComputedPile> piles;  // each pile as its compute left it, in book order
    // Where each pile stands (derived anew on the file's ground), null for one typed by hand.
    std::vector<std::shared_ptr<const PileOnGround>> onGround;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
// `control` (may be null) counts the piles rebuilt (its total set to theirs); asked to stop,
// no further block begins and the books are refused ("已停止").
// BookLines::Left: the piles only, the books' lines not made (what makes a pile list makes
// them when they are shown; a long list does not hold them).
enum class BookLines { Made, Left };
RebuiltBooks RebuildBooks(const ProjectDocument& document, JobControl* control = nullptr,
                          BookLines lines = BookLines::Made);

// The file's text: UTF-8 (every character as itself, only the quote, the backslash, control
// characters and unpaired surrogates escaped), "format" and "version" first, the fields in
// the order of the file's field table, indented with a layer row on one line; or compact
// on one line (the recovery journal).
QByteArray ProjectFileBytes(const ProjectDocument& document);
QByteArray CompactProjectText(const ProjectDocument& document);
// The document as the JSON object of the file (its text, parsed).
QJsonObject ProjectToJson(const ProjectDocument& document);

// The compact texts of the parts of the file the recovery journal records one by one: the
// "screen" object, one pile of "books.piles", the fields of "books" but its piles, the
// "optimization" and "projectInfo" objects.
QByteArray ScreenText(const ScreenInputs& screen);
QByteArray PileText(const BookPileEntry& pile);
QByteArray BooksStateText(const ProjectDocument& document);
QByteArray OptimizationText(const OptimizationInputs& optimization);
QByteArray InfoText(const ProjectDocument& document);
// The "ground" object, compact; "null" when the document has none.
QByteArray GroundText(const ProjectDocument& document);
// The "design" object, or null when the settings are the defaults (the file leaves it out).
QByteArray DesignText(const ProjectDocument& document);

bool SamePile(const BookPileEntry& a, const BookPileEntry& b);

// A text as the file's writer writes it, in quotes.
QByteArray JsonString(const QString& text);

// The first text or index of the document that reading the file would refuse, worded as
// the reader words it ("第 2 根桩第 1 层第 2 列的文字含有控制字符"); empty when there is none.
QString ProjectFault(const ProjectDocument& document);

// Either a valid document (with its books, when read from bytes), or one message saying
// what is wrong.
struct ProjectReading {
    std::optional<ProjectDocument> document;
    RebuiltBooks books;
    QString error;
    // Recovering only: the texts of the screens' inputs that could not be kept (a control
    // character in a field), each named as the reader names it; they are read as empty.
    QStringList leftOut;
    bool ok() const { return document.has_value(); }
};

// How a bad text of a screen's input (the main screen, the optimization ranges, the project
// information) is met: a file is refused; a recovered state keeps the rest without it.
enum class InputTextFaults { Refuse, LeaveOut };

// Validates a whole JSON object of the file (after upgrading an older version) and reads it.
ProjectReading ProjectFromJson(const QJsonObject& object, InputTextFaults faults = InputTextFaults::Refuse);
// Parses and validates bytes and rebuilds the books from them: nothing is half read. The
// message names what is wrong ("第 3 根桩缺少字段 precision").
ProjectReading ParseProjectFile(const QByteArray& bytes, JobControl* control = nullptr,
                                BookLines lines = BookLines::Made);

// Reads the file at `path` whole (refused above kMaxProjectFileBytes before reading) and
// parses it. The message names the file: "无法打开文件 /path/工程一.ormolan：" + the reason.
// `control` (may be null) counts the piles rebuilt and can stop the reading.
ProjectReading ReadProjectFile(const QString& path, JobControl* control = nullptr,
                               BookLines lines = BookLines::Made);
// Why `bytes`, written for `document`, would not open again as that document: the reader
// refuses them, or reads another document ("写出的文件打开后与项目不同"); empty when they would.
QString ReadBackFault(const QByteArray& bytes, const ProjectDocument& document);
// Writes the document through the safe save: the old file stays whole on any failure, and
// bytes that would not open again as the same document are never written (ReadBackFault).
WriteResult WriteProjectFile(const QString& path, const ProjectDocument& document);

// The project information of a JSON object of its fields by their keys (the keys of
// "projectInfo" in the project file: {"projectName": "滨江花园二期", "designer": "王工"}), each
// a text; a field the object does not give keeps its value of `base`, a date is written in its
// one form ("2026-12-25", as the dialog keeps it). Refused, naming the key: a text that is not
// JSON, no object, a key of no field (the message lists the keys), a value that is no text, a
// text the project file cannot keep.
struct ProjectInfoReading {
    ProjectInfo info;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
ProjectInfoReading ProjectInfoFromJson(const QByteArray& bytes, const ProjectInfo& base = {});

}  // namespace ormolan
