#pragma once

#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutInterfaces.h"

namespace ui {

// A sprite on a canvas ("ui.Image"). The override sprite, when set, is shown instead of the
// sprite. Its preferred size is the shown sprite's size. Fields: m_Sprite.
class Image : public Graphic, public ILayoutElement {
public:
    [[nodiscard]] const render::SpritePtr& sprite() const noexcept { return sprite_; }
    void SetSprite(render::SpritePtr sprite);
    [[nodiscard]] const render::SpritePtr& overrideSprite() const noexcept { return overrideSprite_; }
    void SetOverrideSprite(render::SpritePtr sprite);
    // The override sprite when set, else the sprite.
    [[nodiscard]] const render::SpritePtr& activeSprite() const noexcept { return overrideSprite_ ? overrideSprite_ : sprite_; }
    // Anchors collapse to the minimum anchor and the size becomes the shown sprite's size.
    void SetNativeSize() override;

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override { return activeSprite() ? activeSprite()->size.x : 0.0f; }
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override { return activeSprite() ? activeSprite()->size.y : 0.0f; }
    float flexibleHeight() const override { return -1.0f; }
    int layoutPriority() const override { return 0; }

    static void Reflect(engine::TypeBuilder<Image>& b);

private:
    render::SpritePtr sprite_;
    render::SpritePtr overrideSprite_;
};

// A texture on a canvas ("ui.RawImage"); its native size is the texture's. Field: m_Texture.
class RawImage : public Graphic {
public:
    [[nodiscard]] const render::TexturePtr& texture() const noexcept { return texture_; }
    void SetTexture(render::TexturePtr texture);
    void SetNativeSize() override;

    static void Reflect(engine::TypeBuilder<RawImage>& b);

private:
    render::TexturePtr texture_;
};

}  // namespace ui
