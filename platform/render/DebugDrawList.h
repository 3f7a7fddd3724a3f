#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/render/MaterialPropertyBlock.h"

namespace render {

class Camera;
class Mesh;

// One mesh drawn for one frame with Graphics::DrawMesh.
struct MeshDraw {
    std::shared_ptr<const Mesh> mesh;
    // Object to world: translation, rotation and scale.
    glm::mat4 matrix{1.0f};
    std::string shaderName;
    MaterialPropertyBlock properties;
    int layer = 0;
    // Null: every camera.
    const Camera* camera = nullptr;
    int submeshIndex = 0;
};

// The meshes drawn for the current frame. A headless host shows nothing, so this list is what
// tests and tools read; a draw lasts one frame (engine::Time::frameCount) and the list starts
// empty again in the next one. Main thread only.
class DebugDrawList {
public:
    static void Add(MeshDraw draw);
    // This frame's draws, in draw order.
    [[nodiscard]] static const std::vector<MeshDraw>& Current();
    static void Clear();
};

}  // namespace render
