#pragma once

#include <string_view>

#include "platform/ui/GUIStyle.h"

namespace ui {

// The styles immediate-mode controls use when no style is given. GUI::skin() is the current one;
// its styles are shared, so a change made through it shows on every later control.
class GUISkin {
public:
    // The platform's default look.
    GUISkin();

    GUIStyle& box() noexcept { return box_; }
    GUIStyle& label() noexcept { return label_; }
    GUIStyle& button() noexcept { return button_; }
    GUIStyle& textField() noexcept { return textField_; }
    GUIStyle& toggle() noexcept { return toggle_; }
    GUIStyle& scrollView() noexcept { return scrollView_; }
    GUIStyle& horizontalScrollbar() noexcept { return horizontalScrollbar_; }
    GUIStyle& verticalScrollbar() noexcept { return verticalScrollbar_; }
    // A style by its name ("box", "label", "button", "textfield", "toggle", "scrollview";
    // case-insensitive); null for another name.
    [[nodiscard]] GUIStyle* FindStyle(std::string_view name) noexcept;

private:
    GUIStyle box_, label_, button_, textField_, toggle_, scrollView_, horizontalScrollbar_, verticalScrollbar_;
};

}  // namespace ui
