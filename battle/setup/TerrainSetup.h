#pragma once

#include <string>

namespace engine {
class ObjectTemplate;
class Transform;
}  // namespace engine

namespace Project::BattleModule {

class TerrainMap;

// The terrain part of set-up: where a terrain's template lives, clearing the old terrain and
// placing a loaded one.
class TerrainSetup {
public:
    // "AssetBundles/Stages/Terrains/terrain_{0}.prefab" for the id, lower-cased.
    [[nodiscard]] static std::string TerrainAddress(const std::string& terrainId);
    // Destroys the scene object of every child of the root, the last child first (at the end
    // of the frame).
    static void ClearTerrain(engine::Transform& terrainRoot);
    // Instantiates the template under the root and initialises its TerrainMap. Throws
    // BattleSetupError when the template carries no TerrainMap or its map is malformed (the
    // instance stays under the root).
    static TerrainMap& PlaceTerrain(const engine::ObjectTemplate& terrainTemplate, engine::Transform& terrainRoot);
};

}  // namespace Project::BattleModule
