#pragma once

#include "battle/core/BattleEnums.h"
#include "battle/core/BattleTags.h"
#include "battle/core/BuffEnums.h"
#include "battle/core/FighterComponents.h"
#include "battle/core/SearchOptions.h"
#include "battle/core/SharedData.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule::BehaviourTasks {

// What a fighter test sees: the bound battle and the own fighter.
struct TestContext {
    ecs::World& world;
    const SharedData& shared;
    int self;
};

// The liveness a condition asks of its subject before its test.
enum class TestGate { None, LiveCharacter, LiveFighter };

// One row per fighter test, shared by the filter (every member of a target) and the condition
// (its first member) of that kind. A row names the filter and condition it makes (nullptr: no
// such task), the filter's reverse-flag field (nullptr: none), the condition's gate, the extra
// serialized fields with their Reflect, and Test. Tag tests read only the tag; a deleted
// entity has no components, so every test is false for it.
template <auto TagPool, const char* Filter, const char* Condition, TestGate Gate>
struct TagTest {
    static constexpr const char* kFilter = Filter;
    static constexpr const char* kCondition = Condition;
    static constexpr const char* kReverse = "reverseFilter";
    static constexpr TestGate kGate = Gate;
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>&) {}
    bool Test(const TestContext& c, int t) const {
        const auto* pool = c.shared.*TagPool;
        return pool && pool->Has(t);
    }
};

namespace names {
inline constexpr char FilterCharacter[] = "FilterCharacter";
inline constexpr char ConditionCharacter[] = "ConditionCharacter";
inline constexpr char FilterElf[] = "FilterElf";
inline constexpr char ConditionElf[] = "ConditionElf";
inline constexpr char FilterHero[] = "FilterHero";
inline constexpr char ConditionHero[] = "ConditionHero";
inline constexpr char FilterMelee[] = "FilterMelee";
inline constexpr char ConditionMelee[] = "ConditionMelee";
inline constexpr char FilterMinion[] = "FilterMinion";
inline constexpr char ConditionMinion[] = "ConditionMinion";
inline constexpr char ConditionPhantom[] = "ConditionPhantom";
inline constexpr char FilterProjectile[] = "FilterProjectile";
inline constexpr char ConditionProjectile[] = "ConditionProjectile";
inline constexpr char FilterRanged[] = "FilterRanged";
inline constexpr char ConditionRanged[] = "ConditionRanged";
inline constexpr char FilterSpaceAffect[] = "FilterSpaceAffect";
inline constexpr char ConditionSpaceAffect[] = "ConditionSpaceAffect";
inline constexpr char FilterSpaceCombat[] = "FilterSpaceCombat";
inline constexpr char ConditionSpaceCombat[] = "ConditionSpaceCombat";
inline constexpr char FilterTroop[] = "FilterTroop";
inline constexpr char ConditionTroop[] = "ConditionTroop";
inline constexpr char FilterWorldBoss[] = "FilterWorldBoss";
inline constexpr char ConditionWorldBoss[] = "ConditionWorldBoss";
}  // namespace names

using CharacterTest = TagTest<&SharedData::TagCharacterPool, names::FilterCharacter, names::ConditionCharacter, TestGate::LiveCharacter>;
using ElfTest = TagTest<&SharedData::TagElfPool, names::FilterElf, names::ConditionElf, TestGate::LiveCharacter>;
using HeroTest = TagTest<&SharedData::TagHeroPool, names::FilterHero, names::ConditionHero, TestGate::LiveCharacter>;
using MeleeTest = TagTest<&SharedData::TagMeleePool, names::FilterMelee, names::ConditionMelee, TestGate::LiveFighter>;
using MinionTest = TagTest<&SharedData::TagMinionPool, names::FilterMinion, names::ConditionMinion, TestGate::LiveCharacter>;
using PhantomTest = TagTest<&SharedData::TagPhantomPool, nullptr, names::ConditionPhantom, TestGate::LiveCharacter>;
using ProjectileTest = TagTest<&SharedData::TagProjectilePool, names::FilterProjectile, names::ConditionProjectile, TestGate::LiveFighter>;
using RangedTest = TagTest<&SharedData::TagRangedPool, names::FilterRanged, names::ConditionRanged, TestGate::LiveFighter>;
using SpaceAffectTest = TagTest<&SharedData::TagSpaceAffectPool, names::FilterSpaceAffect, names::ConditionSpaceAffect, TestGate::LiveCharacter>;
using SpaceCombatTest = TagTest<&SharedData::TagSpaceCombatPool, names::FilterSpaceCombat, names::ConditionSpaceCombat, TestGate::LiveCharacter>;
using TroopTest = TagTest<&SharedData::TagTroopPool, names::FilterTroop, names::ConditionTroop, TestGate::LiveCharacter>;
using WorldBossTest = TagTest<&SharedData::TagWorldBossPool, names::FilterWorldBoss, names::ConditionWorldBoss, TestGate::LiveCharacter>;

// A live character (alive and carrying TagCharacter).
struct AliveTest {
    static constexpr const char* kFilter = "FilterAlive";
    static constexpr const char* kCondition = "ConditionAlive";
    static constexpr const char* kReverse = "reverseFilter";
    static constexpr TestGate kGate = TestGate::None;
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>&) {}
    bool Test(const TestContext& c, int t) const;
};

// Alive and carrying TagDying.
struct DyingTest {
    static constexpr const char* kFilter = "FilterDying";
    static constexpr const char* kCondition = "ConditionDying";
    static constexpr const char* kReverse = "reverseFilter";
    static constexpr TestGate kGate = TestGate::None;
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>&) {}
    bool Test(const TestContext& c, int t) const;
};

// A shield of 0 or less (none without FighterValue).
struct NoShieldTest {
    static constexpr const char* kFilter = "ExcludeNoShield";
    static constexpr const char* kCondition = nullptr;
    static constexpr const char* kReverse = "invertFilter";
    static constexpr TestGate kGate = TestGate::None;
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>&) {}
    bool Test(const TestContext& c, int t) const;
};

// TagCustom holding every bit of tagValue.
struct CustomTagTest {
    static constexpr const char* kFilter = "FilterCustomTag";
    static constexpr const char* kCondition = "ConditionCustomTag";
    static constexpr const char* kReverse = "reverseFilter";
    static constexpr TestGate kGate = TestGate::LiveFighter;
    int tagValue = 0;
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>& type) {
        type.template Field<int>("tagValue", &CustomTagTest::tagValue);
    }
    bool Test(const TestContext& c, int t) const;
};

// FighterProperty.race equal to race.
struct RaceTest {
    static constexpr const char* kFilter = "FilterRace";
    static constexpr const char* kCondition = "ConditionRace";
    static constexpr const char* kReverse = "reverseFilter";
    static constexpr TestGate kGate = TestGate::LiveFighter;
    Race race = Race::craft;
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>& type) {
        type.template Field<Race>("race", &RaceTest::race);
    }
    bool Test(const TestContext& c, int t) const;
};

// TagSpaceCustom whose mask holds all (All) or any (Any) bit of mask.
struct SpaceCustomTest {
    static constexpr const char* kFilter = "FilterSpaceCustom";
    static constexpr const char* kCondition = "ConditionSpaceCustom";
    static constexpr const char* kReverse = "reverseFilter";
    static constexpr TestGate kGate = TestGate::LiveCharacter;
    int mask = 0;
    BuffMarkCheckOption checkOption = BuffMarkCheckOption::Any;
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>& type) {
        type.template Field<int>("mask", &SpaceCustomTest::mask);
        type.template Field<BuffMarkCheckOption>("checkOption", &SpaceCustomTest::checkOption);
    }
    bool Test(const TestContext& c, int t) const;
};

// A live fighter on the chosen side as seen from the own fighter's party tag. The filter has
// no reverse flag: it removes exactly these.
struct PartyTest {
    static constexpr const char* kFilter = "FilterParty";
    static constexpr const char* kCondition = "ConditionParty";
    static constexpr const char* kReverse = nullptr;
    static constexpr TestGate kGate = TestGate::LiveFighter;
    SpecifyPartyOption partyOption = SpecifyPartyOption::Ally;
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>& type) {
        type.template Field<SpecifyPartyOption>("partyOption", &PartyTest::partyOption);
    }
    bool Test(const TestContext& c, int t) const;
};

}  // namespace Project::BattleModule::BehaviourTasks
