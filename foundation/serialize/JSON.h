#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace Morvant::Utility {

// The program's own lenient JSON reader and writer over engine::Value: objects are tables,
// arrays lists, numbers int32 / int64 / float / double, null is absent. Text is UTF-8; \u escapes
// name 16-bit characters both ways (a character beyond them is written as two escapes). A byte
// outside well-formed UTF-8 reads and writes as U+FFFD, so encoding a decoded tree and decoding
// it again gives the same tree.
class JSON {
public:
    static constexpr int TOKEN_NONE = 0;
    static constexpr int TOKEN_CURLY_OPEN = 1;
    static constexpr int TOKEN_CURLY_CLOSE = 2;
    static constexpr int TOKEN_SQUARED_OPEN = 3;
    static constexpr int TOKEN_SQUARED_CLOSE = 4;
    static constexpr int TOKEN_COLON = 5;
    static constexpr int TOKEN_COMMA = 6;
    static constexpr int TOKEN_STRING = 7;
    static constexpr int TOKEN_NUMBER = 8;
    static constexpr int TOKEN_TRUE = 9;
    static constexpr int TOKEN_FALSE = 10;
    static constexpr int TOKEN_NULL = 11;
    static constexpr std::size_t BUILDER_CAPACITY = 2000;
    // Objects and arrays nested deeper than this fail the decode instead of exhausting the stack.
    static constexpr int MAX_DEPTH = 512;

    // Decodes `json`; `success` is set true first and false on a syntax error. Text after the
    // first complete value is ignored. An absent text gives an absent value with success true.
    // A high-low pair of surrogate escapes names one character beyond U+FFFF; throws FormatError
    // when a \u escape names a lone surrogate (D800-DFFF).
    static engine::Value JsonDecode(std::optional<std::string_view> json, bool& success);
    static engine::Value JsonDecode(std::optional<std::string_view> json);
    // The bytes read as ASCII (every byte above 127 becomes '?'), then decoded.
    static engine::Value JsonDecode(std::span<const std::uint8_t> bytes);

    // The text of `json`, or nothing when the tree holds a value that cannot be written
    // (an object reference, a non-finite number) or nests deeper than MAX_DEPTH (as a tree that
    // contains itself does). Pretty output indents by `indent` blanks.
    static std::optional<std::string> JsonEncode(const engine::Value& json, bool prettyPrint = false,
                                                 int indent = 4);
};

}  // namespace Morvant::Utility
