/*
 * Holds the table of known cultures and reads number text by a culture's symbols. Both parsers
 * first run Scan, which reduces the text to a sign, digits and a decimal exponent; after that
 * neither culture nor styles matter. TryParseDouble hands this form to from_chars, while
 * TryParseInt64 works on the digits alone and so never rounds through a double. The current
 * culture is a pointer into the table, guarded by a mutex.
 */
#include "platform/text/CultureInfo.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace textlib {
namespace {

// Built on the first call and constant afterwards, so references and pointers to its elements can
// be handed out freely. The invariant culture must stay first, because InvariantCulture takes the
// front element.
const std::vector<CultureInfo>& Cultures() {
    static const std::vector<CultureInfo> cultures = {
        {"", {".", ",", "\u00A4", "-", "+"}, {"MM/dd/yyyy", "HH:mm:ss"}},
        {"en-US", {".", ",", "$", "-", "+"}, {"M/d/yyyy", "h:mm:ss tt"}},
        {"es-ES", {",", ".", "\u20AC", "-", "+"}, {"dd/MM/yyyy", "H:mm:ss"}},
        {"de-DE", {",", ".", "\u20AC", "-", "+"}, {"dd.MM.yyyy", "HH:mm:ss"}},
        {"fr-FR", {",", "\u202F", "\u20AC", "-", "+"}, {"dd/MM/yyyy", "HH:mm:ss"}},
        {"ja-JP", {".", ",", "\uFFE5", "-", "+"}, {"yyyy/MM/dd", "H:mm:ss"}},
        {"zh-TW", {".", ",", "$", "-", "+"}, {"yyyy/M/d", "tt hh:mm:ss"}},
        {"zh-CN", {".", ",", "\u00A5", "-", "+"}, {"yyyy/M/d", "H:mm:ss"}},
    };
    return cultures;
}

std::mutex currentMutex;
// Null stands for the invariant culture. Read and written only under currentMutex.
const CultureInfo* current = nullptr;

// An empty symbol never matches; otherwise the scan loops would report progress without moving
// forward. The position may equal the text's size but not exceed it, since substr throws beyond
// that.
bool StartsWith(std::string_view text, std::size_t at, std::string_view part) {
    return !part.empty() && text.substr(at, part.size()) == part;
}

bool IsParseWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The number as sign, digits, decimal exponent: value = digits x 10^exponent.
struct ParsedNumber {
    bool negative = false;
    std::string digits;
    long exponent = 0;
};

// Expects a fresh ParsedNumber, as digits are appended to it, and may leave it partly filled on
// failure. The phases run in order: leading symbols, digits, exponent, trailing symbols.
bool Scan(std::string_view text, NumberStyles styles, const NumberFormatInfo& format, ParsedNumber& out) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto skipWhite = [&](NumberStyles part) {
        if (HasStyle(styles, part))
            while (i < n && IsParseWhite(text[i])) ++i;
    };
    // These flags are shared by the leading and trailing phases, so a sign or currency symbol
    // taken in front is refused behind: "-5-" and "$5$" both fail.
    bool signSeen = false, currencySeen = false, parenthesis = false;
    // A sign or the currency symbol at the position, taken once each.
    auto takeSign = [&] {
        for (const std::string* sign : {&format.negativeSign, &format.positiveSign}) {
            if (!StartsWith(text, i, *sign)) continue;
            if (sign == &format.negativeSign) out.negative = true;
            signSeen = true;
            i += sign->size();
            return true;
        }
        return false;
    };
    auto takeCurrency = [&] {
        if (currencySeen || !HasStyle(styles, NumberStyles::AllowCurrencySymbol) || !StartsWith(text, i, format.currencySymbol)) return false;
        currencySeen = true;
        i += format.currencySymbol.size();
        return true;
    };
    skipWhite(NumberStyles::AllowLeadingWhite);
    // Repeats until a pass takes nothing, which allows the symbols in either order: "-$5" and
    // "$-5" both work. It ends because each symbol is taken at most once.
    for (bool progressed = true; progressed;) {
        progressed = false;
        if (!signSeen && HasStyle(styles, NumberStyles::AllowLeadingSign)) progressed |= takeSign();
        progressed |= takeCurrency();
        if (!parenthesis && !signSeen && HasStyle(styles, NumberStyles::AllowParentheses) && i < n && text[i] == '(') {
            parenthesis = progressed = true;
            out.negative = true;
            ++i;
        }
        if (progressed) skipWhite(NumberStyles::AllowLeadingWhite);
    }
    // Needed beside the digits string, which stays empty for "0" as well as for text without a
    // digit.
    bool anyDigit = false, pointSeen = false;
    long fractionDigits = 0;
    while (i < n) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (!(out.digits.empty() && c == '0')) out.digits.push_back(c);  // leading zeros add nothing
            // Counts zeros that were not stored, too: "0.05" keeps the digits "5" with two
            // fraction digits, giving 5 x 10^-2.
            if (pointSeen) ++fractionDigits;
            ++i;
        } else if (!pointSeen && HasStyle(styles, NumberStyles::AllowDecimalPoint) && StartsWith(text, i, format.decimalSeparator)) {
            pointSeen = true;
            i += format.decimalSeparator.size();
        } else if (!pointSeen && anyDigit && HasStyle(styles, NumberStyles::AllowThousands) && StartsWith(text, i, format.groupSeparator)) {
            // Group sizes are not checked, so "1,2,3" reads as 123. After the decimal separator
            // this branch is closed and a group separator ends the digits.
            i += format.groupSeparator.size();
        } else {
            break;
        }
    }
    if (!anyDigit) return false;
    out.exponent = -fractionDigits;
    if (HasStyle(styles, NumberStyles::AllowExponent) && i < n && (text[i] == 'e' || text[i] == 'E')) {
        // Looks ahead with j and moves i only once a digit is found. In "5e" the 'e' stays unread,
        // and as no symbol in the table starts with it, the text is refused.
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (StartsWith(text, j, format.negativeSign)) {
            negativeExponent = true;
            j += format.negativeSign.size();
        } else if (StartsWith(text, j, format.positiveSign)) {
            j += format.positiveSign.size();
        }
        if (j < n && text[j] >= '0' && text[j] <= '9') {
            long exponent = 0;
            while (j < n && text[j] >= '0' && text[j] <= '9') {
                // Stops growing at six digits so that a long exponent cannot overflow, while the
                // remaining digits are still consumed.
                if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            // Added to the shift from the fraction: "1.25e3" has digits 125 and exponent -2 + 3 =
            // 1, which is 1250.
            out.exponent += negativeExponent ? -exponent : exponent;
            i = j;
        }
    }
    for (bool progressed = true; progressed;) {
        progressed = false;
        skipWhite(NumberStyles::AllowTrailingWhite);
        if (!signSeen && !parenthesis && HasStyle(styles, NumberStyles::AllowTrailingSign)) progressed |= takeSign();
        progressed |= takeCurrency();
        if (parenthesis && i < n && text[i] == ')') {
            parenthesis = false;
            progressed = true;
            ++i;
        }
    }
    // An unclosed parenthesis or leftover text makes the whole scan fail.
    return !parenthesis && i == n;
}

}  // namespace

std::string NumberFormatInfo::FromInvariant(std::string_view invariantText) const {
    // One pass over the characters keeps swapped symbols apart: for de-DE "1,234.5" becomes
    // "1.234,5", whereas two replacements in a row would change the same separator twice.
    std::string out;
    for (const char c : invariantText) {
        if (c == '.') out += decimalSeparator;
        else if (c == ',') out += groupSeparator;
        else if (c == '-') out += negativeSign;
        else out.push_back(c);
    }
    return out;
}

const CultureInfo& CultureInfo::InvariantCulture() { return Cultures().front(); }

const CultureInfo& CultureInfo::GetCultureInfo(std::string_view name) {
    for (const auto& culture : Cultures())
        if (culture.name() == name) return culture;
    throw std::invalid_argument("Unknown culture '" + std::string(name) + "'");
}

const CultureInfo& CultureInfo::CurrentCulture() {
    std::lock_guard lock(currentMutex);
    return current ? *current : InvariantCulture();
}

void CultureInfo::SetCurrentCulture(std::string_view name) {
    // Looked up before the lock is taken; an unknown name throws here and leaves the current
    // culture as it was.
    const CultureInfo& culture = GetCultureInfo(name);
    std::lock_guard lock(currentMutex);
    current = &culture;
}

bool NumberParser::TryParseDouble(std::string_view text, NumberStyles styles, const CultureInfo& culture, double& result) noexcept {
    ParsedNumber number;
    if (!Scan(text, styles, culture.numberFormat(), number)) return false;
    // Zero has no stored digits and would give from_chars nothing to read. The sign is kept, so
    // "-0" gives -0.0.
    if (number.digits.empty()) {
        result = number.negative ? -0.0 : 0.0;
        return true;
    }
    // Written without a decimal point, so no culture's separator is involved: "12.5" becomes
    // "125e-1".
    const std::string canonical = number.digits + "e" + std::to_string(number.exponent);
    double value = 0;
    const auto [end, error] = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow fails.
        if (number.exponent > 0) return false;
        value = 0;
    } else if (error != std::errc() || end != canonical.data() + canonical.size() || !std::isfinite(value)) {
        return false;
    }
    result = number.negative ? -value : value;
    return true;
}

bool NumberParser::TryParseInt64(std::string_view text, NumberStyles styles, const CultureInfo& culture, std::int64_t& result) noexcept {
    ParsedNumber number;
    if (!Scan(text, styles, culture.numberFormat(), number)) return false;
    std::string digits = number.digits;
    long exponent = number.exponent;
    // Uses up a negative exponent by dropping trailing zeros: "12.00" arrives as 1200 with -2 and
    // becomes 12, while "12.50" stops at the 5 and fails.
    while (exponent < 0) {
        if (digits.empty()) break;
        if (digits.back() != '0') return false;  // a fraction that is not zero
        digits.pop_back();
        ++exponent;
    }
    if (digits.empty()) {
        result = 0;
        return true;
    }
    // The first stored digit is never zero, so such a value is at least 10^20 and out of range.
    // The test also bounds the zeros appended next.
    if (exponent > 19) return false;
    digits.append(static_cast<std::size_t>(exponent), '0');
    unsigned long long magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (error != std::errc() || end != digits.data() + digits.size()) return false;
    constexpr unsigned long long kMax = 9223372036854775807ull;
    // A negative number may be one larger in magnitude, which admits -9223372036854775808.
    if (magnitude > kMax + (number.negative ? 1 : 0)) return false;
    // Negated while still unsigned, because that smallest value has no positive counterpart in
    // int64_t.
    result = number.negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

}  // namespace textlib
