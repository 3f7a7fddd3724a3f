/*
 * Stateless helpers that place new fighters, emit projectiles and work out what a summon takes
 * from its summoner. An id of -1 stands for no fighter: GlobalProjectile returns it when there is
 * nothing to reuse, EmitProjectile leaves it on failure, and Store ignores it. The shared data
 * holds the global projectiles in two maps, one per direction, which EmitProjectile fills
 * together.
 */
#include "battle/tasks/projectiles/FighterCreation.h"

#include "battle/core/BattleHelper.h"
#include "battle/core/FighterComponents.h"
#include "battle/core/RequestComponents.h"
#include "battle/core/SharedData.h"
#include "battle/view/fighters/FighterView.h"
#include "battle/world/BattleWorld.h"
#include "battle/world/FighterDescriptor.h"
#include "platform/core/Transform.h"
#include "platform/ecs/World.h"
#include "platform/physics2d/Physics2DComponents.h"

namespace Project::BattleModule::BehaviourTasks {

glm::vec3 FighterCreation::InFrame(const glm::vec3& datum, const glm::vec3& eulerAngles, const glm::vec3& offset) {
    return datum + engine::Transform::EulerToQuaternion(eulerAngles) * offset;
}

glm::vec3 FighterCreation::FromDatum(const SharedData& sharedData, int datum, const glm::vec3& offset,
                                     bool includeDatumRotation) {
    // Get runs without a Has test, so datum must already be known to have a transform component.
    const FighterTransform& transform = sharedData.FighterTransformPool->Get(datum);
    const glm::vec3 position = transform.transform ? transform.transform->position() : glm::vec3(0.0f);
    const FighterView* view = transform.view.get();
    // Without a heading the offset is added along the world axes.
    if (!includeDatumRotation || !view || !view->direction) return position + offset;
    return position + view->direction->rotation() * offset;
}

glm::vec3 FighterCreation::DatumEulerAngles(const SharedData& sharedData, int datum) {
    const FighterView* view = sharedData.FighterTransformPool->Get(datum).view.get();
    // Read from the same direction object that turns the offset in FromDatum, so a turned offset
    // and a turned fighter agree.
    return view && view->direction ? view->direction->eulerAngles() : glm::vec3(0.0f);
}

void FighterCreation::PlaceView(SharedData& sharedData, FighterView& view, int entity, const glm::vec3& position,
                                const std::optional<glm::vec3>& eulerAngles) {
    // The move comes first because the push body and the cell are brought in line with the new
    // position.
    view.transformCached()->SetPosition(position);
    view.SyncPhysicPosition();
    BattleHelper::CheckPositionCell(sharedData, entity);
    // No angles keeps the rotation the view has, which differs from passing zero angles.
    if (eulerAngles) view.transformCached()->SetEulerAngles(*eulerAngles);
}

int FighterCreation::GlobalProjectile(const SharedData& sharedData, const Projectile& settings) {
    if (!settings.isGlobal) return -1;
    const int* found = sharedData.globalProjectilesTemplate.get(settings.projectileTemplate);
    return found ? *found : -1;
}

bt::TaskStatus FighterCreation::EmitProjectile(BattleWorld* factory, SharedData& sharedData, ecs::World& world,
                                               const Projectile& settings, int emitter, bt::BehaviorTree* sourceBehavior,
                                               const Place& place, int& id) {
    // Set up front so that a missing factory leaves -1, whatever the caller passed in.
    id = -1;
    FighterView* view = nullptr;
    if (factory) {
        const FighterDescriptor::ProjectileDescription description{settings.projectileTemplate, emitter, sourceBehavior};
        factory->CreateProjectileFighter(description, settings.characterModelId, settings.raceOption, id, view);
    }
    // The view decides success, not the id; the id is reset in case the factory wrote one.
    if (!view) {
        id = -1;
        return bt::TaskStatus::Failure;
    }
    // The first projectile of a template stays the filed one; a later one is still created but
    // doesn't replace it.
    if (settings.isGlobal && !sharedData.globalProjectilesTemplate.contains(settings.projectileTemplate)) {
        sharedData.globalProjectilesTemplate.set(settings.projectileTemplate, id);
        sharedData.globalProjectilesEntity.set(id, settings.projectileTemplate);
    }
    // place must hold a callable, since calling an empty std::function throws.
    place(*view, id);
    // With enablePush off the collider is left as the factory made it, not switched off.
    if (settings.enablePush && view->pushCollider) {
        view->EnablePushCollider(true);  // the view keeps it off while its colliders are forced off
        view->pushCollider->SetRadius(settings.pushRadius);
    }
    if (settings.isAutoDestroy) {
        // The removal is a request on its own entity, so even with a delay of 0 the projectile
        // still exists when this returns.
        RemoveFighter& removal = world.GetPool<RemoveFighter>().Add(world.NewEntity());
        removal.entity = id;
        removal.delayTime = settings.autoDestroyTime;
        removal.playDeathMotion = false;
    }
    return bt::TaskStatus::Success;
}

int FighterCreation::SkinHolder(const SharedData& sharedData, int summoner) {
    const auto& sources = *sharedData.FighterSourcePool;
    return sources.Has(summoner) ? sources.Get(summoner).source : summoner;
}

std::string FighterCreation::SummonerSkinModelId(const SharedData& sharedData, int summoner, const std::string& characterId) {
    const int holder = SkinHolder(sharedData, summoner);
    if (!sharedData.FighterTransformPool->Has(holder)) return characterId;
    const FighterView* view = sharedData.FighterTransformPool->Get(holder).view.get();
    std::string holderCharacter;
    std::string skinId;
    // Just the skin half of the holder's model id is used; holderCharacter is dropped because the
    // summon brings its own character.
    BattleHelper::ParseModelId(view ? view->GetCharacterModelId() : std::string(), holderCharacter, skinId);
    return BattleHelper::CombineModelId(characterId, skinId);
}

int FighterCreation::SummonerExtraQuality(const SharedData& sharedData, int summoner, int fallback) {
    const int holder = SkinHolder(sharedData, summoner);
    const auto& properties = *sharedData.FighterPropertyPool;
    return properties.Has(holder) ? properties.Get(holder).extraQuality : fallback;
}

void FighterCreation::Store(const SharedFighter& store, bool clearBeforeStore, int id) {
    // This return comes before Clear, so when no fighter was made the store keeps its old members
    // even with clearBeforeStore.
    if (store.IsNone() || id == -1) return;
    FighterSet& members = store.Value()->Multiple();
    if (clearBeforeStore) members.Clear();
    members.Add(id);
}

}  // namespace Project::BattleModule::BehaviourTasks
