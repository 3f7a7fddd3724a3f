/*
 * Turns a kill report request into at most one listener call, with the fighter's TicketKillCount
 * guarding against a second report.
 */
#include "battle/systems/ConsumeTicketKillCountSystem.h"

#include "battle/core/SharedData.h"

namespace Project::BattleModule {

void ConsumeTicketKillCountSystem::InitPools() {
    ticketKillCountPool = &world->GetPool<TicketKillCount>();
    tagTroopPool = &world->GetPool<TagTroop>();
    tagHeroPool = &world->GetPool<TagHero>();
    fighterPropertyPool = &world->GetPool<FighterProperty>();
}

void ConsumeTicketKillCountSystem::Visit(int fighter, ConsumeTicketKillCount&) {
    if (ticketKillCountPool->Has(fighter)) {
        // Spent even when no listener is set or the fighter is neither troop nor hero.
        ticketKillCountPool->Del(fighter);
        if (IBattleWorldListener* listener = sharedData->battleWorldListener.get()) {
            const std::string characterId = fighterPropertyPool->Has(fighter) ? fighterPropertyPool->Get(fighter).characterId : "";
            if (tagTroopPool->Has(fighter)) {
                listener->OnTroopKilled(fighter, characterId);
            } else if (tagHeroPool->Has(fighter)) {
                listener->OnHeroKilled(fighter, characterId);
            }
        }
    }
    // Outside the ticket check, so a request that finds no ticket is removed too and not visited
    // again.
    walkedPool->Del(fighter);
}

}  // namespace Project::BattleModule
