#include <gtest/gtest.h>

#include "battle/world/BattleSystemList.h"
#include "battle/systems/CombatFixture.h"

// The buff systems at their places beside the battle's damage systems: what a hit of a tick sees
// of the buffs requested in that tick, and what it leaves for the removers.

namespace combattest {
namespace {

class BuffsInCombatTest : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        for (const BattleSystemList::Entry& entry : BattleSystemList::Entries()) {
            if (entry.family == BattleSystemList::Family::Buff) AddAt(entry.runPosition, entry.make({}));
        }
        attacker = Fighter(Party::Player, 1000.0f, 100.0f);
        hitter = Fighter(Party::Enemy, 1000.0f, 0.0f);
    }
    template <class Request>
    Request& Ask(int target) {
        Request& request = ecs().GetPool<Request>().Add(ecs().NewEntity());
        request.targetEntity = target;
        request.duration = -1.0f;
        return request;
    }

    int attacker = -1;
    int hitter = -1;
};

TEST_F(BuffsInCombatTest, AnImmuneChargeAbsorbsTheHitOfItsOwnTickAndTheSpentBuffIsGoneByItsEnd) {
    Ask<AddBuffImmuneAttackDamage>(hitter).buffCount_inner = 1;
    const int absorbed = Hit(attacker, hitter);
    Tick();
    EXPECT_TRUE(Result(absorbed).immuneResult);
    EXPECT_FLOAT_EQ(HP(hitter), 1000.0f);
    EXPECT_FALSE(Has<BuffImmuneAttackDamage>(hitter));
    EXPECT_EQ(ecs().GetPool<BuffImmuneAttackDamageData>().GetCount(), 0);

    const int struck = Hit(attacker, hitter);
    Tick();
    EXPECT_FALSE(Result(struck).immuneResult);
    EXPECT_LT(HP(hitter), 1000.0f);
}

TEST_F(BuffsInCombatTest, AStatBuffCountsFromTheNextTickAndAFloorFromItsOwn) {
    Ask<AddBuffIncreaseATK>(attacker).increase_inner = 0.5f;
    Ask<AddBuffLockHP>(hitter).minimumHP = 950.0f;
    const int first = Hit(attacker, hitter);
    Tick();
    // The floor (17) stood before the damage (21); the attack buff (27) came after it.
    EXPECT_FLOAT_EQ(HP(hitter), 950.0f);
    const float unbuffed = Result(first).damageResult;

    const int second = Hit(attacker, hitter);
    Tick();
    EXPECT_FLOAT_EQ(Result(second).damageResult, 1.5f * unbuffed);
}

}  // namespace
}  // namespace combattest
