#pragma once

#include "battle/core/BattleComponents.h"
#include "battle/systems/FilterSystem.h"
#include "battle/systems/InterveneRegistrations.h"

namespace Project::BattleModule {

// Run position 20. Opens the tick's statistics by clearing every fighter monitor, then resolves
// every pending heal request: receive-heal buffs, the dying test of the heal option, HP up to the
// maximum, counters and monitors, intervene events and the listener's report.
class HealDamageSystem final : public FilterSystem<BattleModule::HealDamage> {
public:
    // Applies one heal of healer to recipient and returns the healing after the recipient's
    // receive-heal buffs (never below 0). isHeal tells whether the option fits the recipient's
    // dying state; when it does not, nothing changes.
    float HealDamage(int healer, int recipient, float healing, HealOption option, bool& isHeal);

private:
    ecs::Filter& MakeFilter() override;
    void InitPools() override;
    // Clears every monitor.
    void BeforeWalk() override;
    void Visit(int request, BattleModule::HealDamage& heal) override;

    ecs::Filter* fighterMonitorFilter = nullptr;
    InterveneRegistrations<InterveneNotification::DealHeal> dealHealRegistrations;
    InterveneRegistrations<InterveneNotification::AcceptHeal> acceptHealRegistrations;

    ecs::Pool<RemoveIntervene>* removeIntervenePool = nullptr;
    ecs::Pool<FighterProperty>* fighterPropertyPool = nullptr;
    ecs::Pool<FighterValue>* fighterValuePool = nullptr;
    ecs::Pool<BuffIncreaseReceiveHeal>* receiveHealPool = nullptr;
    ecs::Pool<TagDying>* tagDyingPool = nullptr;
    ecs::Pool<FighterMonitor>* fighterMonitorPool = nullptr;
    ecs::Pool<TagCharacter>* tagCharacterPool = nullptr;
};

}  // namespace Project::BattleModule
