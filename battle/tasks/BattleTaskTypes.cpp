#include "battle/tasks/BattleTaskTypes.h"

#include "battle/core/SharedFighter.h"
#include "battle/tasks/AttackIntervalDoneWith.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BaseDecorator.h"
#include "battle/tasks/actions/DamageTasks.h"
#include "battle/tasks/targeting/ConditionTask.h"
#include "battle/tasks/targeting/DistanceTasks.h"
#include "battle/tasks/targeting/FilterTask.h"
#include "platform/behavior/BehaviorTreeAsset.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule::BehaviourTasks {
namespace {

// The filter and the condition a fighter test makes.
template <class... Rows>
void RegisterFighterTests(engine::TypeRegistry& registry) {
    const auto one = [&]<class Row>() {
        if constexpr (Row::kFilter != nullptr) registry.Register<FilterTask<Row>>();
        if constexpr (Row::kCondition != nullptr) registry.Register<ConditionTask<Row>>();
    };
    (one.template operator()<Rows>(), ...);
}

}  // namespace

void RegisterBattleTaskTypes() {
    bt::RegisterBuiltInTypes();
    RegisterVariableKinds();
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<BaseAction>();
    registry.Register<BaseConditional>();
    registry.Register<BaseDecorator>();
    registry.Register<AttackIntervalDoneWith>();

    registry.Register<DealDamageAction>();
    registry.Register<DealPercentDamageAction>();
    registry.Register<DealAttackDamage>();
    registry.Register<DealSkillDamage>();

    RegisterFighterTests<NoShieldTest, AliveTest, CharacterTest, CustomTagTest, DyingTest, ElfTest, HeroTest, MeleeTest,
                         MinionTest, PartyTest, PhantomTest, ProjectileTest, RaceTest, RangedTest, SpaceAffectTest,
                         SpaceCombatTest, SpaceCustomTest, TroopTest, WorldBossTest>(registry);
    registry.Register<FilterWithDistance>();
    registry.Register<ConditionWithDistance>();
    registry.Register<FilterRandomCount>();
    registry.Register<FilterRandomIntListCount>();
}

}  // namespace Project::BattleModule::BehaviourTasks
