/*
 * Measures UTF-8 text without a real font by decoding it one code point at a time and adding a
 * fixed advance for each. The result is the widest line by the number of lines, so empty text has
 * no width but is still one line high.
 */
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cstdint>

namespace ui {
namespace {

bool IsWide(uint32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

}  // namespace

glm::vec2 TextMetrics::Measure(std::string_view utf8, float fontSize) {
    float widest = 0.0f;
    float line = 0.0f;
    int lines = 1;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask strips the length bits of the lead byte. For the bytes C3 A9, 0xC3 & 0x1F gives
        // 3, and the loop below makes it (3 << 6) | 0x29 = 0xE9.
        uint32_t cp = length == 1 ? c : c & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        i += static_cast<std::size_t>(length);
        if (cp == '\n') {
            widest = std::max(widest, line);
            line = 0.0f;
            ++lines;
            continue;
        }
        if (cp == '\r') continue;
        line += IsWide(cp) ? fontSize : fontSize * 0.5f;
    }
    // The last line has no "\n" to record it, so it is compared here. "ab\nc" at size 10 gives 10
    // by 20.
    return {std::max(widest, line), static_cast<float>(lines) * fontSize};
}

}  // namespace ui
