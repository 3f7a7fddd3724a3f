#pragma once

#include "battle/core/FighterComponents.h"
#include "battle/core/RequestComponents.h"
#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/core/Ref.h"

namespace engine {
class Transform;
class TypeRegistry;
}  // namespace engine

namespace Project::BattleModule {
class EffectModule;
class SkinReference;
}  // namespace Project::BattleModule

namespace Project::BattleModule::BehaviourTasks {

// What every effect task shares: the player's battle-effects switch and the loop-effect
// registration on the own fighter.
class EffectTaskBase : public BattleTask<BaseAction, StopEffect> {
protected:
    // The player shows battle effects (also when no configuration is installed).
    [[nodiscard]] bool IsPlayBattleEffect() const;
    // Takes the next loop-effect id of the battle.
    int TakeLoopEffectId();
    // Writes the id into storeEffectId and lists it on the own fighter's loop effects, unless
    // storeEffectId is none.
    void StoreLoopEffectId(const bt::SharedInt& storeEffectId, int id);
    // A stop request for the id, after taking it off the fighter's list.
    void StopOn(int fighter, int id);
};

// A play task: its template, replaced by the own fighter's skin variant when the tree's scene
// object carries a skin reference that has one.
class PlayEffectTaskBase : public EffectTaskBase {
public:
    engine::Ref<EffectModule> effectTemplate;

    void OnAwakeInherit() override;

protected:
    [[nodiscard]] engine::Ref<EffectModule> TemplateChoice() const;
    // The heading transform of a live fighter's view, else null.
    [[nodiscard]] engine::Ref<engine::Transform> Anchor(int fighter) const;

    engine::Ref<SkinReference> skinReference;
};

// Plays an effect on Single of fromTarget (reaching for or facing Single of toTarget when
// asked; with such a target the effect belongs to it). The looping twin takes a loop-effect
// id, stores it in storeEffectId and lists it on the own fighter. Failure without a
// template; otherwise Success, writing nothing for a source or needed target that is gone.
template <bool Loop>
class PlayFighterEffectTask : public PlayEffectTaskBase {
public:
    SharedFighter fromTarget;
    bool isNeedToTarget = false;
    bool isFaceToTarget = false;
    bool isFollowFighterFace = false;
    bt::SharedFloat playScale{1.0f};
    bt::SharedBool ignoreReduce;
    SharedFighter toTarget;
    bt::SharedInt storeEffectId = bt::SharedInt::None();

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<PlayFighterEffectTask>& type);
};
using PlayOnceEffect = PlayFighterEffectTask<false>;
using PlayLoopEffect = PlayFighterEffectTask<true>;

// Plays an effect between two world positions for the own fighter, whatever its state. The
// looping twin handles its id as PlayLoopEffect does.
template <bool Loop>
class PlayPositionEffectTask : public PlayEffectTaskBase {
public:
    bt::SharedVector3 fromPosition;
    bool isFaceToDestination = false;
    bool isFollowFighterFace = false;
    bt::SharedFloat playScale{1.0f};
    bt::SharedBool ignoreReduce;
    bt::SharedVector3 destPosition;
    bt::SharedInt storeEffectId = bt::SharedInt::None();

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<PlayPositionEffectTask>& type);
};
using PlayOnceEffectWithPosition = PlayPositionEffectTask<false>;
using PlayLoopEffectWithPosition = PlayPositionEffectTask<true>;

// Stops the loop effect of effectId: one stop request for the own fighter (plain twin) or
// for the own fighter or each member of target (With twin, members not tested), each taking
// the id off that fighter's list. Nothing while effects are off or effectId is none. Success.
template <bool With>
class StopLoopEffectTask : public EffectTaskBase {
public:
    bt::SharedBool isTargetSelf{true};
    SharedFighter target;
    bt::SharedInt effectId = bt::SharedInt::None();

    bt::TaskStatus OnUpdateInherit() override;
    void DoUpdate(int targetEntity);
    static void Reflect(engine::TypeBuilder<StopLoopEffectTask>& type);
};
using StopLoopEffect = StopLoopEffectTask<false>;
using StopLoopEffectWith = StopLoopEffectTask<true>;

void RegisterEffectTasks(engine::TypeRegistry& registry);

}  // namespace Project::BattleModule::BehaviourTasks
