/*
 * Enters the creation-side behaviour tasks into the type registry given by the caller, one
 * Register call per concrete class. The two summon entries are aliases of a single template,
 * instantiated for a position and for a target datum, so a further datum variant needs its own
 * line here.
 */
#include "battle/tasks/creation/RegisterCreationTasks.h"

#include "battle/tasks/creation/CharacterCreationTasks.h"
#include "battle/tasks/creation/EmitProjectileTasks.h"
#include "battle/tasks/creation/FighterRemovalTasks.h"
#include "battle/tasks/creation/SummonMinionTasks.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule::BehaviourTasks {

void RegisterCreationTasks(engine::TypeRegistry& registry) {
    registry.Register<CreateCharacter>();
    registry.Register<ResurrectCharacters>();
    registry.Register<SummonMinionWithPositionWith>();
    registry.Register<SummonMinionWithTargetWith>();
    registry.Register<EmitProjectileWithPositionWith>();
    registry.Register<EmitProjectileWithTargetWith>();
    registry.Register<RemoveFighter>();
    registry.Register<MarkNoDeathNote>();
    registry.Register<ConsumeTicketKillCountAction>();
    registry.Register<RemoveDeathNoteAction>();
}

}  // namespace Project::BattleModule::BehaviourTasks
