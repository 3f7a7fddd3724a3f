#pragma once

#include <cstdint>
#include <string_view>

namespace Project {

// The one 32-bit hash of ids and template names (FNV-1a over the UTF-8 bytes). Pools show it
// in their hash fields but key their entries by the full string, so two ids whose hashes
// collide never share an entry.
struct StringHash {
    [[nodiscard]] static int32_t Of(std::string_view text) noexcept;
};

}  // namespace Project
