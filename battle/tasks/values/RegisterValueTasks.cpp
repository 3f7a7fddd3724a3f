#include "battle/tasks/values/RegisterValueTasks.h"

#include "battle/tasks/queries/CalculateCharacterProperty.h"
#include "battle/tasks/queries/GetBuffStackValue.h"
#include "battle/tasks/queries/GetExcelData.h"
#include "battle/tasks/queries/ListenerQueryTasks.h"
#include "battle/tasks/sets/FighterSetTasks.h"
#include "battle/tasks/space/FighterVariableTasks.h"
#include "battle/tasks/space/SpaceTagTasks.h"
#include "battle/tasks/values/FighterValueTasks.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule::BehaviourTasks {

void RegisterValueTasks(engine::TypeRegistry& registry) {
    registry.Register<GetFighterValue>();
    registry.Register<GetSkillValue>();
    registry.Register<GetFighterSource>();

    registry.Register<GetBuffStackValue>();
    registry.Register<GetABTest>();
    registry.Register<GetWorldBossDifficulty>();
    registry.Register<GetExcelData>();
    registry.Register<CalculateCharacterProperty>();

    registry.Register<SetPhaseSpace>();
    registry.Register<SetPhaseSpaceWith>();
    registry.Register<SetCustomSpace>();
    registry.Register<SetCustomTag>();
    registry.Register<ClearSharedFighter>();
    registry.Register<SetSharedFighter>();
    registry.Register<GetSharedFighterCount>();
    registry.Register<GetSharedIntListCount>();
    registry.Register<GetBuffMarkValue>();

    registry.Register<FighterComparison>();
    registry.Register<FighterFilter>();
    registry.Register<FighterOperator>();
    registry.Register<ConvertFloatToInt>();
    registry.Register<ConvertIntToFloat>();
}

}  // namespace Project::BattleModule::BehaviourTasks
