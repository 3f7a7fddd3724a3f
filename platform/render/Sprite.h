#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/core/TypeBuilder.h"

namespace render {

// A picture cut from a texture ("render.Sprite"): its name, the texture it comes from and its
// size in pixels, which is the native size a UI image takes.
struct Sprite {
    std::string name;
    std::string texture;
    glm::vec2 size{0.0f};

    static void Reflect(engine::TypeBuilder<Sprite>& b) {
        b.Name("render.Sprite");
        b.Field("name", &Sprite::name);
        b.Field("texture", &Sprite::texture);
        b.Field("size", &Sprite::size);
    }
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace render
