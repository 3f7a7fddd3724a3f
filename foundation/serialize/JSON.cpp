#include "foundation/serialize/JSON.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/text/FormatError.h"
#include "foundation/text/NumberText.h"
#include "platform/core/Utf8.h"

namespace Morvant::Utility {

namespace {

using engine::Value;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNumberRunChar(char c) {
    return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Four hexadecimal digits at the start of `text`.
bool ReadHex4(std::string_view text, std::uint32_t& code) {
    if (text.size() < 4) return false;
    code = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0) return false;
        code = code * 16 + static_cast<std::uint32_t>(digit);
    }
    return true;
}

// Optional sign and digits only, in the range of T.
template <class T>
bool ReadInteger(std::string_view text, T& result) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    if (pos == text.size()) return false;
    // Accumulate toward the negative side so that the minimum value fits.
    T value = 0;
    const T limit = std::numeric_limits<T>::min();
    for (; pos < text.size(); ++pos) {
        if (!IsDigit(text[pos])) return false;
        const T digit = static_cast<T>(text[pos] - '0');
        if (value < (limit + digit) / 10) return false;
        value = static_cast<T>(value * 10 - digit);
    }
    if (!negative) {
        if (value == limit) return false;
        value = static_cast<T>(-value);
    }
    result = value;
    return true;
}

// Float style: optional sign, digits, optional decimal point and digits, optional exponent.
// A value beyond the double range is no number; one below it reads as zero.
bool ReadFloatStyle(std::string_view text, double& result) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    const std::size_t mantissaBegin = pos;
    std::size_t integerDigits = 0;
    std::size_t fractionDigits = 0;
    std::size_t leadingZeros = 0;  // zeros before the first significant digit
    bool seenSignificant = false;
    while (pos < text.size() && IsDigit(text[pos])) {
        if (text[pos] != '0') seenSignificant = true;
        if (seenSignificant) ++integerDigits;
        ++pos;
    }
    const bool anyIntegerDigit = pos > mantissaBegin;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && IsDigit(text[pos])) {
            if (!seenSignificant && text[pos] == '0') ++leadingZeros;
            if (text[pos] != '0') seenSignificant = true;
            ++fractionDigits;
            ++pos;
        }
    }
    if (!anyIntegerDigit && fractionDigits == 0) return false;
    long long exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool negativeExponent = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negativeExponent = text[pos++] == '-';
        const std::size_t exponentBegin = pos;
        while (pos < text.size() && IsDigit(text[pos])) {
            exponent = std::min<long long>(exponent * 10 + (text[pos] - '0'), 1'000'000'000LL);
            ++pos;
        }
        if (pos == exponentBegin) return false;
        if (negativeExponent) exponent = -exponent;
    }
    if (pos != text.size()) return false;

    double value = 0;
    const char* first = text.data() + mantissaBegin;
    const char* last = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) {
        const long long scientificExponent =
            integerDigits > 0 ? static_cast<long long>(integerDigits) - 1 + exponent
                              : exponent - static_cast<long long>(leadingZeros) - 1;
        if (scientificExponent > 0) return false;
        value = 0;
    } else if (error != std::errc() || ptr != last) {
        return false;
    }
    result = negative ? -value : value;
    return true;
}

class Decoder {
public:
    Decoder(std::string_view text, bool& success) : text_(text), success_(success) {}

    Value ParseValue() {
        switch (LookAhead()) {
            case JSON::TOKEN_STRING: return ParseString();
            case JSON::TOKEN_NUMBER: return ParseNumber();
            case JSON::TOKEN_CURLY_OPEN: return ParseObject();
            case JSON::TOKEN_SQUARED_OPEN: return ParseArray();
            case JSON::TOKEN_TRUE: NextToken(); return Value(true);
            case JSON::TOKEN_FALSE: NextToken(); return Value(false);
            case JSON::TOKEN_NULL: NextToken(); return Value();
            default: break;
        }
        success_ = false;
        return Value();
    }

private:
    Value Fail() {
        success_ = false;
        return Value();
    }

    void EatWhitespace(std::size_t& pos) const {
        while (pos < text_.size()) {
            const char c = text_[pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++pos;
        }
    }

    bool LiteralAt(std::size_t pos, std::string_view word) const {
        return text_.size() - pos >= word.size() && text_.compare(pos, word.size(), word) == 0;
    }

    int NextToken(std::size_t& pos) const {
        EatWhitespace(pos);
        if (pos == text_.size()) return JSON::TOKEN_NONE;
        const char c = text_[pos];
        switch (c) {
            case '{': ++pos; return JSON::TOKEN_CURLY_OPEN;
            case '}': ++pos; return JSON::TOKEN_CURLY_CLOSE;
            case '[': ++pos; return JSON::TOKEN_SQUARED_OPEN;
            case ']': ++pos; return JSON::TOKEN_SQUARED_CLOSE;
            case ':': ++pos; return JSON::TOKEN_COLON;
            case ',': ++pos; return JSON::TOKEN_COMMA;
            case '"': ++pos; return JSON::TOKEN_STRING;
            default: break;
        }
        if (c == '-' || IsDigit(c)) {
            ++pos;
            return JSON::TOKEN_NUMBER;
        }
        // The words are ASCII, so comparing bytes matches comparing 16-bit characters.
        if (LiteralAt(pos, "true")) {
            pos += 4;
            return JSON::TOKEN_TRUE;
        }
        if (LiteralAt(pos, "null")) {
            pos += 4;
            return JSON::TOKEN_NULL;
        }
        if (LiteralAt(pos, "false")) {
            pos += 5;
            return JSON::TOKEN_FALSE;
        }
        return JSON::TOKEN_NONE;
    }

    int NextToken() { return NextToken(pos_); }

    int LookAhead() const {
        std::size_t pos = pos_;
        return NextToken(pos);
    }

    bool Enter() {
        if (++depth_ > JSON::MAX_DEPTH) {
            success_ = false;
            return false;
        }
        return true;
    }

    Value ParseObject() {
        NextToken();  // {
        if (!Enter()) return Value();
        auto table = std::make_shared<engine::ValueTable>();
        for (;;) {
            std::size_t pos = pos_;
            const int token = NextToken(pos);
            if (token == JSON::TOKEN_COMMA) {
                pos_ = pos;
                continue;
            }
            if (token == JSON::TOKEN_CURLY_CLOSE) {
                pos_ = pos;
                break;
            }
            if (pos == text_.size()) return Fail();
            Value name = ParseString();
            if (!success_) return Fail();
            if (NextToken() != JSON::TOKEN_COLON) return Fail();
            Value value = ParseValue();
            if (!success_) return Fail();
            table->set(name.AsString(), std::move(value));
        }
        --depth_;
        return Value(std::move(table));
    }

    Value ParseArray() {
        NextToken();  // [
        if (!Enter()) return Value();
        auto list = std::make_shared<engine::ValueList>();
        for (;;) {
            std::size_t pos = pos_;
            const int token = NextToken(pos);
            if (token == JSON::TOKEN_COMMA) {
                pos_ = pos;
                continue;
            }
            if (token == JSON::TOKEN_SQUARED_CLOSE) {
                pos_ = pos;
                break;
            }
            if (token == JSON::TOKEN_NONE) return Fail();
            list->push_back(ParseValue());
            if (!success_) return Fail();
        }
        --depth_;
        return Value(std::move(list));
    }

    Value ParseString() {
        EatWhitespace(pos_);
        if (pos_ < text_.size()) {
            // The opening quote; any other character stands in for it (a whole code point).
            (void)engine::utf8::Decode(text_, pos_);
        }
        std::string builder;
        const std::size_t size = text_.size();
        while (pos_ < size) {
            const char* run = text_.data() + pos_;
            std::size_t length = 0;
            while (pos_ + length < size && run[length] != '"' && run[length] != '\\') ++length;
            builder.append(run, length);
            pos_ += length;
            if (pos_ >= size) break;
            if (text_[pos_] == '"') {
                ++pos_;
                return Value(std::move(builder));
            }
            ++pos_;  // backslash
            if (pos_ >= size) break;
            const char escaped = text_[pos_++];
            switch (escaped) {
                case '"': builder.push_back('"'); break;
                case '\\': builder.push_back('\\'); break;
                case '/': builder.push_back('/'); break;
                case 'b': builder.push_back('\b'); break;
                case 'f': builder.push_back('\f'); break;
                case 'n': builder.push_back('\n'); break;
                case 'r': builder.push_back('\r'); break;
                case 't': builder.push_back('\t'); break;
                case 'u': {
                    const std::string_view rest = text_.substr(pos_);
                    if (engine::utf8::Utf16Length(rest, 4) < 4) return Fail();
                    std::uint32_t code = 0;
                    if (!ReadHex4(rest, code)) {
                        success_ = false;
                        return Value(std::string());
                    }
                    pos_ += 4;
                    if (code >= 0xD800 && code <= 0xDFFF) {
                        // A high surrogate escape followed by a low one names one character
                        // beyond U+FFFF, as the encoder writes it; a lone one is an error.
                        const std::string_view next = text_.substr(pos_);
                        std::uint32_t low = 0;
                        if (code > 0xDBFF || next.size() < 6 || next[0] != '\\' || next[1] != 'u' ||
                            !ReadHex4(next.substr(2), low) || low < 0xDC00 || low > 0xDFFF) {
                            throw FormatError("JSON: escape \\u" + std::string(rest.substr(0, 4)) +
                                              " names a lone surrogate code point");
                        }
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        pos_ += 6;
                    }
                    engine::utf8::Append(builder, code);
                    break;
                }
                default:
                    // Dropped with its backslash; skip the rest of a multi-byte character.
                    --pos_;
                    (void)engine::utf8::Decode(text_, pos_);
                    break;
            }
        }
        return Fail();
    }

    Value ParseNumber() {
        EatWhitespace(pos_);
        const std::size_t begin = pos_;
        while (pos_ < text_.size() && IsNumberRunChar(text_[pos_])) ++pos_;
        const std::string_view run = text_.substr(begin, pos_ - begin);
        int32_t intValue = 0;
        if (ReadInteger(run, intValue)) return Value(intValue);
        int64_t longValue = 0;
        if (ReadInteger(run, longValue)) return Value(longValue);
        double doubleValue = 0;
        if (!ReadFloatStyle(run, doubleValue)) return Value();
        const auto floatValue = static_cast<float>(doubleValue);
        double reread = 0;
        if (ReadFloatStyle(NumberText::FormatFloat(floatValue), reread) && reread == doubleValue) {
            return Value(floatValue);
        }
        return Value(doubleValue);
    }

    std::string_view text_;
    bool& success_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

// Collation weight of an ASCII character at the first level: controls, white space,
// punctuation and symbols, digits, then letters without regard to case.
int PrimaryWeight(std::uint32_t c) {
    if (c >= 'a' && c <= 'z') return 1000 + static_cast<int>(c - 'a') * 2;
    if (c >= 'A' && c <= 'Z') return 1000 + static_cast<int>(c - 'A') * 2;
    if (c >= '0' && c <= '9') return 900 + static_cast<int>(c - '0');
    if (c < 0x80) return static_cast<int>(c);
    return 2000 + static_cast<int>(c);
}

// A culture-style ascending order: letters alphabetically regardless of case (lower case first
// among equals), punctuation before digits before letters; byte order breaks the last ties.
bool CollationLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    int caseOrder = 0;
    while (i < a.size() && j < b.size()) {
        const std::uint32_t ca = engine::utf8::Decode(a, i);
        const std::uint32_t cb = engine::utf8::Decode(b, j);
        const int wa = PrimaryWeight(ca);
        const int wb = PrimaryWeight(cb);
        if (wa != wb) return wa < wb;
        if (caseOrder == 0 && ca != cb) caseOrder = ca > cb ? -1 : 1;  // 'a' (0x61) before 'A' (0x41)
    }
    if (i < a.size() || j < b.size()) return j < b.size();
    if (caseOrder != 0) return caseOrder < 0;
    return a < b;
}

class Encoder {
public:
    Encoder(bool prettyPrint, int indent)
        : pretty_(prettyPrint), levelIndent_(prettyPrint && indent >= 1 ? std::string(static_cast<std::size_t>(indent), ' ') : std::string()) {
        out_.reserve(JSON::BUILDER_CAPACITY);
    }

    bool SerializeValue(const Value& value, const std::string& indent) {
        switch (value.kind()) {
            case Value::Kind::Absent: out_ += "null"; return true;
            case Value::Kind::String: SerializeString(value.AsString()); return true;
            case Value::Kind::Table: return SerializeObject(*value.AsTable(), indent);
            case Value::Kind::List: return SerializeArray(*value.AsList(), indent);
            case Value::Kind::Int:
            case Value::Kind::Long: out_ += std::to_string(value.IsInt() ? value.AsInt() : value.AsLong()); return true;
            case Value::Kind::Float: return SerializeNumber(NumberText::FormatRoundTrip(value.AsFloat()));
            case Value::Kind::Double: return SerializeNumber(NumberText::FormatRoundTrip(value.AsDouble()));
            case Value::Kind::Bool: out_ += value.AsBool() ? "true" : "false"; return true;
            case Value::Kind::Object: return false;
        }
        return false;
    }

    std::string Take() { return std::move(out_); }

private:
    void NewLine(const std::string& indent) {
        if (!pretty_) return;
        out_ += '\n';
        out_ += indent;
    }

    // Counts the containers being written: a tree deeper than the decoder reads (or one built in
    // code that contains itself) fails the encoding instead of exhausting the stack.
    bool Enter() { return ++depth_ <= JSON::MAX_DEPTH; }

    bool SerializeObject(const engine::ValueTable& table, const std::string& indent) {
        if (!Enter()) return false;
        const std::string inner = indent + levelIndent_;
        out_ += '{';
        NewLine(inner);
        std::vector<const engine::ValueTable::value_type*> members;
        members.reserve(table.size());
        for (const auto& member : table) members.push_back(&member);
        std::sort(members.begin(), members.end(),
                  [](const auto* a, const auto* b) { return CollationLess(a->first, b->first); });
        bool first = true;
        for (const auto* member : members) {
            if (!first) {
                out_ += ',';
                NewLine(inner);
            }
            first = false;
            SerializeString(member->first);
            out_ += ':';
            if (!SerializeValue(member->second, inner)) return false;
        }
        NewLine(indent);
        out_ += '}';
        --depth_;
        return true;
    }

    bool SerializeArray(const engine::ValueList& list, const std::string& indent) {
        if (!Enter()) return false;
        const std::string inner = indent + levelIndent_;
        out_ += '[';
        NewLine(inner);
        bool first = true;
        for (const auto& element : list) {
            if (!first) {
                out_ += ',';
                NewLine(inner);
            }
            first = false;
            if (!SerializeValue(element, inner)) return false;
        }
        NewLine(indent);
        out_ += ']';
        --depth_;
        return true;
    }

    void AppendUnitEscape(std::uint32_t unit) {
        static constexpr char kHex[] = "0123456789abcdef";
        out_ += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out_ += kHex[(unit >> shift) & 0xF];
    }

    void SerializeString(const std::string& text) {
        out_ += '"';
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::uint32_t c = engine::utf8::Decode(text, pos);
            switch (c) {
                case '"': out_ += "\\\""; continue;
                case '\\': out_ += "\\\\"; continue;
                case '\b': out_ += "\\b"; continue;
                case '\t': out_ += "\\t"; continue;
                case '\n': out_ += "\\n"; continue;
                case '\f': out_ += "\\f"; continue;
                case '\r': out_ += "\\r"; continue;
                default: break;
            }
            if (c >= 32 && c <= 126) {
                out_ += static_cast<char>(c);
            } else if (c < 0x10000) {
                AppendUnitEscape(c);
            } else {
                const std::uint32_t offset = c - 0x10000;
                AppendUnitEscape(0xD800 + (offset >> 10));
                AppendUnitEscape(0xDC00 + (offset & 0x3FF));
            }
        }
        out_ += '"';
    }

    // The number's own text, written as an integer when it is one, else in general format
    // with 15 significant digits.
    bool SerializeNumber(const std::string& text) {
        int64_t integer = 0;
        if (ReadInteger(std::string_view(text), integer)) {
            out_ += std::to_string(integer);
            return true;
        }
        double value = 0;
        if (!ReadFloatStyle(text, value)) return false;
        out_ += NumberText::FormatDouble(value);
        return true;
    }

    bool pretty_;
    std::string levelIndent_;
    std::string out_;
    int depth_ = 0;
};

}  // namespace

engine::Value JSON::JsonDecode(std::optional<std::string_view> json, bool& success) {
    success = true;
    if (!json) return Value();
    Decoder decoder(*json, success);
    return decoder.ParseValue();
}

engine::Value JSON::JsonDecode(std::optional<std::string_view> json) {
    bool success = true;
    return JsonDecode(json, success);
}

engine::Value JSON::JsonDecode(std::span<const std::uint8_t> bytes) {
    std::string text(bytes.size(), '?');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] < 128) text[i] = static_cast<char>(bytes[i]);
    }
    return JsonDecode(std::string_view(text));
}

std::optional<std::string> JSON::JsonEncode(const engine::Value& json, bool prettyPrint, int indent) {
    Encoder encoder(prettyPrint, indent);
    if (!encoder.SerializeValue(json, std::string())) return std::nullopt;
    return encoder.Take();
}

}  // namespace Morvant::Utility
