/*
 * Converts the two extreme corners of a screen area into the parent's local space and stores them
 * as offsets from the parent's own corners. Both conversions finish before the first write, so a
 * failure leaves the rectangle as it was.
 */
#include "ui/RectTransformExtensions.h"

#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

namespace Tessel {

void RectTransformExtensions::FitScreenArea(ui::RectTransform& self, const render::Rect& rect) {
    ui::RectTransform* parent = self.parentRect();
    const ui::Canvas* canvas = ui::Canvas::FindInParents(self.transform(), true);
    if (!parent || !canvas) return;
    const render::Camera* camera = canvas->renderingCamera();
    glm::vec2 localMin;
    glm::vec2 localMax;
    if (!ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parent, rect.min(), camera, localMin) ||
        !ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parent, rect.max(), camera, localMax))
        return;
    const render::Rect area = parent->rect();
    self.SetAnchorMin({0.0f, 0.0f});
    self.SetAnchorMax({1.0f, 1.0f});
    // If the parent spans -500 to 500 in x and the area converts to -460 to 500, the offsets are
    // 40 on the left and 0 on the right.
    self.SetOffsetMin(localMin - area.min());
    self.SetOffsetMax(localMax - area.max());
}

}  // namespace Tessel
