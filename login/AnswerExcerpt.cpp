/*
 * Shortens a JSON-like text for a log and puts *** in place of the value of one named member.
 * Masked cuts the text first and then scans the excerpt from left to right, copying it as it
 * stands until a string literal equals the member's name. ReadLiteral finds and decodes literals,
 * and SkipValue finds where a value ends. Both accept a text that breaks off anywhere, since the
 * cut can fall inside a literal or an object.
 */
#include "login/AnswerExcerpt.h"

#include "platform/core/AsciiText.h"

namespace Project {
namespace {

constexpr std::string_view kMask = "***";

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The end of the excerpt: at most maxBytes, never inside a UTF-8 sequence.
std::size_t Cut(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    // The byte at the cut is the first one dropped. While it is a continuation byte, the cut moves
    // back to the start of its character: "aé" has 3 bytes, and a limit of 2 leaves only "a".
    std::size_t end = maxBytes;
    while (end > 0 && IsContinuation(text[end])) --end;
    return end;
}

// A string literal opening at `begin`: where it ends (past its closing quote, or the text's
// end) and its content with the escapes decoded (a non-ASCII \u escape as one '?').
struct Literal {
    std::size_t end;
    std::string content;
};
Literal ReadLiteral(std::string_view text, std::size_t begin) {
    Literal literal{text.size(), {}};
    std::size_t i = begin + 1;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            literal.end = i + 1;
            return literal;
        }
        if (c != '\\') {
            literal.content.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) break;
        const char escaped = text[i + 1];
        if (escaped == 'u') {
            int code = 0;
            std::size_t digits = 0;
            for (; digits < 4 && i + 2 + digits < text.size(); ++digits) {
                const int digit = HexDigit(text[i + 2 + digits]);
                if (digit < 0) break;
                code = code * 16 + digit;
            }
            literal.content.push_back(digits == 4 && code < 0x80 ? static_cast<char>(code) : '?');
            i += 2 + digits;
            continue;
        }
        // Stands for the character after the backslash: \" adds a quote without closing the
        // literal, while \n adds just the letter n.
        literal.content.push_back(escaped);
        i += 2;
    }
    return literal;
}

// Where the value opening at `begin` ends: a string, a whole object or array (counted, not
// recursed), or a bare word; the text's end for a value that runs past it.
std::size_t SkipValue(std::string_view text, std::size_t begin) {
    if (begin >= text.size()) return begin;
    const char first = text[begin];
    if (first == '"') return ReadLiteral(text, begin).end;
    if (first == '{' || first == '[') {
        std::size_t depth = 0;
        std::size_t i = begin;
        while (i < text.size()) {
            const char c = text[i];
            // Strings are skipped whole, so a bracket inside one does not change the depth.
            if (c == '"') {
                i = ReadLiteral(text, i).end;
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            // Braces and square brackets share one counter. {"a":[1,2]} goes through depths 1, 2,
            // 1 and 0 and ends after the last brace.
            if ((c == '}' || c == ']') && --depth == 0) return i + 1;
            ++i;
        }
        return text.size();
    }
    std::size_t i = begin;
    while (i < text.size() && !IsSpace(text[i]) && text[i] != ',' && text[i] != '}' && text[i] != ']') ++i;
    return i;
}

}  // namespace

std::string AnswerExcerpt::Masked(std::string_view text, std::string_view secretMember, std::size_t maxBytes) {
    const std::size_t cut = Cut(text, maxBytes);
    const std::string_view excerpt = text.substr(0, cut);
    std::string out;
    out.reserve(excerpt.size() + kMask.size() + 3);
    std::size_t i = 0;
    while (i < excerpt.size()) {
        if (excerpt[i] != '"') {
            out.push_back(excerpt[i++]);
            continue;
        }
        const Literal literal = ReadLiteral(excerpt, i);
        // Copies the raw characters, not the decoded content, so escapes appear in the output as
        // they were written.
        out.append(excerpt.substr(i, literal.end - i));
        i = literal.end;
        // With the name "token", {"token":"abc","n":1} becomes {"token":***,"n":1}. A value that
        // happens to equal the name also gets this far, but a comma or closing bracket follows it,
        // SkipValue returns the same position and nothing is masked.
        if (!engine::EqualsIgnoreCaseAscii(literal.content, secretMember)) continue;
        std::size_t value = i;
        while (value < excerpt.size() && IsSpace(excerpt[value])) ++value;
        if (value < excerpt.size() && excerpt[value] == ':') ++value;
        while (value < excerpt.size() && IsSpace(excerpt[value])) ++value;
        out.append(excerpt.substr(i, value - i));
        const std::size_t end = SkipValue(excerpt, value);
        if (end > value) out.append(kMask);
        i = end;
    }
    if (cut < text.size()) out.append("...");
    return out;
}

std::string AnswerExcerpt::ForLog(std::string_view text, std::string_view secretMember, std::size_t maxBytes) {
    // The count is the size of the whole text, so the log shows how much the excerpt left out.
    return "(" + std::to_string(text.size()) + " bytes) " + Masked(text, secretMember, maxBytes);
}

}  // namespace Project
