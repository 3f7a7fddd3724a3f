/*
 * Expands composite format strings into text. Format hands the string and arguments to a
 * CompositeParser, which copies literal text and, for each item, reads index, alignment and format
 * string, then calls FormatValue. FormatValue picks the text by the value's kind; integers and
 * floating-point numbers go through ParseStandard, which decides between a one-letter standard
 * format and a custom pattern, and NumberText does the digit work. One cursor, pos_, is shared by
 * the parser's methods, so each must leave it just behind what it consumed. Errors surface as
 * FormatError, and partly built output is then lost.
 */
#include "foundation/text/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "foundation/text/FormatError.h"
#include "foundation/text/NumberText.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Utf8.h"

namespace Morvant::Utility {

namespace {

using engine::Value;

constexpr int kDoublePrecision = 15;
constexpr int kFloatPrecision = 7;
// Indexes and alignments are limited as the platform limits them.
constexpr int kItemNumberLimit = 1'000'000;

// A letter of '\0' sends the caller to the custom pattern branch, so digits has meaning only
// beside a real letter.
struct StandardFormat {
    char letter = '\0';  // upper case; '\0' for a custom pattern
    int digits = -1;     // -1 when none was given
};

// A standard numeric format is one letter followed by at most two digits; anything else is
// a custom pattern.
StandardFormat ParseStandard(std::string_view format) {
    // Each early return hands back this untouched default, so a near miss such as "F1x" or the
    // four-character "F100" becomes a custom pattern rather than an error.
    StandardFormat result;
    if (format.empty() || format.size() > 3) return result;
    char letter = format[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return result;
    int digits = -1;
    for (size_t i = 1; i < format.size(); ++i) {
        if (format[i] < '0' || format[i] > '9') return result;
        // The first digit replaces the -1 marker instead of being added to it: "N12" goes -1, 1,
        // 12. This keeps "F" (no digits, -1) apart from "F0" (0).
        digits = (digits < 0 ? 0 : digits * 10) + (format[i] - '0');
    }
    // Raised to upper case so that the callers' switches need only one case per letter; "f2" and
    // "F2" act alike.
    result.letter = engine::ToUpperAscii(letter);
    result.digits = digits;
    return result;
}

[[noreturn]] void Unsupported(std::string_view format, std::string_view kind) {
    throw FormatError("Format specifier \"" + std::string(format) + "\" is not supported for " + std::string(kind));
}

// Works from the exact 64-bit integer, without a detour through double that would lose digits of
// large values.
std::string FormatIntegerText(int64_t value, std::string_view format) {
    if (format.empty()) return NumberText::FormatInteger(value);
    StandardFormat standard = ParseStandard(format);
    switch (standard.letter) {
        case '\0': return NumberText::LayoutCustom(NumberText::ToDecimal(value), format);
        case 'D': return NumberText::FormatInteger(value, std::max(standard.digits, 0));
        case 'F': return NumberText::FormatIntegerFixed(value, standard.digits < 0 ? 2 : standard.digits, false);
        case 'N': return NumberText::FormatIntegerFixed(value, standard.digits < 0 ? 2 : standard.digits, true);
        case 'G': {
            if (standard.digits <= 0) return NumberText::FormatInteger(value);
            // With digits given, the value may turn scientific. For 12345 and "G2" the digits
            // round to "12" while scale stays 5; 5 is above 2, so the layout is scientific. With
            // "G5" it stays "12345".
            NumberText::Decimal number = NumberText::ToDecimal(value);
            NumberText::RoundDecimal(number, standard.digits);
            return NumberText::LayoutGeneral(number, standard.digits);
        }
        default: Unsupported(format, "integers");
    }
}

template <class Real>
std::string FormatRealText(Real value, std::string_view format) {
    // Real is kept as the template type so that a float gets 7 digits here and the float overload
    // of FormatRoundTrip below.
    constexpr int precision = std::is_same_v<Real, float> ? kFloatPrecision : kDoublePrecision;
    StandardFormat standard = ParseStandard(format);
    // Tested before the finite check, so an unsupported letter such as "D2" throws for NaN and
    // infinities too.
    if (!format.empty() && standard.letter != '\0' && standard.letter != 'F' && standard.letter != 'N' &&
        standard.letter != 'G' && standard.letter != 'R') {
        Unsupported(format, "floating-point numbers");
    }
    // Must come before the switch, because ToDecimal accepts finite values only. NaN and
    // infinities therefore ignore a valid format or custom pattern.
    if (!std::isfinite(value)) return NumberText::FormatGeneral(value, precision);
    if (format.empty()) return NumberText::FormatGeneral(value, precision);
    switch (standard.letter) {
        case '\0': return NumberText::LayoutCustom(NumberText::ToDecimal(value, precision), format);
        case 'F': return NumberText::FormatFixed(value, standard.digits < 0 ? 2 : standard.digits, precision);
        case 'N': return NumberText::FormatNumber(value, standard.digits < 0 ? 2 : standard.digits, precision);
        // Digits after "R" have no effect: "R5" gives the same text as "R".
        case 'R': return NumberText::FormatRoundTrip(value);
        default:  // 'G'
            return NumberText::FormatGeneral(value, standard.digits <= 0 ? precision : standard.digits);
    }
}

// Single-pass reader for one format string. It holds views of the format and the arguments, so
// both must outlive the call to Run.
class CompositeParser {
public:
    CompositeParser(std::string_view format, std::span<const Value> args) : format_(format), args_(args) {}

    std::string Run() {
        std::string out;
        // Only a starting estimate of 16 bytes per argument; longer output still grows as needed.
        out.reserve(format_.size() + 16 * args_.size());
        while (pos_ < format_.size()) {
            char c = format_[pos_];
            if (c == '}') {
                // An item's own closing brace is consumed in AppendItem, so a '}' seen here is
                // either half of "}}" or unbalanced.
                if (!Next('}')) Fail("unbalanced '}'");
                out.push_back('}');
                pos_ += 2;
            } else if (c == '{') {
                if (Next('{')) {
                    out.push_back('{');
                    pos_ += 2;
                } else {
                    // AppendItem expects the cursor behind the opening brace and leaves it behind
                    // the closing one.
                    ++pos_;
                    AppendItem(out);
                }
            } else {
                // The current character is not a brace, so stop lies beyond pos_ and the loop
                // always advances.
                size_t stop = format_.find_first_of("{}", pos_);
                if (stop == std::string_view::npos) stop = format_.size();
                out.append(format_.substr(pos_, stop - pos_));
                pos_ = stop;
            }
        }
        return out;
    }

private:
    bool Next(char c) const { return pos_ + 1 < format_.size() && format_[pos_ + 1] == c; }
    bool AtDigit() const { return pos_ < format_.size() && format_[pos_] >= '0' && format_[pos_] <= '9'; }
    void SkipBlanks() {
        while (pos_ < format_.size() && format_[pos_] == ' ') ++pos_;
    }

    // The reported position is the zero-based byte offset where reading stopped, which can be past
    // the offending text.
    [[noreturn]] void Fail(std::string_view why) const {
        throw FormatError("Input string was not in a correct format: " + std::string(why) + " at position " +
                          std::to_string(pos_) + " of \"" + std::string(format_) + "\"");
    }

    int ReadNumber() {
        // Blanks are not skipped before the number, so "{ 0}" and "{0,- 5}" fail.
        if (!AtDigit()) Fail("a number was expected");
        int number = 0;
        while (AtDigit()) {
            number = number * 10 + (format_[pos_++] - '0');
            // Checked after every digit, so number is below the limit before each multiplication
            // and cannot overflow int, however many digits follow.
            if (number >= kItemNumberLimit) Fail("number too large");
        }
        return number;
    }

    // After "{": index[,alignment][:formatString]}
    void AppendItem(std::string& out) {
        const int index = ReadNumber();
        SkipBlanks();
        int alignment = 0;
        if (pos_ < format_.size() && format_[pos_] == ',') {
            ++pos_;
            SkipBlanks();
            bool left = pos_ < format_.size() && format_[pos_] == '-';
            if (left) ++pos_;
            alignment = ReadNumber();
            // The sign carries the side: "{0,-6}" puts padding after the text, "{0,6}" before it.
            if (left) alignment = -alignment;
            SkipBlanks();
        }
        std::string_view itemFormat;
        if (pos_ < format_.size() && format_[pos_] == ':') {
            size_t start = ++pos_;
            // The first '}' ends the format string, so braces cannot be escaped inside it. "{0:}"
            // yields an empty format, the same as "{0}".
            while (pos_ < format_.size() && format_[pos_] != '}') {
                if (format_[pos_] == '{') Fail("'{' inside a format string");
                ++pos_;
            }
            itemFormat = format_.substr(start, pos_ - start);
        }
        if (pos_ >= format_.size() || format_[pos_] != '}') Fail("'}' expected");
        ++pos_;
        // Checked only after the whole item is read, so a malformed item reports its syntax error
        // first.
        if (index >= static_cast<int>(args_.size())) {
            throw FormatError("Index (zero based) must be greater than or equal to zero and less than the size of "
                              "the argument list: {" +
                              std::to_string(index) + "} with " + std::to_string(args_.size()) + " argument(s)");
        }

        std::string text = StringFormat::FormatValue(args_[static_cast<size_t>(index)], itemFormat);
        size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        // Width as the platform counts it: UTF-16 code units.
        size_t length = engine::utf8::Utf16Length(text);
        // Alignment is a minimum width: "1.5" with alignment 6 gets three leading spaces, while
        // longer text is kept whole.
        if (alignment > 0 && length < width) out.append(width - length, ' ');
        out += text;
        if (alignment < 0 && length < width) out.append(width - length, ' ');
    }

    std::string_view format_;
    std::span<const Value> args_;
    size_t pos_ = 0;
};

}  // namespace

std::string StringFormat::Format(std::string_view format, std::span<const Value> args) {
    return CompositeParser(format, args).Run();
}

// Bool, string, absent, list and table values ignore formatString; numbers and DateTime objects
// use it.
std::string StringFormat::FormatValue(const Value& value, std::string_view formatString) {
    switch (value.kind()) {
        case Value::Kind::Absent: return {};
        case Value::Kind::Bool: return value.AsBool() ? "True" : "False";
        case Value::Kind::String: return value.AsString();
        case Value::Kind::Int: return FormatIntegerText(value.AsInt(), formatString);
        case Value::Kind::Long: return FormatIntegerText(value.AsLong(), formatString);
        case Value::Kind::Float: return FormatRealText(value.AsFloat(), formatString);
        case Value::Kind::Double: return FormatRealText(value.AsDouble(), formatString);
        case Value::Kind::List: return "System.Collections.ArrayList";
        case Value::Kind::Table: return "System.Collections.Hashtable";
        case Value::Kind::Object: {
            const engine::ObjectRef& object = value.AsObject();
            // Objects are told apart by their actual type; those that are not a DateTime give
            // their type name as text.
            if (auto date = object.As<DateTime>()) return date->ToString(formatString);
            return object.typeName.empty() ? "System.Object" : object.typeName;
        }
    }
    return {};
}

Value StringFormat::Argument(const DateTime& value) {
    // The date is copied into a shared object, so the result does not depend on the lifetime of
    // the caller's value.
    return Value::FromObject(std::make_shared<DateTime>(value), "System.DateTime");
}

}  // namespace Morvant::Utility
