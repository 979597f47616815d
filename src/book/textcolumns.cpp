/*
 * Builds report lines by measuring text in display columns, not characters, and filling what is
 * left of the width. The padding functions repeat a caller's fill string, while the column
 * functions take the blanks on each side from ColumnFillFor and add them with AppendSpaces, so a
 * line can grow inside one string. Text wider than its column is kept whole. The last two
 * functions turn a force or a share and a precision index into printed text.
 */
#include "textcolumns.h"

#include <cmath>

#include "calc/numbertext.h"

namespace ormolan {
namespace {

QString Repeat(QStringView fill, int times) {
    QString out;
    if (times <= 0 || fill.isEmpty()) return out;
    if (fill.size() == 1) return {times, fill.front()};
    out.reserve(qsizetype(times) * fill.size());
    for (int i = 0; i < times; ++i) out.append(fill);
    return out;
}

}  // namespace

int DisplayWidth(QStringView text) {
    int width = 0;
    for (QChar c : text) {
        const char16_t v = c.unicode();
        width += (v >= 0x1000 && v <= 0x9FA5) ? 2 : 1;
    }
    return width;
}

QString PadLeft(const QString& text, QStringView fill, int width) {
    // The shortage is in display columns but is used as a repeat count, so the width is met
    // exactly only when the fill is one column wide. "中A" padded to 6 measures 3 and gets 3 fills.
    const int n = width - DisplayWidth(text);
    if (n <= 0) return text;
    return Repeat(fill, n) + text;
}

QString PadRight(const QString& text, QStringView fill, int width) {
    const int n = width - DisplayWidth(text);
    if (n <= 0) return text;
    return text + Repeat(fill, n);
}

QString PadCenter(const QString& text, QStringView fill, int width) {
    const int n = width - DisplayWidth(text);
    if (n <= 0) return text;
    // With n = 5, right is 2 and the left side gets 3.
    const int right = n / 2;
    return Repeat(fill, n - right) + text + Repeat(fill, right);
}

QString Spaces(int count) {
    return count > 0 ? QString(count, u' ') : QString();
}

void AppendSpaces(QString& line, int count) {
    if (count > 0) line.resize(line.size() + count, u' ');
}

void AppendColumn(QString& line, QStringView text, TextColumn column) {
    const ColumnFill fill = ColumnFillFor(DisplayWidth(text), column);
    AppendSpaces(line, fill.before);
    line.append(text);
    AppendSpaces(line, fill.after);
}

QString ColumnText(const QString& text, TextColumn column) {
    const ColumnFill fill = ColumnFillFor(DisplayWidth(text), column);
    if (fill.before == 0 && fill.after == 0) return text;
    QString out;
    out.reserve(fill.before + text.size() + fill.after);
    AppendSpaces(out, fill.before);
    out.append(text);
    AppendSpaces(out, fill.after);
    return out;
}

QString ReportValueText(double value, int precisionIndex) {
    switch (precisionIndex) {
        case 0:
            return FormatFixed(value, 10, 2);
        case 1:
            return FormatFixed(value, 10, 1);
        case 3:
            // 1987 gives 1980 here and 1900 at index 4.
            return FormatFixed(TruncateToMultiple(value, 10), 10, 0);
        case 4:
            return FormatFixed(TruncateToMultiple(value, 100), 10, 0);
        default:
            return FormatFixed(value, 10, 0);
    }
}

QString ReportShareText(double share, int precisionIndex) {
    switch (precisionIndex) {
        case 0:
            return FormatFixed(share, 10, 2);
        case 1:
            return FormatFixed(share, 10, 1);
        default:
            return FormatFixed(share, 10, 0);
    }
}

}  // namespace ormolan
