/*
 * Fills in the default control styles and looks them up by name.
 */
#include "platform/ui/GUISkin.h"

#include "platform/core/AsciiText.h"

namespace ui {
namespace {

GUIStyle MakeStyle(const char* name, RectOffset padding, RectOffset margin, TextAnchor alignment) {
    GUIStyle style;
    style.name = name;
    style.padding = padding;
    style.margin = margin;
    style.alignment = alignment;
    return style;
}

}  // namespace

GUISkin::GUISkin()
    : box_(MakeStyle("box", {4, 4, 4, 4}, {4, 4, 4, 4}, TextAnchor::UpperCenter)),
      label_(MakeStyle("label", {2, 2, 1, 2}, {4, 4, 2, 2}, TextAnchor::UpperLeft)),
      button_(MakeStyle("button", {6, 6, 3, 3}, {4, 4, 3, 3}, TextAnchor::MiddleCenter)),
      textField_(MakeStyle("textfield", {3, 3, 3, 3}, {4, 4, 2, 2}, TextAnchor::UpperLeft)),
      toggle_(MakeStyle("toggle", {15, 0, 3, 0}, {4, 4, 2, 2}, TextAnchor::UpperLeft)),
      scrollView_(MakeStyle("scrollview", {}, {}, TextAnchor::UpperLeft)),
      horizontalScrollbar_(MakeStyle("horizontalscrollbar", {}, {}, TextAnchor::UpperLeft)),
      verticalScrollbar_(MakeStyle("verticalscrollbar", {}, {}, TextAnchor::UpperLeft)) {
    // Border and overflow play no part in CalcSize, so they do not change the room a control
    // takes.
    box_.border = button_.border = textField_.border = {6, 6, 6, 6};
    toggle_.border = {14, 0, 14, 0};
    toggle_.overflow = {-1, 0, -4, 0};
    // Only the thickness is fixed. GUILayoutUtility::EndOwner passes both values to the layout,
    // where a vertical bar leaves 85 of a 100 wide scroll view for the content.
    horizontalScrollbar_.fixedHeight = 15.0f;
    verticalScrollbar_.fixedWidth = 15.0f;
    scrollView_.stretchHeight = true;
}

// Compares the current names, so renaming a style through its accessor changes what is found. The
// scrollbar styles can be found too. The pointer leads into this skin and must not outlive it.
GUIStyle* GUISkin::FindStyle(std::string_view name) noexcept {
    for (GUIStyle* style : {&box_, &label_, &button_, &textField_, &toggle_, &scrollView_, &horizontalScrollbar_, &verticalScrollbar_})
        if (engine::EqualsIgnoreCaseAscii(style->name, name)) return style;
    return nullptr;
}

}  // namespace ui
