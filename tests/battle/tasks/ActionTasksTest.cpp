/*
 * Each test builds a small behaviour tree from JSON, ticks it for one fighter and checks what the
 * task leaves behind: request entities, command components, a changed view or only a tree status.
 * Two kinds of tick must be kept apart: tree->Tick() runs the tasks alone, while the fixture's own
 * Tick() advances the battle systems that consume their output. A target set is filled through the
 * tree variable t, after the tree is built and before it is ticked. Requests are inspected between
 * the two ticks, because a battle tick can use them up.
 */
#include "TaskFixture.h"

namespace tasktest {
namespace {

class ActionTasksTest : public TaskFixture {};

TEST_F(ActionTasksTest, DamageTasksWriteOneRequestPerLiveFighter) {
    const int self = Standing(Party::Player, 0, 0);
    const int a = Standing(Party::Enemy, 0, 1), b = Standing(Party::Enemy, 0, 2), dying = Standing(Party::Enemy, 0, 3);
    const int gone = Standing(Party::Enemy, 0, 4);
    // A dying fighter is still an entity and must be hit like the others, while a deleted one must
    // drop out, so the four members below give three requests.
    ecs().GetPool<TagDying>().Add(dying);
    ecs().DelEntity(gone);
    auto* tree = Tree(self, Task("DealDamageAction", R"({"target": {"name": "t"}, "addonCategory": 1, "skillDamage": {"value": 30},
        "attackIgnoreDefence": {"value": true}, "userSpecifyAttacker": {"value": true}, "name": {"value": "hit"}})"),
                      kTargetVariable);
    Fill(Target(tree), {a, gone, b, dying});
    tree->Tick();
    auto requests = Requests();
    ASSERT_EQ(requests.size(), 3u);
    std::vector<int> hit;
    for (int r : requests) {
        const DealDamage& d = shared().DealDamagePool->Get(r);
        hit.push_back(d.hitter);
        EXPECT_EQ(d.attacker, self) << "an empty specified attacker falls back to the own fighter";
        EXPECT_FALSE(d.attackIgnoreDefence) << "only the Attack category copies it";
        EXPECT_EQ(d.name, "hit");
        EXPECT_FLOAT_EQ(shared().AddonSkillPool->Get(r).damage, 30.0f);
        EXPECT_TRUE(shared().AddonMeleePool->Has(r));
    }
    EXPECT_EQ(hit, (std::vector<int>{a, b, dying}));
    // The requests are removed by hand, since no battle tick has consumed them and the next
    // Requests() call would count them again.
    for (int r : requests) ecs().DelEntity(r);

    // Percent damage: the ratio of the current HP; fighters immune to fatal damage are skipped.
    SetHP(a, 250.0f);
    // The mark is put straight into the pool, so it holds at once without a request and a battle
    // tick. Only b carries it, which leaves a as the single expected target.
    BuffMark& mark = shared().BuffMarkPool->Add(b);
    mark.markMask = 128;
    auto* percent = Tree(self, Task("DealPercentDamageAction", R"({"target": {"name": "t"}, "damageRatio": {"value": 0.2},
        "onCurrentHP": {"value": true}, "addonRange": 1})"), kTargetVariable);
    Fill(Target(percent), {a, b});
    percent->Tick();
    requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The current HP of a was set to 250 and the ratio is 0.2, so the request must carry 250 * 0.2
    // = 50.
    EXPECT_FLOAT_EQ(shared().AddonSkillPool->Get(requests[0]).damage, 50.0f);
    EXPECT_TRUE(shared().AddonRangedPool->Has(requests[0]));
    EXPECT_FALSE(shared().AddonAttackPool->Has(requests[0]));
    ecs().DelEntity(requests[0]);

    auto* attack = Tree(self, Task("DealAttackDamage", R"({"target": {"name": "t"}})"), kTargetVariable);
    // b still carries the mark from the percent case, yet this task writes a request for it.
    Fill(Target(attack), {b});
    attack->Tick();
    requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(shared().AddonAttackPool->Has(requests[0]));
    EXPECT_TRUE(shared().AddonMeleePool->Has(requests[0]));
    // Read before the battle tick, because the tree tick only writes the request and the HP
    // changes when the system resolves it.
    const float before = HP(b);
    Tick();
    EXPECT_LT(HP(b), before) << "the damage system resolves the request in the same tick";
}

TEST_F(ActionTasksTest, MotionSwitchesWriteOneCommandTheLastWins) {
    const int self = Standing(Party::Player, 0, 0);
    const int other = Standing(Party::Player, 1, 0);
    // The children run in order within one tree tick, so the last one already sees the command
    // that the second one wrote. Skill_02 in the component proves that the sequence got past both
    // switches and that the Failure comes from the final check.
    auto* tree = Tree(self, R"({"type": "bt.Sequence", "children": [)" + Task("SwitchMotionToAttack") + "," +
                                Task("SwitchMotionToSkill02") + "," +
                                Task("IsMotionIdleOrMove") + "]}");
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Failure) << "a pending skill motion is no idle";
    EXPECT_EQ(Get<SwitchOnceMotion>(self).motion, CharacterMotion::Skill_02);
    // The battle tick hands the motion to the view and removes the command, so it cannot fire a
    // second time.
    Tick();
    EXPECT_EQ(shared().FighterTransformPool->Get(self).view->fighterMotion(), CharacterMotion::Skill_02);
    EXPECT_FALSE(ecs().GetPool<SwitchOnceMotion>().Has(self));

    // With twins act on the live members only; an empty target writes nothing.
    auto* with = Tree(self, Task("SwitchMotionWith", R"({"isTargetSelf": {"value": false}, "target": {"name": "t"}, "motion": 8})"),
                      kTargetVariable);
    with->Tick();
    EXPECT_EQ(Result(with), bt::TaskStatus::Success);
    EXPECT_FALSE(ecs().GetPool<SwitchOnceMotion>().Has(other));
    // 3000 is an id this test never created and stands for a member that is not live. It must be
    // passed over without stopping the command for the other fighter.
    Fill(Target(with), {other, 3000});
    with->Tick();
    EXPECT_EQ(Get<SwitchOnceMotion>(other).motion, CharacterMotion::Death);
}

TEST_F(ActionTasksTest, TracingCommandsMoveTheFighterInTheSameTick) {
    const int self = Standing(Party::Player, 0, 0);
    // This fighter never enters the variable t. The task must fail on the empty target and not
    // pick up an enemy that merely exists.
    const int enemy = Standing(Party::Enemy, 0, 10);
    shared().FighterPropertyPool->Get(self).moveSpeed = 2.0f;
    auto* traceNobody = Tree(self, Task("TracingTarget", R"({"target": {"name": "t"}})"), kTargetVariable);
    traceNobody->Tick();
    EXPECT_EQ(Result(traceNobody), bt::TaskStatus::Failure);
    EXPECT_FALSE(ecs().GetPool<TracingFighter>().Has(self));

    // Both children write the same component of the same fighter, so the second goal, (0, 0, 5),
    // replaces (5, 0, 0) before any system has seen the first.
    auto* two = Tree(self, R"({"type": "bt.Sequence", "children": [)" +
                               Task("TracingLocation", R"({"position": {"value": [5, 0, 0]}, "useManualSpeed": {"value": true},
                                    "manualSpeed": {"value": 1}})") + "," +
                               Task("TracingLocation", R"({"position": {"value": [0, 0, 5]}, "useManualSpeed": {"value": true},
                                    "manualSpeed": {"value": 1}})") + "]}");
    two->Tick();
    EXPECT_EQ(Get<TracingPosition>(self).position, glm::vec3(0, 0, 5));
    Tick();
    EXPECT_GT(Position(self).z, 0.0f);
    // Had any part of the first goal survived, the fighter would have drifted along x. It may move
    // along z only.
    EXPECT_FLOAT_EQ(Position(self).x, 0.0f);
    (void)enemy;

    // No battle tick follows here: this task moves the fighter itself during the tree tick and
    // leaves no command behind.
    auto* place = Tree(self, Task("SetFighterPosition", R"({"position": {"value": [3, 0, -4]}})"));
    place->Tick();
    EXPECT_EQ(Position(self), glm::vec3(3, 0, -4));
}

TEST_F(ActionTasksTest, FacingFollowsTheTargetSideAndEqualXKeepsIt) {
    const int self = Standing(Party::Player, 0, 0);
    // Only x decides the side. The first fighter is at x 4 against 0 and so to the right, the
    // second shares x 0 and differs only in depth.
    const int right = Standing(Party::Enemy, 4, 3), same = Standing(Party::Enemy, 0, 6);
    FighterView* view = shared().FighterTransformPool->Get(self).view.get();
    auto* face = Tree(self, Task("SetCharacterFaceTo", R"({"faceToOption": 2, "specifyTarget": {"name": "t"}})"), kTargetVariable);
    view->SetFacing(false);
    Target(face).Single(right);
    face->Tick();
    EXPECT_TRUE(view->fighterFacingRight());
    // Facing is turned back to the left, because the first tick left it on the right and the
    // equal-x case has to show that the value set here is kept.
    view->SetFacing(false);
    Target(face).Single(same);
    face->Tick();
    EXPECT_FALSE(view->fighterFacingRight());

    // The store starts at (9, 9, 9), a position no fighter here has, so a match with the target
    // proves that the task wrote it.
    auto* get = Tree(self, Task("GetFighterPosition", R"({"target": {"name": "t"}, "storeValue": {"name": "p"}})"),
                     R"([{"name": "t", "kind": "SharedFighter"}, {"name": "p", "kind": "SharedVector3", "value": [9, 9, 9]}])");
    Target(get).Single(same);
    get->Tick();
    EXPECT_EQ(get->GetVariable<bt::Vector3Kind>("p")->Value(), Position(same));
    ecs().DelEntity(same);
    // A fresh value marks the store again. With its only target deleted, the task must leave (1,
    // 2, 3) in place and not write a zero or the last known position.
    get->GetVariable<bt::Vector3Kind>("p")->Set({1, 2, 3});
    get->Tick();
    EXPECT_EQ(get->GetVariable<bt::Vector3Kind>("p")->Value(), glm::vec3(1, 2, 3));
}

TEST_F(ActionTasksTest, DelayedEventsArriveWhenTheirDelayHasRunOut) {
    const int self = Standing(Party::Player, 0, 0);
    auto* tree = Tree(self, Task("DelaySendEvent", R"({"eventName": {"value": "ping"}, "delayTime": {"value": 0.25}})"));
    // The listener is attached before the tree runs, so an event sent too early would be heard and
    // fail the empty check below.
    ListenFor(shared().FighterTransformPool->Get(self).view.get(), self, "ping");
    tree->Tick();
    // Two battle ticks must stay short of the 0.25 delay and the third must reach it. These counts
    // depend on the fixture's step length and have to change with it.
    Tick(2);
    EXPECT_TRUE(heardEvents.empty());
    Tick();
    EXPECT_EQ(heardEvents.size(), 1u);

    auto* nobody = Tree(self, Task("DelaySendEventWith", R"({"isTargetSelf": {"value": false}, "sender": {"name": "t"},
        "eventName": {"value": "ping"}})"), kTargetVariable);
    // With isTargetSelf off and no sender in the set, the task succeeds without falling back to
    // its own fighter.
    nobody->Tick();
    EXPECT_EQ(Result(nobody), bt::TaskStatus::Success);
    EXPECT_EQ(shared().SendTreeEventPool->Has(self), false);
}

TEST_F(ActionTasksTest, AutoCastFollowsSideAndSetting) {
    const int player = Standing(Party::Player, 0, 0, true);
    const int enemy = Standing(Party::Enemy, 0, 5, true);
    const int troop = Standing(Party::Enemy, 1, 5);
    const int phantom = Standing(Party::Player, 2, 0, true);
    shared().TagPhantomPool->Add(phantom);
    struct Case {
        int fighter;
        const char* task;
        bool autoCast;
        bool passes;
    };
    // An enemy passes even with the setting off, and the player follows the setting. The troop,
    // built without the last Standing argument, fails even with the setting on. The phantom on the
    // player's side separates the two tasks: with the setting off it passes the plain one and
    // fails the With one.
    for (const Case& c : {Case{enemy, "IsAutoCastSkill01", false, true}, Case{enemy, "IsAutoCastSkill01With", false, true},
                          Case{player, "IsAutoCastSkill01", false, false}, Case{player, "IsAutoCastSkill01", true, true},
                          Case{troop, "IsAutoCastSkill01", true, false}, Case{phantom, "IsAutoCastSkill01", false, true},
                          Case{phantom, "IsAutoCastSkill01With", false, false}}) {
        // The config outlives a single case, so each case sets the flag itself and does not rely
        // on the one before it.
        config->autoCast = c.autoCast;
        auto* tree = Tree(c.fighter, Task(c.task));
        tree->Tick();
        EXPECT_EQ(Result(tree), c.passes ? bt::TaskStatus::Success : bt::TaskStatus::Failure) << c.task << c.fighter;
    }
}

}  // namespace
}  // namespace tasktest
