/*
 * Works out how canvases nest and fits a root canvas to the screen or to its camera's view. The
 * nesting queries climb the parent chain through FindInParents. UpdateLayout settles the scale
 * factor first, then sizes the rectangle in canvas units, and last places and scales the transform
 * so that the result covers the pixels or the view.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/RectTransform.h"

namespace ui {

RectTransform* Canvas::rectTransform() const { return RectTransform::Of(transform()); }

// Starts at the given transform itself and returns the nearest match, or null for a null start. An
// inactive object is skipped but the climb goes on above it. With includeInactive, disabled
// canvases count too.
Canvas* Canvas::FindInParents(const engine::Transform* transform, bool includeInactive) {
    for (const engine::Transform* t = transform; t; t = t->parent()) {
        const engine::GameObject* go = t->gameObject();
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (Canvas* canvas : go->GetComponents<Canvas>())
            if (includeInactive || canvas->enabled()) return canvas;
    }
    return nullptr;
}

// The search starts at the parent, since starting here would find this canvas itself. A disabled
// canvas above still makes this one nested.
bool Canvas::isRootCanvas() const { return !transform()->parent() || !FindInParents(transform()->parent(), true); }

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    while (engine::Transform* parent = root->transform()->parent()) {
        Canvas* above = FindInParents(parent, true);
        if (!above) break;
        root = above;
    }
    return root;
}

render::Camera* Canvas::renderingCamera() const {
    const Canvas* root = rootCanvas();
    // The root's mode decides, whatever mode a nested canvas holds.
    return root->renderMode_ == RenderMode::ScreenSpaceOverlay ? nullptr : root->worldCamera();
}

// Climbs until a canvas overrides sorting or is the root. Under a root with order 5, a nested
// canvas with order 3 reports 5, or 3 if it overrides.
int32_t Canvas::effectiveSortingOrder() const {
    if (overrideSorting_ || isRootCanvas()) return sortingOrder_;
    const Canvas* above = FindInParents(transform()->parent(), true);
    return above ? above->effectiveSortingOrder() : sortingOrder_;
}

void Canvas::ForceUpdateCanvases() { CanvasUpdateRegistry::PerformUpdate(); }

void Canvas::UpdateLayout() {
    RectTransform* rect = rectTransform();
    // World-space and nested canvases keep the placement they were given.
    if (!rect || renderMode_ == RenderMode::WorldSpace || !isRootCanvas()) return;
    // Camera mode without a camera leaves this null and is laid out like an overlay, over the
    // whole screen.
    render::Camera* camera = renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera() : nullptr;
    const render::Rect pixels = camera ? camera->pixelRect()
                                       : render::Rect{0.0f, 0.0f, static_cast<float>(engine::Screen::width()),
                                                      static_cast<float>(engine::Screen::height())};
    // An enabled scaler replaces the stored factor; otherwise the stored one is used.
    if (const auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        scaleFactor_ = scaler->ScaleFactorFor(pixels.size());
    // Must come before the division below, which zero, negative or non-finite factors would spoil.
    if (!(std::isfinite(scaleFactor_) && scaleFactor_ > 0.0f)) scaleFactor_ = 1.0f;

    rect->SetAnchorMin(glm::vec2(0.0f));
    rect->SetAnchorMax(glm::vec2(0.0f));
    rect->SetPivot(glm::vec2(0.5f));
    // Canvas units are pixels divided by the factor: 1920 x 1080 at factor 2 becomes 960 x 540,
    // and the overlay's local scale of 2 brings it back to full size.
    rect->SetSizeDelta(pixels.size() / scaleFactor_);
    engine::Transform* t = transform();
    if (!camera) {
        // The pivot is the middle of the rectangle, so the position is the centre of the pixel
        // area.
        t->SetPosition({pixels.x + pixels.width * 0.5f, pixels.y + pixels.height * 0.5f, 0.0f});
        t->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        t->SetLocalScale(glm::vec3(scaleFactor_));
        return;
    }
    const engine::Transform* view = camera->transform();
    t->SetPosition(view->position() + view->forward() * planeDistance_);
    t->SetRotation(view->rotation());
    // World units per canvas unit, so that the canvas fills the camera's view at its distance.
    const float viewHeight = camera->orthographic()
                                 ? 2.0f * camera->orthographicSize()
                                 : 2.0f * planeDistance_ * std::tan(camera->fieldOfView() * 0.5f * 3.14159265358979f / 180.0f);
    // Read after the size was set above. An orthographic size of 5 shows 10 world units, so a
    // canvas 500 units high gets scale 0.02; a height of 0 falls back to 1 instead of dividing.
    const float canvasHeight = rect->sizeDelta().y;
    t->SetLocalScale(glm::vec3(canvasHeight > 0.0f ? viewHeight / canvasHeight : 1.0f));
}

void Canvas::Reflect(engine::TypeBuilder<Canvas>& b) {
    b.Name("ui.Canvas");
    b.Field("renderMode", &Canvas::renderMode_);
    b.Field("worldCamera", &Canvas::worldCamera_);
    b.Field("planeDistance", &Canvas::planeDistance_);
    b.Field("scaleFactor", &Canvas::scaleFactor_);
    b.Field("overrideSorting", &Canvas::overrideSorting_);
    b.Field("sortingOrder", &Canvas::sortingOrder_);
    b.Field("sortingLayerName", &Canvas::sortingLayerName_);
}

}  // namespace ui
