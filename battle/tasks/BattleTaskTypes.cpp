#include "battle/tasks/BattleTaskTypes.h"

#include "battle/core/SharedFighter.h"
#include "battle/tasks/AttackIntervalDoneWith.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BaseDecorator.h"
#include "battle/tasks/actions/DamageTasks.h"
#include "battle/tasks/actions/EventTasks.h"
#include "battle/tasks/actions/MotionTasks.h"
#include "battle/tasks/actions/TracingTasks.h"
#include "battle/tasks/creation/RegisterCreationTasks.h"
#include "battle/tasks/effects/EffectTasks.h"
#include "battle/tasks/flow/FlowTasks.h"
#include "battle/tasks/heal/HealTasks.h"
#include "battle/tasks/projectiles/ProjectileTasks.h"
#include "battle/tasks/queries/RegisterQueryTasks.h"
#include "battle/tasks/skills/ScriptedSearch.h"
#include "battle/tasks/targeting/ConditionTask.h"
#include "battle/tasks/targeting/DistanceTasks.h"
#include "battle/tasks/targeting/FilterTask.h"
#include "battle/tasks/targeting/SearchTasks.h"
#include "battle/tasks/values/RegisterValueTasks.h"
#include "battle/tasks/variables/FighterVariableTasks.h"
#include "battle/tasks/visual/VisualTasks.h"
#include "platform/behavior/BehaviorTreeAsset.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule::BehaviourTasks {
namespace {

template <class Row>
constexpr bool MakesFilter() {
    if constexpr (requires { Row::kHasFilter; }) return Row::kHasFilter;
    else return Row::kFilter != nullptr;
}

template <class Row>
constexpr bool MakesCondition() {
    if constexpr (requires { Row::kHasCondition; }) return Row::kHasCondition;
    else return Row::kCondition != nullptr;
}

// The filter and the condition a fighter test makes.
template <class... Rows>
void RegisterFighterTests(engine::TypeRegistry& registry) {
    const auto one = [&]<class Row>() {
        if constexpr (MakesFilter<Row>()) registry.Register<FilterTask<Row>>();
        if constexpr (MakesCondition<Row>()) registry.Register<ConditionTask<Row>>();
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
    registry.Register<SearchCharacters>();
    registry.Register<SearchCharactersInCircle>();
    registry.Register<SearchCharactersInRect>();
    registry.Register<SearchDeathCharacterNotes>();
    registry.Register<SearchSpecifyCharacter>();

    registry.Register<IsMotionIdleOrMove>();
    registry.Register<IsMotionIdleOrMoveWith>();
    registry.Register<SwitchMotionToAttack>();
    registry.Register<SwitchMotionToSkill01>();
    registry.Register<SwitchMotionToSkill02>();
    registry.Register<SwitchMotionToSkill03>();
    registry.Register<SwitchMotionToSkill04>();
    registry.Register<SwitchMotionToAttackWith>();
    registry.Register<SwitchMotionToSkill01With>();
    registry.Register<SwitchMotionToSkill02With>();
    registry.Register<SwitchMotionToSkill03With>();
    registry.Register<SwitchMotionToSkill04With>();
    registry.Register<SwitchMotionWith>();

    registry.Register<TracingLocation>();
    registry.Register<TracingLocationWith>();
    registry.Register<TracingTarget>();
    registry.Register<TracingTargetWith>();
    registry.Register<SetFighterPosition>();
    registry.Register<SetCharacterFaceTo>();
    registry.Register<GetFighterPosition>();

    registry.Register<Melee_01_Search>();
    registry.Register<Melee_02_Search>();
    registry.Register<Melee_02_Attack_Check>();
    registry.Register<Range_01_Search>();
    registry.Register<Range_02_Search>();
    registry.Register<Range_03_Search>();

    registry.Register<ExecuteCooldown>();
    registry.Register<ExecuteWait>();
    registry.Register<WaitRandomTicks>();
    registry.Register<WhileConditions>();
    registry.Register<Timer>();

    registry.Register<DelaySendEvent>();
    registry.Register<DelaySendEventWith>();
    registry.Register<IsAutoCastSkill01>();
    registry.Register<IsAutoCastSkill01With>();
    registry.Register<AttackIntervalDone>();

    RegisterCreationTasks(registry);
    RegisterQueryTasks(registry);
    RegisterHealTasks(registry);
    RegisterProjectileTasks(registry);
    RegisterEffectTasks(registry);
    RegisterFighterVariableTasks(registry);
    RegisterVisualTasks(registry);
    RegisterValueTasks(registry);
}

}  // namespace Project::BattleModule::BehaviourTasks
