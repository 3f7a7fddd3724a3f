/*
 * Implements a CPU image whose pixels sit in one of two arrays, floats or bytes, chosen by the
 * format. Storage is made lazily: pixel reads, writes and draws call EnsureCreated, and Release or
 * a size change discards the contents. Sample builds on GetPixel, and DrawFrom on Sample and
 * SetPixel, so edge clamping and channel conversion each stay in one place. Width and height are
 * kept at 1 or more, which the clamping relies on.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clamp01.h"
#include "platform/core/Errors.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/TypeRegistry.h"

namespace render {
namespace {

// A pixel size of a texture field: at least 1.
engine::FieldType IntField() { return engine::codec::Scalar(engine::FieldType::Kind::Int); }

// Reflected sizes below 1 throw, while the constructor and SetSize raise them to 1.
int32_t PixelSize(const engine::Value& v) {
    const int32_t size = engine::codec::ToInt(v);
    if (size < 1) throw engine::TypeMismatchError("a texture size must be at least 1 pixel, found " + std::to_string(size));
    return size;
}

}  // namespace

RenderTexture::RenderTexture(int32_t width, int32_t height, int32_t depth)
    : Object("RenderTexture"), width_(std::max(1, width)), height_(std::max(1, height)), depth_(std::max(0, depth)) {}

RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor)
    : RenderTexture(descriptor.width, descriptor.height, descriptor.depthBufferBits) {
    // Stored as given, so its size may differ from the clamped members; descriptor() overwrites
    // those fields with the real ones.
    descriptor_ = descriptor;
}

RenderTextureDescriptor RenderTexture::descriptor() const {
    RenderTextureDescriptor d = descriptor_;
    d.width = width_;
    d.height = height_;
    d.depthBufferBits = depth_;
    return d;
}

// Size, format and filter survive, so the next pixel access recreates the image in transparent
// black.
void RenderTexture::Release() noexcept {
    created_ = false;
    floatPixels_ = {};
    bytePixels_ = {};
}

void RenderTexture::EnsureCreated() {
    if (!created_) Create();
}

std::size_t RenderTexture::Index(int32_t x, int32_t y) const {
    // Row-major, four channels per pixel: at width 4, pixel (1, 2) starts at (2 * 4 + 1) * 4 = 36.
    // Widening before multiplying avoids 32-bit overflow on large images.
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
}

glm::vec4 RenderTexture::GetPixel(int32_t x, int32_t y) {
    EnsureCreated();
    const std::size_t i = Index(std::clamp(x, 0, width_ - 1), std::clamp(y, 0, height_ - 1));
    glm::vec4 c;
    for (int k = 0; k < 4; ++k)
        c[k] = IsFloatFormat(graphicsFormat()) ? floatPixels_[i + static_cast<std::size_t>(k)]
                                               : static_cast<float>(bytePixels_[i + static_cast<std::size_t>(k)]) / 255.0f;
    return c;
}

void RenderTexture::SetPixel(int32_t x, int32_t y, const glm::vec4& colour) {
    // Tested before EnsureCreated, so a write outside the image allocates nothing.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    EnsureCreated();
    const std::size_t i = Index(x, y);
    for (int k = 0; k < 4; ++k) {
        const auto at = i + static_cast<std::size_t>(k);
        // In a byte format 0.5 becomes 127.5, is rounded to 128 and reads back as about 0.502.
        if (IsFloatFormat(graphicsFormat()))
            floatPixels_[at] = colour[k];
        else
            bytePixels_[at] = static_cast<uint8_t>(std::lround(engine::Clamp01(colour[k]) * 255.0f));
    }
}

glm::vec4 RenderTexture::Sample(float u, float v) {
    // Pixel centres lie at half steps, hence the shift: at width 4, u = 0.375 gives x = 1, exactly
    // pixel 1.
    const float x = u * static_cast<float>(width_) - 0.5f;
    const float y = v * static_cast<float>(height_) - 0.5f;
    // NaN or infinity can't be converted to an integer index, so such coordinates read the bottom
    // left pixel.
    if (!std::isfinite(x) || !std::isfinite(y)) return GetPixel(0, 0);
    // At u = 1 the floor gives width_, one past the end, which GetPixel clamps to the last column.
    if (filterMode_ == FilterMode::Point)
        return GetPixel(static_cast<int32_t>(std::floor(engine::Clamp01(u) * static_cast<float>(width_))),
                        static_cast<int32_t>(std::floor(engine::Clamp01(v) * static_cast<float>(height_))));
    const float fx = std::clamp(x, 0.0f, static_cast<float>(width_ - 1));
    const float fy = std::clamp(y, 0.0f, static_cast<float>(height_ - 1));
    const auto x0 = static_cast<int32_t>(std::floor(fx));
    const auto y0 = static_cast<int32_t>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0);
    const float ty = fy - static_cast<float>(y0);
    // At the right edge x0 + 1 is outside the image, but tx is 0 there and GetPixel clamps it. At
    // width 2, u = 0.5 gives x0 = 0 and tx = 0.5, an equal mix.
    const glm::vec4 bottom = GetPixel(x0, y0) * (1.0f - tx) + GetPixel(x0 + 1, y0) * tx;
    const glm::vec4 top = GetPixel(x0, y0 + 1) * (1.0f - tx) + GetPixel(x0 + 1, y0 + 1) * tx;
    return bottom * (1.0f - ty) + top * ty;
}

void RenderTexture::Fill(const glm::vec4& colour) {
    EnsureCreated();
    if (width_ == 0 || height_ == 0) return;
    // Going through SetPixel converts the colour to the stored form once.
    SetPixel(0, 0, colour);
    // Repeat the first pixel's stored channels over the image.
    const auto repeat = [](auto& pixels) {
        // Starts at 4 because each channel copies the one a whole pixel earlier.
        for (std::size_t i = 4; i < pixels.size(); ++i) pixels[i] = pixels[i - 4];
    };
    if (IsFloatFormat(graphicsFormat()))
        repeat(floatPixels_);
    else
        repeat(bytePixels_);
}

void RenderTexture::DrawFrom(RenderTexture& source) {
    EnsureCreated();
    source.EnsureCreated();
    if (&source == this) return;
    // Equal size and storage kind allow a direct copy of stored values, with no rounding; the
    // array not in use is empty on both sides.
    if (source.width_ == width_ && source.height_ == height_ &&
        IsFloatFormat(source.graphicsFormat()) == IsFloatFormat(graphicsFormat())) {
        floatPixels_ = source.floatPixels_;
        bytePixels_ = source.bytePixels_;
        return;
    }
    const auto w = static_cast<float>(width_);
    const auto h = static_cast<float>(height_);
    // Sampling at pixel centres keeps the images aligned: from width 4 to 2, x = 0 gives u = 0.25,
    // halfway between source pixels 0 and 1.
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x)
            SetPixel(x, y, source.Sample((static_cast<float>(x) + 0.5f) / w, (static_cast<float>(y) + 0.5f) / h));
}

void RenderTexture::SetSize(int32_t width, int32_t height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // Compared after clamping, so an unchanged size keeps the pixels.
    if (width == width_ && height == height_) return;
    Release();
    width_ = width;
    height_ = height;
}

bool RenderTexture::Create() {
    // A repeated call must not wipe pixels already drawn.
    if (created_) return true;
    const std::size_t size = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    if (IsFloatFormat(graphicsFormat()))
        floatPixels_.assign(size, 0.0f);
    else
        bytePixels_.assign(size, 0);
    created_ = true;
    return true;
}

void RenderTexture::Reflect(engine::TypeBuilder<RenderTexture>& b) {
    b.Name("render.RenderTexture");
    // Each size setter passes the other dimension unchanged, so loading either one with a new
    // value discards the pixels.
    b.Property("width", IntField(), [](const RenderTexture& t) { return engine::Value(t.width_); },
               [](RenderTexture& t, const engine::Value& v) { t.SetSize(PixelSize(v), t.height_); });
    b.Property("height", IntField(), [](const RenderTexture& t) { return engine::Value(t.height_); },
               [](RenderTexture& t, const engine::Value& v) { t.SetSize(t.width_, PixelSize(v)); });
    // A negative depth becomes 0 instead of throwing, and changing it leaves the pixels alone.
    b.Property("depth", IntField(), [](const RenderTexture& t) { return engine::Value(t.depth_); },
               [](RenderTexture& t, const engine::Value& v) { t.depth_ = std::max(0, engine::codec::ToInt(v)); });
}

}  // namespace render
