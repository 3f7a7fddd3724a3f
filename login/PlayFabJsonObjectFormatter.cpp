/*
 * Carries a backend JSON object inside a JSON string: {"a":1} is written as "{\"a\":1}" and read
 * back as that text.
 */
#include "login/PlayFabJsonObjectFormatter.h"

#include "platform/sdk/json/JsonException.h"

namespace Project {

playfab::JsonObject PlayFabJsonObjectFormatter::ParseJson(typedjson::JsonParser& parser, std::type_index, std::type_index) {
    // Peeking first rejects every other token, null and a bare object included, with a message
    // saying what was expected.
    if (parser.lexer().PeekToken() != typedjson::JsonToken::String) throw typedjson::JsonException("JSON: expected a string holding a JSON object");
    return playfab::JsonObject{parser.lexer().ReadToken(typedjson::JsonToken::String)};
}

void PlayFabJsonObjectFormatter::WriteJson(typedjson::JsonWriter& writer, const playfab::JsonObject& value,
                                           const typedjson::JsonFormatterResolver& resolver) {
    text_->WriteJson(writer, value.ToString(), resolver);
}

}  // namespace Project
