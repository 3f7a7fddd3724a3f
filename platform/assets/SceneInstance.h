#pragma once

namespace engine {
class Scene;
}

namespace assets {

// A scene loaded through the asset system. The scene belongs to engine::SceneManager; it is
// gone once unloaded.
struct SceneInstance {
    engine::Scene* scene = nullptr;
    bool operator==(const SceneInstance&) const = default;
};

}  // namespace assets
