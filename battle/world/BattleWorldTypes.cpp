/*
 * Enters the types a battle needs into the built-in type registry: views, input and behaviour
 * trees through their own registration functions, then the view pool, terrain map and battle
 * world, and lastly the outer-buff definitions.
 */
#include "battle/world/BattleWorldTypes.h"

#include "battle/core/OuterBuffDefinition.h"
#include "battle/core/terrain/TerrainMap.h"
#include "battle/view/BattleViewTypes.h"
#include "battle/view/fighters/FighterViewPool.h"
#include "battle/world/BattleWorld.h"
#include "platform/behavior/BehaviorTreeAsset.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/InputTypes.h"

namespace Project::BattleModule {

void RegisterBattleWorldTypes() {
    RegisterBattleViewTypes();
    input::RegisterInputTypes();
    bt::RegisterBuiltInTypes();
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<FighterViewPool>();
    registry.Register<TerrainMap>();
    registry.Register<BattleWorld>();
    OuterBuffDefinition::RegisterTypes();
}

}  // namespace Project::BattleModule
