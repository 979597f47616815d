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

namespace ormolan {

// The question of a listed pile: its computed design with its rock rows as typed (the last
// one lengthened), its loads and its 岩面倾斜.
DesignQuestion QuestionOf(const ListedPile& pile);

// The answer of one pile of the list, and the pile it was found for (to tell whether the pile
// changed since).
struct DesignedPile {
    PileRef pile;
    PileDesignAnswer answer;
};

// Every pile at `indices` of `list` (all of them when empty), searched on `workers` threads.
std::vector<DesignedPile> DesignListPiles(const PileList& list, const std::vector<qsizetype>& indices,
                                          const LoadDesignSettings& settings, int workers,
                                          JobControl* control = nullptr);

// The pile's inputs with a design written in: the size fields and the last rock row's lr.
CapacityRequest DesignedRequest(const CapacityRequest& request, const DesignAttempt& design);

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
DesignRowTexts DesignRowOf(const ListedPile& pile, const PileDesignAnswer& answer);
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
