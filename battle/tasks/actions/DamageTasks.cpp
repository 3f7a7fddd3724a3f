/*
 * Turns the damage tasks' shared variables into hit requests. An update reads its options at that
 * moment, passes them with the whole target set to one of BehaviourHelper's two damage functions
 * and returns Success, whether or not a hit was requested. The two full actions take their
 * attacker rule and common options from DamageActionBase; the two plain ones attack from the own
 * fighter with fixed options. The Reflect functions register the settable fields by name.
 */
#include "battle/tasks/actions/DamageTasks.h"

#include "battle/tasks/BehaviourHelper.h"

namespace Project::BattleModule::BehaviourTasks {

// The body is defined here without explicit instantiation, so the calling Reflect functions have
// to live in this file too. The pointers name members of the base while the builder is for T,
// hence the field type spelled out in every call.
template <class T>
void DamageActionBase::ReflectOptions(engine::TypeBuilder<T>& type) {
    type.template Field<bt::SharedBool>("userSpecifyAttacker", &DamageActionBase::userSpecifyAttacker);
    type.template Field<SharedFighter>("specifyAttacker", &DamageActionBase::specifyAttacker);
    type.template Field<SharedFighter>("target", &DamageActionBase::target);
    type.template Field<bt::SharedBool>("ignoreCategoryAggragation", &DamageActionBase::ignoreCategoryAggragation);
    type.template Field<bt::SharedBool>("ignoreCategoryMitigation", &DamageActionBase::ignoreCategoryMitigation);
    type.template Field<AddonRange>("addonRange", &DamageActionBase::addonRange);
    type.template Field<bt::SharedBool>("ignoreRangeAggragation", &DamageActionBase::ignoreRangeAggragation);
    type.template Field<bt::SharedBool>("ignoreRangeMitigation", &DamageActionBase::ignoreRangeMitigation);
    type.template Field<bt::SharedBool>("ignoreDodge", &DamageActionBase::ignoreDodge);
    type.template Field<bt::SharedBool>("ignoreImmune", &DamageActionBase::ignoreImmune);
    type.template Field<bt::SharedBool>("ignoreDamageClamp", &DamageActionBase::ignoreDamageClamp);
    type.template Field<bt::SharedString>("name", &DamageActionBase::name);
    type.template Field<bt::SharedString>("callbackTag", &DamageActionBase::callbackTag);
}

int DamageActionBase::Attacker() const {
    // With the flag off specifyAttacker is not read at all, so a value left in it has no effect.
    if (!userSpecifyAttacker.Value()) return entity;
    // Resolved anew at each update. For own fighter 7 and specified fighter 12 the result is 12
    // while 12 lives and 7 once it has died.
    const int specified = specifyAttacker.Value()->Single();
    return IsEntityFighterAndAlive(specified) ? specified : entity;  // an empty or dead one falls back
}

bt::TaskStatus DealDamageAction::OnUpdateInherit() {
    // Must come before ecs() and shared() are used. An unbound task still reports Success, so it
    // does not stop a sequence.
    if (!bound()) return bt::TaskStatus::Success;
    const int attacker = Attacker();
    // The flags are positional bools: category, then range, each aggragation before mitigation,
    // then dodge, immune and clamp. Two swapped arguments would still compile, so keep the order
    // in step with the declaration.
    BehaviourHelper::DealDamage(&ecs(), &shared(), attacker, target, name.Value(), callbackTag.Value(),
                                ignoreCategoryAggragation.Value(), ignoreCategoryMitigation.Value(),
                                ignoreRangeAggragation.Value(), ignoreRangeMitigation.Value(), ignoreDodge.Value(),
                                ignoreImmune.Value(), ignoreDamageClamp.Value(), addonCategory, attackIgnoreDefence.Value(),
                                addonRange, skillDamage.Value());
    return bt::TaskStatus::Success;
}

void DealDamageAction::Reflect(engine::TypeBuilder<DealDamageAction>& type) {
    // The declared base is BaseAction, not DamageActionBase, so the common options are registered
    // through ReflectOptions; without that call they would be missing from this type.
    type.Name(std::string(kTaskNamespace) + "DealDamageAction").Base<BaseAction>();
    ReflectOptions(type);
    type.Field("addonCategory", &DealDamageAction::addonCategory);
    type.Field("attackIgnoreDefence", &DealDamageAction::attackIgnoreDefence);
    type.Field("skillDamage", &DealDamageAction::skillDamage);
}

bt::TaskStatus DealPercentDamageAction::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    const int attacker = Attacker();
    // No fixed skill damage, addon category or defence flag is passed, as the amount depends on
    // the fighter hit. With damageRatio 0.25, a fighter at 200 of 800 HP gets a skill damage of 50
    // with onCurrentHP and 200 without.
    BehaviourHelper::DealPercentDamage(&ecs(), &shared(), attacker, target, name.Value(), callbackTag.Value(),
                                       ignoreCategoryAggragation.Value(), ignoreCategoryMitigation.Value(),
                                       ignoreRangeAggragation.Value(), ignoreRangeMitigation.Value(), ignoreDodge.Value(),
                                       ignoreImmune.Value(), ignoreDamageClamp.Value(), addonRange, damageRatio.Value(),
                                       onCurrentHP.Value());
    return bt::TaskStatus::Success;
}

void DealPercentDamageAction::Reflect(engine::TypeBuilder<DealPercentDamageAction>& type) {
    type.Name(std::string(kTaskNamespace) + "DealPercentDamageAction").Base<BaseAction>();
    ReflectOptions(type);
    type.Field("damageRatio", &DealPercentDamageAction::damageRatio);
    type.Field("onCurrentHP", &DealPercentDamageAction::onCurrentHP);
}

bt::TaskStatus DealAttackDamage::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    // The two empty braces are the damage name and callback tag, and the seven false values leave
    // every ignore flag off. The later false keeps the target's defence in play, and 0 is the
    // skill damage.
    BehaviourHelper::DealDamage(&ecs(), &shared(), entity, target, {}, {}, false, false, false, false, false, false, false,
                                AddonCategory::Attack, false, AddonRange::Melee, 0.0f);
    return bt::TaskStatus::Success;
}

void DealAttackDamage::Reflect(engine::TypeBuilder<DealAttackDamage>& type) {
    type.Name(std::string(kTaskNamespace) + "DealAttackDamage").Base<BaseAction>();
    type.Field("target", &DealAttackDamage::target);
}

bt::TaskStatus DealSkillDamage::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    // Differs from the plain attack in two arguments: the category is Skill, and the last one is
    // the current skillDamage instead of 0.
    BehaviourHelper::DealDamage(&ecs(), &shared(), entity, target, {}, {}, false, false, false, false, false, false, false,
                                AddonCategory::Skill, false, AddonRange::Melee, skillDamage.Value());
    return bt::TaskStatus::Success;
}

void DealSkillDamage::Reflect(engine::TypeBuilder<DealSkillDamage>& type) {
    type.Name(std::string(kTaskNamespace) + "DealSkillDamage").Base<BaseAction>();
    type.Field("target", &DealSkillDamage::target);
    type.Field("skillDamage", &DealSkillDamage::skillDamage);
}

}  // namespace Project::BattleModule::BehaviourTasks
