#pragma once

#include "battle/core/BattleEnums.h"
#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"

namespace Project::BattleModule::BehaviourTasks {

// The hit options both full damage actions expose, and their attacker rule.
class DamageActionBase : public BattleTask<BaseAction> {
public:
    bt::SharedBool userSpecifyAttacker;
    SharedFighter specifyAttacker;
    SharedFighter target;
    bt::SharedBool ignoreCategoryAggragation;
    bt::SharedBool ignoreCategoryMitigation;
    AddonRange addonRange = AddonRange::Melee;
    bt::SharedBool ignoreRangeAggragation;
    bt::SharedBool ignoreRangeMitigation;
    bt::SharedBool ignoreDodge;
    bt::SharedBool ignoreImmune;
    bt::SharedBool ignoreDamageClamp;
    bt::SharedString name;
    bt::SharedString callbackTag;

protected:
    // The own fighter, or the specified attacker when asked and it is a live fighter.
    [[nodiscard]] int Attacker() const;
    template <class T>
    static void ReflectOptions(engine::TypeBuilder<T>& type);
};

// One hit request per live fighter of target, with every option of a hit; Success always.
class DealDamageAction : public DamageActionBase {
public:
    AddonCategory addonCategory = AddonCategory::Attack;
    bt::SharedBool attackIgnoreDefence;
    bt::SharedFloat skillDamage;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<DealDamageAction>& type);
};

// As DealDamageAction with a skill damage of damageRatio of each hit fighter's current or
// max HP; fighters immune to fatal damage are skipped.
class DealPercentDamageAction : public DamageActionBase {
public:
    bt::SharedFloat damageRatio;
    bt::SharedBool onCurrentHP;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<DealPercentDamageAction>& type);
};

// A plain melee normal attack on each live fighter of target.
class DealAttackDamage : public BattleTask<BaseAction> {
public:
    SharedFighter target;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<DealAttackDamage>& type);
};

// A plain melee skill hit of skillDamage on each live fighter of target.
class DealSkillDamage : public BattleTask<BaseAction> {
public:
    SharedFighter target;
    bt::SharedFloat skillDamage;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<DealSkillDamage>& type);
};

}  // namespace Project::BattleModule::BehaviourTasks
