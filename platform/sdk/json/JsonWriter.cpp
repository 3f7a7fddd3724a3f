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

void JsonWriter::WriteString(std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    text_.push_back('"');
    for (const char c : value) {
        switch (c) {
            case '"': text_ += "\\\""; break;
            case '\\': text_ += "\\\\"; break;
            case '\b': text_ += "\\b"; break;
            case '\f': text_ += "\\f"; break;
            case '\n': text_ += "\\n"; break;
            case '\r': text_ += "\\r"; break;
            case '\t': text_ += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    text_ += "\\u00";
                    text_.push_back(kHex[(c >> 4) & 0xF]);
                    text_.push_back(kHex[c & 0xF]);
                } else {
                    text_.push_back(c);
                }
        }
    }
    text_.push_back('"');
}

}  // namespace typedjson
