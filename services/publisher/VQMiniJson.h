#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "services/publisher/PropertyValue.h"

namespace Com::Hollowmar::DataAcqu::Utils {

// The SDK's own JSON: compact writing with \u escapes outside printable ASCII and dates as
// "yyyy-MM-dd HH:mm:ss.fff"; a lenient reader of one top-level object.
class VQMiniJson {
public:
    using DateFormatter = std::function<std::string(const Morvant::Utility::DateTime&)>;

    // Nesting deeper than this is refused (the reader only reads texts from outside).
    static constexpr int kMaxDepth = 64;

    // A text the reader cannot read on: the end inside the object, a bad \u escape, nesting
    // beyond kMaxDepth.
    class ParseError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    [[nodiscard]] static std::string Serialize(const PropertyValue& value, const DateFormatter& formatter = {});
    // None for a missing text, else Parser::Parse.
    [[nodiscard]] static PropertyMapPtr Deserialize(const std::optional<std::string>& text);

    class Parser {
    public:
        enum class TOKEN { NONE, CURLY_OPEN, CURLY_CLOSE, SQUARED_OPEN, SQUARED_CLOSE, COLON, COMMA, STRING, NUMBER, TRUE, FALSE, NULL_ };
        static constexpr std::u32string_view WORD_BREAK = U"{}[],:\"";

        // The members of the object the text starts with (its first character is taken as the
        // brace, unchecked); none for a malformed object. Throws ParseError.
        [[nodiscard]] static PropertyMapPtr Parse(std::string_view text);

    private:
        explicit Parser(std::string_view text);
        PropertyMapPtr ParseObject();
        PropertyListPtr ParseArray();
        PropertyValue ParseByToken(TOKEN token);
        std::string ParseString();
        PropertyValue ParseNumber();
        TOKEN NextToken();
        std::u32string NextWord();
        void EatWhitespace();
        [[nodiscard]] bool AtEnd() const noexcept { return position_ >= text_.size(); }
        char32_t Peek() const noexcept { return text_[position_]; }
        char32_t Take() noexcept { return text_[position_++]; }
        void Enter();

        std::u32string text_;
        std::size_t position_ = 0;
        int depth_ = 0;
    };
};

}  // namespace Com::Hollowmar::DataAcqu::Utils

namespace Com::Hollowmar::DataAcqu {
using Utils::VQMiniJson;
}
