#pragma once
// The names of the engineering terms as the grid, the books and the report print them.

#include <QString>
#include <QStringView>
#include <optional>

#include "calc/design.h"
#include "calc/evaluate.h"

namespace ormolan {

QString HardnessClassText(HardnessClass hardness);  // "软岩", "较软岩", "较硬岩", "坚硬岩"
QString StrengthRangeText(StrengthRange range);     // "(5～15]", "(15～30]", "(30～60]"
QString WeatheringText(Weathering weathering);      // "微风化", "中风化"
// "完整", "较完整", "较破碎", "破碎", "极破碎"; empty for Other.
QString IntegrityText(Integrity integrity);

// The degree a text names exactly, if any.
std::optional<Weathering> WeatheringOf(QStringView text);
// Unset for the empty text; Other for a text that names no degree.
std::optional<Integrity> IntegrityOf(QStringView text);

// The remark of an interpolated layer: the hardness class under the strength basis, else the
// weathering degree + "，岩体" + the integrity degree ("中风化，岩体较完整"); empty for a layer
// in mode Specified.
QString LayerRemark(const LayerResult& layer);

}  // namespace ormolan
