#pragma once

namespace ui {

class ILayoutElement;
class RectTransform;

// The layout sizes of a rectangle as its layout elements answer them: the enabled elements
// with the highest priority that give an answer of 0 or more; the default otherwise
// (0 for minimum and preferred, 0 for flexible). Preferred is never below minimum.
class LayoutUtility {
public:
    [[nodiscard]] static float GetMinWidth(const RectTransform& rect);
    [[nodiscard]] static float GetPreferredWidth(const RectTransform& rect);
    [[nodiscard]] static float GetFlexibleWidth(const RectTransform& rect);
    [[nodiscard]] static float GetMinHeight(const RectTransform& rect);
    [[nodiscard]] static float GetPreferredHeight(const RectTransform& rect);
    [[nodiscard]] static float GetFlexibleHeight(const RectTransform& rect);
    // The answer of the winning element, or `defaultValue`.
    [[nodiscard]] static float GetLayoutProperty(const RectTransform& rect, float (*property)(const ILayoutElement&),
                                                 float defaultValue);
};

}  // namespace ui
