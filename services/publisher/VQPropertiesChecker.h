#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/publisher/PropertyValue.h"

namespace Com::Hollowmar::DataAcqu {

// Advisory checks of event names, property names and values before they reach the Java SDK.
// A failed check writes warnings through VQLog (only while its switch is on) and answers
// false; nothing is changed or stopped.
class VQPropertiesChecker {
public:
    VQPropertiesChecker() = delete;

    // The preset names that the name rule cannot match.
    static constexpr std::string_view propertyNameWhitelist[] = {"#scene_name", "#scene_path", "#app_crashed_reason"};
    static constexpr std::size_t kMaxTextBytes = 2048;
    // The range check compares with the nearest double to 9999999999999.999.
    static constexpr double kMaxNumber = 9999999999999.999;

    // A letter, then up to 49 letters, digits (any script's), "_" or "#"; or a preset name.
    static bool CheckString(const std::optional<std::string>& name);
    static bool CheckProperties(const PropertyMap* properties);
    static bool CheckProperties(const PropertyList* list);
    static bool CheckProperties(const std::optional<std::string>& text);
    static bool CheckProperties(const PropertyNumber& number);
    static bool CheckProperties(const std::vector<std::string>& texts);

    [[nodiscard]] static bool IsNumeric(const PropertyValue& value) { return value.Number() != nullptr; }
    [[nodiscard]] static bool IsString(const PropertyValue& value) { return value.Text() != nullptr; }
    [[nodiscard]] static bool IsDictionary(const PropertyValue& value) { return value.Map() != nullptr; }
    [[nodiscard]] static bool IsList(const PropertyValue& value) { return value.List() != nullptr; }

    // Copies every entry of source into dest, replacing existing keys; a missing source
    // changes nothing.
    static void MergeProperties(const PropertyMap* source, PropertyMap& dest);

    // The key rule alone.
    [[nodiscard]] static bool MatchesKeyPattern(std::string_view name);
};

}  // namespace Com::Hollowmar::DataAcqu
