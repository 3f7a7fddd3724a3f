#pragma once

#include <string>
#include <string_view>

#include "platform/sdk/json/JsonLexer.h"

namespace typedjson {

class JsonFormatterResolver;

// The reading side of one deserialization: the lexer over the text, the resolver that gives
// the formatter of every type met, and a guard against too deep nesting.
class JsonParser {
public:
    static constexpr int kMaxDepth = 128;

    JsonParser(std::string_view text, const JsonFormatterResolver& resolver) : lexer_(text), resolver_(resolver) {}

    [[nodiscard]] JsonLexer& lexer() noexcept { return lexer_; }
    [[nodiscard]] const JsonFormatterResolver& resolver() const noexcept { return resolver_; }
    // A value of type T through its formatter (defined with JsonFormatterResolver).
    template <class T>
    T Read();
    // Consumes one value of any shape.
    void SkipValue();
    // Reads "[a, b, ...]" (object false) or "{"k": a, ...}" (object true), calling item(name)
    // with the lexer on each element ("" as the name of an array element).
    template <class Item>
    void ReadContainer(bool object, Item&& item);

    // Counts one level of nesting while it lives; throws JsonException past kMaxDepth.
    class Nesting {
    public:
        explicit Nesting(JsonParser& parser);
        ~Nesting() { --parser_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        JsonParser& parser_;
    };

private:
    JsonLexer lexer_;
    const JsonFormatterResolver& resolver_;
    int depth_ = 0;
};

template <class Item>
void JsonParser::ReadContainer(bool object, Item&& item) {
    Nesting nesting(*this);
    lexer_.ReadToken(object ? JsonToken::BeginObject : JsonToken::BeginArray);
    const JsonToken close = object ? JsonToken::EndObject : JsonToken::EndArray;
    if (lexer_.PeekToken() == close) {
        lexer_.ReadToken(close);
        return;
    }
    while (true) {
        std::string name;
        if (object) {
            name = lexer_.ReadToken(JsonToken::String);
            lexer_.ReadToken(JsonToken::Colon);
        }
        item(std::move(name));
        if (lexer_.PeekToken() == JsonToken::Comma) {
            lexer_.ReadToken(JsonToken::Comma);
            continue;
        }
        lexer_.ReadToken(close);
        return;
    }
}

}  // namespace typedjson
