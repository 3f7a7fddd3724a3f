/*
 * Checks number parsing and formatting under different cultures. The same text is parsed with the
 * separators of the culture passed in and the parts allowed by the number styles, and the result
 * comes back through an out parameter beside a success flag. The last test changes the
 * process-wide current culture and has to set it back.
 */
#include "platform/text/CultureInfo.h"

#include <gtest/gtest.h>

using namespace textlib;

TEST(CultureInfoTest, LenientParseInTheInvariantAndSpanishCultures) {
    const auto& invariant = CultureInfo::InvariantCulture();
    const auto& spanish = CultureInfo::GetCultureInfo("es-ES");
    struct Case {
        const char* text;
        const CultureInfo* culture;
        bool ok;
        double value;
    };
    // The culture decides what a point or comma means: "1.234,56" is 1234.56 in Spanish but fails
    // in the invariant culture, where a comma follows the decimal point. Parentheses or a trailing
    // minus negate, and "-1.5E-2" is -1.5 * 0.01 = -0.015. "1e999" exceeds the double range and
    // fails instead of giving infinity.
    for (const Case& c : {Case{"1,234.5", &invariant, true, 1234.5}, Case{"1.234,56", &invariant, false, 0},
                          Case{"1.234,56", &spanish, true, 1234.56}, Case{" (12.5) ", &invariant, true, -12.5},
                          Case{"12.5-", &invariant, true, -12.5}, Case{"\u00A43.25", &invariant, true, 3.25},
                          Case{"3,25 \u20AC", &spanish, true, 3.25}, Case{"1e3", &invariant, true, 1000},
                          Case{"-1.5E-2", &invariant, true, -0.015}, Case{"1e", &invariant, false, 0},
                          Case{"--1", &invariant, false, 0}, Case{"(1", &invariant, false, 0}, Case{"", &invariant, false, 0},
                          Case{"1e999", &invariant, false, 0}, Case{".5", &invariant, true, 0.5}}) {
        double value = 0;
        EXPECT_EQ(NumberParser::TryParseDouble(c.text, NumberStyles::Any, *c.culture, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
    double value = 0;
    EXPECT_FALSE(NumberParser::TryParseDouble("1,5", NumberStyles::Float, invariant, value));  // no groups in Float
}

TEST(CultureInfoTest, Int64ParseNeedsAWholeNumberInRange) {
    const auto& invariant = CultureInfo::InvariantCulture();
    std::int64_t value = 0;
    EXPECT_TRUE(NumberParser::TryParseInt64("  -9223372036854775808 ", NumberStyles::Any, invariant, value));
    EXPECT_EQ(value, INT64_MIN);
    // One more than the largest int64, so it must fail and not wrap.
    EXPECT_FALSE(NumberParser::TryParseInt64("9223372036854775808", NumberStyles::Any, invariant, value));
    // A fraction is accepted when it is zero, unlike 1.5 below.
    EXPECT_TRUE(NumberParser::TryParseInt64("1,000.00", NumberStyles::Any, invariant, value));
    EXPECT_EQ(value, 1000);
    EXPECT_FALSE(NumberParser::TryParseInt64("1.5", NumberStyles::Any, invariant, value));
    // Longer than any int64, but leading zeros do not count towards the range.
    EXPECT_TRUE(NumberParser::TryParseInt64("00000000000000000000001", NumberStyles::Any, invariant, value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(NumberParser::TryParseInt64("2e3", NumberStyles::Any, invariant, value));
    EXPECT_EQ(value, 2000);
    // The Integer style allows no exponent, although the value would be whole.
    EXPECT_FALSE(NumberParser::TryParseInt64("2e3", NumberStyles::Integer, invariant, value));
}

TEST(CultureInfoTest, CurrentCultureAndSymbols) {
    EXPECT_EQ(CultureInfo::CurrentCulture().name(), "");
    CultureInfo::SetCurrentCulture("de-DE");
    EXPECT_EQ(CultureInfo::CurrentCulture().numberFormat().FromInvariant("-1,234.50"), "-1.234,50");
    EXPECT_EQ(CultureInfo::CurrentCulture().dateTimeFormat().GeneralPattern(), "dd.MM.yyyy HH:mm:ss");
    CultureInfo::SetCurrentCulture("");
    EXPECT_THROW((void)CultureInfo::GetCultureInfo("xx-XX"), std::invalid_argument);
}
