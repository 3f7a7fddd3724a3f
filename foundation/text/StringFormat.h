#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/text/DateTime.h"
#include "platform/core/Value.h"

namespace Morvant::Utility {

// Composite formatting: "{index[,alignment][:formatString]}" items, "{{" and "}}" for braces.
// Numbers take F<n>, D<n>, N<n>, G<n>, R or a custom pattern such as "0." or "0.00" (a float
// counts 7 significant digits, a double 15); date-times take custom date formats such as
// "yyyy-MM-dd HH:mm:ss.fff"; strings, booleans and absent values ignore the format string.
// A format that does not match its arguments (index out of range, unbalanced braces, bad item,
// unsupported specifier) throws FormatError.
class StringFormat {
public:
    [[nodiscard]] static std::string Format(std::string_view format, std::span<const engine::Value> args);

    // Convenience: Format("{0} {1:F1}", name, 1.5f). Arguments convert through Argument().
    template <class... Args>
        requires(sizeof...(Args) != 1 ||
                 !(std::convertible_to<const Args&, std::span<const engine::Value>> && ...))
    [[nodiscard]] static std::string Format(std::string_view format, const Args&... args) {
        const engine::Value values[] = {engine::Value(), Argument(args)...};
        return Format(format, std::span<const engine::Value>(values + 1, sizeof...(Args)));
    }

    // The text of one value for a format string (what one item writes before alignment).
    [[nodiscard]] static std::string FormatValue(const engine::Value& value, std::string_view formatString = {});

    // A date-time as a value: an object reference of type "System.DateTime".
    [[nodiscard]] static engine::Value Argument(const DateTime& value);
    [[nodiscard]] static engine::Value Argument(const engine::Value& value) { return value; }
    // A char is one character of text; other integers are numbers.
    template <class T>
        requires std::integral<T> && (!std::same_as<T, bool>)
    [[nodiscard]] static engine::Value Argument(T value) {
        if constexpr (std::same_as<T, char>) {
            return engine::Value(std::string(1, value));
        } else if constexpr (std::is_signed_v<T> && sizeof(T) <= 4) {
            return engine::Value(static_cast<int32_t>(value));
        } else if constexpr (sizeof(T) < 4) {
            return engine::Value(static_cast<int32_t>(value));
        } else if constexpr (std::is_signed_v<T> || sizeof(T) == 4) {
            return engine::Value(static_cast<int64_t>(value));
        } else {
            if (value <= static_cast<T>(INT64_MAX)) return engine::Value(static_cast<int64_t>(value));
            return engine::Value(static_cast<double>(value));
        }
    }
    template <class T>
        requires(!std::integral<T> || std::same_as<T, bool>) && std::constructible_from<engine::Value, const T&>
    [[nodiscard]] static engine::Value Argument(const T& value) {
        return engine::Value(value);
    }
};

}  // namespace Morvant::Utility
