/*
 * Checks that a search returns the first match in the input, ignoring case, and that a malformed
 * pattern raises on construction.
 */
#include "platform/text/Regex.h"

#include <gtest/gtest.h>

using textlib::Regex;
using textlib::RegexOptions;

TEST(RegexTest, FirstMatchIgnoringCase) {
    struct Case {
        const char* pattern;
        const char* input;
        const char* match;
    };
    // The range A-z also spans the characters between Z and a, underscore among them, so "_x"
    // matches whole. In the Android text "13" is passed over because no point and digits follow
    // it.
    for (const Case& c : {Case{"[A-z]+", "SM-G991B", "SM"}, Case{"[0-9\\.,]+", "SM-G991B", "991"},
                          Case{"[0-9]+\\.[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?", "Android OS 13 / API-33 (TP1A.220624.014)", "220624.014"},
                          Case{"[A-z]+", "_x", "_x"}, Case{"\"(.*?)\"", "a \"b\" \"c\"", "\"b\""}}) {
        const auto match = Regex(c.pattern, RegexOptions::IgnoreCase).Match(c.input);
        ASSERT_TRUE(match.success) << c.pattern;
        EXPECT_EQ(match.value, c.match) << c.pattern;
    }
    EXPECT_FALSE(Regex("[0-9]+\\.[0-9]+").IsMatch("Linux"));
    EXPECT_THROW(Regex("[unclosed"), std::invalid_argument);
}
