#pragma once

#include "battle/core/BattleEnums.h"
#include "battle/core/RequestComponents.h"
#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"

namespace engine {
class TypeRegistry;
}

namespace Project::BattleModule::BehaviourTasks {

// One heal request per live fighter of target, the own fighter named as healer; the heal
// system applies the option, the receive-heal buffs and the clamp. Success always.
class HealLife : public BattleTask<BaseAction, HealDamage> {
public:
    SharedFighter target;
    bt::SharedFloat healing;
    // healing is then a fraction of each recipient's max HP.
    bool useHpPercent = false;
    bt::SharedString name;
    bt::SharedString callbackTag;
    HealOption healOption = HealOption::Normal;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<HealLife>& type);
};

// Sets the current HP of each live character of target at once, clamped to [0, max HP]; a
// floatValue other than 0 wins over value. Success always.
class SetCharacterHP : public BattleTask<BaseAction> {
public:
    SharedFighter target;
    bt::SharedInt value;
    bt::SharedFloat floatValue;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<SetCharacterHP>& type);
};

// Puts the change-party command on each live fighter of targets (once per tick). Success always.
class ChangePartyAction : public BattleTask<BaseAction> {
public:
    SharedFighter targets;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<ChangePartyAction>& type);
};

void RegisterHealTasks(engine::TypeRegistry& registry);

}  // namespace Project::BattleModule::BehaviourTasks
