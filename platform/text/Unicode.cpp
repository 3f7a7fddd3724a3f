/*
 * Classifies code points by a table and fixed ranges, and converts whole texts between UTF-8 and
 * code points through the engine's single-character functions.
 */
#include "platform/text/Unicode.h"

#include <algorithm>
#include <iterator>

#include "platform/core/Utf8.h"

namespace textlib {
namespace {

// First code point of each run of ten decimal digits (general category Nd).
constexpr char32_t kDigitZeros[] = {
    0x0030,  0x0660,  0x06F0,  0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,  0x0B66,  0x0BE6,  0x0C66,  0x0CE6,
    0x0D66,  0x0DE6,  0x0E50,  0x0ED0,  0x0F20,  0x1040,  0x1090,  0x17E0,  0x1810,  0x1946,  0x19D0,  0x1A80,
    0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,  0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,
    0xFF10,  0x104A0, 0x10D30, 0x11066, 0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0,
    0x11730, 0x118E0, 0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8, 0x1D7E2,
    0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E950, 0x1FBF0,
};

}  // namespace

int Unicode::DigitValue(char32_t c) noexcept {
    // Finds the first run that starts after c, so the run before it is the only one that can hold
    // c. The table must stay in ascending order for this. For 0x0663 that run starts at 0x0660,
    // giving 3; for 'A' it starts at 0x30, and the distance of 17 gives -1.
    const auto* after = std::upper_bound(std::begin(kDigitZeros), std::end(kDigitZeros), c);
    if (after == std::begin(kDigitZeros)) return -1;
    const char32_t zero = *(after - 1);
    return c - zero < 10 ? static_cast<int>(c - zero) : -1;
}

bool Unicode::IsDecimalDigit(char32_t c) noexcept { return DigitValue(c) >= 0; }

bool Unicode::IsWhiteSpace(char32_t c) noexcept {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::u32string Unicode::DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    // The loop has no step of its own and relies on Decode to move pos forward.
    for (std::size_t pos = 0; pos < text.size();) out.push_back(engine::utf8::Decode(text, pos));
    return out;
}

std::string Unicode::EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) engine::utf8::Append(out, c);
    return out;
}

}  // namespace textlib
