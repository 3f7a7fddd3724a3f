#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/text/DateTime.h"
#include "platform/core/Value.h"

namespace Morvant::Utility {

// Conversions of loosely typed values that never fail: every absent or unconvertible value
// gives the caller's default. Number text is read in the invariant culture (NumberText).
class Cast {
public:
    [[nodiscard]] static int32_t ToInt(const engine::Value& value, int32_t defaultValue = 0);
    [[nodiscard]] static int64_t ToLong(const engine::Value& value, int64_t defaultValue = 0);
    [[nodiscard]] static float ToFloat(const engine::Value& value, float defaultValue = 0.0f);
    [[nodiscard]] static double ToDouble(const engine::Value& value, double defaultValue = 0.0);
    [[nodiscard]] static bool ToBool(const engine::Value& value, bool defaultValue = false);
    // Numbers in general format (float G7, double G15); other values their own text with every
    // backslash-n pair turned into a line break.
    [[nodiscard]] static std::string ToString(const engine::Value& value, std::string_view defaultValue = {});

    // A day number (int or integer text); 7 becomes Sunday, others pass through unchecked.
    // Absent and other kinds give Sunday. Throws FormatError for a text that is no integer.
    [[nodiscard]] static DayOfWeek ToDayOfWeek(const engine::Value& value);
    // Monday 1 ... Sunday 7.
    [[nodiscard]] static int32_t ToIntWeekDay(DayOfWeek dayOfWeek);
    // "M/D/Y h:m:s" or "Y-M-DTh:m:s" as a local date-time; "-1" is the current local time.
    // Throws FormatError for a text lacking a part or field or naming no valid date or time.
    [[nodiscard]] static DateTime ToDateTime(const engine::Value& value);
};

}  // namespace Morvant::Utility
