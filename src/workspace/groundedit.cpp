/*
 * Makes each edit on a copy of the ground's texts and returns it as a GroundEdit, leaving the
 * caller's texts as they were. An index out of range gives the copy unchanged, with an empty what
 * and no fault, so ok() alone does not show that something was edited. A refused edit carries the
 * old texts and a fault. Changed ids and names are also recorded in renames, for the piles that
 * refer to them. Single edits do not check the ground as a whole; ImportGround does, through
 * ReadGround, since it has to tie a fault to a line of the file.
 */
#include "groundedit.h"

#include <algorithm>

#include "calc/numbertext.h"
#include "screen/inputrules.h"
#include "workspace/groundcsv.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

// Stored ids are trimmed for the comparison but the argument is not, so callers pass it trimmed.
bool HasStratum(const GroundTexts& texts, const QString& id) {
    return std::any_of(texts.strata.begin(), texts.strata.end(),
                       [&](const StratumTexts& s) { return s.id.trimmed() == id; });
}
bool HasBorehole(const GroundTexts& texts, const QString& name) {
    return std::any_of(texts.boreholes.begin(), texts.boreholes.end(),
                       [&](const BoreholeTexts& b) { return b.name.trimmed() == name; });
}
// The search starts at the count plus one, not at 1: with ZK1 and ZK3 present it tries ZK3, finds
// it taken and gives ZK4, leaving ZK2 unused. It ends because the list of names is finite.
QString FreeBoreholeName(const GroundTexts& texts) {
    for (int n = int(texts.boreholes.size()) + 1;; ++n)
        if (!HasBorehole(texts, u"ZK"_s + QString::number(n))) return u"ZK"_s + QString::number(n);
}
// Carries the unedited texts, so a caller that takes them regardless loses nothing; select stays
// at -1.
GroundEdit Refused(const GroundTexts& texts, QString fault) {
    GroundEdit edit;
    edit.texts = texts;
    edit.fault = std::move(fault);
    return edit;
}

}  // namespace

const QStringList& StratumHeaders() {
    static const QStringList headers = {u"编号"_s,     u"名称"_s,     u"类别"_s, u"qsik(kPa)"_s,
                                        u"风化程度"_s, u"完整程度"_s, u"Kv"_s,   u"frk(MPa)"_s,
                                        u"qpr(kPa)"_s, u"qsir(kPa)"_s};
    return headers;
}

const QStringList& BoreholeStratumHeaders() {
    static const QStringList headers = {u"地层编号"_s, u"层底深度(m)"_s};
    return headers;
}

QString StratumCellText(const StratumTexts& s, StratumColumn column) {
    switch (column) {
        case StratumColumn::Id:
            return s.id;
        case StratumColumn::Name:
            return s.name;
        case StratumColumn::Kind:
            return StratumKindText(s.kind);
        case StratumColumn::Qsik:
            return s.qsik;
        case StratumColumn::Weathering:
            return s.weathering;
        case StratumColumn::Integrity:
            return s.integrity;
        case StratumColumn::Kv:
            return s.kv;
        case StratumColumn::Frk:
            return s.frk;
        case StratumColumn::Qpr:
            return s.qpr;
        case StratumColumn::Qsir:
            return s.qsir;
    }
    return {};
}

GroundEdit SetStratumCell(const GroundTexts& texts, int row, StratumColumn column, const QString& text) {
    GroundEdit edit;
    edit.texts = texts;
    if (row < 0 || std::size_t(row) >= texts.strata.size()) return edit;
    StratumTexts& s = edit.texts.strata[std::size_t(row)];
    // Set before the switch, so the history names the stratum by the id it had before the edit.
    edit.what = u"修改地层"_s + s.id;
    edit.select = row;
    switch (column) {
        case StratumColumn::Id: {
            const QString before = s.id.trimmed(), after = text.trimmed();
            s.id = after;
            // An empty old id must not be followed: it would match every layer whose stratum is
            // still blank and give them all the new id.
            if (before == after || before.isEmpty()) break;
            // The boreholes meet the stratum under its new id; the piles bearing on it follow.
            for (BoreholeTexts& hole : edit.texts.boreholes)
                for (BoreholeLayerTexts& layer : hole.layers)
                    if (layer.stratum.trimmed() == before) layer.stratum = after;
            // The piles are not part of these texts, so their side of the renaming is passed on as
            // old id to new id.
            edit.renames.strata.insert(before, after);
            break;
        }
        case StratumColumn::Name:
            s.name = text;
            break;
        case StratumColumn::Kind: {
            // Read before anything is changed, and an unknown kind leaves through Refused, which
            // drops the partly filled edit.
            const std::optional<StratumKind> kind = StratumKindOf(text);
            if (!kind) return Refused(texts, u"类别应为“土”或“岩”"_s);
            s.kind = *kind;
            // The values of the other kind go: a 土 stratum has a qsik, a 岩 one rock values.
            if (s.kind == StratumKind::Rock)
                s.qsik.clear();
            else
                s.weathering = s.integrity = s.kv = s.frk = s.qpr = s.qsir = QString();
            break;
        }
        case StratumColumn::Qsik:
            s.qsik = text;
            break;
        case StratumColumn::Weathering:
            s.weathering = text;
            break;
        case StratumColumn::Integrity:
            s.integrity = text;
            break;
        case StratumColumn::Kv:
            s.kv = text;
            break;
        case StratumColumn::Frk:
            s.frk = text;
            break;
        case StratumColumn::Qpr:
            s.qpr = text;
            break;
        case StratumColumn::Qsir:
            s.qsir = text;
            break;
    }
    return edit;
}

GroundEdit AddStratum(const GroundTexts& texts) {
    GroundEdit edit;
    edit.texts = texts;
    StratumTexts s;
    // Counts up from the number of strata plus one: ids 1, 2 and 5 give 4, and ids 1, 2 and 4 give
    // 5.
    for (int n = int(texts.strata.size()) + 1;; ++n)
        if (!HasStratum(texts, QString::number(n))) {
            s.id = QString::number(n);
            break;
        }
    edit.what = u"添加地层"_s + s.id;
    edit.texts.strata.push_back(s);
    edit.select = int(edit.texts.strata.size()) - 1;
    return edit;
}

// The boreholes are not touched, so no layer refers to the copy until one is set to its id.
GroundEdit CopyStratum(const GroundTexts& texts, int row) {
    GroundEdit edit;
    edit.texts = texts;
    if (row < 0 || std::size_t(row) >= texts.strata.size()) return edit;
    StratumTexts copy = texts.strata[std::size_t(row)];
    const QString id = copy.id.trimmed();
    // The suffix goes on the whole id: copying 3 gives 3-1, or 3-2 when that is taken, and copying
    // 3-1 gives 3-1-1.
    for (int n = 1;; ++n)
        if (!HasStratum(texts, id + u'-' + QString::number(n))) {
            copy.id = id + u'-' + QString::number(n);
            break;
        }
    edit.what = u"复制地层"_s + id;
    edit.texts.strata.insert(edit.texts.strata.begin() + row + 1, copy);
    edit.select = row + 1;
    return edit;
}

// Layers that name the deleted stratum keep its id; nothing is removed from the boreholes here.
GroundEdit DeleteStratum(const GroundTexts& texts, int row) {
    GroundEdit edit;
    edit.texts = texts;
    if (row < 0 || std::size_t(row) >= texts.strata.size()) return edit;
    edit.what = u"删除地层"_s + texts.strata[std::size_t(row)].id;
    edit.texts.strata.erase(edit.texts.strata.begin() + row);
    // Selects the stratum that moved up into the row, or the new last one: deleting row 2 of 3
    // selects row 1, and deleting the sole stratum gives -1.
    edit.select = std::min(row, int(edit.texts.strata.size()) - 1);
    return edit;
}

GroundEdit SetBoreholeField(const GroundTexts& texts, int hole, BoreholeField field, const QString& text) {
    GroundEdit edit;
    edit.texts = texts;
    // Set before the range check, unlike in the strata edits, so an index out of range comes back
    // in select.
    edit.select = hole;
    if (hole < 0 || std::size_t(hole) >= texts.boreholes.size()) return edit;
    BoreholeTexts& b = edit.texts.boreholes[std::size_t(hole)];
    edit.what = u"修改钻孔"_s + b.name;
    switch (field) {
        case BoreholeField::Name: {
            const QString before = b.name.trimmed(), after = text.trimmed();
            b.name = after;
            // Recorded for a real change of a non-empty name alone, since there is nothing to look
            // up under an empty one. Whether another borehole already has the new name is not
            // checked here.
            if (before != after && !before.isEmpty()) edit.renames.boreholes.insert(before, after);
            break;
        }
        case BoreholeField::GroundLevel:
            b.groundLevel = text.trimmed();
            break;
        case BoreholeField::X:
            b.x = text.trimmed();
            break;
        case BoreholeField::Y:
            b.y = text.trimmed();
            break;
    }
    return edit;
}

GroundEdit AddBorehole(const GroundTexts& texts) {
    // The new borehole gets a layer of the first stratum, so front() below needs a table that is
    // not empty.
    if (texts.strata.empty()) return Refused(texts, u"请先在地层表中添加地层"_s);
    GroundEdit edit;
    edit.texts = texts;
    BoreholeTexts b;
    b.name = FreeBoreholeName(texts);
    b.groundLevel = u"0.00"_s;
    b.layers.push_back({texts.strata.front().id.trimmed(), u"1.0"_s});
    edit.what = u"添加钻孔"_s + b.name;
    edit.texts.boreholes.push_back(b);
    edit.select = int(edit.texts.boreholes.size()) - 1;
    return edit;
}

GroundEdit CopyBorehole(const GroundTexts& texts, int hole) {
    GroundEdit edit;
    edit.texts = texts;
    if (hole < 0 || std::size_t(hole) >= texts.boreholes.size()) return edit;
    BoreholeTexts copy = texts.boreholes[std::size_t(hole)];
    // Taken before the copy is renamed, so the history names the borehole copied from and not the
    // new one.
    edit.what = u"复制钻孔"_s + copy.name;
    copy.name = FreeBoreholeName(texts);
    edit.texts.boreholes.insert(edit.texts.boreholes.begin() + hole + 1, copy);
    edit.select = hole + 1;
    return edit;
}

GroundEdit DeleteBorehole(const GroundTexts& texts, int hole) {
    GroundEdit edit;
    edit.texts = texts;
    if (hole < 0 || std::size_t(hole) >= texts.boreholes.size()) return edit;
    edit.what = u"删除钻孔"_s + texts.boreholes[std::size_t(hole)].name;
    edit.texts.boreholes.erase(edit.texts.boreholes.begin() + hole);
    // Same rule as for strata: the borehole that moved up, else the new last one, else -1.
    edit.select = std::min(hole, int(edit.texts.boreholes.size()) - 1);
    return edit;
}

GroundEdit SetBoreholeStratumCell(const GroundTexts& texts, int hole, int row, BoreholeStratumColumn column,
                                  const QString& text) {
    GroundEdit edit;
    edit.texts = texts;
    edit.select = row;
    if (hole < 0 || std::size_t(hole) >= texts.boreholes.size()) return edit;
    BoreholeTexts& b = edit.texts.boreholes[std::size_t(hole)];
    // The row can be checked only after the borehole is known to exist, as its limit is that
    // borehole's layer count.
    if (row < 0 || std::size_t(row) >= b.layers.size()) return edit;
    edit.what = u"修改钻孔"_s + b.name;
    BoreholeLayerTexts& layer = b.layers[std::size_t(row)];
    (column == BoreholeStratumColumn::Stratum ? layer.stratum : layer.bottom) = text.trimmed();
    return edit;
}

GroundEdit AddBoreholeStratum(const GroundTexts& texts, int hole) {
    GroundEdit edit;
    edit.texts = texts;
    if (hole < 0 || std::size_t(hole) >= texts.boreholes.size()) return edit;
    // Checked after the borehole index, so an index out of range is a silent no-op even while the
    // strata table is empty.
    if (texts.strata.empty()) return Refused(texts, u"请先在地层表中添加地层"_s);
    BoreholeTexts& b = edit.texts.boreholes[std::size_t(hole)];
    edit.what = u"修改钻孔"_s + b.name;
    // The stratum after the last one met, in the table's order (the first when it was the last).
    std::size_t next = 0;
    double bottom = 0;
    if (!b.layers.empty()) {
        const QString last = b.layers.back().stratum.trimmed();
        // With a table 1, 2, 3 a last layer of 2 gives 3, and one of 3 wraps round to 1. An id
        // that is not in the table leaves next at 0, the first stratum. The loop runs on after a
        // match, so the last of several equal ids counts.
        for (std::size_t k = 0; k < texts.strata.size(); ++k)
            if (texts.strata[k].id.trimmed() == last) next = (k + 1) % texts.strata.size();
        // Steps once more if the stratum found has the same id as the last layer, as can happen
        // when ids repeat: for A, B, A the last match wraps to the first A and this moves on to B.
        // With a single stratum in the table it stays on that one.
        if (texts.strata[next].id.trimmed() == last) next = (next + 1) % texts.strata.size();
        // A bottom that cannot be read counts as 0, so the new layer then ends at 1 like that of a
        // borehole without layers; after a bottom of 3.5 it ends at 4.5.
        bottom = ReadLevel(b.layers.back().bottom).value.value_or(0);
    }
    b.layers.push_back({texts.strata[next].id.trimmed(), FormatGeneral(GeneralValue(bottom + 1.0))});
    edit.select = int(b.layers.size()) - 1;
    return edit;
}

GroundEdit DeleteBoreholeStratum(const GroundTexts& texts, int hole, int row) {
    GroundEdit edit;
    edit.texts = texts;
    if (hole < 0 || std::size_t(hole) >= texts.boreholes.size()) return edit;
    BoreholeTexts& b = edit.texts.boreholes[std::size_t(hole)];
    if (row < 0 || std::size_t(row) >= b.layers.size()) return edit;
    edit.what = u"修改钻孔"_s + b.name;
    b.layers.erase(b.layers.begin() + row);
    edit.select = std::min(row, int(b.layers.size()) - 1);
    return edit;
}

// All or nothing: a fault in the file or in the resulting ground returns the old texts, even when
// earlier rows had been merged. On success select stays at -1 and renames is empty, because items
// are matched by their present names.
GroundEdit ImportGround(const GroundTexts& texts, const std::vector<CsvRecord>& records) {
    GroundEdit edit;
    edit.texts = texts;
    // The line of each stratum and borehole (and of its strata) of the ground as it would be:
    // 0 for those kept from before.
    std::vector<int> strataLines(texts.strata.size(), 0), holeLines(texts.boreholes.size(), 0);
    std::vector<std::vector<int>> layerLines(texts.boreholes.size());
    if (IsBoreholeHeader(records)) {
        const BoreholesCsv csv = ReadBoreholesCsv(records);
        if (!csv.ok()) return Refused(texts, LinedMessage(csv.fault));
        for (std::size_t i = 0; i < csv.boreholes.size(); ++i) {
            const BoreholeTexts& b = csv.boreholes[i];
            std::size_t at = edit.texts.boreholes.size();
            // Searches the merged texts and not the original ones, so a name that comes again
            // later in the file replaces the entry just added. A replaced borehole keeps its place
            // in the list but takes its fields and layers wholly from the file.
            for (std::size_t k = 0; k < edit.texts.boreholes.size(); ++k)
                if (edit.texts.boreholes[k].name.trimmed() == b.name.trimmed()) at = k;
            if (at == edit.texts.boreholes.size()) {
                edit.texts.boreholes.push_back(b);
                holeLines.push_back(0);
                layerLines.emplace_back();
            } else {
                edit.texts.boreholes[at] = b;
            }
            holeLines[at] = csv.lines[i];
            layerLines[at] = csv.layerLines[i];
        }
        edit.what = u"导入 "_s + QString::number(csv.boreholes.size()) + u" 个钻孔"_s;
    } else {
        const StrataCsv csv = ReadStrataCsv(records);
        if (!csv.ok()) return Refused(texts, LinedMessage(csv.fault));
        for (std::size_t i = 0; i < csv.strata.size(); ++i) {
            const StratumTexts& s = csv.strata[i];
            std::size_t at = edit.texts.strata.size();
            for (std::size_t k = 0; k < edit.texts.strata.size(); ++k)
                if (edit.texts.strata[k].id.trimmed() == s.id.trimmed()) at = k;
            if (at == edit.texts.strata.size()) {
                edit.texts.strata.push_back(s);
                strataLines.push_back(0);
            } else {
                edit.texts.strata[at] = s;
            }
            strataLines[at] = csv.lines[i];
        }
        edit.what = u"导入 "_s + QString::number(csv.strata.size()) + u" 个地层"_s;
    }
    // Checks the merged ground, not the file alone, so a new table that does not fit what was
    // already there is refused too.
    auto read = ReadGround(edit.texts);
    if (auto* fault = std::get_if<GroundFault>(&read)) {
        GroundFault lined = *fault;
        // The borehole is looked at before the stratum, as it gives the closer place. A borehole
        // kept from before has no layer lines and falls back to its 0, for which LinedMessage
        // leaves out the line.
        if (fault->borehole >= 0) {
            const auto hole = std::size_t(fault->borehole);
            lined.line = fault->layer >= 0 && std::size_t(fault->layer) < layerLines[hole].size()
                             ? layerLines[hole][std::size_t(fault->layer)]
                             : holeLines[hole];
        } else if (fault->stratum >= 0) {
            lined.line = strataLines[std::size_t(fault->stratum)];
        }
        return Refused(texts, LinedMessage(lined));
    }
    return edit;
}

}  // namespace ormolan
