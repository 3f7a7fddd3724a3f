#include "platform/core/AsciiText.h"

#include <algorithm>

namespace engine {
namespace {

std::string_view TrimSet(std::string_view text, std::string_view set) noexcept {
    const auto first = text.find_first_not_of(set);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(set) - first + 1);
}

}  // namespace

char ToLowerAscii(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ToLowerAscii(std::string text) {
    for (char& c : text) c = ToLowerAscii(c);
    return text;
}

char ToUpperAscii(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string ToUpperAscii(std::string text) {
    for (char& c : text) c = ToUpperAscii(c);
    return text;
}

bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b) noexcept {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return ToLowerAscii(x) == ToLowerAscii(y); });
}

bool StartsWithIgnoreCaseAscii(std::string_view text, std::string_view prefix) noexcept {
    return text.size() >= prefix.size() && EqualsIgnoreCaseAscii(text.substr(0, prefix.size()), prefix);
}

std::string_view TrimWhiteSpace(std::string_view text) noexcept { return TrimSet(text, " \t\n\v\f\r"); }

std::string_view TrimSpacesTabsAndLineEnds(std::string_view text) noexcept { return TrimSet(text, " \t\r\n"); }

std::string_view TrimSpacesAndTabs(std::string_view text) noexcept { return TrimSet(text, " \t"); }

}  // namespace engine
