#pragma once

namespace Project::BattleModule {

// Registers the types a battle scene and its templates name (the battle world, its view pool,
// object references, terrain maps, behaviour trees, the outer-buff documents). Later calls do
// nothing.
void RegisterBattleWorldTypes();

}  // namespace Project::BattleModule
