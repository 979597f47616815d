#pragma once
// The pile list's changes that involve the ground: piles placed on boreholes, a change of the
// strata or the boreholes re-deriving every pile placed on what changed, several piles moved
// at once. Pure functions from list to list, like those of pilelist.h; a refused change gives
// the reason and no list.

#include <QHash>
#include <QString>
#include <variant>
#include <vector>

#include "workspace/pilelist.h"

namespace ormolan {

// A placed pile ready for the books: `entry` holds its own inputs (the request whose section,
// sizes, mode, checks... it keeps) and its placement; the pile is derived and computed at each
// borehole, its request becomes the governing one's and its record that compute's.
std::variant<PileRef, QString> MakePlacedPile(quint64 id, const QString& name, BookPileEntry entry,
                                              const Ground& ground, int pileNumber);

struct ListOutcome {
    PileList list;
    QString fault;       // the refusal: nothing changes
    int recomputed = 0;  // the piles derived and computed again
    bool ok() const { return fault.isEmpty(); }
};

// Names that a change of the ground gives anew (old name → new): the placements and the
// boreholes' strata follow them.
struct GroundRenames {
    QHash<QString, QString> boreholes;
    QHash<QString, QString> strata;
};

// The list on another ground: the texts read and checked, and every placed pile standing on a
// borehole whose texts or strata changed derived and computed again (their time `timeText`),
// the others kept as they are. Refused when the ground does not read, or when a pile placed
// on it no longer derives or computes (the first such pile in list order is named).
ListOutcome ListOnGround(const PileList& list, GroundTexts texts, const QString& timeText,
                         const GroundRenames& renames = {});

// The piles at `indices` placed by `placement` (several at once: one step). A pile placed for
// the first time counts its soil ("计入土层侧阻力" ticked); one placed before keeps its switch.
// Refused, naming the first pile that does not derive or compute.
ListOutcome ListWithPlacement(const PileList& list, const std::vector<qsizetype>& indices,
                              const PilePlacement& placement, const QString& timeText);

// The piles at `indices` typed by hand again: they keep the rows last derived as their own.
PileList ListWithoutPlacement(const PileList& list, const std::vector<qsizetype>& indices);

// The piles at `indices` each moved one place up (step −1) or down (+1), keeping their order
// among themselves; a selected pile at the end it moves to, and those packed against it, stay.
PileList MovedPiles(const PileList& list, const std::vector<qsizetype>& indices, int step);
// Where the piles at `indices` are after MovedPiles.
std::vector<qsizetype> MovedIndices(qsizetype count, const std::vector<qsizetype>& indices, int step);

// "已重新计算 12 根桩"
QString RecomputedText(int count);

}  // namespace ormolan
