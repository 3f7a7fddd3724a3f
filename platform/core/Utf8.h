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

// Appends the code point's UTF-8 form; a surrogate or a value above U+10FFFF appends U+FFFD.
void Append(std::string& out, char32_t codePoint);

// UTF-16 code units of the text as Decode reads it (two for a code point above U+FFFF), counting
// no further than `limit`.
[[nodiscard]] std::size_t Utf16Length(std::string_view text, std::size_t limit = std::string_view::npos) noexcept;

}  // namespace engine::utf8
