/*
 * Checks the steps that put a terrain into the scene: building its asset address, clearing the old
 * children of the root, and placing an instance with its map initialised. TerrainMap is registered
 * in SetUp because the templates name it as text.
 */
#include "battle/setup/TerrainSetup.h"

#include <gtest/gtest.h>

#include "battle/core/terrain/TerrainMap.h"
#include "battle/setup/BattleSetupError.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule {
namespace {

class TerrainSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::TypeRegistry::BuiltIn().Register<TerrainMap>();
        root = engine::GameObject::Create("Terrain")->transform();
    }
    void TearDown() override { engine::Application::Reset(); }
    engine::Transform* root = nullptr;
};

TEST_F(TerrainSetupTest, AddressIsTheWholeTextLowerCased) {
    EXPECT_EQ(TerrainSetup::TerrainAddress("1"), "assetbundles/stages/terrains/terrain_1.prefab");
    EXPECT_EQ(TerrainSetup::TerrainAddress("Gate_B"), "assetbundles/stages/terrains/terrain_gate_b.prefab");
    // Braces in the text are kept as they are, so the inserted text is not treated as a format
    // pattern.
    EXPECT_EQ(TerrainSetup::TerrainAddress("{0}"), "assetbundles/stages/terrains/terrain_{0}.prefab");
}

TEST_F(TerrainSetupTest, ClearingDestroysEveryChildAtTheFrameEnd) {
    for (const char* name : {"a", "b", "c"}) engine::GameObject::Create(name, root);
    TerrainSetup::ClearTerrain(*root);
    // Destruction is deferred: the three children stay countable until RunFrame has ended the
    // frame.
    EXPECT_EQ(root->childCount(), 3);
    engine::Application::RunFrame(0.02f);
    EXPECT_EQ(root->childCount(), 0);
}

TEST_F(TerrainSetupTest, PlacesAndInitialisesTheMapOrNamesTheTemplateWithout) {
    auto terrain = engine::ObjectTemplate::FromJson(R"({"name": "terrain_x", "components": [
        {"type": "Project.BattleModule.TerrainMap", "fields": {"mapSize": [4, 4], "blocks": [5]}}]})");
    TerrainMap& map = TerrainSetup::PlaceTerrain(*terrain, *root);
    ASSERT_NE(map.grid, nullptr);
    // Block 5 on a map 4 wide is (1, 1), since 5 = 1 * 4 + 1; a filled grid shows that
    // PlaceTerrain ran Initialize.
    EXPECT_TRUE(map.grid->at(1, 1).Blocked);
    EXPECT_EQ(map.transform()->parent(), root);

    auto bare = engine::ObjectTemplate::FromJson(R"({"name": "bare"})");
    try {
        TerrainSetup::PlaceTerrain(*bare, *root);
        FAIL();
    } catch (const BattleSetupError& error) {
        EXPECT_NE(std::string(error.what()).find("\"bare\" has no TerrainMap"), std::string::npos) << error.what();
    }
    // The two children are the terrain placed first and the bare instance, which is not removed on
    // failure.
    EXPECT_EQ(root->childCount(), 2) << "the instance stays";
    // A 2 by 2 map has numbers 0 to 3, so block 4 is refused, and the caller sees a
    // BattleSetupError.
    auto outside = engine::ObjectTemplate::FromJson(R"({"name": "outside", "components": [
        {"type": "Project.BattleModule.TerrainMap", "fields": {"mapSize": [2, 2], "blocks": [4]}}]})");
    EXPECT_THROW(TerrainSetup::PlaceTerrain(*outside, *root), BattleSetupError);
}

}  // namespace
}  // namespace Project::BattleModule
