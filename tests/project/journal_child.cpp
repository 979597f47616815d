// A run whose journal's writer is killed at a known point: started by the journal's test with a
// folder and a point ("made": the records of the second change made, nothing of them written;
// "part": a part of them written, its first lines whole; "whole": all of them written). It records three
// piles, then `kMorePiles` more on the writer's thread, prints "held" once the writer is at the point and
// waits there to be killed.

#include <unistd.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "journal_piles.h"
#include "project/recoverywriter.h"

using namespace ormolan;
using namespace ormolan::testing;

namespace {

[[noreturn]] void Held() {
    std::printf("held\n");
    std::fflush(stdout);
    for (;;) ::pause();
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const char* point = argv[2];
    RecoveryWriter writer(folder, {});
    Workspace workspace;
    AddJournalPiles(workspace, kFirstPiles);
    if (!writer.record(JournalChangeOf(workspace)).written) return 3;  // a few piles: written at once

    const auto held = [point](RecoveryPoint at) {
        if ((at == RecoveryPoint::Made && std::strcmp(point, "made") == 0) ||
            (at == RecoveryPoint::PartWritten && std::strcmp(point, "part") == 0))
            Held();
    };
    writer.setGate(held, kKillWriteBlock);
    AddJournalPiles(workspace, kMorePiles);
    if (writer.record(JournalChangeOf(workspace)).written) return 4;  // handed to the writer's thread
    writer.waitUntilWritten();
    if (std::strcmp(point, "whole") != 0) return 5;
    Held();
}
