#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Reads the code point at `pos` (< text.size()) and advances past it. Strict: a stray
// continuation byte, a truncated sequence, an overlong form, a surrogate (U+D800..U+DFFF) or a
// value above U+10FFFF gives U+FFFD and advances one byte.
[[nodiscard]] char32_t Decode(std::string_view text, std::size_t& pos) noexcept;

// Writes the code point's UTF-8 form (one to four bytes) at `out` and returns its end; a
// surrogate or a value above U+10FFFF writes U+FFFD.
inline char* Write(char* out, char32_t codePoint) noexcept {
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = kReplacement;
    if (codePoint < 0x80) {
        *out++ = static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        *out++ = static_cast<char>(0xC0 | (codePoint >> 6));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (codePoint >> 12));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (codePoint >> 18));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

// Appends the code point's UTF-8 form, as Write does.
void Append(std::string& out, char32_t codePoint);

// Whether every byte of the text belongs to a code point that Decode reads (a U+FFFD written
// out in the text counts as well-formed).
[[nodiscard]] bool IsValid(std::string_view text) noexcept;

// The text with each byte that Decode reads as U+FFFD written as U+FFFD; well-formed text
// comes back as it is.
[[nodiscard]] std::string Repaired(std::string_view text);

// UTF-16 code units of the text as Decode reads it (two for a code point above U+FFFF), counting
// no further than `limit`.
[[nodiscard]] std::size_t Utf16Length(std::string_view text, std::size_t limit = std::string_view::npos) noexcept;

}  // namespace engine::utf8
