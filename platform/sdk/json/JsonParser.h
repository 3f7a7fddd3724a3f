#pragma once

#include <string_view>

#include "platform/sdk/json/JsonLexer.h"

namespace typedjson {

class JsonFormatterResolver;

// The reading side of one deserialization: the lexer over the text, the resolver that gives
// the formatter of every type met, and a guard against too deep nesting.
class JsonParser {
public:
    static constexpr int kMaxDepth = 128;

    JsonParser(std::string_view text, const JsonFormatterResolver& resolver) : lexer_(text), resolver_(resolver) {}

    [[nodiscard]] JsonLexer& lexer() noexcept { return lexer_; }
    [[nodiscard]] const JsonFormatterResolver& resolver() const noexcept { return resolver_; }
    // A value of type T through its formatter (defined with JsonFormatterResolver).
    template <class T>
    T Read();
    // Consumes one value of any shape.
    void SkipValue();

    // Counts one level of nesting while it lives; throws JsonException past kMaxDepth.
    class Nesting {
    public:
        explicit Nesting(JsonParser& parser);
        ~Nesting() { --parser_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        JsonParser& parser_;
    };

private:
    JsonLexer lexer_;
    const JsonFormatterResolver& resolver_;
    int depth_ = 0;
};

}  // namespace typedjson
