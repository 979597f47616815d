#pragma once
// The vertical capacity of a rock-socketed pile by JGJ 94-2008 《建筑桩基技术规范》, beside
// JGJ/T 72-2017 on the same PileDesign:
//
//   Quk = Qsk + Qrk                 (5.3.9-1)
//   Qsk = u·Σ qsik·li               (5.3.9-2)  the soil above the rock, counted as the checks count it
//   Qrk = ζr·frk·Ap                 (5.3.9-3)  frk in kPa, ζr from table 5.3.9 on hr/d and frk
//   Ra  = Quk / K, K = 2            (5.2.2)
//
// hr is the whole socket, frk the smallest frk of its rock layers. A layer without frk, or a
// section other than round, leaves the method 不适用 for the pile (shown, never refused); an
// hr/d beyond a row of the table holds ζr at the row's last column and the pile is 超规 under
// this method. Every value keeps where it came from, for the report.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "calc/checks.h"
#include "calc/design.h"
#include "calc/method.h"

namespace ormolan {

extern const QString kJgj94Standard;      // "《建筑桩基技术规范》(JGJ 94-2008)"
extern const QString kJgj94Source;        // "JGJ 94-2008 第5.3.9条"
extern const QString kJgj94SafetySource;  // "JGJ 94-2008 第5.2.2条"
extern const QString kJgj94Principle;  // "桩端置于完整、较完整基岩的嵌岩桩单桩竖向极限承载力，…"
// The notes of table 5.3.9, in the standard's words.
extern const QString
    kZetaRowsNote;  // "极软岩、软岩指frk≤15MPa，较硬岩、坚硬岩指frk>30MPa，介于二者之间可内插取值"
extern const QString kZetaColumnsNote;  // "当hr/d为非表列值时，ζr可内插取值"
extern const QString kProcessNote;  // "表中数值适用于泥浆护壁成桩，对于干作业成桩（清底干净）和…"

inline constexpr double kJgj94SafetyFactor = 2.0;  // K of article 5.2.2
inline constexpr double kSoftRockLimit = 15;       // MPa: 极软岩、软岩 at and below
inline constexpr double kHardRockLimit = 30;       // MPa: 较硬岩、坚硬岩 above

// The rows of table 5.3.9.
enum class ZetaRow : quint8 {
    Soft,  // 极软岩、软岩
    Hard,  // 较硬岩、坚硬岩
};
inline constexpr int kZetaColumnCount = 10;                 // hr/d = 0, 0.5, 1, 2, ..., 8
const std::array<double, kZetaColumnCount>& ZetaColumns();  // the hr/d of the columns
// The cells of a row, one per column it has (the hard row ends at hr/d = 4).
std::vector<double> ZetaRowCells(ZetaRow row);
QString ZetaRowName(ZetaRow row);  // "极软岩、软岩", "较硬岩、坚硬岩"

// ζr of one row at hr/d: a cell (both columns the same), linear between two columns, or,
// beyond the row's last column, held at it. The columns are kept as indices into the table
// (compact: the optimization reads one for every candidate); x1 … y2 give their values.
struct ZetaRowReading {
    ZetaRow row = ZetaRow::Soft;
    quint8 lower = 0, upper = 0;  // the columns at or below and at or above hr/d
    bool beyond = false;          // hr/d above the row's last column: value is that column's cell
    double hrOverD = 0;           // as asked
    double value = 0;
    bool onColumn() const { return lower == upper; }
    double x1() const;
    double y1() const;
    double x2() const;
    double y2() const;
};
ZetaRowReading ReadZetaRow(ZetaRow row, double hrOverD);

// Where frk places the pile in the table.
enum class RockBand : quint8 {
    Soft,     // frk ≤ 15 MPa: the soft row
    Between,  // 15 < frk ≤ 30 MPa: linear in frk between the rows at the same hr/d
    Hard,     // frk > 30 MPa: the hard row
};

// The table's ζr of a pile, before the factor of the boring.
struct ZetaReading {
    RockBand band = RockBand::Soft;
    double hrOverD = 0;
    double frk = 0;                      // MPa
    std::optional<ZetaRowReading> soft;  // Soft and Between
    std::optional<ZetaRowReading> hard;  // Hard and Between
    std::optional<double> frkFraction;   // Between: (frk − 15) / (30 − 15)
    double value = 0;
    // The rows held at their last column (超出表列范围), soft first.
    std::vector<ZetaRowReading> beyondRows() const;
    bool beyond() const { return (soft && soft->beyond) || (hard && hard->beyond); }
};
ZetaReading ZetaFromTable(double hrOverD, double frk);
// The same into `out` (as default-constructed).
void ZetaFromTable(double hrOverD, double frk, ZetaReading& out);

// The factor of the table's ζr for the boring: 1.0, 1.2, 1.2.
double ProcessFactor(PileProcess process);

// Why the method does not apply to a pile.
enum class Jgj94Inapplicable : quint8 {
    None,
    NonRound,    // hr/d is taken on the round pile's d
    HandValues,  // a layer's resistances are given by hand (no frk read)
    Weathering,  // a layer's resistances come from its weathering (no frk read)
    NoFrk,       // a layer's frk is empty or 0
    OutOfRange,  // a value too large for the arithmetic
};

struct Jgj94Result {
    Jgj94Inapplicable inapplicable = Jgj94Inapplicable::None;
    int inapplicableLayer = 0;  // 1..n for the layer reasons
    bool applies() const { return inapplicable == Jgj94Inapplicable::None; }

    double d = 0;   // mm
    double hr = 0;  // the whole socket, m
    double hrOverD = 0;
    int rockLayers = 0;  // the socket's layers
    double frk = 0;      // the smallest frk of the socket's layers, MPa
    int frkLayer = 0;    // 1..n: the (first) layer with that frk
    ZetaReading table;   // the table's ζr
    PileProcess process = PileProcess::MudSupported;
    double factor = 1.0;   // of the boring
    double zetaR = 0;      // table.value · factor: the ζr of Qrk
    double area = 0;       // Ap, mm²
    double perimeter = 0;  // u, mm
    // The soil above the rock, counted as the checks count Qss (u = μs, qsik the rows' qsis):
    // each layer's share is the checks' (ChecksResult::soil).
    bool soilCounted = false;
    double qsk = 0, qrk = 0, quk = 0, ra = 0;  // kN
    double safetyFactor = kJgj94SafetyFactor;
    // 超规 under this method: the table's ζr held at a row's last column.
    bool beyond() const { return applies() && table.beyond(); }
};

// The method on a design whose JGJ/T 72-2017 evaluation gave `socket` (its section: d, Ap, u,
// hr). The soil is that of the design's checks when they count it.
Jgj94Result EvaluateJgj94(const PileDesign& design, const SocketTotals& socket);
// The same into `out` (a result as default-constructed), in place: the evaluation of millions
// of candidates makes no copy of it.
void EvaluateJgj94(const PileDesign& design, const SocketTotals& socket, Jgj94Result& out);

// The Ra a pile adopts, and the method it comes from.
struct AdoptedCapacity {
    CapacityMethod choice = CapacityMethod::JgjT72;  // as chosen (采用)
    CapacityMethod method = CapacityMethod::JgjT72;  // whose Ra it is: JgjT72 or Jgj94
    double ra = 0;                                   // kN
    bool beyond = false;                             // 超规 under that method
    bool fellBack = false;  // JGJ 94-2008 chosen or compared but 不适用: JGJ/T 72-2017's Ra
};
// JGJ/T 72-2017's Ra unless the choice takes JGJ 94-2008's (chosen, or the smaller of both;
// an equal Ra stays JGJ/T 72-2017's).
// (Inline: the optimization adopts for every candidate.)
inline AdoptedCapacity AdoptCapacity(CapacityMethod choice, double jgjt72Ra, bool jgjt72Beyond,
                                     const std::optional<Jgj94Result>& jgj94) {
    AdoptedCapacity a;
    a.choice = choice;
    a.ra = jgjt72Ra;
    a.beyond = jgjt72Beyond;
    if (choice == CapacityMethod::JgjT72) return a;
    if (!jgj94 || !jgj94->applies()) {
        a.fellBack = true;
        return a;
    }
    if (choice == CapacityMethod::Jgj94 || jgj94->ra < jgjt72Ra) {
        a.method = CapacityMethod::Jgj94;
        a.ra = jgj94->ra;
        a.beyond = jgj94->beyond();
    }
    return a;
}

// The texts of the method, in its own words.
// "第5.3.9条按圆形桩径d取hr/d，非圆形截面不适用", "第2层岩石为人工指定阻力，未给出frk，第5.3.9条不适用", ...
QString Jgj94InapplicableText(const Jgj94Result& result);
// "hr/d = 5.20 大于表5.3.9较硬岩一行的最大值4.0，ζr按4.0取1.04"
QString ZetaBeyondText(const ZetaRowReading& row);
// Every row held at its last column, in words, joined by "；"; empty when none.
QString ZetaBeyondTexts(const ZetaReading& table);
// "嵌岩段各层frk取最小值20 MPa" (several layers), "frk = 20 MPa" (one).
QString FrkChoiceText(const Jgj94Result& result);
// The boring as its list names it, and "×1.2（<the note>）" or "×1.0".
QString ProcessText(PileProcess process);
// "JGJ/T 72-2017", "JGJ 94-2008": the method an adopted Ra comes from.
QString MethodName(CapacityMethod method);
// Which Ra the pile adopts, in words: "采用JGJ 94-2008", "两者取小，采用JGJ/T 72-2017",
// "JGJ 94-2008不适用，采用JGJ/T 72-2017".
QString AdoptionText(const AdoptedCapacity& adopted);

}  // namespace ormolan
