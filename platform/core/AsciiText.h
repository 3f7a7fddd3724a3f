#pragma once

#include <string>
#include <string_view>

namespace engine {

// Text helpers that touch ASCII only: other bytes (UTF-8 sequences included) pass unchanged.

// 'A'..'Z' lowered.
[[nodiscard]] char ToLowerAscii(char c) noexcept;
[[nodiscard]] std::string ToLowerAscii(std::string text);
// 'a'..'z' raised.
[[nodiscard]] char ToUpperAscii(char c) noexcept;
[[nodiscard]] std::string ToUpperAscii(std::string text);
// Equal when lowering 'A'..'Z' on both sides makes them equal.
[[nodiscard]] bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b) noexcept;
// Whether the text begins with the prefix, ASCII letters compared without case.
[[nodiscard]] bool StartsWithIgnoreCaseAscii(std::string_view text, std::string_view prefix) noexcept;

// The text without leading and trailing characters of the named set.
// Space, tab, line feed, vertical tab, form feed and carriage return (the C locale's set).
[[nodiscard]] std::string_view TrimWhiteSpace(std::string_view text) noexcept;
// Space, tab, carriage return and line feed.
[[nodiscard]] std::string_view TrimSpacesTabsAndLineEnds(std::string_view text) noexcept;
// Space and tab.
[[nodiscard]] std::string_view TrimSpacesAndTabs(std::string_view text) noexcept;

}  // namespace engine
