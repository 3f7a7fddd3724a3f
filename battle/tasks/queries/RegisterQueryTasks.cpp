/*
 * Registers the stage and troop skill conditions; the query actions, such as GetExcelData, are not
 * entered by this function.
 */
#include "battle/tasks/queries/RegisterQueryTasks.h"

#include "battle/tasks/queries/BattleQueryTasks.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule::BehaviourTasks {

void RegisterQueryTasks(engine::TypeRegistry& registry) {
    registry.Register<CheckStageType>();
    registry.Register<HasUnlockTroopSkill3>();
}

}  // namespace Project::BattleModule::BehaviourTasks
