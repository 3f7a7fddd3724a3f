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
    // The tree's own fighter; -1 until set up.
    int entity = -1;

    // The bound battle's ECS world and shared data. Both belong to the battle world, so they
    // are read through its reference: null once it is gone. Pools a task cached from world()
    // belong to it too: use them only while world() answers.
    [[nodiscard]] ecs::World* world() const { return battleWorld ? world_ : nullptr; }
    [[nodiscard]] SharedData* sharedData() const { return battleWorld ? sharedData_ : nullptr; }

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
    // Alive in the bound world and carrying TagCharacter; false without a world.
    [[nodiscard]] bool IsEntityCharacterAndAlive(int id) const;

private:
    ecs::World* world_ = nullptr;
    SharedData* sharedData_ = nullptr;
};

}  // namespace Project::BattleModule::BehaviourTasks
