/*
 * Reads a CSV file of piles, computes them in one batch and sorts the outcome into new piles,
 * piles whose name the list already has, and refusals with their lines. The list itself is not
 * changed: the caller decides about the namesakes, for which SameNames gives the names, and then
 * tells PileImportMessage whether they were replaced. A fault of the file as a whole ends the
 * reading before anything is computed.
 */
#include "pileimport.h"

#include <QDir>
#include <QSet>
#include <algorithm>

#include "book/csv.h"
#include "book/pilebatch.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

QString LineText(int line) {
    return u"第 "_s + QString::number(line) + u" 行"_s;
}

PileImport ImportOf(const CsvReading& csv, const PileList& list, JobControl* control) {
    PileImport out;
    if (!csv.ok()) {
        // A line number of 0 or less means the fault belongs to no single line, so the prefix is
        // left out.
        out.error = (csv.errorLine > 0 ? LineText(csv.errorLine) + u"："_s : QString()) + csv.error;
        return out;
    }
    const PileListReading reading = ReadPileList(csv.records);
    if (!reading.ok()) {
        out.error =
            (reading.errorLine > 0 ? LineText(reading.errorLine) + u"："_s : QString()) + reading.error;
        return out;
    }
    // Piles placed on the ground are derived on the job's ground first.
    std::vector<PileInput> piles = reading.piles;
    // `grounds` runs parallel to `piles`; the loop below reads both at the same index.
    const std::vector<std::shared_ptr<const PileOnGround>> grounds =
        PlacePileInputs(piles, list.ground ? &list.ground->ground : nullptr,
                        u"布置在钻孔上，但尚未输入地层与钻孔（桩表的“钻孔”）"_s, 0);
    PileBatchOptions options;
    // The loop below takes the computed pile out of each result, so the batch is told to keep
    // them.
    options.keepPiles = true;
    options.control = control;
    const std::vector<PileResult> results = ComputePileBatch(piles, options);
    // Checked before any result is sorted, so a stopped import carries neither piles nor refusals.
    if (control && control->stopRequested()) {
        out.stopped = true;
        return out;
    }
    // A set, so each imported name costs one lookup instead of a walk through the list.
    QSet<QString> taken;
    for (const PileRef& pile : list.piles) taken.insert(pile->name);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const PileInput& pile = piles[i];
        const PileResult& result = results[i];
        const auto refuse = [&](int line, const QString& why) {
            out.refusals.emplace_back(line, LineText(line) + u' ' + pile.name + u"："_s + why);
        };
        if (!result.computed) {
            refuse(result.line > 0      ? result.line
                   : pile.errorLine > 0 ? pile.errorLine
                                        : pile.line,
                   result.message);
            continue;
        }
        // The name rule and one pile a name within the file are the reader's.
        if (taken.contains(pile.name)) {
            // The pile and its line are added together, since PileImportMessage pairs the two
            // vectors by index.
            out.sameNamed.push_back({pile.name, pile.request, *result.pile, pile.placement, grounds[i]});
            out.sameNamedLines.push_back(pile.line);
            continue;
        }
        out.piles.push_back({pile.name, pile.request, *result.pile, pile.placement, grounds[i]});
    }
    return out;
}

}  // namespace

PileImport ReadPileImport(const QString& path, const PileList& list, JobControl* control) {
    return ImportOf(ReadCsvFile(path), list, control);
}

QStringList SameNames(const PileImport& import) {
    QStringList names;
    for (const Workspace::NamedPile& pile : import.sameNamed) names << pile.name;
    return names;
}

QString PileImportMessage(const QString& path, const PileImport& import, bool replaced) {
    if (!import.error.isEmpty())
        return u"无法导入 "_s + QDir::toNativeSeparators(path) + u"："_s + import.error;
    std::vector<std::pair<int, QString>> refusals = import.refusals;
    // Namesakes that were not replaced count as refused, each with its own line and reason.
    if (!replaced)
        for (std::size_t i = 0; i < import.sameNamed.size(); ++i) {
            const int line = import.sameNamedLines[i];
            const QString& name = import.sameNamed[i].name;
            refusals.emplace_back(line,
                                  LineText(line) + u' ' + name + u"：桩名“"_s + name + u"”已有一根桩在用"_s);
        }
    if (refusals.empty()) return {};
    // The namesakes were added at the end, so sorting by line restores file order: refusals at 3
    // and 9 and a namesake at 5 read 3, 5, 9. The stable sort keeps entries of one line in the
    // order they were added.
    std::stable_sort(refusals.begin(), refusals.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList lines;
    for (const auto& refusal : refusals) lines << refusal.second;
    const std::size_t imported = import.piles.size() + (replaced ? import.sameNamed.size() : 0);
    return u"导入了 "_s + QString::number(imported) + u" 根桩，以下 "_s + QString::number(lines.size()) +
           u" 根未导入：\n"_s + lines.join(u'\n');
}

}  // namespace ormolan
