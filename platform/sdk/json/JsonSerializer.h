#pragma once

#include <string>
#include <string_view>

#include "platform/sdk/json/JsonFormatterResolver.h"

namespace typedjson {

// Typed JSON text of values, through a resolver's formatters (the shared one by default).
class JsonSerializer {
public:
    template <class T>
    [[nodiscard]] static std::string Serialize(const T& value, const JsonFormatterResolver& resolver = JsonFormatterResolver::Default()) {
        JsonWriter writer;
        resolver.Get<T>().WriteJson(writer, value, resolver);
        return writer.Take();
    }

    // Throws JsonException for text that is not one value of T (text after it included).
    template <class T>
    [[nodiscard]] static T Deserialize(std::string_view json, const JsonFormatterResolver& resolver = JsonFormatterResolver::Default()) {
        JsonParser parser(json, resolver);
        T value = parser.Read<T>();
        if (parser.lexer().PeekToken() != JsonToken::End) throw JsonException("JSON: text after the value at offset " + std::to_string(parser.lexer().position()));
        return value;
    }
};

}  // namespace typedjson
