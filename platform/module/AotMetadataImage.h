#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace engine {

// How a metadata image is matched with the module's generic code.
enum class HomologousImageMode : std::int32_t { Consistent = 0, SuperSet = 1 };

// The runtime's answer to one handed-over image.
enum class LoadImageErrorCode : std::int32_t {
    OK = 0,
    BAD_IMAGE = 1,
    NOT_IMPLEMENT = 2,
    AOT_ASSEMBLY_NOT_FIND = 3,
    HOMOLOGOUS_ONLY_SUPPORT_AOT_ASSEMBLY = 4,
    HOMOLOGOUS_ASSEMBLY_HAS_LOADED = 5,
    INVALID_HOMOLOGOUS_MODE = 6,
    PDB_BAD_FILE = 7,
};

// Ahead-of-time metadata images: data for the module's generic code, never code. An image
// starts with the 8 bytes "BGAOTIMG" and a 32-bit little-endian format version (1); the
// header is checked and nothing of the image is executed.
class AotMetadataImage {
public:
    static constexpr std::string_view kMagic = "BGAOTIMG";
    static constexpr std::uint32_t kFormatVersion = 1;

    // BAD_IMAGE for a short image or a wrong magic, NOT_IMPLEMENT for another format version,
    // INVALID_HOMOLOGOUS_MODE for a mode outside the enum, else OK.
    static LoadImageErrorCode LoadMetadataForAOTAssembly(std::span<const std::uint8_t> image, HomologousImageMode mode);
};

}  // namespace engine
