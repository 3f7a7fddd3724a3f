#pragma once

#include <string>
#include <string_view>

namespace textlib {

// Character classes of the Unicode standard, for code points.
class Unicode {
public:
    // General category Nd: the ASCII digits and the decimal digits of every other script.
    [[nodiscard]] static bool IsDecimalDigit(char32_t c) noexcept;
    // The value 0..9 of a decimal digit, -1 for any other character.
    [[nodiscard]] static int DigitValue(char32_t c) noexcept;
    // White space as the platform's character test counts it (separators and the controls
    // tab, line feed, vertical tab, form feed, carriage return and next line).
    [[nodiscard]] static bool IsWhiteSpace(char32_t c) noexcept;
    // UTF-8 to code points; a malformed sequence gives U+FFFD for its first byte.
    [[nodiscard]] static std::u32string DecodeUtf8(std::string_view text);
    [[nodiscard]] static std::string EncodeUtf8(std::u32string_view text);
};

}  // namespace textlib
