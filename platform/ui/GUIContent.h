#pragma once

#include <string>

#include "platform/render/Texture.h"

namespace ui {

// What an immediate-mode control shows: a text, an image, or both, and a tooltip.
struct GUIContent {
    std::string text;
    render::TexturePtr image;
    std::string tooltip;

    GUIContent() = default;
    // Texts convert implicitly, so controls take a plain text where they take content.
    GUIContent(std::string text) : text(std::move(text)) {}
    GUIContent(const char* text) : text(text ? text : "") {}
    GUIContent(std::string text, render::TexturePtr image, std::string tooltip = {})
        : text(std::move(text)), image(std::move(image)), tooltip(std::move(tooltip)) {}
};

}  // namespace ui
