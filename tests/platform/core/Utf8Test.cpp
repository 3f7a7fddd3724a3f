#include "platform/core/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::utf8::Decode;

std::vector<char32_t> DecodeAll(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t pos = 0; pos < text.size();) out.push_back(Decode(text, pos));
    return out;
}

// The one decoder is strict: every malformed form gives U+FFFD for its first byte only, so the
// bytes after it are read again as their own characters.
TEST(Utf8Test, DecodesStrictly) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<char32_t> expected;
    } cases[] = {
        {"ascii", "Az", {U'A', U'z'}},
        {"two to four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0xE9, 0x20AC, 0x1F600}},
        {"highest code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"overlong two bytes", "\xC1\x81", {0xFFFD, 0xFFFD}},
        {"overlong three bytes", "\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"overlong four bytes", "\xF0\x80\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"stray continuation", "\x80" "a", {0xFFFD, U'a'}},
        {"truncated", "\xE2\x82", {0xFFFD, 0xFFFD}},
        {"broken by ascii", "\xE2\x82" "a", {0xFFFD, 0xFFFD, U'a'}},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeAll(c.text), c.expected) << c.name;
}

TEST(Utf8Test, AppendsAndCountsUtf16Units) {
    std::string text;
    for (char32_t cp : {char32_t(U'a'), char32_t(0xE9), char32_t(0x20AC), char32_t(0x1F600)}) engine::utf8::Append(text, cp);
    EXPECT_EQ(text, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(engine::utf8::Utf16Length(text), 5u);
    EXPECT_EQ(engine::utf8::Utf16Length(text, 3), 3u);
    EXPECT_EQ(engine::utf8::Utf16Length("\xC1\x81"), 2u) << "each malformed byte counts as one unit";

    std::string replaced;
    engine::utf8::Append(replaced, 0xD800);
    engine::utf8::Append(replaced, 0x110000);
    EXPECT_EQ(replaced, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
