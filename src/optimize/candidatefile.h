#pragma once
// The candidate table files: the visible candidate list as fixed-width text lines.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

#include "optimize/candidates.h"
#include "work/workers.h"

namespace ormolan {

enum class CandidateFileKind { AllCandidates, FilteredCandidates };

// "嵌岩桩优化计算原始结果(依据JGJT72-2017)_表格.txt" / "嵌岩桩优化计算筛选结果(依据JGJT72-2017)_表格.txt"
QString CandidateFileName(CandidateFileKind kind);
// "嵌岩桩优化计算原始结果" / "嵌岩桩优化计算筛选结果"
QString CandidateFileTitle(CandidateFileKind kind);

// Which list "存盘" writes: the full list if it is visible and has rows, else the filtered
// list if it is visible and has rows, else none.
std::optional<CandidateFileKind> CandidateListToSave(bool fullVisible, int fullRows, bool filteredVisible,
                                                     int filteredRows);

// One data line for row `index` of a list of `count` rows (pile numbers follow the line's
// position, not column 0), without the line end.
QString CandidateFileLine(const CandidateRow& row, const CandidateListFormat& format, int index, int count);

// All lines of the file, without line ends: title, headings, one line per row in the list's
// present order, closing lines and `footerTime` (the "计算时间：..." line) last.
QStringList CandidateFileLines(const CandidateTableModel& list, CandidateFileKind kind,
                               const QString& footerTime);
// The same lines one at a time, for writing a long list without holding it whole:
// CandidateFileLineCount(list) lines, line `index` from CandidateFileLineAt.
qsizetype CandidateFileLineCount(const CandidateTableModel& list);
QString CandidateFileLineAt(const CandidateTableModel& list, CandidateFileKind kind,
                            const QString& footerTime, qsizetype index);

// The GBK bytes of the data lines of rows [first, first + rows.size()) of a list of `count`
// rows, each followed by CR LF: the bytes CandidateFileLine gives, made without encoding
// (the cell texts are ASCII, the section names are encoded once).
void AppendCandidateFileRows(QByteArray& out, CandidateRowsView rows, const CandidateListFormat& format,
                             qsizetype first, qsizetype count);

// How a save of a candidate list ended.
struct CandidateSaveResult {
    enum class End { Saved, Stopped, Failed };
    End end = End::Saved;
    QString error;  // End::Failed: names the file and the reason, as WriteLinesFile does
};

// Writes the candidate file of `rows` (a list's rows in its present order, not changed until
// the save returns) through WriteFileSafely: the same bytes as CandidateFileLines in GBK with
// CR LF, the rows formatted on `workers` threads while the previous bytes are written. Meant
// for a background thread: `control` (may be null) counts the rows written, and a stop
// request ends the save as End::Stopped within a few milliseconds, the previous file whole.
CandidateSaveResult SaveCandidateFile(const QString& path, CandidateRowsView rows,
                                      const CandidateListFormat& format, CandidateFileKind kind,
                                      const QString& footerTime, JobControl* control = nullptr,
                                      int workers = WorkerCount());

}  // namespace ormolan
