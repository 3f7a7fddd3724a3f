/*
 * Converts numbers to text and back through decimal digits, independent of any locale. Formatting
 * turns a value into a Decimal, whose digits d and scale s mean 0.d times 10 to the power s, then
 * rounds it and lays it out as general, fixed or custom text. Zero is an empty digit string, and
 * the sign is held apart, so rounding works on magnitudes. Layouts rely on digits without leading
 * zeros, which the stripping helper ensures after conversion and rounding. Reading splits the text
 * into sign, integer and fraction digits first, then builds the integer or floating value from
 * those.
 */
#include "foundation/text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/text/FormatError.h"

namespace Morvant::Utility {

namespace {

// Default number of significant digits for general text. In round-trip text it is also the least
// scale at which exponent notation may start, so 1e14 is written out and 1e15 becomes "1E+15".
constexpr int kDoublePrecision = 15;
constexpr int kFloatPrecision = 7;
// Enough fraction digits for the exact decimal expansion of any double.
constexpr int kExactDigits = 800;

// Digits and exponent of printf's "%.*e" text: "d.ddde+XX".
void ParseScientific(const char* text, std::string& digits, int& exponent) {
    // The point is skipped and the exponent keeps its sign: "1.25e-03" gives digits "125" and
    // exponent -3.
    digits.clear();
    const char* p = text;
    for (; *p != '\0' && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') digits.push_back(*p);
    }
    exponent = (*p == 'e') ? std::atoi(p + 1) : 0;
}

// The digits and exponent of printf's "%.*e" text (to_chars gives the same, exactly rounded).
std::string PrintScientific(double absValue, int fractionDigits, int& exponent) {
    // The extra 32 bytes hold the leading digit, the point, the exponent and the terminator.
    // to_chars writes no terminator, yet ParseScientific scans for one, so the last byte is
    // withheld from to_chars.
    std::string buffer(static_cast<size_t>(fractionDigits) + 32, '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size() - 1, absValue,
                                      std::chars_format::scientific, fractionDigits);
    *result.ptr = '\0';
    std::string digits;
    ParseScientific(buffer.c_str(), digits, exponent);
    return digits;
}

// Adds one unit in the last place of `digits`; returns true when it carried out ("99" -> "100").
bool IncrementDigits(std::string& digits) {
    // Works from the right, turning each 9 into 0 until a digit can take the carry. On a carry out
    // the string is one digit longer, and the caller must raise the scale to match.
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

// Each leading zero removed lowers the scale, while trailing zeros carry no value in a 0.d form.
// "00120" with scale 5 becomes "12" with scale 3, still 120.
void StripLeadingAndTrailingZeros(NumberText::Decimal& number) {
    size_t first = number.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        // Zero gets one single form, no digits and scale 0; the sign is left as it was.
        number.digits.clear();
        number.scale = 0;
        return;
    }
    number.digits.erase(0, first);
    number.scale -= static_cast<int>(first);
    number.digits.erase(number.digits.find_last_not_of('0') + 1);
}

std::string NonFiniteText(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

void AppendExponent(std::string& out, int exponent) {
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    char digits[8];
    // The exponent is padded to two digits at least: 5 gives "E+05" and -300 gives "E-300".
    const auto end = std::to_chars(digits, digits + sizeof digits, exponent < 0 ? -exponent : exponent).ptr;
    if (end - digits < 2) out.push_back('0');
    out.append(digits, end);
}

std::string GroupDigits(const std::string& integerDigits) {
    std::string out;
    size_t count = integerDigits.size();
    for (size_t i = 0; i < count; ++i) {
        // A comma goes in wherever the number of digits still to come is a multiple of three, so
        // "1234567" becomes "1,234,567".
        if (i > 0 && (count - i) % 3 == 0) out.push_back(',');
        out.push_back(integerDigits[i]);
    }
    return out;
}

NumberText::Decimal ShortestFromChars(const char* begin, const char* end, bool negative) {
    NumberText::Decimal number;
    number.negative = negative;
    std::string text(begin, end);
    int exponent = 0;
    ParseScientific(text.c_str(), number.digits, exponent);
    // Scientific text has its point after the first digit and a Decimal before it, hence the added
    // 1: "1.5e+02" becomes "15" with scale 3.
    number.scale = exponent + 1;
    StripLeadingAndTrailingZeros(number);
    return number;
}

// ---- reading ------------------------------------------------------------------------------

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The text in "Number" style as sign, integer digits and fraction digits.
struct ParsedNumber {
    bool negative = false;
    std::string integerDigits;
    std::string fractionDigits;
};

// Accepts leading white space, a sign directly before the number, digits with commas and one
// point, then white space and a trailing sign. " 1,234.50-" yields negative, "1234" and "50". The
// first loop stops at a character it cannot use, and the last loop decides whether the rest is
// allowed.
bool ParseNumberStyle(std::string_view text, ParsedNumber& out) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && IsWhite(text[i])) ++i;
    bool signSeen = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        signSeen = true;
        out.negative = text[i] == '-';
        ++i;
    }
    bool digitSeen = false;
    bool pointSeen = false;
    for (; i < n; ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            digitSeen = true;
            (pointSeen ? out.fractionDigits : out.integerDigits).push_back(c);
        } else if (c == ',' && digitSeen && !pointSeen) {
            // Commas are dropped without checking group sizes, so "1,2,3" reads as 123. One before
            // the first digit or after the point makes the text fail.
            continue;
        } else if (c == '.' && !pointSeen) {
            pointSeen = true;
        } else {
            break;
        }
    }
    // One digit on either side of the point is enough: ".5" and "5." pass, while "", "-" and "."
    // fail.
    if (!digitSeen) return false;
    for (; i < n; ++i) {
        char c = text[i];
        if (IsWhite(c)) continue;
        // A trailing sign counts only when none came before: "5-" is -5, but "-5-" is rejected.
        if (!signSeen && (c == '+' || c == '-')) {
            signSeen = true;
            out.negative = c == '-';
            continue;
        }
        return false;
    }
    return true;
}

template <class Int>
bool ParseInteger(std::string_view text, Int& result) {
    ParsedNumber number;
    if (!ParseNumberStyle(text, number)) return false;
    // A fraction is tolerated if it is all zeros: "12.00" reads as 12 and "12.5" fails.
    if (number.fractionDigits.find_first_not_of('0') != std::string::npos) return false;
    using Unsigned = std::make_unsigned_t<Int>;
    // The negative range reaches one further than the positive, so for 32 bits the limit is
    // 2147483648 with a minus sign and 2147483647 without.
    const Unsigned limit = number.negative ? Unsigned(Unsigned(std::numeric_limits<Int>::max()) + 1u)
                                           : Unsigned(std::numeric_limits<Int>::max());
    Unsigned magnitude = 0;
    for (char c : number.integerDigits) {
        Unsigned digit = Unsigned(c - '0');
        // Tests before multiplying, so the magnitude never wraps. With limit 2147483647 and
        // magnitude 214748364, digit 7 passes, while digit 8 gives 214748363 on the right and
        // fails.
        if (magnitude > (limit - digit) / 10u) return false;
        magnitude = Unsigned(magnitude * 10u + digit);
    }
    // Negating in unsigned arithmetic lets the smallest value through, whose magnitude has no
    // positive signed counterpart.
    result = number.negative ? Int(Unsigned(0u - magnitude)) : Int(magnitude);
    return true;
}

template <class Real>
bool ParseReal(std::string_view text, Real& result) {
    ParsedNumber number;
    if (!ParseNumberStyle(text, number)) return false;
    // Rebuilds plain text because from_chars takes no plus sign, commas or white space. An empty
    // integer part becomes "0", so ".5" is passed as "0.5".
    std::string normal = number.negative ? "-" : "";
    normal += number.integerDigits.empty() ? "0" : number.integerDigits;
    if (!number.fractionDigits.empty()) normal += "." + number.fractionDigits;
    Real value{};
    auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value,
                                        std::chars_format::fixed);
    // from_chars reports too large and too small with the same code. A nonzero integer digit means
    // a magnitude of at least 1, which can only be too large.
    if (error == std::errc::result_out_of_range) {
        // Too large fails; too small reads as zero.
        if (number.integerDigits.find_first_not_of('0') != std::string::npos) return false;
        // The sign survives underflow, giving negative zero for a tiny negative number.
        value = number.negative ? -Real(0) : Real(0);
    } else if (error != std::errc() || end != normal.data() + normal.size()) {
        return false;
    }
    result = value;
    return true;
}

}  // namespace

// ---- decimals -----------------------------------------------------------------------------

NumberText::Decimal NumberText::ToDecimal(double value, int significantDigits) {
    Decimal number;
    number.negative = std::signbit(value);
    double absValue = std::fabs(value);
    // Zero and non-finite values both come back without digits, so callers must handle NaN and
    // infinity beforehand.
    if (absValue == 0.0 || !std::isfinite(absValue)) return number;
    int precision = std::clamp(significantDigits, 1, 100);

    // printf rounds exact ties to even; the platform rounds them away from zero. Two digits
    // more than needed decide the rounding unless they read "50": then the exact expansion does.
    int exponent = 0;
    // Asking for precision + 1 fraction digits yields precision + 2 digits in all, the last two
    // being the ones examined next.
    number.digits = PrintScientific(absValue, precision + 1, exponent);
    const size_t next = static_cast<size_t>(precision);
    // "50" may be an exact tie or the result of rounding up. At 2 digits, 0.125 prints as "1250"
    // and its exact digits round to 0.13, whereas 1.24997 also prints as "1250" but its exact
    // digits start 1249, so it must round down to 1.2.
    if (number.digits[next] == '5' && number.digits[next + 1] == '0') {
        number.digits = PrintScientific(absValue, kExactDigits, exponent);
    }
    number.scale = exponent + 1;
    RoundDecimal(number, precision);
    return number;
}

// Without a precision, to_chars gives the fewest digits that read back as the same value.
NumberText::Decimal NumberText::ToShortestDecimal(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    return ShortestFromChars(buffer, result.ptr, std::signbit(value));
}

// Needs its own overload: widened to double, 0.1f would need digits such as 0.10000000149011612
// instead of 0.1.
NumberText::Decimal NumberText::ToShortestDecimal(float value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    return ShortestFromChars(buffer, result.ptr, std::signbit(value));
}

NumberText::Decimal NumberText::ToDecimal(int64_t value) {
    Decimal number;
    number.negative = value < 0;
    // Unsigned negation is defined even for the smallest int64_t, where negating the signed value
    // would overflow.
    uint64_t magnitude = value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    number.digits = std::to_string(magnitude);
    number.scale = static_cast<int>(number.digits.size());
    StripLeadingAndTrailingZeros(number);
    return number;
}

// Keeps the first keepDigits digits and rounds halves away from zero, judging by the next digit
// alone. The count may be zero or negative when the rounding place lies at or left of the first
// digit.
void NumberText::RoundDecimal(Decimal& number, int keepDigits) {
    if (keepDigits >= static_cast<int>(number.digits.size())) return;
    if (keepDigits < 0 || number.digits.empty()) {
        number.digits.clear();
    } else {
        bool up = number.digits[static_cast<size_t>(keepDigits)] >= '5';
        number.digits.resize(static_cast<size_t>(keepDigits));
        if (up) {
            // Nothing is kept but the value rounds up into the next place: 0.6 to whole numbers
            // has digits "6", scale 0, and becomes "1", scale 1.
            if (number.digits.empty()) {
                number.digits = "1";
                ++number.scale;
            } else if (IncrementDigits(number.digits)) {
                // 9.96 kept to two digits goes from "99" to "100", so the scale rises from 1 to 2
                // and the value reads 10.
                ++number.scale;
            }
        }
    }
    StripLeadingAndTrailingZeros(number);
}

std::string NumberText::LayoutGeneral(Decimal number, int switchDigits) {
    StripLeadingAndTrailingZeros(number);
    std::string out;
    AppendGeneral(out, number.negative, number.digits, number.scale, switchDigits);
    return out;
}

void NumberText::AppendGeneral(std::string& out, bool negative, std::string_view digits, int scale, int switchDigits) {
    // Zero is written without a sign, so negative zero gives "0" here.
    if (digits.empty()) {
        out.push_back('0');
        return;
    }
    if (negative) out.push_back('-');
    const int count = static_cast<int>(digits.size());
    // Exponent form starts when the integer part would exceed switchDigits digits, or below
    // 0.0001. That value has scale -3 and stays positional, while 0.00001 has scale -4 and gives
    // "1E-05".
    if (scale > switchDigits || scale < -3) {
        out.push_back(digits[0]);
        if (count > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        AppendExponent(out, scale - 1);
        return;
    }
    if (scale > 0) {
        // Zeros fill the places between the last digit and the point: "12" with scale 4 gives
        // "1200", while "125" with scale 2 gives "12.5".
        out.append(digits, 0, static_cast<size_t>(std::min(count, scale)));
        if (scale > count) out.append(static_cast<size_t>(scale - count), '0');
        if (count > scale) {
            out.push_back('.');
            out.append(digits, static_cast<size_t>(scale));
        }
    } else {
        out += "0.";
        out.append(static_cast<size_t>(-scale), '0');
        out += digits;
    }
}

std::string NumberText::LayoutFixed(Decimal number, int decimals, bool groups) {
    decimals = std::max(decimals, 0);
    // The scale counts the integer digits, so this sum is the number of digits up to the last
    // decimal: 3.14159 with two decimals keeps 3. Rounding may change the scale, which is why the
    // digits are laid out only afterwards.
    RoundDecimal(number, number.scale + decimals);
    const std::string& digits = number.digits;
    auto digitAt = [&](int position) {
        // Places outside the digits read as zero on both sides. 0.05 is "5" with scale -1, so its
        // two decimals come from positions -1 and 0, giving "05".
        return position >= 0 && position < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(position)] : '0';
    };
    std::string integerDigits;
    for (int i = 0; i < number.scale; ++i) integerDigits.push_back(digitAt(i));
    if (integerDigits.empty()) integerDigits = "0";
    // A negative value that rounds to nothing loses its sign: -0.001 with two decimals is "0.00".
    std::string out = (number.negative && !digits.empty()) ? "-" : "";
    out += groups ? GroupDigits(integerDigits) : integerDigits;
    if (decimals > 0) {
        out.push_back('.');
        for (int i = 0; i < decimals; ++i) out.push_back(digitAt(number.scale + i));
    }
    return out;
}

// Reads the whole pattern first, because the rounding place and padding depend on all
// placeholders, then rounds once and fills the pieces. "#,##0.0#" with 1234.5 needs at least one
// integer digit and one or two decimals, and gives "1,234.5".
std::string NumberText::LayoutCustom(Decimal number, std::string_view pattern) {
    // Split the pattern into literal runs and placeholders.
    struct Piece {
        enum Kind { Literal, IntegerPlaceholders, Point, FractionPlaceholders } kind;
        std::string text;
    };
    std::vector<Piece> pieces;
    int minIntegerDigits = 0, minFractionDigits = 0, maxFractionDigits = 0;
    bool groups = false, pointSeen = false, integerZeroSeen = false, placeholderSeen = false;
    bool integerPieceAdded = false, fractionPieceAdded = false;
    auto literal = [&](char c) {
        if (pieces.empty() || pieces.back().kind != Piece::Literal) pieces.push_back({Piece::Literal, {}});
        pieces.back().text.push_back(c);
    };
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '0' || c == '#') {
            placeholderSeen = true;
            if (!pointSeen) {
                if (c == '0') integerZeroSeen = true;
                // Placeholders after the first 0 count as required even when written #, so "0##"
                // pads to three digits.
                if (integerZeroSeen) ++minIntegerDigits;
                if (!integerPieceAdded) pieces.push_back({Piece::IntegerPlaceholders, {}});
                integerPieceAdded = true;
            } else {
                ++maxFractionDigits;
                // The last 0 sets the minimum, so any # before it becomes required as well:
                // "0.0#0" always shows three decimals.
                if (c == '0') minFractionDigits = maxFractionDigits;
                if (!fractionPieceAdded) pieces.push_back({Piece::FractionPlaceholders, {}});
                fractionPieceAdded = true;
            }
        } else if (c == '.' && !pointSeen) {
            pointSeen = true;
            pieces.push_back({Piece::Point, {}});
        } else if (c == ',' && !pointSeen) {
            if (placeholderSeen) groups = true;
        } else if (c == '\\') {
            if (++i < pattern.size()) literal(pattern[i]);
        } else if (c == '\'' || c == '"') {
            size_t close = pattern.find(c, i + 1);
            if (close == std::string_view::npos) throw FormatError("Unterminated quote in number format");
            for (size_t k = i + 1; k < close; ++k) literal(pattern[k]);
            i = close;
        } else if (c == ';') {
            throw FormatError("Number format sections are not supported");
        } else {
            literal(c);
        }
    }

    RoundDecimal(number, number.scale + maxFractionDigits);
    const std::string& digits = number.digits;
    auto digitAt = [&](int position) {
        return position >= 0 && position < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(position)] : '0';
    };
    std::string integerDigits;
    // A value below 1 yields no integer digits, and only required places add zeros: 0.5 gives ".5"
    // with "#.##" and "0.5" with "0.##".
    for (int i = 0; i < number.scale; ++i) integerDigits.push_back(digitAt(i));
    if (static_cast<int>(integerDigits.size()) < minIntegerDigits)
        integerDigits.insert(0, static_cast<size_t>(minIntegerDigits) - integerDigits.size(), '0');
    if (groups) integerDigits = GroupDigits(integerDigits);
    std::string fractionDigits;
    for (int i = 0; i < maxFractionDigits; ++i) fractionDigits.push_back(digitAt(number.scale + i));
    // Drops trailing zeros from optional places only. If no decimals remain, the point is left out
    // below.
    while (static_cast<int>(fractionDigits.size()) > minFractionDigits && fractionDigits.back() == '0')
        fractionDigits.pop_back();

    // The sign precedes the entire pattern, literals included: -5 with "$0" gives "-$5".
    std::string out = (number.negative && !digits.empty()) ? "-" : "";
    for (const Piece& piece : pieces) {
        switch (piece.kind) {
            case Piece::Literal: out += piece.text; break;
            case Piece::IntegerPlaceholders: out += integerDigits; break;
            case Piece::Point:
                if (!fractionDigits.empty()) out.push_back('.');
                break;
            case Piece::FractionPlaceholders: out += fractionDigits; break;
        }
    }
    return out;
}

// ---- formats ------------------------------------------------------------------------------

std::string NumberText::FormatGeneral(double value, int significantDigits) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    // Zero or a negative count selects the default. The same number then sets both the rounding
    // and the switch to exponent form.
    int precision = significantDigits > 0 ? significantDigits : kDoublePrecision;
    return LayoutGeneral(ToDecimal(value, precision), precision);
}

// Seven digits hide the noise from widening to double, so 0.1f prints as "0.1".
std::string NumberText::FormatFloat(float value) { return FormatGeneral(value, kFloatPrecision); }

std::string NumberText::FormatDouble(double value) { return FormatGeneral(value, kDoublePrecision); }

std::string NumberText::FormatRoundTrip(double value) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    Decimal number = ToShortestDecimal(value);
    // Handled here because the general layout would drop the sign of negative zero, which would
    // not survive a round trip.
    if (number.digits.empty()) return number.negative ? "-0" : "0";
    // A value needing more than 15 digits raises the switch point to its own digit count.
    return LayoutGeneral(number, std::max(static_cast<int>(number.digits.size()), kDoublePrecision));
}

std::string NumberText::FormatRoundTrip(float value) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    Decimal number = ToShortestDecimal(value);
    if (number.digits.empty()) return number.negative ? "-0" : "0";
    return LayoutGeneral(number, std::max(static_cast<int>(number.digits.size()), kFloatPrecision));
}

std::string NumberText::FormatFixed(double value, int decimals, int precision) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    // Rounds twice: first to precision significant digits, then to the decimals. 1234.567 with
    // precision 5 and two decimals becomes 1234.6 and prints "1234.60".
    return LayoutFixed(ToDecimal(value, precision), decimals, false);
}

std::string NumberText::FormatNumber(double value, int decimals, int precision) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    return LayoutFixed(ToDecimal(value, precision), decimals, true);
}

std::string NumberText::FormatInteger(int64_t value, int minDigits) {
    uint64_t magnitude = value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    // The minimum counts digits without the sign, so -5 with three digits is "-005".
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

std::string NumberText::FormatIntegerFixed(int64_t value, int decimals, bool groups) {
    // Takes the digits straight from the integer, so large values keep digits that a double could
    // not hold.
    return LayoutFixed(ToDecimal(value), decimals, groups);
}

// ---- reading ------------------------------------------------------------------------------

bool NumberText::TryParseInt32(std::string_view text, int32_t& result) noexcept {
    // Building the digit strings can throw when memory runs out; catching that keeps the noexcept
    // promise. The result is assigned only on success, so a failure leaves the caller's value
    // untouched.
    try {
        return ParseInteger(text, result);
    } catch (...) {
        return false;
    }
}

bool NumberText::TryParseInt64(std::string_view text, int64_t& result) noexcept {
    try {
        return ParseInteger(text, result);
    } catch (...) {
        return false;
    }
}

bool NumberText::TryParseFloat(std::string_view text, float& result) noexcept {
    try {
        // Parses directly as float, since going through double would round twice.
        return ParseReal(text, result);
    } catch (...) {
        return false;
    }
}

bool NumberText::TryParseDouble(std::string_view text, double& result) noexcept {
    try {
        return ParseReal(text, result);
    } catch (...) {
        return false;
    }
}

}  // namespace Morvant::Utility
