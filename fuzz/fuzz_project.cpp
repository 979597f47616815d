// Any bytes as a project file or, when they start as one, as a recovery journal: reading never
// crashes, a refusal says why, and what is read is written and read again as the same
// document, whose file is then written again byte for byte (also from its compact form and
// from a journal that holds it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "project/projectfile.h"
#include "project/recovery.h"

using namespace ormolan;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void RoundTrip(const ProjectDocument& document, const RebuiltBooks& books) {
    // What was read passes the writer's own check.
    Check(ProjectFault(document).isEmpty());
    const QByteArray bytes = ProjectFileBytes(document);
    const ProjectReading again = ParseProjectFile(bytes);
    Check(again.ok() && *again.document == document);
    Check(again.books.table == books.table && again.books.text == books.text);
    Check(ProjectFileBytes(*again.document) == bytes);
    const ProjectReading compact = ParseProjectFile(CompactProjectText(document));
    Check(compact.ok() && *compact.document == document);
    const RecoveryReading journal =
        ParseRecovery(RecoveryJournalText(document, QStringLiteral("/p.ormolan")));
    Check(journal.project.ok() && *journal.project.document == document && journal.project.leftOut.isEmpty());
    Check(journal.projectPath == QStringLiteral("/p.ormolan"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (bytes.startsWith(R"({"format":"ormolan-recovery")")) {
        const RecoveryReading reading = ParseRecovery(bytes);
        Check(reading.project.ok() != !reading.project.error.isEmpty());
        // Texts left out read as empty, so the state recovered is a valid project.
        if (reading.project.ok()) RoundTrip(*reading.project.document, reading.project.books);
        return 0;
    }
    const ProjectReading reading = ParseProjectFile(bytes);
    Check(reading.ok() != !reading.error.isEmpty());
    if (reading.ok()) {
        Check(reading.leftOut.isEmpty());
        RoundTrip(*reading.document, reading.books);
    }
    return 0;
}
