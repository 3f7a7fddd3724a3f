/*
 * Default hooks for action scripts: a script overrides just those it needs, and without its own
 * OnUpdate it reports Success at once.
 */
#include "battle/tasks/scripts/CustomActionBase.h"

namespace Project::BattleModule::BehaviourTasks {

void CustomActionBase::OnAwake(TreeVariables&) {}
void CustomActionBase::OnStart(TreeVariables&) {}
bt::TaskStatus CustomActionBase::OnUpdate(TreeVariables&) { return bt::TaskStatus::Success; }
void CustomActionBase::OnEnd(TreeVariables&) {}

}  // namespace Project::BattleModule::BehaviourTasks
