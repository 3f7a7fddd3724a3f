/*
 * Registers the six skill script classes with the given type registry, one Register call for each;
 * a new script needs its own call here and its header among the includes.
 */
#include "battle/tasks/skills/RegisterSkillTasks.h"

#include "battle/tasks/skills/AllInOne_100309.h"
#include "battle/tasks/skills/DamageScripts.h"
#include "battle/tasks/skills/TargetSearchScripts.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule::BehaviourTasks {

void RegisterSkillTasks(engine::TypeRegistry& registry) {
    registry.Register<AllInOne_100309>();
    registry.Register<Damage_100307>();
    registry.Register<Damage_100405>();
    registry.Register<SearchByHPRatio_100313>();
    registry.Register<SearchRidicule>();
    registry.Register<Search_100309>();
}

}  // namespace Project::BattleModule::BehaviourTasks
