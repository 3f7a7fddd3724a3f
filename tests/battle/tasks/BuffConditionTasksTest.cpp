/*
 * Checks the conditions that ask whether a fighter carries a buff of some kind or a certain mark.
 * Buffs reach a fighter in two ways here: an Add task writes a request that the next battle tick
 * applies, or the test puts the aggregate component straight into its pool. Run builds a tree for
 * a target set and ticks it, and the answer is read from the tree status or from a bool variable.
 * On the request path a battle tick has to lie between adding and asking.
 */
#include "BuffTaskFixture.h"
#include "battle/tasks/buffs/BuffConditionTasks.h"
#include "platform/core/TypeRegistry.h"

namespace tasktest {
namespace {

// The stored answer starts as true, so a written false can be told from a store that the task
// never touched.
inline const char* kStoreVariables =
    R"([{"name": "t", "kind": "SharedFighter"}, {"name": "answer", "kind": "SharedBool", "value": true}])";

class BuffConditionTasksTest : public BuffTaskFixture {
protected:
    // Valid only for trees built with kStoreVariables, as no other variable list here declares
    // answer.
    bool Answer(bt::BehaviorTree* tree) { return tree->GetVariable<bt::BoolKind>("answer")->Value(); }
};

TEST_F(BuffConditionTasksTest, HasBuffKindAnswersByTheAggregateAndTheUniqueName) {
    const int self = Standing(Party::Player, 0, 0), a = Standing(Party::Player, 1, 0), gone = Standing(Party::Player, 2, 0);
    // The duration of 0.15 has to outlast the single tick that applies the buff and be over after
    // the three further ticks below. Both counts depend on the fixture's step length.
    Run(self, Task("AddBuffIncreaseDEFAction", R"({"target": {"name": "t"}, "increase": {"value": 0.1},
        "uniqueName": {"value": "N"}, "duration": {"value": 0.15}})"),
        {a});
    // Builds a fresh tree on each call, checks that the stored answer agrees with the tree status,
    // and returns that status as a bool.
    const auto check = [&](const std::string& name, std::initializer_list<int> targets) {
        auto* tree = Run(self, Task("HasBuffIncreaseDEF", R"({"target": {"name": "t"}, "storeValue": {"name": "answer"},
            "uniqueName": {"value": ")" + name + R"("}})"), targets, kStoreVariables);
        EXPECT_EQ(Result(tree) == bt::TaskStatus::Success, Answer(tree)) << "the answer is stored either way";
        return Result(tree) == bt::TaskStatus::Success;
    };
    EXPECT_FALSE(check("", {a})) << "a buff requested in this tick is not there yet";
    Tick();
    EXPECT_TRUE(check("", {a}));
    // Asked by name, the condition needs the very name given in the request: N passes, while M
    // fails although the aggregate is there.
    EXPECT_TRUE(check("N", {a}));
    EXPECT_FALSE(check("M", {a}));
    EXPECT_FALSE(check("", {})) << "an empty target";
    ecs().DelEntity(gone);
    EXPECT_FALSE(check("", {gone}));
    ecs().GetPool<TagDying>().Add(a);
    EXPECT_TRUE(check("", {a})) << "a dying fighter is tested like any other";
    Tick(3);
    EXPECT_FALSE(Has<BuffIncreaseDEF>(a));
    EXPECT_FALSE(check("", {a})) << "the last buff of the kind has ended";

    // An unset store is left alone.
    auto* none = Run(self, Task("HasBuffIncreaseDEF", R"({"target": {"name": "t"}, "storeValue": null})"), {a}, kStoreVariables);
    EXPECT_EQ(Result(none), bt::TaskStatus::Failure);
    // The task failed, so had it written to the variable, the value would now be false. The
    // initial true shows that it stayed untouched.
    EXPECT_TRUE(Answer(none));
}

TEST_F(BuffConditionTasksTest, EveryKindConditionTestsItsOwnAggregate) {
    const int self = Standing(Party::Player, 0, 0), a = Standing(Party::Player, 1, 0);
    int kinds = 0;
    // Takes one condition through the whole cycle: it fails on a bare fighter, passes once its
    // aggregate is present, and the aggregate is removed again so that the next kind starts from a
    // bare fighter. No battle tick runs in between, so no system can alter the component added by
    // hand.
    const auto expect = [&]<class Aggregate>(const std::string& name) {
        SCOPED_TRACE(name);
        ++kinds;
        // Looked up on its own so that a condition missing from the registry is reported as such,
        // apart from the results of running it.
        EXPECT_NE(engine::TypeRegistry::BuiltIn().Find(std::string(kTaskNamespace) + name), nullptr);
        const std::string task = Task(name, R"({"target": {"name": "t"}})");
        EXPECT_EQ(Result(Run(self, task, {a})), bt::TaskStatus::Failure);
        ecs().GetPool<Aggregate>().Add(a);
        EXPECT_EQ(Result(Run(self, task, {a})), bt::TaskStatus::Success);
        ecs().GetPool<Aggregate>().Del(a);
    };
    // The aggregate type appears in no argument and cannot be deduced, so it is named explicitly
    // through the call operator. Type and task name are paired by hand, and a wrong pair fails
    // because the condition does not see the aggregate that was added.
    expect.template operator()<BuffDodgeAttackDamage>("HasBuffDodgeAttackDamage");
    expect.template operator()<BuffDodgeSkillDamage>("HasBuffDodgeSkillDamage");
    expect.template operator()<BuffDodgeAttackAndSkillDamage>("HasBuffDodgeAttackAndSkillDamage");
    expect.template operator()<BuffImmuneAttackDamage>("HasBuffImmuneAttackDamage");
    expect.template operator()<BuffImmuneSkillDamage>("HasBuffImmuneSkillDamage");
    expect.template operator()<BuffImmuneAttackAndSkillDamage>("HasBuffImmuneAttackAndSkillDamage");
    expect.template operator()<BuffIncreaseATK>("HasBuffIncreaseATK");
    expect.template operator()<BuffIncreaseDEF>("HasBuffIncreaseDEF");
    expect.template operator()<BuffIncreaseHP>("HasBuffIncreaseHP");
    expect.template operator()<BuffIncreaseMoveSpeed>("HasBuffIncreaseMoveSpeed");
    expect.template operator()<BuffIncreaseAttack>("HasBuffIncreaseAttack");
    expect.template operator()<BuffIncreaseAttackSpeed>("HasBuffIncreaseAttackSpeed");
    expect.template operator()<BuffIncreaseAttackCritical>("HasBuffIncreaseAttackCritical");
    expect.template operator()<BuffIncreaseAttackCriticalDamage>("HasBuffIncreaseAttackCriticalDamage");
    expect.template operator()<BuffIncreaseSkill>("HasBuffIncreaseSkill");
    expect.template operator()<BuffIncreaseSkillCritical>("HasBuffIncreaseSkillCritical");
    expect.template operator()<BuffIncreaseSkillCriticalDamage>("HasBuffIncreaseSkillCriticalDamage");
    expect.template operator()<BuffIncreaseReceiveHeal>("HasBuffIncreaseReceiveHeal");
    expect.template operator()<BuffIncreaseAttackMitigation>("HasBuffIncreaseAttackMitigation");
    expect.template operator()<BuffIncreaseAttackMeleeMitigation>("HasBuffIncreaseAttackMeleeMitigation");
    expect.template operator()<BuffIncreaseAttackRangedMitigation>("HasBuffIncreaseAttackRangedMitigation");
    expect.template operator()<BuffIncreaseSkillMitigation>("HasBuffIncreaseSkillMitigation");
    expect.template operator()<BuffIncreaseSkillMeleeMitigation>("HasBuffIncreaseSkillMeleeMitigation");
    expect.template operator()<BuffIncreaseSkillRangedMitigation>("HasBuffIncreaseSkillRangedMitigation");
    expect.template operator()<BuffIncreaseMeleeMitigation>("HasBuffIncreaseMeleeMitigation");
    expect.template operator()<BuffIncreaseRangedMitigation>("HasBuffIncreaseRangedMitigation");
    // Guards against a line lost from the list above. A new kind needs its own line and a higher
    // count here.
    EXPECT_EQ(kinds, 26);
}

TEST_F(BuffConditionTasksTest, HasBuffMarkChecksTheMaskAndThenTheName) {
    const int self = Standing(Party::Player, 0, 0), a = Standing(Party::Player, 1, 0), bare = Standing(Party::Player, 2, 0);
    const int skills = static_cast<int>(BuffMarkStatus::CannotUseSkills);
    const int both = static_cast<int>(BuffMarkStatus::CannotAct) | skills;
    // Two requests on the same fighter are merged into one mask, 4 | 8 = 12, and only the second
    // one carries a name.
    Run(self, Task("AddBuffMarkAction", R"({"target": {"name": "t"}, "markValue": 4})"), {a});
    Run(self, Task("AddBuffMarkAction", R"({"target": {"name": "t"}, "markValue": 8, "uniqueName": {"value": "taunt"}})"), {a});
    Tick();
    ASSERT_EQ(Get<BuffMark>(a).markMask, 12);
    struct Case {
        int markValue;
        int option;
        std::string name;
        int fighter;
        bool passes;
    };
    // Option 0 wants at least one bit of the value in the mask, option 1 wants all of them.
    // Against mask 12 the value 0 passes option 1, since no bit is lacking, and fails option 0,
    // since none is shared. The value both shares a bit but is not covered in full, while skills
    // alone is covered. The bare fighter has no mark component and fails even for value 0, as does
    // the id -1.
    const Case cases[] = {
        {0, 1, "", a, true},       {0, 0, "", a, false},      {both, 0, "", a, true},     {both, 1, "", a, false},
        {skills, 1, "", a, true},  {skills, 0, "taunt", a, true},  // the named mark carries other bits
        {skills, 0, "other", a, false}, {skills, 5, "", a, false},  // an unknown option never matches
        {0, 1, "", bare, false},   {0, 1, "", -1, false},
    };
    for (const Case& c : cases) {
        auto* tree = Run(self, Task("HasBuffMark", R"({"target": {"name": "t"}, "markValue": )" + std::to_string(c.markValue) +
                                                       R"(, "checkOption": )" + std::to_string(c.option) +
                                                       R"(, "checkUniqueName": {"value": ")" + c.name + R"("}})"),
                         {c.fighter});
        EXPECT_EQ(Result(tree) == bt::TaskStatus::Success, c.passes) << c.markValue << "/" << c.option << "/" << c.name;
    }
}

}  // namespace
}  // namespace tasktest
