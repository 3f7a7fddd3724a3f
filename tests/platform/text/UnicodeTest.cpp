/*
 * Checks digit and white space classes beyond ASCII, and UTF-8 conversion in both directions.
 */
#include "platform/text/Unicode.h"

#include <gtest/gtest.h>

using textlib::Unicode;

TEST(UnicodeTest, DecimalDigitsOfEveryScriptAndWhiteSpace) {
    for (char32_t digit : {U'0', U'9', U'\u0663', U'\u096F', U'\uFF15', U'\U0001D7CE', U'\U0001D7FF'})
        EXPECT_TRUE(Unicode::IsDecimalDigit(digit)) << static_cast<unsigned>(digit);
    // Superscript two, a fraction and U+19DA look numeric but are not decimal digits.
    for (char32_t other : {U'a', U'/', U':', U'\u00B2', U'\u2155', U'\u19DA'})
        EXPECT_FALSE(Unicode::IsDecimalDigit(other)) << static_cast<unsigned>(other);
    EXPECT_EQ(Unicode::DigitValue(U'\u0663'), 3);
    EXPECT_TRUE(Unicode::IsWhiteSpace(U'\u3000'));
    EXPECT_FALSE(Unicode::IsWhiteSpace(U'\u200B'));
    // C3 A9 decodes to E9, four bytes make one emoji, and the stray FF becomes U+FFFD.
    EXPECT_EQ(Unicode::DecodeUtf8("a\xC3\xA9\xF0\x9F\x98\x80\xFF"), (std::u32string{U'a', U'\u00E9', U'\U0001F600', U'\uFFFD'}));
    EXPECT_EQ(Unicode::EncodeUtf8(U"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
}
