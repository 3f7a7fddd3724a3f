#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/GUIContent.h"
#include "platform/ui/RectOffset.h"

namespace ui {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Where a content's image sits against its text.
enum class ImagePosition { ImageLeft, ImageAbove, ImageOnly, TextOnly };

// The look of a style in one state.
struct GUIStyleState {
    glm::vec4 textColor{0.9f, 0.9f, 0.9f, 1.0f};
};

// How an immediate-mode control looks and how much room it takes. A style is a value: a copy
// is independent, while the skin's own styles are shared by every control drawn with them.
struct GUIStyle {
    static constexpr int kDefaultFontSize = 13;

    std::string name;
    GUIStyleState normal;
    int fontSize = 0;  // 0: kDefaultFontSize
    TextAnchor alignment = TextAnchor::UpperLeft;
    ImagePosition imagePosition = ImagePosition::ImageLeft;
    RectOffset border;
    RectOffset overflow;
    RectOffset padding;
    RectOffset margin;
    float fixedWidth = 0.0f;   // 0: from the content
    float fixedHeight = 0.0f;  // 0: from the content
    bool stretchWidth = true;
    bool stretchHeight = false;

    [[nodiscard]] int effectiveFontSize() const noexcept { return fontSize > 0 ? fontSize : kDefaultFontSize; }
    // The size the content needs in this style: its text (headless text metrics) and image
    // placed as imagePosition says, plus the padding; a fixed width or height replaces that side.
    [[nodiscard]] glm::vec2 CalcSize(const GUIContent& content) const;
    // The height the content needs at a width (text does not wrap, so the width is not used).
    [[nodiscard]] float CalcHeight(const GUIContent& content, float width) const;
};

}  // namespace ui
