/*
 * Computes a rock-socketed pile's capacity from a two-row table of ζr and words the outcome.
 * EvaluateJgj94 first rules out designs the method cannot take, then finds the smallest frk, reads
 * ζr through ReadTable and ReadRow, and adds the rock and soil shares into Quk and Ra. Results are
 * written into objects the caller passes in, which must arrive default-constructed because
 * branches that do not apply leave their fields untouched. The text functions at the end read
 * those finished results and change nothing.
 */
#include "jgj94.h"

#include <algorithm>
#include <cmath>

#include "calc/inputcheck.h"
#include "calc/numbertext.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

const QString kJgj94Standard = u"《建筑桩基技术规范》(JGJ 94-2008)"_s;
const QString kJgj94Source = u"JGJ 94-2008 第5.3.9条"_s;
const QString kJgj94SafetySource = u"JGJ 94-2008 第5.2.2条"_s;
const QString kJgj94Principle =
    u"桩端置于完整、较完整基岩的嵌岩桩单桩竖向极限承载力，由桩周土总极限侧阻力和嵌岩段总极限阻力组成"_s;
const QString kZetaRowsNote = u"极软岩、软岩指frk≤15MPa，较硬岩、坚硬岩指frk>30MPa，介于二者之间可内插取值"_s;
const QString kZetaColumnsNote = u"当hr/d为非表列值时，ζr可内插取值"_s;
const QString kProcessNote =
    u"表中数值适用于泥浆护壁成桩，对于干作业成桩（清底干净）和泥浆护壁成桩后注浆，ζr应取表列数值的1.2倍"_s;

namespace {

// JGJ 94-2008 table 5.3.9: the 嵌岩段侧阻和端阻综合系数 ζr against hr/d.
constexpr std::array<double, kZetaColumnCount> kColumns{0, 0.5, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0};
constexpr std::array<double, kZetaColumnCount> kSoftCells{0.60, 0.80, 0.95, 1.18, 1.35,
                                                          1.48, 1.57, 1.63, 1.66, 1.70};
// This row stops at column index 5, hr/d = 4, so its cells must be bounded by the count from
// CellsOf and not by kZetaColumnCount.
constexpr std::array<double, 6> kHardCells{0.45, 0.65, 0.81, 0.90, 1.00, 1.04};
// The factor of the note for dry boring (bottom cleaned) and grouting after mud-supported boring.
constexpr double kProcessFactor = 1.2;
// hr/d within this of a column is that column: a socket and a diameter typed to the centimetre
// and the millimetre give the column's ratio only up to the last bits (3.2 / 0.8).
constexpr double kColumnSlack = 1e-9;

const double* CellsOf(ZetaRow row, std::size_t& count) {
    if (row == ZetaRow::Soft) {
        count = kSoftCells.size();
        return kSoftCells.data();
    }
    count = kHardCells.size();
    return kHardCells.data();
}

// y at x on the line through (x1, y1) and (x2, y2), x1 < x2: the table's own interpolation.
double Between(double x, double x1, double y1, double x2, double y2) {
    return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
}

// The slack is absolute for columns up to 1 and grows with the column above that: 4e-9 at hr/d =
// 4.
bool Near(double a, double b) {
    return std::abs(a - b) <= kColumnSlack * std::max(1.0, std::abs(b));
}

QString LayerText(int layer) {
    return u'第' + QString::number(layer) + u"层岩石"_s;
}

}  // namespace

const QStringList& MethodItems() {
    static const QStringList items{u"JGJ/T 72-2017"_s, u"JGJ 94-2008"_s, u"两者取小"_s};
    return items;
}

const QStringList& ProcessItems() {
    static const QStringList items{u"泥浆护壁成桩"_s, u"干作业成桩（清底干净）"_s, u"泥浆护壁成桩后注浆"_s};
    return items;
}

const std::array<double, kZetaColumnCount>& ZetaColumns() {
    return kColumns;
}

std::vector<double> ZetaRowCells(ZetaRow row) {
    std::size_t count = 0;
    const double* cells = CellsOf(row, count);
    return {cells, cells + count};
}

QString ZetaRowName(ZetaRow row) {
    return row == ZetaRow::Soft ? u"极软岩、软岩"_s : u"较硬岩、坚硬岩"_s;
}

double ZetaRowReading::x1() const {
    return kColumns[lower];
}
double ZetaRowReading::x2() const {
    return kColumns[upper];
}
double ZetaRowReading::y1() const {
    std::size_t count = 0;
    return CellsOf(row, count)[lower];
}
double ZetaRowReading::y2() const {
    std::size_t count = 0;
    return CellsOf(row, count)[upper];
}

namespace {

// Inside this file the readings are made in place and inlined into the method's evaluation.
inline void ReadRow(ZetaRow row, double hrOverD, ZetaRowReading& r) {
    std::size_t count = 0;
    const double* cells = CellsOf(row, count);
    r.row = row;
    r.hrOverD = hrOverD;
    // Setting both ends to the same column is what makes onColumn() true.
    const auto at = [&](std::size_t i) {
        r.lower = r.upper = quint8(i);
        r.value = cells[i];
    };
    // Index 9 for the soft row, 5 for the hard one. Below, hr/d is capped at 64 before the cast,
    // so a huge or infinite ratio converts within range and ends at this index. For example, 2.5
    // truncates to 2 and gives index 3, the column 2.0.
    const std::size_t last = count - 1;
    // Written as a negation so that NaN also lands on the first column; EvaluateJgj94 rejects such
    // a ratio at its end.
    if (!(hrOverD > 0)) {  // no socket is shorter than none
        at(0);
        return;
    }
    // The column at or below hr/d: 0, 0.5, then one a unit from 1 on.
    const std::size_t below =
        hrOverD < 1 ? (hrOverD < 0.5 ? 0 : 1) : std::min(last, std::size_t(std::min(hrOverD, 64.0)) + 1);
    // The next column is tried too, because rounding can leave a ratio just under it: 3.9999999999
    // truncates to the column 3.0 but belongs to 4.0. This must come before the test for the last
    // column, or a hard-row ratio a few bits above 4 would be marked beyond.
    for (std::size_t i = below; i <= std::min(below + 1, last); ++i) {
        if (Near(hrOverD, kColumns[i])) {
            at(i);
            return;
        }
    }
    if (below == last) {  // beyond the row's last column: held there
        at(last);
        r.beyond = true;
        return;
    }
    // For the soft row at hr/d = 2.5 the columns are 2 and 3, and the value is 1.18 + 0.17 × 0.5 =
    // 1.265.
    r.lower = quint8(below);
    r.upper = quint8(below + 1);
    r.value = Between(hrOverD, kColumns[below], cells[below], kColumns[below + 1], cells[below + 1]);
}

}  // namespace

ZetaRowReading ReadZetaRow(ZetaRow row, double hrOverD) {
    ZetaRowReading r;
    ReadRow(row, hrOverD, r);
    return r;
}

std::vector<ZetaRowReading> ZetaReading::beyondRows() const {
    std::vector<ZetaRowReading> rows;
    // Pointers let the loop visit both optionals without copying them; only a row that is beyond
    // gets copied.
    for (const std::optional<ZetaRowReading>* row : {&soft, &hard})
        if (*row && (*row)->beyond) rows.push_back(**row);
    return rows;
}

namespace {

// z must be freshly constructed. Each branch fills only the rows it uses, so a row left from an
// earlier reading would stay and be counted by beyond().
inline void ReadTable(double hrOverD, double frk, ZetaReading& z) {
    z.hrOverD = hrOverD;
    z.frk = frk;
    if (frk <= kSoftRockLimit) {
        z.band = RockBand::Soft;
        ReadRow(ZetaRow::Soft, hrOverD, z.soft.emplace());
        z.value = z.soft->value;
    } else if (frk > kHardRockLimit) {
        z.band = RockBand::Hard;
        ReadRow(ZetaRow::Hard, hrOverD, z.hard.emplace());
        z.value = z.hard->value;
    } else {
        // Linear in frk at the same hr/d: 15 MPa the soft row, 30 MPa the hard row.
        z.band = RockBand::Between;
        ReadRow(ZetaRow::Soft, hrOverD, z.soft.emplace());
        ReadRow(ZetaRow::Hard, hrOverD, z.hard.emplace());
        // With frk = 20 and hr/d = 2 the fraction is 1/3 and ζr is 1.18 − 0.28 / 3 ≈ 1.087. frk =
        // 30 still comes here and yields the hard row's value. The fraction is only recorded;
        // Between works from the limits themselves.
        z.frkFraction = (frk - kSoftRockLimit) / (kHardRockLimit - kSoftRockLimit);
        z.value = Between(frk, kSoftRockLimit, z.soft->value, kHardRockLimit, z.hard->value);
    }
}

}  // namespace

ZetaReading ZetaFromTable(double hrOverD, double frk) {
    ZetaReading z;
    ReadTable(hrOverD, frk, z);
    return z;
}

void ZetaFromTable(double hrOverD, double frk, ZetaReading& z) {
    ReadTable(hrOverD, frk, z);
}

double ProcessFactor(PileProcess process) {
    return process == PileProcess::MudSupported ? 1.0 : kProcessFactor;
}

Jgj94Result EvaluateJgj94(const PileDesign& design, const SocketTotals& socket) {
    Jgj94Result r;
    EvaluateJgj94(design, socket, r);
    return r;
}

// The first reason found wins, and each early return leaves the later fields at their defaults.
// Process, factor, area, perimeter, hr and layer count are set before the first return, so an
// inapplicable result still carries them.
void EvaluateJgj94(const PileDesign& design, const SocketTotals& socket, Jgj94Result& r) {
    r.process = design.method.process;
    r.factor = ProcessFactor(r.process);
    r.area = socket.area;
    r.perimeter = socket.perimeter;
    r.hr = socket.hr;
    r.rockLayers = int(design.layers.size());
    if (design.section != SectionType::Round) {
        r.inapplicable = Jgj94Inapplicable::NonRound;
        return;
    }
    r.d = design.size1;
    // frk is read only by the rock-strength rule of an interpolating mode.
    if (design.mode == ResistanceMode::Specified) {
        r.inapplicable = Jgj94Inapplicable::HandValues;
        // The mode belongs to the whole design, so the first layer stands for all of them.
        r.inapplicableLayer = 1;
        return;
    }
    if (design.basis != InterpolationBasis::RockStrength) {
        r.inapplicable = Jgj94Inapplicable::Weathering;
        r.inapplicableLayer = 1;
        return;
    }
    double smallest = 0;
    int layer = 0;
    for (std::size_t i = 0; i < design.layers.size(); ++i) {
        const double frk = design.layers[i].frk;
        // The negated test also catches a NaN frk. One layer without frk rules out the whole pile,
        // whatever the others give.
        if (!(frk > 0)) {
            r.inapplicable = Jgj94Inapplicable::NoFrk;
            r.inapplicableLayer = int(i) + 1;
            return;
        }
        // Layer 0 means none taken yet. The strict comparison keeps the first of equal layers: 20,
        // 15, 15 gives layer 2.
        if (layer == 0 || frk < smallest) {
            smallest = frk;
            layer = int(i) + 1;
        }
    }
    r.frk = smallest;
    r.frkLayer = layer;
    // Worked in locals and stored once: the optimization evaluates this for every candidate.
    const double hrOverD = r.hr * 1000 / r.d;
    ZetaReading& table = r.table;
    ReadTable(hrOverD, smallest, table);
    // The factor is applied after the table reading, so table.value stays the plain table figure
    // and zetaR can exceed every cell: 1.04 × 1.2 = 1.248.
    const double zetaR = table.value * r.factor;
    // ζr · frk (MPa → kPa: × 1000) · Ap (mm² → m²: / 10⁶), kN.
    const double qrk = zetaR * smallest * socket.area / 1000;
    // Stays 0 when the checks do not count the soil, and Quk is then Qrk alone.
    double qsk = 0;
    r.soilCounted = design.checks.soilOn;
    if (r.soilCounted) {
        for (const SoilLayer& soil : design.checks.soil) {
            // qsik (kPa) · li (m) · u (mm) / 1000 = kN, as the checks count Qss.
            qsk += soil.qsis * soil.thickness * r.perimeter / 1000;
        }
    }
    const double quk = qsk + qrk;
    const double ra = quk / kJgj94SafetyFactor;
    r.hrOverD = hrOverD;
    r.zetaR = zetaR;
    r.qrk = qrk;
    r.qsk = qsk;
    r.quk = quk;
    r.ra = ra;
    // The ratio needs its own test because ReadRow turns an infinite or NaN hr/d into a finite ζr.
    // Overflow in either share shows up in quk. The values are already stored, but applies()
    // becomes false, so AdoptCapacity falls back.
    if (!std::isfinite(hrOverD) || !std::isfinite(quk) || !std::isfinite(ra))
        r.inapplicable = Jgj94Inapplicable::OutOfRange;
}

QString Jgj94InapplicableText(const Jgj94Result& r) {
    const QString tail = u"，第5.3.9条不适用"_s;
    switch (r.inapplicable) {
        case Jgj94Inapplicable::None:
            return {};
        case Jgj94Inapplicable::NonRound:
            return u"第5.3.9条按圆形桩径d取hr/d，非圆形截面不适用"_s;
        case Jgj94Inapplicable::HandValues:
            return LayerText(r.inapplicableLayer) + u"阻力为人工指定，未给出frk"_s + tail;
        case Jgj94Inapplicable::Weathering:
            return LayerText(r.inapplicableLayer) + u"按风化程度取值，未给出frk"_s + tail;
        case Jgj94Inapplicable::NoFrk:
            return LayerText(r.inapplicableLayer) + u"未给出frk"_s + tail;
        case Jgj94Inapplicable::OutOfRange:
            return u"按第5.3.9条的"_s + kOutOfRange;
    }
    return {};
}

// Meant only for a reading marked beyond: its upper index is then the row's last column, so x2()
// is the row's limit and value is the cell there.
QString ZetaBeyondText(const ZetaRowReading& row) {
    const QString name = row.row == ZetaRow::Soft ? u"软岩"_s : u"较硬岩"_s;
    const QString last = FormatFixed(row.x2(), 15, 1);
    return u"hr/d = "_s + FormatFixed(row.hrOverD, 15, 2) + u" 大于表5.3.9"_s + name + u"一行的最大值"_s +
           last + u"，ζr按"_s + last + u"取"_s + FormatFixed(row.value, 15, 2);
}

QString ZetaBeyondTexts(const ZetaReading& table) {
    QStringList texts;
    for (const ZetaRowReading& row : table.beyondRows()) texts << ZetaBeyondText(row);
    return texts.join(u"；"_s);
}

QString FrkChoiceText(const Jgj94Result& r) {
    const QString frk = FormatGeneral(r.frk) + u" MPa"_s;
    return r.rockLayers > 1 ? u"嵌岩段各层frk取最小值"_s + frk : u"frk = "_s + frk;
}

QString ProcessText(PileProcess process) {
    return ProcessItems().value(int(process)) + u"，ζr取表列数值×"_s +
           FormatFixed(ProcessFactor(process), 15, 1);
}

// Expects the method an Ra came from. Smaller is a choice, not a source, and would be named as
// JGJ/T 72-2017.
QString MethodName(CapacityMethod method) {
    return method == CapacityMethod::Jgj94 ? u"JGJ 94-2008"_s : u"JGJ/T 72-2017"_s;
}

QString AdoptionText(const AdoptedCapacity& adopted) {
    const QString taken = u"采用"_s + MethodName(adopted.method);
    // Tested before the choice, because after a fallback the choice may still be Smaller although
    // no comparison took place.
    if (adopted.fellBack) return u"JGJ 94-2008不适用，"_s + taken;
    return adopted.choice == CapacityMethod::Smaller ? u"两者取小，"_s + taken : taken;
}

}  // namespace ormolan
