#include "platform/physics2d/LayerMask.h"

#include "platform/core/Debug.h"

#include <array>
#include <mutex>

namespace physics2d {
namespace {

struct LayerNames {
    std::mutex mutex;
    std::array<std::string, LayerMask::kLayerCount> names{};
    LayerNames() {
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
    }
};

LayerNames& Registry() {
    static LayerNames registry;
    return registry;
}

bool IsBuiltIn(int layer) { return layer == 0 || layer == 1 || layer == 2 || layer == 4 || layer == 5; }

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    auto& registry = Registry();
    std::lock_guard lock(registry.mutex);
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (registry.names[layer] == name) return layer;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (!IsValidLayer(layer)) return {};
    auto& registry = Registry();
    std::lock_guard lock(registry.mutex);
    return registry.names[layer];
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
    if (!IsValidLayer(layer) || IsBuiltIn(layer)) {
        engine::Debug::LogError("Layer " + std::to_string(layer) + " cannot be named: only user layers 3 and 6..31 can.");
        return false;
    }
    auto& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.names[layer] = std::string(name);
    return true;
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

}  // namespace physics2d
