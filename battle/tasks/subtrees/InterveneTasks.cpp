/*
 * Registers a fighter's interest in damage or heal requests, and runs a sub-tree over the records
 * that match. RegisterIntervene stores each registration as an entity listed on the fighter, which
 * is where the gathering base looks for it. ExecuteBehaviourIntervene gathers at its start, hands
 * the sub-tree one record per run during its update, and returns the list at its end. Results
 * reach the sub-tree only through store fields bound to tree variables.
 */
#include "battle/tasks/subtrees/InterveneTasks.h"

#include <cstddef>

#include "battle/tasks/subtrees/SubTreeExchange.h"

namespace Project::BattleModule::BehaviourTasks {
namespace {

// Writes the value into the field and the field into the sub-tree, when the field is bound
// to a named tree variable; constants and none fields are left alone.
template <class S, class V>
void StoreBound(bt::BehaviorTree& sub, S& field, V value) {
    if (!field.IsBound()) return;
    // The value is this function's own copy, so moving it leaves the gathered record intact. The
    // field has to be set before Store, which passes the field on to the sub-tree.
    field.SetValue(std::move(value));
    SubTreeExchange::Store(sub, field);
}

void StoreBoundFighter(bt::BehaviorTree& sub, SharedFighter& field, int fighter) {
    // A fighter variable is written through the target object it holds, so one without a target is
    // skipped as well.
    if (!field.IsBound() || !field.Value()) return;
    field.Value()->Single(fighter);
    SubTreeExchange::Store(sub, field);
}

}  // namespace

bt::TaskStatus RegisterIntervene::OnUpdateInherit() {
    // An unbound task or a dead fighter registers nothing, yet the result is still Success.
    if (!bound() || !ecs().IsAlive(entity)) return bt::TaskStatus::Success;
    VisitInterveneKind(notification, [&]<InterveneNotification N>(InterveneKind<N>) {
        Registrations<N>& registrations = AddOrGet(pool<Registrations<N>>(), entity);
        // The list is taken from the pool on the first registration of this kind; later ones
        // append to it.
        if (!registrations.registerDataList) registrations.registerDataList = IntListPool::Allocate();
        // A new entity on each run, with no search for an equal one. Running the task twice with
        // the same names leaves two registrations, and a matching request is then gathered twice.
        const int registration = ecs().NewEntity();
        RegistrationData<N>& data = pool<RegistrationData<N>>().Add(registration);
        data.interveneName = interveneName.Value();
        data.eventName = eventName.Value();
        data.isOnlySelf = isOnlySelf.Value();
        // This id is the link between fighter and data: gathering reaches the registration only
        // through the list.
        registrations.registerDataList->push_back(registration);
    });
    return bt::TaskStatus::Success;
}

void RegisterIntervene::Reflect(engine::TypeBuilder<RegisterIntervene>& type) {
    type.Name(std::string(kTaskNamespace) + "RegisterIntervene").Base<BaseAction>();
    type.Field("notification", &RegisterIntervene::notification);
    type.Field("interveneName", &RegisterIntervene::interveneName);
    type.Field("eventName", &RegisterIntervene::eventName);
    type.Field("isOnlySelf", &RegisterIntervene::isOnlySelf);
}

// The records are fixed at the start, before the sub-tree runs, so the update works on a list that
// is already complete.
void ExecuteBehaviourIntervene::OnStartInherit() { GatherRecords(); }

bt::TaskStatus ExecuteBehaviourIntervene::OnUpdateInherit() {
    return SubTreeExchange::Execute(*this, behavior, synchronizeVariables, battleWorld.get(), entity, [&](bt::BehaviorTree& sub) {
        const InterveneCachesList& list = records();
        // An empty list gives a count of 0 and the sub-tree is not run for any record.
        const std::size_t count = list.size();
        for (std::size_t i = 0; i < count; ++i)
            SubTreeExchange::RunOnce(sub, [&] { StoreRecord(sub, static_cast<int>(i), list[i]); });
    });
}

// Writes damage and heal fields alike, whatever the kind of the record. A bound field of the other
// kind therefore receives the record's default, which also replaces the value left by an earlier
// run.
void ExecuteBehaviourIntervene::StoreRecord(bt::BehaviorTree& sub, int index, const InterveneCaches& record) {
    // The position in the gathered list, counted from 0: three records give 0, 1 and 2.
    StoreBound(sub, storeIndex, index);
    StoreBound(sub, storeName, record.name);
    StoreBound(sub, storeHasAttack, record.hasAddonAttack);
    StoreBound(sub, storeHasSkill, record.hasAddonSkill);
    StoreBound(sub, storeHasMelee, record.hasAddonMelee);
    StoreBound(sub, storeHasRanged, record.hasAddonRanged);
    // Sender and receiver each go out under two names, one for damage and one for heals. For a
    // hit, a bound storeHealer receives the attacker too, so a tree should bind the pair that
    // suits its notification.
    StoreBoundFighter(sub, storeAttacker, record.sender);
    StoreBoundFighter(sub, storeHealer, record.sender);
    StoreBoundFighter(sub, storeHitter, record.receiver);
    StoreBoundFighter(sub, storeRecipient, record.receiver);
    StoreBound(sub, storeDamage, record.damageResult);
    StoreBound(sub, storeActualDamage, record.actualAppliedDamage);
    StoreBound(sub, storeDamageCritical, record.damageCriticleResult);
    StoreBound(sub, storeDamageDodge, record.damageDodgeResult);
    StoreBound(sub, storeDamageImmune, record.damageImmuneResult);
    StoreBound(sub, storeHealing, record.healingResult);
}

// Pairs with the gathering in OnStartInherit; from here until the next start, records() yields the
// empty list.
void ExecuteBehaviourIntervene::OnEnd() { ReleaseRecords(); }

void ExecuteBehaviourIntervene::Reflect(engine::TypeBuilder<ExecuteBehaviourIntervene>& type) {
    using T = ExecuteBehaviourIntervene;
    type.Name(std::string(kTaskNamespace) + "ExecuteBehaviourIntervene").Base<BaseAction>();
    type.Field("behavior", &T::behavior);
    type.Field("synchronizeVariables", &T::synchronizeVariables);
    // The member is inherited, so its address has the base class's pointer-to-member type. The
    // cast turns it into one of this class, like the pointers of the other fields.
    type.Field("notification", static_cast<InterveneNotification T::*>(&T::notification));
    type.Field("interveneName", static_cast<bt::SharedString T::*>(&T::interveneName));
    type.Field("storeIndex", &T::storeIndex);
    type.Field("storeName", &T::storeName);
    type.Field("storeHasAttack", &T::storeHasAttack);
    type.Field("storeHasSkill", &T::storeHasSkill);
    type.Field("storeHasMelee", &T::storeHasMelee);
    type.Field("storeHasRanged", &T::storeHasRanged);
    type.Field("storeAttacker", &T::storeAttacker);
    type.Field("storeHitter", &T::storeHitter);
    type.Field("storeDamage", &T::storeDamage);
    type.Field("storeActualDamage", &T::storeActualDamage);
    type.Field("storeDamageCritical", &T::storeDamageCritical);
    type.Field("storeDamageDodge", &T::storeDamageDodge);
    type.Field("storeDamageImmune", &T::storeDamageImmune);
    type.Field("storeHealer", &T::storeHealer);
    type.Field("storeRecipient", &T::storeRecipient);
    type.Field("storeHealing", &T::storeHealing);
}

}  // namespace Project::BattleModule::BehaviourTasks
