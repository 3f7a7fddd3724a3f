#include "battle/systems/PlayEffectSystem.h"

#include <string>
#include <type_traits>

#include "battle/core/SharedData.h"
#include "battle/systems/BattleHelper.h"
#include "battle/view/effects/EffectManager.h"
#include "battle/view/effects/EffectModule.h"
#include "battle/view/fighters/FighterView.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/ecs/World.h"
#include "platform/render/Camera.h"

namespace Project::BattleModule {

void PlayEffectSystem::InitSystem() {
    playEffectFilter = &world->Filter<PlayEffect>().End();
    playEffectWithPositionFilter = &world->Filter<PlayEffectWithPosition>().End();
    playEffectPool = &world->GetPool<PlayEffect>();
    playEffectWithPositionPool = &world->GetPool<PlayEffectWithPosition>();
    tagHeroPool = &world->GetPool<TagHero>();
    tagProjectilePool = &world->GetPool<TagProjectile>();
    fighterSourcePool = &world->GetPool<FighterSource>();
    fighterTransformPool = &world->GetPool<FighterTransform>();
}

void PlayEffectSystem::Run(ecs::Systems&) {
    for (const int request : *playEffectFilter) {
        if (!playEffectPool->Has(request)) continue;
        Carry(playEffectPool->Get(request));
        playEffectPool->Del(request);
    }
    for (const int request : *playEffectWithPositionFilter) {
        if (!playEffectWithPositionPool->Has(request)) continue;
        Carry(playEffectWithPositionPool->Get(request));
        playEffectWithPositionPool->Del(request);
    }
}

bool PlayEffectSystem::isUseEffectReduce(int entity) const {
    if (tagHeroPool->Has(entity)) return false;
    if (!tagProjectilePool->Has(entity)) return true;
    if (!fighterSourcePool->Has(entity)) return true;
    const int root = fighterSourcePool->Get(entity).rootSource;
    return !(BattleHelper::IsEntityFighterAndAlive(*world, root) && tagHeroPool->Has(root));
}

template <class Request>
void PlayEffectSystem::Carry(const Request& request) {
    EffectModule* effectTemplate = request.effectTemplate.get();
    if (effectTemplate == nullptr) return;
    if (!request.ignoreReduce && isUseEffectReduce(request.playerEntity) &&
        engine::Random::Range(0.0f, 1.0f) > BattleHelper::GetEffectProbability(*sharedData))
        return;
    EffectManager* manager = sharedData->effectManager.get();
    if (manager == nullptr) return;
    render::Camera* camera = sharedData->worldCamera.get();
    EffectModule* effect = nullptr;
    if constexpr (std::is_same_v<Request, PlayEffect>) {
        effect = manager->PlayWorldEffect(effectTemplate, request.master.get(), request.target.get(), request.offset, camera);
        if (effect != nullptr && request.isFaceToTarget && request.target) effect->transform()->LookAt(request.target.get());
    } else {
        effect = manager->PlayWorldEffect(effectTemplate, request.masterPosition, request.targetPosition, request.offset,
                                          camera);
        if (effect != nullptr && request.isFaceToDestination) effect->transform()->LookAt(request.targetPosition);
    }
    if (effect != nullptr)
        Finish(*effect, request.playerEntity, request.isFollowFighterFace, request.playScale, request.loopEffectId);
}

void PlayEffectSystem::Finish(EffectModule& effect, int playerEntity, bool isFollowFighterFace, float playScale,
                              int loopEffectId) {
    engine::Transform* transform = effect.transform();
    glm::vec3 scale = transform->localScale() * playScale;
    if (isFollowFighterFace && fighterTransformPool->Has(playerEntity)) {
        const FighterView* view = fighterTransformPool->Get(playerEntity).view.get();
        if (view != nullptr && !view->fighterFacingRight()) scale.x = -scale.x;
    }
    transform->SetLocalScale(scale);
    if (loopEffectId == -1) return;
    if (sharedData->loopEffectLookUps.contains(loopEffectId))
        engine::Debug::LogWarning("PlayEffectSystem: loop effect id " + std::to_string(loopEffectId) + " is kept already; the new effect replaces it");
    sharedData->loopEffectLookUps.set(loopEffectId, engine::Ref<EffectModule>(&effect));
}

}  // namespace Project::BattleModule
