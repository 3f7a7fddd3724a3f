#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace typedjson {

// Compact JSON text, written token by token; formatters place the separators.
class JsonWriter {
public:
    void WriteBeginObject() { text_.push_back('{'); }
    void WriteEndObject() { text_.push_back('}'); }
    void WriteBeginArray() { text_.push_back('['); }
    void WriteEndArray() { text_.push_back(']'); }
    void WriteValueSeparator() { text_.push_back(','); }
    // The quoted name and the colon.
    void WritePropertyName(std::string_view name);
    void WriteNull() { text_ += "null"; }
    void WriteBoolean(bool value) { text_ += value ? "true" : "false"; }
    void WriteInt64(std::int64_t value);
    void WriteUInt64(std::uint64_t value);
    // Shortest round-trip text; throws JsonException for not-a-number and infinities.
    void WriteDouble(double value);
    void WriteSingle(float value);
    // Quoted, with quote, backslash and control characters escaped; other UTF-8 as it is.
    void WriteString(std::string_view value) { AppendQuoted(text_, value); }
    // Appends value to out as WriteString writes it.
    static void AppendQuoted(std::string& out, std::string_view value);
    // Text that is JSON already.
    void WriteRaw(std::string_view json) { text_ += json; }

    [[nodiscard]] const std::string& text() const noexcept { return text_; }
    [[nodiscard]] std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

}  // namespace typedjson
