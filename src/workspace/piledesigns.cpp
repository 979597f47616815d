/*
 * Turns the piles of a list into questions for the design search, its answers into table and CSV
 * texts, and chosen designs back into piles. DesignListPiles builds one question a pile with
 * QuestionOf, hands them all to DesignPiles and joins question, answer and pile by index.
 * DesignRowOf and AlternativeRows make the display texts, which DesignCellText and DesignCsvCells
 * only pick from. ListWithDesigns goes the other way: DesignedEntry writes a design into a copy of
 * the inputs, and the pile is computed again from them. Work shared among workers goes into slots
 * by index, so order does not depend on which worker ends first.
 */
#include "piledesigns.h"

#include "calc/numbertext.h"
#include "screen/designtexts.h"
#include "screen/screentranscript.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

namespace {

QString Two(double value) {
    return FormatFixed(value, 15, 2);
}
// An absent value gives an empty cell, not "0.00", so a reader can tell "not calculated" from
// zero.
QString Two(const std::optional<double>& value) {
    return value ? Two(*value) : QString();
}

bool IsRectangle(SectionType section) {
    return section == SectionType::Rectangular || section == SectionType::Square;
}

// The names of some piles for a sentence: at most five, then "等".
QString SomeNames(const QStringList& names) {
    if (names.size() <= 5) return names.join(u'、');
    return names.mid(0, 5).join(u'、') + u"等"_s;
}

}  // namespace

// The question always leaves here with at least one case: the pile's own design when it is not
// placed or is skipped, otherwise one case for each derived borehole.
DesignQuestion QuestionOf(const ListedPile& pile, const Ground* ground) {
    DesignQuestion q;
    q.inclinedRock = pile.design.checks.inclinedRock;
    const std::optional<PilePlacement>& placement = pile.entry.placement;
    if (!placement) {
        // No placement means no borehole, levels, room or text for the room, so those fields stay
        // empty and the design itself is the only case.
        q.cases.push_back({pile.design, {}, {}, {}, {}, {}});
        return q;
    }
    // Cases already collected are thrown away. If the third borehole of a pile refuses, the first
    // two go as well, and the pile's own design stands alone beside the reason.
    const auto skip = [&](const QString& why) {
        q.cases.clear();
        q.cases.push_back({pile.design, {}, {}, {}, {}, {}});
        q.skip = why;
        return q;
    };
    if (!ground) return skip(u"桩"_s + pile.name + u"布置在钻孔上，但项目没有地层与钻孔"_s);
    auto read = ReadPlacement(*ground, *placement, pile.name);
    if (auto* refusal = std::get_if<QString>(&read)) return skip(*refusal);
    // A copy, so setting the socket to 0 below leaves the pile's own placement as it was.
    Placement at = std::get<Placement>(read);
    if (!at.bearing) return skip(u"按桩端标高布置，未指定持力层，无法加深嵌岩"_s);
    // The socket at the top of the bearing stratum: the rows above it, and its own of 0.
    at.socket = 0;
    auto derived = DerivePile(*ground, at, pile.name, 0);
    if (auto* refusal = std::get_if<QString>(&derived)) return skip(*refusal);
    for (const BoreholeDerivation& d : std::get<std::vector<BoreholeDerivation>>(derived)) {
        // The design is read from the request derived for this borehole, so each case has its own
        // rows. A refusal at one borehole skips the whole pile, with that borehole named in the
        // reason.
        const DesignReading reading = ReadPileDesign(DerivedRequest(pile.entry.request, d));
        if (!reading.ok()) return skip(u"钻孔"_s + d.borehole + u"："_s + StopMessage(*reading.refusal));
        // The last crossed stratum is taken as the bearing one, which relies on a successful
        // derivation having crossed at least one.
        const CrossedStratum& bearing = d.crossed.back();
        const int hole = ground->boreholeIndex(d.borehole);
        // The index is tested before it is used, as the borehole may not be found. When the
        // stratum's bottom is level with or below the hole's, the text adds that the thickness is
        // only known down to the end of the hole.
        const bool holeEnds =
            hole >= 0 && bearing.bottom <= ground->boreholes[std::size_t(hole)].bottomLevel();
        // With the socket at 0 the tip lies at the top of the bearing stratum, so the difference
        // is the depth left for lengthening. A tip at -12.00 over a bottom at -15.50 leaves 3.50
        // m.
        const double room = GeneralValue(d.tipLevel - bearing.bottom);
        DesignCase c{reading.design, d.borehole, d.topLevel, d.tipLevel, room, {}};
        c.roomText = u"持力层"_s + bearing.stratum + u"在"_s + d.borehole + u"处厚"_s + Two(room) + u" m"_s +
                     (holeEnds ? u"（至孔底）"_s : QString());
        q.cases.push_back(std::move(c));
    }
    return q;
}

// Indices outside the list are dropped, so the result can be shorter than `indices`; it keeps
// their order, and an index given twice yields two entries. Each entry holds a reference to its
// pile, which lets a caller see later whether the list still has the same one.
std::vector<DesignedPile> DesignListPiles(const PileList& list, const std::vector<qsizetype>& indices,
                                          const LoadDesignSettings& settings, int workers,
                                          JobControl* control) {
    std::vector<DesignedPile> designed;
    if (indices.empty()) {
        for (qsizetype i = 0; i < list.size(); ++i) designed.push_back({list.piles[std::size_t(i)], {}, {}});
    } else {
        for (const qsizetype i : indices)
            if (i >= 0 && i < list.size()) designed.push_back({list.piles[std::size_t(i)], {}, {}});
    }
    const Ground* ground = list.ground ? &list.ground->ground : nullptr;
    std::vector<DesignQuestion> questions(designed.size());
    RunInBlocks(
        qint64(designed.size()), 64, workers,
        [&](qint64 begin, qint64 end) {
            // Each worker writes only the questions of its own range, and the vector already has
            // its full size, so no lock is needed.
            for (qint64 i = begin; i < end; ++i)
                questions[std::size_t(i)] = QuestionOf(*designed[std::size_t(i)].pile, ground);
            // A stop ends the derivation between blocks. Questions not reached stay as
            // constructed, and DesignPiles is still called with the same control.
            return !(control && control->stopRequested());
        },
        control);
    std::vector<PileDesignAnswer> answers = DesignPiles(questions, settings, workers, control);
    for (std::size_t i = 0; i < designed.size(); ++i) {
        // Answers are matched to piles by position. The questions can be moved out only now, after
        // the search has read them.
        designed[i].answer = std::move(answers[i]);
        designed[i].question = std::move(questions[i]);
    }
    return designed;
}

// Works on a copy and changes input texts only. The results of the pile are not touched, so the
// caller has to compute the entry again before it can be listed.
BookPileEntry DesignedEntry(const BookPileEntry& entry, const DesignAttempt& design) {
    BookPileEntry e = entry;
    CapacityRequest& r = e.request;
    r.sizeText1 = FormatGeneral(design.size1);
    // A round pile has a single size, so whatever its second size field held stays there.
    if (r.section != SectionType::Round) r.sizeText2 = FormatGeneral(design.size2);
    // A placed pile takes the socket in its placement, from which its rows are derived. Otherwise
    // the socket goes into the second field of the last rock row; with no rows there is nowhere to
    // write it.
    if (e.placement)
        e.placement->socket = FormatGeneral(design.socket);
    else if (!r.layers.empty())
        r.layers.back()[1] = FormatGeneral(design.socket);
    e.designed = true;
    return e;
}

// All or nothing: one pile that fails leaves the returned list equal to the one given, with the
// fault set. The indices must be valid, since they are used without a check.
ListOutcome ListWithDesigns(const PileList& list,
                            const std::vector<std::pair<qsizetype, DesignAttempt>>& designs,
                            const QString& timeText) {
    ListOutcome out;
    out.list = list;
    // One slot a design, holding either the finished pile or the reason it was refused. The
    // workers fill the slots and the list is changed only after they have all ended.
    std::vector<std::variant<PileRef, QString>> made(designs.size());
    const Ground* ground = list.ground ? &list.ground->ground : nullptr;
    RunInBlocks(qint64(designs.size()), 16, WorkerCount(), [&](qint64 begin, qint64 end) {
        for (qint64 k = begin; k < end; ++k) {
            const auto& [index, design] = designs[std::size_t(k)];
            const ListedPile& pile = list.at(index);
            BookPileEntry entry = DesignedEntry(pile.entry, design);
            entry.timeText = timeText;
            if (entry.placement) {
                if (!ground) {
                    made[std::size_t(k)] = u"桩"_s + pile.name + u"布置在钻孔上，但项目没有地层与钻孔"_s;
                    continue;
                }
                // The pile keeps its id and name. The number passed on counts from 1, so the pile
                // at index 0 is number 1.
                made[std::size_t(k)] =
                    MakePlacedPile(pile.id, pile.name, std::move(entry), *ground, int(index) + 1);
                continue;
            }
            // The capacity is computed from the entry before the entry is moved into the new pile
            // below.
            const CapacityOutcome outcome = ComputeCapacity(entry.request);
            if (!outcome.ok()) {
                made[std::size_t(k)] = u"桩"_s + pile.name + u"："_s + outcome.stop->message;
                continue;
            }
            ComputedPile computed = ComputedPileOf(entry.request, outcome);
            computed.record.pileNumber = int(index) + 1;
            made[std::size_t(k)] = MakePile(pile.id, pile.name, std::move(entry), std::move(computed));
        }
        // The blocks are never asked to stop, so every slot is filled by the time the loop below
        // reads it.
        return true;
    });
    // Reading the slots in order makes the fault that of the first refused design in `designs`,
    // whichever worker met its own first. Piles before it have already been replaced in the copy,
    // hence the reset to `list`.
    for (std::size_t k = 0; k < designs.size(); ++k) {
        if (auto* refusal = std::get_if<QString>(&made[k])) {
            out.fault = std::move(*refusal);
            out.list = list;
            return out;
        }
        out.list.piles[std::size_t(designs[k].first)] = std::get<PileRef>(std::move(made[k]));
    }
    out.list.footerTime = timeText;
    out.list.unsaved = Book::Text | Book::Table;
    out.recomputed = int(designs.size());
    return out;
}

// Only rectangular and square sections show both sizes, as in "1200×800"; for the others the
// second text is ignored.
QString SizeCellText(SectionType section, const QString& d, const QString& c) {
    return IsRectangle(section) ? d + u'×' + c : d;
}

// The name, the present values and the message are filled in first, so a pile without a design
// still gives a useful row when the function returns early.
DesignRowTexts DesignRowOf(const ListedPile& pile, const PileDesignAnswer& answer,
                           const DesignQuestion* question) {
    DesignRowTexts row;
    const CapacityRequest& request = pile.entry.request;
    row.pile = pile.name;
    row.section = SectionItems().value(int(request.section));
    row.currentSize = SizeCellText(request.section, request.sizeText1, request.sizeText2);
    row.currentHr = Two(pile.result.hr);
    // The present Ra goes through PrintedForce with the design's own precision before it gets its
    // two decimals.
    row.currentRa = Two(PrintedForce(AdoptedRa(pile.result), pile.design.precision));
    row.message = answer.message;
    const DesignAttempt* a = answer.proposal();
    // The borehole of the values shown (the smallest Ra); a pile without a design names its
    // only borehole.
    if (question && !question->cases.empty()) {
        // The index is held within the cases: a shownCase of 2 with two cases reads case 1.
        // Without a design a pile with several boreholes leaves the cell empty, as no single one
        // can be named.
        const int shown = a ? a->shownCase : 0;
        if (a || question->cases.size() == 1)
            row.borehole =
                question->cases[std::size_t(std::min(shown, int(question->cases.size()) - 1))].borehole;
    }
    if (!a) return row;
    row.d = FormatGeneral(a->size1);
    if (request.section != SectionType::Round) row.c = FormatGeneral(a->size2);
    row.size = SizeCellText(request.section, row.d, row.c);
    row.hr = Two(a->hr);
    row.tipLevel = Two(a->tipLevel);
    row.length = Two(a->length);
    row.ra = Two(a->ra);
    row.nkRatio = Two(a->nkRatio);
    row.nkMaxRatio = Two(a->nkMaxRatio);
    row.nRatio = Two(a->nRatio);
    row.cost = Two(a->cost);
    row.governing = GoverningCheckText(a->governing);
    return row;
}

// There is no default branch, so a compiler that checks switches over enums can point out a column
// added without a heading. The return after the switch serves values that are not enumerators.
QString DesignColumnHeading(DesignColumn column) {
    switch (column) {
        case DesignColumn::Pile:
            return u"桩号"_s;
        case DesignColumn::Borehole:
            return u"钻孔"_s;
        case DesignColumn::Size:
            return u"d|a×b(mm)"_s;
        case DesignColumn::Hr:
            return u"hr(m)"_s;
        case DesignColumn::TipLevel:
            return u"桩端标高(m)"_s;
        case DesignColumn::Length:
            return u"L(m)"_s;
        case DesignColumn::Ra:
            return u"Ra(kN)"_s;
        case DesignColumn::NkRatio:
            return u"Nk/Ra"_s;
        case DesignColumn::NkMaxRatio:
            return u"Nk,max/1.2Ra"_s;
        case DesignColumn::NRatio:
            return u"N/桩身承载力"_s;
        case DesignColumn::Cost:
            return u"相对造价"_s;
        case DesignColumn::Governing:
            return u"控制验算"_s;
        case DesignColumn::CurrentSize:
            return u"现d|a×b(mm)"_s;
        case DesignColumn::CurrentHr:
            return u"现hr(m)"_s;
        case DesignColumn::CurrentRa:
            return u"现Ra(kN)"_s;
        case DesignColumn::Message:
            return u"说明"_s;
    }
    return {};
}

// A new column needs a branch here as well as in DesignColumnHeading; without one its cells come
// out empty.
QString DesignCellText(const DesignRowTexts& row, DesignColumn column) {
    switch (column) {
        case DesignColumn::Pile:
            return row.pile;
        case DesignColumn::Borehole:
            return row.borehole;
        case DesignColumn::Size:
            return row.size;
        case DesignColumn::Hr:
            return row.hr;
        case DesignColumn::TipLevel:
            return row.tipLevel;
        case DesignColumn::Length:
            return row.length;
        case DesignColumn::Ra:
            return row.ra;
        case DesignColumn::NkRatio:
            return row.nkRatio;
        case DesignColumn::NkMaxRatio:
            return row.nkMaxRatio;
        case DesignColumn::NRatio:
            return row.nRatio;
        case DesignColumn::Cost:
            return row.cost;
        case DesignColumn::Governing:
            return row.governing;
        case DesignColumn::CurrentSize:
            return row.currentSize;
        case DesignColumn::CurrentHr:
            return row.currentHr;
        case DesignColumn::CurrentRa:
            return row.currentRa;
        case DesignColumn::Message:
            return row.message;
    }
    return {};
}

// Built on the first call and kept, so the reference stays valid. Its 15 names must keep the order
// of DesignCsvCells, because nothing but position ties a value to its heading.
const QStringList& DesignCsvHeader() {
    static const QStringList header{u"pile"_s, u"borehole"_s,  u"section"_s,      u"d"_s,
                                    u"c"_s,    u"hr"_s,        u"tip_level"_s,    u"length"_s,
                                    u"Ra"_s,   u"Nk_ratio"_s,  u"Nk_max_ratio"_s, u"N_ratio"_s,
                                    u"cost"_s, u"governing"_s, u"message"_s};
    return header;
}

// The CSV gives d and c in separate cells and leaves out the combined size and the present values.
QStringList DesignCsvCells(const DesignRowTexts& r) {
    return {r.pile, r.borehole, r.section,    r.d,      r.c,    r.hr,        r.tipLevel, r.length,
            r.ra,   r.nkRatio,  r.nkMaxRatio, r.nRatio, r.cost, r.governing, r.message};
}

std::vector<AlternativeRowTexts> AlternativeRows(const PileDesignAnswer& answer) {
    std::vector<AlternativeRowTexts> rows;
    for (std::size_t i = 0; i < answer.alternatives.size(); ++i) {
        const SizeAlternative& alt = answer.alternatives[i];
        AlternativeRowTexts row;
        row.size = IsRectangle(answer.section) ? FormatGeneral(alt.size1) + u'×' + FormatGeneral(alt.size2)
                                               : FormatGeneral(alt.size1);
        // `proposed` is an index into the alternatives; a value outside them marks no row.
        row.proposed = int(i) == answer.proposed;
        if (alt.design) {
            row.hr = Two(alt.design->hr);
            row.ra = Two(alt.design->ra);
            row.cost = Two(alt.design->cost);
            // The note says either that the size is recommended or, for a size without a design,
            // why none passes. The numbers of such a row stay empty.
            if (row.proposed) row.note = u"推荐"_s;
        } else {
            row.note = alt.reason;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Each pile falls into exactly one group: with a proposal, skipped, or searched without success,
// so the three counts add up to the total. The proposal is tested first. Of 10 piles with 7
// designs, 2 failures and 1 skipped, the text gives 10 and 7, then 2 and 1 with their names; a
// group of 0 is left out.
QString DesignTallyText(const std::vector<DesignedPile>& designed) {
    int found = 0;
    QStringList failed, skipped;
    for (const DesignedPile& d : designed) {
        if (d.answer.proposal())
            ++found;
        else if (d.answer.skipped)
            skipped << d.pile->name;
        else
            failed << d.pile->name;
    }
    QString text =
        u"共 "_s + QString::number(designed.size()) + u" 根桩：有设计 "_s + QString::number(found) + u" 根"_s;
    if (!failed.isEmpty())
        text += u"，无满足验算的设计 "_s + QString::number(failed.size()) + u" 根（"_s + SomeNames(failed) +
                u"）"_s;
    if (!skipped.isEmpty())
        text += u"，未设计 "_s + QString::number(skipped.size()) + u" 根（"_s + SomeNames(skipped) + u"）"_s;
    return text;
}

}  // namespace ormolan
