#include "apps/ProgramTypes.h"

#include "battle/tasks/BattleTaskTypes.h"
#include "battle/view/BattleViewTypes.h"
#include "battle/world/BattleWorldTypes.h"
#include "foundation/FoundationTypes.h"
#include "login/LoginTypes.h"
#include "services/ServiceTypes.h"
#include "ui/UiShellTypes.h"

namespace Project {

void RegisterProgramTypes() {
    RegisterFoundationTypes();
    BattleModule::RegisterBattleViewTypes();
    BattleModule::RegisterBattleWorldTypes();
    BattleModule::BehaviourTasks::RegisterBattleTaskTypes();
    RegisterUiShellTypes();
    RegisterServiceTypes();
    RegisterLoginTypes();
}

}  // namespace Project
