#include "battle/world/BattleWorldTypes.h"

#include "battle/core/OuterBuffDefinition.h"
#include "battle/core/terrain/TerrainMap.h"
#include "battle/view/fighters/FighterViewPool.h"
#include "battle/world/BattleWorld.h"
#include "foundation/scene/ObjectReference.h"
#include "platform/behavior/BehaviorTreeAsset.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule {

void RegisterBattleWorldTypes() {
    bt::RegisterBuiltInTypes();
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<Morvant::Tools::ObjectReference>();
    registry.Register<FighterViewPool>();
    registry.Register<TerrainMap>();
    registry.Register<BattleWorld>();
    OuterBuffDefinition::RegisterTypes();
}

}  // namespace Project::BattleModule
