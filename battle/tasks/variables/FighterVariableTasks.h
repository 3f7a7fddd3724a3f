#pragma once

#include "battle/core/FighterComponents.h"
#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"

namespace bt {
class BehaviorTree;
}

namespace engine {
class TypeRegistry;
}

namespace Project::BattleModule {
class FighterView;
}

namespace Project::BattleModule::BehaviourTasks {

// Reads and writes of other fighters' trees and views. All act at once and end in Success;
// dead fighters, missing trees and missing or mismatched variables change nothing.
class FighterVariableTask : public BattleTask<BaseAction, FighterTransform> {
protected:
    // The view of a live fighter, else null.
    [[nodiscard]] FighterView* LiveView(int fighter) const;
    // The tree of a live fighter's view, else null.
    [[nodiscard]] bt::BehaviorTree* LiveTree(int fighter) const;
    // Every variable of from that to also has by name, set on to (the count taken first).
    static void Synchronize(bt::BehaviorTree& from, bt::BehaviorTree& to);
};

// Synchronises the own fighter's tree with that of Single of target: to the target when
// isSyncToOrFrom, else from it.
class SynchronizeFighterVariables : public FighterVariableTask {
public:
    SharedFighter target;
    bt::SharedBool isSyncToOrFrom{true};

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<SynchronizeFighterVariables>& type);
};

// Synchronises the tree of Single of source into that of Single of dest.
class SynchronizeFighterVariablesWith : public FighterVariableTask {
public:
    SharedFighter source;
    SharedFighter dest;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<SynchronizeFighterVariablesWith>& type);
};

// Copies one named variable between two fighters' trees by value: fighter sets and id lists
// are copied member by member (the two stay apart), other kinds take the value.
class CopyFighterVariable : public FighterVariableTask {
public:
    SharedFighter sourceTarget;
    bt::SharedString sourceVariableName;
    SharedFighter destTarget;
    bt::SharedString destVariableName;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<CopyFighterVariable>& type);
};

// Stores the scene object carrying the tree of Single of target (null without a tree); a
// target that is no live fighter leaves storeValue as it was.
class GetFighterBehaviour : public FighterVariableTask {
public:
    SharedFighter target;
    bt::SharedGameObject storeValue;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<GetFighterBehaviour>& type);
};

// Sets the skeletal skin of the own fighter's character model (plain twin) or of the own
// fighter or each live member of target (With twin); an empty name is ignored by the player.
template <bool With>
class SetSkeletonSkinTask : public BattleTask<BaseAction> {
public:
    bt::SharedBool isTargetSelf{true};
    SharedFighter target;
    bt::SharedString skinName;

    bt::TaskStatus OnUpdateInherit() override;
    // The skin step on one fighter.
    void DoUpdate(int targetEntity);
    static void Reflect(engine::TypeBuilder<SetSkeletonSkinTask>& type);
};
using SetSkeletonSkin = SetSkeletonSkinTask<false>;
using SetSkeletonSkinWith = SetSkeletonSkinTask<true>;

void RegisterFighterVariableTasks(engine::TypeRegistry& registry);

}  // namespace Project::BattleModule::BehaviourTasks
