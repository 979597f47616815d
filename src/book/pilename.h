#pragma once
// The rule for a pile's name, as the books print it and the project file keeps it: 1 to 12
// characters, each one the saved books (GBK) can hold, without blanks or control characters.

#include <QString>

namespace ormolan {

inline constexpr int kMaxPileNameLength = 12;

// Empty when `name` keeps the rule, else the part of it that it breaks ("桩名不能含空格").
QString PileNameFault(const QString& name);

// The name of the pile at `index` (from 0) when it was given none: "ZH" and its number.
QString NumberedPileName(qsizetype index);

}  // namespace ormolan
