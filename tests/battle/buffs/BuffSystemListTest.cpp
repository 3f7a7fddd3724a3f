/*
 * Checks the table that maps run positions to buff systems: the position, name and concrete type
 * of its entries, the positions that belong to other battle systems, and what Init asks of the
 * shared context. The expected table is written by hand in ascending run position and compared
 * index by index, so a swapped pair fails just as a missing entry does. Systems are made both by
 * position and through an entry's own factory. No test here runs a system; the last one goes as
 * far as Init.
 */
#include "battle/buffs/BuffSystemList.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "battle/core/SharedData.h"
#include "platform/ecs/EcsError.h"
#include "platform/ecs/ISystem.h"
#include "platform/ecs/Systems.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {
namespace {

// The buff places of the battle's system list, written out once.
const std::vector<std::pair<int, std::string>> kExpected = {
    {9, "AddBuffImmuneAttackDamageSystem"}, {10, "AddBuffImmuneSkillDamageSystem"},
    {11, "AddBuffImmuneAttackAndSkillDamageSystem"}, {12, "AddBuffDodgeAttackDamageSystem"},
    {13, "AddBuffDodgeSkillDamageSystem"}, {14, "AddBuffDodgeAttackAndSkillDamageSystem"},
    {15, "AddBuffDamageClampSystem"}, {16, "AddBuffDamageClampInvalidSystem"}, {17, "AddBuffLockHPSystem"},
    {18, "AddBuffDamageThresholdGuardSystem"}, {27, "AddBuffIncreaseATKSystem"}, {28, "AddBuffIncreaseDEFSystem"},
    {29, "AddBuffIncreaseHPSystem"}, {30, "AddBuffIncreaseResistanceSystem"}, {31, "AddBuffIncreaseShieldSystem"},
    {32, "AddBuffIncreaseMoveSpeedSystem"}, {33, "AddBuffIncreaseAttackSystem"},
    {34, "AddBuffIncreaseAttackSpeedSystem"}, {35, "AddBuffIncreaseAttackCriticalSystem"},
    {36, "AddBuffIncreaseAttackCriticalDamageSystem"}, {37, "AddBuffIncreaseSkillSystem"},
    {38, "AddBuffIncreaseSkillCriticalSystem"}, {39, "AddBuffIncreaseSkillCriticalDamageSystem"},
    {40, "AddBuffIncreaseReceiveHealSystem"}, {41, "AddBuffIncreaseAttackMitigationSystem"},
    {42, "AddBuffIncreaseAttackMeleeMitigationSystem"}, {43, "AddBuffIncreaseAttackRangedMitigationSystem"},
    {44, "AddBuffIncreaseSkillMitigationSystem"}, {45, "AddBuffIncreaseSkillMeleeMitigationSystem"},
    {46, "AddBuffIncreaseSkillRangedMitigationSystem"}, {47, "AddBuffIncreaseMeleeMitigationSystem"},
    {48, "AddBuffIncreaseRangedMitigationSystem"}, {49, "AddBuffIncreaseAttackAggravationSystem"},
    {50, "AddBuffIncreaseAttackMeleeAggravationSystem"}, {51, "AddBuffIncreaseAttackRangedAggravationSystem"},
    {52, "AddBuffIncreaseSkillAggravationSystem"}, {53, "AddBuffIncreaseSkillMeleeAggravationSystem"},
    {54, "AddBuffIncreaseSkillRangedAggravationSystem"}, {55, "AddBuffIncreaseMeleeAggravationSystem"},
    {56, "AddBuffIncreaseRangedAggravationSystem"}, {57, "AddBuffInjuryInvalidSystem"}, {58, "AddBuffMarkSystem"},
    {59, "AddResistanceBuffMarkSystem"}, {60, "AddBuffStackSystem"}, {62, "AddBuffSheetSkillSystem"},
    {63, "RemoveBuffIncreaseATKSystem"}, {64, "RemoveBuffIncreaseDEFSystem"}, {65, "RemoveBuffIncreaseHPSystem"},
    {66, "RemoveBuffIncreaseResistanceSystem"}, {67, "RemoveBuffIncreaseMoveSpeedSystem"},
    {68, "RemoveBuffIncreaseAttackSystem"}, {69, "RemoveBuffIncreaseAttackSpeedSystem"},
    {70, "RemoveBuffIncreaseAttackCriticalSystem"}, {71, "RemoveBuffIncreaseAttackCriticalDamageSystem"},
    {72, "RemoveBuffIncreaseSkillSystem"}, {73, "RemoveBuffIncreaseSkillCriticalSystem"},
    {74, "RemoveBuffIncreaseSkillCriticalDamageSystem"}, {75, "RemoveBuffIncreaseReceiveHealSystem"},
    {76, "RemoveBuffIncreaseAttackMitigationSystem"}, {77, "RemoveBuffIncreaseAttackMeleeMitigationSystem"},
    {78, "RemoveBuffIncreaseAttackRangedMitigationSystem"}, {79, "RemoveBuffIncreaseSkillMitigationSystem"},
    {80, "RemoveBuffIncreaseSkillMeleeMitigationSystem"}, {81, "RemoveBuffIncreaseSkillRangedMitigationSystem"},
    {82, "RemoveBuffIncreaseMeleeMitigationSystem"}, {83, "RemoveBuffIncreaseRangedMitigationSystem"},
    {84, "RemoveBuffIncreaseAttackAggravationSystem"}, {85, "RemoveBuffIncreaseAttackMeleeAggravationSystem"},
    {86, "RemoveBuffIncreaseAttackRangedAggravationSystem"}, {87, "RemoveBuffIncreaseSkillAggravationSystem"},
    {88, "RemoveBuffIncreaseSkillMeleeAggravationSystem"}, {89, "RemoveBuffIncreaseSkillRangedAggravationSystem"},
    {90, "RemoveBuffIncreaseMeleeAggravationSystem"}, {91, "RemoveBuffIncreaseRangedAggravationSystem"},
    {92, "RemoveBuffInjuryInvalidSystem"}, {93, "RemoveBuffImmuneAttackDamageSystem"},
    {94, "RemoveBuffImmuneSkillDamageSystem"}, {95, "RemoveBuffImmuneAttackAndSkillDamageSystem"},
    {96, "RemoveBuffDodgeAttackDamageSystem"}, {97, "RemoveBuffDodgeSkillDamageSystem"},
    {98, "RemoveBuffDodgeAttackAndSkillDamageSystem"}, {99, "RemoveBuffDamageClampSystem"},
    {100, "RemoveBuffDamageClampInvalidSystem"}, {101, "RemoveBuffLockHPSystem"},
    {102, "RemoveBuffDamageThresholdGuardSystem"}, {103, "RemoveBuffMarkSystem"},
    {104, "RemoveResistanceBuffMarkSystem"}, {105, "RemoveBuffStackSystem"}, {107, "RemoveBuffSheetSkillSystem"},
};

// Both size checks stop the test, because the loop reads the two tables with one index and would
// run past the end of a shorter expected table. Adding or removing a buff system therefore means
// changing the expected table, kSystemCount and the literal 89 of the next test together.
TEST(BuffSystemListTest, EverySystemStandsAtItsPlaceAsATypeOfItsOwn) {
    const auto& entries = BuffSystemList::Entries();
    ASSERT_EQ(entries.size(), kExpected.size());
    ASSERT_EQ(static_cast<int>(entries.size()), BuffSystemList::kSystemCount);
    // Holds one copy of each type name, so a class that served two positions would show up as a
    // smaller set: 89 entries with one class used twice would leave 88 names.
    std::set<std::string> types;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].runPosition, kExpected[i].first) << kExpected[i].second;
        EXPECT_EQ(entries[i].name, kExpected[i].second);
        std::unique_ptr<ecs::ISystem> system = BuffSystemList::Make(entries[i].runPosition);
        // A null system must stop the test here, since it is dereferenced next.
        ASSERT_NE(system, nullptr);
        // typeid gives the dynamic type only for an expression of the polymorphic class itself; on
        // the unique_ptr it would name the pointer type, the same for all entries.
        const ecs::ISystem& made = *system;
        types.insert(typeid(made).name());
    }
    EXPECT_EQ(types.size(), kExpected.size());
}

// The walk goes one step past each end of the 112 places, so it also covers positions outside the
// list. The hits are 10 (9 to 18), 34 (27 to 60), 1 (62), 43 (63 to 105) and 1 (107), together 89.
TEST(BuffSystemListTest, PlacesOfTheBattleSystemsHoldNoBuffSystem) {
    int buffPlaces = 0;
    for (int position = 0; position <= 113; ++position) {
        if (BuffSystemList::Make(position)) ++buffPlaces;
    }
    EXPECT_EQ(buffPlaces, 89);
    // BuffFixture asks for a buff system first and only then falls back to its own choice, so a
    // buff system at 8, 26 or 110 would push out the duration count or an HP system there.
    for (int battlePlace : {1, 8, 19, 21, 26, 61, 106, 108, 110, 112}) EXPECT_EQ(BuffSystemList::Make(battlePlace), nullptr);
}

TEST(BuffSystemListTest, InitNeedsTheBattleContextButNotItsCachedPools) {
    // A list whose shared object is not the battle's context stops at Init.
    ecs::World other;
    // The shared object is an int here, while the system at 27 expects the battle's SharedData;
    // the mismatch has to surface at Init, before the first Run.
    ecs::Systems wrong(other, std::make_shared<int>(0));
    wrong.Add(BuffSystemList::Make(27));
    EXPECT_THROW(wrong.Init(), ecs::EcsError);

    // Every system initialises while the context's pools and filters are still empty.
    ecs::World world;
    auto shared = std::make_shared<SharedData>();
    ecs::Systems systems(world, shared);
    for (const auto& entry : BuffSystemList::Entries()) systems.Add(entry.make());
    EXPECT_NO_THROW(systems.Init());
    // Still null after Init, so the systems have neither needed nor filled this pool by then.
    // BuffFixture depends on that order: it fills the shared pools after Init and before the first
    // tick.
    EXPECT_EQ(shared->BuffMarkPool, nullptr);
}

}  // namespace
}  // namespace Project::BattleModule
