#pragma once
// Requests and outcome queries shared by the calculation tests.

#include <QString>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "screen/capacityrequest.h"
#include "screen/screentranscript.h"

namespace ormolan::testing {

// One grid row from the texts of columns 1..7 (lr, weathering, integrity, Kv, frk, qpr, qsir).
inline LayerTexts Row(QString lr, QString weathering, QString integrity, QString kv, QString frk,
                      QString qpr = {}, QString qsir = {}) {
    return LayerTexts{QStringLiteral("1"), std::move(lr),  std::move(weathering), std::move(integrity),
                      std::move(kv),       std::move(frk), std::move(qpr),        std::move(qsir)};
}
inline LayerTexts StrengthRow(QString lr, QString frk, QString qpr = {}, QString qsir = {}) {
    return Row(std::move(lr), {}, {}, {}, std::move(frk), std::move(qpr), std::move(qsir));
}
inline LayerTexts SpecifiedRow(QString lr, QString qpr, QString qsir) {
    return Row(std::move(lr), {}, {}, {}, {}, std::move(qpr), std::move(qsir));
}

inline CapacityRequest RoundRequest(ResistanceMode mode, std::initializer_list<LayerTexts> layers,
                                    QString d = QStringLiteral("1000")) {
    CapacityRequest r;
    r.section = SectionType::Round;
    r.sizeText1 = std::move(d);
    r.sizeText2 = QStringLiteral("0");
    r.mode = mode;
    r.layers = layers;
    return r;
}

// Text of the last write into a grid cell, or nullopt when the run never wrote it.
inline std::optional<QString> CellText(const CapacityOutcome& o, int row, int column) {
    std::optional<QString> text;
    for (const ScreenWrite& w : o.writes) {
        if (w.kind == ScreenWrite::Kind::Cell && w.row == row && w.column == column) text = w.text;
    }
    return text;
}

inline std::string StopText(const CapacityOutcome& o) {
    return o.stop ? o.stop->message.toStdString() : "";
}

// The last status the run leaves: the text of lb_shuoming, or nullopt if never touched.
inline std::optional<QString> LastStatus(const CapacityOutcome& o) {
    std::optional<QString> status;
    for (const ScreenWrite& w : o.writes) {
        if (w.kind == ScreenWrite::Kind::ShowStatus) status = w.text;
        if (w.kind == ScreenWrite::Kind::EmptyStatus) status = QString();
    }
    if (o.stop) status = o.stop->message;
    return status;
}

}  // namespace ormolan::testing
