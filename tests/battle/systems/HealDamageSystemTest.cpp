/*
 * Puts heal requests into the world as entities and checks what a tick makes of them. The amount
 * is first scaled by the recipient's buffs, then the heal option is matched against the dying
 * state, and only then do HP, counters, monitors, events and the listener change. Requests stay
 * readable after the tick, so tests can compare the scaled amount with the HP really gained.
 */
#include "CombatFixture.h"

namespace combattest {
namespace {

class HealDamageSystemTest : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        healer = Fighter(Party::Player);
        recipient = Fighter(Party::Player, 1000.0f);
        Monitor(healer);
        Monitor(recipient);
    }
    // -2 stands for the fixture's own healer or recipient. The usual -1 is not used for that,
    // because tests pass it as an invalid fighter.
    int Heal(float healing, HealOption option, int from = -2, int to = -2) {
        const int e = ecs().NewEntity();
        auto& heal = ecs().GetPool<HealDamage>().Add(e);
        heal.name = "heal";
        heal.callbackTag = "tag";
        heal.healer = from == -2 ? healer : from;
        heal.recipient = to == -2 ? recipient : to;
        heal.healing = healing;
        heal.option = option;
        return e;
    }
    float Healing(int request) { return ecs().GetPool<HealDamage>().Get(request).healing; }
    // The counter starts at 5, which is more than the ticks that follow in the test, so the
    // recipient is not removed halfway through.
    void Dying() { ecs().GetPool<TagDying>().Add(recipient).keeps = 5; }

    int healer = -1;
    int recipient = -1;
};

TEST_F(HealDamageSystemTest, HealStopsAtMaxHpWhileCountersTakeTheWholeHeal) {
    SetHP(recipient, 900.0f);
    // 900 + 300 is cut to 1000. The monitors take the 100 that had an effect, while the
    // recipient's counter, the request and the listener keep the full 300.
    const int request = Heal(300.0f, HealOption::Normal);
    Tick();
    EXPECT_FLOAT_EQ(HP(recipient), 1000.0f);
    EXPECT_EQ(shared().FighterValuePool->Get(recipient).recHealAcceptCount, 1);
    EXPECT_FLOAT_EQ(shared().FighterValuePool->Get(recipient).recHealedValue, 300.0f);
    EXPECT_FLOAT_EQ(Monitor(healer).AppliedHeal, 100.0f);
    EXPECT_FLOAT_EQ(Monitor(recipient).ReceivedHeal, 100.0f);
    EXPECT_FLOAT_EQ(Healing(request), 300.0f);
    ASSERT_EQ(listener->healed.size(), 1u);
    EXPECT_EQ(listener->healed[0].entity, recipient);
    EXPECT_EQ(listener->healed[0].characterId, "c" + std::to_string(recipient));
    EXPECT_FLOAT_EQ(listener->healed[0].healing, 300.0f);
    EXPECT_EQ(listener->healed[0].option, HealOption::Normal);
    EXPECT_EQ(listener->healed[0].tag, "tag");
}

TEST_F(HealDamageSystemTest, ReceiveHealBuffsScaleTheHealAndNeverMakeItNegative) {
    struct Case {
        float inner, outer, healing;
    };
    // The inner and outer sums are added to 1: 100 * 1.5 gives 150, while 100 * (1 - 1.5) would be
    // -50 and is held at 0.
    for (const Case c : {Case{0.25f, 0.25f, 150.0f}, Case{-1.0f, -0.5f, 0.0f}}) {
        SCOPED_TRACE(::testing::Message() << c.inner << " + " << c.outer);
        auto& buff = Buff<BuffIncreaseReceiveHeal>(recipient);
        buff.resultIncrease_inner = c.inner;
        buff.resultIncrease_outer = c.outer;
        SetHP(recipient, 500.0f);
        // Reports from the previous case would otherwise be counted again in this one.
        listener->healed.clear();
        const int request = Heal(100.0f, HealOption::All);
        Tick();
        EXPECT_FLOAT_EQ(Healing(request), c.healing);
        EXPECT_FLOAT_EQ(HP(recipient), 500.0f + c.healing);
        ASSERT_EQ(listener->healed.size(), 1u);
        EXPECT_FLOAT_EQ(listener->healed[0].healing, c.healing);
    }
    // A zero heal still counts.
    EXPECT_EQ(shared().FighterValuePool->Get(recipient).recHealAcceptCount, 2);
}

TEST_F(HealDamageSystemTest, TheOptionMustFitTheDyingState) {
    // The watcher is a third fighter registered for accepted heals, so that the test can tell
    // whether a heal raised events at all.
    const int watcher = Fighter(Party::Player);
    FighterView* view = AttachListeningView(watcher);
    ListenFor(view, watcher, "healed");
    auto& registers = ecs().GetPool<RegisterAcceptHeal>().Add(watcher);
    registers.registerDataList = IntListPool::Allocate();
    const int registration = ecs().NewEntity();
    ecs().GetPool<RegisterAcceptHealData>().Add(registration).eventName = "healed";
    // The event name sits on a separate entity, and the watcher's list holds that entity's id, so
    // both parts are needed for the event to arrive.
    registers.registerDataList->push_back(registration);

    // Normal on a dying fighter, Dying on a living one: nothing but the buffed amount.
    Buff<BuffIncreaseReceiveHeal>(recipient).resultIncrease_inner = 1.0f;
    SetHP(recipient, 500.0f);
    const int dyingOnLiving = Heal(50.0f, HealOption::Dying);
    Tick();
    EXPECT_FLOAT_EQ(HP(recipient), 500.0f);
    EXPECT_FLOAT_EQ(Healing(dyingOnLiving), 100.0f);
    Dying();
    const int normalOnDying = Heal(50.0f, HealOption::Normal);
    Tick();
    EXPECT_FLOAT_EQ(HP(recipient), 500.0f);
    EXPECT_FLOAT_EQ(Healing(normalOnDying), 100.0f);
    EXPECT_TRUE(listener->healed.empty());
    EXPECT_TRUE(heardEvents.empty());

    // Dying on a dying fighter at 0: HP, events and report, but no counter or monitor.
    SetHP(recipient, 0.0f);
    // The tick before ran with 500 HP, and HP above zero can end the dying state, so the tag is
    // put back only if it is gone.
    if (!Has<TagDying>(recipient)) Dying();
    Heal(50.0f, HealOption::Dying);
    Tick();
    EXPECT_FLOAT_EQ(HP(recipient), 100.0f);
    EXPECT_EQ(shared().FighterValuePool->Get(recipient).recHealAcceptCount, 0);
    EXPECT_FLOAT_EQ(Monitor(recipient).ReceivedHeal, 0.0f);
    EXPECT_EQ(listener->healed.size(), 1u);
    EXPECT_EQ(heardEvents.size(), 1u);
}

TEST_F(HealDamageSystemTest, MonitorsAreClearedEveryTickAndInvalidHealsAreConsumed) {
    // Values from an earlier tick are planted here; they must be reset even in a tick without any
    // heal.
    Monitor(recipient).ReceivedHeal = 7.0f;
    Monitor(recipient).IsStunned = true;
    Tick();
    EXPECT_FLOAT_EQ(Monitor(recipient).ReceivedHeal, 0.0f);
    EXPECT_FALSE(Monitor(recipient).IsStunned);

    const int request = Heal(50.0f, HealOption::All, healer, -1);
    Tick();
    // With no valid recipient there are no buffs to apply, so the amount stays as it was. The
    // request is still marked for removal and does not come back.
    EXPECT_FLOAT_EQ(Healing(request), 50.0f);
    EXPECT_TRUE(Has<RemoveIntervene>(request));
    EXPECT_TRUE(listener->healed.empty());
}

TEST_F(HealDamageSystemTest, AMaximumBelowZeroKeepsTheHpAtZero) {
    // A sum of -1.5 puts the maximum at 1000 * (1 - 1.5) = -500. Capping the HP at that value
    // alone would make it negative, so zero is the lower limit.
    Buff<BuffIncreaseHP>(recipient).resultIncrease_inner = -1.5f;
    SetHP(recipient, 10.0f);
    Heal(50.0f, HealOption::All);
    Tick();
    EXPECT_FLOAT_EQ(HP(recipient), 0.0f);
}

}  // namespace
}  // namespace combattest
