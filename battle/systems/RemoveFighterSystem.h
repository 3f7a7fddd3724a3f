#pragma once

#include "battle/core/BattleComponents.h"
#include "battle/systems/FilterSystem.h"

namespace Project::BattleModule {

// Run position 108. Removes each fighter whose removal request's delay ran out, with everything
// that belongs to it: its view goes back to the pool, its looping effects stop, the buffs it
// carries, its data storage and its intervene registrations are destroyed, its global projectile
// entry goes, and a removed character's id stays taken by an Abandon placeholder.
class RemoveFighterSystem final : public FilterSystem<RemoveFighter> {
private:
    void InitPools() override;
    void Visit(int request, RemoveFighter& removal) override;
    void Remove(int target, bool playDeathMotion);
    // Destroys the fighter's registration entities of one kind.
    template <InterveneNotification Notification>
    void DestroyRegistrations(int target);

    ecs::Filter* BuffDataHeaderFilter = nullptr;
    ecs::Pool<FighterTransform>* fighterTransformPool = nullptr;
    ecs::Pool<LoopEffectCaches>* loopEffectCachesPool = nullptr;
    ecs::Pool<BuffDataHeader>* buffDataHeaderPool = nullptr;
    ecs::Pool<BuffDataStorage>* buffDataStoragePool = nullptr;
    ecs::Pool<BuffDataStorageContent>* buffDataStorageContentPool = nullptr;
    ecs::Pool<TagCharacter>* tagCharacterPool = nullptr;
    ecs::Pool<Abandon>* abandonPool = nullptr;
};

}  // namespace Project::BattleModule
