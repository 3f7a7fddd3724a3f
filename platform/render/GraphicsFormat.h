#pragma once

#include <cstdint>

namespace render {

// Pixel formats of textures. Headless a float format keeps its pixels as floats, an 8-bit one
// as bytes (values clamped to 0..1 and rounded to 1/255).
enum class GraphicsFormat : int32_t {
    None = 0,
    R8G8B8A8_UNorm = 4,
    R8G8B8A8_SRGB = 8,
    B8G8R8A8_UNorm = 88,
    B8G8R8A8_SRGB = 87,
    R16G16B16A16_SFloat = 48,
    R32G32B32A32_SFloat = 52,
    B10G11R11_UFloatPack32 = 74,
};

// What a format is asked to do (SystemInfo::IsFormatSupported).
enum class FormatUsage : int32_t { Sample = 0, Linear = 1, Render = 3, Blend = 4 };

// Whether the format stores floats (else 8 bits per channel).
[[nodiscard]] constexpr bool IsFloatFormat(GraphicsFormat format) noexcept {
    return format == GraphicsFormat::R16G16B16A16_SFloat || format == GraphicsFormat::R32G32B32A32_SFloat ||
           format == GraphicsFormat::B10G11R11_UFloatPack32;
}

}  // namespace render
