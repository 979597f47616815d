/*
 * Reads a list of piles from CSV records, computes the piles and turns the results into rows for a
 * CSV file or into the calculation books. ReadPileList reads the header, cuts the records into one
 * span a pile and has a PileBuilder fill a PileInput from each span; an error in one pile stays
 * with that pile and the others are still read. ComputePile answers such a pile with its error as
 * the message, and ComputePileBatch runs it over the list on several threads. The column table
 * ties the steps together: it is indexed by the column enumeration and steers header matching, the
 * comparison of repeated cells and the error texts.
 */
#include "pilebatch.h"

#include <QHash>
#include <algorithm>
#include <atomic>
#include <thread>

#include "book/books.h"
#include "book/pilename.h"
#include "calc/inputcheck.h"
#include "calc/numbertext.h"
#include "screen/inputrules.h"
#include "screen/screentranscript.h"
#include "work/workers.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

using Col = PileListColumn;
// Sizes the arrays that are indexed by column, so Count has to stay the last enumerator.
constexpr int kColumnCount = int(Col::Count);

// The texts a method or a boring may be given as, each list in item order: the short name,
// then other names; the list's own item is taken too.
const std::array<QStringList, kCapacityMethodCount>& MethodNames() {
    // Indexed by the value of CapacityMethod. The first name of each list is also what
    // PileResultRow writes as the adopted method, so a result cell can be typed back into a list.
    static const std::array<QStringList, kCapacityMethodCount> names{
        {{u"jgjt72"_s}, {u"jgj94"_s}, {u"min"_s}}};
    return names;
}
const std::array<QStringList, kPileProcessCount>& ProcessNames() {
    static const std::array<QStringList, kPileProcessCount> names{
        {{u"mud"_s, u"泥浆护壁"_s}, {u"dry"_s, u"干作业"_s}, {u"grouted"_s, u"后注浆"_s}}};
    return names;
}
// The item a cell names, -1 for none.
template <std::size_t N>
int NamedItem(const QString& cell, const std::array<QStringList, N>& names, const QStringList& items) {
    // The position found is cast to the enumeration by the caller, so `names` and `items` must
    // both be in its order, and `items` needs at least N entries. Case and outer blanks do not
    // matter: " MUD" gives 0 for the process.
    const QString text = cell.trimmed();
    for (std::size_t i = 0; i < N; ++i) {
        if (text.compare(items[qsizetype(i)], Qt::CaseInsensitive) == 0) return int(i);
        for (const QString& name : names[i])
            if (text.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    }
    return -1;
}
template <std::size_t N>
QString NamedItemError(const QString& column, const QString& cell, const std::array<QStringList, N>& names,
                       const QStringList& items) {
    // Alternative names of one item are joined by a slash and the items by the list comma, as in
    // mud/泥浆护壁、dry/干作业.
    QStringList shorts;
    for (const QStringList& n : names) shorts << n.join(u'/');
    return column + u" 列的“"_s + cell + u"”不是可选的项（"_s + shorts.join(u'、') + u"，或 "_s +
           items.join(u'、') + u"）"_s;
}

// The texts the number editors of the layer grid accept: sign, digits, point, digits,
// exponent, every part optional.
bool IsGridNumberText(QStringView text) {
    // Each part is stepped over if present, and the text passes when nothing is left. So an empty
    // text, "-" and "1e" pass as they would while being typed, whereas "1.5m" stops at the m and
    // fails. Blanks are not skipped, so " 1.5" fails too.
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto digits = [&] {
        while (i < n && text[i] >= u'0' && text[i] <= u'9') ++i;
    };
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    digits();
    if (i < n && text[i] == u'.') ++i;
    digits();
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
        digits();
    }
    return i == n;
}

// The item index of a text given as the item's name or as its index; -1 for neither.
int ItemIndexOf(const QString& cell, const QStringList& items) {
    // The name is tried before the number, and unlike NamedItem it must match in case. For the
    // sections, "1" and "椭圆桩" both give 1, while "3" lies beyond the last item and gives -1.
    const QString text = cell.trimmed();
    const qsizetype named = items.indexOf(text);
    if (named >= 0) return int(named);
    bool number = false;
    const int index = text.toInt(&number);
    return number && index >= 0 && index < items.size() ? index : -1;
}

QString ItemError(const QString& column, const QString& cell, const QStringList& items) {
    return column + u" 列的“"_s + cell + u"”不是可选的项（"_s + items.join(u'、') + u"，或序号 0～"_s +
           QString::number(items.size() - 1) + u"）"_s;
}

// The cell of a record, empty when the record is shorter than the header.
QString Cell(const CsvRecord& record, int index) {
    // A negative index stands for a column the header lacks. It reads like a cell the record is
    // too short for, so callers need no separate case for either.
    return index >= 0 && index < record.fields.size() ? record.fields[index] : QString();
}

bool IsBlankRecord(const CsvRecord& record) {
    // A row of bare commas counts as blank too, which is how spreadsheets often export cleared
    // rows.
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](const QString& f) { return f.trimmed().isEmpty(); });
}

QString ColumnName(Col column) {
    // Relies on the table being in the order of the enumeration: the column's value is used
    // directly as the index.
    return QString::fromUtf16(PileListColumnTable()[std::size_t(column)].name);
}

// Where each column stands in the header, -1 for a column the header lacks.
using ColumnPlaces = std::array<int, std::size_t(PileListColumn::Count)>;

// The columns of the rock rows that the mode and the basis of a pile read: the automatic
// values' inputs when the mode interpolates, the hand values when it takes them.
std::vector<Col> ResistanceColumns(ResistanceMode mode, InterpolationBasis basis) {
    // A mode that is neither Specified nor Interpolated gets both groups: with RockStrength as its
    // basis that is Frk, Qpr and Qsir.
    std::vector<Col> columns;
    if (mode != ResistanceMode::Specified) {
        switch (basis) {
            case InterpolationBasis::RockStrength:
                columns = {Col::Frk};
                break;
            case InterpolationBasis::WeatheringAndDegree:
                columns = {Col::Weathering, Col::Integrity};
                break;
            case InterpolationBasis::WeatheringAndIndex:
                columns = {Col::Weathering, Col::Kv};
                break;
        }
    }
    if (mode != ResistanceMode::Interpolated) columns.insert(columns.end(), {Col::Qpr, Col::Qsir});
    return columns;
}

// The text the section rule sets in the straight length's input (the same for every pile of
// a section: made once).
const QString& SectionStraightText(SectionType section) {
    // Filled on first use; the language makes the initialization of a local static run once even
    // when several threads arrive together. Where the rule offers a list of items the selected one
    // is taken, otherwise its plain text.
    static const std::array<QString, 4> texts = [] {
        std::array<QString, 4> out;
        for (int i = 0; i < 4; ++i) {
            const SectionInputs inputs = SectionInputsFor(SectionType(i));
            out[std::size_t(i)] = inputs.straightItemIndex >= 0
                                      ? inputs.straightItems[inputs.straightItemIndex]
                                      : inputs.straightText;
        }
        return out;
    }();
    return texts[std::size_t(section)];
}

// Fills one PileInput from its rows: firstRow for the row that names the pile, nextRow for each
// further row, then finish once. The first error is kept, and layer rows after it are ignored. The
// pile and the column places are held by reference and must outlive the builder.
class PileBuilder {
  public:
    PileBuilder(PileInput& pile, const ColumnPlaces& at) : pile_(pile), at_(at) {}

    void firstRow(const CsvRecord& row) {
        // A copy, since nextRow compares later rows with it and finish reports its line.
        first_ = row;
        CapacityRequest& r = pile_.request;
        const QString section = cell(row, Col::Section);
        // A blank cell leaves the section that the request starts with; the same holds for the
        // items read below.
        if (!section.trimmed().isEmpty()) {
            const int index = ItemIndexOf(section, SectionItems());
            if (index < 0) return fail(ItemError(u"section"_s, section, SectionItems()), row.line);
            r.section = SectionType(index);
        }
        r.sizeText1 = cell(row, Col::D);
        // A round pile's straight length is disabled and holds what the section rule sets; a
        // list without the c column gives the other sections the size the section rule sets.
        const QString& sectionText = SectionStraightText(r.section);
        // Where the list has a c column, the cell of an elliptic or rectangular pile is taken as
        // typed, even when it is blank.
        r.sizeText2 = r.section == SectionType::Round || !has(Col::C) ? sectionText : cell(row, Col::C);
        // Mode, basis and precision are settled before the check for missing columns, because the
        // mode and the basis decide which columns the pile needs.
        if (!item(row, Col::Mode, ModeItems(), r.mode)) return;
        if (!item(row, Col::Basis, BasisItems(), r.basis)) return;
        if (!item(row, Col::Precision, PrecisionItems(), r.precision)) return;
        const QString coefficient = cell(row, Col::Coefficient);
        r.coefficientOn = !coefficient.isEmpty();
        r.coefficientText = r.coefficientOn ? coefficient : u"1.1"_s;
        // The rock rows must be able to give what the pile's mode and basis read; a placed pile's
        // come from the ground.
        QStringList missing;
        for (const Col column : ResistanceColumns(r.mode, r.basis))
            if (!has(column)) missing << ColumnName(column);
        bool placed = false;  // looked at only where a column is missing
        // Borehole to TipLevel must stay neighbours in the enumeration, since the loop runs over
        // the range. It does not run at all when no column is missing.
        for (int column = int(Col::Borehole); !missing.isEmpty() && column <= int(Col::TipLevel); ++column)
            placed = placed || !cell(row, Col(column)).trimmed().isEmpty();
        if (placed) missing.clear();
        if (!missing.isEmpty())
            return fail(u"表头缺少本桩所需的列："_s + missing.join(u", "_s) + u"（侧阻端阻取值“"_s +
                            ModeItems()[int(r.mode)] + u"”"_s +
                            (r.mode == ResistanceMode::Specified
                                 ? QString()
                                 : u"，插值依据“"_s + BasisItems()[int(r.basis)] + u"”"_s) +
                            u"）"_s,
                        row.line);
        // The row that starts a pile also carries its first rock or soil layer.
        layerRow(row);
    }

    // The end of the pile: a pile needs a rock layer, unless it is placed on the ground, whose
    // rows are empty of layers (the layers are derived).
    void finish() {
        // A placed pile still comes here with a layer, because layerRow adds one for each row that
        // is not a soil row. Such a layer holds its number and nothing else, so the test starts at
        // the second cell; a filled cell means the list tries to give layers of its own.
        if (pile_.error.isEmpty() && pile_.placement) {
            const bool ownRows =
                !pile_.request.checks.soil.empty() ||
                std::any_of(pile_.request.layers.begin(), pile_.request.layers.end(),
                            [](const LayerTexts& cells) {
                                return std::any_of(cells.begin() + 1, cells.end(),
                                                   [](const QString& c) { return !c.isEmpty(); });
                            });
            if (ownRows)
                return fail(u"布置在钻孔上的桩（borehole 列）由钻孔推算岩层与土层，不能另有岩层或土层行"_s,
                            first_.line);
            // The number-only layers go, and their line numbers with them, so that a later refusal
            // of a derived layer is not pinned to a row of the list.
            pile_.request.layers.clear();
            pile_.request.layerNames.clear();
            pile_.layerLines.clear();
            pile_.request.checks.soilOn = true;  // the derived soil counts
            return;
        }
        // Reached with no layers when the pile's rows are all soil rows, since any other accepted
        // row adds a rock layer.
        if (pile_.error.isEmpty() && pile_.request.layers.empty())
            fail(u"本桩没有岩层：至少须有一行岩层（kind 列为空或“岩”）"_s, first_.line);
    }

    void nextRow(const CsvRecord& row) {
        if (!pile_.error.isEmpty()) return;
        for (const PileListColumnInfo& info : PileListColumnTable()) {
            if (info.level != ColumnLevel::PileFirstRow) continue;
            // A later row may leave these cells blank or repeat them. They are compared as typed,
            // so 1000 and 1000.0 count as different, and a value left blank on the first row
            // cannot be supplied further down.
            const QString text = cell(row, info.column);
            if (!text.isEmpty() && text != cell(first_, info.column))
                return fail(QString::fromUtf16(info.name) + u" 列与本桩第一行（第 "_s +
                                QString::number(first_.line) + u" 行）不同"_s,
                            row.line);
        }
        layerRow(row);
    }

  private:
    bool has(Col column) const { return at_[std::size_t(column)] >= 0; }
    // Made by the first cell that needs it. The mere presence of a placement is what makes finish
    // treat the pile as placed, so this is called only with a value at hand.
    PilePlacement& placement() {
        if (!pile_.placement) pile_.placement.emplace();
        return *pile_.placement;
    }
    QString cell(const CsvRecord& row, Col column) const { return Cell(row, at_[std::size_t(column)]); }

    // The first error wins: later checks may run and fail without hiding the cause that was found
    // first.
    void fail(QString message, int line) {
        if (!pile_.error.isEmpty()) return;
        pile_.error = std::move(message);
        pile_.errorLine = line;
    }

    // Reads a cell that names an item. False means that the pile now has an error and the caller
    // should stop; a blank cell is a success that leaves `value` alone.
    template <typename Enum>
    bool item(const CsvRecord& row, Col column, const QStringList& items, Enum& value) {
        const QString text = cell(row, column);
        if (text.trimmed().isEmpty()) return true;  // the main screen's start value
        const int index = ItemIndexOf(text, items);
        if (index < 0) {
            fail(ItemError(ColumnName(column), text, items), row.line);
            return false;
        }
        value = Enum(index);
        return true;
    }

    // The pile-level cells of the checks: given on any row of the pile, the same wherever
    // they are given again.
    bool checkCells(const CsvRecord& row) {
        // Runs for rock and soil rows alike, driven by the column level in the table. A new column
        // of level PileAnyRow also needs a case in the switch below, or its cells are compared but
        // not stored.
        ChecksTexts& c = pile_.request.checks;
        for (const PileListColumnInfo& info : PileListColumnTable()) {
            if (info.level != ColumnLevel::PileAnyRow) continue;
            const Col column = info.column;
            const QString text = cell(row, column).trimmed();
            if (text.isEmpty()) continue;
            QString& seen = anyRowCells_[std::size_t(column)];
            const QString name = QString::fromUtf16(info.name);
            if (!seen.isEmpty()) {
                // Skipping a repeated value matters for the boreholes, whose case appends to a
                // list: the same cell on two rows would otherwise add the holes twice.
                if (seen == text) continue;
                fail(name + u" 列与本桩第 "_s + QString::number(anyRowLines_[std::size_t(column)]) +
                         u" 行不同"_s,
                     row.line);
                return false;
            }
            // The value and its row are remembered so that a differing cell further down can name
            // the row it disagrees with.
            seen = text;
            anyRowLines_[std::size_t(column)] = row.line;
            switch (column) {
                case Col::Nk:
                    c.nk = text;
                    break;
                case Col::NkMax:
                    c.nkMax = text;
                    break;
                case Col::N:
                    c.n = text;
                    break;
                case Col::Concrete:
                    if (!item(row, column, ConcreteItems(), c.concrete)) return false;
                    break;
                case Col::PsiC: {
                    // A fixed factor of JGJ 94-2008 5.8.3 names its kind of pile; any other value
                    // is the one entered for bored piles with supported walls (0.7～0.8).
                    const std::optional<double> value = ParseNumberStrict(text);
                    // Starts from the kind with an entered factor and changes it only on an exact
                    // match with a row whose value equals its upper bound. The comparison is of
                    // numbers, so 0.9 and 0.90 give the same kind, while 0.75 lies inside a range
                    // and keeps the first one. The text is stored as typed in either case.
                    c.pileKind = PileKind::SupportedBored;
                    c.psiC = text;
                    for (const PsiCRow& kind : PsiCTable())
                        if (value && kind.value == kind.upper && *value == kind.value) c.pileKind = kind.kind;
                    break;
                }
                case Col::Spiral:
                    // Compared as text: "1.0" or "yes" is refused rather than read as set.
                    if (text != u"1"_s) {
                        fail(u"spiral 列应为 1 或空，而不是“"_s + text + u"”"_s, row.line);
                        return false;
                    }
                    c.spiral = true;
                    break;
                case Col::As:
                    c.as = text;
                    break;
                case Col::Steel:
                    if (!item(row, column, SteelItems(), c.steel)) return false;
                    break;
                case Col::Borehole:
                    // The full-width semicolon is turned into the plain one first, so "ZK1；ZK2; "
                    // gives ZK1 and ZK2. Empty pieces are dropped, and a cell of separators alone
                    // creates no placement.
                    for (const QString& hole :
                         QString(text).replace(u'；', u';').split(u';', Qt::SkipEmptyParts))
                        if (!hole.trimmed().isEmpty()) placement().boreholes << hole.trimmed();
                    break;
                case Col::TopLevel:
                    placement().topLevel = text;
                    break;
                case Col::Bearing:
                    placement().bearing = text;
                    break;
                case Col::Socket:
                    placement().socket = text;
                    break;
                case Col::TipLevel:
                    placement().tipLevel = text;
                    break;
                case Col::Method: {
                    const int index = NamedItem(text, MethodNames(), MethodItems());
                    if (index < 0) {
                        fail(NamedItemError(name, text, MethodNames(), MethodItems()), row.line);
                        return false;
                    }
                    c.method.adopted = CapacityMethod(index);
                    break;
                }
                case Col::Process: {
                    const int index = NamedItem(text, ProcessNames(), ProcessItems());
                    if (index < 0) {
                        fail(NamedItemError(name, text, ProcessNames(), ProcessItems()), row.line);
                        return false;
                    }
                    c.method.process = PileProcess(index);
                    break;
                }
                default:
                    break;
            }
        }
        return true;
    }

    // A soil row: lr is its thickness, qsir its qsis; the layer cell numbers the soil layers.
    void soilRow(const CsvRecord& row) {
        ChecksTexts& c = pile_.request.checks;
        // Soil layers are counted apart from rock layers: after two soil rows a third must say 3
        // or nothing, however many rock rows stand between them. The comparison is of texts, so
        // "03" is refused.
        const QString number = QString::number(c.soil.size() + 1);
        const QString layer = cell(row, Col::Layer).trimmed();
        if (!layer.isEmpty() && layer != number)
            return fail(u"layer 列应为 "_s + number + u"（本桩第 "_s + number + u" 层土），而不是“"_s +
                            layer + u"”"_s,
                        row.line);
        // These columns describe rock and have no place in a soil layer, so a filled one is
        // reported instead of being dropped silently.
        for (const Col column : {Col::Weathering, Col::Integrity, Col::Kv, Col::Frk, Col::Qpr})
            if (!cell(row, column).trimmed().isEmpty())
                return fail(u"土层行的 "_s + ColumnName(column) + u" 列应为空"_s, row.line);
        // A single soil row switches the soil on for the whole pile.
        c.soilOn = true;
        c.soil.push_back({cell(row, Col::Name).trimmed(), cell(row, Col::Lr), cell(row, Col::Qsir)});
        // Kept in step with checks.soil, one entry a layer: ComputePile uses a refused layer's
        // number to find its row here.
        pile_.soilLines.push_back(row.line);
    }

    void layerRow(const CsvRecord& row) {
        // Needed besides the test in nextRow, because firstRow also runs for a pile that came in
        // with an error in its name.
        if (!pile_.error.isEmpty()) return;
        // Read before the kind is looked at, so that a soil row can carry the pile's loads and
        // other checks too.
        if (!checkCells(row)) return;
        const QString kind = cell(row, Col::Kind).trimmed();
        if (kind == u"土"_s || kind.toLower() == u"soil"_s) return soilRow(row);
        if (!kind.isEmpty() && kind != u"岩"_s)
            return fail(u"kind 列应为“土”（或 soil）、“岩”或空，而不是“"_s + kind + u"”"_s, row.line);
        CapacityRequest& r = pile_.request;
        // The number the layer is about to get. It is checked against the limit before anything is
        // stored, so a refused row leaves the layers as they were.
        const int number = int(r.layers.size()) + 1;
        if (number > kMaxLayers)
            return fail(u"嵌岩段岩层数超过 "_s + QString::number(kMaxLayers) + u" 层"_s, row.line);
        LayerTexts cells;
        const QString layer = cell(row, Col::Layer).trimmed();
        cells[0] = QString::number(number);
        if (!layer.isEmpty() && layer != cells[0])
            return fail(u"layer 列应为 "_s + cells[0] + u"（本桩第 "_s + cells[0] + u" 层），而不是“"_s +
                            layer + u"”"_s,
                        row.line);
        static constexpr Col kNumberColumns[] = {Col::Lr, Col::Kv, Col::Frk, Col::Qpr, Col::Qsir};
        // Pairs with the array above by position: Lr goes to grid column 1, Kv to 4, Frk to 5, Qpr
        // to 6 and Qsir to 7. Column 0 is the layer number, and 2 and 3 are filled from the item
        // lists below.
        static constexpr int kGridColumnOf[] = {1, 4, 5, 6, 7};
        for (int i = 0; i < 5; ++i) {
            const QString text = cell(row, kNumberColumns[i]);
            // A blank cell passes this test and stays empty in the grid; whether the pile needs
            // the value is left to the computation.
            if (!IsGridNumberText(text))
                return fail(ColumnName(kNumberColumns[i]) + u" 列的“"_s + text + u"”不是数值"_s, row.line);
            cells[size_t(kGridColumnOf[i])] = text;
        }
        for (const auto& [column, gridColumn, items] : {std::tuple{Col::Weathering, 2, &WeatheringItems()},
                                                        std::tuple{Col::Integrity, 3, &IntegrityItems()}}) {
            const QString text = cell(row, column);
            if (text.trimmed().isEmpty()) continue;
            const int index = ItemIndexOf(text, *items);
            if (index < 0) return fail(ItemError(ColumnName(column), text, *items), row.line);
            // The item's own text is stored even when the cell held its index, so that the grid
            // reads the same however the list was written.
            cells[size_t(gridColumn)] = (*items)[index];
        }
        // A name is kept in the layer's place: the names of the layers above it stay empty.
        if (const QString name = cell(row, Col::Name).trimmed(); !name.isEmpty()) {
            // The character is named by its code point in hexadecimal, padded to four digits,
            // since it may not be visible in the message: 7 prints as U+0007.
            if (const std::optional<char32_t> bad = UnsavableCharacter(name))
                return fail(u"name 列的“"_s + name + u"”含有无法保存的字符U+"_s +
                                QString::number(uint(*bad), 16).toUpper().rightJustified(4, u'0'),
                            row.line);
            // layerNames may be shorter than the layers. If the first two layers have no name and
            // the third has, it grows to two empty names and the third is then appended at index
            // 2.
            r.layerNames.resize(r.layers.size());
            r.layerNames.push_back(name);
        }
        r.layers.push_back(std::move(cells));
        // One entry for each layer, as with soilLines, so that a refused layer can be traced back
        // to its row.
        pile_.layerLines.push_back(row.line);
    }

    PileInput& pile_;
    const ColumnPlaces& at_;
    CsvRecord first_;
    // Indexed by column. An empty text means that no row has given the cell yet, in which case the
    // line stored below has no meaning.
    std::array<QString, kColumnCount> anyRowCells_;
    std::array<int, kColumnCount> anyRowLines_{};
};

}  // namespace

// The entries must follow the enumeration, because ColumnName takes the column's value as the
// index. The level decides who reads a column: nextRow compares the PileFirstRow ones, checkCells
// reads the PileAnyRow ones, and the Row ones belong to a layer. Names are matched without regard
// to case in the header, so two entries may not differ in case alone.
const std::vector<PileListColumnInfo>& PileListColumnTable() {
    using L = ColumnLevel;
    // In the order of the enumeration; the help lists them in this order.
    static const std::vector<PileListColumnInfo> table = {
        {Col::Pile, u"pile", L::PileFirstRow, true,
         u"桩名（1～12 个字符，不含空格；一行换了桩名即是下一根桩）", u"P1"},
        {Col::Section, u"section", L::PileFirstRow, true, u"截面：圆桩、椭圆桩、矩形桩或序号 0～2", u"圆桩"},
        {Col::D, u"d", L::PileFirstRow, true, u"桩身直径 d，矩形为长边 a（mm）", u"1000"},
        {Col::C, u"c", L::PileFirstRow, false,
         u"椭圆直段长度 c，矩形为短边 b（mm）；无此列时取主界面选该截面时的值", u"500"},
        {Col::Mode, u"mode", L::PileFirstRow, false, u"侧阻端阻取值（默认 程序自动插值）", u"程序自动插值"},
        {Col::Basis, u"basis", L::PileFirstRow, false, u"自动插值依据（默认 岩石单轴极限抗压强度）",
         u"岩石单轴极限抗压强度"},
        {Col::Coefficient, u"coefficient", L::PileFirstRow, false, u"极限端阻力调整系数；空为不调整", u"1.1"},
        {Col::Precision, u"precision", L::PileFirstRow, false, u"计算精度（默认 个位取整）", u"两位小数"},
        {Col::Layer, u"layer", L::Row, false, u"层号：空，或本桩的第几层（岩层、土层各自计数）", u"1"},
        {Col::Lr, u"lr", L::Row, true, u"岩层的嵌岩长度 lr，土层的厚度 li（m）", u"1.5"},
        {Col::Weathering, u"weathering", L::Row, false, u"风化程度（按风化程度插值时必须有）", u"中风化"},
        {Col::Integrity, u"integrity", L::Row, false, u"完整程度（按完整程度插值时必须有）", u"较完整"},
        {Col::Kv, u"kv", L::Row, false, u"岩体完整性指数 Kv（按 Kv 插值时必须有）", u"0.6"},
        {Col::Frk, u"frk", L::Row, false, u"岩石单轴抗压强度 frk（MPa；按 frk 插值时必须有）", u"30"},
        {Col::Qpr, u"qpr", L::Row, false, u"人工指定的端阻 qpr（kPa；取人工指定值时必须有）", u"9000"},
        {Col::Qsir, u"qsir", L::Row, false, u"人工指定的侧阻 qsir，土层的 qsis（kPa）", u"800"},
        {Col::Name, u"name", L::Row, false, u"岩层或土层的名称，印在计算书中", u"中风化砂岩"},
        {Col::Kind, u"kind", L::Row, false, u"“土”（或 soil）为土层，空或“岩”为岩层", u"土"},
        {Col::Nk, u"Nk", L::PileAnyRow, false, u"荷载效应标准组合的轴心竖向力 Nk（kN）", u"4500"},
        {Col::NkMax, u"Nk_max", L::PileAnyRow, false, u"偏心竖向力作用下的最大竖向力 Nk,max（kN）", u"5200"},
        {Col::N, u"N", L::PileAnyRow, false, u"荷载效应基本组合的桩顶轴心压力设计值 N（kN）", u"7800"},
        {Col::Concrete, u"concrete", L::PileAnyRow, false, u"桩身混凝土强度等级（默认 C30）", u"C35"},
        {Col::PsiC, u"psi_c", L::PileAnyRow, false,
         u"成桩工艺系数 ψc：0.85、0.90、0.6 或 0.7～0.8 之间的值（默认 0.75）", u"0.75"},
        {Col::Spiral, u"spiral", L::PileAnyRow, false, u"1：桩顶以下5d范围螺旋式箍筋间距不大于100mm", u"1"},
        {Col::As, u"As", L::PileAnyRow, false, u"纵向主筋截面面积 As'（mm²，有 spiral 时计入）", u"10000"},
        {Col::Steel, u"steel", L::PileAnyRow, false, u"纵向主筋强度等级（默认 HRB400）", u"HRB400"},
        {Col::Borehole, u"borehole", L::PileAnyRow, false,
         u"桩布置在钻孔上：钻孔名（位于几个钻孔之间时以 ; 分隔；须有 --strata 与 --boreholes）", u"ZK1;ZK2"},
        {Col::TopLevel, u"top_level", L::PileAnyRow, false, u"桩顶标高（m）", u"10.50"},
        {Col::Bearing, u"bearing", L::PileAnyRow, false, u"持力层的地层编号（与 socket 同用）", u"⑥"},
        {Col::Socket, u"socket", L::PileAnyRow, false, u"嵌入持力层的深度（m）", u"2.0"},
        {Col::TipLevel, u"tip_level", L::PileAnyRow, false, u"桩端标高（m；不给持力层时）", u"-7.50"},
        {Col::Method, u"method", L::PileAnyRow, false,
         u"采用的单桩承载力：jgjt72（默认）、jgj94（JGJ 94-2008 第5.3.9条）或 min（两者取小）", u"min"},
        {Col::Process, u"process", L::PileAnyRow, false,
         u"JGJ 94-2008 的成桩工艺：mud 泥浆护壁（默认）、dry 干作业、grouted 后注浆", u"dry"},
    };
    return table;
}

const QStringList& PileColumns() {
    static const QStringList columns = [] {
        QStringList names;
        // Takes the range from Pile to Qsir, so a column put between them in the enumeration joins
        // this list by itself.
        for (int column = int(Col::Pile); column <= int(Col::Qsir); ++column)
            names << ColumnName(Col(column));
        return names;
    }();
    return columns;
}

QStringList PileResultColumns(bool checks, bool methods) {
    // The names must stay in step with the cells PileResultRow writes: 6 basic columns, 8 for the
    // checks and 4 for the methods, in this order.
    QStringList columns = {u"pile"_s, u"Qu"_s, u"Ra"_s, u"end_share"_s, u"beyond"_s, u"message"_s};
    if (checks)
        columns << u"Qss"_s << u"Nk_ratio"_s << u"Nk_max_ratio"_s << u"body_capacity"_s << u"N_ratio"_s
                << u"checks"_s << u"conclusion"_s << u"hints"_s;
    if (methods) columns << u"Ra_jgj94"_s << u"zeta_r"_s << u"Ra_adopted"_s << u"method_adopted"_s;
    return columns;
}

const QStringList& PileMethodColumns() {
    static const QStringList columns = {ColumnName(Col::Method), ColumnName(Col::Process)};
    return columns;
}

const QStringList& PilePlacementColumns() {
    static const QStringList columns = [] {
        QStringList names;
        for (int column = int(Col::Borehole); column <= int(Col::TipLevel); ++column)
            names << ColumnName(Col(column));
        return names;
    }();
    return columns;
}

const QStringList& PileCheckColumns() {
    static const QStringList columns = [] {
        QStringList names;
        for (int column = int(Col::Nk); column <= int(Col::Steel); ++column) names << ColumnName(Col(column));
        // Kind is added by hand because it lies outside the range from Nk to Steel. It belongs
        // here since soil rows, which it marks, feed the checks.
        names << ColumnName(Col::Kind);
        return names;
    }();
    return columns;
}

PileListHeader ReadPileListHeader(const CsvRecord& header) {
    PileListHeader out;
    out.places.fill(-1);  // a column not in the header reads as empty cells
    // Kept so that ReadPileRows can tell cells lying beyond the last header cell.
    out.size = header.fields.size();
    for (qsizetype i = 0; i < header.fields.size(); ++i) {
        const QString name = header.fields[i].trimmed();
        const auto known = std::find_if(
            PileListColumnTable().begin(), PileListColumnTable().end(), [&](const PileListColumnInfo& c) {
                // Case is ignored, so "D" and "d" name the same column and together count as a
                // duplicate below.
                return QStringView(c.name).compare(name, Qt::CaseInsensitive) == 0;
            });
        if (known == PileListColumnTable().end())
            continue;  // other columns of the spreadsheet are left alone
        int& place = out.places[std::size_t(known->column)];
        // Two columns of one name would leave open which of them counts, so the list is refused
        // instead of one being picked.
        if (place >= 0) {
            out.error = u"表头中 "_s + QString::fromUtf16(known->name) + u" 列出现了两次"_s;
            out.errorLine = header.line;
            return out;
        }
        place = int(i);
        // These flags tell that the column is there, not that any pile fills it. Process alone
        // does not set methodColumns.
        out.checkColumns = out.checkColumns || PileCheckColumns().contains(QString::fromUtf16(known->name));
        out.placementColumns =
            out.placementColumns || PilePlacementColumns().contains(QString::fromUtf16(known->name));
        out.methodColumns = out.methodColumns || known->column == Col::Method;
    }
    // The missing names are collected for one message, together with the full list of required
    // ones, so that a header can be completed in one go.
    QStringList missing, required;
    for (const PileListColumnInfo& info : PileListColumnTable()) {
        if (!info.required) continue;
        required << QString::fromUtf16(info.name);
        if (out.places[std::size_t(info.column)] < 0) missing << QString::fromUtf16(info.name);
    }
    if (!missing.isEmpty()) {
        out.error = u"表头缺少列："_s + missing.join(u", "_s) + u"（必须有的列为 "_s + required.join(u',') +
                    u"，其余的列可以没有）"_s;
        out.errorLine = header.line;
    }
    return out;
}

bool IsBlankPileListRecord(const CsvRecord& record) {
    return IsBlankRecord(record);
}

QString PileNameCell(const CsvRecord& record, const PileListHeader& header) {
    return Cell(record, header.places[std::size_t(Col::Pile)]).trimmed();
}

QString EarlierPileNameFault(const QString& name, int line) {
    return u"桩名“"_s + name + u"”与第 "_s + QString::number(line) + u" 行的桩相同"_s;
}

QString UnnamedFirstPileFault() {
    return u"pile 列为空：第一行须写出桩号"_s;
}

// Reads the rows of one pile, from the one that starts it. With `named` false the pile must
// already carry its error: its first row is skipped and the others go to nextRow, which returns at
// once. Blank rows inside the span are passed over and do not count as the first row.
void ReadPileRows(PileInput& pile, const PileListHeader& header, const CsvRecord* rows, qsizetype count,
                  bool named) {
    PileBuilder builder(pile, header.places);
    bool first = named;
    for (qsizetype r = 0; r < count; ++r) {
        const CsvRecord& row = rows[r];
        if (IsBlankRecord(row)) continue;
        if (!named && r == 0) continue;  // the unnamed first row is the pile's fault alone
        bool extra = false;
        // Blank cells past the header are let through, since spreadsheets often add them. A filled
        // one usually comes from an unquoted comma: under 9 header cells, a name with such a comma
        // makes a tenth field and shifts those behind it.
        for (qsizetype i = header.size; i < row.fields.size(); ++i)
            extra = extra || !row.fields[i].trimmed().isEmpty();
        if (extra && pile.error.isEmpty()) {
            // Set before the row reaches the builder, whose own errors then do not replace it.
            pile.error = u"单元格多于表头的列（含逗号的文字须加引号）"_s;
            pile.errorLine = row.line;
        }
        if (first)
            builder.firstRow(row);
        else
            builder.nextRow(row);
        first = false;
    }
    builder.finish();
}

// Works in two passes. The first finds where each pile starts and checks the names; the second
// reads the rows, once `out.piles` no longer grows and references into it stay valid. An error of
// the header ends the reading, while an error of a pile does not.
PileListReading ReadPileList(const std::vector<CsvRecord>& records) {
    PileListReading out;
    auto first =
        std::find_if(records.begin(), records.end(), [](const CsvRecord& r) { return !IsBlankRecord(r); });
    if (first == records.end()) {
        out.error = u"文件为空：没有表头，也没有桩"_s;
        return out;
    }
    const PileListHeader header = ReadPileListHeader(*first);
    if (!header.ok()) {
        out.error = header.error;
        out.errorLine = header.errorLine;
        return out;
    }
    out.checkColumns = header.checkColumns;
    out.methodColumns = header.methodColumns;
    out.placementColumns = header.placementColumns;

    // Each pile's rows: from the row that starts it to the next pile's first row.
    struct Span {
        std::size_t begin = 0, end = 0;
        bool named = true;
    };
    std::vector<Span> spans;
    // The name rule of the books and the project file, and one pile a name.
    QHash<QString, int> names;
    for (auto it = first + 1; it != records.end(); ++it) {
        const CsvRecord& row = *it;
        if (IsBlankRecord(row)) continue;
        const std::size_t at = std::size_t(it - records.begin());
        const QString name = PileNameCell(row, header);
        // A blank name, or the name of the pile just above, continues that pile. For the names P1,
        // blank, P1, P2, P1 this makes three piles; the last is a new pile and gets the error of a
        // repeated name, because its rows are apart from those of the first P1.
        const bool starts = !name.isEmpty() && (out.piles.empty() || name != out.piles.back().name);
        if (starts) {
            if (!spans.empty()) spans.back().end = at;
            spans.push_back({at, at, true});
            PileInput& pile = out.piles.emplace_back();
            pile.name = name;
            pile.line = row.line;
            if (const QString fault = PileNameFault(name); !fault.isEmpty()) {
                pile.error = fault;
                pile.errorLine = row.line;
            } else if (const auto seen = names.constFind(name); seen != names.constEnd()) {
                pile.error = EarlierPileNameFault(name, *seen);
                pile.errorLine = row.line;
            } else {
                // Only an accepted name is entered, with the row where it first stood, so a later
                // duplicate points back to that row.
                names.insert(name, row.line);
            }
        } else if (out.piles.empty()) {
            // Rows before any name still form a pile, so that the error has a line and a place in
            // the results. Further blank names fall into this same pile until a named row starts
            // the next one.
            spans.push_back({at, at, false});
            PileInput& pile = out.piles.emplace_back();
            pile.line = row.line;
            pile.error = UnnamedFirstPileFault();
            pile.errorLine = row.line;
        }
    }
    // Earlier spans were closed by the pile that followed; the last one runs to the end of the
    // records, trailing blank rows included.
    if (!spans.empty()) spans.back().end = records.size();
    for (std::size_t k = 0; k < spans.size(); ++k)
        ReadPileRows(out.piles[k], header, records.data() + spans[k].begin,
                     qsizetype(spans[k].end - spans[k].begin), spans[k].named);
    return out;
}

// Computes one pile. With `keepPile` it goes through ComputeCapacity and also returns the pile for
// the books; without it the design is read and evaluated directly. The function touches nothing
// outside its own result here, which lets ComputePileBatch run it on several threads.
PileResult ComputePile(const PileInput& pile, bool keepPile) {
    PileResult out;
    if (!pile.error.isEmpty()) {
        out.message = pile.error;
        return out;
    }
    // The books need the grid rows of the main screen's transcript; the results alone do not.
    std::optional<CapacityOutcome> outcome;
    std::optional<Evaluation> evaluated;
    // Exactly one of the two optionals is filled, and the references below point into that one.
    // Later code asks `outcome` to learn which way was taken.
    if (keepPile) {
        outcome = ComputeCapacity(pile.request);
    } else {
        const DesignReading reading = ReadPileDesign(pile.request);
        evaluated = Evaluate(reading.design, reading.refusal);
    }
    const std::optional<Refusal>& refusal = outcome ? outcome->refusal : evaluated->refusal;
    const CapacityResult& result = outcome ? outcome->result : evaluated->result;
    out.message = outcome ? StatusTextAfter(*outcome) : StatusTextOf(pile.request, *evaluated);
    if (refusal) {
        // A refusal of a layer names the row it was typed on.
        const auto layer = std::size_t(refusal->layer - 1);
        const bool soil = refusal->field == DesignField::Checks;
        const std::vector<int>& lines = soil ? pile.soilLines : pile.layerLines;
        const bool ofALayer =
            soil || LayerColumnOf(refusal->field) || refusal->field == DesignField::EndResistance ||
            refusal->field == DesignField::LayerTotals || refusal->field == DesignField::EndCoefficient;
        // A pile whose layers were derived has no stored lines and is stopped by the size test,
        // leaving `out.line` at its default.
        if (ofALayer && refusal->layer > 0 && layer < lines.size()) out.line = lines[layer];
        return out;
    }
    out.computed = true;
    out.texts = outcome ? outcome->texts
                        : ResultTextsFor(pile.request.precision, result.qu, result.ra, result.endShare);
    out.beyondStandardCount = result.beyondStandardCount;
    out.checks = ChecksOf(result, pile.request.precision);
    out.conclusion = ConclusionOf(result);
    out.hints = ConclusionNotes(out.conclusion);
    // Appended after the notes of the conclusion, so the hints keep that order in the result row.
    if (const QString hint = SocketHintText(out.checks.socket); !hint.isEmpty()) out.hints << hint;
    // When the method applies, the note tells where its table was exceeded; otherwise it gives the
    // reason it does not apply. PileResultRow adds it to the message in both cases.
    if (const std::optional<Jgj94Result>& j = result.jgj94)
        out.jgj94 =
            PileResult::Jgj94Cells{j->applies(), j->ra, j->zetaR,
                                   j->applies() ? ZetaBeyondTexts(j->table) : Jgj94InapplicableText(*j)};
    out.adopted = result.adopted;
    if (keepPile) {
        // `outcome` is filled whenever keepPile is true, so the dereference holds.
        out.pile = ComputedPileOf(pile.request, *outcome);
        out.pile->record.name = pile.name;  // the books print the pile's own name
    }
    return out;
}

// Results keep the order of the piles. The vector has its full size before the work starts and
// each pile is written to its own slot, so the threads need no lock for it.
std::vector<PileResult> ComputePileBatch(const std::vector<PileInput>& piles,
                                         const PileBatchOptions& options) {
    const auto n = qint64(piles.size());
    std::vector<PileResult> results(piles.size());
    if (options.control) options.control->start(n);
    constexpr qint64 kBlock = 512;
    std::atomic<qint64> done{0};
    const std::thread::id caller = std::this_thread::get_id();
    RunInBlocks(
        n, kBlock, options.threads > 0 ? options.threads : WorkerCount(),
        [&](qint64 begin, qint64 end) {
            for (qint64 i = begin; i < end; ++i)
                results[size_t(i)] = ComputePile(piles[size_t(i)], options.keepPiles);
            // fetch_add returns the count before the addition, so the block is added once more:
            // from 1024 done, a block of 512 gives 1536.
            const qint64 total = done.fetch_add(end - begin) + (end - begin);
            if (options.control) options.control->add(end - begin);
            // The calling thread works too, and reports between its blocks.
            if (options.progress && std::this_thread::get_id() == caller) options.progress(qsizetype(total));
            return true;
        },
        options.control);
    // The last block may have ended on another thread, which reports nothing, so the full count is
    // given here.
    if (options.progress) options.progress(qsizetype(n));
    return results;
}

// Makes the cells under the names of PileResultColumns for the same `checks` and `methods`. A
// change to the cells here needs the same change there.
QStringList PileResultRow(const PileInput& pile, const PileResult& result, bool checks, bool methods) {
    if (!result.computed) {
        QStringList row{pile.name, {}, {}, {}, {}, result.message};
        if (checks)
            for (qsizetype i = PileResultColumns(false).size(); i < PileResultColumns(true).size(); ++i)
                row << QString();
        if (methods) row << QString() << QString() << QString() << QString();
        return row;
    }
    // The message adds why JGJ 94-2008 does not apply, or why it is beyond its table.
    QString message = result.message;
    // The separator is put in only when the message already has text, so a note on its own does
    // not start with one.
    if (methods && result.jgj94 && !result.jgj94->note.isEmpty())
        message += (message.isEmpty() ? QString() : u"；"_s) + result.jgj94->note;
    QStringList row{pile.name,
                    result.texts.qu,
                    result.texts.ra,
                    result.texts.percent,
                    QString::number(result.beyondStandardCount),
                    message};
    if (checks) {
        const ChecksResult& c = result.checks;
        // A check that was not made leaves an empty cell, which keeps it apart from a ratio of
        // zero.
        const auto ratio = [](const std::optional<RatioCheck>& check) {
            return check ? RatioText(check->ratio) : QString();
        };
        row << (c.soilCounted ? FormatFixed(c.qss, 15, 2) : QString()) << ratio(c.nk) << ratio(c.nkMax)
            << (c.body.made ? FormatFixed(c.body.capacity, 15, 2) : QString()) << ratio(c.n)
            << ChecksSummary(c) << ConclusionText(result.conclusion) << result.hints.join(u"；"_s);
    }
    if (methods) {
        // The two cells of this method stay empty when it was not computed or does not apply,
        // while the adopted value and its method are written for every computed pile.
        const bool applies = result.jgj94 && result.jgj94->applies;
        row << (applies ? FormatFixed(result.jgj94->ra, 15, 2) : QString())
            << (applies ? FormatFixed(result.jgj94->zetaR, 15, 4) : QString())
            << FormatFixed(result.adopted.ra, 15, 2)
            << MethodNames()[std::size_t(result.adopted.method)].front();
    }
    return row;
}

CalculationBookLines BooksOfPiles(const std::vector<PileResult>& results, const QString& timeText) {
    CalculationBookLines books;
    // Needs results computed with keepPiles; without it no result carries a pile and the books
    // stay empty. Refused piles are skipped and take no number, so when the second of three piles
    // fails, the third one becomes number 2 in the books.
    for (const PileResult& result : results)
        if (result.computed && result.pile) AddPileToBooks(books, result.pile->record, timeText);
    return books;
}

std::vector<QStringList> TableBookCsvRows(const QStringList& tableBook) {
    // The book's columns; the shares in percent, as numbers.
    enum Column { kSection = 1, kSideShare = 10, kEndShare = 12, kColumns = 16 };
    std::vector<QStringList> rows;
    rows.push_back({u"基桩编号"_s, u"桩身截面类型"_s, u"桩身直径d(mm)"_s, u"椭圆直段c(mm)"_s,
                    u"矩形长边a(mm)"_s, u"矩形短边b(mm)"_s, u"桩身面积Ap(m^2)"_s, u"桩身周长μr(m)"_s,
                    u"嵌岩深度hr(m)"_s, u"极限侧阻Qsr(kN)"_s, u"极限侧阻占百分比(%)"_s, u"极限端阻Qpr(kN)"_s,
                    u"极限端阻占百分比(%)"_s, u"嵌岩阻力Qrk(kN)"_s, u"桩承载力Ra(kN)"_s,
                    u"计算结果合规判定"_s});
    // Heading of five lines, one line per pile, footer of four lines.
    constexpr qsizetype kHeading = 5, kFooter = 4;
    // A book of 3 piles has 5 + 3 + 4 = 12 lines, so the rows are the indexes 5 to 7. The footer
    // is added to `i` rather than subtracted from the size, and an empty book yields just the
    // heading row.
    for (qsizetype i = kHeading; i + kFooter < tableBook.size(); ++i) {
        // Cells are found by the blanks between them, which works because a pile name holds no
        // space and a value that does not apply is printed as "-" instead of being left out.
        QStringList cells = tableBook[i].split(u' ', Qt::SkipEmptyParts);
        // The book centres "圆桩" and "方桩" with blanks inside ("圆  桩"): one cell, unpadded.
        if (cells.size() == kColumns + 1 && cells[kSection].size() == 1 && cells[kSection + 1] == u"桩"_s) {
            // Must be done before the shares are handled: the split section makes 17 cells and
            // pushes each later one along by one, so indexes 10 and 12 would meet the wrong
            // columns.
            cells[kSection] += cells[kSection + 1];
            cells.removeAt(kSection + 1);
        }
        for (qsizetype column = 0; column < cells.size(); ++column) {
            QString& cell = cells[column];
            if (cell == u"-"_s)
                cell.clear();  // the value does not apply to this section
            else if ((column == kSideShare || column == kEndShare) && cell.endsWith(u'%'))
                cell.chop(1);
        }
        rows.push_back(cells);
    }
    return rows;
}

WriteResult WriteTableBookCsv(const QString& path, const QStringList& tableBook, TextEncoding encoding) {
    const std::vector<QStringList> rows = TableBookCsvRows(tableBook);
    // The lambda refers to the local `rows`, which is sound because WriteCsvFile calls it before
    // it returns.
    return WriteCsvFile(
        path, qsizetype(rows.size()), [&rows](qsizetype i) { return rows[size_t(i)]; }, encoding);
}

}  // namespace ormolan
