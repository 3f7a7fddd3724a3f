/*
 * Supplies the steps for swapping a battle's terrain: form the template's address, empty the
 * terrain root, then instantiate a template there and initialise its map. The functions keep no
 * state.
 */
#include "battle/setup/TerrainSetup.h"

#include "battle/core/terrain/TerrainMap.h"
#include "battle/setup/BattleSetupError.h"
#include "foundation/text/StringFormat.h"
#include "platform/core/AsciiText.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Transform.h"

namespace Project::BattleModule {

std::string TerrainSetup::TerrainAddress(const std::string& terrainId) {
    // Lower-casing covers the whole path, not just the id: "A01" gives
    // "assetbundles/stages/terrains/terrain_a01.prefab".
    return engine::ToLowerAscii(
        Morvant::Utility::StringFormat::Format("AssetBundles/Stages/Terrains/terrain_{0}.prefab", terrainId));
}

void TerrainSetup::ClearTerrain(engine::Transform& terrainRoot) {
    // Counting down keeps the remaining indices valid even if a child leaves the list during the
    // loop.
    for (int i = terrainRoot.childCount() - 1; i >= 0; --i) engine::Object::Destroy(terrainRoot.GetChild(i)->gameObject());
}

TerrainMap& TerrainSetup::PlaceTerrain(const engine::ObjectTemplate& terrainTemplate, engine::Transform& terrainRoot) {
    engine::GameObject* instance = terrainTemplate.Instantiate(&terrainRoot);
    auto* map = instance->GetComponent<TerrainMap>();
    if (!map) throw BattleSetupError("battle set-up: the terrain template \"" + terrainTemplate.name() + "\" has no TerrainMap");
    // Rethrown as BattleSetupError so that a bad map size or block number is reported with the
    // template's name.
    try {
        map->Initialize();
    } catch (const std::exception& error) {
        throw BattleSetupError("battle set-up: the terrain template \"" + terrainTemplate.name() + "\": " + error.what());
    }
    return *map;
}

}  // namespace Project::BattleModule
