#pragma once

#include <utility>

#include "platform/core/Object.h"
#include "platform/render/Sprite.h"

namespace ui {

// A sprite as an engine object, so tables of engine objects (a designer's object references)
// can hold sprites beside scene objects. The sprite itself stays shared.
class SpriteAsset final : public engine::Object {
public:
    explicit SpriteAsset(render::SpritePtr sprite)
        : engine::Object(sprite ? sprite->name : std::string()), sprite_(std::move(sprite)) {}

    [[nodiscard]] const render::SpritePtr& sprite() const noexcept { return sprite_; }

private:
    render::SpritePtr sprite_;
};

}  // namespace ui
