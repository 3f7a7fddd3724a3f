#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace assets {

// SHA-256 digests as 64 lower-case hexadecimal digits.
class Sha256 {
public:
    [[nodiscard]] static std::string Hex(std::string_view bytes);
    // Streams the file; nullopt when it cannot be read.
    [[nodiscard]] static std::optional<std::string> HexOfFile(const std::filesystem::path& path);
    // 64 lower-case hexadecimal digits.
    [[nodiscard]] static bool IsHex(std::string_view text);
};

}  // namespace assets
