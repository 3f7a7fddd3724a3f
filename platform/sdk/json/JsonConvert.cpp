/*
 * Converts token texts to primitive values and floating-point values back to text, independent of
 * the device's language. The integer conversions share one template and the floating ones one
 * helper, each given the type name for its error messages. Text must be used up completely;
 * anything left over is an error, not a partial result.
 */
#include "platform/sdk/json/JsonConvert.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/core/AsciiText.h"
#include "platform/sdk/json/JsonException.h"
#include "platform/text/CultureInfo.h"

namespace typedjson {
namespace {

template <class T>
T ToInteger(std::string_view text, const char* typeName) {
    // std::from_chars skips no blanks and takes no plus sign, so both are removed first. The error
    // messages still quote the text as it was given.
    std::string_view digits = engine::TrimSpacesAndTabs(text);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        // Tells a number that is too large from text that is no number: "300" as a Byte is out of
        // range, while "1.5" stops at the point and is not valid. "-1" as a Byte is also not
        // valid, since unsigned parsing takes no minus sign.
        if (error == std::errc::result_out_of_range) throw JsonException("The value '" + std::string(text) + "' is out of range for " + typeName);
        throw JsonException("'" + std::string(text) + "' is not a valid " + typeName);
    }
    return value;
}

double ToFloating(std::string_view text, const char* typeName) {
    double value = 0;
    constexpr auto styles = textlib::NumberStyles::Float | textlib::NumberStyles::AllowThousands;
    if (!textlib::NumberParser::TryParseDouble(text, styles, textlib::CultureInfo::InvariantCulture(), value))
        throw JsonException("'" + std::string(text) + "' is not a valid " + typeName);
    return value;
}

template <class T>
std::string Shortest(T value) {
    // std::to_chars would write such values as words like "nan" or "inf", which are not JSON
    // numbers.
    if (!std::isfinite(value)) throw JsonException("JSON has no form for not-a-number or infinity");
    // The longest shortest-form double takes 24 characters, so the buffer always suffices and the
    // error needs no check.
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

}  // namespace

bool JsonConvert::ToBoolean(std::string_view text) {
    const std::string_view t = engine::TrimSpacesAndTabs(text);
    if (engine::EqualsIgnoreCaseAscii(t, "true")) return true;
    if (engine::EqualsIgnoreCaseAscii(t, "false")) return false;
    throw JsonException("'" + std::string(text) + "' is not a valid Boolean");
}

// For the 8-bit types std::from_chars still reads a number, not a character: "65" gives 65.
std::uint8_t JsonConvert::ToByte(std::string_view text) { return ToInteger<std::uint8_t>(text, "Byte"); }
std::int8_t JsonConvert::ToSByte(std::string_view text) { return ToInteger<std::int8_t>(text, "SByte"); }
std::int16_t JsonConvert::ToInt16(std::string_view text) { return ToInteger<std::int16_t>(text, "Int16"); }
std::uint16_t JsonConvert::ToUInt16(std::string_view text) { return ToInteger<std::uint16_t>(text, "UInt16"); }
std::int32_t JsonConvert::ToInt32(std::string_view text) { return ToInteger<std::int32_t>(text, "Int32"); }
std::uint32_t JsonConvert::ToUInt32(std::string_view text) { return ToInteger<std::uint32_t>(text, "UInt32"); }
std::int64_t JsonConvert::ToInt64(std::string_view text) { return ToInteger<std::int64_t>(text, "Int64"); }
std::uint64_t JsonConvert::ToUInt64(std::string_view text) { return ToInteger<std::uint64_t>(text, "UInt64"); }

float JsonConvert::ToSingle(std::string_view text) {
    const double value = ToFloating(text, "Single");
    // Checked while still a double, because narrowing a finite value beyond float's range is
    // undefined. "1e39" throws here.
    if (std::fabs(value) > std::numeric_limits<float>::max()) throw JsonException("The value '" + std::string(text) + "' is out of range for Single");
    return static_cast<float>(value);
}

double JsonConvert::ToDouble(std::string_view text) { return ToFloating(text, "Double"); }
Decimal JsonConvert::ToDecimal(std::string_view text) { return Decimal::Parse(text); }

std::string JsonConvert::FormatDouble(double value) { return Shortest(value); }
// Stays a float all the way: 0.1f gives "0.1", whereas widening it to double first would give
// "0.10000000149011612".
std::string JsonConvert::FormatSingle(float value) { return Shortest(value); }

}  // namespace typedjson
