#include "foundation/text/StringExtension.h"

#include <cstdint>

#include "platform/core/Utf8.h"

namespace Morvant::Utility {

namespace {

// Latin Extended-A pairs: upper case on even code points in these ranges, on odd ones in the others.
bool LatinExtendedUpperIsEven(char32_t cp) { return (cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177); }
bool InLatinExtendedPairs(char32_t cp) {
    return (cp >= 0x100 && cp <= 0x137 && cp != 0x130 && cp != 0x131) || (cp >= 0x139 && cp <= 0x148) ||
           (cp >= 0x14A && cp <= 0x177) || (cp >= 0x179 && cp <= 0x17E);
}

char32_t ToLowerSimple(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 0x20;
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 0x20;
    if (cp == 0x178) return 0xFF;
    if (InLatinExtendedPairs(cp)) {
        bool upper = LatinExtendedUpperIsEven(cp) ? cp % 2 == 0 : cp % 2 == 1;
        return upper ? cp + 1 : cp;
    }
    if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) return cp + 0x20;
    if (cp >= 0x410 && cp <= 0x42F) return cp + 0x20;
    if (cp >= 0x400 && cp <= 0x40F) return cp + 0x50;
    return cp;
}

char32_t ToUpperSimple(char32_t cp) {
    if (cp >= 'a' && cp <= 'z') return cp - 0x20;
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;
    if (cp == 0xFF) return 0x178;
    if (InLatinExtendedPairs(cp)) {
        bool upper = LatinExtendedUpperIsEven(cp) ? cp % 2 == 0 : cp % 2 == 1;
        return upper ? cp : cp - 1;
    }
    if (cp >= 0x3B1 && cp <= 0x3C9 && cp != 0x3C2) return cp - 0x20;
    if (cp >= 0x430 && cp <= 0x44F) return cp - 0x20;
    if (cp >= 0x450 && cp <= 0x45F) return cp - 0x50;
    return cp;
}

// A letter already in the wanted case maps to itself, so mapping the first code point
// covers both the "unchanged" and the "changed" case.
std::string MapFirst(std::string_view text, char32_t (*map)(char32_t)) {
    if (text.empty()) return {};
    size_t length = 0;
    const char32_t first = engine::utf8::Decode(text, length);
    const char32_t mapped = map(first);
    if (mapped == first) return std::string(text);
    std::string out;
    engine::utf8::Append(out, mapped);
    out.append(text.substr(length));
    return out;
}

}  // namespace

std::string StringExtension::ToCamelCase(std::string_view pascalCase) { return MapFirst(pascalCase, ToLowerSimple); }

std::string StringExtension::ToPascalCase(std::string_view camelCase) { return MapFirst(camelCase, ToUpperSimple); }

}  // namespace Morvant::Utility
