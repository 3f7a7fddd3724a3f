/*
 * Checks two condition tasks that answer from shared battle data: one compares the type of the
 * current stage with a wanted type, the other looks at the third skill level of its own fighter.
 * Neither needs a battle tick, as the tests change the shared data directly and then tick the
 * tree.
 */
#include "TaskFixture.h"

#include "battle/core/SharedDataFixture.h"

namespace tasktest {
namespace {

class BattleQueryTasksTest : public TaskFixture {};

TEST_F(BattleQueryTasksTest, CheckStageTypeMatchesTheStageRowExactly) {
    shared().stageSheet = battletest::MakeSheet(
        R"({"sheet":"stage","ids":["1","2"],"keys":[{"key":"stage_type","type":"string"}],"datas":[["normal"],["elite"]]})");
    const int self = Standing(Party::Player, 0, 0);
    struct Case {
        const char* stageId;
        const char* type;
        bt::TaskStatus expected;
    };
    // The comparison is case-sensitive, so Elite fails against the elite of stage 2. The sheet has
    // no row 9, and a stage without a row does not pass as normal.
    for (const Case c : {Case{"2", "elite", bt::TaskStatus::Success}, {"2", "Elite", bt::TaskStatus::Failure},
                         {"1", "elite", bt::TaskStatus::Failure}, {"9", "", bt::TaskStatus::Success},
                         {"9", "normal", bt::TaskStatus::Failure}, {"", "", bt::TaskStatus::Failure}}) {
        shared().stageId = c.stageId;
        auto* tree = Tree(self, Task("CheckStageType", std::string(R"({"type": {"value": ")") + c.type + R"("}})"));
        tree->Tick();
        EXPECT_EQ(Result(tree), c.expected) << "stage " << c.stageId << " type " << c.type;
    }
    // A type left none (absent or null) matches nothing, not even a stage the sheet lacks.
    for (const char* stageId : {"9", "2"}) {
        shared().stageId = stageId;
        for (const char* fields : {"{}", R"({"type": null})"}) {
            auto* none = Tree(self, Task("CheckStageType", fields));
            none->Tick();
            EXPECT_EQ(Result(none), bt::TaskStatus::Failure) << "stage " << stageId << " fields " << fields;
        }
    }
    shared().stageId = "2";
    // The stage id names a row that existed until now, so the answer can only come from the
    // missing sheet.
    shared().stageSheet = nullptr;
    auto* noSheet = Tree(self, Task("CheckStageType", R"({"type": {"value": ""}})"));
    noSheet->Tick();
    EXPECT_EQ(Result(noSheet), bt::TaskStatus::Success) << "a missing sheet reads as the empty string";
}

TEST_F(BattleQueryTasksTest, HasUnlockTroopSkill3ReadsTheOwnFightersThirdSkillLevel) {
    const int self = Standing(Party::Player, 0, 0);
    auto* tree = Tree(self, Task("HasUnlockTroopSkill3"));
    // Level 1 is enough, while zero and negative levels count as locked. One tree serves all three
    // rounds, so the task has to read the level on every tick and may not keep it from the first.
    for (const auto& [level, expected] : std::vector<std::pair<int, bt::TaskStatus>>{
             {1, bt::TaskStatus::Success}, {0, bt::TaskStatus::Failure}, {-1, bt::TaskStatus::Failure}}) {
        shared().FighterPropertyPool->Get(self).skill_3_Level = level;
        tree->Tick();
        EXPECT_EQ(Result(tree), expected) << level;
    }
    // Only the property component goes, the fighter itself stays alive. The task must therefore
    // check for the component before it reads a level.
    shared().FighterPropertyPool->Del(self);
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Failure) << "no properties";
}

}  // namespace
}  // namespace tasktest
