#pragma once

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/RenderTexture.h"

namespace ui {

// A UI image that shows a texture as it is ("ui.RawImage"), sized by the rectangle of its
// object. Field: texture.
class RawImage : public engine::Behaviour {
public:
    [[nodiscard]] const std::shared_ptr<render::RenderTexture>& texture() const noexcept { return texture_; }
    void SetTexture(std::shared_ptr<render::RenderTexture> texture) { texture_ = std::move(texture); }

    static void Reflect(engine::TypeBuilder<RawImage>& b) {
        b.Name("ui.RawImage");
        b.Field("texture", &RawImage::texture_);
    }

private:
    std::shared_ptr<render::RenderTexture> texture_;
};

}  // namespace ui
