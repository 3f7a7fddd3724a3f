/*
 * Hands the registry the four task types that run sub-trees or register intervenes, one Register
 * call for each, so a new task of this group needs its own call here.
 */
#include "battle/tasks/subtrees/RegisterSubTreeTasks.h"

#include "battle/tasks/subtrees/InterveneTasks.h"
#include "battle/tasks/subtrees/SubTreeTasks.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule::BehaviourTasks {

void RegisterSubTreeTasks(engine::TypeRegistry& registry) {
    registry.Register<ExecuteBehaviour>();
    registry.Register<ExecuteBehaviourFighter>();
    registry.Register<RegisterIntervene>();
    registry.Register<ExecuteBehaviourIntervene>();
}

}  // namespace Project::BattleModule::BehaviourTasks
