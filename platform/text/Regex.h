#pragma once

#include <cstddef>
#include <memory>
#include <regex>
#include <string>
#include <string_view>

namespace textlib {

enum class RegexOptions { None = 0, IgnoreCase = 1 };

// The first match of a pattern in a text.
struct RegexMatch {
    bool success = false;
    std::size_t index = 0;   // in bytes of the UTF-8 text
    std::size_t length = 0;  // in bytes
    std::string value;
};

// A compiled regular expression (ECMAScript syntax). It matches UTF-8 text byte by byte, so
// character classes and case folding cover ASCII; patterns that need Unicode classes (any
// script's digits) are written by hand with Unicode. Throws std::invalid_argument for a
// malformed pattern.
class Regex {
public:
    explicit Regex(std::string_view pattern, RegexOptions options = RegexOptions::None);

    [[nodiscard]] RegexMatch Match(std::string_view input) const;
    [[nodiscard]] bool IsMatch(std::string_view input) const;
    [[nodiscard]] const std::string& pattern() const noexcept { return pattern_; }

private:
    std::string pattern_;
    std::regex regex_;
};

}  // namespace textlib
