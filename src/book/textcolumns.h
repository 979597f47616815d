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

// How a column's text sits within its width.
enum class Align : quint8 { Left, Right, Centre };

// One column of a fixed-width line: the text aligned within `width` display columns (a
// longer text is kept whole and pushes the rest of the line), then `gap` blanks before the
// next column. The books and the candidate files lay out their lines as such columns.
struct TextColumn {
    Align align = Align::Left;
    int width = 0;
    int gap = 0;
};

// The blanks before and after a text of `textWidth` display columns in `column` (the gap
// included): a centred text takes the odd blank on its left, as PadCenter does.
struct ColumnFill {
    int before = 0;
    int after = 0;
};
constexpr ColumnFill ColumnFillFor(int textWidth, TextColumn column) {
    const int fill = column.width > textWidth ? column.width - textWidth : 0;
    ColumnFill out;
    switch (column.align) {
        case Align::Left:
            out.after = fill;
            break;
        case Align::Right:
            out.before = fill;
            break;
        case Align::Centre:
            out.after = fill / 2;
            out.before = fill - out.after;
            break;
    }
    if (column.gap > 0) out.after += column.gap;
    return out;
}

// The text in its column, blank-filled.
QString ColumnText(const QString& text, TextColumn column);
// The same appended to `line`, and `count` blanks appended to it: a line built column by
// column into one string.
void AppendColumn(QString& line, QStringView text, TextColumn column);
void AppendSpaces(QString& line, int count);
inline QString LeftAligned(const QString& text, int width, int gap = 0) {
    return ColumnText(text, {Align::Left, width, gap});
}
inline QString RightAligned(const QString& text, int width, int gap = 0) {
    return ColumnText(text, {Align::Right, width, gap});
}
inline QString Centred(const QString& text, int width, int gap = 0) {
    return ColumnText(text, {Align::Centre, width, gap});
}

// Forces and shares as the books print them, by the result precision index 0..4:
// two decimals, one decimal, units, tens (truncated), hundreds (truncated). Shares are
// rounded to whole percents at indices 2 to 4, never truncated.
QString ReportValueText(double value, int precisionIndex);
QString ReportShareText(double share, int precisionIndex);

}  // namespace ormolan
