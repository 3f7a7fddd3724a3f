#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Screen.h"

namespace engine {

// PNG files of pixel images (libpng), 8-bit RGBA.
class PngCodec {
public:
    // Throws std::runtime_error when the image cannot be encoded.
    [[nodiscard]] static std::vector<std::uint8_t> Encode(const PixelImage& image);
    // Throws std::runtime_error for bytes that are no PNG image.
    [[nodiscard]] static PixelImage Decode(std::span<const std::uint8_t> png);
    // Encodes and writes the file through a temporary beside it; false (logged) on failure.
    static bool WriteFile(const PixelImage& image, const std::string& path);
};

}  // namespace engine
