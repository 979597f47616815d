/*
 * Presents a PileList as a read-only table and turns changes of the list into row signals, so a
 * view need not reread untouched rows. showList replaces everything through a model reset;
 * showChange edits the held list run by run and falls back on showList when it starts from other
 * piles. Both leave their result in list_ and edited_. data() then answers from list_ alone,
 * through static functions that each work from a single pile: cellText for display, sortKey for
 * sorting and boreholeHint for a tooltip.
 */
#include "pilelistmodel.h"

#include <algorithm>
#include <utility>

#include "book/textcolumns.h"
#include "calc/numbertext.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

PileListModel::PileListModel(QObject* parent) : QAbstractTableModel(parent) {}

// The marked row changes inside the reset, so it needs no dataChanged of its own: views reread
// every row afterwards.
void PileListModel::showList(const PileList& list, qsizetype edited) {
    beginResetModel();
    list_ = list;
    edited_ = edited;
    endResetModel();
}

void PileListModel::showChange(const PileList& before, const PileList& after, qsizetype edited) {
    // Compares the shared pointers, not what the piles hold. The hunks count rows from `before`,
    // so they fit only a list with those same piles in the same order.
    if (before.piles != list_.piles) return showList(after, edited);
    const std::vector<PileHunk> hunks = PileHunks(before.piles, after.piles);
    // From the last run to the first: the rows before each stay where they are.
    for (auto hunk = hunks.rbegin(); hunk != hunks.rend(); ++hunk) {
        const auto at = list_.piles.begin() + std::ptrdiff_t(hunk->before);
        const auto from = after.piles.begin() + std::ptrdiff_t(hunk->after);
        // With before = 2, removed = 3 and inserted = 1, `same` is 1: row 2 is overwritten and
        // rows 3 to 4 are removed. With removed = 0 and inserted = 2, nothing is overwritten and
        // rows 2 to 3 are inserted. The begin calls take the last row inclusively, hence the - 1.
        const qsizetype same = std::min(hunk->removed, hunk->inserted);
        // The rows both have are shown anew, the rest taken out or put in after them.
        std::copy(from, from + std::ptrdiff_t(same), at);
        if (same > 0)
            emit dataChanged(index(int(hunk->before), 0),
                             index(int(hunk->before + same - 1), ColumnCount - 1));
        if (hunk->removed > same) {
            beginRemoveRows({}, int(hunk->before + same), int(hunk->before + hunk->removed - 1));
            list_.piles.erase(at + std::ptrdiff_t(same), at + std::ptrdiff_t(hunk->removed));
            endRemoveRows();
        } else if (hunk->inserted > same) {
            beginInsertRows({}, int(hunk->before + same), int(hunk->before + hunk->inserted - 1));
            list_.piles.insert(list_.piles.begin() + std::ptrdiff_t(hunk->before + same),
                               from + std::ptrdiff_t(same), from + std::ptrdiff_t(hunk->inserted));
            endInsertRows();
        }
    }
    list_.footerTime = after.footerTime;
    list_.unsaved = after.unsaved;
    // Comes after the rows are in place, because `edited` counts rows of the new list and
    // showEdited checks it against the current size.
    showEdited(edited);
}

void PileListModel::showEdited(qsizetype edited) {
    if (edited == edited_) return;
    // edited_ already holds the new row when the signals go out, so a slot that calls editedRow()
    // gets the new mark. Either row may be -1, and the old one may lie past the end after a
    // removal.
    const qsizetype old = std::exchange(edited_, edited);
    for (const qsizetype row : {old, edited})
        if (row >= 0 && row < list_.size())
            emit dataChanged(index(int(row), 0), index(int(row), ColumnCount - 1));
}

QString PileListModel::cellText(const ListedPile& pile, int column) {
    const PileRecord& r = pile.record;
    // Taken from the pile's own record, so Qu and Ra may be printed to different precision from
    // row to row.
    const int precision = static_cast<int>(r.precision);
    switch (column) {
        case Name:
            return pile.name;
        case Section:
            if (r.section == SectionType::Round) return u"圆桩"_s;
            if (r.section == SectionType::Elliptical) return u"椭圆桩"_s;
            return r.square ? u"方桩"_s : u"矩形桩"_s;
        case Size:
            return r.section == SectionType::Round ? r.sizeText1 : r.sizeText1 + u'×' + r.sizeText2;
        case Hr:
            return FormatFixed(r.hr, 6, 2);
        case Qu:
            return ReportValueText(r.qu, precision);
        case Ra:
            return ReportValueText(AdoptedRaOf(r), precision);
        case Verdict:
            return ConclusionText(r.conclusion);
        default:
            break;
    }
    // The columns left need the ground; a pile without it gets an empty cell, as does an unknown
    // column.
    if (!pile.onGround || !pile.entry.placement) return {};
    const PileOnGround& ground = *pile.onGround;
    const BoreholeCase& governing = ground.governingCase();
    switch (column) {
        case Borehole: {
            QStringList names{governing.derivation.borehole};
            // The governing case is skipped by address, not by name, so another case with the same
            // borehole name would still be listed. For cases A, B, C with B governing the cell
            // reads B、A、C.
            for (const BoreholeCase& c : ground.cases)
                if (&c != &governing) names << c.derivation.borehole;
            return names.join(u'、');
        }
        case TopLevel:
            return LevelText(governing.derivation.topLevel);
        case Bearing:
            // A bearing entered with the placement wins; one that is blank after trimming gives
            // way to the governing case's endStratum.
            return pile.entry.placement->bearing.trimmed().isEmpty()
                       ? governing.derivation.endStratum
                       : pile.entry.placement->bearing.trimmed();
        case Length:
            return FormatFixed(ground.designLength, 15, 2);
        default:
            return {};
    }
}

// Numbers are returned as numbers because as text "10.00" would sort before "9.00". Size sorts by
// its first dimension only, so 800×1000 and 800×1200 tie, and a text that is no number counts as
// 0.
QVariant PileListModel::sortKey(const ListedPile& pile, int column) {
    const PileRecord& r = pile.record;
    const bool placed = pile.onGround != nullptr;
    constexpr double kNone = -1e300;  // a pile typed by hand has no level or length
    switch (column) {
        case Size:
            return r.sizeText1.toDouble();
        case Hr:
            return r.hr;
        case Qu:
            return r.qu;
        case Ra:
            return r.ra;
        case TopLevel:
            return placed ? pile.onGround->governingCase().derivation.topLevel : kNone;
        case Length:
            return placed ? pile.onGround->designLength : kNone;
        default:
            return cellText(pile, column);
    }
}

QString PileListModel::boreholeHint(const ListedPile& pile) {
    if (!pile.onGround) return {};
    const int precision = static_cast<int>(pile.record.precision);
    QStringList lines;
    for (const BoreholeCase& c : pile.onGround->cases) {
        const bool governs = &c == &pile.onGround->governingCase();
        lines << (governs ? u"控制钻孔 "_s : u"钻孔 "_s) + c.derivation.borehole + u"：Ra = "_s +
                     ReportValueText(c.ra, precision) + u" kN，桩长 "_s +
                     FormatFixed(c.derivation.length, 15, 2) + u" m，hr = "_s +
                     FormatFixed(c.derivation.hr, 15, 2) + u" m"_s;
    }
    lines += pile.onGround->hints();
    return lines.join(u'\n');
}

int PileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(list_.size());
}

int PileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PileListModel::data(const QModelIndex& index, int role) const {
    // PileList::at does not check its index, so a row past the end has to stop here.
    if (!index.isValid() || index.row() >= list_.size()) return {};
    if (role == Qt::DisplayRole) return cellText(list_.at(index.row()), index.column());
    if (role == SortRole) return sortKey(list_.at(index.row()), index.column());
    if (role == Qt::ToolTipRole && index.column() == Borehole) return boreholeHint(list_.at(index.row()));
    // The conclusion's notes in full: the refused inputs of the checks and the socket hint.
    if (role == Qt::ToolTipRole && index.column() == Verdict) {
        const QStringList& notes = list_.at(index.row()).record.notes;
        return notes.isEmpty() ? QVariant() : QVariant(notes.join(u'\n'));
    }
    // The range test relies on Hr, Qu and Ra standing next to each other in Column.
    if (role == Qt::TextAlignmentRole)
        return (index.column() >= Hr && index.column() <= Ra) || index.column() == TopLevel ||
                       index.column() == Length
                   ? int(Qt::AlignRight | Qt::AlignVCenter)
                   : int(Qt::AlignCenter);
    return {};
}

QVariant PileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    // In the order of Column, which indexes it: a new column needs its heading at the same place.
    // value() gives an empty text for a section out of range.
    static const QStringList headers = {u"桩号"_s,        u"截面"_s,   u"尺寸(mm)"_s, u"hr(m)"_s,
                                        u"Qu(kN)"_s,      u"Ra(kN)"_s, u"结论"_s,     u"钻孔"_s,
                                        u"桩顶标高(m)"_s, u"持力层"_s, u"桩长(m)"_s};
    return headers.value(section);
}

}  // namespace ormolan
