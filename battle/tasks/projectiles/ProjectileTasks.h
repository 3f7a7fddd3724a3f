#pragma once

#include <string>

#include "battle/tasks/BattleTask.h"
#include "battle/tasks/creation/EmitProjectileTasks.h"
#include "battle/tasks/creation/SummonMinionTasks.h"
#include "platform/core/TypeBuilder.h"

namespace engine {
class TypeRegistry;
}

namespace Project::BattleModule::BehaviourTasks {

// A creation task whose emitter or summoner is the own fighter: the With twin under its own
// name. The twin's emitter and summoner fields stay (their defaults name the own fighter),
// so both names run one implementation.
template <class With, const char* Name>
class OwnFighterCreationTask : public With {
public:
    static void Reflect(engine::TypeBuilder<OwnFighterCreationTask>& type) {
        type.Name(std::string(kTaskNamespace) + Name).template Base<With>();
    }
};

inline constexpr char kEmitProjectileWithPosition[] = "EmitProjectileWithPosition";
inline constexpr char kEmitProjectileWithTarget[] = "EmitProjectileWithTarget";
inline constexpr char kSummonMinionWithPosition[] = "SummonMinionWithPosition";
inline constexpr char kSummonMinionWithTarget[] = "SummonMinionWithTarget";

using EmitProjectileWithPosition = OwnFighterCreationTask<EmitProjectileWithPositionWith, kEmitProjectileWithPosition>;
using EmitProjectileWithTarget = OwnFighterCreationTask<EmitProjectileWithTargetWith, kEmitProjectileWithTarget>;
using SummonMinionWithPosition = OwnFighterCreationTask<SummonMinionWithPositionWith, kSummonMinionWithPosition>;
using SummonMinionWithTarget = OwnFighterCreationTask<SummonMinionWithTargetWith, kSummonMinionWithTarget>;

void RegisterProjectileTasks(engine::TypeRegistry& registry);

}  // namespace Project::BattleModule::BehaviourTasks
