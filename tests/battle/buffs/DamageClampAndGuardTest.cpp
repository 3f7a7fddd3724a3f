#include <gtest/gtest.h>

#include "BuffFixture.h"

namespace bufftest {
namespace {

class DamageClampBuffTest : public BuffFixture {};

// The maximum and minimum sides get different values in each field, so a copy that mixed up the
// two sides or dropped a field would fail.
TEST_F(DamageClampBuffTest, AClampKeepsItsBoundsAndItsSource) {
    const int source = NewCharacter();
    const int a = NewCharacter();
    AddBuffDamageClamp& request = NewRequest<AddBuffDamageClamp>(a);
    request.sourceEntity = source;
    request.duration = 2.0f;
    request.uniqueName = "clamp";
    request.useVariableMax = true;
    request.variableMax = VariableOption::MaxHP;
    request.multiplierMax = 0.1f;
    request.constantMax = 5.0f;
    request.useVariableMin = true;
    request.variableMin = VariableOption::CurrentShield;
    request.multiplierMin = 2.0f;
    request.constantMin = 50.0f;
    std::vector<int> clampsAtDamage;
    // The lambda only records the list, and the checks follow after the tick. The clamp is unnamed
    // in number until then, so its entity id has to come from the aggregate of its target.
    standIns[21] = [&] { clampsAtDamage = List(Get<BuffDamageClamp>(a).list); };
    Tick();
    ASSERT_EQ(clampsAtDamage.size(), 1u);
    const int g = clampsAtDamage[0];
    EXPECT_EQ(Header(g).sourcer, source);
    EXPECT_EQ(Header(g).master, a);
    EXPECT_EQ(Header(g).uniqueName, "clamp");
    EXPECT_EQ(Header(g).effectType, BuffEffectType::Buff);
    const BuffDamageClampData& data = Get<BuffDamageClampData>(g);
    EXPECT_TRUE(data.useVariableMax);
    EXPECT_EQ(data.variableMax, VariableOption::MaxHP);
    EXPECT_FLOAT_EQ(data.multiplierMax, 0.1f);
    EXPECT_FLOAT_EQ(data.constantMax, 5.0f);
    EXPECT_TRUE(data.useVariableMin);
    EXPECT_EQ(data.variableMin, VariableOption::CurrentShield);
    EXPECT_FLOAT_EQ(data.multiplierMin, 2.0f);
    EXPECT_FLOAT_EQ(data.constantMin, 50.0f);
}

TEST_F(DamageClampBuffTest, ClampInvalidIsADebuffThatImmuneDebuffRefuses) {
    const int a = NewCharacter();
    const int immune = NewCharacter();
    Immunize(immune);
    // Even with duration 0 the buff outlives its first tick, because the count at 8 has already
    // passed when the adder at 16 makes it.
    NewRequest<AddBuffDamageClampInvalid>(a).duration = 0.0f;
    NewRequest<AddBuffDamageClampInvalid>(immune).duration = -1.0f;
    bool invalidAtDamage = false;
    // Runs again in the second tick and overwrites the flag, so the later check speaks of that
    // tick and not of the first.
    standIns[21] = [&] { invalidAtDamage = Has<BuffDamageClampInvalid>(a); };
    Tick();
    EXPECT_TRUE(invalidAtDamage);
    EXPECT_FALSE(Has<BuffDamageClampInvalid>(immune));
    EXPECT_EQ(Header(Get<BuffDamageClampInvalid>(a).list->at(0)).effectType, BuffEffectType::Debuff);
    // Duration 0: flagged by the next duration count, still in force for that tick's damage.
    Tick();
    EXPECT_TRUE(invalidAtDamage);
    EXPECT_FALSE(Has<BuffDamageClampInvalid>(a));
    EXPECT_EQ(Count<BuffDamageClampInvalidData>(), 0);
}

class ThresholdGuardTest : public BuffFixture {
protected:
    // The target is also the source, which is why the tests expect the same fighter as master and
    // sourcer.
    void Request(int target, float duration, float threshold, bool reset = false) {
        AddBuffDamageThresholdGuard& request = NewRequest<AddBuffDamageThresholdGuard>(target);
        request.sourceEntity = target;
        request.duration = duration;
        request.damageThreshold = threshold;
        request.resetProgress = reset;
    }
    BuffDamageThresholdGuard& Guard(int fighter) { return Get<BuffDamageThresholdGuard>(fighter); }
};

// Without a reset, the new budget is the new threshold minus what already went through, never
// below 0. With 500 granted and 200 left, 300 went through: a new 500 gives 200, and a new 200
// gives 0 instead of -100. A reset starts from the full threshold, 500, but a threshold of -50
// still ends at 0.
TEST_F(ThresholdGuardTest, ANewGuardCarriesOverWhatTheCurrentOneLetThrough) {
    struct Case {
        float secondThreshold;
        bool reset;
        float budget;
    };
    const Case cases[] = {{500.0f, false, 200.0f}, {500.0f, true, 500.0f}, {200.0f, false, 0.0f}, {-50.0f, true, 0.0f}};
    for (const Case& c : cases) {
        const int a = NewCharacter();
        Request(a, -1.0f, 500.0f);
        Tick();
        const int first = Guard(a).buffEntity;
        EXPECT_EQ(Header(first).master, a);
        EXPECT_EQ(Header(first).sourcer, a);
        EXPECT_EQ(Header(first).effectType, BuffEffectType::Buff);
        EXPECT_FLOAT_EQ(Guard(a).currentDamageBudget, 500.0f);
        Guard(a).currentDamageBudget = 200.0f;  // 300 HP went through
        Request(a, -1.0f, c.secondThreshold, c.reset);
        float budgetAtDamage = -1.0f;
        standIns[21] = [&] { budgetAtDamage = Guard(a).currentDamageBudget; };
        Tick();
        // The lambda refers to locals of this loop pass, so it must go before the next pass ticks
        // for its first guard.
        standIns.erase(21);
        EXPECT_FLOAT_EQ(budgetAtDamage, c.budget) << c.secondThreshold;
        ASSERT_TRUE(Has<BuffDamageThresholdGuard>(a));
        EXPECT_NE(Guard(a).buffEntity, first);
        EXPECT_FALSE(world.IsAlive(first));  // the old guard's buff went without taking the new record
        EXPECT_FLOAT_EQ(Guard(a).currentDamageBudget, c.budget);
    }
}

TEST_F(ThresholdGuardTest, DurationZeroOnlyEndsTheCurrentGuard) {
    const int guarded = NewCharacter();
    const int unguarded = NewCharacter();
    Request(guarded, -1.0f, 500.0f);
    Tick();
    Guard(guarded).currentDamageBudget = 100.0f;
    // The threshold of 900 must not show up anywhere: a request of duration 0 makes no guard, and
    // for the unguarded fighter it does nothing.
    Request(guarded, 0.0f, 900.0f);
    Request(unguarded, 0.0f, 900.0f);
    float budgetAtDamage = -1.0f;
    standIns[21] = [&] { budgetAtDamage = Guard(guarded).currentDamageBudget; };
    Tick();
    EXPECT_FLOAT_EQ(budgetAtDamage, 100.0f);  // the old budget caps the hits until the remover
    EXPECT_FALSE(Has<BuffDamageThresholdGuard>(guarded));
    EXPECT_FALSE(Has<BuffDamageThresholdGuard>(unguarded));
    EXPECT_EQ(Count<BuffDamageThresholdGuardData>(), 0);
}

TEST_F(ThresholdGuardTest, AGuardThatExpiredThisTickIsFlaggedOnceAndReplaced) {
    const int a = NewCharacter();
    // 0.05 is shorter than one tick of 0.1, so the count at the start of the second tick ends this
    // guard. None of its 500 was used, so the replacement starts with its full 300.
    Request(a, 0.05f, 500.0f);
    Tick();
    const int expiring = Guard(a).buffEntity;
    Request(a, -1.0f, 300.0f);
    Tick();  // the duration count flags the old guard before the request flags it again
    EXPECT_FALSE(world.IsAlive(expiring));
    ASSERT_TRUE(Has<BuffDamageThresholdGuard>(a));
    EXPECT_TRUE(world.IsAlive(Guard(a).buffEntity));
    EXPECT_FLOAT_EQ(Guard(a).currentDamageBudget, 300.0f);
}

TEST_F(ThresholdGuardTest, RequestsForNonCharactersAreConsumed) {
    const int gone = NewCharacter();
    Request(gone, -1.0f, 500.0f);
    // A target of -1 names no entity; it must be consumed like the request for the removed
    // fighter.
    Request(-1, -1.0f, 500.0f);
    RemoveFromBattle(gone);  // after the requests, so that none of them took its id
    Tick();
    EXPECT_EQ(Count<AddBuffDamageThresholdGuard>(), 0);
    EXPECT_EQ(Count<BuffDataHeader>(), 0);
}

}  // namespace
}  // namespace bufftest
