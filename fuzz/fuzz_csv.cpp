// Any bytes as a pile list: reading never crashes, every line it names is in the file, a
// record written again reads back the same, and every pile read computes without a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "book/csv.h"
#include "book/pilebatch.h"

using namespace ormolan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const CsvReading csv = ParseCsv(bytes);
    if (!csv.ok()) return 0;
    const int lines = int(bytes.count('\n') + bytes.count('\r') + 1);
    for (const CsvRecord& record : csv.records) {
        if (record.line < 1 || record.line > lines) std::abort();
        // As WriteCsvFile writes it: after a byte-order mark.
        const CsvReading again = ParseCsv("\xEF\xBB\xBF" + CsvLine(record.fields).toUtf8());
        // An empty record writes as nothing; others read back as they were.
        if (!(record.fields.size() == 1 && record.fields[0].isEmpty()) &&
            (!again.ok() || again.records.size() != 1 || again.records[0].fields != record.fields))
            std::abort();
    }
    const PileListReading list = ReadPileList(csv.records);
    for (const PileInput& pile : list.piles) {
        if (pile.request.layers.size() > std::size_t(kMaxLayers)) std::abort();
        (void)ComputePile(pile, true);
    }
    return 0;
}
