#pragma once
// A list of piles from a spreadsheet, computed one by one exactly as the main screen
// computes them, and the books the window would keep for them.
//
// The list is in the long form, one row per rock layer, with the columns of kPileColumns:
// the pile-level cells (pile ... precision) are given on the first row of a pile and
// repeated or left empty on its other rows; a row whose pile cell differs from the row
// before starts the next pile.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "book/books.h"
#include "book/csv.h"
#include "book/pileentry.h"
#include "book/pilerecord.h"
#include "screen/capacityrequest.h"
#include "screen/resulttexts.h"
#include "work/workers.h"

namespace ormolan {

// The columns of the pile list, read in any order under these names (in any case); a column
// the header lacks reads as empty cells, its default, but for the required ones. A new
// column is one value here and one row of PileListColumnTable(), which the reader and the
// command line's help both go by.
enum class PileListColumn : int {
    // The pile.
    Pile,
    Section,
    D,
    C,
    Mode,
    Basis,
    Coefficient,
    Precision,
    // Each row.
    Layer,
    Lr,
    Weathering,
    Integrity,
    Kv,
    Frk,
    Qpr,
    Qsir,
    Name,
    Kind,
    // The checks, on any row of the pile.
    Nk,
    NkMax,
    N,
    Concrete,
    PsiC,
    Spiral,
    As,
    Steel,
    // A pile placed on the ground (workspace/ground.h derives its layers), on any row of it.
    Borehole,
    TopLevel,
    Bearing,
    Socket,
    TipLevel,
    // The second method (JGJ 94-2008), on any row of the pile.
    Method,
    Process,
    Count
};
// Where the cells of a column stand.
enum class ColumnLevel : quint8 {
    PileFirstRow,  // on the pile's first row, repeated or left empty on its others
    Row,           // each row of its own (a rock layer or a soil layer)
    PileAnyRow,    // on any row of the pile, the same wherever it is repeated
};
struct PileListColumnInfo {
    PileListColumn column;
    const char16_t* name;  // as the header names it: "frk"
    ColumnLevel level;
    bool required;            // the header must have it
    const char16_t* meaning;  // for the help
    const char16_t* example;  // a cell as the column takes it
};
// Every column, in the order of PileListColumn.
const std::vector<PileListColumnInfo>& PileListColumnTable();
// Beside the required columns, a pile needs the columns its mode and basis read on its rock
// rows (frk when it interpolates by the strength, qpr and qsir when it takes hand values, ...);
// without them it is refused naming them.

// The names of the columns pile .. qsir, in their usual order.
const QStringList& PileColumns();
// Column names of the results: "pile", "Qu", "Ra", "end_share", "beyond", "message", and
// with `checks` then "Qss", "Nk_ratio", "Nk_max_ratio", "body_capacity", "N_ratio", "checks",
// "conclusion", "hints" (without them the header stays as it is: scripts read it), and with
// `methods` then "Ra_jgj94", "zeta_r", "Ra_adopted", "method_adopted".
QStringList PileResultColumns(bool checks = false, bool methods = false);
// The optional columns of the pile list for the soil layers, the load and the pile body:
// "Nk", "Nk_max", "N", "concrete", "psi_c", "spiral", "As", "steel" (pile-level cells, on any
// row of their pile) and "kind" ("土" or "soil" for a soil row, whose lr is the thickness
// and qsir the qsis; empty or "岩" for a rock layer).
const QStringList& PileCheckColumns();
// The optional columns of a pile placed on the ground: "borehole" (names joined by ";"),
// "top_level", "bearing", "socket", "tip_level", pile-level cells on any row of their pile. A
// placed pile has no rock or soil rows of its own.
const QStringList& PilePlacementColumns();
// The optional pile-level columns of the second method: "method" (采用: jgjt72, jgj94 or min,
// or the list's names "JGJ/T 72-2017", "JGJ 94-2008", "两者取小"; empty: jgjt72) and "process"
// (成桩工艺: mud, dry or grouted, or 泥浆护壁, 干作业, 后注浆, or the list's names; empty: mud).
const QStringList& PileMethodColumns();

// One pile as read: its name, the line of its first row, and either the request the main
// screen would hold for it or the error that keeps it from being computed. Its name keeps the
// rule of the books (book/pilename.h) and is no earlier pile's.
struct PileInput {
    QString name;
    int line = 0;
    CapacityRequest request;
    QString error;                           // set when a row of the pile is not what the screen could hold
    int errorLine = 0;                       // the line of that row
    std::vector<int> layerLines, soilLines;  // the line of each rock row and each soil row
    // Set for a pile placed on the ground: its request holds no layers until they are derived.
    std::optional<PilePlacement> placement{};
};

struct PileListReading {
    std::vector<PileInput> piles;
    bool checkColumns = false;      // the header has a column of PileCheckColumns()
    bool methodColumns = false;     // the header has the column "method"
    bool placementColumns = false;  // the header has a column of PilePlacementColumns()
    QString error;  // a fault of the whole list (empty file, missing column): nothing is computed
    int errorLine = 0;
    bool ok() const { return error.isEmpty(); }
};

// Reads the records of a CSV file (the first is the header).
PileListReading ReadPileList(const std::vector<CsvRecord>& records);

// ReadPileList in its parts, for a reader that finds the piles' rows itself (book/pilelistindex.h):
// the header (the list's first record that is not blank), each pile's name as its rows give it,
// and each pile read from its rows.
struct PileListHeader {
    std::array<int, std::size_t(PileListColumn::Count)> places{};  // each column's field, -1 for none
    qsizetype size = 0;                                            // the header's fields
    bool checkColumns = false;
    bool methodColumns = false;
    bool placementColumns = false;
    QString error;  // a duplicate or missing column: nothing is read
    int errorLine = 0;
    bool ok() const { return error.isEmpty(); }
};
PileListHeader ReadPileListHeader(const CsvRecord& header);
// A record whose every field is blank, which the list skips.
bool IsBlankPileListRecord(const CsvRecord& record);
// The pile cell of a record, trimmed: a cell that differs from the last pile's name starts the
// next pile; an empty one continues it.
QString PileNameCell(const CsvRecord& record, const PileListHeader& header);
// A pile whose name is that of an earlier one, first seen on `line`: "桩名“P1”与第 3 行的桩相同".
QString EarlierPileNameFault(const QString& name, int line);
// The list's first row without a pile name: "pile 列为空：第一行须写出桩号".
QString UnnamedFirstPileFault();
// Reads one pile from its `count` records (blank ones among them are skipped): `pile` comes with
// its name and line and, where its name is refused (PileNameFault, EarlierPileNameFault,
// UnnamedFirstPileFault), that error. A pile that is not `named` (the list's unnamed first pile)
// does not read its first record.
void ReadPileRows(PileInput& pile, const PileListHeader& header, const CsvRecord* rows, qsizetype count,
                  bool named = true);

// What the main screen shows for one pile.
struct PileResult {
    bool computed = false;
    ResultTexts texts;  // Qu, Ra and the end share as the main screen shows them; empty when refused
    int beyondStandardCount = 0;
    QString message;            // the status line, or the refusal
    ChecksResult checks;        // when computed
    PileConclusion conclusion;  // when computed
    // What the pile's reader is told beside its conclusion: the refused inputs of its checks
    // and the socket-depth hint (the `hints` column, or a warning on stderr without it).
    QStringList hints;
    int line = 0;  // refused: the line of the row the refusal names (a rock or soil row), else 0
    // When computed and the pile adopts or compares JGJ 94-2008: its Ra and ζr where it
    // applies, else why not; and why it is beyond its table.
    struct Jgj94Cells {
        bool applies = false;
        double ra = 0, zetaR = 0;
        QString note;
    };
    std::optional<Jgj94Cells> jgj94;
    AdoptedCapacity adopted;           // when computed
    std::optional<ComputedPile> pile;  // with keepPile, when computed: its record named by the pile
};

// Computes one pile with ComputeCapacity, as "计算" does.
PileResult ComputePile(const PileInput& pile, bool keepPile);

struct PileBatchOptions {
    bool keepPiles = false;  // for the books, the pile list and the report
    int threads = 0;         // 0: WorkerCount() (ORMOLAN_THREADS, else one per core)
    // Called now and then on the calling thread with the number of piles done.
    std::function<void(qsizetype done)> progress;
    // Counts the piles computed (its total set to theirs); asked to stop, no further block of
    // piles begins and the piles not computed stay unset (computed false, no message).
    JobControl* control = nullptr;
};

// Every pile computed independently, the results in the order of the piles.
std::vector<PileResult> ComputePileBatch(const std::vector<PileInput>& piles,
                                         const PileBatchOptions& options = {});

// The results file's row for a pile: pile, Qu, Ra, end_share, beyond, message, and with
// `checks` Qss (empty unless the soil is counted), the ratios (empty where no load is given),
// the body capacity (empty where it cannot be found), "满足" or the failed checks joined by
// "；", the pile's conclusion ("不满足（Nk≤Ra）；合规") and its hints joined by "；"; with
// `methods` JGJ 94-2008's Ra and the ζr of its Qrk (empty where it is not evaluated or 不适用,
// the reason then in the message), the adopted Ra and "jgjt72" or "jgj94".
QStringList PileResultRow(const PileInput& pile, const PileResult& result, bool checks = false,
                          bool methods = false);

// The two books the window keeps after computing the piles in this order and naming them by
// the pile column (the refused ones add nothing), every footer carrying `timeText`.
CalculationBookLines BooksOfPiles(const std::vector<PileResult>& results, const QString& timeText);

// The table book as CSV rows for a spreadsheet: a header of its column names, then one row
// per pile with the values of its row in the book: the section name without the book's
// padding ("圆桩"), an empty cell where a size does not apply to the section (the book's "-"),
// the shares as numbers of percent ("24" under "极限侧阻占百分比(%)").
std::vector<QStringList> TableBookCsvRows(const QStringList& tableBook);
// "导出CSV" of the table book: those rows written with WriteCsvFile.
WriteResult WriteTableBookCsv(const QString& path, const QStringList& tableBook,
                              TextEncoding encoding = TextEncoding::Utf8);

}  // namespace ormolan
