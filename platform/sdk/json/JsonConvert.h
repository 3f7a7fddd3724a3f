#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sdk/json/Decimal.h"

namespace typedjson {

// The package's conversions of a token text to each primitive type, in the invariant culture.
// Integers take an optional sign and digits (blanks around them allowed); floating types also
// a decimal point, groups and an exponent; booleans "true" or "false" in any case. Text that
// does not fit (no number, out of range, the null literal) throws JsonException.
class JsonConvert {
public:
    [[nodiscard]] static bool ToBoolean(std::string_view text);
    [[nodiscard]] static std::uint8_t ToByte(std::string_view text);
    [[nodiscard]] static std::int8_t ToSByte(std::string_view text);
    [[nodiscard]] static std::int16_t ToInt16(std::string_view text);
    [[nodiscard]] static std::uint16_t ToUInt16(std::string_view text);
    [[nodiscard]] static std::int32_t ToInt32(std::string_view text);
    [[nodiscard]] static std::uint32_t ToUInt32(std::string_view text);
    [[nodiscard]] static std::int64_t ToInt64(std::string_view text);
    [[nodiscard]] static std::uint64_t ToUInt64(std::string_view text);
    [[nodiscard]] static float ToSingle(std::string_view text);
    [[nodiscard]] static double ToDouble(std::string_view text);
    [[nodiscard]] static Decimal ToDecimal(std::string_view text);

    // The shortest text that reads back as the same value ("0.1", "1e+20"); throws
    // JsonException for not-a-number and infinities, which JSON cannot hold.
    [[nodiscard]] static std::string FormatDouble(double value);
    [[nodiscard]] static std::string FormatSingle(float value);
};

}  // namespace typedjson
