#pragma once
// Which capacity a pile adopts (采用) and how it is bored (成桩工艺): the pile-level choice of
// the second method beside JGJ/T 72-2017 (calc/jgj94.h). Plain data; the item index of each
// list is the enum's value. At their defaults nothing of the second method is evaluated.

#include <QStringList>
#include <QtGlobal>

namespace ormolan {

// The Ra a pile adopts.
enum class CapacityMethod : quint8 {
    JgjT72 = 0,   // JGJ/T 72-2017 alone (the program's own method)
    Jgj94 = 1,    // JGJ 94-2008 article 5.3.9 (JGJ/T 72-2017 where it does not apply)
    Smaller = 2,  // both, the smaller Ra governs
};
inline constexpr int kCapacityMethodCount = 3;

// How the pile is bored: the factor of the table's ζr (JGJ 94-2008 table 5.3.9, its note).
enum class PileProcess : quint8 {
    MudSupported = 0,  // 泥浆护壁成桩, ×1.0
    DryClean = 1,      // 干作业成桩（清底干净）, ×1.2
    MudGrouted = 2,    // 泥浆护壁成桩后注浆, ×1.2
};
inline constexpr int kPileProcessCount = 3;

struct MethodChoice {
    CapacityMethod adopted = CapacityMethod::JgjT72;
    PileProcess process = PileProcess::MudSupported;
    // JGJ 94-2008 is evaluated beside JGJ/T 72-2017: chosen or compared.
    bool usesJgj94() const { return adopted != CapacityMethod::JgjT72; }
    bool operator==(const MethodChoice&) const = default;
};

// The items of the lists, in item-index order.
const QStringList& MethodItems();  // "JGJ/T 72-2017", "JGJ 94-2008", "两者取小"
const QStringList& ProcessItems();  // "泥浆护壁成桩", "干作业成桩（清底干净）", "泥浆护壁成桩后注浆"

}  // namespace ormolan
