/*
 * Checks composite formatting, where items of the form {index,width:format} are replaced by values
 * from an argument list. Most cases pass that list as a vector; the variadic form takes plain C++
 * values and converts them. A date enters a vector through StringFormat::Argument, while the
 * variadic call takes it directly. Faulty templates must end in FormatError and not in partial
 * text.
 */
#include "foundation/text/StringFormat.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/text/FormatError.h"

namespace Morvant::Utility {
namespace {

using engine::Value;

// Doubled braces stand for single ones. A positive width pads on the left, a negative one on the
// right, and neither cuts: "ab" in {0,2} stays whole. Arguments may be repeated, reordered or left
// unused.
TEST(StringFormatTest, FormatsItemsAsThePlatformDoes) {
    const DateTime stamp(2023, 12, 31, 23, 59, 58, 7);
    // A null value prints as nothing, and text ignores a number format, so "abc" passes through
    // F2. Width counts characters: the accented letter takes two bytes but still gets two spaces
    // for a width of 3.
    const struct {
        const char* format;
        std::vector<Value> args;
        const char* expected;
    } cases[] = {
        {"{0} {1}", {Value("a"), Value(int32_t{2})}, "a 2"},
        {"{1}{0}{1}", {Value("x"), Value("y")}, "yxy"},
        {"{{0}} {{{0}}}", {Value(int32_t{5})}, "{0} {5}"},
        {"[{0,5}|{0,-5}|{0,2}]", {Value("ab")}, "[   ab|ab   |ab]"},
        {"{0, 4 :D3}", {Value(int32_t{7})}, " 007"},
        {"{0:F1}", {Value(1.25f)}, "1.3"},
        {" {0} : {1:F1} ms", {Value("Render"), Value(16.66)}, " Render : 16.7 ms"},
        {"{0:F2} MB", {Value(1.5f)}, "1.50 MB"},
        {"{0:F}{1}", {Value(12.345), Value("MB")}, "12.35MB"},
        {"{0}/{1:D04} shot.png", {Value("cap"), Value(int32_t{42})}, "cap/0042 shot.png"},
        {"{1:D04}", {Value(), Value(int64_t{123456})}, "123456"},
        {"{0:N0}", {Value(int64_t{1234567})}, "1,234,567"},
        {"{0:N0}", {Value(1234.5)}, "1,235"},
        {"{1:0.} FPS", {Value(16.7), Value(59.5)}, "60 FPS"},
        {"{0:0.00}", {Value(3.14159)}, "3.14"},
        {"{0:R}", {Value(0.1 + 0.2)}, "0.30000000000000004"},
        {"{0:G}", {Value(0.1f)}, "0.1"},
        {"{0}", {Value(0.1f)}, "0.1"},
        {"{0}", {Value(1e-5)}, "1E-05"},
        {"{0}", {Value(true)}, "True"},
        {"[{0}]", {Value()}, "[]"},
        {"{0:F2}", {Value("abc")}, "abc"},
        {"{0:D04}", {Value("12")}, "12"},
        {"{0:F2}", {Value(int32_t{5})}, "5.00"},
        {"{0:yyyy-MM-dd HH:mm:ss.fff} [{1}] {2} - {3}",
         {StringFormat::Argument(stamp), Value("INFO"), Value("Boot"), Value("ready")},
         "2023-12-31 23:59:58.007 [INFO] Boot - ready"},
        {"{0}", {StringFormat::Argument(stamp)}, "12/31/2023 23:59:58"},
        {"no items", {}, "no items"},
        {"{0,3}", {Value("\xC3\xA9")}, "  \xC3\xA9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringFormat::Format(c.format, c.args), c.expected) << c.format;
    }
}

TEST(StringFormatTest, MismatchedFormatsThrow) {
    // With a single argument only index 0 exists, so "{1}" fails as surely as the broken templates
    // do. The letters X, E, C and P are refused although the value is a plain integer.
    const std::vector<Value> one = {Value(int32_t{1})};
    for (const char* format : {"{1}", "{0", "0}", "{x}", "{}", "{-1}", "{0,}", "{0,x}", "{0:F2{}", "a } b", "{0 1}",
                               "{0:X}", "{0:E2}", "{0:C}", "{0:P}", "{10000000}"}) {
        EXPECT_THROW((void)StringFormat::Format(format, one), FormatError) << format;
    }
    // D takes whole numbers only, so a real value with D2 is an error and is not rounded.
    const std::vector<Value> real = {Value(1.5)};
    EXPECT_THROW((void)StringFormat::Format("{0:D2}", real), FormatError);
    EXPECT_THROW((void)StringFormat::Format("{0:X}", real), FormatError);
    EXPECT_THROW((void)StringFormat::Format("{0}", std::vector<Value>{}), FormatError);
}

TEST(StringFormatTest, VariadicArgumentsConvert) {
    std::size_t count = 3;
    std::string name = "atlas";
    EXPECT_EQ(StringFormat::Format("[atlas] {0} ref: {1}", name, count), "[atlas] atlas ref: 3");
    EXPECT_EQ(StringFormat::Format("{0} {1} {2} {3}", "c", 2.5f, -4LL, false), "c 2.5 -4 False");
    EXPECT_EQ(StringFormat::Format("{0:yyyy}", DateTime(2024, 5, 1)), "2024");
    // Must be widened as unsigned; read as a signed 16-bit number it would print -1.
    EXPECT_EQ(StringFormat::Format("{0}", static_cast<unsigned short>(65535)), "65535");
    // A vector of values is taken as the whole argument list, not as one argument.
    EXPECT_EQ(StringFormat::Format("{0}", std::vector<Value>{Value("span")}), "span");
    // A char is printed as a letter, while a signed char is a number.
    EXPECT_EQ(StringFormat::Format("{0}{1}", 'x', static_cast<signed char>(-5)), "x-5");
    // Too large for a signed 64-bit integer, the value comes out in the 15-digit form of a double
    // and loses its last digits.
    EXPECT_EQ(StringFormat::Format("{0}", UINT64_MAX), "1.84467440737096E+19");
    EXPECT_EQ(StringFormat::Format("plain"), "plain");
}

}  // namespace
}  // namespace Morvant::Utility
