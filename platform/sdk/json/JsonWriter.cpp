/*
 * Appends tokens to one growing text buffer, with numbers turned into text by std::to_string or
 * JsonConvert; nothing checks that the tokens add up to valid JSON, so their order is up to the
 * caller.
 */
#include "platform/sdk/json/JsonWriter.h"

#include "platform/sdk/json/JsonConvert.h"

namespace typedjson {

void JsonWriter::WritePropertyName(std::string_view name) {
    WriteString(name);
    text_.push_back(':');
}

void JsonWriter::WriteInt64(std::int64_t value) { text_ += std::to_string(value); }
void JsonWriter::WriteUInt64(std::uint64_t value) { text_ += std::to_string(value); }
void JsonWriter::WriteDouble(double value) { text_ += JsonConvert::FormatDouble(value); }
void JsonWriter::WriteSingle(float value) { text_ += JsonConvert::FormatSingle(value); }

void JsonWriter::AppendQuoted(std::string& out, std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (const char c : value) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out.push_back(kHex[(c >> 4) & 0xF]);
                    out.push_back(kHex[c & 0xF]);
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

}  // namespace typedjson
