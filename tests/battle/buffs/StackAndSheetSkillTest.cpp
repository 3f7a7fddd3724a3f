/*
 * Checks two kinds of buff that keep their sums under text keys. Stacks add up under their stack
 * name and never displace each other, while sheet-skill buffs are summed under a key made from
 * skill option and row key and do displace an older buff of the same unique name. Both follow the
 * same path: a request, a tick that makes the buff and its aggregate, then a flag or an expired
 * duration that takes the value off.
 */
#include <gtest/gtest.h>

#include "BuffFixture.h"

namespace bufftest {
namespace {

class StackBuffTest : public BuffFixture {
protected:
    // Ticks at once, so each call also moves the time of the earlier stacks on. Gives the newest
    // stack of the target, or -1 if it has none.
    int Request(int target, const std::string& name, float value, float duration = -1.0f) {
        AddBuffStack& request = NewRequest<AddBuffStack>(target);
        request.duration = duration;
        request.stackName = name;
        request.stackValue = value;
        Tick();
        return Has<BuffStack>(target) ? Get<BuffStack>(target).list->back() : -1;
    }
    // Gives 0 for a missing aggregate and for an unknown name as well as for a true sum of 0.
    float Value(int fighter, const std::string& name) {
        if (!Has<BuffStack>(fighter)) return 0.0f;
        const float* value = Get<BuffStack>(fighter).stackValues->get(name);
        return value ? *value : 0.0f;
    }
};

TEST_F(StackBuffTest, StacksOfOneNameAddUpAndEndOneByOne) {
    const int a = NewCharacter();
    // Stacks have no effect type, so even the negative "t" stack below gets past the immunity.
    Immunize(a);
    const int first = Request(a, "s", 1.0f);
    // A tick is 0.1 s. The two requests after this one bring 0.25 down to 0.05, and the next tick
    // ends it.
    const int second = Request(a, "s", 1.0f, 0.25f);
    const int third = Request(a, "s", 2.0f);
    Request(a, "t", -0.5f);
    EXPECT_FLOAT_EQ(Value(a, "s"), 4.0f);
    EXPECT_FLOAT_EQ(Value(a, "t"), -0.5f);
    EXPECT_EQ(Header(first).uniqueName, "s");
    EXPECT_EQ(Header(first).effectType, BuffEffectType::None);
    EXPECT_EQ(Get<BuffStack>(a).list->size(), 4u);  // never displaced

    Flag(first);
    Tick();  // the 0.25 s stack runs out in this tick too
    EXPECT_FALSE(world.IsAlive(second));
    // Of 1 + 1 + 2 only the third stack is left, so the sum is 2.
    EXPECT_FLOAT_EQ(Value(a, "s"), 2.0f);
    for (const int buff : List(Get<BuffStack>(a).list)) Flag(buff);
    Tick();
    EXPECT_FALSE(Has<BuffStack>(a));
    EXPECT_FLOAT_EQ(Value(a, "s"), 0.0f);
    (void)third;
}

TEST_F(StackBuffTest, AStackWithoutANameOrALivingTargetMakesNothing) {
    const int a = NewCharacter();
    const int gone = NewCharacter();
    Request(a, "", 1.0f);
    AddBuffStack& request = NewRequest<AddBuffStack>(gone);
    request.stackName = "s";
    request.stackValue = 1.0f;
    RemoveFromBattle(gone);  // after the request, so that it did not take the id
    Tick();
    EXPECT_FALSE(Has<BuffStack>(a));
    EXPECT_EQ(Count<BuffStackData>(), 0);
    EXPECT_EQ(Count<AddBuffStack>(), 0);
}

class SheetSkillBuffTest : public BuffFixture {
protected:
    // Queues without a tick, so that several buffs can be made in one pass.
    void Request(int target, SkillOption option, const std::string& rowkey, float inner, float outer,
                 const std::string& name = {}) {
        AddBuffSheetSkill& request = NewRequest<AddBuffSheetSkill>(target);
        request.duration = -1.0f;
        request.uniqueName = name;
        request.skillOption = option;
        request.rowkey = rowkey;
        request.increase_inner = inner;
        request.increase_outer = outer;
    }
    // Reads through the pointer that get() returns, so the key must be present.
    float Inner(int fighter, const std::string& key) { return *Get<BuffSheetSkill>(fighter).resultIncrease_inner->get(key); }
    float Outer(int fighter, const std::string& key) { return *Get<BuffSheetSkill>(fighter).resultIncrease_outer->get(key); }
};

TEST_F(SheetSkillBuffTest, PartsAreSummedPerKeyAndNamesDisplace) {
    const int a = NewCharacter();
    Request(a, SkillOption::Skill03, "r", 0.1f, 0.0f, "x");
    Request(a, SkillOption::Skill03, "r", 0.2f, 0.0f, "y");
    Request(a, SkillOption::Skill01, "cooldown", 0.0f, 0.5f);
    Tick();
    // The names x and y differ, so both buffs count: 0.1 + 0.2.
    EXPECT_NEAR(Inner(a, "Skill03_r"), 0.3f, 1e-6f);
    EXPECT_FLOAT_EQ(Outer(a, "Skill03_r"), 0.0f);
    // A key appears in both maps even if the request sets only one part.
    EXPECT_FLOAT_EQ(Inner(a, "Skill01_cooldown"), 0.0f);
    EXPECT_FLOAT_EQ(Outer(a, "Skill01_cooldown"), 0.5f);
    const int first = Get<BuffSheetSkill>(a).list->at(0);
    EXPECT_EQ(Get<BuffSheetSkillData>(first).increaseKey, "Skill03_r");
    EXPECT_EQ(Header(first).effectType, BuffEffectType::None);

    // A newer buff of a name replaces the older at the end of the pass.
    Request(a, SkillOption::Skill03, "r", 0.4f, 0.0f, "x");
    float sumBeforeRemoval = 0.0f;
    standIns[106] = [&] { sumBeforeRemoval = Inner(a, "Skill03_r"); };
    Tick();
    // At step 106 the displaced 0.1 still counts: 0.1 + 0.2 + 0.4 = 0.7. Once it is removed, 0.6
    // is left.
    EXPECT_NEAR(sumBeforeRemoval, 0.7f, 1e-6f);
    EXPECT_NEAR(Inner(a, "Skill03_r"), 0.6f, 1e-6f);
}

TEST_F(SheetSkillBuffTest, AKeyStaysWhileOtherBuffsKeepTheAggregate) {
    const int a = NewCharacter();
    Request(a, SkillOption::Skill02, "k", 0.25f, 0.0f);
    Request(a, static_cast<SkillOption>(7), "k", 1.0f, 0.0f);  // a value outside the enum keys by its number
    Tick();
    EXPECT_FLOAT_EQ(Inner(a, "7_k"), 1.0f);
    Flag(Get<BuffSheetSkill>(a).list->at(0));
    Tick();
    // The other buff keeps the aggregate alive, so the unused key stays with a sum of 0.
    ASSERT_NE(Get<BuffSheetSkill>(a).resultIncrease_inner->get("Skill02_k"), nullptr);
    EXPECT_FLOAT_EQ(Inner(a, "Skill02_k"), 0.0f);
    // Index 0 is now the buff keyed "7_k", the last one; the aggregate goes with it.
    Flag(Get<BuffSheetSkill>(a).list->at(0));
    Tick();
    EXPECT_FALSE(Has<BuffSheetSkill>(a));
}

}  // namespace
}  // namespace bufftest
