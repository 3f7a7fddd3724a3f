#include "platform/sdk/json/Decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/sdk/json/JsonException.h"

namespace typedjson {
namespace {

// Any 18-digit number fits in a signed 64-bit integer, whose maximum has 19 digits, so the final
// conversion in Parse cannot overflow.
constexpr int kMaxDigits = 18;
constexpr int kMaxScale = 28;

[[noreturn]] void Bad(std::string_view text) { throw JsonException("Not a decimal number: '" + std::string(text) + "'"); }

}  // namespace

Decimal Decimal::Parse(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t end = text.size();
    while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    bool negative = false;
    if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::string digits;
    int fraction = 0;
    bool point = false, any = false;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            any = true;
            // Leading zeros are not stored, yet zeros after the point still count in the fraction:
            // "0.05" gives the digits "5" and a fraction of 2.
            if (!(digits.empty() && c == '0')) digits.push_back(c);
            if (point) ++fraction;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any) Bad(text);
    long exponent = 0;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < end && (text[i] == '-' || text[i] == '+')) negativeExponent = text[i++] == '-';
        if (i >= end) Bad(text);
        const auto [ptr, error] = std::from_chars(text.data() + i, text.data() + end, exponent);
        if (error != std::errc() || exponent > 1000) Bad(text);
        i = static_cast<std::size_t>(ptr - text.data());
        if (negativeExponent) exponent = -exponent;
    }
    if (i != end) Bad(text);
    // "2.5e3" has digits "25", fraction 1 and exponent 3, so the scale is -2; the loop appends two
    // zeros and ends at 2500 with scale 0. These zeros count as digits: "1e17" fits, "1e18" is
    // refused.
    long scale = fraction - exponent;
    while (scale < 0) {  // a positive exponent past the digits: append zeros
        if (!digits.empty()) digits.push_back('0');
        ++scale;
    }
    // Trailing zeros are given up only until the scale reaches the limit, so "1.50" keeps its
    // zero.
    while (scale > kMaxScale && !digits.empty() && digits.back() == '0') {
        digits.pop_back();
        --scale;
    }
    // No stored digits means zero. Its scale is capped instead of refused, "0.00" keeps scale 2,
    // and a minus sign is dropped.
    if (digits.empty()) return Decimal{0, static_cast<int>(std::min<long>(scale, kMaxScale))};
    if (static_cast<int>(digits.size()) > kMaxDigits || scale > kMaxScale) Bad(text);
    std::int64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return Decimal{negative ? -value : value, static_cast<int>(scale)};
}

std::string Decimal::ToString() const {
    const bool negative = unscaled < 0;
    // Negating after the cast to unsigned is well defined even for the lowest 64-bit value, which
    // has no positive signed counterpart.
    std::string digits = std::to_string(negative ? -static_cast<std::uint64_t>(unscaled) : static_cast<std::uint64_t>(unscaled));
    if (scale > 0) {
        // Pads to scale + 1 digits so that one stands before the point: 5 with scale 2 becomes
        // "005", then "0.05".
        if (static_cast<int>(digits.size()) <= scale) digits.insert(0, static_cast<std::size_t>(scale + 1) - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(scale), ".");
    }
    return negative ? "-" + digits : digits;
}

double Decimal::ToDouble() const { return std::strtod(ToString().c_str(), nullptr); }

bool Decimal::operator==(const Decimal& other) const {
    // Bring both to the larger scale; values that would overflow are not equal to a small one.
    Decimal a = *this, b = other;
    auto widen = [](Decimal& d, int to) {
        while (d.scale < to) {
            // Tested before multiplying, because signed overflow is undefined. For 1.5 against
            // 1.50, 15 with scale 1 widens to 150 with scale 2 and the integers match.
            if (std::llabs(d.unscaled) > std::numeric_limits<std::int64_t>::max() / 10) return false;
            d.unscaled *= 10;
            ++d.scale;
        }
        return true;
    };
    const int to = std::max(a.scale, b.scale);
    if (!widen(a, to) || !widen(b, to)) return false;
    return a.unscaled == b.unscaled;
}

}  // namespace typedjson
