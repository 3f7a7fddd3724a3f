/*
 * Asks the enabled layout elements on a rectangle's object one size question and picks one answer
 * by priority. The public getters each pass a small accessor to the shared search, and the
 * preferred sizes are then raised to the minimum.
 */
#include "platform/ui/LayoutUtility.h"

#include <algorithm>
#include <climits>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/LayoutInterfaces.h"
#include "platform/ui/RectTransform.h"

namespace ui {

float LayoutUtility::GetLayoutProperty(const RectTransform& rect, float (*property)(const ILayoutElement&), float defaultValue) {
    float value = defaultValue;
    // Starts below ordinary priorities, so the first usable answer replaces the default instead of
    // being compared with it.
    int best = INT_MIN;
    for (ILayoutElement* element : rect.GetComponents<ILayoutElement>()) {
        if (auto* b = dynamic_cast<engine::Behaviour*>(element); b && !b->isActiveAndEnabled()) continue;
        const int priority = element->layoutPriority();
        const float answer = property(*element);
        // A negative answer doesn't raise the best priority, so lower priorities still count.
        // Answers 50 (priority 0), -1, 30 and 40 (priority 1) give 50, skip, 30, then 40, because
        // equals take the larger.
        if (answer < 0.0f || priority < best) continue;
        value = priority > best ? answer : std::max(value, answer);
        best = priority;
    }
    return value;
}

float LayoutUtility::GetMinWidth(const RectTransform& rect) {
    return GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f);
}
float LayoutUtility::GetPreferredWidth(const RectTransform& rect) {
    // A minimum of 80 with a preferred width of 50 gives 80.
    return std::max(GetMinWidth(rect), GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f));
}
float LayoutUtility::GetFlexibleWidth(const RectTransform& rect) {
    return GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f);
}
float LayoutUtility::GetMinHeight(const RectTransform& rect) {
    return GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}
float LayoutUtility::GetPreferredHeight(const RectTransform& rect) {
    return std::max(GetMinHeight(rect), GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f));
}
float LayoutUtility::GetFlexibleHeight(const RectTransform& rect) {
    return GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

}  // namespace ui
