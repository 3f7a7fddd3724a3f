#pragma once

#include <functional>

#include "battle/core/BattleComponents.h"
#include "battle/systems/BattleSystem.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/Pool.h"

namespace Project::BattleModule {

// Run position 112, the last of a tick. While the battle's result-check entity exists, ends the
// battle when a side has no character left (minions and dying characters count, phantoms and
// projectiles do not; the player's side is tested first): the other side's fighters play their
// victory motion, the entity goes and onBattleEnd gets whether the player won.
class CheckBattleResultSystem final : public BattleSystem {
public:
    using OnBattleEnd = std::function<void(bool playerWon)>;

    // Stores the end callback (which may be empty) and returns the system.
    CheckBattleResultSystem& Inject(OnBattleEnd onBattleEnd);
    void Run(ecs::Systems& systems) override;

protected:
    void InitSystem() override;

private:
    void EndBattle(int resultEntity, ecs::Filter& winners, bool playerWon);

    ecs::Filter* filter = nullptr;
    ecs::Filter* playerCharactersFilter = nullptr;
    ecs::Filter* playerFightersFilter = nullptr;
    ecs::Filter* enemyCharactersFilter = nullptr;
    ecs::Filter* enemyFightersFilter = nullptr;
    ecs::Pool<CheckBattleResult>* checkBattleResultPool = nullptr;
    ecs::Pool<FighterTransform>* fighterTransformPool = nullptr;
    OnBattleEnd onBattleEnd;
};

}  // namespace Project::BattleModule
