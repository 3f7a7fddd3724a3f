#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/OrderedMap.h"

namespace EngineApplicationInsights {

// The envelope's compact JSON writer: members in the order written, null for a missing value,
// doubles in their shortest round-trip form with ".0" added to a whole number, and "NaN",
// "Infinity", "-Infinity" as strings.
class JsonText {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // A member name; the value written next belongs to it.
    void Key(std::string_view name);

    void String(std::string_view text);
    void String(const std::string& text) { String(std::string_view(text)); }
    void String(const char* text) { String(std::string_view(text)); }
    void String(const std::optional<std::string>& text);
    void Null();
    void Bool(bool value);
    void Int(std::int64_t value);
    void Double(double value);
    void StringMap(const engine::OrderedMap<std::string, std::string>& map);
    void StringMap(const engine::OrderedMap<std::string, std::optional<std::string>>& map);
    void NumberMap(const engine::OrderedMap<std::string, double>& map);
    void NumberMap(const std::optional<engine::OrderedMap<std::string, double>>& map);

    [[nodiscard]] const std::string& text() const noexcept { return text_; }
    [[nodiscard]] static std::string DoubleText(double value);

private:
    void Separate();
    std::string text_;
    bool first_ = true;
    bool afterKey_ = false;
};

}  // namespace EngineApplicationInsights
