#pragma once

#include <memory>

#include <glm/mat4x4.hpp>

namespace render {

class Camera;
class Material;
class MaterialPropertyBlock;
class Mesh;

// Immediate drawing without a scene object.
class Graphics {
public:
    // Draws the mesh for the current frame only, on a layer, for one camera or (null) all of
    // them, with optional per-draw material values. Headless the draw goes to DebugDrawList.
    static void DrawMesh(const std::shared_ptr<const Mesh>& mesh, const glm::mat4& matrix, const Material& material,
                         int layer, const Camera* camera = nullptr, int submeshIndex = 0,
                         const MaterialPropertyBlock* properties = nullptr);
};

}  // namespace render
