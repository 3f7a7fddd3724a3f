/*
 * Empty defaults for the optional hooks; OnIntervene is pure, so a concrete script must supply it.
 */
#include "battle/tasks/scripts/InterveneActionBase.h"

namespace Project::BattleModule::BehaviourTasks {

void InterveneActionBase::OnStart(TreeVariables&) {}
void InterveneActionBase::OnUpdate(TreeVariables&) {}

}  // namespace Project::BattleModule::BehaviourTasks
