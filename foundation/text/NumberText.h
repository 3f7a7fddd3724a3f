#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Morvant::Utility {

// Number text in the invariant culture ("." decimal point, "," group separator), independent
// of the C++ global locale. Formats follow the platform's standard numeric formats: a float
// is first taken to 7 significant digits, a double to 15, then rounded half away from zero.
// Not-a-number and infinities give "NaN", "Infinity" and "-Infinity".
class NumberText {
public:
    // A rounded decimal number: |value| = 0.d1 d2 d3 ... x 10^scale, `digits` without leading
    // zeros (empty for zero). The building block of every format here and of StringFormat.
    struct Decimal {
        bool negative = false;
        std::string digits;
        int scale = 0;
    };
    // A finite double taken to `significantDigits` (1..100) digits, half away from zero.
    [[nodiscard]] static Decimal ToDecimal(double value, int significantDigits);
    // The shortest digits that read back as the same double / float.
    [[nodiscard]] static Decimal ToShortestDecimal(double value);
    [[nodiscard]] static Decimal ToShortestDecimal(float value);
    [[nodiscard]] static Decimal ToDecimal(int64_t value);
    // Rounds half away from zero to `keepDigits` digits (<= 0 may round up to one unit).
    static void RoundDecimal(Decimal& number, int keepDigits);
    // General layout: scientific when scale > switchDigits or scale < -3. Trailing zeros dropped.
    [[nodiscard]] static std::string LayoutGeneral(Decimal number, int switchDigits);
    // The same appended to `out`, for digits without leading or trailing zeros.
    static void AppendGeneral(std::string& out, bool negative, std::string_view digits, int scale, int switchDigits);
    // Fixed layout with exactly `decimals` fraction digits, rounding first.
    [[nodiscard]] static std::string LayoutFixed(Decimal number, int decimals, bool groups);
    // Custom pattern of "0" and "#" placeholders, "." and "," (groups) and literal text
    // (quoted, escaped or plain) before, between or after them. Throws FormatError on an
    // unterminated quote or a pattern without placeholders and with a ";" section.
    [[nodiscard]] static std::string LayoutCustom(Decimal number, std::string_view pattern);

    // General format "G<n>": fixed notation unless the decimal exponent is below -4 or at least
    // `significantDigits`, then "d.dddE+XX" (sign, at least two exponent digits); trailing
    // zeros dropped. significantDigits <= 0 means 15.
    [[nodiscard]] static std::string FormatGeneral(double value, int significantDigits);
    // "G7" of a float: 0.1f -> "0.1", 1e-05f -> "1E-05".
    [[nodiscard]] static std::string FormatFloat(float value);
    // "G15" of a double.
    [[nodiscard]] static std::string FormatDouble(double value);
    // Round-trip "R": the shortest text that reads back as the same value, in the general
    // layout (scientific when the exponent is below -4 or at least max(digits, 15 or 7)).
    [[nodiscard]] static std::string FormatRoundTrip(double value);
    [[nodiscard]] static std::string FormatRoundTrip(float value);
    // Fixed point "F<decimals>" of a value taken to `precision` significant digits first
    // (15 for a double, 7 for a float).
    [[nodiscard]] static std::string FormatFixed(double value, int decimals, int precision = 15);
    // "N<decimals>": as FormatFixed with "," between groups of three integer digits.
    [[nodiscard]] static std::string FormatNumber(double value, int decimals, int precision = 15);
    // Integers: "D<minDigits>" (zero-padded, "-" in front), "F<n>" and "N<n>" of an exact integer.
    [[nodiscard]] static std::string FormatInteger(int64_t value, int minDigits = 0);
    [[nodiscard]] static std::string FormatIntegerFixed(int64_t value, int decimals, bool groups = false);

    // Lenient "Number" style reading: surrounding white space, one sign in front or behind,
    // "," group separators in the integer part, a "." decimal point; no exponent, parentheses,
    // currency or hexadecimal. Integers accept a fraction only when it is all zeros.
    // Out-of-range integers fail; floating values round to nearest (overflow fails).
    [[nodiscard]] static bool TryParseInt32(std::string_view text, int32_t& result) noexcept;
    [[nodiscard]] static bool TryParseInt64(std::string_view text, int64_t& result) noexcept;
    [[nodiscard]] static bool TryParseFloat(std::string_view text, float& result) noexcept;
    [[nodiscard]] static bool TryParseDouble(std::string_view text, double& result) noexcept;
};

}  // namespace Morvant::Utility
