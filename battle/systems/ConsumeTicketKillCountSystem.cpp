#include "battle/systems/ConsumeTicketKillCountSystem.h"

#include "battle/core/SharedData.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {

void ConsumeTicketKillCountSystem::InitSystem() {
    filter = &world->Filter<ConsumeTicketKillCount>().End();
    consumeTicketKillCountPool = &world->GetPool<ConsumeTicketKillCount>();
    ticketKillCountPool = &world->GetPool<TicketKillCount>();
    tagTroopPool = &world->GetPool<TagTroop>();
    tagHeroPool = &world->GetPool<TagHero>();
    fighterPropertyPool = &world->GetPool<FighterProperty>();
}

void ConsumeTicketKillCountSystem::Run(ecs::Systems&) {
    for (const int fighter : *filter) {
        if (!consumeTicketKillCountPool->Has(fighter)) continue;
        if (ticketKillCountPool->Has(fighter)) {
            ticketKillCountPool->Del(fighter);
            if (IBattleWorldListener* listener = sharedData->battleWorldListener.get()) {
                const std::string characterId =
                    fighterPropertyPool->Has(fighter) ? fighterPropertyPool->Get(fighter).characterId : "";
                if (tagTroopPool->Has(fighter)) {
                    listener->OnTroopKilled(fighter, characterId);
                } else if (tagHeroPool->Has(fighter)) {
                    listener->OnHeroKilled(fighter, characterId);
                }
            }
        }
        consumeTicketKillCountPool->Del(fighter);
    }
}

}  // namespace Project::BattleModule
