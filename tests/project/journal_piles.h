#pragma once
// Pile lists for the journal's tests and for the run they kill (journal_child): piles computed
// into a Workspace as "计算" enters them, and the state the window hands the journal, made the
// same way in both programs.

#include <QString>
#include <memory>

#include "book/pilerecord.h"
#include "project/recovery.h"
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
inline RecoveryState JournalStateOf(const Workspace& workspace, const QString& projectPath = {}) {
    RecoveryState state;
    state.piles = std::make_shared<const std::vector<PileRef>>(workspace.piles().piles);
    if (const auto& ground = workspace.piles().ground)
        state.ground = std::shared_ptr<const GroundTexts>(ground, &ground->texts);
    state.document.screen.request = Request(SectionType::Round, 2);
    state.document.footerTime = workspace.footerTime();
    state.document.unsavedBooks = workspace.unsavedBooks().toInt();
    state.document.editingPile = int(workspace.editedPile() + 1);
    state.document.ground = workspace.groundTexts();
    state.projectPath = projectPath;
    return state;
}

// The document that state is, as the window saves it.
inline ProjectDocument JournalDocumentOf(const Workspace& workspace, const QString& projectPath = {}) {
    ProjectDocument document = JournalStateOf(workspace, projectPath).document;
    document.piles = PileEntriesOf(workspace.piles());
    return document;
}

// The run the kill test starts: three piles, recorded, then `kMorePiles` more, whose line is
// long enough to go out in parts of `kKillWriteBlock` bytes.
inline constexpr int kFirstPiles = 3;
inline constexpr int kMorePiles = 100;
inline constexpr qint64 kKillWriteBlock = 4096;

}  // namespace ormolan::testing
