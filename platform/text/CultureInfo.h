#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace textlib {

struct NumberFormatInfo {
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    std::string currencySymbol = "\u00A4";
    std::string negativeSign = "-";
    std::string positiveSign = "+";

    // Number text written in the invariant culture ("." decimal point, "," groups, "-" sign)
    // with this culture's symbols instead.
    [[nodiscard]] std::string FromInvariant(std::string_view invariantText) const;
};

struct DateTimeFormatInfo {
    std::string shortDatePattern = "MM/dd/yyyy";
    std::string longTimePattern = "HH:mm:ss";
    // The general date and time pattern: short date, a blank, long time.
    [[nodiscard]] std::string GeneralPattern() const { return shortDatePattern + " " + longTimePattern; }
};

// Culture rules for number and date text. The invariant culture is what every machine-made
// text uses; the current culture (invariant unless set) is what text shown to people uses.
// Known cultures: "" (invariant), "en-US", "es-ES", "de-DE", "fr-FR", "ja-JP", "zh-TW", "zh-CN".
class CultureInfo {
public:
    [[nodiscard]] static const CultureInfo& InvariantCulture();
    // Throws std::invalid_argument for an unknown name.
    [[nodiscard]] static const CultureInfo& GetCultureInfo(std::string_view name);
    [[nodiscard]] static const CultureInfo& CurrentCulture();
    static void SetCurrentCulture(std::string_view name);

    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    [[nodiscard]] const NumberFormatInfo& numberFormat() const noexcept { return number_; }
    [[nodiscard]] const DateTimeFormatInfo& dateTimeFormat() const noexcept { return dates_; }

    CultureInfo(std::string name, NumberFormatInfo number, DateTimeFormatInfo dates)
        : name_(std::move(name)), number_(std::move(number)), dates_(std::move(dates)) {}

private:
    std::string name_;
    NumberFormatInfo number_;
    DateTimeFormatInfo dates_;
};

// Which parts a number text may have when it is read.
enum class NumberStyles : std::uint32_t {
    None = 0,
    AllowLeadingWhite = 1,
    AllowTrailingWhite = 2,
    AllowLeadingSign = 4,
    AllowTrailingSign = 8,
    AllowParentheses = 16,
    AllowDecimalPoint = 32,
    AllowThousands = 64,
    AllowExponent = 128,
    AllowCurrencySymbol = 256,
    Integer = 7,
    Number = 111,
    Float = 167,
    Currency = 383,
    // The lenient style: every part above.
    Any = 511,
};

constexpr NumberStyles operator|(NumberStyles a, NumberStyles b) {
    return static_cast<NumberStyles>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasStyle(NumberStyles styles, NumberStyles part) {
    return (static_cast<std::uint32_t>(styles) & static_cast<std::uint32_t>(part)) == static_cast<std::uint32_t>(part);
}

// Reads number text by a culture's symbols and a set of styles: white space around the
// number, a sign in front or behind, parentheses for a negative number, group separators in
// the integer part, a decimal separator, an exponent and the currency symbol, each only when
// the styles allow it. The whole text must be the number.
class NumberParser {
public:
    [[nodiscard]] static bool TryParseDouble(std::string_view text, NumberStyles styles, const CultureInfo& culture,
                                             double& result) noexcept;
    // Fails when the value is not a whole number or leaves the 64-bit range.
    [[nodiscard]] static bool TryParseInt64(std::string_view text, NumberStyles styles, const CultureInfo& culture,
                                            std::int64_t& result) noexcept;
};

}  // namespace textlib
