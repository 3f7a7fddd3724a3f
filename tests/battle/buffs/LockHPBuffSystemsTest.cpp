/*
 * Checks the HP floor that lock-HP buffs put under a fighter: the highest floor held counts, and
 * when its buff ends the next lower one takes over. Requests become buffs by running a tick, after
 * which the fighter's aggregate is read back. Callbacks in standIns[21] read the floor in the
 * middle of a tick, to show when a change takes hold.
 */
#include <gtest/gtest.h>

#include "BuffFixture.h"

namespace bufftest {
namespace {

class LockHPBuffTest : public BuffFixture {
protected:
    // Runs a whole tick, so two calls can't share a pass. Gives the newest buff in the target's
    // list, or -1 if the target holds no lock-HP buff afterwards.
    int Request(int target, float floor, float duration = -1.0f, const std::string& name = {}) {
        AddBuffLockHP& request = NewRequest<AddBuffLockHP>(target);
        request.sourceEntity = target;
        request.duration = duration;
        request.uniqueName = name;
        request.minimumHP = floor;
        Tick();
        return Has<BuffLockHP>(target) && !Get<BuffLockHP>(target).list->empty() ? Get<BuffLockHP>(target).list->back() : -1;
    }
    float Floor(int fighter) { return Has<BuffLockHP>(fighter) ? Get<BuffLockHP>(fighter).resultMinimumHP : 0.0f; }
};

TEST_F(LockHPBuffTest, TheHighestFloorHoldsAndFallsBackWhenItEnds) {
    const int a = NewCharacter();
    const int low = Request(a, 30.0f);
    const int high = Request(a, 50.0f);
    Request(a, 10.0f);
    EXPECT_FLOAT_EQ(Floor(a), 50.0f);
    EXPECT_EQ(Header(high).effectType, BuffEffectType::Buff);
    EXPECT_EQ(Header(high).sourcer, a);

    // Every add and every removal that leaves buffs clears the trigger.
    Get<BuffLockHP>(a).hasTriggered = true;
    Flag(high);
    // Of 30, 50 and 10 the 50 goes, so the highest floor left is 30.
    Tick();
    EXPECT_FLOAT_EQ(Floor(a), 30.0f);
    EXPECT_FALSE(Get<BuffLockHP>(a).hasTriggered);
    Get<BuffLockHP>(a).hasTriggered = true;
    Request(a, 5.0f);
    EXPECT_FALSE(Get<BuffLockHP>(a).hasTriggered);

    for (const int buff : List(Get<BuffLockHP>(a).list)) Flag(buff);
    Tick();
    EXPECT_FALSE(Has<BuffLockHP>(a));
    (void)low;
}

TEST_F(LockHPBuffTest, AReplacedFloorStaysInForceUntilTheRemover) {
    const int a = NewCharacter();
    Request(a, 50.0f, -1.0f, "n");
    float floorAtDamage = 0.0f;
    standIns[21] = [&] { floorAtDamage = Floor(a); };
    NewRequest<AddBuffLockHP>(a);
    AddBuffLockHP& replacement = Get<AddBuffLockHP>(EntitiesWith<AddBuffLockHP>()[0]);
    replacement.duration = -1.0f;
    replacement.uniqueName = "n";
    replacement.minimumHP = 30.0f;
    Tick();
    // The old 50 still counts at step 21 of the replacing tick; after the tick only the new 30 is
    // left.
    EXPECT_FLOAT_EQ(floorAtDamage, 50.0f);
    EXPECT_FLOAT_EQ(Floor(a), 30.0f);
}

TEST_F(LockHPBuffTest, DurationZeroEndsTheBuffOfItsNameAndCreatesNothing) {
    const int a = NewCharacter();
    const int named = Request(a, 50.0f, -1.0f, "n");
    Request(a, 20.0f);
    struct Case {
        std::string name;
        bool ends;
    };
    // The case that ends the buff stands last, because the two before it need the named buff
    // alive.
    const Case cases[] = {{"", false}, {"other", false}, {"n", true}};
    float floorAtDamage = 0.0f;
    standIns[21] = [&] { floorAtDamage = Floor(a); };
    for (const Case& c : cases) {
        // A floor of 99 would beat both 50 and 20, so it would show at once if a buff were made.
        Request(a, 99.0f, 0.0f, c.name);
        EXPECT_FLOAT_EQ(floorAtDamage, 50.0f);  // never changed in its own pass
        EXPECT_EQ(world.IsAlive(named), !c.ends) << c.name;
        EXPECT_EQ(List(Get<BuffLockHP>(a).list).size(), c.ends ? 1u : 2u);
    }
    EXPECT_FLOAT_EQ(Floor(a), 20.0f);
    // For a fighter without lock-HP it does nothing.
    const int b = NewCharacter();
    Request(b, 10.0f, 0.0f, "n");
    EXPECT_FALSE(Has<BuffLockHP>(b));
    EXPECT_EQ(Count<AddBuffLockHP>(), 0);
}

}  // namespace
}  // namespace bufftest
