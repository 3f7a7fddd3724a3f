#include "foundation/scene/StringHash.h"

namespace Project {

int32_t StringHash::Of(std::string_view text) noexcept {
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

}  // namespace Project
