#include "battle/systems/RemoveFighterSystem.h"

#include "battle/core/SharedData.h"
#include "battle/systems/BattleHelper.h"
#include "battle/systems/LoopEffects.h"
#include "battle/view/fighters/FighterView.h"
#include "battle/view/fighters/FighterViewPool.h"
#include "platform/core/Debug.h"

namespace Project::BattleModule {

void RemoveFighterSystem::InitPools() {
    BuffDataHeaderFilter = &world->Filter<BuffDataHeader>().End();
    fighterTransformPool = &world->GetPool<FighterTransform>();
    loopEffectCachesPool = &world->GetPool<LoopEffectCaches>();
    buffDataHeaderPool = &world->GetPool<BuffDataHeader>();
    buffDataStoragePool = &world->GetPool<BuffDataStorage>();
    buffDataStorageContentPool = &world->GetPool<BuffDataStorageContent>();
    tagCharacterPool = &world->GetPool<TagCharacter>();
    abandonPool = &world->GetPool<Abandon>();
}

void RemoveFighterSystem::Visit(int request, RemoveFighter& removal) {
    removal.delayTime -= sharedData->deltaTime;
    if (removal.delayTime > 0.0f) return;
    if (BattleHelper::IsEntityFighterAndAlive(world, removal.entity)) Remove(removal.entity, removal.playDeathMotion);
    // Destroys the request entity; a request for a fighter already gone is simply dropped.
    walkedPool->Del(request);
}

template <InterveneNotification Notification>
void RemoveFighterSystem::DestroyRegistrations(int target) {
    auto& registers = world->GetPool<RegisterIntervene<Notification>>();
    auto& datas = world->GetPool<RegisterInterveneData<Notification>>();
    if (!registers.Has(target)) return;
    if (const IntList* registrations = registers.Get(target).registerDataList) {
        // Only ids that still are registrations: a stale id may belong to another entity now.
        for (const int registration : *registrations) {
            if (datas.Has(registration)) world->DelEntity(registration);
        }
    }
}

void RemoveFighterSystem::Remove(int target, bool playDeathMotion) {
    if (fighterTransformPool->Has(target)) {
        FighterView* view = fighterTransformPool->Get(target).view.get();
        if (FighterViewPool* viewPool = sharedData->fighterViewPool.get(); view != nullptr && viewPool != nullptr) {
            viewPool->Recycle(view, playDeathMotion);
        }
    }
    if (loopEffectCachesPool->Has(target)) {
        if (const IntList* ids = loopEffectCachesPool->Get(target).loopEffectIds) {
            for (const int id : *ids) LoopEffects::Stop(*sharedData, id);
        }
    }
    // Single-target buffs on the fighter; buffs it cast on others and multi-target buffs stay.
    for (const int buff : *BuffDataHeaderFilter) {
        if (buffDataHeaderPool->Has(buff) && buffDataHeaderPool->Get(buff).master == target) world->DelEntity(buff);
    }
    if (buffDataStoragePool->Has(target)) {
        if (const StringIntDictionary* storages = buffDataStoragePool->Get(target).storages) {
            for (const auto& [name, content] : *storages) {
                if (buffDataStorageContentPool->Has(content)) world->DelEntity(content);
            }
        }
    }
    DestroyRegistrations<InterveneNotification::DealDamage>(target);
    DestroyRegistrations<InterveneNotification::AcceptDamage>(target);
    DestroyRegistrations<InterveneNotification::DealHeal>(target);
    DestroyRegistrations<InterveneNotification::AcceptHeal>(target);
    if (const auto* projectileTemplate = sharedData->globalProjectilesEntity.get(target)) {
        const engine::Ref<engine::ObjectTemplate> key = *projectileTemplate;
        sharedData->globalProjectilesEntity.erase(target);
        sharedData->globalProjectilesTemplate.erase(key);
    }

    const bool isCharacter = tagCharacterPool->Has(target);
    world->DelEntity(target);
    if (isCharacter) {
        // The id just freed is handed out first: the placeholder keeps it for the battle.
        const int placeholder = world->NewEntity();
        abandonPool->Add(placeholder);
        if (placeholder != target) {
            engine::Debug::LogError("RemoveFighterSystem: a removed character's id went to another entity");
        }
    }
}

}  // namespace Project::BattleModule
