/*
 * Checks the battle's system list against one table of 112 class names, where element i stands for
 * run position i + 1. The list is read in three ways that must agree with the table: by adding it
 * to an ecs::Systems, by walking its entries and making each system, and by asking for the buff
 * system at a position. The remaining tests call Init and show that it runs while pool pointers of
 * the shared context are still null. Adding or moving a system means changing the table and the
 * literal counts together.
 */
#include "battle/world/BattleSystemList.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BattleWorldHarness.h"
#include "battle/core/SharedData.h"
#include "platform/ecs/EcsError.h"
#include "platform/ecs/ISystem.h"
#include "platform/ecs/Systems.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {
namespace {

// The class name of a system, without its namespace.
std::string ShortName(const ecs::ISystem& system) {
    // __cxa_demangle allocates its result with malloc when it gets no buffer, so the text is
    // copied into name before free releases it. On failure the raw type name is used, and free of
    // a null pointer does nothing.
    int status = 0;
    char* full = abi::__cxa_demangle(typeid(system).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && full ? full : typeid(system).name();
    std::free(full);
    // Cuts after the last ::, so Project::BattleModule::MoveSystem becomes MoveSystem; a name
    // without :: is kept whole.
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
    // Both size checks are fatal, because the loop indexes kRunOrder with the positions of run and
    // would read past its end if run were longer.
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

// Each row is checked on its own: its position, its written name and the class its maker really
// returns must all match the table, so a row whose name and maker disagree fails even if the order
// is right.
TEST(BattleSystemListTest, EveryRowNamesTheTypeItMakesAndEveryTypeIsItsOwn) {
    const auto entries = BattleSystemList::Entries();
    ASSERT_EQ(entries.size(), kRunOrder.size());
    std::set<std::string> types;
    int buffs = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].runPosition, static_cast<int>(i) + 1);
        EXPECT_EQ(entries[i].name, kRunOrder[i]);
        std::unique_ptr<ecs::ISystem> system = entries[i].make({});
        ASSERT_NE(system, nullptr);
        // typeid of a reference to a polymorphic class gives the object's dynamic type, so the set
        // collects concrete classes, not ISystem. Two rows making the same class would leave fewer
        // than 112 names in it.
        const ecs::ISystem& made = *system;
        EXPECT_EQ(ShortName(made), kRunOrder[i]);
        types.insert(typeid(made).name());
        if (entries[i].family == BattleSystemList::Family::Buff) ++buffs;
    }
    EXPECT_EQ(types.size(), kRunOrder.size());
    EXPECT_EQ(buffs, BattleSystemList::kBuffSystemCount);
}

TEST(BattleSystemListTest, BuffSystemsAreMadeOnlyAtTheirPlaces) {
    int buffPlaces = 0;
    // Starts one below and ends one above the 112 positions, so both out-of-range neighbours are
    // asked as well. A returned system is compared with element position - 1: place 27 must give
    // AddBuffIncreaseATKSystem, element 26.
    for (int position = 0; position <= 113; ++position) {
        if (std::unique_ptr<ecs::ISystem> system = BattleSystemList::MakeBuffSystem(position)) {
            ++buffPlaces;
            EXPECT_EQ(ShortName(*system), kRunOrder[position - 1]);
        }
    }
    // By the table's names, buff systems fill places 9 to 18, 27 to 60, 62 to 105 and 107, which
    // is 10 + 34 + 44 + 1 = 89.
    EXPECT_EQ(buffPlaces, 89);
    // Places 8, 19, 26, 61, 106 and 108 border the buff runs. The buff data storage systems at 61
    // and 106 do not count as buff systems despite their names, so they must give null here.
    for (int battlePlace : {1, 8, 19, 21, 26, 61, 106, 108, 110, 112}) {
        EXPECT_EQ(BattleSystemList::MakeBuffSystem(battlePlace), nullptr);
    }
}

TEST(BattleSystemListTest, BuffSystemsInitWithTheBattleContextButNotItsCachedPools) {
    // A list whose shared object is not the battle's context stops at Init.
    ecs::World other;
    // The shared object is an int, so the system at place 27 cannot get a SharedData from it and
    // Init has to throw.
    ecs::Systems wrong(other, std::make_shared<int>(0));
    wrong.Add(BattleSystemList::MakeBuffSystem(27));
    EXPECT_THROW(wrong.Init(), ecs::EcsError);

    // Every buff system initialises while the context's pools and filters are still empty.
    ecs::World world;
    auto shared = std::make_shared<SharedData>();
    ecs::Systems systems(world, shared);
    for (int position = 1; position <= BattleSystemList::kSystemCount; ++position) {
        if (std::unique_ptr<ecs::ISystem> system = BattleSystemList::MakeBuffSystem(position)) systems.Add(std::move(system));
    }
    EXPECT_NO_THROW(systems.Init());
    // Still null after Init, so a buff system that copied this pointer there would keep null; the
    // pool has to be read from the context later.
    EXPECT_EQ(shared->BuffMarkPool, nullptr);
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
    // Starts true so that a probe whose Init is never called fails the test as well.
    bool sawSharedPools = true;
    buildSystems = [&](ecs::Systems& systems, const BattleSystemList::Settings& settings) {
        BattleSystemList::Add(systems, settings);
        systems.Add(std::make_unique<InitProbe>(sawSharedPools));
    };
    Build();
    EXPECT_EQ(world->GetSystemCount(), 113u);
    // The pool is missing during Init but present once Build returns: building the world
    // initialises the systems first and fills the shared filters and pools afterwards.
    EXPECT_FALSE(sawSharedPools);
    EXPECT_NE(shared->FighterTransformPool, nullptr);
}

}  // namespace
}  // namespace Project::BattleModule
