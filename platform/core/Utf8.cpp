#include "platform/core/Utf8.h"

#include <cstdint>
#include <cstring>

namespace engine::utf8 {

char32_t Decode(std::string_view text, std::size_t& pos) noexcept {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead < 0xE0) {
        length = 2, codePoint = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3, codePoint = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4, codePoint = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    if (pos + length > text.size()) {
        ++pos;
        return kReplacement;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += length;
    return codePoint;
}

void Append(std::string& out, char32_t codePoint) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(Write(bytes, codePoint) - bytes));
}

namespace {

// Bytes below 0x80 from `pos`, eight at a time.
std::size_t AsciiRun(std::string_view text, std::size_t pos) noexcept {
    std::size_t i = pos;
    while (i + 8 <= text.size()) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if ((word & 0x8080808080808080ULL) != 0) break;
        i += 8;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    return i - pos;
}

// Decodes the code point at `pos`; false for a byte that starts no well-formed sequence.
bool DecodeWellFormed(std::string_view text, std::size_t& pos) noexcept {
    const std::size_t start = pos;
    // A bad sequence advances one byte; U+FFFD written out takes three.
    return Decode(text, pos) != kReplacement || pos - start == 3;
}

}  // namespace

bool IsValid(std::string_view text) noexcept {
    std::size_t pos = 0;
    while (pos < text.size()) {
        pos += AsciiRun(text, pos);
        if (pos < text.size() && !DecodeWellFormed(text, pos)) return false;
    }
    return true;
}

std::string Repaired(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        if (DecodeWellFormed(text, pos)) out.append(text.substr(start, pos - start));
        else Append(out, kReplacement);
    }
    return out;
}

std::size_t Utf16Length(std::string_view text, std::size_t limit) noexcept {
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < text.size() && units < limit) units += Decode(text, pos) > 0xFFFF ? 2 : 1;
    return units;
}

}  // namespace engine::utf8
