/*
 * Runs a battle with the real system list, from creating one hero on each side to the end
 * callback. The enemy's HP is set to zero directly in the component pool, and the systems have to
 * notice it in later updates and finish the battle.
 */
#include <gtest/gtest.h>

#include "FighterFactoryFixture.h"

namespace Project::BattleModule {
namespace {

using State = BattleWorld::State;

// The battle world with the systems of its list.
class BattleWithSystemsTest : public worldtest::FighterFactoryTest {
protected:
    void BeforeBuild() override {
        buildSystems = [](ecs::Systems& systems, const BattleSystemList::Settings& settings) {
            BattleSystemList::Add(systems, settings);
        };
    }
    int Character(const std::string& id, Party party) {
        int e = -1;
        FighterView* view = nullptr;
        world->CreateCharacterFighter(Hero(id, party), false, false, e, view);
        return e;
    }
};

TEST_F(BattleWithSystemsTest, ABattleEndsInTheTickItsLastEnemyIsRemoved) {
    Character("1001", Party::Player);
    const int enemy = Character("2001", Party::Enemy);
    int ended = 0;
    world->onBattleEndCallback = [&] { ++ended; };
    world->SetUpdateSetting(0.1f, 0.033, 0.0, 1, 0.1f, 2, 5.0f);
    world->StartBattle();
    for (int i = 0; i < 5; ++i) world->UpdateOnce();
    EXPECT_EQ(world->GetBattleState(), State::TickStart) << "both sides stand";
    shared->FighterValuePool->Get(enemy).currentHP = 0.0f;
    // The limit of 50 updates turns a battle that never ends into a failed check below instead of
    // a hang.
    for (int i = 0; i < 50 && world->IsInBattle(); ++i) world->UpdateOnce();
    EXPECT_EQ(world->GetBattleState(), State::None);
    EXPECT_TRUE(shared->logger->battleResult);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(world->IsCharacterDeath(enemy));
}

}  // namespace
}  // namespace Project::BattleModule
