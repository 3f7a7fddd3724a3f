/*
 * Measures how much room content takes in a style, which is where the automatic layout of a
 * control starts.
 */
#include "platform/ui/GUIStyle.h"

#include <algorithm>

#include "platform/ui/TextMetrics.h"

namespace ui {

// Fixed sizes are applied last and so include the padding. Text of 40 by 13 left of a 16 by 16
// image gives 56 by 16; padding totals of 12 and 6 make it 68 by 22, and a fixedWidth of 100 then
// gives 100 by 22.
glm::vec2 GUIStyle::CalcSize(const GUIContent& content) const {
    const glm::vec2 text = content.text.empty() ? glm::vec2(0.0f)
                                                : TextMetrics::Measure(content.text, static_cast<float>(effectiveFontSize()));
    const glm::vec2 image = content.image ? glm::vec2(static_cast<float>(content.image->width), static_cast<float>(content.image->height))
                                          : glm::vec2(0.0f);
    glm::vec2 size(0.0f);
    switch (imagePosition) {
        case ImagePosition::ImageLeft: size = {text.x + image.x, std::max(text.y, image.y)}; break;
        case ImagePosition::ImageAbove: size = {std::max(text.x, image.x), text.y + image.y}; break;
        case ImagePosition::ImageOnly: size = image; break;
        case ImagePosition::TextOnly: size = text; break;
    }
    size += glm::vec2(static_cast<float>(padding.horizontal()), static_cast<float>(padding.vertical()));
    if (fixedWidth > 0.0f) size.x = fixedWidth;
    if (fixedHeight > 0.0f) size.y = fixedHeight;
    return size;
}

float GUIStyle::CalcHeight(const GUIContent& content, float width) const {
    (void)width;
    return CalcSize(content).y;
}

}  // namespace ui
