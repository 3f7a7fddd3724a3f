#include "foundation/serialize/JsonFormatters.h"

#include <cctype>

namespace Project::JsonFormatters {

bool BooleanFormatter::ParseJson(typedjson::JsonParser& parser, std::type_index, std::type_index) {
    typedjson::JsonToken type;
    std::string text = parser.lexer().ReadNextToken(type);
    if (type != typedjson::JsonToken::String) return type == typedjson::JsonToken::True;
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text == "true";
}

}  // namespace Project::JsonFormatters
