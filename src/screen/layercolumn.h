#pragma once
// The twenty columns of the rock-layer grid, by meaning: 0 to 7 are the
// inputs of one layer, 8 to 19 the results the compute action writes.

#include <cstddef>

namespace ormolan {

enum class LayerColumn : int {
    Layer = 0,             // layer number
    SocketLength = 1,      // lr (m)
    Weathering = 2,        // weathering degree (pick list)
    Integrity = 3,         // integrity degree (pick list)
    IntegrityIndex = 4,    // Kv
    Frk = 5,               // frk (MPa)
    SpecifiedQpr = 6,      // kPa
    SpecifiedQsir = 7,     // kPa
    InterpolatedQpr = 8,   // kPa
    InterpolatedQsir = 9,  // kPa
    UsedQpr = 10,          // kPa
    UsedQsir = 11,         // kPa
    Qu = 12,               // kN, last layer only
    Qrk = 13,              // end resistance Qpr, kN, last layer only
    RunningQsr = 14,       // sum of Qsir down to this layer, kN
    Qsir = 15,             // kN
    SideShare = 16,        // Qsir / Qu
    SideShareBar = 17,     // the share drawn as a bar
    Remark = 18,
    HardnessClass = 19,
};

inline constexpr int kLayerColumnCount = 20;
inline constexpr int kLayerInputColumnCount = 8;

constexpr int ColumnIndex(LayerColumn column) {
    return static_cast<int>(column);
}
constexpr std::size_t ColumnSlot(LayerColumn column) {
    return static_cast<std::size_t>(column);
}
constexpr bool IsLayerInput(LayerColumn column) {
    return column >= LayerColumn::SocketLength && column <= LayerColumn::SpecifiedQsir;
}
constexpr bool IsPickList(LayerColumn column) {
    return column == LayerColumn::Weathering || column == LayerColumn::Integrity;
}

}  // namespace ormolan
