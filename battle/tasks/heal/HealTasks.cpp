/*
 * Three behaviour-tree actions that act on a fighter's life or party. HealLife leaves life
 * untouched and files one request entity per recipient, SetCharacterHP writes current HP in place,
 * and ChangePartyAction adds a marker component. A task that is unbound or finds no recipient
 * still answers Success, so a tree can't branch on whether anything happened.
 */
#include "battle/tasks/heal/HealTasks.h"

#include "battle/core/BattleMath.h"
#include "battle/core/FighterComponents.h"
#include "battle/core/RequestComponents.h"
#include "battle/systems/BattleHelper.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule::BehaviourTasks {

bt::TaskStatus HealLife::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    ForLiveTargets(target, [&](int member) {
        // Worked out per recipient, since max HP differs: healing 0.25 on a member with 800 max HP
        // asks for 200 with useHpPercent, and for 0.25 without it.
        const float amount = useHpPercent
                                 ? healing.Value() * BattleHelper::GetFighterMaxHP(shared(), member, ValueCombination::All)
                                 : healing.Value();
        // Each request gets an entity of its own, so several heals on one member stay separate
        // instead of sharing a component.
        const int request = ecs().NewEntity();
        HealDamage& heal = pool<HealDamage>().Add(request);
        heal.name = name.Value();
        heal.callbackTag = callbackTag.Value();
        heal.option = healOption;
        heal.healer = entity;
        heal.recipient = member;
        heal.healing = amount;
    });
    return bt::TaskStatus::Success;
}

void HealLife::Reflect(engine::TypeBuilder<HealLife>& type) {
    type.Name(std::string(kTaskNamespace) + "HealLife").Base<BaseAction>();
    type.Field("target", &HealLife::target);
    type.Field("healing", &HealLife::healing);
    type.Field("useHpPercent", &HealLife::useHpPercent);
    type.Field("name", &HealLife::name);
    type.Field("callbackTag", &HealLife::callbackTag);
    type.Field("healOption", &HealLife::healOption);
}

bt::TaskStatus SetCharacterHP::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    float hp = static_cast<float>(value.Value());
    // value 50 with floatValue 12.5 gives 12.5; floatValue 0 leaves 50.
    if (floatValue.Value() != 0.0f) hp = floatValue.Value();
    target.Value()->Multiple().ForEach([&](int member) {
        // The pool test guards the Get below.
        if (!IsEntityCharacterAndAlive(member) || !shared().FighterValuePool->Has(member)) return;
        const float maxHP = BattleHelper::GetFighterMaxHP(shared(), member, ValueCombination::All);
        // One hp of 500 leaves a member with max HP 300 at 300, and one with 900 at 500.
        shared().FighterValuePool->Get(member).currentHP = BattleMath::Clamp(hp, 0.0f, maxHP);
    });
    return bt::TaskStatus::Success;
}

void SetCharacterHP::Reflect(engine::TypeBuilder<SetCharacterHP>& type) {
    type.Name(std::string(kTaskNamespace) + "SetCharacterHP").Base<BaseAction>();
    type.Field("target", &SetCharacterHP::target);
    type.Field("value", &SetCharacterHP::value);
    type.Field("floatValue", &SetCharacterHP::floatValue);
}

bt::TaskStatus ChangePartyAction::OnUpdateInherit() {
    if (!bound() || !shared().ChangePartyPool) return bt::TaskStatus::Success;
    ForLiveTargets(targets, [&](int member) {
        // A fighter listed twice, or still carrying the command, keeps the component it has.
        if (!shared().ChangePartyPool->Has(member)) shared().ChangePartyPool->Add(member);
    });
    return bt::TaskStatus::Success;
}

void ChangePartyAction::Reflect(engine::TypeBuilder<ChangePartyAction>& type) {
    type.Name(std::string(kTaskNamespace) + "ChangePartyAction").Base<BaseAction>();
    type.Field("targets", &ChangePartyAction::targets);
}

void RegisterHealTasks(engine::TypeRegistry& registry) {
    registry.Register<HealLife>();
    registry.Register<SetCharacterHP>();
    registry.Register<ChangePartyAction>();
}

}  // namespace Project::BattleModule::BehaviourTasks
