#pragma once

#include <string>
#include <string_view>

namespace Morvant::Utility {

// Case helpers for identifiers. The first character (a UTF-8 code point) is mapped with the
// invariant simple case mapping of Latin, Greek and Cyrillic letters; the rest is kept.
class StringExtension {
public:
    // Unchanged when empty or starting with a lower-case letter; else the first character lowered.
    [[nodiscard]] static std::string ToCamelCase(std::string_view pascalCase);
    // Unchanged when empty or starting with an upper-case letter; else the first character raised.
    [[nodiscard]] static std::string ToPascalCase(std::string_view camelCase);
};

}  // namespace Morvant::Utility
