#pragma once

#include "battle/core/BattleComponents.h"
#include "battle/systems/BattleSystem.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/Pool.h"

namespace Project::BattleModule {

// Run position 23. A fighter whose HP is not above 0 starts dying for updateSeparateCount ticks;
// a dying fighter healed above 0 lives on; one whose count runs out gets its removal request
// and, for a character that is no minion, projectile or phantom and may leave one, its kill
// report request and death note.
class CheckFighterDeathSystem final : public BattleSystem {
public:
    void Run(ecs::Systems& systems) override;

protected:
    void InitSystem() override;

private:
    // The death note of a dying character, filled from it, with the tags of the death filters.
    void CreateDeathNote(int fighter);

    ecs::Filter* aliveFilter = nullptr;
    ecs::Filter* dyingFilter = nullptr;
    ecs::Pool<FighterProperty>* fighterPropertyPool = nullptr;
    ecs::Pool<FighterValue>* fighterValuePool = nullptr;
    ecs::Pool<FighterTransform>* fighterTransformPool = nullptr;
    ecs::Pool<FighterMonitor>* fighterMonitorPool = nullptr;
    ecs::Pool<Statistics>* statisticsPool = nullptr;
    ecs::Pool<EditCell>* editCellPool = nullptr;
    ecs::Pool<RemoveFighter>* removeFighterPool = nullptr;
    ecs::Pool<TagPlayerParty>* tagPlayerPartyPool = nullptr;
    ecs::Pool<TagEnemyParty>* tagEnemyPartyPool = nullptr;
    ecs::Pool<TagCharacter>* tagCharacterPool = nullptr;
    ecs::Pool<TagMinion>* tagMinionPool = nullptr;
    ecs::Pool<TagProjectile>* tagProjectilePool = nullptr;
    ecs::Pool<TagHero>* tagHeroPool = nullptr;
    ecs::Pool<TagTroop>* tagTroopPool = nullptr;
    ecs::Pool<TagDying>* tagDyingPool = nullptr;
    ecs::Pool<TagPhantom>* tagPhantomPool = nullptr;
    ecs::Pool<TagNoDeathNote>* tagNoDeathNotePool = nullptr;
    ecs::Pool<TicketKillCount>* ticketKillCountPool = nullptr;
    ecs::Pool<ConsumeTicketKillCount>* consumeTicketKillCountPool = nullptr;
    ecs::Pool<DeathNote>* deathNotePool = nullptr;
};

}  // namespace Project::BattleModule
