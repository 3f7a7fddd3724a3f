#pragma once

#include <string>

#include "battle/core/BattleEnums.h"
#include "battle/core/ContainerPools.h"

namespace Project::BattleModule {

// On a fighter: the entities of its intervene registrations of one notification kind.
template <InterveneNotification Notification>
struct RegisterIntervene {
    IntList* registerDataList = nullptr;

    static void AutoReset(RegisterIntervene& c) { RecycleField(c.registerDataList); }
};

// On a registration entity of its own.
template <InterveneNotification Notification>
struct RegisterInterveneData {
    std::string interveneName;
    // Behaviour-tree event sent to the registered fighter when a matching request resolves.
    std::string eventName;
    // The fighter must be a party of the hit or heal.
    bool isOnlySelf = false;
};

using RegisterDealDamage = RegisterIntervene<InterveneNotification::DealDamage>;
using RegisterAcceptDamage = RegisterIntervene<InterveneNotification::AcceptDamage>;
using RegisterDealHeal = RegisterIntervene<InterveneNotification::DealHeal>;
using RegisterAcceptHeal = RegisterIntervene<InterveneNotification::AcceptHeal>;

using RegisterDealDamageData = RegisterInterveneData<InterveneNotification::DealDamage>;
using RegisterAcceptDamageData = RegisterInterveneData<InterveneNotification::AcceptDamage>;
using RegisterDealHealData = RegisterInterveneData<InterveneNotification::DealHeal>;
using RegisterAcceptHealData = RegisterInterveneData<InterveneNotification::AcceptHeal>;

}  // namespace Project::BattleModule
