/*
 * Holds the parts of the buff request actions that need no template: which request types a set of
 * switches selects, and how the dodge, immunity and damage clamp fields are copied into requests.
 * The dodge action writes one request for the whole set, the immunity action one per member. Both
 * choose the type through ForCoveredHits, so covering attack and skill gives one combined request
 * and not two.
 */
#include "battle/tasks/buffs/BuffRequestTasks.h"

namespace Project::BattleModule::BehaviourTasks {
namespace {

// Calls write with the request of the hits two switches cover: both, attack only or skill only;
// nothing when both are off.
template <class Attack, class Skill, class Both, class Write>
void ForCoveredHits(bool attack, bool skill, Write&& write) {
    // Both switches have to be tested first: an attack test ahead of this one would also catch the
    // combined case and leave skill hits uncovered.
    if (attack && skill) {
        // The callable takes its request type as a template parameter and has no arguments to
        // deduce it from, so operator() is named explicitly.
        write.template operator()<Both>();
    } else if (attack) {
        write.template operator()<Attack>();
    } else if (skill) {
        write.template operator()<Skill>();
    }
}

}  // namespace

// With attack, melee and ranged on, the first branch wins and the result is AttackMelee alone,
// count 1; ranged is dropped. With just attack and skill on, the last branch gives Attack and
// Skill, count 2.
ModifierChoice ChooseModifierKinds(bool attack, bool skill, bool melee, bool ranged) {
    ModifierChoice choice;
    // Writes at the current count and then advances it, without a bounds check; the branches below
    // keep it to the two slots of kinds.
    const auto add = [&choice](ModifierKind kind) { choice.kinds[static_cast<std::size_t>(choice.count++)] = kind; };
    if (attack && melee) {
        add(ModifierKind::AttackMelee);
    } else if (attack && ranged) {
        add(ModifierKind::AttackRanged);
    } else if (skill && melee) {
        add(ModifierKind::SkillMelee);
    } else if (skill && ranged) {
        add(ModifierKind::SkillRanged);
    } else {
        // No pair holds, so at most attack and skill, or melee and ranged, are on.
        if (attack) add(ModifierKind::Attack);
        if (skill) add(ModifierKind::Skill);
        if (melee) add(ModifierKind::Melee);
        if (ranged) add(ModifierKind::Ranged);
    }
    // With all four switches off, count is 0 and the caller's loop writes no request.
    return choice;
}

// The shared variables are read at this moment, while variableMax and variableMin are plain fields
// of the task and are copied as they stand.
void DamageClampRow::Fill(Request& request) const {
    request.useVariableMax = useVariableMax.Value();
    request.variableMax = variableMax;
    request.multiplierMax = multiplierMax.Value();
    request.constantMax = constantMax.Value();
    request.useVariableMin = useVariableMin.Value();
    request.variableMin = variableMin;
    request.multiplierMin = multiplierMin.Value();
    request.constantMin = constantMin.Value();
}

void AddBuffDodgeDamageAction::Write() {
    // Signed once, before the type is chosen: the default probability of 1 becomes -1 with
    // revertToDecrease on.
    const float value = Signed(dodgeProbability.Value());
    ForCoveredHits<AddBuffDodgeAttackDamage, AddBuffDodgeSkillDamage, AddBuffDodgeAttackAndSkillDamage>(
        dodgeAttack.Value(), dodgeSkill.Value(), [&]<class Request>() {
            // Runs at most once per Write, as ForCoveredHits calls back for one type or none, so
            // no entity is created when both switches are off.
            Request& request = NewRequestForAll<Request>();
            request.duration = duration.Value();
            request.uniqueName = uniqueName.Value();
            request.probability_inner = value;
        });
}

void AddBuffDodgeDamageAction::Reflect(engine::TypeBuilder<AddBuffDodgeDamageAction>& type) {
    type.Name(std::string(kTaskNamespace) + "AddBuffDodgeDamageAction").Base<BaseAction>();
    ReflectTarget(type);
    type.Field("duration", &AddBuffDodgeDamageAction::duration);
    type.Field("uniqueName", &AddBuffDodgeDamageAction::uniqueName);
    type.Field("dodgeAttack", &AddBuffDodgeDamageAction::dodgeAttack);
    type.Field("dodgeSkill", &AddBuffDodgeDamageAction::dodgeSkill);
    type.Field("dodgeProbability", &AddBuffDodgeDamageAction::dodgeProbability);
    RevertibleValue::ReflectFields(type);
}

void AddBuffImmuneDamageAction::Write() {
    // The switches are tree variables, read again for every target.
    Members().ForEach([this](int member) {
        ForCoveredHits<AddBuffImmuneAttackDamage, AddBuffImmuneSkillDamage, AddBuffImmuneAttackAndSkillDamage>(
            immuneAttack.Value(), immuneSkill.Value(), [&]<class Request>() {
                // A new entity for each member, so two members and a buffCount of 3 give two
                // requests of 3 each.
                Request& request = NewRequestFor<Request>(member);
                request.duration = duration.Value();
                request.uniqueName = uniqueName.Value();
                request.buffCount_inner = buffCount.Value();
            });
    });
}

void AddBuffImmuneDamageAction::Reflect(engine::TypeBuilder<AddBuffImmuneDamageAction>& type) {
    type.Name(std::string(kTaskNamespace) + "AddBuffImmuneDamageAction").Base<BaseAction>();
    ReflectTarget(type);
    type.Field("duration", &AddBuffImmuneDamageAction::duration);
    type.Field("uniqueName", &AddBuffImmuneDamageAction::uniqueName);
    type.Field("immuneAttack", &AddBuffImmuneDamageAction::immuneAttack);
    type.Field("immuneSkill", &AddBuffImmuneDamageAction::immuneSkill);
    type.Field("buffCount", &AddBuffImmuneDamageAction::buffCount);
}

}  // namespace Project::BattleModule::BehaviourTasks
