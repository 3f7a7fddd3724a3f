#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace physics2d {

// The 32 physics layers and their names. The registry is process-wide, as the engine's
// project settings are: layers 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
// 4 "Water" and 5 "UI" are built in; the game names the others at start-up.
struct LayerMask {
    static constexpr int kLayerCount = 32;

    uint32_t value = 0;

    // Index of the lowest layer with this name, or -1 when none has it.
    [[nodiscard]] static int NameToLayer(std::string_view name);
    // Name of a layer; empty when unnamed or out of range.
    [[nodiscard]] static std::string LayerToName(int layer);
    // Names a user layer (an empty name clears it). False, with an error logged, for a
    // built-in or out-of-range layer.
    static bool SetLayerName(int layer, std::string_view name);
    // Bits of the named layers; unknown names add nothing.
    [[nodiscard]] static uint32_t GetMask(std::initializer_list<std::string_view> names);

    [[nodiscard]] static bool IsValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }
    [[nodiscard]] bool Contains(int layer) const {
        return IsValidLayer(layer) && (value & (1u << layer)) != 0;
    }
};

}  // namespace physics2d
