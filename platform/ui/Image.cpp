/*
 * Implements the two graphics that show a picture, one from a sprite and one from a texture. A
 * setter marks the graphic dirty when its pointer really changes, and native sizing passes the
 * picture's size to one shared helper.
 */
#include "platform/ui/Image.h"

#include "platform/ui/RectTransform.h"

namespace ui {
namespace {

void ApplyNativeSize(RectTransform* rect, const glm::vec2& size) {
    if (!rect) return;
    // With both anchors equal the parent adds nothing, so the delta is the whole size: a 64 wide
    // sprite stays 64 in a 400 wide parent.
    rect->SetAnchorMax(rect->anchorMin());
    rect->SetSizeDelta(size);
}

}  // namespace

void Image::SetSprite(render::SpritePtr sprite) {
    if (sprite_ == sprite) return;
    sprite_ = std::move(sprite);
    SetAllDirty();
}

void Image::SetOverrideSprite(render::SpritePtr sprite) {
    if (overrideSprite_ == sprite) return;
    overrideSprite_ = std::move(sprite);
    SetAllDirty();
}

void Image::SetNativeSize() {
    if (activeSprite()) ApplyNativeSize(rectTransform(), activeSprite()->size);
}

void Image::Reflect(engine::TypeBuilder<Image>& b) {
    b.Name("ui.Image");
    b.Base<Graphic>();
    b.Field("m_Sprite", &Image::sprite_);
}

void RawImage::SetTexture(render::TexturePtr texture) {
    if (texture_ == texture) return;
    texture_ = std::move(texture);
    SetAllDirty();
}

void RawImage::SetNativeSize() {
    if (texture_) ApplyNativeSize(rectTransform(), glm::vec2(static_cast<float>(texture_->width), static_cast<float>(texture_->height)));
}

void RawImage::Reflect(engine::TypeBuilder<RawImage>& b) {
    b.Name("ui.RawImage");
    b.Base<Graphic>();
    b.Field("m_Texture", &RawImage::texture_);
}

}  // namespace ui
