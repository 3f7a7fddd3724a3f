/*
 * Resolves heal requests in one walk per run, after the monitors have been cleared so that they
 * hold this run's healing only. Each request between living fighters goes through HealDamage,
 * which changes the HP; the result is written back into the request before events and the
 * listener's report go out. Every visited request is then marked with RemoveIntervene.
 */
#include "battle/systems/HealDamageSystem.h"

#include "battle/core/BattleMath.h"
#include "battle/core/SharedData.h"
#include "battle/systems/BattleHelper.h"
#include "battle/systems/InterveneRecords.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {

// Resolved requests stay in the world for some ticks; without this exclusion they would heal again
// in each later run.
ecs::Filter& HealDamageSystem::MakeFilter() {
    return world->Filter<BattleModule::HealDamage>().Exclude<RemoveIntervene>().End();
}

void HealDamageSystem::InitPools() {
    dealHealRegistrations.Init(*world);
    acceptHealRegistrations.Init(*world);
    fighterMonitorFilter = &world->Filter<FighterMonitor>().End();
    removeIntervenePool = &world->GetPool<RemoveIntervene>();
    fighterPropertyPool = &world->GetPool<FighterProperty>();
    fighterValuePool = &world->GetPool<FighterValue>();
    receiveHealPool = &world->GetPool<BuffIncreaseReceiveHeal>();
    tagDyingPool = &world->GetPool<TagDying>();
    fighterMonitorPool = &world->GetPool<FighterMonitor>();
    tagCharacterPool = &world->GetPool<TagCharacter>();
}

void HealDamageSystem::BeforeWalk() {
    for (const int fighter : *fighterMonitorFilter) {
        if (fighterMonitorPool->Has(fighter)) fighterMonitorPool->Get(fighter).Clear();
    }
}

// A request whose healer or recipient is dead heals nothing but is still marked at the end, so it
// does not stay pending.
void HealDamageSystem::Visit(int request, BattleModule::HealDamage& heal) {
    if (BattleHelper::IsEntityFighterAndAlive(world, heal.healer) &&
        BattleHelper::IsEntityFighterAndAlive(world, heal.recipient)) {
        bool isHeal = false;
        const float healing = HealDamage(heal.healer, heal.recipient, heal.healing, heal.option, isHeal);
        heal.healing = healing;
        if (isHeal) {
            dealHealRegistrations.SendEvents(heal.name, heal.healer);
            acceptHealRegistrations.SendEvents(heal.name, heal.recipient);
            if (sharedData->battleWorldListener && tagCharacterPool->Has(heal.recipient)) {
                const std::string characterId =
                    fighterPropertyPool->Has(heal.recipient) ? fighterPropertyPool->Get(heal.recipient).characterId : "";
                sharedData->battleWorldListener->OnCharacterHealed(heal.callbackTag, heal.recipient, characterId,
                                                                   healing, heal.option);
            }
        }
    }
    InterveneRecords::MarkResolved(*removeIntervenePool, request, sharedData->updateSeparateCount);
}

float HealDamageSystem::HealDamage(int healer, int recipient, float healing, HealOption option, bool& isHeal) {
    float h = healing;
    if (receiveHealPool->Has(recipient)) {
        const BuffIncreaseReceiveHeal& buff = receiveHealPool->Get(recipient);
        h = h * BattleMath::Max(1.0f + buff.resultIncrease_inner + buff.resultIncrease_outer, 0.0f);
    }
    h = BattleMath::Max(h, 0.0f);

    const bool dying = tagDyingPool->Has(recipient);
    isHeal = dying ? (option == HealOption::Dying || option == HealOption::All)
                   : (option == HealOption::Normal || option == HealOption::All);
    // A recipient without FighterValue still leaves isHeal true when the option fits, so Visit
    // sends the events.
    if (!isHeal || !fighterValuePool->Has(recipient)) return h;

    FighterValue& value = fighterValuePool->Get(recipient);
    const float oldHP = value.currentHP;
    // A maximum below 0 (HP buffs under -100 %) keeps the HP at 0.
    const float maxHP = BattleMath::Max(BattleHelper::GetFighterMaxHP(*sharedData, recipient, ValueCombination::All), 0.0f);
    value.currentHP = BattleMath::Clamp(oldHP + h, 0.0f, maxHP);

    // Healing a dying fighter changes HP but no statistics. For the others, recHealedValue counts
    // the full healing, the monitors only the HP gained.
    if (!dying) {
        value.recHealAcceptCount += 1;
        value.recHealedValue += h;
        const float gained = value.currentHP - oldHP;
        if (fighterMonitorPool->Has(healer)) fighterMonitorPool->Get(healer).AppliedHeal += gained;
        if (fighterMonitorPool->Has(recipient)) fighterMonitorPool->Get(recipient).ReceivedHeal += gained;
    }
    return h;
}

}  // namespace Project::BattleModule
