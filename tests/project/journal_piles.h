#pragma once
// Pile lists for the journal's tests and for the run they kill (journal_child): piles computed
// into a Workspace as "计算" enters them, and the state the window hands the journal, made the
// same way in both programs.

#include <QString>
#include <memory>

#include "book/pilerecord.h"
#include "project/recoverywriter.h"
#include "project_fixture.h"
#include "workspace/workspace.h"

namespace ormolan::testing {

inline QString JournalTime(int i) {
    return QStringLiteral("计算时间：2026/12/22 9:%1:%2").arg(10 + i / 60).arg(i % 60, 2, 10, QChar(u'0'));
}

// `count` more piles, each computed as "计算" enters it (varied sections and layer counts).
inline void AddJournalPiles(Workspace& workspace, int count) {
    for (int i = 0; i < count; ++i) {
        const int n = workspace.pileCount();
        const CapacityRequest request =
            Request(n % 3 == 0 ? SectionType::Round : SectionType::Elliptical, 1 + n % 3);
        const CapacityOutcome outcome = ComputeCapacity(request);
        workspace.addPile(request, ComputedPileOf(request, outcome), JournalTime(n));
    }
}

// The state of the workspace as the window hands it to the journal.
inline RecoveryChange JournalChangeOf(const Workspace& workspace, const QString& projectPath = {}) {
    RecoveryChange change;
    change.piles = workspace.sharedPiles();
    change.document.screen.request = Request(SectionType::Round, 2);
    change.document.footerTime = workspace.footerTime();
    change.document.unsavedBooks = workspace.unsavedBooks().toInt();
    change.document.editingPile = int(workspace.editedPile() + 1);
    change.document.ground = workspace.groundTexts();
    change.projectPath = projectPath;
    return change;
}

// The document that state is, as the window saves it.
inline ProjectDocument JournalDocumentOf(const Workspace& workspace, const QString& projectPath = {}) {
    ProjectDocument document = JournalChangeOf(workspace, projectPath).document;
    document.piles = PileEntriesOf(workspace.piles());
    return document;
}

// The run the kill test starts: three piles, recorded, then `kMorePiles` more, whose line is
// long enough to go out in parts of `kKillWriteBlock` bytes.
inline constexpr int kFirstPiles = 3;
inline constexpr int kMorePiles = 100;
inline constexpr qint64 kKillWriteBlock = 4096;

}  // namespace ormolan::testing
