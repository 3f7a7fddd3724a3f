/*
 * Two conditions that only read battle state. CheckStageType compares its type with a cell of the
 * stage sheet, and HasUnlockTroopSkill3 tests a level in the own fighter's properties. Both test
 * bound() before they use shared() or ecs(), and answer Failure when the data they need is absent.
 */
#include "battle/tasks/queries/BattleQueryTasks.h"

#include "battle/core/FighterComponents.h"
#include "foundation/sheets/ExcelSheet.h"

namespace Project::BattleModule::BehaviourTasks {

bt::TaskStatus CheckStageType::OnUpdateInherit() {
    if (!bound() || type.IsNone() || shared().stageId.empty()) return bt::TaskStatus::Failure;
    const auto& sheet = shared().stageSheet;
    // Without a sheet the cell counts as empty text, so a type that is set but empty would match
    // it; a type left none has already failed above.
    const std::string stageType = sheet ? sheet->GetString(shared().stageId, "stage_type") : std::string();
    return type.Value() == stageType ? bt::TaskStatus::Success : bt::TaskStatus::Failure;
}

void CheckStageType::Reflect(engine::TypeBuilder<CheckStageType>& builder) {
    builder.Name(std::string(kTaskNamespace) + "CheckStageType").Base<BaseConditional>();
    builder.Field("type", &CheckStageType::type);
}

bt::TaskStatus HasUnlockTroopSkill3::OnUpdateInherit() {
    if (!bound() || !ecs().IsAlive(entity)) return bt::TaskStatus::Failure;
    const auto& properties = *shared().FighterPropertyPool;
    // Has guards Get for a fighter without properties. Level 0 gives Failure, level 1 or more
    // Success.
    return properties.Has(entity) && properties.Get(entity).skill_3_Level > 0 ? bt::TaskStatus::Success
                                                                               : bt::TaskStatus::Failure;
}

void HasUnlockTroopSkill3::Reflect(engine::TypeBuilder<HasUnlockTroopSkill3>& type) {
    type.Name(std::string(kTaskNamespace) + "HasUnlockTroopSkill3").Base<BaseConditional>();
    type.Field("target", &HasUnlockTroopSkill3::target);
}

}  // namespace Project::BattleModule::BehaviourTasks
