/*
 * Makes the next pile list from the current one when piles are put on the ground, taken off it or
 * moved, and when the ground itself changes. Deriving again goes through Remade, which runs
 * MakePlacedPile for the chosen indices on the workers and writes the results into a copy of the
 * list. ListOnGround first finds the placed piles a new ground touches and renames their
 * placements, then hands them to Remade; ListWithPlacement hands over the given indices directly.
 * The lists passed in stay as they were, so a refused change needs no undoing.
 */
#include "placedpiles.h"

#include <QSet>
#include <algorithm>

#include "work/workers.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

// `entry` must hold a placement, since it is dereferenced unchecked. `pileNumber` counts from 1
// and replaces the number in the computed record.
std::variant<PileRef, QString> MakePlacedPile(quint64 id, const QString& name, BookPileEntry entry,
                                              const Ground& ground, int pileNumber) {
    auto placed = ComputePlacedPile(ground, *entry.placement, entry.request, name);
    if (auto* refusal = std::get_if<QString>(&placed)) return std::move(*refusal);
    auto& pile = std::get<PlacedPile>(placed);
    // Comes before the request is moved into the entry below; after that move it would read an
    // emptied request.
    ComputedPile computed = ComputedPileOf(pile.request, pile.outcome);
    computed.record.pileNumber = pileNumber;
    entry.request = std::move(pile.request);
    return MakePile(id, name, std::move(entry), std::move(computed),
                    std::make_shared<const PileOnGround>(std::move(pile.ground)));
}

namespace {

// The piles at `indices` made anew by `make` on the workers, each into its place of a copy of
// the list; the first refusal in list order refuses them all.
ListOutcome Remade(const PileList& list, const std::vector<qsizetype>& indices, const QString& timeText,
                   const std::function<std::variant<PileRef, QString>(qsizetype)>& make) {
    // With no indices the list comes back untouched: neither its unsaved marks nor its footer time
    // change, and `recomputed` stays 0.
    ListOutcome out;
    out.list = list;
    if (indices.empty()) return out;
    // Slot k belongs to indices[k], so the workers write to separate elements without a lock, and
    // the order in which blocks finish has no effect.
    std::vector<std::variant<PileRef, QString>> made(indices.size());
    RunInBlocks(qint64(indices.size()), 64, WorkerCount(), [&](qint64 begin, qint64 end) {
        for (qint64 k = begin; k < end; ++k) made[std::size_t(k)] = make(indices[std::size_t(k)]);
        return true;
    });
    // Refusals are looked for after the workers are done, so the one reported does not depend on
    // which thread met its refusal first.
    for (std::size_t k = 0; k < indices.size(); ++k) {
        if (auto* refusal = std::get_if<QString>(&made[k])) {
            out.fault = std::move(*refusal);
            // Piles ahead of the refused one already stand in the copy, so the whole list is put
            // back.
            out.list = list;
            return out;
        }
        out.list.piles[std::size_t(indices[k])] = std::get<PileRef>(std::move(made[k]));
    }
    out.list.unsaved = Book::Text | Book::Table;
    out.list.footerTime = timeText;
    out.recomputed = int(indices.size());
    return out;
}

BookPileEntry EntryAt(const PileList& list, qsizetype i, const QString& timeText) {
    BookPileEntry entry = list.at(i).entry;
    entry.timeText = timeText;
    return entry;
}

}  // namespace

ListOutcome ListOnGround(const PileList& list, GroundTexts texts, const QString& timeText,
                         const GroundRenames& renames) {
    auto read = ReadGround(texts);
    if (auto* fault = std::get_if<GroundFault>(&read)) {
        ListOutcome out;
        out.list = list;
        out.fault = fault->message;
        return out;
    }
    auto next = std::make_shared<GroundState>();
    next->texts = std::move(texts);
    next->ground = std::get<Ground>(std::move(read));
    // Null when the list had no ground yet: nothing then has an equal predecessor, and every
    // stratum and borehole counts as changed.
    const GroundTexts* before = list.ground ? &list.ground->texts : nullptr;

    // What changed: a stratum whose texts differ from those of the stratum that had its id, a
    // borehole whose texts differ (or that crosses a changed stratum).
    QSet<QString> changedStrata, changedHoles;
    for (const StratumTexts& s : next->texts.strata) {
        // An equal entry anywhere in the old list will do, so putting the strata in another order
        // marks none of them as changed.
        const auto same = [&s](const StratumTexts& old) { return old == s; };
        if (!before || std::none_of(before->strata.begin(), before->strata.end(), same))
            changedStrata.insert(s.id.trimmed());
    }
    for (const BoreholeTexts& b : next->texts.boreholes) {
        const auto same = [&b](const BoreholeTexts& old) { return old == b; };
        bool changed = !before || std::none_of(before->boreholes.begin(), before->boreholes.end(), same);
        // A borehole with the same texts still counts as changed when one of its layers names a
        // changed stratum, because its piles draw on that stratum too.
        for (const BoreholeLayerTexts& layer : b.layers)
            changed = changed || changedStrata.contains(layer.stratum.trimmed());
        if (changed) changedHoles.insert(b.name.trimmed());
    }
    const Ground& ground = next->ground;
    const auto renamed = [](const QHash<QString, QString>& names, const QString& name) {
        return names.value(name.trimmed(), name.trimmed());
    };

    ListOutcome out;
    out.list = list;
    out.list.ground = next;
    std::vector<qsizetype> affected;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const ListedPile& pile = list.at(i);
        if (!pile.entry.placement) continue;
        PilePlacement placement = *pile.entry.placement;
        for (QString& hole : placement.boreholes) hole = renamed(renames.boreholes, hole);
        // A blank bearing stays as it was typed; passed through `renamed` it could come back
        // trimmed and make the pile look touched.
        if (!placement.bearing.trimmed().isEmpty())
            placement.bearing = renamed(renames.strata, placement.bearing);
        bool touched = placement != *pile.entry.placement;
        const QString bearing = placement.bearing.trimmed();
        // The changed sets are built from the new ground, so a deleted stratum is not in them. The
        // index test catches it here, and the one below does the same for a deleted borehole.
        touched = touched || (!bearing.isEmpty() &&
                              (changedStrata.contains(bearing) || ground.stratumIndex(bearing) < 0));
        for (const QString& hole : placement.boreholes)
            touched = touched || (!hole.trimmed().isEmpty() && (changedHoles.contains(hole.trimmed()) ||
                                                                ground.boreholeIndex(hole.trimmed()) < 0));
        if (!touched) continue;
        // The renamed placement goes into the list with the old results still attached; Remade
        // replaces those when it derives the pile again.
        if (placement != *pile.entry.placement) {
            BookPileEntry entry = pile.entry;
            entry.placement = placement;
            out.list.piles[std::size_t(i)] = MakePile(pile.id, pile.name, entry, pile, pile.onGround);
        }
        affected.push_back(i);
    }
    // The workers take their entries from this list, where the new names already stand. Taken from
    // `list`, the placements would still name boreholes and strata by their old names.
    const PileList renamedList = out.list;
    ListOutcome remade = Remade(renamedList, affected, timeText, [&](qsizetype i) {
        const ListedPile& pile = renamedList.at(i);
        return MakePlacedPile(pile.id, pile.name, EntryAt(renamedList, i, timeText), ground, int(i) + 1);
    });
    // Remade refuses with the list it was given, which already carries the new ground and names,
    // so the caller's own list goes back instead.
    if (!remade.ok()) {
        out.list = list;
        out.fault = remade.fault;
        return out;
    }
    return remade;
}

// The indices must lie within the list: they are used unchecked here and in Remade.
ListOutcome ListWithPlacement(const PileList& list, const std::vector<qsizetype>& indices,
                              const PilePlacement& placement, const QString& timeText) {
    if (!list.ground) {
        ListOutcome out;
        out.list = list;
        out.fault = u"尚未输入地层与钻孔"_s;
        return out;
    }
    const Ground& ground = list.ground->ground;
    return Remade(list, indices, timeText, [&](qsizetype i) {
        const ListedPile& pile = list.at(i);
        BookPileEntry entry = EntryAt(list, i, timeText);
        if (!entry.placement) entry.request.checks.soilOn = true;
        PilePlacement given = placement;
        // `otherFields` belongs to the pile, not to the placement given for several at once, so a
        // pile placed before keeps its own.
        if (entry.placement) given.otherFields = entry.placement->otherFields;
        entry.placement = std::move(given);
        return MakePlacedPile(pile.id, pile.name, std::move(entry), ground, int(i) + 1);
    });
}

PileList ListWithoutPlacement(const PileList& list, const std::vector<qsizetype>& indices) {
    PileList out = list;
    bool changed = false;
    for (qsizetype i : indices) {
        // Indices out of range and piles without a placement are passed over; if nothing is left,
        // the list keeps its unsaved marks.
        if (i < 0 || i >= list.size() || !list.at(i).entry.placement) continue;
        const ListedPile& pile = list.at(i);
        BookPileEntry entry = pile.entry;
        entry.placement.reset();
        out.piles[std::size_t(i)] = MakePile(pile.id, pile.name, std::move(entry), pile);
        changed = true;
    }
    if (changed) out.unsaved = Book::Text | Book::Table;
    return out;
}

// Only the sign of `step` counts: −3 moves one place up like −1, and 0 leaves the order alone.
// Indices out of range are ignored.
std::vector<qsizetype> MovedIndices(qsizetype count, const std::vector<qsizetype>& indices, int step) {
    const std::size_t n = std::size_t(std::max<qsizetype>(count, 0));
    std::vector<char> selected(n, 0);
    for (qsizetype i : indices)
        if (i >= 0 && i < count) selected[std::size_t(i)] = 1;
    // order[p]: the pile at place p after the move. Each selected pile passes the unselected
    // one before (or after) it; one packed against the end, or against such a pile, stays.
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    // The scan runs away from the end the piles move to, so a pile just swapped is not met again
    // and moves one place at most. With five piles, {1, 2} and step −1 the order becomes 1 0 2 3
    // 4, then 1 2 0 3 4, giving places 0 and 1. With {0, 1, 3}, piles 0 and 1 stay and 3 goes to
    // place 2.
    if (step < 0) {
        for (std::size_t p = 1; p < n; ++p)
            if (selected[order[p]] && !selected[order[p - 1]]) std::swap(order[p], order[p - 1]);
    } else if (step > 0) {
        for (std::size_t p = n; p-- > 1;)
            if (selected[order[p - 1]] && !selected[order[p]]) std::swap(order[p], order[p - 1]);
    }
    // Turns `order` round: from the pile at a place to the place of a pile.
    std::vector<qsizetype> place(n);
    for (std::size_t p = 0; p < n; ++p) place[order[p]] = qsizetype(p);
    std::vector<qsizetype> out;
    // The places come in ascending order of the old indices, without duplicates, whatever order
    // the caller gave.
    for (std::size_t i = 0; i < n; ++i)
        if (selected[i]) out.push_back(place[i]);
    return out;
}

PileList MovedPiles(const PileList& list, const std::vector<qsizetype>& indices, int step) {
    const qsizetype n = list.size();
    // Where each pile goes: the selected ones by MovedIndices, the others fill the places left.
    std::vector<char> selected(std::size_t(n), 0);
    for (qsizetype i : indices)
        if (i >= 0 && i < n) selected[std::size_t(i)] = 1;
    // Ascending and without duplicates, as MovedIndices returns its places, so chosen[k] goes to
    // places[k].
    std::vector<qsizetype> chosen;
    for (qsizetype i = 0; i < n; ++i)
        if (selected[std::size_t(i)]) chosen.push_back(i);
    const std::vector<qsizetype> places = MovedIndices(n, chosen, step);
    PileList out = list;
    std::vector<char> taken(std::size_t(n), 0);
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        out.piles[std::size_t(places[k])] = list.piles[std::size_t(chosen[k])];
        taken[std::size_t(places[k])] = 1;
    }
    // There are as many free places as unselected piles, so the search for the next free one stays
    // within the list.
    qsizetype next = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (selected[std::size_t(i)]) continue;
        while (taken[std::size_t(next)]) ++next;
        out.piles[std::size_t(next++)] = list.piles[std::size_t(i)];
    }
    // A move that shifts nothing, such as the first pile going up, leaves the books' unsaved marks
    // alone.
    if (out.piles != list.piles) out.unsaved = Book::Text | Book::Table;
    return out;
}

QString RecomputedText(int count) {
    return u"已重新计算 "_s + QString::number(count) + u" 根桩"_s;
}

}  // namespace ormolan
