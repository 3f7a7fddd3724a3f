#pragma once

#include "battle/core/BattleComponents.h"
#include "battle/systems/BattleSystem.h"
#include "battle/systems/InterveneRegistrations.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/Pool.h"

namespace Project::BattleModule {

// Run position 20. Opens the tick's statistics by clearing every fighter monitor, then resolves
// every pending heal request: receive-heal buffs, the dying test of the heal option, HP up to the
// maximum, counters and monitors, intervene events and the listener's report.
class HealDamageSystem final : public BattleSystem {
public:
    void Run(ecs::Systems& systems) override;

    // Applies one heal of healer to recipient and returns the healing after the recipient's
    // receive-heal buffs (never below 0). isHeal tells whether the option fits the recipient's
    // dying state; when it does not, nothing changes.
    float HealDamage(int healer, int recipient, float healing, HealOption option, bool& isHeal);

protected:
    void InitSystem() override;

private:
    void Resolve(int request);

    ecs::Filter* filter = nullptr;
    ecs::Filter* fighterMonitorFilter = nullptr;
    InterveneRegistrations<InterveneNotification::DealHeal> dealHealRegistrations;
    InterveneRegistrations<InterveneNotification::AcceptHeal> acceptHealRegistrations;

    ecs::Pool<RemoveIntervene>* removeIntervenePool = nullptr;
    ecs::Pool<BattleModule::HealDamage>* healDamagePool = nullptr;
    ecs::Pool<FighterProperty>* fighterPropertyPool = nullptr;
    ecs::Pool<FighterValue>* fighterValuePool = nullptr;
    ecs::Pool<BuffIncreaseReceiveHeal>* receiveHealPool = nullptr;
    ecs::Pool<TagDying>* tagDyingPool = nullptr;
    ecs::Pool<FighterMonitor>* fighterMonitorPool = nullptr;
    ecs::Pool<TagCharacter>* tagCharacterPool = nullptr;
};

}  // namespace Project::BattleModule
