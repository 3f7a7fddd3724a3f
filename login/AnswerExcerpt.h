#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Project {

// A bounded, masked excerpt of an answer text for a log line. The text is read as far as the
// bound and never parsed: it may be cut off, nested without end, or not JSON at all. The value
// that follows any string equal to the secret member's name (in any letter case, escapes
// decoded, with or without the colon) becomes "***": a text, a number, or a whole object or
// array, also when the value runs past the bound.
class AnswerExcerpt {
public:
    AnswerExcerpt() = delete;

    static constexpr std::size_t kMaxBytes = 256;

    // At most `maxBytes` bytes of the text's start (cut before an incomplete UTF-8 sequence),
    // masked; "..." follows when the text was cut.
    [[nodiscard]] static std::string Masked(std::string_view text, std::string_view secretMember,
                                            std::size_t maxBytes = kMaxBytes);
    // "(<size> bytes) <excerpt>".
    [[nodiscard]] static std::string ForLog(std::string_view text, std::string_view secretMember,
                                            std::size_t maxBytes = kMaxBytes);
};

}  // namespace Project
