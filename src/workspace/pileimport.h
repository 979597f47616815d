#pragma once
// 导入 of the pile list screen: a pile list in the command line's CSV form read, each pile
// computed as "计算" computes it and named by its pile column. Qt Core only.

#include <QString>
#include <QStringList>
#include <vector>

#include "work/workers.h"
#include "workspace/workspace.h"

namespace ormolan {

struct PileImport {
    bool stopped = false;                         // asked to stop: nothing imported, nothing said
    std::vector<Workspace::NamedPile> piles;      // the computed piles new to the list, in file order
    std::vector<Workspace::NamedPile> sameNamed;  // the computed piles whose names the list has
    std::vector<int> sameNamedLines;              // the line of each of them
    // "第 5 行 P03：frk 列的“x”不是数值", one per refused pile, with its line
    std::vector<std::pair<int, QString>> refusals;
    QString error;  // the whole file refused: nothing is imported
};

// Reads and computes the piles of the file; a pile whose name breaks the naming rules or is
// an earlier one's of the file is refused; one whose name a pile of `list` has is set apart
// (`sameNamed`): it replaces that pile, or is skipped, as the user says. `control` (may be
// null) counts the piles computed and can stop the import.
PileImport ReadPileImport(const QString& path, const PileList& list, JobControl* control = nullptr);

// The names of the piles of the list the import would replace.
QStringList SameNames(const PileImport& import);

// The message after an import: empty when every pile was imported (or replaced its
// namesake); the whole file's fault; or how many were imported and each refused pile on a
// line of its own, in file order, a skipped namesake among them.
QString PileImportMessage(const QString& path, const PileImport& import, bool replaced);

}  // namespace ormolan
