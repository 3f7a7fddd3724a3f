/*
 * Turns property values into JSON text and JSON text back into property maps. Serialize makes one
 * recursive pass that appends to a single string. Deserialize decodes the text to code points and
 * descends through it: NextToken reports what comes next, and ParseObject, ParseArray and
 * ParseByToken act on it, all advancing the same position. Text that ends too early throws
 * ParseError, while an unknown word where a key should stand gives a null map.
 */
#include "services/publisher/VQMiniJson.h"

#include <cstdio>

#include "foundation/text/NumberText.h"
#include "platform/text/CultureInfo.h"
#include "platform/text/Unicode.h"

namespace Com::Hollowmar::DataAcqu::Utils {

namespace {

using Morvant::Utility::DateTime;
using Morvant::Utility::NumberText;

void WriteUnit(std::string& out, char16_t unit) {
    switch (unit) {
        case u'\b': out += "\\b"; return;
        case u'\t': out += "\\t"; return;
        case u'\n': out += "\\n"; return;
        case u'\f': out += "\\f"; return;
        case u'\r': out += "\\r"; return;
        case u'"': out += "\\\""; return;
        case u'\\': out += "\\\\"; return;
        default: break;
    }
    if (unit >= 32 && unit <= 126) {
        out += static_cast<char>(unit);
        return;
    }
    // The longest result is six characters and the terminating zero, which fits the eight bytes.
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(unit));
    out += escaped;
}

void WriteString(std::string& out, std::string_view text) {
    out += '"';
    for (const char32_t c : textlib::Unicode::DecodeUtf8(text)) {
        if (c > 0xFFFF) {
            const char32_t v = c - 0x10000;
            WriteUnit(out, static_cast<char16_t>(0xD800 + (v >> 10)));
            WriteUnit(out, static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            WriteUnit(out, static_cast<char16_t>(c));
        }
    }
    out += '"';
}

std::string NumberTextOf(const PropertyNumber& number) {
    switch (number.type) {
        case NumberType::Float: {
            const double v = std::get<double>(number.value);
            if (v != v) return "null";  // no JSON form for not-a-number or infinities
            // A finite value minus itself is 0, but infinity minus infinity is not-a-number, which
            // compares unequal to 0, so both infinities end here.
            if (v - v != 0) return "null";
            return NumberText::FormatRoundTrip(static_cast<float>(v));
        }
        case NumberType::Double: {
            const double v = std::get<double>(number.value);
            if (v != v || v - v != 0) return "null";
            return NumberText::FormatRoundTrip(v);
        }
        case NumberType::Decimal: return std::get<typedjson::Decimal>(number.value).ToString();
        // A number tagged UInt64 that holds another alternative leaves the switch and is written
        // by the general reads below.
        case NumberType::UInt64: {
            if (const auto* u = std::get_if<std::uint64_t>(&number.value)) return std::to_string(*u);
            break;
        }
        default: break;
    }
    if (const auto* i = std::get_if<std::int64_t>(&number.value)) return std::to_string(*i);
    if (const auto* u = std::get_if<std::uint64_t>(&number.value)) return std::to_string(*u);
    return NumberText::FormatRoundTrip(number.ToDouble());
}

void SerializeValue(std::string& out, const PropertyValue& value, const VQMiniJson::DateFormatter& formatter) {
    if (value.IsNone()) {
        out += "null";
    } else if (const auto* text = value.Text()) {
        WriteString(out, *text);
    } else if (const auto* flag = value.Bool()) {
        out += *flag ? "true" : "false";
    } else if (const auto* list = value.List()) {
        out += '[';
        bool first = true;
        for (const PropertyValue& item : list->items) {
            if (!first) out += ',';
            first = false;
            SerializeValue(out, item, formatter);
        }
        out += ']';
    } else if (const auto* map = value.Map()) {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : *map) {
            if (!first) out += ',';
            first = false;
            WriteString(out, key);
            out += ':';
            SerializeValue(out, item, formatter);
        }
        out += '}';
    } else if (const auto* unit = value.Char()) {
        out += '"';
        WriteUnit(out, unit->unit);
        out += '"';
    } else if (const auto* number = value.Number()) {
        out += NumberTextOf(*number);
    } else if (const auto* date = value.Date()) {
        out += '"';
        // The formatter's text goes between the quotes without escaping, so it must already be
        // valid inside a JSON string. The default pattern is the one ReadDate recognises, which
        // lets dates survive a round trip.
        out += formatter ? formatter(*date) : date->ToString("yyyy-MM-dd HH:mm:ss.fff");
        out += '"';
    } else if (const auto* other = value.Other()) {
        WriteString(out, other->text);
    }
}

// Does no bounds check: the caller must make sure that at + count lies within the text, as
// ReadDate does by testing the length first. After a false return, value holds only a partial
// result.
bool Digits(std::u32string_view text, std::size_t at, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < U'0' || text[i] > U'9') return false;
        value = value * 10 + static_cast<int>(text[i] - U'0');
    }
    return true;
}

// "yyyy-MM-dd HH:mm:ss.fff" exactly.
bool ReadDate(const std::string& utf8, DateTime& date) {
    const std::u32string text = textlib::Unicode::DecodeUtf8(utf8);
    if (text.size() != 23) return false;
    static constexpr std::u32string_view kSeparators = U"--  ::.";
    static constexpr std::size_t kAt[] = {4, 7, 10, 13, 16, 19};
    for (std::size_t i = 0; i < 6; ++i)
        if (text[kAt[i]] != U"-- ::."[i]) return false;
    (void)kSeparators;
    int year, month, day, hour, minute, second, millisecond;
    if (!Digits(text, 0, 4, year) || !Digits(text, 5, 2, month) || !Digits(text, 8, 2, day) || !Digits(text, 11, 2, hour) ||
        !Digits(text, 14, 2, minute) || !Digits(text, 17, 2, second) || !Digits(text, 20, 3, millisecond))
        return false;
    // Text of the right shape but with impossible fields, such as month 13, is refused here and
    // stays a string.
    if (!DateTime::IsValid(year, month, day, hour, minute, second, millisecond)) return false;
    date = DateTime(year, month, day, hour, minute, second, millisecond);
    return true;
}

void AppendUtf8(std::string& out, char32_t c) { out += textlib::Unicode::EncodeUtf8(std::u32string_view(&c, 1)); }

}  // namespace

std::string VQMiniJson::Serialize(const PropertyValue& value, const DateFormatter& formatter) {
    std::string out;
    SerializeValue(out, value, formatter);
    return out;
}

// Absent text gives a null map. Present text must begin with the root object's brace; whatever
// follows the closing brace is not read.
PropertyMapPtr VQMiniJson::Deserialize(const std::optional<std::string>& text) {
    if (!text) return nullptr;
    return Parser::Parse(*text);
}

VQMiniJson::Parser::Parser(std::string_view text) : text_(textlib::Unicode::DecodeUtf8(text)) {}

PropertyMapPtr VQMiniJson::Parser::Parse(std::string_view text) {
    Parser parser(text);
    return parser.ParseObject();
}

// Objects and arrays share this counter, which bounds the recursion through ParseByToken and so
// the stack that nested input can use up.
void VQMiniJson::Parser::Enter() {
    if (++depth_ > kMaxDepth) throw ParseError("JSON nested deeper than " + std::to_string(kMaxDepth) + " levels");
}

PropertyMapPtr VQMiniJson::Parser::ParseObject() {
    Enter();
    auto map = NewPropertyMap();
    if (AtEnd()) throw ParseError("Unexpected end of JSON text");
    Take();  // the opening brace, unchecked
    for (;;) {
        const TOKEN token = NextToken();
        // Commas are simply skipped, so leading, repeated and trailing ones are accepted.
        if (token == TOKEN::COMMA) continue;
        if (token == TOKEN::NONE) return nullptr;
        if (token == TOKEN::CURLY_CLOSE) break;
        std::string key = ParseString();
        // NextToken only looks at a colon and leaves it in place, hence the separate Take before
        // the value is read.
        if (NextToken() != TOKEN::COLON) return nullptr;
        Take();
        map->set(key, ParseByToken(NextToken()));
    }
    --depth_;
    return map;
}

PropertyListPtr VQMiniJson::Parser::ParseArray() {
    Enter();
    auto list = NewPropertyList();
    Take();  // "["
    for (;;) {
        const TOKEN token = NextToken();
        if (token == TOKEN::COMMA) continue;
        if (token == TOKEN::NONE || token == TOKEN::COLON) return nullptr;  // a colon here would never be taken
        if (token == TOKEN::SQUARED_CLOSE) break;
        list->items.push_back(ParseByToken(token));
    }
    --depth_;
    return list;
}

// Expects the token NextToken has just returned. Strings, numbers and opening brackets are still
// unread at that point, while the words true, false and null have already been taken. Null and
// unknown words both give a default PropertyValue.
PropertyValue VQMiniJson::Parser::ParseByToken(TOKEN token) {
    switch (token) {
        case TOKEN::CURLY_OPEN: return PropertyValue(ParseObject());
        case TOKEN::SQUARED_OPEN: return PropertyValue(ParseArray());
        case TOKEN::STRING: {
            std::string text = ParseString();
            DateTime date;
            // Any string value in the exact date pattern becomes a date, even if it was meant as
            // text. Object keys come straight from ParseString and remain text.
            if (ReadDate(text, date)) return PropertyValue(date);
            return PropertyValue(std::move(text));
        }
        case TOKEN::NUMBER: return ParseNumber();
        case TOKEN::TRUE: return PropertyValue(true);
        case TOKEN::FALSE: return PropertyValue(false);
        default: return PropertyValue();
    }
}

std::string VQMiniJson::Parser::ParseString() {
    std::string out;
    if (AtEnd()) return out;
    Take();  // the opening character, whatever it is
    char16_t pendingHigh = 0;
    auto flushHigh = [&] {
        if (pendingHigh) AppendUtf8(out, 0xFFFD);
        pendingHigh = 0;
    };
    // An unclosed string also ends the loop and returns what was read; the caller's following
    // NextToken then finds the end of the text and throws.
    while (!AtEnd()) {
        const char32_t c = Take();
        if (c == U'"') break;
        if (c != U'\\') {
            flushHigh();
            AppendUtf8(out, c);
            continue;
        }
        if (AtEnd()) break;
        const char32_t escaped = Take();
        char32_t plain = 0;
        switch (escaped) {
            case U'"': case U'\\': case U'/': plain = escaped; break;
            case U'b': plain = U'\b'; break;
            case U'f': plain = U'\f'; break;
            case U'n': plain = U'\n'; break;
            case U'r': plain = U'\r'; break;
            case U't': plain = U'\t'; break;
            case U'u': {
                if (text_.size() - position_ < 4) throw ParseError("Bad \\u escape in JSON text");
                unsigned unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const char32_t h = Take();
                    unit <<= 4;
                    if (h >= U'0' && h <= U'9') unit |= h - U'0';
                    else if (h >= U'a' && h <= U'f') unit |= h - U'a' + 10;
                    else if (h >= U'A' && h <= U'F') unit |= h - U'A' + 10;
                    else throw ParseError("Bad \\u escape in JSON text");
                }
                if (unit >= 0xDC00 && unit <= 0xDFFF && pendingHigh) {
                    AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(pendingHigh) - 0xD800) << 10) + (unit - 0xDC00));
                    pendingHigh = 0;
                } else if (unit >= 0xD800 && unit <= 0xDBFF) {
                    flushHigh();
                    pendingHigh = static_cast<char16_t>(unit);
                } else {
                    flushHigh();
                    AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
                }
                continue;
            }
            default: continue;  // dropped with its backslash
        }
        flushHigh();
        AppendUtf8(out, plain);
    }
    flushHigh();
    return out;
}

PropertyValue VQMiniJson::Parser::ParseNumber() {
    const std::string word = textlib::Unicode::EncodeUtf8(NextWord());
    const auto& invariant = textlib::CultureInfo::InvariantCulture();
    // The spelling decides the type: 10 gives an integer, 1e1 a double. An integer that cannot be
    // parsed becomes 0 instead of raising an error.
    if (word.find_first_of(".Ee") == std::string::npos) {
        std::int64_t integer = 0;
        if (!textlib::NumberParser::TryParseInt64(word, textlib::NumberStyles::Any, invariant, integer)) integer = 0;
        return PropertyValue(integer);
    }
    double number = 0;
    if (textlib::NumberParser::TryParseDouble(word, textlib::NumberStyles::Any, invariant, number)) return PropertyValue(number);
    // Tried only once the invariant reading has failed, so 1.5 is settled above as one and a half.
    if (textlib::NumberParser::TryParseDouble(word, textlib::NumberStyles::Any, textlib::CultureInfo::GetCultureInfo("es-ES"), number))
        return PropertyValue(number);
    return PropertyValue(0.0);
}

void VQMiniJson::Parser::EatWhitespace() {
    while (!AtEnd() && textlib::Unicode::IsWhiteSpace(Peek())) ++position_;
}

// Leaves the character that ended the word unread, so the next NextToken still sees a comma or
// bracket there. The result is empty when the current character already ends a word.
std::u32string VQMiniJson::Parser::NextWord() {
    std::u32string word;
    while (!AtEnd() && !textlib::Unicode::IsWhiteSpace(Peek()) && WORD_BREAK.find(Peek()) == std::u32string_view::npos)
        word += Take();
    return word;
}

// Takes commas, closing brackets and bare words, but leaves quotes, colons, opening brackets and
// numbers for the method that reads them. Changing which tokens are taken means changing the
// matching Take calls in the parse methods.
VQMiniJson::Parser::TOKEN VQMiniJson::Parser::NextToken() {
    EatWhitespace();
    if (AtEnd()) throw ParseError("Unexpected end of JSON text");
    const char32_t c = Peek();
    switch (c) {
        case U'"': return TOKEN::STRING;
        case U',': ++position_; return TOKEN::COMMA;
        case U':': return TOKEN::COLON;
        case U'[': return TOKEN::SQUARED_OPEN;
        case U']': ++position_; return TOKEN::SQUARED_CLOSE;
        case U'{': return TOKEN::CURLY_OPEN;
        case U'}': ++position_; return TOKEN::CURLY_CLOSE;
        default: break;
    }
    // The first character alone marks a number, and it stays unread so that ParseNumber gets the
    // whole word. A leading plus sign or point does not count and ends up as NONE.
    if (c == U'-' || (c >= U'0' && c <= U'9')) return TOKEN::NUMBER;
    const std::u32string word = NextWord();
    if (word == U"false") return TOKEN::FALSE;
    if (word == U"true") return TOKEN::TRUE;
    if (word == U"null") return TOKEN::NULL_;
    return TOKEN::NONE;
}

}  // namespace Com::Hollowmar::DataAcqu::Utils
