#pragma once

#include <glm/vec4.hpp>

#include "platform/core/TypeBuilder.h"
#include "platform/render/Material.h"
#include "platform/ui/CanvasElement.h"
#include "platform/ui/UIBehaviour.h"

namespace ui {

class Canvas;

// The base of everything drawn on a canvas ("ui.Graphic"): colour, material and whether it
// takes pointer events. Headless nothing is drawn: a change marks the graphic for the next
// graphic rebuild (and a size change its layout), and `rebuildCount` counts the rebuilds.
// Fields: color (white), material (none: the default material), raycastTarget (true).
class Graphic : public UIBehaviour, public ICanvasElement {
public:
    [[nodiscard]] const glm::vec4& color() const noexcept { return color_; }
    void SetColor(const glm::vec4& color);
    // The material set, or the shared default material when none is.
    [[nodiscard]] render::MaterialPtr material() const;
    void SetMaterial(render::MaterialPtr material);
    [[nodiscard]] static const render::MaterialPtr& defaultMaterial();
    [[nodiscard]] bool raycastTarget() const noexcept { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }
    // The nearest canvas at or above the graphic.
    [[nodiscard]] Canvas* canvas() const;
    [[nodiscard]] int rebuildCount() const noexcept { return rebuildCount_; }

    void SetAllDirty();
    void SetVerticesDirty();
    void SetLayoutDirty();
    // Sets the rectangle to the size of the graphic's picture; a graphic without one keeps it.
    virtual void SetNativeSize() {}

    void Rebuild(CanvasUpdate executing) override;
    engine::Transform* elementTransform() const override;
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    bool IsDestroyed() const override { return false; }

    void OnEnable() override { SetAllDirty(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }
    ~Graphic() override;

    static void Reflect(engine::TypeBuilder<Graphic>& b);

protected:
    Graphic() = default;

private:
    glm::vec4 color_{1.0f};
    render::MaterialPtr material_;
    bool raycastTarget_ = true;
    int rebuildCount_ = 0;
};

}  // namespace ui
