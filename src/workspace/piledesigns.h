#pragma once
// The design for the load (optimize/loaddesign.h) of the piles of the list: each pile's
// question from its computed design, the table of the answers as the design screen and the
// command line show them, and the chosen designs written back into the piles' inputs. Qt
// Core only.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "optimize/loaddesign.h"
#include "workspace/pilelist.h"
#include "workspace/placedpiles.h"

namespace ormolan {

// The question of a listed pile: its loads and its 岩面倾斜, and its computed design with its
// rock rows as typed (the last one lengthened); or, placed on `ground` by a bearing stratum,
// its design at each of its boreholes with the socket at the top of the bearing stratum,
// which is lengthened down to the stratum's bottom there (or the hole's). A placed pile that
// does not derive so is skipped with the reason.
DesignQuestion QuestionOf(const ListedPile& pile, const Ground* ground);

// The answer of one pile of the list, and the pile it was found for (to tell whether the pile
// changed since).
struct DesignedPile {
    PileRef pile;
    PileDesignAnswer answer;
    DesignQuestion question;  // what was asked: its cases name the boreholes
};

// Every pile at `indices` of `list` (all of them when empty), searched on `workers` threads;
// `control` counts the piles (derived, then searched).
std::vector<DesignedPile> DesignListPiles(const PileList& list, const std::vector<qsizetype>& indices,
                                          const LoadDesignSettings& settings, int workers,
                                          JobControl* control = nullptr);

// The pile's inputs with a design written in: the size fields and the last rock row's lr, or
// for a placed pile its socket into the bearing stratum.
BookPileEntry DesignedEntry(const BookPileEntry& entry, const DesignAttempt& design);

// 采用: the piles at the indices replaced by their designs (their names and places kept,
// marked designed), computed as "计算" computes them, on the workers; refused, naming the
// first pile that no longer computes.
ListOutcome ListWithDesigns(const PileList& list,
                            const std::vector<std::pair<qsizetype, DesignAttempt>>& designs,
                            const QString& timeText);

// The texts of one row of the table, numbers plain with two decimals; the design's cells are
// empty where nothing passes, the reason in `message`.
struct DesignRowTexts {
    QString pile, borehole, section;
    QString d, c;  // the size fields as the pile list CSV gives them (c empty for a round pile)
    QString size;  // both as one text: "1000", "1200×800"
    QString hr, tipLevel, length, ra, nkRatio, nkMaxRatio, nRatio, cost, governing;
    QString message;
    // The pile's present values: its size ("1000", "1200×800"), hr and the adopted Ra.
    QString currentSize, currentHr, currentRa;
};
DesignRowTexts DesignRowOf(const ListedPile& pile, const PileDesignAnswer& answer,
                           const DesignQuestion* question = nullptr);
// The size of a row as one text: "1000", "1200×800".
QString SizeCellText(SectionType section, const QString& d, const QString& c);

// The table's columns, the command line's names and the screen's headings, in order.
enum class DesignColumn : int {
    Pile,
    Borehole,
    Size,
    Hr,
    TipLevel,
    Length,
    Ra,
    NkRatio,
    NkMaxRatio,
    NRatio,
    Cost,
    Governing,
    CurrentSize,
    CurrentHr,
    CurrentRa,
    Message,
};
inline constexpr int kDesignColumnCount = 16;
QString DesignColumnHeading(DesignColumn column);  // "桩号", "d(mm)", …
QString DesignCellText(const DesignRowTexts& row, DesignColumn column);
// "pile,borehole,section,d,c,hr,tip_level,length,Ra,Nk_ratio,Nk_max_ratio,N_ratio,cost,governing,message"
const QStringList& DesignCsvHeader();
QStringList DesignCsvCells(const DesignRowTexts& row);

// The alternatives of one pile, a row each: the size, its shortest socket, Ra, the cost, or
// why none passes; the proposed one marked.
struct AlternativeRowTexts {
    QString size, hr, ra, cost, note;
    bool proposed = false;
};
std::vector<AlternativeRowTexts> AlternativeRows(const PileDesignAnswer& answer);

// "设计 3 根桩：2 根有设计，1 根无满足要求的设计，未给出Nk 1 根"
QString DesignTallyText(const std::vector<DesignedPile>& designed);

}  // namespace ormolan
