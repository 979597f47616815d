#pragma once
// The optimization screen as plain data, and its rules as functions from state to state.
//
// The screen holds one OptimizeState, turns each user action and each outcome of its work
// into one of the functions below and shows what RenderOptimizeScreen makes of the state;
// nothing is read back from a widget. The candidate rows themselves live in their list
// models; the state says which list is shown.

#include <QString>
#include <QtGlobal>

#include "optimize/candidates.h"
#include "optimize/ranges.h"
#include "screen/capacityrequest.h"
#include "screen/colours.h"

namespace ormolan {

struct ListActionOutcome;
struct EnumerationOutcome;

// ---- what the screen's work says ------------------------------------------------------
// The optimization core reports what happened (an end and its counts); the words and the
// colour of the status line are chosen here.

struct OptimizeStatus {
    QString text;
    Argb colour = kBlack;
    bool operator==(const OptimizeStatus&) const = default;
};

// The screen's status after a refused candidate, also shown when the main screen stops a
// transferred candidate.
extern const QString kStopNotice;  // "运行中止，主界面可查看中止位置、原因"

// The end of an enumeration: "计算完成，桩数：144 根"; "调整优化项重新计算" without candidates;
// the refused candidate's kStopNotice and too many candidates in red; "计算已停止" after the
// user's stop.
OptimizeStatus EnumerationStatus(const EnumerationOutcome& outcome);
// A sort ("d升序排列完成", "Ra降序排列完成", "仅支持d、Ra排序", "无需排序") or a filter ("筛选完成，
// 桩数：2 根", "无满足条件桩，调整区间再筛选", the Ra window's refusal in red); a stopped
// sort says nothing.
OptimizeStatus ListActionStatus(const ListActionOutcome& outcome);

// The screen's work in the background.
enum class OptimizeWork : quint8 { Enumeration, Save, Sort, Filter, Csv };
// The status line while it goes on: "已计算 1,234,567 / 5,000,000", "已存盘 … 行",
// "正在排序 … 行", "已筛选 … 行", "已导出 … 行".
QString WorkProgressText(OptimizeWork work, qint64 done, qint64 total);
// The status line after the user stopped it: "存盘已停止，原文件未改动", "排序已停止",
// "筛选已停止", "导出已停止，原文件未改动" (a stopped enumeration: EnumerationStatus).
QString WorkStoppedText(OptimizeWork work);
// "导出CSV" wrote the shown list: "已导出：优化候选桩.csv".
QString CsvExportedText(const QString& fileName);

enum class CandidateListShown { Full, Filtered };

struct OptimizeState {
    RangeTexts ranges;  // minimum, maximum and step of the ranges grid's rows 0..7
    QString raMin;      // the Ra window of the filter, row 9
    QString raMax;
    CandidateListShown shown = CandidateListShown::Full;
    bool expanded = false;   // the detail columns shown, "折叠" on the expand button
    bool notesShown = true;  // the note column of the ranges grid (shown at start, folded)
    QString status;          // the status line
    Argb statusColour = kBlack;
    bool computeAllowed = true;
    bool filterAllowed = false;
    bool saveAllowed = false;
    SortState sort;  // how the shown list is ordered

    // Background work (a run, a save, a sort, a filter, an export): while it goes on every
    // control that changes the ranges or the lists waits and "计算" stops it.
    bool working = false;
    int progress = 0;  // of kProgressSteps
    // The status line the work covers, shown again when it ends.
    QString statusUnderWork;
    Argb statusUnderWorkColour = kBlack;
    // A stop the user asked for says so until the next action; the status it covered.
    QString stopNotice;
    QString statusUnderStop;
    Argb statusUnderStopColour = kBlack;

    bool operator==(const OptimizeState&) const = default;
};

inline constexpr int kProgressSteps = 1000;  // the progress bar counts tenths of a percent

// The screen as the program starts: the default ranges, no message, "计算" alone enabled.
OptimizeState OptimizeStartState();
// A project opened, or 新建: these texts, the rest as at start-up with the notes folded; the
// sort state stays.
OptimizeState RestoredOptimizeState(const OptimizeState& state, const RangeTexts& ranges,
                                    const QString& raMin, const QString& raMax);

// A cell of the ranges grid holds a new text (rows 0..7 columns 1..3, row 9 columns 1..2;
// any other cell is not part of the state).
void SetRangeCell(OptimizeState& state, int row, int column, const QString& text);
QString RangeCell(const OptimizeState& state, int row, int column);
// An edit of a range cell ended: "计算" (rows 0..7) or "筛选" (row 9) becomes possible.
void EndRangeEdit(OptimizeState& state, int row, int column);
// The expand button: the detail columns and the notes shown together, or folded together.
void ToggleExpanded(OptimizeState& state);

void ShowStatus(OptimizeState& state, const QString& text, Argb colour);
// "计算" pressed: the full list shown, the status line cleared.
void BeginEnumeration(OptimizeState& state);
// The enumeration's end in words (EnumerationStatus); a completed run disables "计算" until a
// range is edited and, with candidates, enables "筛选" and "存盘".
void ApplyEnumerationOutcome(OptimizeState& state, const EnumerationOutcome& outcome);
// A run the user stopped lists nothing: nothing to filter or save.
void ApplyStoppedEnumeration(OptimizeState& state);
// A filter or a sort has its outcome (ListActionStatus): a sort makes the list savable again;
// a filter shows the filtered list, waits for an edit of the Ra window before it runs again
// and makes the list savable when it kept rows.
void ApplyListOutcome(OptimizeState& state, const ListActionOutcome& outcome);
// The shown list was written to its file.
void MarkListSaved(OptimizeState& state);

void BeginWork(OptimizeState& state);
void ShowWorkProgress(OptimizeState& state, const QString& text, qint64 done, qint64 total);
// The status line covered by the work comes back; the outcome is applied after.
void EndWork(OptimizeState& state);
// A save, a sort, a filter or an export the user stopped.
void ShowStopNotice(OptimizeState& state, const QString& text);

// What the controls show.
struct OptimizeView {
    bool rangesEnabled = true;  // the ranges grid
    bool listsEnabled = true;   // both candidate lists
    bool fullListShown = true;
    bool filteredListShown = false;
    QString computeText;  // "计算", or "停止" while work goes on
    bool computeEnabled = true;
    bool filterEnabled = false;
    bool saveEnabled = false;
    bool chartEnabled = false;  // "图示" and "导出CSV": the shown list has rows
    bool csvEnabled = false;
    bool progressShown = false;
    int progress = 0;
    QString status;
    Argb statusColour = kBlack;
    QString expandText;  // "展开" or "折叠"
    bool notesShown = true;
    bool detailColumnsShown = false;

    bool operator==(const OptimizeView&) const = default;
};

// `shownRows` is the row count of the list the state shows.
OptimizeView RenderOptimizeScreen(const OptimizeState& state, qsizetype shownRows);

}  // namespace ormolan
