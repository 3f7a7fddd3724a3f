/*
 * Reads and writes booleans, strings and untyped values directly as tokens. The untyped formatter
 * chooses the engine value's kind from the token it peeks at and calls itself for members and
 * elements, while ReadContainer deals with brackets and commas and limits the depth. Writing goes
 * the other way, from the value's kind to the token, and leaves objects to the formatter the
 * resolver finds for their type.
 */
#include "platform/sdk/json/StockFormatters.h"

#include <charconv>

#include "platform/core/TypeRegistry.h"
#include "platform/sdk/json/JsonFormatterResolver.h"

namespace typedjson {

bool BooleanFormatter::ParseJson(JsonParser& parser, std::type_index, std::type_index) {
    JsonToken type;
    // The token is consumed before its type is tested, so after a throw the lexer stands past it.
    // Null is refused here, unlike in StringFormatter.
    parser.lexer().ReadNextToken(type);
    if (type == JsonToken::True) return true;
    if (type == JsonToken::False) return false;
    throw JsonException(std::string("JSON: expected a boolean but found ") + TokenName(type));
}

std::string StringFormatter::ParseJson(JsonParser& parser, std::type_index, std::type_index) {
    auto& lexer = parser.lexer();
    // ReadToken(String) would throw on null, so null is looked for first; the caller cannot tell
    // it from an empty string.
    if (lexer.PeekToken() == JsonToken::Null) {
        lexer.ReadToken(JsonToken::Null);
        return {};
    }
    return lexer.ReadToken(JsonToken::String);
}

engine::Value ObjectFormatter::ParseJson(JsonParser& parser, std::type_index, std::type_index) {
    auto& lexer = parser.lexer();
    JsonToken type = lexer.PeekToken();
    switch (type) {
        case JsonToken::BeginObject: {
            engine::Value table = engine::Value::NewTable();
            parser.ReadContainer(true, [&](std::string name) {
                // The recursion calls this method directly, not the resolver, so nested values are
                // read by these rules even if the resolver holds another formatter for
                // engine::Value.
                table.AsTable()->set(std::move(name), ParseJson(parser, typeid(engine::Value), typeid(engine::Value)));
            });
            return table;
        }
        case JsonToken::BeginArray: {
            engine::Value list = engine::Value::NewList();
            parser.ReadContainer(false, [&](std::string) { list.AsList()->push_back(ParseJson(parser, typeid(engine::Value), typeid(engine::Value))); });
            return list;
        }
        case JsonToken::Number: {
            const std::string text = lexer.ReadToken(JsonToken::Number);
            // The spelling decides, not the value: 12 becomes a long, while 12.0 and 1e3 become
            // doubles. 9223372036854775808 is one past the largest 64-bit int, so from_chars
            // reports an error and it falls through to a double.
            if (text.find_first_of(".eE") == std::string::npos) {
                std::int64_t whole = 0;
                const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
                if (error == std::errc() && end == text.data() + text.size()) return engine::Value(whole);
            }
            return engine::Value(JsonConvert::ToDouble(text));
        }
        case JsonToken::String: return engine::Value(lexer.ReadToken(JsonToken::String));
        // The peek left the literal in place, so it still has to be consumed; `type` only serves
        // as the required output argument.
        case JsonToken::True: lexer.ReadNextToken(type); return engine::Value(true);
        case JsonToken::False: lexer.ReadNextToken(type); return engine::Value(false);
        case JsonToken::Null: lexer.ReadNextToken(type); return engine::Value();
        default: break;
    }
    throw JsonException(std::string("JSON: expected a value but found ") + TokenName(type));
}

void ObjectFormatter::WriteJson(JsonWriter& writer, const engine::Value& value, const JsonFormatterResolver& resolver) {
    using Kind = engine::Value::Kind;
    switch (value.kind()) {
        case Kind::Absent: writer.WriteNull(); return;
        case Kind::Bool: writer.WriteBoolean(value.AsBool()); return;
        case Kind::Int: writer.WriteInt64(value.AsInt()); return;
        case Kind::Long: writer.WriteInt64(value.AsLong()); return;
        // Not widened to double, as 0.1f would then have 0.10000000149011612 as its shortest text.
        case Kind::Float: writer.WriteSingle(value.AsFloat()); return;
        case Kind::Double: writer.WriteDouble(value.AsDouble()); return;
        case Kind::String: writer.WriteString(value.AsString()); return;
        case Kind::List: {
            writer.WriteBeginArray();
            bool first = true;
            for (const auto& item : *value.AsList()) {
                if (!first) writer.WriteValueSeparator();
                first = false;
                WriteJson(writer, item, resolver);
            }
            writer.WriteEndArray();
            return;
        }
        case Kind::Table: {
            writer.WriteBeginObject();
            bool first = true;
            for (const auto& [name, item] : *value.AsTable()) {
                if (!first) writer.WriteValueSeparator();
                first = false;
                writer.WritePropertyName(name);
                WriteJson(writer, item, resolver);
            }
            writer.WriteEndObject();
            return;
        }
        case Kind::Object: {
            const auto& ref = value.AsObject();
            // The lookup uses the object's dynamic type, and the whole value is passed on because
            // WriteBoxed takes it boxed.
            if (const auto formatter = resolver.Find(ref.type)) {
                formatter->WriteBoxed(writer, value, resolver);
                return;
            }
            throw JsonException("JSON: no formatter for an object of type " + (ref.typeName.empty() ? std::string(ref.type.name()) : ref.typeName));
        }
    }
}

}  // namespace typedjson
