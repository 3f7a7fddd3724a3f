/*
 * Checks two kinds of change to a fighter: resistance buffs, which stay as entities and are summed
 * per key in an aggregate, and shield requests, which alter currentShield at once and leave no
 * buff behind. The resistance tests follow the sums through whole and partial removal and watch
 * the pool that takes the maps back. The shield tests cover the lower limit, the share of maximum
 * HP, immunity to debuffs and lists of targets.
 */
#include <gtest/gtest.h>

#include <limits>

#include "BuffFixture.h"

namespace bufftest {
namespace {

class ResistanceBuffTest : public BuffFixture {
protected:
    // Ticks at once and gives the last entity that holds resistance data, so the newest buff has
    // to come last in that list.
    int Request(int target, int key, float inner) {
        AddBuffIncreaseResistance& request = NewRequest<AddBuffIncreaseResistance>(target);
        request.duration = -1.0f;
        request.type = key;
        request.increase_inner = inner;
        Tick();
        return EntitiesWith<BuffIncreaseResistanceData>().back();
    }
    // Refers into the aggregate, so the fighter must hold a resistance buff when this is called.
    const IntFloatDictionary& Inner(int fighter) { return *Get<BuffIncreaseResistance>(fighter).resultIncrease_inner; }
};

TEST_F(ResistanceBuffTest, SumsArePerKeyAndKeysStayUntilTheAggregateGoes) {
    const int a = NewCharacter();
    const int first = Request(a, 1, 0.2f);
    const int second = Request(a, 1, 0.3f);
    const int other = Request(a, 257, 0.4f);
    EXPECT_FLOAT_EQ(*Inner(a).get(1), 0.5f);
    EXPECT_FLOAT_EQ(*Inner(a).get(257), 0.4f);
    // A key gets an entry in the outer map as well, even when the request sets only the inner
    // value.
    EXPECT_FLOAT_EQ(*Get<BuffIncreaseResistance>(a).resultIncrease_outer->get(1), 0.0f);

    Flag(first);
    Flag(other);
    Tick();
    // 0.5 - 0.2 leaves 0.3, within the rounding of the subtraction.
    EXPECT_NEAR(*Inner(a).get(1), 0.3f, 1e-6f);
    // The last buff of key 257 is gone, but its entry stays at 0 because the aggregate still lives
    // for key 1.
    ASSERT_NE(Inner(a).get(257), nullptr);
    EXPECT_FLOAT_EQ(*Inner(a).get(257), 0.0f);

    // Counted just before the aggregate goes; its inner and outer map then make the two extra in
    // the pool.
    const std::size_t pooledMaps = IntFloatDictionaryPool::PooledCount();
    Flag(second);
    Tick();
    EXPECT_FALSE(Has<BuffIncreaseResistance>(a));
    EXPECT_EQ(IntFloatDictionaryPool::PooledCount(), pooledMaps + 2);
}

TEST_F(ResistanceBuffTest, PartialRemovalLowersOnlyTheNamedTarget) {
    const int a = NewCharacter();
    const int b = NewCharacter();
    const int c = NewCharacter();
    AddBuffIncreaseResistance& request = NewListRequest<AddBuffIncreaseResistance>({a, b, c});
    request.duration = -1.0f;
    request.type = 2;
    request.increase_outer = 0.25f;
    Tick();
    const int g = EntitiesWith<BuffIncreaseResistanceData>().at(0);
    // RemoveTargets next to the flag narrows the removal to these fighters. The flag alone would
    // end the buff for all three.
    shared->RemoveEntitiesPool->Add(g).RemoveTargets = {b};
    Flag(g);
    Tick();
    EXPECT_FALSE(Has<BuffIncreaseResistance>(b));
    for (const int kept : {a, c}) {
        EXPECT_FLOAT_EQ(*Get<BuffIncreaseResistance>(kept).resultIncrease_outer->get(2), 0.25f);
        EXPECT_EQ(List(Get<BuffIncreaseResistance>(kept).list), std::vector<int>{g});
    }
    // The targets that stay keep their order.
    EXPECT_EQ(Targets(g), (std::vector<int>{a, c}));
}

class ShieldTest : public BuffFixture {
protected:
    // Queues without a tick, so that several requests, or other buffs, can be placed in one pass.
    AddBuffIncreaseShield& Request(int target, float inner, float outer = 0.0f, bool percent = false) {
        AddBuffIncreaseShield& request = NewRequest<AddBuffIncreaseShield>(target);
        request.increase_inner = inner;
        request.increase_outer = outer;
        request.userHpPercent = percent;
        return request;
    }
    // Gives a reference, so that a test can also set the starting shield through it.
    float& Shield(int fighter) { return Get<FighterValue>(fighter).currentShield; }
};

TEST_F(ShieldTest, ShieldChangesAtOnceAndNeverGoesBelowZero) {
    struct Case {
        float start, inner, outer;
        bool immune, percent;
        float expected;
    };
    const Case cases[] = {
        {100.0f, -150.0f, 0.0f, false, false, 0.0f},  // lowered to 0, not below
        {0.0f, 0.1f, 0.0f, false, true, 200.0f},      // a tenth of 2000 max HP
        {100.0f, -50.0f, 0.0f, true, false, 100.0f},  // a debuff refused by ImmuneDebuff
        {100.0f, 0.0f, -50.0f, true, false, 50.0f},   // an outer value is no debuff
        {10.0f, 20.0f, 5.0f, false, false, 35.0f},    // inner and outer add up
        {100.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f, false, false, 100.0f},  // no number, no change
    };
    for (const Case& c : cases) {
        // With 2000 maximum HP the percent case gives 0.1 * 2000 = 200. The last case but one adds
        // 20 + 5 to a shield of 10, which makes 35.
        const int a = NewCharacter(2000.0f);
        Shield(a) = c.start;
        if (c.immune) Immunize(a);
        Request(a, c.inner, c.outer, c.percent);
        Tick();
        EXPECT_FLOAT_EQ(Shield(a), c.expected) << c.inner << " " << c.outer;
    }
    EXPECT_EQ(Count<AddBuffIncreaseShield>(), 0);
    // The shield is a plain value on the fighter: no buff entity exists that could end later and
    // take it back.
    EXPECT_EQ(Count<BuffDataHeader>(), 0);
}

TEST_F(ShieldTest, EveryListedLivingCharacterGetsItWithTheMaximumHPOfThisPass) {
    const int a = NewCharacter(1000.0f);
    const int b = NewCharacter(1000.0f);
    const int immune = NewCharacter(1000.0f);
    const int gone = NewCharacter(1000.0f);
    const int unlisted = NewCharacter(1000.0f);
    Immunize(immune);
    // The HP buff (29) is applied before the shield (31) of the same pass.
    AddBuffIncreaseHP& hp = NewRequest<AddBuffIncreaseHP>(b);
    hp.duration = -1.0f;
    // Doubles b's maximum HP, so its tenth is 200 where the others get 100.
    hp.increase_inner = 1.0f;
    AddBuffIncreaseShield& request = NewListRequest<AddBuffIncreaseShield>({a, b, immune, gone});
    request.targetEntity = unlisted;  // not read on the list path
    request.increase_inner = 0.1f;
    request.userHpPercent = true;
    RemoveFromBattle(gone);  // after the requests, so that none of them took its id
    Tick();
    EXPECT_FLOAT_EQ(Shield(a), 100.0f);
    EXPECT_FLOAT_EQ(Shield(b), 200.0f);
    EXPECT_FLOAT_EQ(Shield(immune), 100.0f);
    EXPECT_FLOAT_EQ(Shield(unlisted), 0.0f);
    // The request's target list must go with the request, as no buff takes it over.
    EXPECT_EQ(Count<TargetEntities>(), 0);

    // A debuff skips the ImmuneDebuff target and still serves the others.
    NewListRequest<AddBuffIncreaseShield>({a, immune}).increase_inner = -30.0f;
    Tick();
    // 100 - 30 for a, while the immune fighter keeps its 100.
    EXPECT_FLOAT_EQ(Shield(a), 70.0f);
    EXPECT_FLOAT_EQ(Shield(immune), 100.0f);
}

}  // namespace
}  // namespace bufftest
