#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

// Signed module bytes are the module image followed by a trailer: the 64-byte Ed25519
// signature over the image, then the 8-byte marker "BGEDSIG1".
class ModuleSignature {
public:
    static constexpr std::size_t kSignatureSize = 64;
    static constexpr std::string_view kMarker = "BGEDSIG1";
    static constexpr std::size_t kTrailerSize = kSignatureSize + 8;

    struct Parts {
        std::span<const std::uint8_t> image;
        std::span<const std::uint8_t> signature;
    };

    // The image and its signature; throws ModuleLoadError when the bytes carry no trailer.
    static Parts Split(std::span<const std::uint8_t> signedBytes);

    // Whether `signature` is a valid Ed25519 signature over `image` under the PEM public key.
    // Throws ModuleLoadError when the key is not an Ed25519 public key.
    static bool Verify(std::span<const std::uint8_t> image, std::span<const std::uint8_t> signature,
                       std::string_view publicKeyPem);

    // The image with its trailer, signed with the PEM private key (the build's signing tool).
    static std::vector<std::uint8_t> Sign(std::span<const std::uint8_t> image, std::string_view privateKeyPem);
};

}  // namespace engine
