#pragma once

#include "battle/core/BattleComponents.h"
#include "battle/systems/BattleSystem.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/Pool.h"

namespace Project::BattleModule {

class EffectModule;

// Run position 1. Plays the effects asked for in the tree phase through the battle's effect
// manager, PlayEffect requests first, then PlayEffectWithPosition ones, each with the battle
// camera as its looking camera. Effects of thinnable players are played with the chance of the
// crowd curve (one draw of the global random generator each); looping effects are kept by id
// for StopEffectSystem. Every request is consumed.
class PlayEffectSystem final : public BattleSystem {
public:
    void Run(ecs::Systems& systems) override;
    // Thinnable: neither a hero nor a projectile whose root source is a living hero.
    [[nodiscard]] bool isUseEffectReduce(int entity) const;

private:
    void InitSystem() override;
    template <class Request>
    void Carry(const Request& request);
    // Scale, and keeping under the loop id, of a played effect.
    void Finish(EffectModule& effect, int playerEntity, bool isFollowFighterFace, float playScale, int loopEffectId);

    ecs::Filter* playEffectFilter = nullptr;
    ecs::Filter* playEffectWithPositionFilter = nullptr;
    ecs::Pool<PlayEffect>* playEffectPool = nullptr;
    ecs::Pool<PlayEffectWithPosition>* playEffectWithPositionPool = nullptr;
    ecs::Pool<TagHero>* tagHeroPool = nullptr;
    ecs::Pool<TagProjectile>* tagProjectilePool = nullptr;
    ecs::Pool<FighterSource>* fighterSourcePool = nullptr;
    ecs::Pool<FighterTransform>* fighterTransformPool = nullptr;
};

}  // namespace Project::BattleModule
