#pragma once

#include "battle/core/BattleComponents.h"
#include "battle/systems/BattleSystem.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/Pool.h"

namespace Project::BattleModule {

// Run position 108. Removes each fighter whose removal request's delay ran out, with everything
// that belongs to it: its view goes back to the pool, its looping effects stop, the buffs it
// carries, its data storage and its intervene registrations are destroyed, its global projectile
// entry goes, and a removed character's id stays taken by an Abandon placeholder.
class RemoveFighterSystem final : public BattleSystem {
public:
    void Run(ecs::Systems& systems) override;

protected:
    void InitSystem() override;

private:
    void Remove(int target, bool playDeathMotion);
    // Destroys the fighter's registration entities of one kind.
    template <InterveneNotification Notification>
    void DestroyRegistrations(int target);

    ecs::Filter* filter = nullptr;
    ecs::Filter* BuffDataHeaderFilter = nullptr;
    ecs::Pool<RemoveFighter>* removeFighterPool = nullptr;
    ecs::Pool<FighterTransform>* fighterTransformPool = nullptr;
    ecs::Pool<LoopEffectCaches>* loopEffectCachesPool = nullptr;
    ecs::Pool<BuffDataHeader>* buffDataHeaderPool = nullptr;
    ecs::Pool<BuffDataStorage>* buffDataStoragePool = nullptr;
    ecs::Pool<BuffDataStorageContent>* buffDataStorageContentPool = nullptr;
    ecs::Pool<TagCharacter>* tagCharacterPool = nullptr;
    ecs::Pool<Abandon>* abandonPool = nullptr;
};

}  // namespace Project::BattleModule
