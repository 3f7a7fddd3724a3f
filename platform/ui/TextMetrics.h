#pragma once

#include <string_view>

#include <glm/vec2.hpp>

namespace ui {

// The headless platform's text measure: every code point advances half the font size, wide
// (East Asian) ones the full size; a line is the font size high. Lines split at "\n".
class TextMetrics {
public:
    [[nodiscard]] static glm::vec2 Measure(std::string_view utf8, float fontSize);
};

}  // namespace ui
