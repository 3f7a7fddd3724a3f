/*
 * Turns a draw call into a self-contained record and hands it to the debug list; a null mesh
 * records nothing.
 */
#include "platform/render/Graphics.h"

#include "platform/render/DebugDrawList.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace render {

void Graphics::DrawMesh(const std::shared_ptr<const Mesh>& mesh, const glm::mat4& matrix, const Material& material,
                        int layer, const Camera* camera, int submeshIndex, const MaterialPropertyBlock* properties) {
    if (!mesh) return;
    MeshDraw draw;
    draw.mesh = mesh;
    draw.matrix = matrix;
    // Of the material just the shader name is kept; colours reach the record through the property
    // block, copied here.
    draw.shaderName = material.shaderName();
    if (properties != nullptr) draw.properties = *properties;
    draw.layer = layer;
    draw.camera = camera;
    draw.submeshIndex = submeshIndex;
    DebugDrawList::Add(std::move(draw));
}

}  // namespace render
