/*
 * Runs the healing, HP-setting and party-changing tasks in small JSON-built trees and checks what
 * they leave behind. Ticking the tree runs the task; the fixture's own Tick() then runs the battle
 * systems. Checks between the two see the request or the raw HP, later ones see deaths and party
 * changes.
 */
#include "TaskFixture.h"

namespace tasktest {
namespace {

class HealTasksTest : public TaskFixture {
protected:
    // Scans ids upwards, so the result is ordered by entity id and not by creation. Ids of 4096
    // and above would be missed.
    std::vector<int> HealRequests() {
        std::vector<int> out;
        for (int e = 0; e < 4096; ++e)
            if (ecs().IsAlive(e) && ecs().GetPool<HealDamage>().Has(e)) out.push_back(e);
        return out;
    }
};

TEST_F(HealTasksTest, HealLifeWritesOneRequestPerLiveFighterTheSystemAppliesTheOption) {
    const int self = Standing(Party::Player, 0, 0);
    const int big = Standing(Party::Player, 1, 0), small = Standing(Party::Player, 2, 0), gone = Standing(Party::Player, 3, 0);
    shared().FighterPropertyPool->Get(big).baseHP = 3000.0f;
    ecs().DelEntity(gone);
    auto* tree = Tree(self, Task("HealLife", R"({"target": {"name": "t"}, "healing": {"value": 0.1}, "useHpPercent": true,
        "name": {"value": "mend"}, "callbackTag": {"value": "cb"}, "healOption": 1})"), kTargetVariable);
    Fill(Target(tree), {big, gone, small});
    // Current HP is set far below the maximum to show the base of the percentage: 0.1 of 3000 is
    // 300, while 0.1 of the current HP would be 10.
    SetHP(big, 100.0f);
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
    const auto requests = HealRequests();
    ASSERT_EQ(requests.size(), 2u);
    const HealDamage& first = ecs().GetPool<HealDamage>().Get(requests[0]);
    EXPECT_EQ(first.recipient, big);
    EXPECT_EQ(first.healer, self);
    EXPECT_FLOAT_EQ(first.healing, 300.0f) << "a fraction of the recipient's max HP";
    EXPECT_EQ(first.option, HealOption::Dying);
    EXPECT_EQ(first.name, "mend");
    EXPECT_EQ(first.callbackTag, "cb");
    EXPECT_FLOAT_EQ(ecs().GetPool<HealDamage>().Get(requests[1]).healing, 100.0f);
    Tick();
    EXPECT_FLOAT_EQ(HP(big), 100.0f) << "a Dying heal leaves a fighter that is not dying as it was";
}

TEST_F(HealTasksTest, SetCharacterHPClampsAndLeavesProjectilesAlone) {
    const int self = Standing(Party::Player, 0, 0);
    const int character = Standing(Party::Enemy, 1, 0);
    const int projectile = Standing(Party::Enemy, 2, 0);
    shared().TagCharacterPool->Del(projectile);
    shared().TagProjectilePool->Add(projectile);
    struct Case {
        int value;
        float floatValue;
        float expected;
    };
    // A non-zero floatValue wins over value, so 500 with 0.5 gives 0.5. 5000 is cut to the maximum
    // of 1000 and -3 is raised to 0. The -3 case has to stay last, because the death check after
    // the loop needs HP 0.
    for (const Case c : {Case{500, 0.0f, 500.0f}, Case{500, 0.5f, 0.5f}, Case{5000, 0.0f, 1000.0f}, Case{-3, 0.0f, 0.0f}}) {
        auto* tree = Tree(self, Task("SetCharacterHP", R"({"target": {"name": "t"}, "value": {"value": )" + std::to_string(c.value) +
                                                           R"(}, "floatValue": {"value": )" + std::to_string(c.floatValue) + "}}"),
                          kTargetVariable);
        Fill(Target(tree), {character, projectile});
        tree->Tick();
        EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
        EXPECT_FLOAT_EQ(HP(character), c.expected) << c.value << " / " << c.floatValue;
        EXPECT_FLOAT_EQ(HP(projectile), 1000.0f);
    }
    Tick();
    EXPECT_TRUE(Has<TagDying>(character)) << "HP 0 set by the task is a death like any other";
}

TEST_F(HealTasksTest, ChangePartyOncePerTickAndBackInTheNext) {
    const int self = Standing(Party::Player, 0, 0);
    const int other = Standing(Party::Player, 1, 0);
    auto* tree = Tree(self, Task("ChangePartyAction", R"({"targets": {"name": "t"}})"), kTargetVariable);
    Fill(Target(tree), {other, 3000});
    // Two runs before one battle tick must count as one change; if both flipped the party, the
    // fighter would be back at Player.
    tree->Tick();
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
    Tick();
    EXPECT_EQ(shared().FighterPropertyPool->Get(other).party, Party::Enemy);
    EXPECT_TRUE(Has<TagEnemyParty>(other));
    tree->Tick();
    Tick();
    EXPECT_EQ(shared().FighterPropertyPool->Get(other).party, Party::Player);
    EXPECT_TRUE(Has<TagPlayerParty>(other));
    EXPECT_EQ(shared().FighterPropertyPool->Get(self).party, Party::Player) << "the own fighter is not a member";
}

}  // namespace
}  // namespace tasktest
