/*
 * Builds the battle world in dependency order: effects, shared context, ECS world, terrain, then
 * speed, camera and state. What an earlier call built is kept, so a repeated call with the same
 * terrain id only resets speed, camera and state. The terrain arrives through a load callback that
 * may run during the call or after it. terrainMapId decides whether a loaded terrain is still
 * wanted, and initializing_ whether a placement error goes back to the caller or to the log.
 */
#include <stdexcept>

#include "battle/core/SharedData.h"
#include "battle/core/terrain/TerrainMap.h"
#include "battle/setup/BattleSetupError.h"
#include "battle/setup/SharedContextSetup.h"
#include "battle/setup/TerrainSetup.h"
#include "battle/view/effects/EffectManager.h"
#include "battle/world/BattleWorld.h"
#include "foundation/DatabaseManager.h"
#include "foundation/assets/AssetManager.h"
#include "foundation/sheets/ExcelSheetManager.h"
#include "platform/core/Debug.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace Project::BattleModule {

void BattleWorld::checkSceneInputs(const std::optional<std::string>& terrainId) const {
    // This always throws, so the lines after each check may use the pointer just tested.
    const auto missing = [](const std::string& what) {
        throw BattleSetupError("battle set-up: the scene input " + what + " is missing");
    };
    const BattleWorldHUD* hud = battleWorldHUD.get();
    if (!hud) {
        if (!worldHUDSceneObject) missing("worldHUDSceneObject");
        hud = worldHUDSceneObject->GetComponent<BattleWorldHUD>();
        if (!hud) missing("worldHUDSceneObject's BattleWorldHUD");
    }
    // The two roots are read only while the effect manager is being made; once it exists they are
    // no longer required. The shared context's inputs below follow the same rule.
    if (!effectManager) {
        if (!worldEffectRoot) missing("worldEffectRoot");
        if (!hud->HUDRoot) missing("battleWorldHUD.HUDRoot");
    }
    if (!fighterViewPool) missing("fighterViewPool");
    if (!sharedData) {
        if (!fighterViewPool->physicsRoot) missing("fighterViewPool.physicsRoot");
        if (!outerBuffData) missing("outerBuffData");
    }
    if (!worldCameraObject) missing("worldCameraObject");
    if (!worldCameraObject->GetComponent<render::Camera>()) missing("worldCameraObject's camera");
    // SetDragCameraEnabled checks these too, but it runs after the context and the ECS world are
    // built, too late for a failure that leaves nothing behind.
    if (!dragCamera) {
        if (!worldCameraObject->GetComponent<input::DragCamera>()) missing("worldCameraObject's drag camera");
        if (!worldCameraObject->GetComponent<input::PinchCamera>()) missing("worldCameraObject's pinch camera");
        if (!worldCameraObject->GetComponent<input::ConstrainToOrthographic>())
            missing("worldCameraObject's orthographic constraint");
    }
    // A first call with no id equals the unset terrainMapId and needs no root. An empty id differs
    // from it, and reloadTerrain then clears the root, so the root must exist.
    if (terrainId != terrainMapId && !terrainRoot) missing("terrainRoot");
}

void BattleWorld::setupEffects() {
    if (!battleWorldHUD) battleWorldHUD = worldHUDSceneObject->GetComponent<BattleWorldHUD>();
    if (effectManager) return;
    auto manager = std::make_shared<EffectManager>();
    EffectManager::EnvironmentData environment;
    environment.effectWorldRootTransform = worldEffectRoot;
    environment.effectUIRootTransform = battleWorldHUD->HUDRoot;
    manager->Inject(environment);
    // Stored only after the roots are injected, so a set effectManager is one that has its
    // environment.
    effectManager = std::move(manager);
}

void BattleWorld::Initialize(const std::optional<std::string>& terrainId) {
    // Every input is checked first, so a failed first set-up leaves nothing half-built.
    checkSceneInputs(terrainId);
    setupEffects();
    if (!sharedData) {
        FighterViewPool* pool = fighterViewPool.get();
        SharedContextSetup::Inputs inputs;
        inputs.excelSheetManager = ExcelSheetManager::Instance();
        inputs.playerConfig = DatabaseManager::Instance()->playerConfig;
        inputs.effectManager = effectManager;
        inputs.physicsRoot = pool->physicsRoot.get();
        inputs.physicsWorld = physicsWorld.get();
        inputs.outerBuffData = outerBuffData.get();
        SharedContextSetup::Result context = SharedContextSetup::Create(inputs);
        // The pool and the camera are filled in before installSharedData, which hands the context
        // on to the view pool.
        context.sharedData->fighterViewPool = pool;
        context.sharedData->worldCamera = worldCameraObject->GetComponent<render::Camera>();
        installSharedData(std::move(context.sharedData));
        parametersAttackSpeedMin_ = context.attackSpeedMin;
        parametersAttackSpeedMax_ = context.attackSpeedMax;
        // Switched on with the first context only, so a later SetEnableTroopSummon(false) survives
        // further calls.
        enableTroopSummon = true;
    }
    if (!ecsWorld) buildEcsWorld();
    if (terrainId != terrainMapId) reloadTerrain(terrainId);
    setModuleSpeed(1.0f);
    // Has to come before the zoom is set below, because the first enable fetches pinchCamera.
    SetDragCameraEnabled(true);
    if (render::Camera* camera = sharedData->worldCamera.get()) {
        camera->transform()->SetPosition(cameraOriginalPosition_);
        camera->SetOrthographicSize(cameraOriginalOrthographicSize_);
    }
    pinchCamera->SetZoom(cameraOriginalOrthographicSize_);
    runningState = State::None;
}

void BattleWorld::reloadTerrain(const std::optional<std::string>& requested) {
    engine::Transform* root = terrainRoot.get();
    // Set before the load starts, because the callback compares against it and may run at once.
    terrainMapId = requested;
    TerrainSetup::ClearTerrain(*root);
    // The pointer refers to the map of the terrain just cleared; it stays null until a new one is
    // placed.
    sharedData->terrainMap = nullptr;
    if (!requested || requested->empty()) return;
    const std::string terrainId = *requested;
    initializing_ = true;
    terrainError_ = nullptr;
    // The load can outlast the world, so the callback holds a Ref and tests it instead of
    // capturing this.
    engine::Ref<BattleWorld> self(this);
    (void)AssetManager::Instance()->LoadAssetAsync<engine::ObjectTemplate>(
        TerrainSetup::TerrainAddress(terrainId), {},
        [self, terrainId](std::shared_ptr<engine::ObjectTemplate> loaded) {
            if (BattleWorld* world = self.get()) world->onTerrainLoaded(terrainId, loaded);
        },
        {});
    initializing_ = false;
    // The callback stores its error rather than throwing through the asset manager; it is rethrown
    // here to reach the caller of Initialize, and the exchange empties the slot.
    if (terrainError_) std::rethrow_exception(std::exchange(terrainError_, nullptr));
}

void BattleWorld::onTerrainLoaded(const std::string& terrainId, const std::shared_ptr<engine::ObjectTemplate>& terrainTemplate) {
    // A load that completes after the id changed again is not the terrain asked for.
    if (!terrainTemplate || terrainMapId != terrainId || !sharedData) return;
    engine::Transform* root = terrainRoot.get();
    if (!root) return;
    try {
        sharedData->terrainMap = &TerrainSetup::PlaceTerrain(*terrainTemplate, *root);
    } catch (const BattleSetupError& error) {
        // Once Initialize has returned there is no caller to take the error, so a late failure is
        // logged and terrainMap stays null.
        if (initializing_) {
            terrainError_ = std::current_exception();
            return;
        }
        engine::Debug::LogError(error.what());
    }
}

}  // namespace Project::BattleModule
