/*
 * Builds JSON by appending to one string, with two flags in place of a nesting stack. Each value
 * and key passes through Separate, which decides whether a comma is due. The writer does not check
 * structure: the caller must pair Begin with End and follow each Key with exactly one value.
 */
#include "services/telemetry/JsonText.h"

#include <cmath>
#include <cstdio>

#include "foundation/text/NumberText.h"

namespace EngineApplicationInsights {

// For {"a":1,"b":2}, key a finds first_ set and gets no comma, the value 1 only clears afterKey_,
// and key b then gets the comma.
void JsonText::Separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_) text_ += ',';
    first_ = false;
}

void JsonText::BeginObject() {
    Separate();
    text_ += '{';
    first_ = true;
}

void JsonText::EndObject() {
    text_ += '}';
    // The closed object is itself an element of its parent, so the next sibling needs a comma,
    // even when the object was empty and first_ was still true.
    first_ = false;
}

void JsonText::BeginArray() {
    Separate();
    text_ += '[';
    first_ = true;
}

void JsonText::EndArray() {
    text_ += ']';
    first_ = false;
}

// The name goes through String, which brings both the comma and the escaping; afterKey_ is set
// last so that it applies to the value and not to the name.
void JsonText::Key(std::string_view name) {
    String(name);
    text_ += ':';
    afterKey_ = true;
}

void JsonText::String(std::string_view text) {
    Separate();
    text_ += '"';
    for (const char c : text) {
        switch (c) {
            case '"': text_ += "\\\""; break;
            case '\\': text_ += "\\\\"; break;
            case '\b': text_ += "\\b"; break;
            case '\f': text_ += "\\f"; break;
            case '\n': text_ += "\\n"; break;
            case '\r': text_ += "\\r"; break;
            case '\t': text_ += "\\t"; break;
            default:
                // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is
                // signed and be escaped as control characters.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    text_ += escaped;
                } else {
                    text_ += c;
                }
        }
    }
    text_ += '"';
}

void JsonText::String(const std::optional<std::string>& text) {
    if (text) String(std::string_view(*text));
    else Null();
}

void JsonText::Null() {
    Separate();
    text_ += "null";
}

void JsonText::Bool(bool value) {
    Separate();
    text_ += value ? "true" : "false";
}

void JsonText::Int(std::int64_t value) {
    Separate();
    text_ += std::to_string(value);
}

std::string JsonText::DoubleText(double value) {
    if (std::isnan(value)) return "\"NaN\"";
    if (std::isinf(value)) return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    std::string text = Morvant::Utility::NumberText::FormatRoundTrip(value);
    // A text of 5 becomes 5.0; one that already has a point or an exponent stays as it is.
    if (text.find_first_of(".Ee") == std::string::npos) text += ".0";
    return text;
}

void JsonText::Double(double value) {
    Separate();
    text_ += DoubleText(value);
}

void JsonText::StringMap(const engine::OrderedMap<std::string, std::string>& map) {
    BeginObject();
    for (const auto& [name, value] : map) {
        Key(name);
        String(std::string_view(value));
    }
    EndObject();
}

void JsonText::StringMap(const engine::OrderedMap<std::string, std::optional<std::string>>& map) {
    BeginObject();
    for (const auto& [name, value] : map) {
        Key(name);
        String(value);
    }
    EndObject();
}

void JsonText::NumberMap(const engine::OrderedMap<std::string, double>& map) {
    BeginObject();
    for (const auto& [name, value] : map) {
        Key(name);
        Double(value);
    }
    EndObject();
}

// A missing map is written as null, an empty one as {}.
void JsonText::NumberMap(const std::optional<engine::OrderedMap<std::string, double>>& map) {
    if (map) NumberMap(*map);
    else Null();
}

}  // namespace EngineApplicationInsights
