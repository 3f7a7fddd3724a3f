/*
 * A plain value describing a render texture, compared field by field, which lets a released
 * texture be matched to a new request.
 */
#pragma once

#include <cstdint>

#include "platform/render/GraphicsFormat.h"

namespace render {

enum class FilterMode : int32_t { Point = 0, Bilinear = 1, Trilinear = 2 };

enum class TextureDimension : int32_t { Tex2D = 2, Tex3D = 3, Cube = 4 };

// Everything needed to make a render texture.
struct RenderTextureDescriptor {
    int32_t width = 256;
    int32_t height = 256;
    GraphicsFormat graphicsFormat = GraphicsFormat::R8G8B8A8_UNorm;
    int32_t depthBufferBits = 0;
    int32_t msaaSamples = 1;
    int32_t volumeDepth = 1;
    TextureDimension dimension = TextureDimension::Tex2D;
    bool useMipMap = false;
    bool autoGenerateMips = false;
    bool useDynamicScale = false;

    // Being defaulted, it takes in a newly added field by itself; TakeTemporary needs that to
    // reuse equal textures only.
    friend bool operator==(const RenderTextureDescriptor&, const RenderTextureDescriptor&) = default;
};

}  // namespace render
