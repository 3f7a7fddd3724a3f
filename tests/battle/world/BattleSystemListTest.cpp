#include "battle/world/BattleSystemList.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BattleWorldHarness.h"
#include "battle/core/SharedData.h"
#include "platform/ecs/Systems.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {
namespace {

// The class name of a system, without its namespace.
std::string ShortName(const ecs::ISystem& system) {
    int status = 0;
    char* full = abi::__cxa_demangle(typeid(system).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && full ? full : typeid(system).name();
    std::free(full);
    return name.substr(name.rfind("::") == std::string::npos ? 0 : name.rfind("::") + 2);
}

// Every run position, 1 to 112.
const std::vector<std::string> kRunOrder{
    "PlayEffectSystem", "StopEffectSystem", "AttackIntervalSystem", "TracingSystem", "MoveSystem",
    "PositionCellSystem", "SwitchOnceMotionSystem", "BuffDurationSystem",
    "AddBuffImmuneAttackDamageSystem", "AddBuffImmuneSkillDamageSystem", "AddBuffImmuneAttackAndSkillDamageSystem",
    "AddBuffDodgeAttackDamageSystem", "AddBuffDodgeSkillDamageSystem", "AddBuffDodgeAttackAndSkillDamageSystem",
    "AddBuffDamageClampSystem", "AddBuffDamageClampInvalidSystem", "AddBuffLockHPSystem",
    "AddBuffDamageThresholdGuardSystem", "RemoveInterveneSystem", "HealDamageSystem", "DealDamageSystem",
    "BattleStatisticsSystem", "CheckFighterDeathSystem", "ConsumeTicketKillCountSystem", "ChangePartySystem",
    "CacheHPVariationSystem", "AddBuffIncreaseATKSystem", "AddBuffIncreaseDEFSystem", "AddBuffIncreaseHPSystem",
    "AddBuffIncreaseResistanceSystem", "AddBuffIncreaseShieldSystem", "AddBuffIncreaseMoveSpeedSystem",
    "AddBuffIncreaseAttackSystem", "AddBuffIncreaseAttackSpeedSystem", "AddBuffIncreaseAttackCriticalSystem",
    "AddBuffIncreaseAttackCriticalDamageSystem", "AddBuffIncreaseSkillSystem", "AddBuffIncreaseSkillCriticalSystem",
    "AddBuffIncreaseSkillCriticalDamageSystem", "AddBuffIncreaseReceiveHealSystem",
    "AddBuffIncreaseAttackMitigationSystem", "AddBuffIncreaseAttackMeleeMitigationSystem",
    "AddBuffIncreaseAttackRangedMitigationSystem", "AddBuffIncreaseSkillMitigationSystem",
    "AddBuffIncreaseSkillMeleeMitigationSystem", "AddBuffIncreaseSkillRangedMitigationSystem",
    "AddBuffIncreaseMeleeMitigationSystem", "AddBuffIncreaseRangedMitigationSystem",
    "AddBuffIncreaseAttackAggravationSystem", "AddBuffIncreaseAttackMeleeAggravationSystem",
    "AddBuffIncreaseAttackRangedAggravationSystem", "AddBuffIncreaseSkillAggravationSystem",
    "AddBuffIncreaseSkillMeleeAggravationSystem", "AddBuffIncreaseSkillRangedAggravationSystem",
    "AddBuffIncreaseMeleeAggravationSystem", "AddBuffIncreaseRangedAggravationSystem", "AddBuffInjuryInvalidSystem",
    "AddBuffMarkSystem", "AddResistanceBuffMarkSystem", "AddBuffStackSystem", "WriteBuffDataStorageSystem",
    "AddBuffSheetSkillSystem", "RemoveBuffIncreaseATKSystem", "RemoveBuffIncreaseDEFSystem",
    "RemoveBuffIncreaseHPSystem", "RemoveBuffIncreaseResistanceSystem", "RemoveBuffIncreaseMoveSpeedSystem",
    "RemoveBuffIncreaseAttackSystem", "RemoveBuffIncreaseAttackSpeedSystem", "RemoveBuffIncreaseAttackCriticalSystem",
    "RemoveBuffIncreaseAttackCriticalDamageSystem", "RemoveBuffIncreaseSkillSystem",
    "RemoveBuffIncreaseSkillCriticalSystem", "RemoveBuffIncreaseSkillCriticalDamageSystem",
    "RemoveBuffIncreaseReceiveHealSystem", "RemoveBuffIncreaseAttackMitigationSystem",
    "RemoveBuffIncreaseAttackMeleeMitigationSystem", "RemoveBuffIncreaseAttackRangedMitigationSystem",
    "RemoveBuffIncreaseSkillMitigationSystem", "RemoveBuffIncreaseSkillMeleeMitigationSystem",
    "RemoveBuffIncreaseSkillRangedMitigationSystem", "RemoveBuffIncreaseMeleeMitigationSystem",
    "RemoveBuffIncreaseRangedMitigationSystem", "RemoveBuffIncreaseAttackAggravationSystem",
    "RemoveBuffIncreaseAttackMeleeAggravationSystem", "RemoveBuffIncreaseAttackRangedAggravationSystem",
    "RemoveBuffIncreaseSkillAggravationSystem", "RemoveBuffIncreaseSkillMeleeAggravationSystem",
    "RemoveBuffIncreaseSkillRangedAggravationSystem", "RemoveBuffIncreaseMeleeAggravationSystem",
    "RemoveBuffIncreaseRangedAggravationSystem", "RemoveBuffInjuryInvalidSystem",
    "RemoveBuffImmuneAttackDamageSystem", "RemoveBuffImmuneSkillDamageSystem",
    "RemoveBuffImmuneAttackAndSkillDamageSystem", "RemoveBuffDodgeAttackDamageSystem",
    "RemoveBuffDodgeSkillDamageSystem", "RemoveBuffDodgeAttackAndSkillDamageSystem", "RemoveBuffDamageClampSystem",
    "RemoveBuffDamageClampInvalidSystem", "RemoveBuffLockHPSystem", "RemoveBuffDamageThresholdGuardSystem",
    "RemoveBuffMarkSystem", "RemoveResistanceBuffMarkSystem", "RemoveBuffStackSystem",
    "UpdateBuffDataStorageSystem", "RemoveBuffSheetSkillSystem", "RemoveFighterSystem", "RemoveDeathNoteSystem",
    "UpdateHPVariationSystem", "SendTreeEventSystem", "CheckBattleResultSystem"};

TEST(BattleSystemListTest, EveryRunPositionHoldsItsSystem) {
    ASSERT_EQ(kRunOrder.size(), 112u);
    ecs::World world;
    ecs::Systems systems(world, std::make_shared<SharedData>());
    BattleSystemList::Add(systems, {});
    std::vector<ecs::ISystem*> run;
    ASSERT_EQ(systems.GetRunSystems(run), 112u);
    for (std::size_t i = 0; i < run.size(); ++i) {
        EXPECT_EQ(ShortName(*run[i]), kRunOrder[i]) << "run position " << i + 1;
    }
}

// Notes, in its Init, whether the shared filters and pools exist yet.
class InitProbe final : public ecs::ISystem {
public:
    explicit InitProbe(bool& sawSharedPools) : sawSharedPools_(sawSharedPools) {}
    void Init(ecs::Systems& systems) override {
        sawSharedPools_ = systems.GetShared<SharedData>().FighterTransformPool != nullptr;
    }
    void Run(ecs::Systems&) override {}

private:
    bool& sawSharedPools_;
};

class SetupEcsTest : public worldtest::BattleWorldHarness {};

TEST_F(SetupEcsTest, InitsEveryListedSystemBeforeTheSharedFiltersExist) {
    bool sawSharedPools = true;
    buildSystems = [&](ecs::Systems& systems, const BattleSystemList::Settings& settings) {
        BattleSystemList::Add(systems, settings);
        systems.Add(std::make_unique<InitProbe>(sawSharedPools));
    };
    Build();
    EXPECT_EQ(world->GetSystemCount(), 113u);
    EXPECT_FALSE(sawSharedPools);
    EXPECT_NE(shared->FighterTransformPool, nullptr);
}

}  // namespace
}  // namespace Project::BattleModule
