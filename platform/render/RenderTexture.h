#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/core/Object.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/RenderTextureDescriptor.h"

namespace render {

// A texture a camera renders into instead of the screen ("render.RenderTexture"). Headless it
// is a CPU image: width and height in pixels (at least 1), RGBA pixels kept as floats or as
// bytes after its format, the depth-buffer bits and the rest of its descriptor. Its pixels
// exist while it is created (Create, or the first pixel access) and start transparent black.
// Fields: width, height, depth.
class RenderTexture : public engine::Object {
public:
    RenderTexture() : RenderTexture(256, 256) {}
    RenderTexture(int32_t width, int32_t height, int32_t depth = 0);
    explicit RenderTexture(const RenderTextureDescriptor& descriptor);

    [[nodiscard]] int32_t width() const noexcept { return width_; }
    [[nodiscard]] int32_t height() const noexcept { return height_; }
    [[nodiscard]] int32_t depth() const noexcept { return depth_; }
    // Changing the size of a created texture releases it first.
    void SetSize(int32_t width, int32_t height);
    // The descriptor with the current size.
    [[nodiscard]] RenderTextureDescriptor descriptor() const;
    [[nodiscard]] GraphicsFormat graphicsFormat() const noexcept { return descriptor_.graphicsFormat; }
    [[nodiscard]] FilterMode filterMode() const noexcept { return filterMode_; }
    void SetFilterMode(FilterMode mode) { filterMode_ = mode; }

    // Pixels from the bottom left; outside the image GetPixel clamps to the edge and SetPixel
    // does nothing. An 8-bit format stores each channel clamped to 0..1 in steps of 1/255.
    [[nodiscard]] glm::vec4 GetPixel(int32_t x, int32_t y);
    void SetPixel(int32_t x, int32_t y, const glm::vec4& colour);
    // The colour at normalized coordinates (0..1), filtered bilinearly unless the filter is Point.
    [[nodiscard]] glm::vec4 Sample(float u, float v);
    void Fill(const glm::vec4& colour);
    // Draws `source` over the whole image, resampled with the source's filter.
    void DrawFrom(RenderTexture& source);

    // The texture's storage exists (Create made it, Release freed it).
    [[nodiscard]] bool IsCreated() const noexcept { return created_; }
    bool Create();
    void Release() noexcept;

    static void Reflect(engine::TypeBuilder<RenderTexture>& b);

private:
    void EnsureCreated();
    [[nodiscard]] std::size_t Index(int32_t x, int32_t y) const;

    int32_t width_;
    int32_t height_;
    int32_t depth_;
    RenderTextureDescriptor descriptor_;
    FilterMode filterMode_ = FilterMode::Bilinear;
    bool created_ = false;
    std::vector<float> floatPixels_;
    std::vector<uint8_t> bytePixels_;
};

}  // namespace render
