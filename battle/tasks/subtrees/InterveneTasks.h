#pragma once

#include "battle/core/BattleEnums.h"
#include "battle/core/InterveneComponents.h"
#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "battle/tasks/subtrees/InterveneGathering.h"
#include "platform/behavior/BehaviorTree.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/core/Ref.h"

namespace Project::BattleModule::BehaviourTasks {

// Registers the own fighter for one kind of resolved hit or heal: a new registration entity
// {interveneName, eventName, isOnlySelf} appended to the fighter's list of that kind.
// Success always.
class RegisterIntervene
    : public BattleTask<BaseAction, RegisterDealDamage, RegisterDealDamageData, RegisterAcceptDamage,
                        RegisterAcceptDamageData, RegisterDealHeal, RegisterDealHealData, RegisterAcceptHeal,
                        RegisterAcceptHealData> {
public:
    InterveneNotification notification = InterveneNotification::DealDamage;
    bt::SharedString interveneName;
    bt::SharedString eventName;
    bt::SharedBool isOnlySelf{true};

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<RegisterIntervene>& type);
};

// Runs the sub-tree once per record gathered at the start, handing it the record through the
// store fields that are bound to tree variables. Failure without a sub-tree, else Success.
class ExecuteBehaviourIntervene : public InterveneGathering {
public:
    engine::Ref<bt::BehaviorTree> behavior;
    bt::SharedBool synchronizeVariables;
    bt::SharedInt storeIndex;
    bt::SharedString storeName;
    bt::SharedBool storeHasAttack;
    bt::SharedBool storeHasSkill;
    bt::SharedBool storeHasMelee;
    bt::SharedBool storeHasRanged;
    SharedFighter storeAttacker;
    SharedFighter storeHitter;
    bt::SharedFloat storeDamage;
    bt::SharedFloat storeActualDamage;
    bt::SharedBool storeDamageCritical;
    bt::SharedBool storeDamageDodge;
    bt::SharedBool storeDamageImmune;
    SharedFighter storeHealer;
    SharedFighter storeRecipient;
    bt::SharedFloat storeHealing;

    void OnStartInherit() override;
    bt::TaskStatus OnUpdateInherit() override;
    // The runtime's own end hook: the records go back to the pool.
    void OnEnd() override;
    static void Reflect(engine::TypeBuilder<ExecuteBehaviourIntervene>& type);

private:
    void StoreRecord(bt::BehaviorTree& sub, int index, const InterveneCaches& record);
};

}  // namespace Project::BattleModule::BehaviourTasks
