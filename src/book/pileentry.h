#pragma once
// A pile of the calculation books as it can be computed again: the workspace keeps one per
// pile, the project file and the recovery journal write and read them.

#include <QJsonObject>
#include <QString>

#include "screen/capacityrequest.h"

namespace ormolan {

struct BookPileEntry {
    CapacityRequest request;    // the request of the pile's successful compute
    QString timeText;           // the time text its footer carried when it entered the books
    QString name{};             // the name the books print; empty: "ZH" and its number
    bool designed = false;      // its size and socket are a design for its load (采用 on 按荷载设计)
    QJsonObject otherFields{};  // fields of the pile in a project file this program does not know
};

}  // namespace ormolan
