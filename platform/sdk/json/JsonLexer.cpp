/*
 * Splits JSON text into tokens with a single cursor, at_, that moves only forward. PeekToken
 * classifies the next token from its first characters, and the reading methods rely on that answer
 * to pick a string, number, literal or punctuation path. Whether tokens come in a sensible order
 * is left to the caller, who can demand a kind through ReadToken. Errors leave through Fail as
 * exceptions.
 */
#include "platform/sdk/json/JsonLexer.h"

#include "platform/sdk/json/JsonException.h"
#include "platform/text/Unicode.h"

namespace typedjson {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The -1 for other characters lets the escape reader reject them before shifting the digit in.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

const char* TokenName(JsonToken token) noexcept {
    switch (token) {
        case JsonToken::End: return "end";
        case JsonToken::Null: return "null";
        case JsonToken::True: return "true";
        case JsonToken::False: return "false";
        case JsonToken::Number: return "number";
        case JsonToken::String: return "string";
        case JsonToken::BeginArray: return "[";
        case JsonToken::EndArray: return "]";
        case JsonToken::BeginObject: return "{";
        case JsonToken::EndObject: return "}";
        case JsonToken::Colon: return ":";
        case JsonToken::Comma: return ",";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "?";
}

void JsonLexer::Fail(const std::string& what) const {
    // The offset counts bytes and is the cursor's place at the time of failure. Checks made after
    // a character was taken, as in ReadString, therefore report the position just behind it.
    throw JsonException("JSON: " + what + " at offset " + std::to_string(at_));
}

void JsonLexer::SkipWhiteSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) ++at_;
}

// Moves the cursor over white space but not into the token, so repeated peeks give the same
// answer.
JsonToken JsonLexer::PeekToken() {
    SkipWhiteSpace();
    if (at_ >= text_.size()) return JsonToken::End;
    const char c = text_[at_];
    switch (c) {
        case '{': return JsonToken::BeginObject;
        case '}': return JsonToken::EndObject;
        case '[': return JsonToken::BeginArray;
        case ']': return JsonToken::EndArray;
        case ':': return JsonToken::Colon;
        case ',': return JsonToken::Comma;
        case '"': return JsonToken::String;
        default: break;
    }
    // A leading '+' or '.' is not a JSON number start and falls through to the error at the end.
    if (c == '-' || IsDigit(c)) return JsonToken::Number;
    const std::string_view rest = text_.substr(at_);
    // Literals are lowercase and matched by prefix: "nullx" gives Null here, and the leftover 'x'
    // fails at the next peek.
    if (rest.starts_with("null")) return JsonToken::Null;
    if (rest.starts_with("true")) return JsonToken::True;
    if (rest.starts_with("false")) return JsonToken::False;
    Fail(std::string("unexpected character '") + c + "'");
}

std::string JsonLexer::ReadToken(JsonToken expected) {
    const JsonToken next = PeekToken();
    // The mismatch is raised before anything is consumed, so the reported offset is where the
    // unexpected token starts.
    if (next != expected) Fail(std::string("expected ") + TokenName(expected) + " but found " + TokenName(next));
    JsonToken type;
    return ReadNextToken(type);
}

std::string JsonLexer::ReadNextToken(JsonToken& type) {
    type = PeekToken();
    switch (type) {
        // The text alone is ambiguous: the end and an empty string both give empty text, and the
        // literal null reads like the string "null". Callers have to look at type.
        case JsonToken::End: return {};
        case JsonToken::String: return ReadString();
        case JsonToken::Number: return ReadNumber();
        case JsonToken::Null: at_ += 4; return "null";
        case JsonToken::True: at_ += 4; return "true";
        case JsonToken::False: at_ += 5; return "false";
        default: return std::string(1, text_[at_++]);
    }
}

// Expects the cursor on the opening quote. Returns the decoded content without quotes and leaves
// the cursor behind the closing one.
std::string JsonLexer::ReadString() {
    std::string out;
    ++at_;  // the opening quote
    while (true) {
        if (at_ >= text_.size()) Fail("unterminated string");
        const char c = text_[at_++];
        if (c == '"') return out;
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be
        // taken for control characters. As it is, they are copied through one by one.
        if (static_cast<unsigned char>(c) < 0x20) Fail("control character in a string");
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (at_ >= text_.size()) Fail("unterminated escape");
        const char e = text_[at_++];
        switch (e) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case '/': out.push_back('/'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'u': {
                auto readUnit = [this]() -> char32_t {
                    // The cursor never passes the end of the text, so this unsigned subtraction
                    // cannot wrap around.
                    if (text_.size() - at_ < 4) Fail("short \\u escape");
                    char32_t unit = 0;
                    for (int i = 0; i < 4; ++i) {
                        const int digit = HexValue(text_[at_++]);
                        if (digit < 0) Fail("bad \\u escape");
                        // Each hex digit adds four bits, highest first: "00e9" ends as 0xE9.
                        unit = (unit << 4) | static_cast<char32_t>(digit);
                    }
                    return unit;
                };
                char32_t unit = readUnit();
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    if (text_.substr(at_, 2) != "\\u") Fail("lone surrogate");
                    at_ += 2;
                    const char32_t low = readUnit();
                    if (low < 0xDC00 || low > 0xDFFF) Fail("lone surrogate");
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    Fail("lone surrogate");
                }
                out += textlib::Unicode::EncodeUtf8(std::u32string_view(&unit, 1));
                break;
            }
            default: Fail(std::string("bad escape '\\") + e + "'");
        }
    }
}

// Checks the JSON number form and returns the text unconverted, so no digits are lost and the
// target type decides later about range and precision.
std::string JsonLexer::ReadNumber() {
    const std::size_t start = at_;
    if (text_[at_] == '-') ++at_;
    if (at_ >= text_.size() || !IsDigit(text_[at_])) Fail("bad number");
    // A leading zero stands alone: "012" yields "0" and leaves "12" as the next token.
    if (text_[at_] == '0') {
        ++at_;
    } else {
        while (at_ < text_.size() && IsDigit(text_[at_])) ++at_;
    }
    if (at_ < text_.size() && text_[at_] == '.') {
        ++at_;
        // A point needs a digit behind it, so "1." and "1.e5" fail.
        if (at_ >= text_.size() || !IsDigit(text_[at_])) Fail("bad number");
        while (at_ < text_.size() && IsDigit(text_[at_])) ++at_;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
        ++at_;
        if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
        // An exponent mark needs digits too, with or without a sign: "1e" and "1e+" fail here.
        if (at_ >= text_.size() || !IsDigit(text_[at_])) Fail("bad number");
        while (at_ < text_.size() && IsDigit(text_[at_])) ++at_;
    }
    return std::string(text_.substr(start, at_ - start));
}

}  // namespace typedjson
