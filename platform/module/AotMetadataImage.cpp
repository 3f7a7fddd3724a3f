#include "platform/module/AotMetadataImage.h"

#include <algorithm>

namespace engine {

LoadImageErrorCode AotMetadataImage::LoadMetadataForAOTAssembly(std::span<const std::uint8_t> image,
                                                                 HomologousImageMode mode) {
    if (mode != HomologousImageMode::Consistent && mode != HomologousImageMode::SuperSet)
        return LoadImageErrorCode::INVALID_HOMOLOGOUS_MODE;
    if (image.size() < kMagic.size() + 4 ||
        !std::equal(kMagic.begin(), kMagic.end(), image.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }))
        return LoadImageErrorCode::BAD_IMAGE;
    const std::size_t at = kMagic.size();
    const std::uint32_t version = static_cast<std::uint32_t>(image[at]) | static_cast<std::uint32_t>(image[at + 1]) << 8 |
                                  static_cast<std::uint32_t>(image[at + 2]) << 16 |
                                  static_cast<std::uint32_t>(image[at + 3]) << 24;
    return version == kFormatVersion ? LoadImageErrorCode::OK : LoadImageErrorCode::NOT_IMPLEMENT;
}

}  // namespace engine
