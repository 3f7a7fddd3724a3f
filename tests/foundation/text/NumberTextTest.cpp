/*
 * Fixes the exact text the number formatter writes and the input its parsers accept. The
 * formatting tests go from the general form over round trip and fixed decimals to custom patterns,
 * which are laid out from an intermediate decimal. The parsing tests treat the returned flag and
 * the parsed value separately. The last test changes the process locale, state that later tests
 * share, and puts it back.
 */
#include "foundation/text/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace Morvant::Utility {
namespace {

struct GeneralCase {
    double value;
    // Counts significant digits, not decimals: 12345 with 3 becomes 1.23E+04.
    int digits;
    const char* expected;
};

TEST(NumberTextTest, GeneralFormatSwitchesToScientificAtTheEdges) {
    const GeneralCase cases[] = {
        {0.0001, 15, "0.0001"},
        {0.00001, 15, "1E-05"},
        {0.000123456, 15, "0.000123456"},
        {1e15, 15, "1E+15"},
        {123456789012345.0, 15, "123456789012345"},
        {1.0 / 3.0, 15, "0.333333333333333"},
        {-2.5, 15, "-2.5"},
        {100.0, 15, "100"},
        {1e100, 15, "1E+100"},
        {-1.5e-300, 15, "-1.5E-300"},
        {0.0, 15, "0"},
        {-0.0, 15, "0"},
        {9.9999999999999999e14, 15, "1E+15"},
        // An exact tie at the last kept digit rounds away from zero.
        {1234567890123445.0, 15, "1.23456789012345E+15"},
        {-1234567890123445.0, 15, "-1.23456789012345E+15"},
        {0.5, 1, "0.5"},
        {2.5, 1, "3"},
        {12345.0, 3, "1.23E+04"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberText::FormatGeneral(c.value, c.digits), c.expected) << c.value << " G" << c.digits;
    }
}

TEST(NumberTextTest, FloatUsesSevenDigitsAndDoubleFifteen) {
    EXPECT_EQ(NumberText::FormatFloat(0.1f), "0.1");
    EXPECT_EQ(NumberText::FormatFloat(1.0f / 3.0f), "0.3333333");
    EXPECT_EQ(NumberText::FormatFloat(1234567.0f), "1234567");
    // Eight digits are one too many for a float's seven, so the value is rounded to 1.677722 and,
    // with exponent 7, written in scientific form. 1234567 above just fits.
    EXPECT_EQ(NumberText::FormatFloat(16777216.0f), "1.677722E+07");
    EXPECT_EQ(NumberText::FormatFloat(1e-5f), "1E-05");
    EXPECT_EQ(NumberText::FormatFloat(3.4028235e38f), "3.402823E+38");
    EXPECT_EQ(NumberText::FormatDouble(0.1 + 0.2), "0.3");
    // Widening 0.1f to double keeps the float's error, which seven digits hide and fifteen show.
    EXPECT_EQ(NumberText::FormatDouble(static_cast<double>(0.1f)), "0.100000001490116");
    EXPECT_EQ(NumberText::FormatDouble(std::nan("")), "NaN");
    EXPECT_EQ(NumberText::FormatFloat(std::numeric_limits<float>::infinity()), "Infinity");
    EXPECT_EQ(NumberText::FormatDouble(-std::numeric_limits<double>::infinity()), "-Infinity");
}

TEST(NumberTextTest, RoundTripIsShortestTextThatReadsBack) {
    EXPECT_EQ(NumberText::FormatRoundTrip(0.1), "0.1");
    EXPECT_EQ(NumberText::FormatRoundTrip(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(NumberText::FormatRoundTrip(1e20), "1E+20");
    EXPECT_EQ(NumberText::FormatRoundTrip(1e15), "1E+15");
    EXPECT_EQ(NumberText::FormatRoundTrip(1e14), "100000000000000");
    // Seventeen digits are needed here, since fewer would read back as another double.
    EXPECT_EQ(NumberText::FormatRoundTrip(123456789012345680.0), "1.2345678901234568E+17");
    EXPECT_EQ(NumberText::FormatRoundTrip(-60.0), "-60");
    EXPECT_EQ(NumberText::FormatRoundTrip(1e-5), "1E-05");
    // The sign of zero survives in this form, whereas FormatGeneral prints "0" for it.
    EXPECT_EQ(NumberText::FormatRoundTrip(-0.0), "-0");
    EXPECT_EQ(NumberText::FormatRoundTrip(0.1f), "0.1");
    // This value and 1e7f both have exponent 7, yet only this one is written out. It needs eight
    // digits to read back and 1e7f needs one, so the switch to scientific form depends on the
    // digits as well as on the size.
    EXPECT_EQ(NumberText::FormatRoundTrip(16777216.0f), "16777216");
    EXPECT_EQ(NumberText::FormatRoundTrip(1e7f), "1E+07");
    // The values include the smallest subnormal and the largest double, where a lost digit or a
    // range error would show first.
    for (double v : {0.1, 1.0 / 3.0, 2.0 / 3.0 * 1e-200, 5e-324, std::numeric_limits<double>::max()}) {
        double back = 0;
        std::string text = NumberText::FormatRoundTrip(v);
        // Reading back goes through sscanf, so an error in the formatter cannot be cancelled out
        // by the same error in TryParseDouble.
        ASSERT_EQ(std::sscanf(text.c_str(), "%lf", &back), 1);
        EXPECT_EQ(back, v) << text;
    }
}

TEST(NumberTextTest, FixedAndGroupedRoundHalfAwayFromZero) {
    EXPECT_EQ(NumberText::FormatFixed(2.5, 0), "3");
    EXPECT_EQ(NumberText::FormatFixed(-2.5, 0), "-3");
    EXPECT_EQ(NumberText::FormatFixed(0.125, 2), "0.13");
    // Taken to 15 digits first, so the double just below 1.005 still rounds up.
    EXPECT_EQ(NumberText::FormatFixed(1.005, 2), "1.01");
    EXPECT_EQ(NumberText::FormatFixed(1234.5678, 1), "1234.6");
    EXPECT_EQ(NumberText::FormatFixed(0.0004, 3), "0.000");
    // Exactly half of the last decimal rounds up, while 0.00049 below stays under the half and
    // gives zero.
    EXPECT_EQ(NumberText::FormatFixed(0.0005, 3), "0.001");
    EXPECT_EQ(NumberText::FormatFixed(0.00049, 3), "0.000");
    // A negative value that rounds to zero loses its minus sign.
    EXPECT_EQ(NumberText::FormatFixed(-0.001, 2), "0.00");
    // The carry runs through all digits and adds one in front.
    EXPECT_EQ(NumberText::FormatFixed(99.96, 1), "100.0");
    EXPECT_EQ(NumberText::FormatFixed(1e20, 1), "100000000000000000000.0");
    EXPECT_EQ(NumberText::FormatFixed(59.94f, 1, 7), "59.9");
    EXPECT_EQ(NumberText::FormatNumber(1234567.891, 2), "1,234,567.89");
    // Rounding comes before grouping, because the carry creates the fourth digit that needs a
    // separator.
    EXPECT_EQ(NumberText::FormatNumber(999.999, 2), "1,000.00");
    EXPECT_EQ(NumberText::FormatNumber(-1234.0, 0), "-1,234");
    EXPECT_EQ(NumberText::FormatInteger(5, 4), "0005");
    // The width counts digits without the sign, and a longer number is not cut, as the next line
    // shows.
    EXPECT_EQ(NumberText::FormatInteger(-5, 4), "-0005");
    EXPECT_EQ(NumberText::FormatInteger(123456, 4), "123456");
    // The magnitude of INT64_MIN does not fit in int64_t, so negating it first would overflow.
    EXPECT_EQ(NumberText::FormatInteger(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(NumberText::FormatIntegerFixed(1234567, 0, true), "1,234,567");
    EXPECT_EQ(NumberText::FormatIntegerFixed(-5, 2, false), "-5.00");
}

TEST(NumberTextTest, CustomPatterns) {
    const struct {
        double value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {59.5, "0.", "60"},        {59.4, "0.", "59"},         {3.14159, "0.00", "3.14"},
        {0.5, "#.##", ".5"},       {0.0, "#", ""},             {1234567.5, "#,##0.0", "1,234,567.5"},
        {7.0, "000", "007"},       {2.0, "0.0#", "2.0"},       {2.345, "0.0#", "2.35"},
        {-1.5, "0", "-2"},         {-0.2, "0", "0"},           {12.0, "'x'0 ms", "x12 ms"},
    };
    for (const auto& c : cases) {
        // The value becomes a decimal of 15 digits before the pattern is applied. A 0 in the
        // pattern always prints a digit, while # prints one only where it is significant: 0.5 with
        // "#.##" gives ".5", and 0 with "#" gives nothing.
        EXPECT_EQ(NumberText::LayoutCustom(NumberText::ToDecimal(c.value, 15), c.pattern), c.expected)
            << c.value << " with " << c.pattern;
    }
}

// Spaces around the number, one sign on either side and commas after a digit are accepted. Group
// sizes are not checked, so "1,0,0" is 100. Decimals pass only when they are all zero: "1.000" is
// 1, "1.5" fails.
TEST(NumberTextTest, ReadsNumberStyleIntegers) {
    const struct {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {" 12 ", true, 12},   {"12-", true, -12},    {"12 - ", true, -12},   {"+7", true, 7},
        {"1,000", true, 1000}, {"1,0,0", true, 100}, {"1.0", true, 1},        {"1.000", true, 1},
        {"-0", true, 0},      {"-2147483648", true, INT32_MIN}, {"2147483647", true, INT32_MAX},
        {"2147483648", false, 0}, {"1.5", false, 0}, {"1e3", false, 0},      {"abc", false, 0},
        {"", false, 0},       {"   ", false, 0},     {"+-1", false, 0},      {"-1-", false, 0},
        {"- 12", false, 0},   {"(12)", false, 0},    {"0x10", false, 0},     {",1", false, 0},
        {".", false, 0},      {"$1", false, 0},      {"1 2", false, 0},      {"1..0", false, 0},
    };
    for (const auto& c : cases) {
        // -99 is none of the expected results, so a parser that reports success without writing a
        // value is caught.
        int32_t value = -99;
        EXPECT_EQ(NumberText::TryParseInt32(c.text, value), c.ok) << '"' << c.text << '"';
        // The value is compared only on success; what a failed parse leaves in it is not fixed
        // here.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        }
    }
    int64_t big = 0;
    // This is 2^32 + 1, which would come out as 1 if it were cut to 32 bits.
    EXPECT_TRUE(NumberText::TryParseInt64("4294967297", big));
    EXPECT_EQ(big, 4294967297LL);
    EXPECT_TRUE(NumberText::TryParseInt64("-9,223,372,036,854,775,808", big));
    EXPECT_EQ(big, INT64_MIN);
    // The same digits are valid with a minus sign, as above; without it they are one past
    // INT64_MAX.
    EXPECT_FALSE(NumberText::TryParseInt64("9223372036854775808", big));
}

TEST(NumberTextTest, ReadsNumberStyleReals) {
    double d = 0;
    EXPECT_TRUE(NumberText::TryParseDouble(" -.5 ", d));
    EXPECT_EQ(d, -0.5);
    EXPECT_TRUE(NumberText::TryParseDouble("1,234.5", d));
    EXPECT_EQ(d, 1234.5);
    EXPECT_TRUE(NumberText::TryParseDouble("1.", d));
    EXPECT_EQ(d, 1.0);
    EXPECT_TRUE(NumberText::TryParseDouble("0.1", d));
    EXPECT_EQ(d, 0.1);
    EXPECT_FALSE(NumberText::TryParseDouble("1e3", d));
    // FormatDouble writes "NaN" and "Infinity", but the parser refuses both, so not every
    // formatted value can be read back.
    EXPECT_FALSE(NumberText::TryParseDouble("NaN", d));
    EXPECT_FALSE(NumberText::TryParseDouble("Infinity", d));
    // Too large and too small are treated differently: 400 nines exceed the double range and fail,
    // whereas the tiny fraction below succeeds as 0.
    EXPECT_FALSE(NumberText::TryParseDouble(std::string(400, '9'), d));
    EXPECT_TRUE(NumberText::TryParseDouble("0." + std::string(400, '0') + "1", d));
    EXPECT_EQ(d, 0.0);

    float f = 0;
    EXPECT_TRUE(NumberText::TryParseFloat("0.1", f));
    EXPECT_EQ(f, 0.1f);
    // 1e40 fits in a double but not in a float, so the float parser needs a range check of its
    // own.
    EXPECT_FALSE(NumberText::TryParseFloat("1" + std::string(40, '0'), f));
}

TEST(NumberTextTest, IgnoresTheProcessLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because the next setlocale call may overwrite the string that previous
    // points to.
    std::string saved = previous ? previous : "C";
    // A failed setlocale leaves the locale as it was, so skipping here has nothing to restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    // These checks use EXPECT, since a failing ASSERT would return before the locale is restored
    // at the end.
    EXPECT_EQ(NumberText::FormatDouble(1.5), "1.5");
    EXPECT_EQ(NumberText::FormatFixed(1234.5, 1), "1234.5");
    double d = 0;
    EXPECT_TRUE(NumberText::TryParseDouble("1.5", d));
    EXPECT_EQ(d, 1.5);
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace Morvant::Utility
