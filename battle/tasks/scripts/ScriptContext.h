#pragma once

#include <memory>
#include <vector>

#include "platform/behavior/SharedVariable.h"
#include "platform/core/Ref.h"

namespace bt {
class BehaviorTree;
}

namespace ecs {
class World;
}

namespace engine {
class Object;
}

namespace Project::BattleModule {
class SharedData;
}

namespace Project::BattleModule::BehaviourTasks {

// The tree variables a script task hands to one hook: each bound to a variable of the owner
// tree or holding a constant (null for none). The script may read and write them.
using TreeVariables = std::vector<std::shared_ptr<bt::SharedVariable>>;

// What a script of the hot-update module knows of the tree that runs it and of the battle.
class ScriptContext {
public:
    virtual ~ScriptContext() = default;
    ScriptContext(const ScriptContext&) = delete;
    ScriptContext& operator=(const ScriptContext&) = delete;

    // Keeps the owner tree, the battle world and the fighter; with a battle world that is
    // set and alive also its ECS world and shared data (else those stay null).
    void Inject(bt::BehaviorTree* owner, engine::Object* battleWorld, int entity);

protected:
    ScriptContext() = default;

    engine::Ref<bt::BehaviorTree> _owner;
    engine::Ref<engine::Object> _battleWorld;
    ecs::World* _ecsWorld = nullptr;
    SharedData* _sharedData = nullptr;
    int _entity = -1;
};

}  // namespace Project::BattleModule::BehaviourTasks
