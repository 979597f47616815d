#pragma once
// Number <-> text conversions used throughout the program. None of them depends on the
// user's locale: numbers are always written and read with "." as decimal separator.

#include <QString>
#include <QStringView>
#include <optional>

namespace ormolan {

// Both readers take a full-width digit, sign, point or letter (U+FF01..U+FF5E, as a Chinese
// input method types them) as its ASCII character and remove the Unicode blanks around the
// number (QChar::isSpace: blank, no-break space, ideographic space, tab, ...).

// Full-width forms as their ASCII characters and every Unicode blank that is no control
// character (no-break space, ideographic space, ...) as U+0020; the rest unchanged. This is
// how a committed number input is shown and printed.
QString NormalizeNumberText(const QString& text);

// The reading of an input text of the compute action.
enum class NumberTextKind : quint8 {
    Number,           // the whole text, apart from the blanks around it, is a number
    NoNumber,         // empty, blanks only, or no digit at all ("abc", "-"): reads as 0
    OtherCharacters,  // a digit, but not a number alone ("1,000", "12 00", "1.5m", "a1")
    OutOfRange,       // a number too large for a double ("1e309"); one too small reads as 0
};
struct NumberReading {
    NumberTextKind kind = NumberTextKind::NoNumber;
    double value = 0;  // with Number, else 0
};
NumberReading ReadNumberText(QStringView text);

// Permissive reading of the texts the program writes itself (result cells, candidate rows):
// optional sign, digits with an optional fraction, optional exponent. The longest leading
// part of the text that has this form is read ("12abc" reads 12, "1,5" reads 1); a text
// without a digit there, the empty text, and a number too large for a double all read as 0.
// The compute action reads its inputs with ReadNumberText, which refuses such texts.
double ParseNumberText(QStringView text);

// Strict reading used by the input rules and the optimization screen: the whole text,
// apart from blanks around it, must be a decimal number (sign, digits, fraction, exponent).
// Anything else, the empty text and an out-of-range number are unreadable (nullopt).
std::optional<double> ParseNumberStrict(QStringView text);

// Strict whole-number reading (32-bit signed), blanks around the number allowed.
std::optional<int> ParseIntegerStrict(QStringView text);

// The whole multiples of `step` in `value`, towards zero, times `step`: the tens or hundreds of a
// result. A quotient within 1e-9 (relative) of a whole number counts as that whole number, so
// that a value whole in exact arithmetic but a hair below it in floating point keeps its unit.
double TruncateToMultiple(double value, double step);

// Shortest text of the number rounded to 15 significant digits, halves away from zero,
// no trailing zeros, plain notation unless the magnitude is below 0.0001 or the number has
// more than 15 integer digits (then "1.5E-5", "1.2E20").
QString FormatGeneral(double value);

// Fixed-point text with at most `precision` significant digits and at most `decimals`
// decimals (whichever keeps fewer), halves away from zero, then zero-filled to exactly
// `decimals` decimals. A number whose integer part needs more than `precision` digits is
// written in scientific notation ("1.234568E7").
QString FormatFixed(double value, int precision, int decimals);
// The same text followed by one ASCII character (none when it is 0), such as "26.23%".
QString FormatFixed(double value, int precision, int decimals, char suffix);

// FormatGeneral(value) and FormatFixed(value, precision, decimals, suffix) of one number,
// its digits found once.
struct GeneralAndFixedTexts {
    QString general;
    QString fixed;
};
GeneralAndFixedTexts FormatGeneralAndFixed(double value, int precision, int decimals, char suffix);

// The same texts as FormatGeneral and FormatFixed, as ASCII characters written at `out`, which
// has room for kNumberTextRoom of them; each returns the number written. For texts made by
// the million (a candidate file), without a QString each.
inline constexpr int kNumberTextRoom = 96;
int FormatGeneralTo(char* out, double value);

// The value that the text FormatGeneral(value) reads back as (ParseNumberText of it): the
// number rounded to 15 significant digits as a result cell shows it. A non-finite value is
// returned as it is.
double GeneralValue(double value);
int FormatFixedTo(char* out, double value, int precision, int decimals, char suffix = 0);

// Both formats round the exact binary value of the double; a value exactly halfway goes
// away from zero (2.5 -> 3). 0.785 is stored a little above 0.785 and gives 0.79; 1.005 is
// stored a little below and gives 1.00, as in printf.

}  // namespace ormolan
