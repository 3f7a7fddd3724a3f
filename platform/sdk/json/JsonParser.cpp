#include "platform/sdk/json/JsonParser.h"

#include "platform/sdk/json/JsonException.h"

namespace typedjson {

JsonParser::Nesting::Nesting(JsonParser& parser) : parser_(parser) {
    if (++parser_.depth_ > kMaxDepth) {
        --parser_.depth_;
        throw JsonException("JSON: nested deeper than " + std::to_string(kMaxDepth) + " levels");
    }
}

void JsonParser::SkipValue() {
    JsonToken type = lexer_.PeekToken();
    if (type != JsonToken::BeginObject && type != JsonToken::BeginArray) {
        if (type != JsonToken::String && type != JsonToken::Number && type != JsonToken::Null && type != JsonToken::True &&
            type != JsonToken::False)
            throw JsonException(std::string("JSON: expected a value but found ") + TokenName(type));
        lexer_.ReadNextToken(type);
        return;
    }
    Nesting nesting(*this);
    const bool object = type == JsonToken::BeginObject;
    const JsonToken close = object ? JsonToken::EndObject : JsonToken::EndArray;
    lexer_.ReadNextToken(type);
    if (lexer_.PeekToken() == close) {
        lexer_.ReadToken(close);
        return;
    }
    while (true) {
        if (object) {
            lexer_.ReadToken(JsonToken::String);
            lexer_.ReadToken(JsonToken::Colon);
        }
        SkipValue();
        if (lexer_.PeekToken() == JsonToken::Comma) {
            lexer_.ReadToken(JsonToken::Comma);
            continue;
        }
        lexer_.ReadToken(close);
        return;
    }
}

}  // namespace typedjson
