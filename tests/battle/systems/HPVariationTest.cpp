#include "CombatFixture.h"

namespace combattest {
namespace {

// Stands in for the HP-buff applier (29) or remover (65): changes the fighter's HP-buff sums by
// the queued amounts, drops an aggregate whose last buff goes, and tags the fighter.
class HPBuffStandIn final : public ecs::ISystem {
public:
    struct Change {
        int fighter;
        float inner;
        bool lastBuff = false;
    };
    std::vector<Change> pending;

    void Run(ecs::Systems& systems) override {
        ecs::World& world = systems.GetWorld();
        auto& buffs = world.GetPool<BuffIncreaseHP>();
        auto& tags = world.GetPool<UpdateHPVariation>();
        for (const Change& change : pending) {
            if (change.lastBuff) {
                buffs.Del(change.fighter);
            } else {
                auto& buff = buffs.Has(change.fighter) ? buffs.Get(change.fighter) : buffs.Add(change.fighter);
                buff.resultIncrease_inner += change.inner;
            }
            if (!tags.Has(change.fighter)) tags.Add(change.fighter);
        }
        // Emptied after use, so that a queued change acts in one tick only.
        pending.clear();
    }
};

class HPVariationTest : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        applier = &AddAt(29, std::make_unique<HPBuffStandIn>());
        remover = &AddAt(65, std::make_unique<HPBuffStandIn>());
    }
    HPBuffStandIn* applier = nullptr;
    HPBuffStandIn* remover = nullptr;
};

TEST_F(HPVariationTest, CurrentHpKeepsItsShareOfTheMaximum) {
    const int fighter = Fighter(Party::Player, 1000.0f);
    SetHP(fighter, 600.0f);
    // 600 of 1000 is a share of 0.6; the buff raises the maximum to 1500, and 0.6 of that is 900.
    applier->pending.push_back({fighter, 0.5f});
    Tick();
    EXPECT_FLOAT_EQ(HP(fighter), 900.0f);
    EXPECT_FLOAT_EQ(BattleHelper::GetFighterMaxHP(shared(), fighter, ValueCombination::All), 1500.0f);
    EXPECT_FALSE(Has<UpdateHPVariation>(fighter));
    EXPECT_FLOAT_EQ(shared().FighterValuePool->Get(fighter).hpBeforeIncrease, 0.0f);

    // Dropping the whole component brings the sum back to 0. hpBeforeIncrease then holds 0.5, the
    // total before this change, and 900 * 1000 / 1500 gives 600 again.
    remover->pending.push_back({fighter, 0.0f, true});
    Tick();
    EXPECT_FLOAT_EQ(HP(fighter), 600.0f);
    EXPECT_FLOAT_EQ(shared().FighterValuePool->Get(fighter).hpBeforeIncrease, 0.5f);
}

TEST_F(HPVariationTest, SmallResultsRoundUpToOneAndZeroStaysZero) {
    const int weak = Fighter(Party::Player, 1000.0f);
    const int fallen = Fighter(Party::Player, 1000.0f);
    SetHP(weak, 1.0f);
    SetHP(fallen, 0.0f);
    // Half of 1 HP would be 0.5. It is raised to 1 so that losing a buff does not kill a living
    // fighter, while a fallen one gains nothing from a larger maximum.
    applier->pending.push_back({weak, -0.5f});
    applier->pending.push_back({fallen, 0.5f});
    Tick();
    EXPECT_FLOAT_EQ(HP(weak), 1.0f);
    EXPECT_FLOAT_EQ(HP(fallen), 0.0f);
}

TEST_F(HPVariationTest, ChangesWithinOneTickRescaleOnceFromTheNotedTotal) {
    const int fighter = Fighter(Party::Player, 1000.0f);
    Buff<BuffIncreaseHP>(fighter).resultIncrease_inner = 0.5f;
    SetHP(fighter, 750.0f);
    // One buff of +0.5 comes and one of the same size goes.
    applier->pending.push_back({fighter, 0.5f});
    // The sum goes from 0.5 to 1.0 and back to 0.5 within the tick, so the HP must end where it
    // began.
    remover->pending.push_back({fighter, -0.5f});
    Tick();
    EXPECT_FLOAT_EQ(HP(fighter), 750.0f);
    // Two additions in one tick: one rescale from 0.5 to 1.5.
    applier->pending.push_back({fighter, 0.5f});
    remover->pending.push_back({fighter, 0.5f});
    Tick();
    // The factors are 1.5 before and 2.5 after, and 750 * 2.5 / 1.5 is 1250.
    EXPECT_FLOAT_EQ(HP(fighter), 1250.0f);
}

}  // namespace
}  // namespace combattest
