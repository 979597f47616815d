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
    bool stopped = false;                     // asked to stop: nothing imported, nothing said
    std::vector<Workspace::NamedPile> piles;  // the computed piles, in file order
    QStringList refusals;  // "第 5 行 P03：frk 列的“x”不是数值", one per refused pile
    QString error;         // the whole file refused: nothing is imported
};

// Reads and computes the piles of the file; a pile whose name breaks the naming rules or is
// taken (by a pile of `list` or an earlier one of the file) is refused. `control` (may be
// null) counts the piles computed and can stop the import.
PileImport ReadPileImport(const QString& path, const PileList& list, JobControl* control = nullptr);
// The same for a file's bytes.
PileImport PileImportOf(const QByteArray& bytes, const PileList& list);

// The message after an import: empty when every pile was imported; the whole file's fault;
// or how many were imported and each refused pile on a line of its own.
QString PileImportMessage(const QString& path, const PileImport& import);

}  // namespace ormolan
