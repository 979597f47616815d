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

#include "book/appstate.h"
#include "book/bookfile.h"
#include "book/pilerecord.h"
#include "book/projectinfo.h"
#include "calc/capacity.h"
#include "optimize/ranges.h"
#include "workspace/screentranscript.h"

namespace ormolan {

inline constexpr char kProjectFormat[] = "ormolan-project";
inline constexpr int kProjectVersion = 1;
inline constexpr char16_t kProjectSuffix[] = u".ormolan";
inline constexpr qint64 kMaxProjectFileBytes = 50LL * 1024 * 1024;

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
    bool expanded = false;  // cbt_kuozhanbiaoge shows "折叠"
};

// One pile of the calculation books: the request of its successful compute and the time text
// its footer carried when it entered the books.
struct BookPile {
    CapacityRequest request;
    QString timeText;
};

// The optimization screen's inputs: columns 1..3 of rows 0..7 of Grid1_Youhuaxuanxiang and
// the Ra window of row 9 (columns 1 and 2).
struct OptimizationInputs {
    RangeTexts ranges = RangeTextsOf(RangeGridDefaults());
    QString raMinText = RangeGridDefaults()[9][1];
    QString raMaxText = RangeGridDefaults()[9][2];

    bool operator==(const OptimizationInputs&) const = default;
};

struct ProjectDocument {
    ScreenInputs screen;
    std::vector<BookPile> piles;  // in book order: piles[i] is ZH(i+1)
    // The time text of both books' footers. It is the last added pile's time, also after
    // piles were removed (the footers keep their time then).
    QString footerTime;
    int unsavedBooks = 0;  // AppState::UnsavedBooks of the books
    OptimizationInputs optimization;
    ProjectInfo info;
    QJsonObject otherInfo;  // fields of "projectInfo" this program does not know, kept as read

    bool operator==(const ProjectDocument& other) const;
};

bool SameRequest(const CapacityRequest& a, const CapacityRequest& b);

// Keep the document's books in step with the window's: after AddPileToBooks added the pile
// computed from `request` with `timeText`, and after RemoveLastPile. `state` is the books'
// state after the change.
void NotePileAdded(ProjectDocument& document, const CapacityRequest& request, const QString& timeText,
                   const AppState& state);
void NoteLastPileRemoved(ProjectDocument& document, const AppState& state);

// The book record of a successful compute of `request`, with the grid rows the outcome
// leaves (as the main screen's grid holds them).
PileRecord BookPileRecord(const CapacityRequest& request, const CapacityOutcome& outcome);

// Both books and their state rebuilt from the document's piles, or the reason they cannot
// be (a pile whose request no longer computes).
struct RebuiltBooks {
    AppState state;  // PileCount and UnsavedBooks; SaveTarget 0
    QStringList table;
    QStringList text;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
RebuiltBooks RebuildBooks(const ProjectDocument& document);

// The members of the file's JSON object.
QJsonObject ScreenToJson(const ScreenInputs& screen);
QJsonObject PileToJson(const BookPile& pile);
QJsonObject OptimizationToJson(const OptimizationInputs& optimization);
QJsonObject InfoToJson(const ProjectInfo& info, const QJsonObject& otherInfo);

// The document as the JSON object of the file, and the file's bytes: UTF-8, "format" and
// "version" first, indented (a layer row on one line), or compact on one line.
QJsonObject ProjectToJson(const ProjectDocument& document);
QByteArray ProjectFileBytes(const ProjectDocument& document);
QByteArray CompactProjectText(const ProjectDocument& document);

// The first text or index of the document that reading the file would refuse, worded as
// the reader words it ("第 2 根桩第 1 层第 2 列的文字含有控制字符"); empty when there is none.
QString ProjectFault(const ProjectDocument& document);

// Either a valid document (with its books, when read from bytes), or one message saying
// what is wrong.
struct ProjectReading {
    std::optional<ProjectDocument> document;
    RebuiltBooks books;
    QString error;
    bool ok() const { return document.has_value(); }
};

// Validates a whole JSON object of the file (after upgrading an older version) and reads it.
ProjectReading ProjectFromJson(const QJsonObject& object);
// Parses and validates bytes and rebuilds the books from them: nothing is half read. The
// message names what is wrong ("第 3 根桩缺少字段 precision").
ProjectReading ParseProjectFile(const QByteArray& bytes);

// Reads the file at `path` whole (refused above kMaxProjectFileBytes before reading) and
// parses it. The message names the file: "无法打开文件 /path/工程一.ormolan：" + the reason.
ProjectReading ReadProjectFile(const QString& path);
// Writes the document through the safe save: the old file stays whole on any failure.
WriteResult WriteProjectFile(const QString& path, const ProjectDocument& document);

}  // namespace ormolan
