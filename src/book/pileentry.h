#pragma once
// A pile of the calculation books as it can be computed again: the workspace keeps one per
// pile, the project file and the recovery journal write and read them.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "screen/capacityrequest.h"

namespace ormolan {

// Where a pile stands on the ground (workspace/ground.h derives its layers from it), as its
// fields hold the texts: the boreholes it sits at (or between), the pile-top level, and either
// the bearing stratum with the socket length into it or the tip level. Levels in m.
struct PilePlacement {
    QStringList boreholes;      // borehole names, at least one
    QString topLevel;           // 桩顶标高
    QString bearing;            // the bearing stratum's id (持力层); empty: the tip level is given
    QString socket;             // 嵌入持力层, m, with a bearing stratum
    QString tipLevel;           // 桩端标高, without a bearing stratum
    QJsonObject otherFields{};  // fields of the placement in a project file this program does not know
    bool operator==(const PilePlacement&) const = default;
};

struct BookPileEntry {
    CapacityRequest request;    // the request of the pile's successful compute
    QString timeText;           // the time text its footer carried when it entered the books
    QString name{};             // the name the books print; empty: "ZH" and its number
    bool designed = false;      // its size and socket are a design for its load (采用 on 按荷载设计)
    QJsonObject otherFields{};  // fields of the pile in a project file this program does not know
    // Set for a pile placed on the ground: its request's rock layers and soil rows are then
    // the ones derived at its governing borehole, kept so that the books rebuild as they are.
    std::optional<PilePlacement> placement{};
};

}  // namespace ormolan
