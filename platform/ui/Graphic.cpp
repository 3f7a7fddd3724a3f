/*
 * Turns changes to a graphic into rebuild requests. The setters mark it dirty, the dirty methods
 * pass it to CanvasUpdateRegistry or its rectangle to LayoutRebuilder while it is active, and
 * Rebuild counts the PreRender passes that reach it. OnDisable and the destructor take it off the
 * registry again.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/LayoutRebuilder.h"

namespace ui {

void Graphic::SetColor(const glm::vec4& color) {
    if (color_ == color) return;
    color_ = color;
    SetVerticesDirty();
}

const render::MaterialPtr& Graphic::defaultMaterial() {
    static const render::MaterialPtr material = std::make_shared<render::Material>("UI/Default", "Default UI Material");
    return material;
}

render::MaterialPtr Graphic::material() const { return material_ ? material_ : defaultMaterial(); }

void Graphic::SetMaterial(render::MaterialPtr material) {
    // Compares pointers, so editing the same material in place requests no rebuild here.
    if (material_ == material) return;
    material_ = std::move(material);
    SetVerticesDirty();
}

Canvas* Graphic::canvas() const { return Canvas::FindInParents(transform(), true); }

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
}

void Graphic::SetVerticesDirty() {
    // Changes made while inactive are not registered; OnEnable marks everything dirty and so
    // catches up.
    if (IsActive()) CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
}

void Graphic::SetLayoutDirty() {
    if (IsActive()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::Rebuild(CanvasUpdate executing) {
    if (executing == CanvasUpdate::PreRender) ++rebuildCount_;
}

engine::Transform* Graphic::elementTransform() const { return transform(); }

void Graphic::OnDisable() {
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    // Called directly, since SetLayoutDirty would skip the request if IsActive is already false.
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// The registry was given a raw pointer, which must not outlive the graphic.
Graphic::~Graphic() { CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this); }

void Graphic::Reflect(engine::TypeBuilder<Graphic>& b) {
    b.Name("ui.Graphic");
    b.Field("color", &Graphic::color_);
    b.Field("material", &Graphic::material_);
    b.Field("raycastTarget", &Graphic::raycastTarget_);
}

}  // namespace ui
