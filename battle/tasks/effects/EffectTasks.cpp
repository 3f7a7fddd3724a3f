/*
 * Turns behaviour-tree tasks into effect requests: components placed on newly made entities that
 * describe an effect to play or a loop to stop. Play tasks first pick a template, possibly a skin
 * variant, then fill a request; the fighter-bound one-shot hands that work to BehaviourHelper.
 * Looping variants also draw an id from a counter in the shared battle data, write it to a tree
 * variable and list it on the own fighter. Stop tasks later read that id back, take it off the
 * list and issue a request carrying it. With battle effects switched off, play tasks that have a
 * template and stop tasks report Success and write nothing.
 */
#include "battle/tasks/effects/EffectTasks.h"

#include "battle/systems/BattleHelper.h"
#include "foundation/IPlayerConfig.h"
#include "battle/tasks/BehaviourHelper.h"
#include "battle/view/effects/EffectModule.h"
#include "battle/view/fighters/FighterView.h"
#include "battle/view/model/SkinReference.h"
#include "platform/behavior/BehaviorTree.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule::BehaviourTasks {

bool EffectTaskBase::IsPlayBattleEffect() const { return BehaviourHelper::IsPlayBattleEffect(shared()); }

// Returns the counter's value before the increment: at 7 the caller gets 7 and the next caller 8.
// The counter is shared, so tasks of different trees draw distinct ids.
int EffectTaskBase::TakeLoopEffectId() { return shared().loopEffectUniqueID++; }

// A none variable skips the listing as well, so such a loop is absent from the fighter's list. The
// variable is written before the life test, hence a tree whose fighter is gone still learns the
// id.
void EffectTaskBase::StoreLoopEffectId(const bt::SharedInt& storeEffectId, int id) {
    if (storeEffectId.IsNone()) return;
    storeEffectId.variable()->Set(id);
    if (!ecs().IsAlive(entity) || !shared().LoopEffectCachesPool) return;  // nothing can be added to a gone fighter
    AddOrGet(*shared().LoopEffectCachesPool, entity).Add(id);
}

// The request carries just the id, not the fighter, and is made even when the fighter has no list.
// A new entity per request keeps several stops from overwriting one another.
void EffectTaskBase::StopOn(int fighter, int id) {
    if (shared().LoopEffectCachesPool && shared().LoopEffectCachesPool->Has(fighter))
        shared().LoopEffectCachesPool->Get(fighter).Remove(id);
    pool<StopEffect>().Add(ecs().NewEntity()).effectId = id;
}

// Looks up the skin reference only on the awake that binds the task to its battle. The test of
// battleWorld has to come before the base call, which may set it; read afterwards, a first binding
// could not be told from a repeated awake.
void PlayEffectTaskBase::OnAwakeInherit() {
    const bool binds = !battleWorld;
    EffectTaskBase::OnAwakeInherit();
    if (!binds || !bound()) return;
    bt::BehaviorTree* tree = Owner();
    engine::GameObject* owner = tree ? tree->gameObject() : nullptr;
    skinReference = owner ? owner->GetComponent<SkinReference>() : nullptr;
}

engine::Ref<EffectModule> PlayEffectTaskBase::TemplateChoice() const {
    return BehaviourHelper::EffectTemplateFor(shared(), entity, skinReference.get(), effectTemplate);
}

// Null covers both a fighter that is gone and a living one without a view. Callers take null as a
// reason to skip the effect.
engine::Ref<engine::Transform> PlayEffectTaskBase::Anchor(int fighter) const {
    if (!IsEntityFighterAndAlive(fighter)) return nullptr;
    const FighterView* view = shared().FighterTransformPool->Get(fighter).view.get();
    return view ? view->direction : engine::Ref<engine::Transform>();
}

// A missing template is a Failure even when effects are off, as it is tested first. The one-shot
// branch leaves resolving toTarget to the helper, while the loop branch resolves both fighters
// itself because it needs the id.
template <bool Loop>
bt::TaskStatus PlayFighterEffectTask<Loop>::OnUpdateInherit() {
    if (!this->effectTemplate) return bt::TaskStatus::Failure;
    if (!this->bound() || !this->IsPlayBattleEffect()) return bt::TaskStatus::Success;
    const int source = fromTarget.Value()->Single();
    if constexpr (!Loop) {
        BehaviourHelper::PlayOnceEffect(&this->ecs(), &this->shared(), this->TemplateChoice(), source, toTarget,
                                        isNeedToTarget, isFaceToTarget, isFollowFighterFace, ignoreReduce.Value(),
                                        playScale.Value());
    } else {
        const engine::Ref<engine::Transform> master = this->Anchor(source);
        if (!master) return bt::TaskStatus::Success;
        int player = source;
        engine::Ref<engine::Transform> reach;
        // Either flag makes toTarget mandatory and hands the effect to that fighter, but only
        // isNeedToTarget fills the target transform. With source 5, toTarget 9 and just
        // isFaceToTarget set, playerEntity is 9, master is the anchor of 5 and target is null.
        if (isNeedToTarget || isFaceToTarget) {
            player = toTarget.Value()->Single();
            reach = this->Anchor(player);
            if (!reach) return bt::TaskStatus::Success;
        }
        // Taken after the early returns, so a skipped effect uses up no id.
        const int id = this->TakeLoopEffectId();
        PlayEffect& effect = this->shared().PlayEffectPool->Add(this->ecs().NewEntity());
        effect.effectTemplate = this->TemplateChoice();
        effect.playerEntity = player;
        effect.master = master;
        effect.target = isNeedToTarget ? reach : engine::Ref<engine::Transform>();
        effect.offset = glm::vec3(0.0f);
        effect.isFaceToTarget = isFaceToTarget;
        effect.isFollowFighterFace = isFollowFighterFace;
        effect.playScale = playScale.Value();
        effect.ignoreReduce = ignoreReduce.Value();
        effect.loopEffectId = id;
        // The id is listed on the task's own fighter, which may be neither the source nor the
        // player of the effect. A stop task aimed at another fighter still requests the stop but
        // leaves this entry in place.
        this->StoreLoopEffectId(storeEffectId, id);
    }
    return bt::TaskStatus::Success;
}

template <bool Loop>
void PlayFighterEffectTask<Loop>::Reflect(engine::TypeBuilder<PlayFighterEffectTask>& type) {
    type.Name(std::string(kTaskNamespace) + (Loop ? "PlayLoopEffect" : "PlayOnceEffect")).template Base<BaseAction>();
    // The member is declared in PlayEffectTaskBase, so this expression is a pointer to a member of
    // that base and not of this class. The field type is therefore spelled out.
    type.template Field<engine::Ref<EffectModule>>("effectTemplate", &PlayFighterEffectTask::effectTemplate);
    type.Field("fromTarget", &PlayFighterEffectTask::fromTarget);
    type.Field("isNeedToTarget", &PlayFighterEffectTask::isNeedToTarget);
    type.Field("isFaceToTarget", &PlayFighterEffectTask::isFaceToTarget);
    type.Field("isFollowFighterFace", &PlayFighterEffectTask::isFollowFighterFace);
    type.Field("playScale", &PlayFighterEffectTask::playScale);
    type.Field("ignoreReduce", &PlayFighterEffectTask::ignoreReduce);
    type.Field("toTarget", &PlayFighterEffectTask::toTarget);
    if constexpr (Loop) type.Field("storeEffectId", &PlayFighterEffectTask::storeEffectId);
}

template class PlayFighterEffectTask<false>;
template class PlayFighterEffectTask<true>;

// Works from positions alone, so neither a live fighter nor a view is required. A missing request
// pool ends in Success before an id is drawn.
template <bool Loop>
bt::TaskStatus PlayPositionEffectTask<Loop>::OnUpdateInherit() {
    if (!this->effectTemplate) return bt::TaskStatus::Failure;
    if (!this->bound() || !this->IsPlayBattleEffect() || !this->shared().PlayEffectWithPositionPool)
        return bt::TaskStatus::Success;
    // One-shots carry -1 and leave the shared counter alone.
    const int id = Loop ? this->TakeLoopEffectId() : -1;
    PlayEffectWithPosition& effect = this->shared().PlayEffectWithPositionPool->Add(this->ecs().NewEntity());
    effect.effectTemplate = this->TemplateChoice();
    effect.playerEntity = this->entity;
    effect.masterPosition = fromPosition.Value();
    effect.targetPosition = destPosition.Value();
    effect.offset = glm::vec3(0.0f);
    effect.isFaceToDestination = isFaceToDestination;
    effect.isFollowFighterFace = isFollowFighterFace;
    effect.playScale = playScale.Value();
    effect.ignoreReduce = ignoreReduce.Value();
    effect.loopEffectId = id;
    if constexpr (Loop) this->StoreLoopEffectId(storeEffectId, id);
    return bt::TaskStatus::Success;
}

template <bool Loop>
void PlayPositionEffectTask<Loop>::Reflect(engine::TypeBuilder<PlayPositionEffectTask>& type) {
    type.Name(std::string(kTaskNamespace) + (Loop ? "PlayLoopEffectWithPosition" : "PlayOnceEffectWithPosition"))
        .template Base<BaseAction>();
    type.template Field<engine::Ref<EffectModule>>("effectTemplate", &PlayPositionEffectTask::effectTemplate);
    type.Field("fromPosition", &PlayPositionEffectTask::fromPosition);
    type.Field("isFaceToDestination", &PlayPositionEffectTask::isFaceToDestination);
    type.Field("isFollowFighterFace", &PlayPositionEffectTask::isFollowFighterFace);
    type.Field("playScale", &PlayPositionEffectTask::playScale);
    type.Field("ignoreReduce", &PlayPositionEffectTask::ignoreReduce);
    type.Field("destPosition", &PlayPositionEffectTask::destPosition);
    // The one-shot twin has the member too but does not register it.
    if constexpr (Loop) type.Field("storeEffectId", &PlayPositionEffectTask::storeEffectId);
}

template class PlayPositionEffectTask<false>;
template class PlayPositionEffectTask<true>;

// The plain twin goes straight to the own fighter whatever isTargetSelf holds, since it does not
// register that field. In the other twin a target of three members yields three requests with the
// same id, each also clearing that member's list. effectId keeps its value afterwards.
template <bool With>
bt::TaskStatus StopLoopEffectTask<With>::OnUpdateInherit() {
    if (!this->bound() || !this->IsPlayBattleEffect() || effectId.IsNone()) return bt::TaskStatus::Success;
    if (!With || isTargetSelf.Value()) {
        DoUpdate(this->entity);
    } else {
        target.Value()->Multiple().ForEach([&](int member) { DoUpdate(member); });
    }
    return bt::TaskStatus::Success;
}

template <bool With>
void StopLoopEffectTask<With>::DoUpdate(int targetEntity) {
    this->StopOn(targetEntity, effectId.Value());
}

template <bool With>
void StopLoopEffectTask<With>::Reflect(engine::TypeBuilder<StopLoopEffectTask>& type) {
    type.Name(std::string(kTaskNamespace) + (With ? "StopLoopEffectWith" : "StopLoopEffect")).template Base<BaseAction>();
    if constexpr (With) {
        type.Field("isTargetSelf", &StopLoopEffectTask::isTargetSelf);
        type.Field("target", &StopLoopEffectTask::target);
    }
    type.Field("effectId", &StopLoopEffectTask::effectId);
}

template class StopLoopEffectTask<false>;
template class StopLoopEffectTask<true>;

void RegisterEffectTasks(engine::TypeRegistry& registry) {
    registry.Register<PlayOnceEffect>();
    registry.Register<PlayLoopEffect>();
    registry.Register<PlayOnceEffectWithPosition>();
    registry.Register<PlayLoopEffectWithPosition>();
    registry.Register<StopLoopEffect>();
    registry.Register<StopLoopEffectWith>();
}

}  // namespace Project::BattleModule::BehaviourTasks
