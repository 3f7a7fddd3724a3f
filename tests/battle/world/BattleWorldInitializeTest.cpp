/*
 * Tests BattleWorld::Initialize on a copy of the sample battle scene, with sheets, outer buffs and
 * a content catalog put in place before each test. The tests follow set-up from its first call,
 * which builds the shared context, the ECS world and the terrain, through later calls that keep
 * the first two, to failing calls, where the step that fails decides how much stays behind. Others
 * look at what works on top of a finished set-up: billboards, camera limits, the return to the
 * start pose and the automatic framing of the characters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>

#include <unistd.h>

#include <glm/geometric.hpp>

#include "FighterFactoryFixture.h"
#include "battle/core/terrain/TerrainMap.h"
#include "battle/setup/BattleSetupError.h"
#include "battle/view/effects/EffectManager.h"
#include "battle/view/render/Billboard.h"
#include "battle/view/render/BillboardManager.h"
#include "foundation/assets/AssetManager.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/Sha256.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Debug.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/input/PinchCamera.h"
#include "platform/render/Camera.h"
#include "platform/statemachine/Variable.h"
#include "platform/input/Touch.h"
#include "foundation/IPlayerConfig.h"
#include "platform/ecs/World.h"
#include "platform/physics2d/LayerMask.h"

namespace Project::BattleModule {
namespace {

using worldtest::ReadSample;

// The sample battle scene with the sample sheets and outer buffs, and the asset service on a
// content catalog.
class InitializeTest : public ::testing::Test {
protected:
    void SetUp() override {
        physics2d::LayerMask::SetLayerName(8, "FighterHit");
        UseCatalog(std::string(BG_SOURCE_DIR) + "/content/sample/catalog.json");
        sheets = engine::GameObject::Create("Sheets")->AddComponent<ExcelSheetManager>();
        for (const char* name : {"parameter", "stage", "property_addition", "skill"})
            sheets->Append(ReadSample(std::string("sheets/") + name + ".json"), name);
        world = LoadBattleScene();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so tests can use world
        // without a null check.
        ASSERT_NE(world, nullptr);
        pool = world->fighterViewPool.get();
        terrainRoot = world->terrainRoot.get();
        camera = world->worldCameraObject->GetComponent<render::Camera>();
        // The outer buffs come from the test, not from the scene copy, and set-up fails without
        // them, so a further copy that is to be initialised needs this assignment too.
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
        // Destroyed at once, so that Instance at the end cannot hand back the old manager;
        // Configure has to come before that call.
        if (auto current = AssetManager::NativeInstance()) engine::Object::DestroyImmediate(current->gameObject());
        assets::Addressables::Reset();
        assets::AddressablesSettings settings;
        // Inside scratch, so each test starts with an empty cache and TearDown deletes it.
        settings.cacheFolder = scratch / "cache";
        settings.builtInCatalogPath = catalog;
        assets::Addressables::Configure(settings);
        AssetManager::Instance();
    }
    // The battle world of a new copy of the sample battle scene.
    static BattleWorld* LoadBattleScene() {
        // Additive loading leaves the scenes already loaded in place, so a test can hold a second
        // copy beside the one from SetUp. The BattleWorld has to sit on the scene's first root
        // object.
        engine::Scene* scene =
            engine::SceneManager::LoadSceneFromJson("battle", ReadSample("scenes/battle.scene"), engine::LoadSceneMode::Additive);
        return scene ? scene->GetRootGameObjects().front()->GetComponent<BattleWorld>() : nullptr;
    }
    // Dereferences the shared context, so it may only be called once Initialize has built one;
    // null then means that no terrain is loaded.
    TerrainMap* Map() { return world->GetSharedData()->terrainMap.get(); }

    // One folder per test process, so tests run side by side do not share it.
    std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                    ("bg-init-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ExcelSheetManager* sheets = nullptr;
    FighterViewPool* pool = nullptr;
    render::Camera* camera = nullptr;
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
    // Effects and HUD from the scene; the camera at its start pose with the touch controls on.
    ASSERT_TRUE(world->battleWorldHUD);
    ASSERT_NE(world->GetEffectManager(), nullptr);
    EXPECT_EQ(shared->effectManager.get(), world->GetEffectManager());
    EXPECT_EQ(world->GetEffectManager()->currentUIEffectRootTransform(), world->battleWorldHUD->HUDRoot.get());
    EXPECT_EQ(world->GetEffectManager()->currentWorldEffectRootTransform(), world->worldEffectRoot.get());
    EXPECT_EQ(shared->worldCamera.get(), camera);
    EXPECT_EQ(camera->orthographicSize(), world->cameraOriginalOrthographicSize());
    ASSERT_TRUE(world->pinchCamera && world->dragCamera && world->constrainToOrthographic);
    EXPECT_TRUE(world->dragCamera->enabled());
    EXPECT_EQ(world->constrainToOrthographic->plane.get(), world->cameraPlane.get());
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
    // Going straight up column x = 3 from 8 to 12 takes five cells at most, so a longer path shows
    // that it bends around the wall.
    EXPECT_GT(Map()->pathList.size(), 5u);
}

// The scene's billboard manager turns the character billboards with the world camera, the
// one base camera of the scene that renders to the screen.
TEST_F(InitializeTest, SceneBillboardsTurnWithTheWorldCamera) {
    world->Initialize("1");
    BillboardManager* manager = BillboardManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetCameraTransform(), camera->transform());
    auto* board = engine::GameObject::Create("Board")->AddComponent<Billboard>();
    EXPECT_TRUE(manager->IsRegistered(board));
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped; a value near 1 means both are turned the same way.
    EXPECT_GT(std::abs(glm::dot(board->transform()->rotation(), camera->transform()->rotation())), 0.9999f);
}

TEST_F(InitializeTest, LaterCallsKeepTheContextAndResetTheState) {
    world->Initialize(std::nullopt);
    EXPECT_EQ(world->GetTerrainMapId(), std::nullopt);
    SharedData* shared = world->GetSharedData();
    ecs::World* ecs = world->GetEcsWorld();
    // Troop summoning, game speed and battle state are changed here so that the second call shows
    // which of them it keeps: the first two stay, the state returns to None.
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
    // A child left from before shows whether a call clears the root or leaves it alone.
    engine::GameObject::Create("Old", terrainRoot);
    world->Initialize(std::nullopt);
    EXPECT_EQ(terrainRoot->childCount(), 1) << "no id: the root is not touched";
    // Unlike no id, an empty id clears the root and loads nothing. The children are counted only
    // after a frame has run.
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
    // An id whose terrain cannot be loaded does not throw: the old terrain goes, the map becomes
    // null and a warning names the prefab.
    world->Initialize("2");
    EXPECT_EQ(Map(), nullptr);
    engine::Application::RunFrame(0.02f);
    EXPECT_EQ(terrainRoot->childCount(), 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "terrain_2.prefab"));
    // Back to a terrain the asset service holds: loaded inside the call again.
    world->Initialize("1");
    EXPECT_NE(Map(), nullptr);
}

// A failure this late is not undone: the context and the instantiated object stay, whereas a
// failure over a missing or empty input leaves nothing behind.
TEST_F(InitializeTest, ATerrainTemplateWithoutAMapIsNamed) {
    const auto folder = scratch / "content";
    std::filesystem::create_directories(folder / "assetbundles/stages/terrains");
    const std::string bare = R"({"name": "terrain_bare"})";
    const std::string file = "assetbundles/stages/terrains/terrain_bare.prefab";
    std::ofstream(folder / file) << bare;
    // Hash and size are computed from the very text written above, so the file matches its catalog
    // entry and the call gets as far as looking for a TerrainMap.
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

// An empty outer buff list is refused and leaves no context behind, so the next call counts as a
// first call again and builds everything, including the two children under physicsRoot.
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
}

// Each scene input missing in turn: set-up names it and builds nothing.
TEST_F(InitializeTest, AMissingSceneInputIsNamedAndNothingIsBuilt) {
    struct Case {
        // Text the error message must contain, so it has to follow the wording used in set-up.
        const char* name;
        std::function<void(BattleWorld&)> remove;
    };
    const std::vector<Case> cases = {
        {"worldHUDSceneObject", [](BattleWorld& w) { w.worldHUDSceneObject = nullptr; }},
        {"worldEffectRoot", [](BattleWorld& w) { w.worldEffectRoot = nullptr; }},
        {"fighterViewPool", [](BattleWorld& w) { w.fighterViewPool = nullptr; }},
        {"outerBuffData", [](BattleWorld& w) { w.outerBuffData = nullptr; }},
        {"worldCameraObject", [](BattleWorld& w) { w.worldCameraObject = nullptr; }},
        {"pinch camera", [](BattleWorld& w) {
             // Immediate, because Initialize runs right after the removal and must no longer find
             // the component.
             engine::Object::DestroyImmediate(w.worldCameraObject->GetComponent<input::PinchCamera>());
         }},
        {"terrainRoot", [](BattleWorld& w) { w.terrainRoot = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleWorld* fresh = LoadBattleScene();
        ASSERT_NE(fresh, nullptr);
        // Assigned before the removal, so that the outerBuffData case can take it away again.
        fresh->outerBuffData = world->outerBuffData;
        c.remove(*fresh);
        try {
            fresh->Initialize("1");
            // ADD_FAILURE does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const BattleSetupError& error) {
            EXPECT_NE(std::string(error.what()).find(c.name), std::string::npos) << error.what();
        }
        EXPECT_EQ(fresh->GetSharedData(), nullptr);
        EXPECT_EQ(fresh->GetEffectManager(), nullptr);
        EXPECT_EQ(fresh->GetEcsWorld(), nullptr);
    }
}

// Player settings for the framing test, which puts them into the shared context; the intelligent
// view is switched on.
struct ViewConfig : IPlayerConfig {
    std::string GetCurrentLocalizationName() override { return "en"; }
    bool IsAutoCastAcitveSkill() override { return false; }
    bool IsPlayBattleEffect() override { return true; }
    bool IsUseIntelligentView() override { return true; }
};

TEST_F(InitializeTest, OriginalSizeIsHeldWithinThePinchLimitsAndTheCameraReturnsWhenDisabled) {
    BattleWorld* fresh = LoadBattleScene();
    fresh->SetDragCameraEnabled(false);
    EXPECT_FALSE(fresh->dragCamera) << "off before the first enable does nothing";

    // Set before Initialize, this becomes the start position: the state machine variable and the
    // camera's return on disabling must both give (1, 20, 2).
    world->cameraOriginalPosition({1.0f, 20.0f, 2.0f});
    world->Initialize(std::nullopt);
    // The sample camera's pinch limits are 6 and 40: a size of 100 is held at 40 and a size of 1
    // at 6, and the camera and the pinch zoom take the held value.
    world->SetOriginalOrthographicSize(100.0f);
    EXPECT_EQ(world->cameraOriginalOrthographicSize(), 40.0f);
    EXPECT_EQ(camera->orthographicSize(), 40.0f);
    EXPECT_EQ(world->pinchCamera->Zoom(), 40.0f);
    world->SetOriginalOrthographicSize(1.0f);
    EXPECT_EQ(world->cameraOriginalOrthographicSize(), 6.0f);
    const fsm::Variable* start = world->worldFSM->variables().Find("CameraOriginalPosition", fsm::VariableKind::Vector3);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->vector3Value(), glm::vec3(1.0f, 20.0f, 2.0f));

    // Moved away from the start pose on purpose. Disabling the world must bring back the position
    // and the held size 6, not the 12 set here, and switch the three camera controls off.
    camera->transform()->SetPosition({9.0f, 20.0f, 9.0f});
    camera->SetOrthographicSize(12.0f);
    world->SetEnabled(false);
    EXPECT_FALSE(world->dragCamera->enabled());
    EXPECT_FALSE(world->pinchCamera->enabled());
    EXPECT_FALSE(world->constrainToOrthographic->enabled());
    EXPECT_EQ(camera->transform()->position(), glm::vec3(1.0f, 20.0f, 2.0f));
    EXPECT_EQ(camera->orthographicSize(), 6.0f);
}

// Characters spread 20 in x and 10 in z, zero margins: the zoom that fits them on 2:1 and 1.5:1
// screens; a finger on the screen holds the camera for the cooldown after it lifts.
TEST_F(InitializeTest, AutoFramingFitsTheCharactersUnlessAFingerIsDown) {
    world->Initialize(std::nullopt);
    SharedData& shared = *world->GetSharedData();
    shared.playerConfig = std::make_shared<ViewConfig>();
    world->intelligentLeftOffset = world->intelligentRightOffset = 0.0f;
    world->intelligentTopOffset = world->intelligentBottomOffset = 0.0f;
    // Fast enough for one frame of 0.1 s to reach the target, so each check can follow a single
    // frame.
    world->intelligentZoomSpeed = 1000.0f;
    world->intelligentMoveSpeed = 1000.0f;
    world->intelligentCooldown = 3.0f;
    // Lowered from the scene's 6, which would otherwise hold the zoom above the 5 expected on the
    // 2:1 screen.
    world->pinchCamera->zoomMin = 1.0f;
    ecs::World& ecs = *world->GetEcsWorld();
    // Two characters on each side, centred on the origin, which is where the camera must end up in
    // x and z.
    for (const glm::vec3 p : {glm::vec3(-10, 0, -5), glm::vec3(-10, 0, 5), glm::vec3(10, 0, -5), glm::vec3(10, 0, 5)}) {
        const int e = ecs.NewEntity();
        shared.FighterTransformPool->Add(e).transform = engine::GameObject::Create("Fighter")->transform();
        shared.FighterTransformPool->Get(e).transform->SetPosition(p);
        shared.TagCharacterPool->Add(e);
        if (p.x < 0) shared.TagPlayerPartyPool->Add(e);
        else shared.TagEnemyPartyPool->Add(e);
    }
    world->StartBattle();
    camera->transform()->SetPosition({5.0f, 20.0f, 3.0f});
    // Orthographic size is half the visible height. The depth of 10 needs 5; the width of 20 needs
    // 10 divided by the aspect, so 5 at 2:1 and about 6.67 at 1.5:1, and the larger need wins.
    for (const auto& [width, zoom] : {std::pair{2000, 5.0f}, std::pair{1500, 5.0f * (2.0f / 1.5f)}}) {
        engine::Screen::SetResolution(width, 1000);
        engine::Application::RunFrame(0.1f);
        ASSERT_TRUE(world->IsInBattle());
        EXPECT_NEAR(world->pinchCamera->Zoom(), zoom, 1e-4f) << width;
    }
    EXPECT_NEAR(camera->transform()->position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(camera->transform()->position().z, 0.0f, 1e-4f);

    // Back at 2:1 the fitting zoom would be 5 again, so a zoom still at about 6.67 proves that the
    // camera is held.
    engine::Screen::SetResolution(2000, 1000);
    input::Touch::FingerDown(0, {100.0f, 100.0f});
    engine::Application::RunFrame(0.1f);
    EXPECT_NEAR(world->pinchCamera->Zoom(), 5.0f * (2.0f / 1.5f), 1e-4f) << "left alone while a finger is down";
    input::Touch::FingerUp(0);
    // The cooldown is 3 s: two frames of 1 s leave the zoom at about 6.67, and the third completes
    // it and lets the zoom drop to 5.
    for (int i = 0; i < 2; ++i) engine::Application::RunFrame(1.0f);
    EXPECT_NEAR(world->pinchCamera->Zoom(), 5.0f * (2.0f / 1.5f), 1e-4f) << "and for the cooldown after";
    engine::Application::RunFrame(1.0f);
    EXPECT_NEAR(world->pinchCamera->Zoom(), 5.0f, 1e-4f);
    // Touches and resolution are global, so they are put back for the next test.
    input::Touch::Reset();
    engine::Screen::Reset();
}

}  // namespace
}  // namespace Project::BattleModule
