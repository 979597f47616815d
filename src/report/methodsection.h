#pragma once
// The section of a pile's report on JGJ 94-2008 article 5.3.9, when the pile adopts or compares
// it: Qsk from the soil layers, hr/d, where ζr comes from (the row, its two points and the value,
// the interpolation on frk, the factor of the boring), Qrk, Quk, Ra, and a table of both
// methods with the one adopted marked.

#include <vector>

#include "report/calcreport.h"
#include "report/document.h"

namespace ormolan::report {

// "按JGJ 94-2008第5.3.9条", after the section's number.
inline constexpr char16_t kJgj94SectionTitle[] = u"按JGJ 94-2008第5.3.9条";

// The section numbered `number`; nothing when the pile has no JGJ 94-2008 result.
void AddJgj94Section(std::vector<Block>& blocks, const ReportPile& pile, int number);

// Where the table's ζr of the pile comes from, in words, one line a step (the rock's row or
// the interpolation between the rows, each row's reading).
QStringList ZetaSourceTexts(const Jgj94Result& result);

}  // namespace ormolan::report
