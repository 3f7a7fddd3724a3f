#pragma once

#include <type_traits>
#include <utility>

#include "battle/core/BattleEnums.h"
#include "battle/core/ContainerPools.h"
#include "battle/core/InterveneComponents.h"
#include "battle/core/RequestComponents.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/ecs/Filter.h"

namespace Project::BattleModule::BehaviourTasks {

// The fighter's registration component and a registration's data of one kind.
template <InterveneNotification N>
using Registrations = BattleModule::RegisterIntervene<N>;
template <InterveneNotification N>
using RegistrationData = BattleModule::RegisterInterveneData<N>;

template <InterveneNotification N>
using InterveneKind = std::integral_constant<InterveneNotification, N>;

// Calls visit with the InterveneKind of the notification; false (nothing called) for a value
// outside the four kinds.
template <class Visit>
bool VisitInterveneKind(InterveneNotification notification, Visit&& visit) {
    switch (notification) {
        case InterveneNotification::DealDamage: visit(InterveneKind<InterveneNotification::DealDamage>{}); return true;
        case InterveneNotification::AcceptDamage: visit(InterveneKind<InterveneNotification::AcceptDamage>{}); return true;
        case InterveneNotification::DealHeal: visit(InterveneKind<InterveneNotification::DealHeal>{}); return true;
        case InterveneNotification::AcceptHeal: visit(InterveneKind<InterveneNotification::AcceptHeal>{}); return true;
    }
    return false;
}

// The base of the intervene tasks: at its start it gathers the resolved damage or heal
// records of the chosen kind that the own fighter's registrations match, one entry per
// matching registration, into interveneCachesList; the task gives the list back at its end.
class InterveneGathering
    : public BattleTask<BaseAction, RegisterDealDamage, RegisterAcceptDamage, RegisterDealHeal, RegisterAcceptHeal,
                        RegisterDealDamageData, RegisterAcceptDamageData, RegisterDealHealData, RegisterAcceptHealData,
                        DealDamage, HealDamage, AddonAttack, AddonSkill, AddonMelee, AddonRanged> {
public:
    InterveneNotification notification = InterveneNotification::DealDamage;
    // Registration name to match; empty matches every registration.
    bt::SharedString interveneName;

    ~InterveneGathering() override;

protected:
    InterveneGathering() = default;

    void OnBound() override;
    // Takes a fresh list from the pool (giving back one still held) and fills it.
    void GatherRecords();
    // Gives the list back to the pool; nothing when none is held.
    void ReleaseRecords();
    // The gathered records; empty when none are held.
    [[nodiscard]] const InterveneCachesList& records() const;

    InterveneCachesList* interveneCachesList = nullptr;
    ecs::Filter* dealDamageFilter = nullptr;
    ecs::Filter* healDamageFilter = nullptr;

private:
    template <InterveneNotification N>
    void Gather();
    template <InterveneNotification N>
    [[nodiscard]] InterveneCaches RecordOf(int request) const;
};

}  // namespace Project::BattleModule::BehaviourTasks
