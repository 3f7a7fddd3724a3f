#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace typedjson {

enum class JsonToken { End, Null, True, False, Number, String, BeginArray, EndArray, BeginObject, EndObject, Colon, Comma };

[[nodiscard]] const char* TokenName(JsonToken token) noexcept;

// The tokens of a JSON text. Token texts: a string's unescaped characters (UTF-8), a number's
// characters as written, "null", "true" and "false" for the literals, the character itself
// for punctuation, "" at the end. Throws JsonException for text that is no JSON token.
class JsonLexer {
public:
    explicit JsonLexer(std::string_view text) : text_(text) {}

    // The type of the next token, without consuming it.
    [[nodiscard]] JsonToken PeekToken();
    // Consumes the next token, which must be of the given type, and gives its text.
    std::string ReadToken(JsonToken expected);
    // Consumes the next token whatever its type; `type` receives it.
    std::string ReadNextToken(JsonToken& type);

    [[nodiscard]] std::size_t position() const noexcept { return at_; }

private:
    void SkipWhiteSpace();
    std::string ReadString();
    std::string ReadNumber();
    [[noreturn]] void Fail(const std::string& what) const;

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace typedjson
