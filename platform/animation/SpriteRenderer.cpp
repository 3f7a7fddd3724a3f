#include "platform/animation/SpriteRenderer.h"

#include "platform/core/TypeRegistry.h"

namespace anim {

void SpriteRenderer::Reflect(engine::TypeBuilder<SpriteRenderer>& b) {
    b.Name("anim.SpriteRenderer");
    b.Field("sprite", &SpriteRenderer::sprite_);
    b.Field("sharedMaterial", &SpriteRenderer::sharedMaterial_);
    b.Field("sortingLayerName", &SpriteRenderer::sortingLayerName_);
    b.Field("sortingOrder", &SpriteRenderer::sortingOrder_);
    b.Field("color", &SpriteRenderer::color_);
    b.Field("flipX", &SpriteRenderer::flipX_);
    b.Field("flipY", &SpriteRenderer::flipY_);
}

}  // namespace anim
