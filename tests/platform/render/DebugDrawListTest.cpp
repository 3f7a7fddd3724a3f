/*
 * Checks that mesh draws are kept in a list with all their settings, and only for the frame they
 * were made in. Graphics::DrawMesh adds the entries, DebugDrawList::Current returns them, and
 * engine::Time::BeginFrame starts the frame that leaves the old ones behind.
 */
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/render/DebugDrawList.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Mesh.h"

namespace render {
namespace {

// The list and the clock are shared by all tests, so the list starts empty and the clock goes back
// after a test that began a frame.
class DebugDrawListTest : public ::testing::Test {
protected:
    void SetUp() override { DebugDrawList::Clear(); }
    void TearDown() override { engine::Time::Reset(); }
};

TEST_F(DebugDrawListTest, ADrawIsRecordedWithItsSettingsForTheCurrentFrameOnly) {
    const Material material(Material::kUnlitShader);
    MaterialPropertyBlock properties;
    properties.SetColor(MaterialPropertyBlock::kBaseColor, {0.5f, 0.5f, 0.5f, 1.0f});
    const glm::mat4 matrix(2.0f);
    const Camera* camera = reinterpret_cast<const Camera*>(&material);  // only compared
    Graphics::DrawMesh(Mesh::Cube(), matrix, material, 3, camera, 1, &properties);
    Graphics::DrawMesh(nullptr, matrix, material, 0);  // nothing to draw
    Graphics::DrawMesh(Mesh::Cube(), glm::mat4(1.0f), Material("Lit"), 0);
    const std::vector<MeshDraw>& draws = DebugDrawList::Current();
    // Three calls leave two entries, since the one without a mesh is dropped; index 1 is therefore
    // the third call.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].mesh->name(), "Cube");
    EXPECT_EQ(draws[0].matrix, matrix);
    EXPECT_EQ(draws[0].shaderName, "Unlit");
    EXPECT_EQ(draws[0].layer, 3);
    EXPECT_EQ(draws[0].camera, camera);
    EXPECT_EQ(draws[0].submeshIndex, 1);
    glm::vec4 colour(0.0f);
    EXPECT_TRUE(draws[0].properties.TryGetColor("_BaseColor", colour));
    EXPECT_EQ(colour, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    // No property block was passed with this draw, so its entry holds an empty one.
    EXPECT_TRUE(draws[1].properties.empty());
    EXPECT_EQ(draws[1].shaderName, "Lit");

    engine::Time::BeginFrame(0.02f);
    EXPECT_TRUE(DebugDrawList::Current().empty());
    Graphics::DrawMesh(Mesh::Cube(), matrix, material, 0);
    // One entry and not three: the new frame does not add to the last one's draws.
    EXPECT_EQ(DebugDrawList::Current().size(), 1u);
}

}  // namespace
}  // namespace render
