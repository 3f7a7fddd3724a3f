#include <stdexcept>

#include "battle/core/SharedData.h"
#include "battle/core/terrain/TerrainMap.h"
#include "battle/setup/BattleSetupError.h"
#include "battle/setup/SharedContextSetup.h"
#include "battle/setup/TerrainSetup.h"
#include "battle/world/BattleWorld.h"
#include "foundation/DatabaseManager.h"
#include "foundation/assets/AssetManager.h"
#include "foundation/sheets/ExcelSheetManager.h"
#include "platform/core/Debug.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Transform.h"

namespace Project::BattleModule {

void BattleWorld::Initialize(const std::optional<std::string>& terrainId) {
    if (!sharedData) {
        FighterViewPool* pool = fighterViewPool.get();
        if (!pool) throw BattleSetupError("battle set-up: the scene input fighterViewPool is missing");
        SharedContextSetup::Inputs inputs;
        inputs.excelSheetManager = ExcelSheetManager::Instance();
        inputs.playerConfig = DatabaseManager::Instance()->playerConfig;
        inputs.physicsRoot = pool->physicsRoot.get();
        inputs.physicsWorld = physicsWorld.get();
        inputs.outerBuffData = outerBuffData.get();
        SharedContextSetup::Result context = SharedContextSetup::Create(inputs);
        context.sharedData->fighterViewPool = pool;
        installSharedData(std::move(context.sharedData));
        parametersAttackSpeedMin_ = context.attackSpeedMin;
        parametersAttackSpeedMax_ = context.attackSpeedMax;
        enableTroopSummon = true;
    }
    if (!ecsWorld) buildEcsWorld();
    if (terrainId != terrainMapId) reloadTerrain(terrainId);
    setModuleSpeed(1.0f);
    runningState = State::None;
}

void BattleWorld::reloadTerrain(const std::optional<std::string>& requested) {
    engine::Transform* root = terrainRoot.get();
    if (!root) throw BattleSetupError("battle set-up: the scene input terrainRoot is missing");
    terrainMapId = requested;
    TerrainSetup::ClearTerrain(*root);
    sharedData->terrainMap = nullptr;
    if (!requested || requested->empty()) return;
    const std::string terrainId = *requested;
    initializing_ = true;
    terrainError_ = nullptr;
    engine::Ref<BattleWorld> self(this);
    (void)AssetManager::Instance()->LoadAssetAsync<engine::ObjectTemplate>(
        TerrainSetup::TerrainAddress(terrainId), {},
        [self, terrainId](std::shared_ptr<engine::ObjectTemplate> loaded) {
            if (BattleWorld* world = self.get()) world->onTerrainLoaded(terrainId, loaded);
        },
        {});
    initializing_ = false;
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
        if (initializing_) {
            terrainError_ = std::current_exception();
            return;
        }
        engine::Debug::LogError(error.what());
    }
}

}  // namespace Project::BattleModule
