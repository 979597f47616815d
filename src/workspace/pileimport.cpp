#include "pileimport.h"

#include <QDir>
#include <QSet>

#include "book/csv.h"
#include "book/pilebatch.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

QString LineText(int line) {
    return u"第 "_s + QString::number(line) + u" 行"_s;
}

PileImport ImportOf(const CsvReading& csv, const PileList& list) {
    PileImport out;
    if (!csv.ok()) {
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
    const std::vector<std::shared_ptr<const PileOnGround>> grounds =
        PlacePileInputs(piles, list.ground ? &list.ground->ground : nullptr,
                        u"布置在钻孔上，但尚未输入地层与钻孔（桩表的“钻孔”）"_s, 0);
    PileBatchOptions options;
    options.keepRecords = true;
    const std::vector<PileResult> results = ComputePileBatch(piles, options);
    QSet<QString> taken;
    for (const PileRef& pile : list.piles) taken.insert(pile->name);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const PileInput& pile = piles[i];
        const PileResult& result = results[i];
        const auto refuse = [&](int line, const QString& why) {
            out.refusals << LineText(line) + u' ' + pile.name + u"："_s + why;
        };
        if (!result.computed) {
            refuse(pile.errorLine > 0 ? pile.errorLine : pile.line, result.message);
            continue;
        }
        QString fault = PileNameFault(pile.name);
        if (fault.isEmpty() && taken.contains(pile.name))
            fault = u"桩名“"_s + pile.name + u"”已有一根桩在用"_s;
        if (!fault.isEmpty()) {
            refuse(pile.line, fault);
            continue;
        }
        taken.insert(pile.name);
        out.piles.push_back({pile.name, pile.request, *result.record, pile.placement, grounds[i]});
    }
    return out;
}

}  // namespace

PileImport ReadPileImport(const QString& path, const PileList& list) {
    return ImportOf(ReadCsvFile(path), list);
}

PileImport PileImportOf(const QByteArray& bytes, const PileList& list) {
    return ImportOf(ParseCsv(bytes), list);
}

QString PileImportMessage(const QString& path, const PileImport& import) {
    if (!import.error.isEmpty())
        return u"无法导入 "_s + QDir::toNativeSeparators(path) + u"："_s + import.error;
    if (import.refusals.isEmpty()) return {};
    return u"导入了 "_s + QString::number(import.piles.size()) + u" 根桩，以下 "_s +
           QString::number(import.refusals.size()) + u" 根未导入：\n"_s + import.refusals.join(u'\n');
}

}  // namespace ormolan
