#pragma once

#include "battle/core/BattleComponents.h"
#include "battle/systems/BattleSystem.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/Pool.h"

namespace Project::BattleModule {

// Run position 24. Reports a ticketed kill to the meta layer once: a troop as a troop kill, else
// a hero as a hero kill; the ticket and the request go in every case.
class ConsumeTicketKillCountSystem final : public BattleSystem {
public:
    void Run(ecs::Systems& systems) override;

protected:
    void InitSystem() override;

private:
    ecs::Filter* filter = nullptr;
    ecs::Pool<ConsumeTicketKillCount>* consumeTicketKillCountPool = nullptr;
    ecs::Pool<TicketKillCount>* ticketKillCountPool = nullptr;
    ecs::Pool<TagTroop>* tagTroopPool = nullptr;
    ecs::Pool<TagHero>* tagHeroPool = nullptr;
    ecs::Pool<FighterProperty>* fighterPropertyPool = nullptr;
};

}  // namespace Project::BattleModule
