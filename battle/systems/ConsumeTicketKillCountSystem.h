#pragma once

#include "battle/core/BattleComponents.h"
#include "battle/systems/FilterSystem.h"

namespace Project::BattleModule {

// Run position 24. Reports a ticketed kill to the meta layer once: a troop as a troop kill, else
// a hero as a hero kill; the ticket and the request go in every case.
class ConsumeTicketKillCountSystem final : public FilterSystem<ConsumeTicketKillCount> {
private:
    void InitPools() override;
    void Visit(int fighter, ConsumeTicketKillCount&) override;

    ecs::Pool<TicketKillCount>* ticketKillCountPool = nullptr;
    ecs::Pool<TagTroop>* tagTroopPool = nullptr;
    ecs::Pool<TagHero>* tagHeroPool = nullptr;
    ecs::Pool<FighterProperty>* fighterPropertyPool = nullptr;
};

}  // namespace Project::BattleModule
