#include <gtest/gtest.h>

#include "BuffFixture.h"

namespace bufftest {
namespace {

class ImmuneBuffTest : public BuffFixture {
protected:
    AddBuffImmuneAttackDamage& Request(int target, int inner, int outer, const std::string& name = {}) {
        AddBuffImmuneAttackDamage& request = NewRequest<AddBuffImmuneAttackDamage>(target);
        request.duration = -1.0f;
        request.uniqueName = name;
        request.buffCount_inner = inner;
        request.buffCount_outer = outer;
        return request;
    }
    // The aggregate goes with its last buff, so a fighter without one counts as having an empty
    // list.
    std::vector<int> Listed(int fighter) {
        return Has<BuffImmuneAttackDamage>(fighter) ? List(Get<BuffImmuneAttackDamage>(fighter).list) : std::vector<int>{};
    }
};

// The list keeps the order of the requests, so the outer buff comes first. Only the buff with
// inner charges is marked as a Buff; the one with outer charges alone has type None.
TEST_F(ImmuneBuffTest, ABuffHoldsItsChargesAndActsInTheTickItWasRequested) {
    const int a = NewCharacter();
    Immunize(a);  // an immune buff is never a debuff
    Request(a, 0, 3);
    Request(a, 2, 0);
    std::vector<int> listedAtDamage;
    standIns[21] = [&] { listedAtDamage = Listed(a); };
    Tick();
    ASSERT_EQ(listedAtDamage.size(), 2u);
    const int outer = listedAtDamage[0];
    const int inner = listedAtDamage[1];
    EXPECT_EQ(Header(outer).effectType, BuffEffectType::None);
    EXPECT_EQ(Header(inner).effectType, BuffEffectType::Buff);
    EXPECT_EQ(Header(inner).master, a);
    EXPECT_EQ(Get<BuffImmuneAttackDamageData>(outer).count_outer, 3);
    EXPECT_EQ(Get<BuffImmuneAttackDamageData>(inner).count_inner, 2);
    EXPECT_EQ(Count<AddBuffImmuneAttackDamage>(), 0);
}

TEST_F(ImmuneBuffTest, ABuffTheDamageFlagsIsGoneAtTheEndOfThatTick) {
    const int a = NewCharacter();
    Request(a, 1, 0);
    Tick();
    const int g = Listed(a).at(0);
    // The damage resolution spends the last charge and flags the buff.
    standIns[21] = [&] {
        Get<BuffImmuneAttackDamageData>(g).count_inner = 0;
        Flag(g);
    };
    Tick();
    EXPECT_FALSE(Has<BuffImmuneAttackDamage>(a));
    EXPECT_FALSE(world.IsAlive(g));
}

// The projectile has a transform but no character tag, and that tag decides. Of the two requests
// named "n" the later one wins, and the first buff is already destroyed when the tick ends.
TEST_F(ImmuneBuffTest, RequestsForNonCharactersMakeNothingAndNamesDisplace) {
    const int a = NewCharacter();
    const int gone = NewCharacter();
    const int projectile = world.NewEntity();
    world.GetPool<FighterTransform>().Add(projectile);
    Request(-1, 1, 0);
    Request(gone, 1, 0);
    Request(projectile, 1, 0);
    Request(a, 1, 0, "n");
    Request(a, 2, 0, "n");
    RemoveFromBattle(gone);  // after the requests, so that none of them took its id
    Tick();
    EXPECT_EQ(Count<BuffImmuneAttackDamageData>(), 1);
    const int kept = Listed(a).at(0);
    EXPECT_EQ(Get<BuffImmuneAttackDamageData>(kept).count_inner, 2);
    EXPECT_EQ(*Get<BuffImmuneAttackDamage>(a).uniqueBuffs->get("n"), kept);
}

// The skill buff has lost its aggregate while its master still lives, and the other buff still has
// one. Both entities must go, and the first removal must not depend on finding the aggregate.
TEST_F(ImmuneBuffTest, TheRemoverOnlyDestroysTheBuffOfAMasterThatLeft) {
    const int a = NewCharacter();
    NewRequest<AddBuffImmuneSkillDamage>(a).buffCount_inner = 1;
    NewRequest<AddBuffImmuneAttackAndSkillDamage>(a).buffCount_inner = 1;
    Tick();
    const int skill = Get<BuffImmuneSkillDamage>(a).list->at(0);
    const int both = Get<BuffImmuneAttackAndSkillDamage>(a).list->at(0);
    world.GetPool<BuffImmuneSkillDamage>().Del(a);  // the aggregate went meanwhile
    Flag(skill);
    Flag(both);
    Tick();
    EXPECT_FALSE(world.IsAlive(skill));
    EXPECT_FALSE(world.IsAlive(both));
    EXPECT_FALSE(Has<BuffImmuneAttackAndSkillDamage>(a));
}

}  // namespace
}  // namespace bufftest
