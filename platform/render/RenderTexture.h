#pragma once

#include <cstdint>

#include "platform/core/Object.h"
#include "platform/core/TypeBuilder.h"

namespace render {

// A texture a camera renders into instead of the screen ("render.RenderTexture"). Headless it
// holds no pixels, only its description: width and height in pixels (at least 1) and the
// depth-buffer bits. Fields: width, height, depth.
class RenderTexture : public engine::Object {
public:
    RenderTexture() : RenderTexture(256, 256) {}
    RenderTexture(int32_t width, int32_t height, int32_t depth = 0);

    [[nodiscard]] int32_t width() const noexcept { return width_; }
    [[nodiscard]] int32_t height() const noexcept { return height_; }
    [[nodiscard]] int32_t depth() const noexcept { return depth_; }
    // Changing the size of a created texture releases it first.
    void SetSize(int32_t width, int32_t height);

    // The texture's storage exists (Create made it, Release freed it).
    [[nodiscard]] bool IsCreated() const noexcept { return created_; }
    bool Create();
    void Release() noexcept { created_ = false; }

    static void Reflect(engine::TypeBuilder<RenderTexture>& b);

private:
    int32_t width_;
    int32_t height_;
    int32_t depth_;
    bool created_ = false;
};

}  // namespace render
