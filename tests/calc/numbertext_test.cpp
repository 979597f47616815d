/*
 * Checks the conversions between doubles and their texts with tables of cases, awkward strings and
 * large generated sets of values. ParseNumberText takes the number a text starts with and falls
 * back to 0, while the strict readers return an optional that stays empty unless the whole text is
 * a number in range. The writers first limit the significant digits, and FormatFixed then settles
 * the decimals. Where two routes must give the same answer, one is the reference for the other:
 * FormatGeneralAndFixed for FormatFixed, and FormatGeneral read back by ParseNumberText for
 * GeneralValue.
 */
#include "calc/numbertext.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace ormolan;

// An expected 0 stands both for a written zero and for a text that cannot be read, since
// ParseNumberText does not tell the two apart.
struct ParseCase {
    const char16_t* text;
    double value;
};

// Blanks before the number are skipped and reading stops at the first character that cannot
// continue it, so "12abc" gives 12, "1,5" gives 1 and "0x10" gives the 0 before the x. An exponent
// without digits is dropped as a whole, so "1e+" reads as 1. A result too large for a double
// becomes 0 instead of infinity.
TEST(ParseNumberText, ReadsTheLeadingNumberAndZeroForAnythingElse) {
    const ParseCase cases[] = {
        {u"1000", 1000},      {u"  1.5", 1.5}, {u"+2", 2},     {u"-0.5", -0.5}, {u"1e3", 1000},
        {u"1.25E-2", 0.0125}, {u"2e+2", 200},  {u".5", 0.5},   {u"5.", 5},      {u"", 0},
        {u"   ", 0},          {u"abc", 0},     {u"-", 0},      {u".", 0},       {u"e5", 0},
        {u"12abc", 12},       {u"1,5", 1},     {u"1.5 ", 1.5}, {u"1e", 1},      {u"1e+", 1},
        {u"1e999", 0},        {u"-1e999", 0},  {u"1e-999", 0}, {u"0x10", 0},    {u"inf", 0},
        {u"nan", 0},
    };
    for (const auto& c : cases) {
        // EXPECT_EQ takes 0 and -0 as equal, so the sign of the zero read from "-" or "-1e999" is
        // left open.
        EXPECT_EQ(ParseNumberText(QStringView(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(ParseNumberText, SurvivesHostileTexts) {
    QString digits(10000, u'9');
    EXPECT_EQ(ParseNumberText(digits), 0);  // beyond the range of a double
    // This is 1e-10001, far below the smallest subnormal double, so it reads as 0 however many
    // digits are kept.
    QString small = "0." + QString(10000, u'0') + "1";
    EXPECT_EQ(ParseNumberText(small), 0);
    QString longFraction = "1." + QString(10000, u'5');
    // The comparison allows four units in the last place, so a reader may drop digits a double
    // cannot hold.
    EXPECT_DOUBLE_EQ(ParseNumberText(longFraction), 1.5555555555555556);
    // The exponent alone is too large for a 64-bit integer. A reader that let it wrap could end up
    // with a small, ordinary exponent and a nonzero result.
    EXPECT_EQ(ParseNumberText(u"1e99999999999999999999999"), 0);
    EXPECT_EQ(ParseNumberText(u"1e-99999999999999999999999"), 0);
    const char16_t nul[] = {u'7', 0, u'8'};
    // The explicit length carries the view past the zero unit. Built from the pointer alone, the
    // view would end after the 7 and the embedded zero would go untested.
    EXPECT_EQ(ParseNumberText(QStringView(nul, 3)), 7);
    // An unpaired surrogate is neither a digit nor a blank: in front of the number it gives 0,
    // behind it it only ends the number. These arrays have no terminator, so the length has to be
    // passed.
    const char16_t lone[] = {0xD800, u'1'};
    EXPECT_EQ(ParseNumberText(QStringView(lone, 2)), 0);
    const char16_t afterLone[] = {u'3', 0xDC00};
    EXPECT_EQ(ParseNumberText(QStringView(afterLone, 2)), 3);
}

// Blanks are accepted around the number but not inside it, and nothing else may follow. Full-width
// digits are refused as well.
TEST(ParseNumberStrict, AcceptsWholeNumbersOnly) {
    EXPECT_EQ(ParseNumberStrict(u"1.5"), 1.5);
    EXPECT_EQ(ParseNumberStrict(u" -2e1 "), -20);
    EXPECT_EQ(ParseNumberStrict(u"99999"), 99999);
    // A written zero gives a filled optional holding 0, which keeps it apart from a refused text.
    EXPECT_EQ(ParseNumberStrict(u"0"), 0);
    for (const char16_t* bad :
         {u"", u"  ", u"abc", u"1.5x", u"1,5", u"--1", u"1e", u"1e999", u"１,５", u"1 2"}) {
        EXPECT_FALSE(ParseNumberStrict(QStringView(bad)).has_value())
            << QString::fromUtf16(bad).toStdString();
    }
    EXPECT_FALSE(ParseNumberStrict(QString(10000, u'9')).has_value());
}

// Only a sign and digits count as an integer, so "1.0" and "1e2" are refused although their values
// are whole. The accepted range ends exactly at the limits of a 32-bit int; 2147483648 is one too
// many.
TEST(ParseIntegerStrict, WholeNumbersWithin32Bits) {
    EXPECT_EQ(ParseIntegerStrict(u"4"), 4);
    EXPECT_EQ(ParseIntegerStrict(u" -3 "), -3);
    EXPECT_EQ(ParseIntegerStrict(u"2147483647"), 2147483647);
    // The limit is used because 2147483648 does not fit an int, so the negated literal would have
    // a wider type.
    EXPECT_EQ(ParseIntegerStrict(u"-2147483648"), std::numeric_limits<int>::min());
    for (const char16_t* bad : {u"", u"1.0", u"2147483648", u"1e2", u"a", u"+"}) {
        EXPECT_FALSE(ParseIntegerStrict(QStringView(bad)).has_value())
            << QString::fromUtf16(bad).toStdString();
    }
}

struct GeneralCase {
    double value;
    const char* text;
};

// The value is rounded to 15 significant digits and trailing zeros are dropped, which turns 0.1 +
// 0.2 into "0.3". Rounding comes before the choice of form: 999999999999999.9 rounds up to sixteen
// digits and so becomes "1E15". On the small side 0.0001 is still plain and 0.00001 takes an
// exponent.
TEST(FormatGeneral, ShortestTextAtFifteenDigits) {
    const GeneralCase cases[] = {
        {1000, "1000"},
        {1500.25, "1500.25"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {0, "0"},
        {-0.0, "0"},
        {-12.5, "-12.5"},
        {0.1 + 0.2, "0.3"},
        {2513.2741228718346, "2513.27412287183"},
        {7068.583470577035, "7068.58347057703"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {0.000015, "1.5E-5"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {999999999999999.9, "1E15"},
        {123456789012344.5, "123456789012345"},  // halves away from zero
        {11333.333333333334, "11333.3333333333"},
        {13666.666666666666, "13666.6666666667"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value).toStdString(), c.text) << c.value;
    EXPECT_EQ(FormatGeneral(std::numeric_limits<double>::infinity()).toStdString(), "INF");
    EXPECT_EQ(FormatGeneral(std::nan("")).toStdString(), "NAN");
}

// The precision limits the significant digits and the decimals set the length after the point, so
// both can shape one text.
struct FixedCase {
    double value;
    int precision;
    int decimals;
    const char* text;
};

// The precision is applied first: 12345.678 at 6 digits is 12345.7, and two decimals pad it to
// "12345.70". When the rounded whole part needs more digits than the precision the exponent form
// is used, so 9999999.5 at 7 digits rounds to eight digits and gives "1E7". Halves go away from
// zero, and a result of zero carries no sign.
TEST(FormatFixed, SignificantDigitsAndDecimals) {
    const FixedCase cases[] = {
        {12345.678, 6, 2, "12345.70"},
        {0.785, 6, 2, "0.79"},
        {2.5, 10, 0, "3"},
        {-2.5, 10, 0, "-3"},
        {123456.789, 7, 2, "123456.80"},
        {9581.858, 7, 0, "9582"},
        {9581.858, 7, 2, "9581.86"},
        {73.770, 7, 2, "73.77"},
        {26.2297, 7, 2, "26.23"},
        {1234567.89, 7, 2, "1234568.00"},
        {0, 7, 2, "0.00"},
        {-0.001, 7, 2, "0.00"},
        {0.004, 10, 2, "0.00"},
        {0.005, 10, 2, "0.01"},
        {1.005, 10, 2, "1.00"},  // stored below 1.005
        {1.125, 10, 2, "1.13"},  // exact half,
        {0.5, 10, 0, "1"},
        {0.49, 10, 0, "0"},
        {99.995, 10, 2, "100.00"},  // stored above
        {1.015, 10, 2, "1.01"},     // stored below
        {99.9951, 10, 2, "100.00"},
        {999.5, 10, 0, "1000"},
        {1.5, 10, 2, "1.50"},
        {35, 10, 2, "35.00"},
        {12345678, 7, 0, "1.234568E7"},
        {9999999.5, 7, 0, "1E7"},
        {-9999999.5, 7, 0, "-1E7"},
        {9999999.499999998, 7, 0, "9999999"},
        {-0.3, 10, 0, "0"},  // no sign on zero
        {-0.5, 10, 0, "-1"},
        {0.49999999999999994, 10, 0, "0"},  // the largest double below one half
        {999999999999999.4, 15, 0, "999999999999999"},
        {999999999999999.5, 15, 0, "1E15"},
        {-3.5, 1, 0, "-4"},
        {9.5, 1, 0, "1E1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFixed(c.value, c.precision, c.decimals).toStdString(), c.text)
            << c.value << " " << c.precision << " " << c.decimals;
    }
}

TEST(NumberTexts, DigitsExactlyOnARoundingBoundaryFollowTheStoredValue) {
    // The shortest text of each number ends in a 5 just past the kept digits; the stored
    // binary value lies above or below it and decides the rounding.
    EXPECT_EQ(FormatGeneral(1.000000000000005), "1.00000000000001");  // stored above
    EXPECT_EQ(FormatGeneral(2.000000000000005), "2");                 // stored below
    EXPECT_EQ(FormatGeneral(0.1234567890123455), "0.123456789012345");
    EXPECT_EQ(FormatGeneral(9581.857593448865), "9581.85759344887");
    EXPECT_EQ(FormatFixed(2.675, 10, 2), "2.67");
    EXPECT_EQ(FormatFixed(1234.5675, 10, 3), "1234.568");
    // 0.125 is stored exactly, so this is a true half; rounding halves to even would give 0.12.
    EXPECT_EQ(FormatFixed(0.125, 10, 2), "0.13");
    EXPECT_EQ(FormatGeneral(5e-324), "4.94065645841247E-324");  // subnormal
}

// Whole numbers take a short path of their own; the digits path of FormatGeneralAndFixed
// must agree with it on every value, halves, signs and the edges of the precision included.
TEST(FormatFixed, WholeNumbersAsTheDigitsPathGivesThem) {
    // The largest double below one half is here because adding 0.5 to it gives 1 in double
    // arithmetic. The last value is 2^52 - 0.5, the largest double that still has a fraction.
    std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, 0.49999999999999994, 4503599627370495.5};
    // Steps of an eighth from -250 to 250, with those not divisible by 3 nudged off the grid. So k
    // = 12 is exactly 1.5, while k = 4 lies 1e-9 above 0.5.
    for (int k = -2000; k <= 2000; ++k) values.push_back(k / 8.0 + (k % 3) * 1e-9);
    for (double p = 1; p <= 1e16; p *= 10)
        for (double d : {-1.0, -0.5, -0.25, 0.0, 0.25, 0.5, 1.0}) values.push_back(p + d);
    quint64 seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        // The unsigned arithmetic wraps modulo 2^64, which is well defined, so the values are the
        // same on every run.
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // The top 24 bits give a fraction from 0 to just below 1, which spreads the magnitudes
        // evenly over the powers of ten from 1e-3 to 1e16.
        const double magnitude = std::pow(10.0, double(seed >> 40) / double(1 << 24) * 19 - 3);
        values.push_back((seed & 1) ? -magnitude : magnitude);
    }
    // Decimals stay at 0, as the short path is for whole numbers. The zero suffix stands for no
    // suffix.
    for (double v : values)
        for (int precision : {1, 7, 10, 15, 16})
            for (char suffix : {'\0', '%'})
                ASSERT_EQ(FormatFixed(v, precision, 0, suffix).toStdString(),
                          FormatGeneralAndFixed(v, precision, 0, suffix).fixed.toStdString())
                    << v << " " << precision;
}

// The suffix comes last, after the exponent too, and a suffix of 0 adds nothing to the text.
TEST(FormatFixed, SuffixFollowsEveryForm) {
    EXPECT_EQ(FormatFixed(26.2295081967213, 7, 2, '%'), "26.23%");
    EXPECT_EQ(FormatFixed(0, 7, 0, '%'), "0%");
    EXPECT_EQ(FormatFixed(12345678, 7, 0, '%'), "1.234568E7%");
    EXPECT_EQ(FormatFixed(73.77, 7, 1, 0), "73.8");
}

// Only the fixed text takes the suffix, even for NAN. The two forms are chosen separately:
// 12345678 stays plain at 15 digits but needs an exponent at 7, and 0.00001234 is the other way
// round.
TEST(FormatGeneralAndFixed, GivesTheTextsOfBothFormats) {
    struct Case {
        double value;
        int precision, decimals;
        char suffix;
        const char* general;
        const char* fixed;
    };
    const Case cases[] = {
        {26.229508196721312, 7, 2, '%', "26.2295081967213", "26.23%"},
        {-0.0, 7, 2, '%', "0", "0.00%"},
        {std::nan(""), 7, 2, '%', "NAN", "NAN%"},
        {-std::numeric_limits<double>::infinity(), 7, 0, 0, "-INF", "-INF"},
        {12345678, 7, 0, 0, "12345678", "1.234568E7"},
        {-999999999999999, 7, 2, '%', "-999999999999999", "-1E15%"},  // the largest plain whole number
        {1e15, 7, 2, 0, "1E15", "1E15"},
        {2.675, 10, 2, 0, "2.675", "2.67"},  // stored below the half
        {0.00001234, 7, 2, '%', "1.234E-5", "0.00%"},
    };
    for (const Case& c : cases) {
        const GeneralAndFixedTexts texts = FormatGeneralAndFixed(c.value, c.precision, c.decimals, c.suffix);
        EXPECT_EQ(texts.general.toStdString(), c.general) << c.value;
        EXPECT_EQ(texts.fixed.toStdString(), c.fixed) << c.value;
    }
}

// The value of a general text without the text: over doubles of every magnitude (random bit
// patterns, subnormals included), ratios of whole numbers that end on a rounding tie at 15
// digits, values a hair either side of one, and doubles whose exact value is a tie at the
// 15th digit (a 15-digit whole number and a half, an odd number over a power of two) with
// their neighbours, where only the bits beyond the product of the scaled reading decide.
TEST(GeneralValue, IsTheValueTheGeneralTextReadsBackAs) {
    // The seed is fixed, so a failing value turns up again on the next run.
    std::mt19937_64 random(20261225);
    std::vector<double> values = {1.0 / 3,
                                  2.0 / 3,
                                  74666.666666666672,
                                  28000.0 / 74666.666666666672 * 100,
                                  0.1,
                                  1e-5,
                                  1.5e-5,
                                  123456789012345678.0,
                                  1e22,
                                  1e23,
                                  5e-324,
                                  -2.5,
                                  9.999999999999999e14};
    for (int i = 0; i < 300000; ++i) {
        const std::uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // Random bits can also spell an infinity or a NaN, which have no number to read back.
        if (std::isfinite(d)) values.push_back(d);
        const double ratio = double(random() % 10000000 + 1) / double(random() % 9999 + 1);
        values.push_back(ratio);
        values.push_back(std::nextafter(ratio, 0.0));
        values.push_back(std::nextafter(ratio, 1e300));
        // This gives a whole number of exactly 15 digits, from 1e14 to 1e15 - 1. Such a number
        // plus 0.5 is still exact in a double, so the tie below is a true one.
        const std::uint64_t whole = random() % 900000000000000u + 100000000000000u;
        for (const double tie :
             {double(whole) + 0.5, std::ldexp(double(whole | 1), -int(random() % 40 + 1))}) {
            values.push_back(tie);
            values.push_back(-tie);
            values.push_back(std::nextafter(tie, 0.0));
            values.push_back(std::nextafter(tie, 1e300));
        }
    }
    // The ends of the scaled reading: whole numbers, powers of ten and their neighbours.
    for (double p = 1e-9; p < 1e17; p *= 10)
        for (const double v :
             {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), 999999999999999.0 * p / 1e14})
            values.push_back(v);
    for (double v : values) {
        const double expected = ParseNumberText(FormatGeneral(v));
        const double got = GeneralValue(v);
        // Comparing the bits allows no tolerance and also tells 0 from -0, which == would not.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(expected), std::bit_cast<std::uint64_t>(got))
            << FormatGeneral(v).toStdString() << " " << std::hexfloat << v << " " << got;
    }
}
