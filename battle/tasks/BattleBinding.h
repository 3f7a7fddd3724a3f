#pragma once

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace bt {
class BehaviorTree;
class Task;
}  // namespace bt

namespace ecs {
class World;
}  // namespace ecs

namespace Project::BattleModule {
class IBattleWorld;
class SharedData;
}  // namespace Project::BattleModule

namespace Project::BattleModule::BehaviourTasks {

// The battle references of a task, taken from its tree at set-up. Tasks inherit it and, in
// their OnAwakeInherit, call BindBattle (caching their pools when it answers true) and then
// BindEntity.
class BattleBinding {
protected:
    // The BattleWorld component; engine null once destroyed, which makes the next set-up rebind.
    engine::Ref<engine::Object> battleWorld;
    ecs::World* world = nullptr;
    SharedData* sharedData = nullptr;
    // The tree's own fighter; -1 until set up.
    int entity = -1;

    // While battleWorld is null: reads the tree variable "world" of the task's tree and takes
    // the ECS world and SharedData from it. True when it bound (the caller caches its pools);
    // false when bound already or when the tree holds no battle world (references stay null).
    bool BindBattle(const bt::Task& task);
    // entity = the tree's int variable "entity" (-1 when the tree has none).
    void BindEntity(const bt::Task& task);
    // The bound battle world, or null.
    [[nodiscard]] IBattleWorld* GetBattleWorld() const;
    // Alive in the bound world and carrying FighterTransform; false without a world.
    [[nodiscard]] bool IsEntityFighterAndAlive(int id) const;
};

}  // namespace Project::BattleModule::BehaviourTasks
