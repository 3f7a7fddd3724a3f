#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/Camera.h"

namespace engine {
class Transform;
}

namespace ui {

class RectTransform;

// The root of a UI tree ("ui.Canvas", on an object with a RectTransform). A root canvas in a
// screen space mode is laid out over its screen whenever it is enabled and every frame (in
// Update): as an overlay its rectangle is the screen in pixels over the scale factor, placed
// at the screen's centre with pixels as world units; with a camera it stands `planeDistance`
// in front of the camera, turned as the camera and scaled to fill its view. A canvas scaler
// on the same object sets the scale factor. A camera mode canvas without a camera is laid out
// as an overlay; world space canvases and nested canvases keep their own placement.
// A root canvas sorts by its own order; a nested one by its own only with overrideSorting,
// else by its root's.
// Fields: renderMode (ScreenSpaceOverlay 0, ScreenSpaceCamera 1, WorldSpace 2), worldCamera,
// planeDistance (100), scaleFactor (1), overrideSorting (false), sortingOrder (0),
// sortingLayerName ("Default").
class Canvas : public engine::Behaviour {
public:
    enum class RenderMode : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

    [[nodiscard]] RenderMode renderMode() const noexcept { return renderMode_; }
    void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
    [[nodiscard]] render::Camera* worldCamera() const { return worldCamera_.get(); }
    void SetWorldCamera(render::Camera* camera) { worldCamera_ = camera; }
    [[nodiscard]] float planeDistance() const noexcept { return planeDistance_; }
    void SetPlaneDistance(float distance) { planeDistance_ = distance; }
    [[nodiscard]] float scaleFactor() const noexcept { return scaleFactor_; }
    void SetScaleFactor(float factor) { scaleFactor_ = factor; }
    [[nodiscard]] bool overrideSorting() const noexcept { return overrideSorting_; }
    void SetOverrideSorting(bool value) { overrideSorting_ = value; }
    [[nodiscard]] int32_t sortingOrder() const noexcept { return sortingOrder_; }
    void SetSortingOrder(int32_t order) { sortingOrder_ = order; }
    [[nodiscard]] const std::string& sortingLayerName() const noexcept { return sortingLayerName_; }
    void SetSortingLayerName(std::string layer) { sortingLayerName_ = std::move(layer); }
    // The order the canvas draws at (see above).
    [[nodiscard]] int32_t effectiveSortingOrder() const;

    // Runs every pending layout and graphic rebuild now.
    static void ForceUpdateCanvases();

    // The canvas's own rectangle (null when its object has none).
    [[nodiscard]] RectTransform* rectTransform() const;
    // No canvas above it.
    [[nodiscard]] bool isRootCanvas() const;
    // The topmost canvas at or above this one.
    [[nodiscard]] Canvas* rootCanvas() const;
    // The camera that renders the canvas: none for an overlay.
    [[nodiscard]] render::Camera* renderingCamera() const;

    // The nearest canvas on `transform`'s object or above it; inactive objects and disabled
    // canvases count unless `includeInactive` is false. Null when there is none.
    [[nodiscard]] static Canvas* FindInParents(const engine::Transform* transform, bool includeInactive = true);

    // Lays out a root screen space canvas (see above); anything else is left as it is.
    void UpdateLayout();

    void OnEnable() override { UpdateLayout(); }
    void Update() override { UpdateLayout(); }

    static void Reflect(engine::TypeBuilder<Canvas>& b);

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    engine::Ref<render::Camera> worldCamera_;
    float planeDistance_ = 100.0f;
    float scaleFactor_ = 1.0f;
    bool overrideSorting_ = false;
    int32_t sortingOrder_ = 0;
    std::string sortingLayerName_ = "Default";
};

}  // namespace ui
