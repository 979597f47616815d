#include "numbertext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace ormolan {
namespace {

inline bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Decimal digits of a finite, non-zero magnitude: value = 0.d0 d1 ... dn-1 * 10^(exp + 1),
// i.e. d0 is the digit of position 10^exp.
struct Digits {
    char d[40];
    int n = 0;
    int exp = 0;
};

Digits ShortestDigits(double magnitude) {
    // A whole number below 10^15 is its own shortest text: any text with fewer significant
    // digits is at least 1 away, more than half a unit in its last place.
    if (magnitude < 1e15 && magnitude == std::trunc(magnitude)) {
        Digits out;
        out.n = int(std::to_chars(out.d, out.d + sizeof out.d, std::uint64_t(magnitude)).ptr - out.d);
        out.exp = out.n - 1;
        while (out.d[out.n - 1] == '0') --out.n;
        return out;
    }
    // The scientific text is "d[.ddd]e+XX": its exponent, "e" with a sign and two or three
    // digits, is the last four or five characters; the digits are those before it.
    char buf[64];
    const char* end = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific).ptr;
    const char* e = end[-4] == 'e' ? end - 4 : end - 5;
    Digits out;
    out.d[0] = buf[0];
    out.n = 1;
    if (e > buf + 2) {
        const int k = int(e - (buf + 2));
        std::memcpy(out.d + 1, buf + 2, std::size_t(k));
        out.n += k;
    }
    int x = 0;
    for (const char* p = e + 2; p < end; ++p) x = x * 10 + (*p - '0');
    out.exp = e[1] == '-' ? -x : x;
    return out;
}

// Keeps the first n digits of g, one unit of the last kept place added when `up`
// (999 becomes 1 one place higher).
void KeepDigits(Digits& g, int n, bool up) {
    g.n = n;
    if (!up) return;
    int i = n - 1;
    while (i >= 0 && g.d[i] == '9') --i;
    if (i < 0) {
        g.d[0] = '1';
        g.n = 1;
        g.exp += 1;
        return;
    }
    g.d[i] += 1;
    g.n = i + 1;
}

// The first n significant digits of a finite magnitude > 0, rounded half away from zero on
// its exact binary value (n >= 0; with n = 0 the result is either no digit or "1" one place
// higher). Three guard digits, correctly rounded, decide the direction; only when they read
// exactly "500" is the full expansion consulted to tell a true half from a near one.
Digits RoundedDigits(double magnitude, int n) {
    char buf[900];
    auto parse = [&](const char* end, Digits& out) {
        out.n = 0;
        const char* p = buf;
        for (; p < end && *p != 'e'; ++p) {
            if (*p != '.' && out.n < int(sizeof out.d)) out.d[out.n++] = *p;
        }
        int e = 0;
        bool neg = false;
        ++p;
        if (p < end && (*p == '+' || *p == '-')) neg = (*p++ == '-');
        for (; p < end; ++p) e = e * 10 + (*p - '0');
        out.exp = neg ? -e : e;
    };
    Digits g;
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, n + 2);
    parse(r.ptr, g);
    bool up;
    const int cmp = std::memcmp(g.d + n, "500", 3);
    if (cmp != 0) {
        up = cmp > 0;
    } else {
        // 767 significant digits hold the exact expansion of any double.
        char exact[900];
        auto rx = std::to_chars(exact, exact + sizeof exact, magnitude, std::chars_format::scientific, 780);
        const char* p = exact;
        int idx = 0;
        up = false;
        for (; p < rx.ptr && *p != 'e'; ++p) {
            if (*p == '.') continue;
            if (idx == n) {
                up = *p >= '5';
                break;
            }
            ++idx;
        }
    }
    KeepDigits(g, n, up);
    return g;
}

// Rounds the shortest round-trip digits g of a normal magnitude, in place, to the first n
// significant digits of its exact value (what RoundedDigits gives). The shortest digits lie
// within half a unit in the last place of the exact value, so no rounding boundary of at
// most 15 digits separates the two: such a grid is several units in the last place apart,
// and a boundary between them would itself be a shorter or closer round-trip text. Only
// when the digits sit exactly on a boundary (their tail is the single digit 5) does the
// exact expansion decide.
void RoundFromShortest(double magnitude, Digits& g, int n) {
    // Subnormal numbers carry fewer digits than the argument needs.
    if (n <= 0 || n > 15 || magnitude < std::numeric_limits<double>::min()) {
        g = RoundedDigits(magnitude, n);
        return;
    }
    if (g.n <= n) return;
    bool up;
    if (g.d[n] != '5') {
        up = g.d[n] > '5';
    } else if (g.n > n + 1) {
        up = true;  // shortest digits end in a non-zero digit: the tail is above one half
    } else {
        g = RoundedDigits(magnitude, n);
        return;
    }
    KeepDigits(g, n, up);
}

void StripTrailingZeros(Digits& g) {
    while (g.n > 0 && g.d[g.n - 1] == '0') --g.n;
}

// A short ASCII text built on the stack.
struct TextBuffer {
    char c[96];
    std::size_t n = 0;
    void push_back(char ch) { c[n++] = ch; }
    void append(const char* p, std::size_t k) {
        std::memcpy(c + n, p, k);
        n += k;
    }
    void append(std::size_t k, char ch) {
        std::memset(c + n, ch, k);
        n += k;
    }
};

// Scientific text from rounded digits: "1.5E-5", "1E20".
void AppendScientific(TextBuffer& s, const Digits& g) {
    s.push_back(g.d[0]);
    if (g.n > 1) {
        s.push_back('.');
        s.append(g.d + 1, std::size_t(g.n - 1));
    }
    s.push_back('E');
    auto r = std::to_chars(s.c + s.n, s.c + sizeof s.c, g.exp);
    s.n = std::size_t(r.ptr - s.c);
}

// QString of ASCII text.
QString Latin1(const char* s, std::size_t n) {
    QString text(qsizetype(n), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    for (std::size_t i = 0; i < n; ++i) out[i] = char16_t(static_cast<unsigned char>(s[i]));
    return text;
}

QString NonFinite(double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Reads [digits][.digits][e[sign]digits] at text[i..]; returns the normalised ASCII form
// into `out` (without sign) and the index after the part read. `mantissaDigits` counts the
// digits before the exponent. The exponent is only taken when it has a digit.
// ASCII form of a number, on the stack unless it is very long. It always starts with a "0",
// so that a text such as ".5" has a digit before its point.
class AsciiNumber {
  public:
    AsciiNumber() { small_[n_++] = '0'; }
    void push_back(char c) {
        if (!big_) {
            if (n_ < sizeof small_) {
                small_[n_++] = c;
                return;
            }
            large_.assign(small_, n_);
            big_ = true;
        }
        large_.push_back(c);
        ++n_;
    }
    std::size_t size() const { return n_; }
    void resize(std::size_t m) {
        n_ = m;
        if (big_) large_.resize(m);
    }
    const char* data() const { return big_ ? large_.data() : small_; }

  private:
    char small_[128];
    std::string large_;
    std::size_t n_ = 0;
    bool big_ = false;
};

qsizetype ScanNumber(QStringView text, qsizetype i, AsciiNumber& out, int& mantissaDigits) {
    const qsizetype n = text.size();
    mantissaDigits = 0;
    qsizetype j = i;
    while (j < n && IsDigit(text[j].unicode())) {
        out.push_back(char(text[j].unicode()));
        ++j;
        ++mantissaDigits;
    }
    if (j < n && text[j] == u'.') {
        qsizetype k = j + 1;
        std::size_t mark = out.size();
        out.push_back('.');
        int frac = 0;
        while (k < n && IsDigit(text[k].unicode())) {
            out.push_back(char(text[k].unicode()));
            ++k;
            ++frac;
        }
        if (frac == 0) out.resize(mark);  // "5." is read as 5
        mantissaDigits += frac;
        j = k;
    }
    if (mantissaDigits == 0) return j;
    if (j < n && (text[j] == u'e' || text[j] == u'E')) {
        qsizetype k = j + 1;
        std::size_t mark = out.size();
        out.push_back('e');
        if (k < n && (text[k] == u'+' || text[k] == u'-')) out.push_back(char(text[k++].unicode()));
        int expDigits = 0;
        while (k < n && IsDigit(text[k].unicode())) {
            out.push_back(char(text[k].unicode()));
            ++k;
            ++expDigits;
        }
        if (expDigits == 0) {
            out.resize(mark);
        } else {
            j = k;
        }
    }
    return j;
}

// Converts a normalised ASCII number; false when it is out of the range of a double.
bool ConvertAscii(const AsciiNumber& s, double& value) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), value);
    return r.ec == std::errc() && std::isfinite(value);
}

// The common short form "digits[.digits]" with at most 15 digits and no exponent: the
// digits as a whole number and a power of ten are both exact doubles, so one division
// rounds correctly. Anything else (an exponent, more digits) is left to the full reading.
std::optional<double> QuickDecimal(QStringView text, qsizetype i, qsizetype* end = nullptr) {
    static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr int kMaxDigits = 15;
    const qsizetype n = text.size();
    std::int64_t m = 0;
    int digits = 0;
    int fraction = 0;
    for (; i < n && IsDigit(text[i].unicode()); ++i) {
        if (++digits > kMaxDigits) return std::nullopt;
        m = m * 10 + (text[i].unicode() - u'0');
    }
    if (i < n && text[i] == u'.') {
        for (++i; i < n && IsDigit(text[i].unicode()); ++i) {
            if (++digits > kMaxDigits) return std::nullopt;
            m = m * 10 + (text[i].unicode() - u'0');
            ++fraction;
        }
    }
    if (digits == 0) return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) return std::nullopt;
    if (end) *end = i;
    return double(m) / kPow10[fraction];
}

// A full-width form (U+FF01..U+FF5E) as its ASCII character, a blank as U+0020, else 0.
char16_t AsciiFormOf(char16_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E) return char16_t(c - 0xFF01 + 0x21);
    if (c >= 0x80 && QChar::isSpace(c) && QChar::category(c) != QChar::Other_Control) return u' ';
    return 0;
}

// A reader's text: normalised (only when it holds a character beyond ASCII) and without the
// blanks around it.
class ReaderText {
  public:
    explicit ReaderText(QStringView text) {
        const char16_t* units = text.utf16();
        char16_t all = 0;  // the bits of every code unit: below 0x80 for an ASCII text
        for (qsizetype i = 0; i < text.size(); ++i) all |= units[i];
        if (all >= 0x80) {
            normalized_ = NormalizeNumberText(text.toString());
            text = normalized_;
        }
        qsizetype begin = 0;
        qsizetype end = text.size();
        while (begin < end && text[begin].isSpace()) ++begin;
        while (end > begin && text[end - 1].isSpace()) --end;
        view_ = text.sliced(begin, end - begin);
    }
    QStringView view() const { return view_; }

  private:
    QString normalized_;
    QStringView view_;
};

// Whether a normalised number that does not fit a double is at least 1 (too large) rather
// than too small: its first non-zero digit, shifted by its exponent, is at 10^0 or above.
bool AtLeastOne(const AsciiNumber& s) {
    const char* p = s.data();
    const char* end = p + s.size();
    long long place = 0;  // power of ten of the first non-zero digit
    bool found = false;
    bool fraction = false;
    long long intDigits = 0;
    long long leadingFractionZeros = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            fraction = true;
            continue;
        }
        if (!found && *p == '0') {
            if (fraction) ++leadingFractionZeros;
            continue;
        }
        if (!found) found = true;
        if (!fraction) ++intDigits;
    }
    if (!found) return false;
    place = intDigits > 0 ? intDigits - 1 : -(leadingFractionZeros + 1);
    long long exponent = 0;
    if (p < end) {
        ++p;
        bool negative = false;
        if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
        for (; p < end; ++p) exponent = std::min(exponent * 10 + (*p - '0'), 1000000000LL);
        if (negative) exponent = -exponent;
    }
    return place + exponent >= 0;
}

}  // namespace

QString NormalizeNumberText(const QString& text) {
    QString out = text;  // shared until a character changes
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ascii = AsciiFormOf(text[i].unicode());
        if (ascii) out[i] = QChar(ascii);
    }
    return out;
}

NumberReading ReadNumberText(QStringView text) {
    const ReaderText reader(text);
    const QStringView t = reader.view();
    if (t.isEmpty()) return {};
    qsizetype i = 0;
    bool negative = false;
    if (t[0] == u'+' || t[0] == u'-') negative = (t[i++] == u'-');
    qsizetype quickEnd = 0;
    if (const std::optional<double> quick = QuickDecimal(t, i, &quickEnd); quick && quickEnd == t.size())
        return {NumberTextKind::Number, negative ? -*quick : *quick};
    AsciiNumber ascii;
    int mantissaDigits = 0;
    const qsizetype stop = ScanNumber(t, i, ascii, mantissaDigits);
    if (mantissaDigits > 0 && stop == t.size()) {
        double value = 0.0;
        if (ConvertAscii(ascii, value)) return {NumberTextKind::Number, negative ? -value : value};
        if (AtLeastOne(ascii)) return {NumberTextKind::OutOfRange, 0.0};
        return {NumberTextKind::Number, negative ? -0.0 : 0.0};
    }
    for (QChar c : t)
        if (IsDigit(c.unicode())) return {NumberTextKind::OtherCharacters, 0.0};
    return {};
}

double TruncateToMultiple(double value, double step) {
    const double quotient = value / step;
    const double nearest = std::round(quotient);
    const double whole =
        std::fabs(quotient - nearest) <= 1e-9 * std::fabs(nearest) ? nearest : std::trunc(quotient);
    return whole * step;
}

double ParseNumberText(QStringView whole) {
    const ReaderText reader(whole);
    const QStringView text = reader.view();
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = (text[i++] == u'-');
    if (const std::optional<double> quick = QuickDecimal(text, i)) return negative ? -*quick : *quick;
    AsciiNumber ascii;
    int mantissaDigits = 0;
    ScanNumber(text, i, ascii, mantissaDigits);
    if (mantissaDigits == 0) return 0.0;
    double value = 0.0;
    if (!ConvertAscii(ascii, value)) return 0.0;
    return negative ? -value : value;
}

std::optional<double> ParseNumberStrict(QStringView text) {
    const ReaderText reader(text);
    const QStringView t = reader.view();
    if (t.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (t[0] == u'+' || t[0] == u'-') negative = (t[i++] == u'-');
    AsciiNumber ascii;
    int mantissaDigits = 0;
    const qsizetype stop = ScanNumber(t, i, ascii, mantissaDigits);
    if (mantissaDigits == 0 || stop != t.size()) return std::nullopt;
    // "5." is accepted by the scanner as 5; a strict reading accepts it too.
    double value = 0.0;
    if (!ConvertAscii(ascii, value)) return std::nullopt;
    return negative ? -value : value;
}

std::optional<int> ParseIntegerStrict(QStringView whole) {
    const ReaderText reader(whole);
    const QStringView text = reader.view();
    qsizetype begin = 0;
    qsizetype end = text.size();
    if (begin == end) return std::nullopt;
    bool negative = false;
    if (text[begin] == u'+' || text[begin] == u'-') negative = (text[begin++] == u'-');
    if (begin == end) return std::nullopt;
    long long value = 0;
    for (qsizetype i = begin; i < end; ++i) {
        if (!IsDigit(text[i].unicode())) return std::nullopt;
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(value);
}

namespace {

// FormatGeneral of a finite, non-zero value from the shortest digits of its magnitude, at
// `out` (kNumberTextRoom characters); returns its length.
std::size_t GeneralChars(char* out, double value, double magnitude, Digits g) {
    RoundFromShortest(magnitude, g, 15);
    StripTrailingZeros(g);
    TextBuffer s;
    if (value < 0) s.push_back('-');
    if (g.exp < -4 || g.exp >= 15) {
        AppendScientific(s, g);
    } else if (g.exp >= 0) {
        for (int p = 0; p <= g.exp; ++p) s.push_back(p < g.n ? g.d[p] : '0');
        if (g.n > g.exp + 1) {
            s.push_back('.');
            s.append(g.d + g.exp + 1, std::size_t(g.n - g.exp - 1));
        }
    } else {
        s.append("0.", 2);
        s.append(std::size_t(-g.exp - 1), '0');
        s.append(g.d, std::size_t(g.n));
    }
    std::memcpy(out, s.c, s.n);
    return s.n;
}

QString GeneralText(double value, double magnitude, Digits g) {
    char out[kNumberTextRoom];
    return Latin1(out, GeneralChars(out, value, magnitude, g));
}

// FormatFixed of a finite value from the shortest digits of its magnitude (not read for 0),
// at `out` (kNumberTextRoom characters); returns its length.
std::size_t FixedChars(char* out, double value, double magnitude, Digits g, int precision, int decimals,
                       char suffix) {
    // Limits that keep every text inside the buffer; far beyond what a report asks for.
    decimals = std::clamp(decimals, 0, 40);
    precision = std::clamp(precision, 1, 30);
    std::size_t len = 0;
    auto zeroText = [&]() {
        out[len++] = '0';
        if (decimals > 0) {
            out[len++] = '.';
            for (int k = 0; k < decimals; ++k) out[len++] = '0';
        }
        if (suffix) out[len++] = suffix;
        return len;
    };
    if (value == 0.0) return zeroText();
    // Lowest decimal place kept: the coarser of the two limits.
    const int exp = g.exp;
    const int keep = exp - std::max(exp - precision + 1, -decimals) + 1;
    if (keep < 0) return zeroText();
    RoundFromShortest(magnitude, g, keep);
    if (g.n == 0) return zeroText();
    if (g.exp >= precision) {
        TextBuffer s;
        if (value < 0) s.push_back('-');
        StripTrailingZeros(g);
        AppendScientific(s, g);
        if (suffix) s.push_back(suffix);
        std::memcpy(out, s.c, s.n);
        return s.n;
    }
    if (value < 0) out[len++] = '-';
    if (g.exp >= 0) {
        for (int p = 0; p <= g.exp; ++p) out[len++] = p < g.n ? g.d[p] : '0';
    } else {
        out[len++] = '0';
    }
    if (decimals > 0) {
        out[len++] = '.';
        for (int k = 1; k <= decimals; ++k) {
            // Digit of place 10^-k is index exp + k.
            const int idx = g.exp + k;
            out[len++] = (idx >= 0 && idx < g.n) ? g.d[idx] : '0';
        }
    }
    if (suffix) out[len++] = suffix;
    return len;
}

QString FixedText(double value, double magnitude, Digits g, int precision, int decimals, char suffix) {
    char out[kNumberTextRoom];
    return Latin1(out, FixedChars(out, value, magnitude, g, precision, decimals, suffix));
}

QString FixedNonFinite(double value, char suffix) {
    QString text = NonFinite(value);
    if (suffix) text += QLatin1Char(suffix);
    return text;
}

std::size_t NonFiniteChars(char* out, double value, char suffix) {
    const char* text = std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF";
    std::size_t len = std::strlen(text);
    std::copy_n(text, len, out);
    if (suffix) out[len++] = suffix;
    return len;
}

}  // namespace

QString FormatGeneral(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    if (value == 0.0) return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    return GeneralText(value, magnitude, ShortestDigits(magnitude));
}

QString FormatFixed(double value, int precision, int decimals, char suffix) {
    char out[kNumberTextRoom];
    return Latin1(out, std::size_t(FormatFixedTo(out, value, precision, decimals, suffix)));
}

GeneralAndFixedTexts FormatGeneralAndFixed(double value, int precision, int decimals, char suffix) {
    if (!std::isfinite(value)) return {NonFinite(value), FixedNonFinite(value, suffix)};
    if (value == 0.0)
        return {QStringLiteral("0"), FixedText(value, 0.0, Digits{}, precision, decimals, suffix)};
    const double magnitude = std::fabs(value);
    const Digits g = ShortestDigits(magnitude);
    return {GeneralText(value, magnitude, g), FixedText(value, magnitude, g, precision, decimals, suffix)};
}

QString FormatFixed(double value, int precision, int decimals) {
    return FormatFixed(value, precision, decimals, 0);
}

int FormatGeneralTo(char* out, double value) {
    if (!std::isfinite(value)) return int(NonFiniteChars(out, value, 0));
    if (value == 0.0) {
        out[0] = '0';
        return 1;
    }
    const double magnitude = std::fabs(value);
    return int(GeneralChars(out, value, magnitude, ShortestDigits(magnitude)));
}

namespace {

// GeneralValue by the digits of the value: the values the scaled reading below leaves.
[[gnu::noinline]] double DigitsGeneralValue(double value) {
    if (!std::isfinite(value) || value == 0.0) return value;
    const double magnitude = std::fabs(value);
    Digits g = ShortestDigits(magnitude);
    const bool normal = magnitude >= std::numeric_limits<double>::min();
    // Shortest digits of at most 15 significant digits are the general text's own digits,
    // and they read back as the value itself.
    if (g.n <= 15 && normal) return value;
    RoundFromShortest(magnitude, g, 15);
    StripTrailingZeros(g);
    // The text's value is D * 10^scale with D the whole number of its (at most 15) digits.
    // D and a power of ten up to 10^22 are exact doubles, so one division or multiplication
    // rounds the exact decimal value correctly, as reading the text does.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::int64_t whole = 0;
    for (int i = 0; i < g.n; ++i) whole = whole * 10 + (g.d[i] - '0');
    const int scale = g.exp - g.n + 1;
    double back = 0;
    if (scale >= -22 && scale <= 22) {
        back = scale < 0 ? double(whole) / kPow10[-scale] : double(whole) * kPow10[scale];
    } else {
        char out[kNumberTextRoom];
        const std::size_t n = GeneralChars(out, magnitude, magnitude, ShortestDigits(magnitude));
        std::from_chars(out, out + n, back);
    }
    return value < 0 ? -back : back;
}

}  // namespace

// With e the power of ten of the first digit of a magnitude from 1e-7 up to 1e15 (not a whole
// number, which is its own text), the exact product t of the magnitude and 10^(14 - e) (a
// double) lies in [10^14, 10^15]; t rounded to a whole number D, halves away from zero, holds
// the general text's 15 digits, and D / 10^(14 - e) (two exact doubles, so the one division
// rounds the exact decimal value correctly) is what reading the text gives. The product's
// rounding p has the same whole number nearest to it as t, because the halves below 2^52 are
// doubles and rounding keeps the order: only when p is itself a half does what the rounding
// dropped (a fused multiply-add gives it exactly) say which way t lies. At the lower end a t
// just below 10^14 whose p is 10^14 gives D = 10^14, the same value as the next power down
// would give (10^15 / 10^(15 - e)); at the upper end D may be 10^15, the text one digit
// longer with the same value. Everything else goes by the digits.
double GeneralValue(double value) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-7 && magnitude < 1e15)) return DigitsGeneralValue(value);  // 0, INF and NaN too
    if (double(std::int64_t(magnitude)) == magnitude) return value;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int binary = int(bits >> 52) - 1023;  // 2^binary <= magnitude < 2^(binary + 1)
    // 1233 / 4096 is log10(2) closely enough that e is at most this, and at least one less.
    int e = std::min((binary * 1233 >> 12) + 1, 14);
    e -= int(magnitude * kPow10[14 - e] < 1e14);
    const double scale = kPow10[14 - e];
    const double product = magnitude * scale;
    // Half added (exactly: a unit of the product's last place is at most 1/8) and cut to a
    // whole number: halves go up, and no branch depends on the digits.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): the product is not negative; halves as said
    auto rounded = std::int64_t(product + 0.5);
    if (double(rounded) - product == 0.5) [[unlikely]]
        rounded -= std::int64_t(std::fma(magnitude, scale, -product) < 0);
    return std::copysign(double(rounded) / scale, value);
}

int FormatFixedTo(char* out, double value, int precision, int decimals, char suffix) {
    if (!std::isfinite(value)) return int(NonFiniteChars(out, value, suffix));
    // Without decimals, a whole number of at most `precision` <= 15 digits is the value
    // rounded to units: std::round rounds the exact value, halves away from zero, and a
    // result below 10^15 is exact. "0" has no sign; a result of 10^precision is written in
    // scientific notation below.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals <= 0 && precision >= 1 && precision <= 15) {
        const double whole = std::round(value);
        if (std::fabs(whole) < kPowers[precision]) {
            char* p = out;
            if (whole < 0) *p++ = '-';
            p = std::to_chars(p, p + 16, std::uint64_t(std::fabs(whole))).ptr;
            if (suffix) *p++ = suffix;
            return int(p - out);
        }
    }
    const double magnitude = std::fabs(value);
    return int(FixedChars(out, value, magnitude, value == 0.0 ? Digits{} : ShortestDigits(magnitude),
                          precision, decimals, suffix));
}

}  // namespace ormolan
