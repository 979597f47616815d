#include "numbertext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    Digits out;
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p != '.') out.d[out.n++] = *p;
    }
    // p at 'e': parse the exponent.
    int e = 0;
    bool neg = false;
    ++p;
    if (p < res.ptr && (*p == '+' || *p == '-')) neg = (*p++ == '-');
    for (; p < res.ptr; ++p) e = e * 10 + (*p - '0');
    out.exp = neg ? -e : e;
    return out;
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
    g.n = n;
    if (!up) return g;
    int i = n - 1;
    while (i >= 0 && g.d[i] == '9') --i;
    if (i < 0) {
        g.d[0] = '1';
        g.n = 1;
        g.exp += 1;
        return g;
    }
    g.d[i] += 1;
    g.n = i + 1;
    return g;
}

void StripTrailingZeros(Digits& g) {
    while (g.n > 0 && g.d[g.n - 1] == '0') --g.n;
}

// Scientific text from rounded digits: "1.5E-5", "1E20".
void AppendScientific(std::string& s, const Digits& g) {
    s.push_back(g.d[0]);
    if (g.n > 1) {
        s.push_back('.');
        s.append(g.d + 1, g.n - 1);
    }
    s.push_back('E');
    s.append(std::to_string(g.exp));
}

QString Latin1(const std::string& s) {
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}
QString Latin1(const char* s, std::size_t n) {
    return QString::fromLatin1(s, qsizetype(n));
}

QString NonFinite(double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Reads [digits][.digits][e[sign]digits] at text[i..]; returns the normalised ASCII form
// into `out` (without sign) and the index after the part read. `mantissaDigits` counts the
// digits before the exponent. The exponent is only taken when it has a digit.
qsizetype ScanNumber(QStringView text, qsizetype i, std::string& out, int& mantissaDigits) {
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
bool ConvertAscii(const std::string& s, double& value) {
    const char* first = s.data();
    if (!s.empty() && s[0] == '.') {
        // from_chars needs a digit before the point.
        std::string t = "0" + s;
        auto r = std::from_chars(t.data(), t.data() + t.size(), value);
        return r.ec == std::errc() && std::isfinite(value);
    }
    auto r = std::from_chars(first, first + s.size(), value);
    return r.ec == std::errc() && std::isfinite(value);
}

}  // namespace

double ParseNumberText(QStringView text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == u' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = (text[i++] == u'-');
    std::string ascii;
    int mantissaDigits = 0;
    ScanNumber(text, i, ascii, mantissaDigits);
    if (mantissaDigits == 0) return 0.0;
    double value = 0.0;
    if (!ConvertAscii(ascii, value)) return 0.0;
    return negative ? -value : value;
}

std::optional<double> ParseNumberStrict(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].isSpace()) ++begin;
    while (end > begin && text[end - 1].isSpace()) --end;
    QStringView t = text.sliced(begin, end - begin);
    if (t.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (t[0] == u'+' || t[0] == u'-') negative = (t[i++] == u'-');
    std::string ascii;
    int mantissaDigits = 0;
    const qsizetype stop = ScanNumber(t, i, ascii, mantissaDigits);
    if (mantissaDigits == 0 || stop != t.size()) return std::nullopt;
    // "5." is accepted by the scanner as 5; a strict reading accepts it too.
    double value = 0.0;
    if (!ConvertAscii(ascii, value)) return std::nullopt;
    return negative ? -value : value;
}

std::optional<int> ParseIntegerStrict(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].isSpace()) ++begin;
    while (end > begin && text[end - 1].isSpace()) --end;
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

QString FormatGeneral(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    if (value == 0.0) return QStringLiteral("0");
    Digits g = RoundedDigits(std::fabs(value), 15);
    StripTrailingZeros(g);
    std::string s;
    s.reserve(32);
    if (value < 0) s.push_back('-');
    if (g.exp < -4 || g.exp >= 15) {
        AppendScientific(s, g);
        return Latin1(s);
    }
    if (g.exp >= 0) {
        for (int p = 0; p <= g.exp; ++p) s.push_back(p < g.n ? g.d[p] : '0');
        if (g.n > g.exp + 1) {
            s.push_back('.');
            s.append(g.d + g.exp + 1, g.n - g.exp - 1);
        }
    } else {
        s.append("0.");
        s.append(std::size_t(-g.exp - 1), '0');
        s.append(g.d, g.n);
    }
    return Latin1(s);
}

QString FormatFixed(double value, int precision, int decimals) {
    if (!std::isfinite(value)) return NonFinite(value);
    // Limits that keep every text inside the buffer; far beyond what a report asks for.
    decimals = std::clamp(decimals, 0, 40);
    precision = std::clamp(precision, 1, 30);
    char out[96];
    std::size_t len = 0;
    auto zeroText = [&]() {
        out[len++] = '0';
        if (decimals > 0) {
            out[len++] = '.';
            for (int k = 0; k < decimals && len < sizeof out; ++k) out[len++] = '0';
        }
        return Latin1(out, len);
    };
    if (value == 0.0) return zeroText();
    const double magnitude = std::fabs(value);
    // Lowest decimal place kept: the coarser of the two limits.
    const int exp = ShortestDigits(magnitude).exp;
    const int keep = exp - std::max(exp - precision + 1, -decimals) + 1;
    if (keep < 0) return zeroText();
    Digits g = RoundedDigits(magnitude, keep);
    if (g.n == 0) return zeroText();
    if (g.exp >= precision) {
        std::string s = value < 0 ? "-" : "";
        StripTrailingZeros(g);
        AppendScientific(s, g);
        return Latin1(s);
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
    return Latin1(out, len);
}

}  // namespace ormolan
