#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "FighterFactoryFixture.h"
#include "battle/core/OuterBuffDefinition.h"
#include "battle/core/terrain/TerrainMap.h"
#include "battle/setup/BattleSetupError.h"
#include "foundation/assets/AssetManager.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/Sha256.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Debug.h"
#include "platform/physics2d/LayerMask.h"

namespace Project::BattleModule {
namespace {

using worldtest::ReadSample;

// A battle world in a scene with its view pool, physics and terrain roots, the sample sheets
// and outer buffs, and the asset service on a content catalog.
class InitializeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::TypeRegistry::BuiltIn().Register<TerrainMap>();
        OuterBuffDefinition::RegisterTypes();
        physics2d::LayerMask::SetLayerName(8, "FighterHit");
        UseCatalog(std::string(BG_SOURCE_DIR) + "/content/sample/catalog.json");
        sheets = engine::GameObject::Create("Sheets")->AddComponent<ExcelSheetManager>();
        for (const char* name : {"parameter", "stage", "property_addition", "skill"})
            sheets->Append(ReadSample(std::string("sheets/") + name + ".json"), name);
        root = engine::GameObject::Create("Battle");
        pool = root->AddComponent<FighterViewPool>();
        pool->characterRoot = engine::GameObject::Create("Characters", root->transform())->transform();
        pool->physicsRoot = engine::GameObject::Create("Physics", root->transform())->transform();
        terrainRoot = engine::GameObject::Create("Terrain", root->transform())->transform();
        world = root->AddComponent<BattleWorld>();
        world->fighterViewPool = pool;
        world->terrainRoot = terrainRoot;
        world->outerBuffData = std::make_shared<assets::TextAsset>("outer_buffs", ReadSample("outer_buffs.json"));
    }
    void TearDown() override {
        engine::Application::Reset();
        assets::Addressables::Reset();
        physics2d::LayerMask::SetLayerName(8, "");
        std::filesystem::remove_all(scratch);
    }
    // The asset service on a catalog, made anew so it reads it.
    void UseCatalog(const std::filesystem::path& catalog) {
        if (auto current = AssetManager::NativeInstance()) engine::Object::DestroyImmediate(current->gameObject());
        assets::Addressables::Reset();
        assets::AddressablesSettings settings;
        settings.cacheFolder = scratch / "cache";
        settings.builtInCatalogPath = catalog;
        assets::Addressables::Configure(settings);
        AssetManager::Instance();
    }
    TerrainMap* Map() { return world->GetSharedData()->terrainMap.get(); }

    // One folder per test process, so tests run side by side do not share it.
    std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                    ("bg-init-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ExcelSheetManager* sheets = nullptr;
    engine::GameObject* root = nullptr;
    FighterViewPool* pool = nullptr;
    engine::Transform* terrainRoot = nullptr;
    BattleWorld* world = nullptr;
};

TEST_F(InitializeTest, FirstCallBuildsContextAndEcsWorldAndLoadsTheTerrain) {
    world->Initialize("1");
    SharedData* shared = world->GetSharedData();
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(world->GetEcsWorld(), nullptr);
    EXPECT_FLOAT_EQ(world->ParametersAttackSpeedMin(), 0.5f);
    EXPECT_FLOAT_EQ(world->ParametersAttackSpeedMax(), 3.0f);
    EXPECT_TRUE(world->GetEnableTroopSummon());
    EXPECT_EQ(pool->GetSharedData(), shared);
    EXPECT_EQ(shared->fighterViewPool.get(), pool);
    EXPECT_EQ(shared->playerTroopCombatFilter.size(), 40u);
    EXPECT_NE(shared->StatisticsPool, nullptr);
    EXPECT_EQ(shared->outerBuffDefinitions.size(), 2u);
    EXPECT_EQ(world->GetBattleState(), BattleWorld::State::None);
    // The sample terrain is a local asset: it loads inside the call.
    ASSERT_NE(Map(), nullptr);
    ASSERT_NE(Map()->grid, nullptr);
    EXPECT_TRUE(Map()->grid->at(2, 10).Blocked);
    EXPECT_EQ(terrainRoot->childCount(), 1);
    // Paths go around the sample walls: from below the wall at x = 2..5 toward above it.
    const glm::vec3 from = Map()->mapToWorld(3, 8);
    const glm::vec3 to = Map()->mapToWorld(3, 12);
    Map()->MoveTowards(from, to);
    for (const auto* cell : Map()->pathList) EXPECT_FALSE(cell->Blocked) << cell->ToString();
    EXPECT_GT(Map()->pathList.size(), 5u);
}

TEST_F(InitializeTest, LaterCallsKeepTheContextAndResetTheState) {
    world->Initialize(std::nullopt);
    EXPECT_EQ(world->GetTerrainMapId(), std::nullopt);
    SharedData* shared = world->GetSharedData();
    ecs::World* ecs = world->GetEcsWorld();
    world->SetEnableTroopSummon(false);
    world->SetGameSpeed(2.0f);
    world->StartBattle();
    world->Initialize(std::nullopt);
    EXPECT_EQ(world->GetSharedData(), shared);
    EXPECT_EQ(world->GetEcsWorld(), ecs);
    EXPECT_FALSE(world->GetEnableTroopSummon());
    EXPECT_EQ(world->GetBattleState(), BattleWorld::State::None);
    EXPECT_EQ(world->GetGameSpeed(), 2.0f);
    EXPECT_EQ(pool->globalSpeed, 1.0f) << "views play at speed 1 until the game speed is set again";
    EXPECT_EQ(shared->PositionCell_0_Pool->GetWorld().GetPools().size(), ecs->GetPools().size());
}

TEST_F(InitializeTest, TerrainIdsNoneEmptySameAndOther) {
    engine::GameObject::Create("Old", terrainRoot);
    world->Initialize(std::nullopt);
    EXPECT_EQ(terrainRoot->childCount(), 1) << "no id: the root is not touched";
    world->Initialize("");
    engine::Application::RunFrame(0.02f);
    EXPECT_EQ(terrainRoot->childCount(), 0);
    EXPECT_EQ(Map(), nullptr);

    world->Initialize("1");
    TerrainMap* first = Map();
    ASSERT_NE(first, nullptr);
    world->Initialize("1");
    EXPECT_EQ(Map(), first) << "the same id: no terrain work";

    engine::LogCapture log;
    world->Initialize("2");
    EXPECT_EQ(Map(), nullptr);
    engine::Application::RunFrame(0.02f);
    EXPECT_EQ(terrainRoot->childCount(), 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "terrain_2.prefab"));
    // Back to a terrain the asset service holds: loaded inside the call again.
    world->Initialize("1");
    EXPECT_NE(Map(), nullptr);
}

TEST_F(InitializeTest, ATerrainTemplateWithoutAMapIsNamed) {
    const auto folder = scratch / "content";
    std::filesystem::create_directories(folder / "assetbundles/stages/terrains");
    const std::string bare = R"({"name": "terrain_bare"})";
    const std::string file = "assetbundles/stages/terrains/terrain_bare.prefab";
    std::ofstream(folder / file) << bare;
    std::ofstream(folder / "catalog.json") << R"({"format": 1, "id": "t", "assets": [{"address": ")" << file
                                           << R"(", "type": "ObjectTemplate", "file": ")" << file << R"(", "hash": ")"
                                           << assets::Sha256::Hex(bare) << R"(", "size": )" << bare.size() << "}]}";
    UseCatalog(folder / "catalog.json");
    try {
        world->Initialize("bare");
        FAIL() << "no error";
    } catch (const BattleSetupError& error) {
        EXPECT_NE(std::string(error.what()).find("has no TerrainMap"), std::string::npos) << error.what();
    }
    EXPECT_EQ(Map(), nullptr);
    EXPECT_EQ(terrainRoot->childCount(), 1) << "set-up stops after instantiating the template";
    EXPECT_NE(world->GetSharedData(), nullptr) << "what the earlier steps did stays done";
}

TEST_F(InitializeTest, AFailedFirstSetUpLeavesNothingAndIsTriedAgain) {
    world->outerBuffData = std::make_shared<assets::TextAsset>("outer_buffs", "[]");
    EXPECT_THROW(world->Initialize("1"), BattleSetupError);
    EXPECT_EQ(world->GetSharedData(), nullptr);
    EXPECT_EQ(world->GetEcsWorld(), nullptr);
    EXPECT_EQ(pool->physicsRoot->childCount(), 0) << "no shared collider was made";
    world->outerBuffData = std::make_shared<assets::TextAsset>("outer_buffs", ReadSample("outer_buffs.json"));
    world->Initialize("1");
    EXPECT_NE(world->GetSharedData(), nullptr);
    EXPECT_EQ(pool->physicsRoot->childCount(), 2);

    auto* bare = engine::GameObject::Create("Battle2");
    auto* other = bare->AddComponent<BattleWorld>();
    try {
        other->Initialize("1");
        FAIL();
    } catch (const BattleSetupError& error) {
        EXPECT_NE(std::string(error.what()).find("fighterViewPool"), std::string::npos);
    }
}

}  // namespace
}  // namespace Project::BattleModule
