#pragma once
// Fixed-width text operations from which every report is built. Widths are display
// columns: a code unit from U+1000 to U+9FA5 (ideographs, CJK punctuation, "∑") counts two,
// every other code unit one ("～", "：", "μ" are narrow).

#include <QString>
#include <QStringView>

namespace ormolan {

int DisplayWidth(QStringView text);
// Fill repeated before the text up to the width (right-aligns); never shortens a text.
QString PadLeft(const QString& text, QStringView fill, int width);
// Text followed by the fill up to the width (left-aligns).
QString PadRight(const QString& text, QStringView fill, int width);
// Centres; with an odd amount of fill the extra repetition goes to the left.
QString PadCenter(const QString& text, QStringView fill, int width);
QString Spaces(int count);

// Forces and shares as the books print them, by the precision index 0..4 of popbox_jingdu:
// two decimals, one decimal, units, tens (truncated), hundreds (truncated). Shares are
// rounded to whole percents at indices 2 to 4, never truncated.
QString ReportValueText(double value, int precisionIndex);
QString ReportShareText(double share, int precisionIndex);

}  // namespace ormolan
