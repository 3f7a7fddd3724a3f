#include "platform/render/RenderTexture.h"

#include <algorithm>

#include "platform/core/Errors.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/TypeRegistry.h"

namespace render {
namespace {

// A pixel size of a texture field: at least 1.
engine::FieldType IntField() { return engine::codec::Scalar(engine::FieldType::Kind::Int); }

int32_t PixelSize(const engine::Value& v) {
    const int32_t size = engine::codec::ToInt(v);
    if (size < 1) throw engine::TypeMismatchError("a texture size must be at least 1 pixel, found " + std::to_string(size));
    return size;
}

}  // namespace

RenderTexture::RenderTexture(int32_t width, int32_t height, int32_t depth)
    : Object("RenderTexture"), width_(std::max(1, width)), height_(std::max(1, height)), depth_(std::max(0, depth)) {}

void RenderTexture::SetSize(int32_t width, int32_t height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == width_ && height == height_) return;
    Release();
    width_ = width;
    height_ = height;
}

bool RenderTexture::Create() {
    created_ = true;
    return true;
}

void RenderTexture::Reflect(engine::TypeBuilder<RenderTexture>& b) {
    b.Name("render.RenderTexture");
    b.Property("width", IntField(), [](const RenderTexture& t) { return engine::Value(t.width_); },
               [](RenderTexture& t, const engine::Value& v) { t.SetSize(PixelSize(v), t.height_); });
    b.Property("height", IntField(), [](const RenderTexture& t) { return engine::Value(t.height_); },
               [](RenderTexture& t, const engine::Value& v) { t.SetSize(t.width_, PixelSize(v)); });
    b.Property("depth", IntField(), [](const RenderTexture& t) { return engine::Value(t.depth_); },
               [](RenderTexture& t, const engine::Value& v) { t.depth_ = std::max(0, engine::codec::ToInt(v)); });
}

}  // namespace render
