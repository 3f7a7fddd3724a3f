/*
 * Skipped values go through ReadContainer like values that are kept, so its Nesting guard bounds
 * the recursion here too.
 */
#include "platform/sdk/json/JsonParser.h"

#include "platform/sdk/json/JsonException.h"

namespace typedjson {

JsonParser::Nesting::Nesting(JsonParser& parser) : parser_(parser) {
    if (++parser_.depth_ > kMaxDepth) {
        // A constructor that throws gets no destructor call, so the count is taken back here: the
        // 129th open level fails and leaves depth_ at 128.
        --parser_.depth_;
        throw JsonException("JSON: nested deeper than " + std::to_string(kMaxDepth) + " levels");
    }
}

void JsonParser::SkipValue() {
    const JsonToken type = lexer_.PeekToken();
    if (type == JsonToken::BeginObject || type == JsonToken::BeginArray) {
        ReadContainer(type == JsonToken::BeginObject, [this](std::string) { SkipValue(); });
        return;
    }
    if (type != JsonToken::String && type != JsonToken::Number && type != JsonToken::Null && type != JsonToken::True &&
        type != JsonToken::False)
        throw JsonException(std::string("JSON: expected a value but found ") + TokenName(type));
    JsonToken read;
    lexer_.ReadNextToken(read);
}

}  // namespace typedjson
