/*
 * Draws debug lines and boxes as one scaled, unlit cube mesh. DrawLine and DrawBox each call
 * initializeDraw first, which fills the shared resources and sets the colour, and then DrawCube,
 * which builds the matrix and submits the mesh. That order is required, because DrawCube
 * dereferences the material and properties unchecked.
 */
#include <cmath>
#include <memory>
#include <optional>

#include <glm/gtc/matrix_transform.hpp>

#include "battle/systems/BattleHelper.h"
#include "platform/core/Transform.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Mesh.h"

namespace Project::BattleModule {
namespace {

// Made on the first draw and kept for the run.
struct DrawResources {
    std::shared_ptr<const render::Mesh> cube;
    std::optional<render::Material> material;
    std::optional<render::MaterialPropertyBlock> properties;
};

DrawResources& Resources() {
    static DrawResources resources;
    return resources;
}

void DrawCube(const glm::vec3& translation, const glm::quat& rotation, const glm::vec3& scale) {
    DrawResources& resources = Resources();
    const glm::mat4 matrix =
        glm::translate(glm::mat4(1.0f), translation) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1.0f), scale);
    render::Graphics::DrawMesh(resources.cube, matrix, *resources.material, 0, nullptr, 0, &*resources.properties);
}

}  // namespace

void BattleHelper::initializeDraw(const glm::vec4& colour) {
    DrawResources& resources = Resources();
    if (!resources.cube) resources.cube = render::Mesh::Cube();
    if (!resources.material) resources.material.emplace(render::Material::kUnlitShader);
    if (!resources.properties) resources.properties.emplace();
    // Set on every call, as all draws share one property block.
    resources.properties->SetColor(render::MaterialPropertyBlock::kBaseColor, colour);
}

void BattleHelper::DrawLine(const glm::vec3& start, const glm::vec3& end, float size, const glm::vec4& colour) {
    initializeDraw(colour);
    const glm::vec3 d = end - start;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The cube is centred halfway and its z scale is the length: (0,0,0) to (0,0,4) gives centre
    // (0,0,2) and z scale 4.
    DrawCube(start + d / 2.0f, engine::Transform::LookRotation(d), {size, 0.1f, length});
}

void BattleHelper::DrawBox(const glm::vec3& position, const glm::vec3& eulerAngles, const glm::vec3& size,
                           const glm::vec4& colour) {
    initializeDraw(colour);
    DrawCube(position, engine::Transform::EulerToQuaternion(eulerAngles), size);
}

}  // namespace Project::BattleModule
