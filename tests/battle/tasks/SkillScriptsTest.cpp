/*
 * Runs the skill and target search tasks in small trees and checks what they leave behind: request
 * entities for damage, healing, effects, marks, buffs and tree events, plus the values of tree
 * variables. All lists the requests of a kind and Take deletes them, so a later step can count
 * just its own. Time passes in two ways that are easy to mix up: some delays run out by ticking
 * alone, while cooldowns and waits also need Advance to move the shared clock. A tree sees the new
 * time at its next Tick.
 */
#include "TaskFixture.h"

#include "battle/tasks/skills/AllInOne_100309.h"
#include "battle/tasks/skills/DamageScripts.h"
#include "battle/tasks/skills/TargetSearchScripts.h"

namespace tasktest {
namespace {

// Player settings with battle effects switched off and fixed answers for the rest. With it the
// tests separate what is mere display from what the battle still has to do.
class EffectsOffConfig final : public IPlayerConfig {
public:
    std::string GetCurrentLocalizationName() override { return "en"; }
    bool IsPlayBattleEffect() override { return false; }
    bool IsUseIntelligentView() override { return false; }
    bool IsAutoCastAcitveSkill() override { return false; }
};

class SkillScriptsTest : public TaskFixture {
protected:
    // Entities holding a component of the kind, in id order.
    template <class T>
    std::vector<int> All() {
        std::vector<int> out;
        auto& pool = ecs().GetPool<T>();
        // Counting upwards gives the id order that callers rely on when they take the first
        // element. Ids from 4096 on would be missed. The alive test comes first, so the pool is
        // not asked about a dead id.
        for (int e = 0; e < 4096; ++e)
            if (ecs().IsAlive(e) && pool.Has(e)) out.push_back(e);
        return out;
    }
    // Deletes the request entities of a kind; answers how many there were.
    template <class T>
    std::size_t Take() {
        // The ids are collected before anything is deleted, so the scan does not run over a
        // changing pool. DelEntity removes the whole entity: use this for kinds that sit on
        // request entities, not for one such as SwitchOnceMotion, which would take the fighter
        // with it.
        const auto found = All<T>();
        for (int e : found) ecs().DelEntity(e);
        return found.size();
    }
    void Advance(float seconds) { shared().timeSinceStartup += seconds; }
    void EffectsOff() { shared().playerConfig = std::make_shared<EffectsOffConfig>(); }
    // Replaces the whole mask and adds the component if it is missing, so it can be called again:
    // 4 and then 2 leaves 2, not 6. It makes no buff entities; tests that need a source for the
    // mark fill the list themselves.
    void Mark(int fighter, int value) {
        auto& marks = *shared().BuffMarkPool;
        (marks.Has(fighter) ? marks.Get(fighter) : marks.Add(fighter)).markMask = value;
    }
};

// --- AllInOne_100309 ----------------------------------------------------------------------

class AllInOneTest : public SkillScriptsTest {
protected:
    // Ticks until the first motion request shows up, or twelve times if none comes. Tests that
    // expect no motion therefore still get past the start delay before they check.
    AllInOne_100309* Start(int self, const std::string& fields) {
        tree = Tree(self, Task("AllInOne_100309", fields));
        task = tree->FindTask<AllInOne_100309>();
        // Past the random start delay (at most a second).
        for (int i = 0; i < 12 && !ecs().GetPool<SwitchOnceMotion>().Has(self); ++i) tree->Tick();
        return task;
    }
    // Both are null until Start has run, and a second Start would point them at the new tree.
    bt::BehaviorTree* tree = nullptr;
    AllInOne_100309* task = nullptr;
};

TEST_F(AllInOneTest, AttackEventsShootAndHitAfterTheDelay) {
    const int self = Standing(Party::Player, 0, 0);
    const int enemy = Standing(Party::Enemy, 3, 4);
    Start(self, R"({"SkillTrigger": {"value": 2}, "AttackEffectDelay": {"value": 0.25}})");
    ASSERT_TRUE(ecs().GetPool<SwitchOnceMotion>().Has(self));
    EXPECT_EQ(Get<SwitchOnceMotion>(self).motion, CharacterMotion::Attack);
    EXPECT_EQ(task->AttackTargetSet().Single(), enemy);
    EXPECT_EQ(Result(tree), bt::TaskStatus::Running);

    tree->SendEvent("motion_attack");
    tree->Tick();
    EXPECT_EQ(Take<PlayEffect>(), 1u) << "the shot";
    EXPECT_TRUE(Requests().empty()) << "the hit waits";
    tree->Tick();
    tree->Tick();
    EXPECT_TRUE(Requests().empty());
    // A delay of 0.25 outlasts the two ticks above and is over at this one, so the hit arrives on
    // the third tick after the shot.
    tree->Tick();
    const auto hits = Requests();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(Get<DealDamage>(hits[0]).hitter, enemy);
    EXPECT_TRUE(shared().AddonAttackPool->Has(hits[0]));
    EXPECT_TRUE(shared().AddonRangedPool->Has(hits[0]));
    EXPECT_EQ(task->AttackCount(), 1);

    // A target gone at the event: the shot flies to where it stood, the attack counts at once.
    ecs().DelEntity(hits[0]);
    ecs().DelEntity(enemy);
    tree->SendEvent("motion_attack");
    tree->Tick();
    ASSERT_EQ(All<PlayEffectWithPosition>().size(), 1u);
    // Standing(…, 3, 4) puts the fighter at x 3 and z 4. The task still knows this place although
    // the entity is gone.
    EXPECT_EQ(Get<PlayEffectWithPosition>(All<PlayEffectWithPosition>()[0]).targetPosition, glm::vec3(3, 0, 4));
    EXPECT_EQ(task->AttackCount(), 2);
    // A hit queued for the dead target would be counted here.
    EXPECT_EQ(task->PendingHits(), 0u);
}

TEST_F(AllInOneTest, SkillSwitchAtTheTriggerUnlessSilenced) {
    const int self = Standing(Party::Player, 0, 0);
    Standing(Party::Enemy, 3, 4);
    Start(self, R"({"SkillTrigger": {"value": 0}})");
    EXPECT_EQ(Get<SwitchOnceMotion>(self).motion, CharacterMotion::Skill_02) << "trigger 0: always the skill";

    // With the old motion gone, whatever is found after the next tick was chosen under the new
    // mark. One tick is enough, as the start delay is already behind.
    ecs().GetPool<SwitchOnceMotion>().Del(self);
    Mark(self, 4);
    tree->Tick();
    EXPECT_EQ(Get<SwitchOnceMotion>(self).motion, CharacterMotion::Attack) << "silenced";

    ecs().GetPool<SwitchOnceMotion>().Del(self);
    // Mask 2 takes the place of 4 and stops the plain attack as well, which the silenced fighter
    // could still make.
    Mark(self, 2);
    tree->Tick();
    EXPECT_FALSE(ecs().GetPool<SwitchOnceMotion>().Has(self)) << "disabled";
}

TEST_F(AllInOneTest, SkillEventsGrantShotsOnTheCooldownThatHitAndHeal) {
    const int self = Standing(Party::Player, 0, 0);
    const int enemy = Standing(Party::Enemy, 3, 4);
    // Set before Start, so the task finds skill 3 learned when it awakes; the healing depends on
    // it.
    shared().FighterPropertyPool->Get(self).skill_3_Level = 1;
    Start(self, R"({"SkillTrigger": {"value": 5}, "SkillCount": {"value": 2}, "SkillDamage": {"value": 40},
        "SkillHeal": {"value": 15}, "SkillCooldown": {"value": 0.2}, "SkillEffectDelay": {"value": 0.1}})");
    // Removes any effects left from the ticks in Start, so that the count below is the shot alone.
    Take<PlayEffect>();
    // Moves the clock well past the cooldown of 0.2, so the first shot is not held back.
    Advance(1.0f);
    tree->SendEvent("motion_skill_02");
    tree->Tick();
    // The event grants 2 shots and the same tick fires one of them: 2 - 1 = 1.
    EXPECT_EQ(task->SkillRemainCount(), 1);
    EXPECT_EQ(Take<PlayEffect>(), 1u);
    EXPECT_EQ(task->SkillTargetSet().Single(), enemy);
    tree->Tick();  // the hit lands; the next shot waits for the cooldown
    auto hits = Requests();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_FLOAT_EQ(shared().AddonSkillPool->Get(hits[0]).damage, 40.0f);
    ASSERT_EQ(All<HealDamage>().size(), 1u);
    const HealDamage& heal = Get<HealDamage>(All<HealDamage>()[0]);
    EXPECT_EQ(heal.healer, self);
    EXPECT_EQ(heal.recipient, self);
    EXPECT_FLOAT_EQ(heal.healing, 15.0f);
    // The shared clock has not moved since the first shot, so the second is still held back.
    EXPECT_EQ(task->SkillRemainCount(), 1);
    // 0.25 is more than the cooldown of 0.2, so the last shot leaves on the next tick.
    Advance(0.25f);
    tree->Tick();
    EXPECT_EQ(task->SkillRemainCount(), 0);

    // Skill 3 not learned: damage without healing. While shots remain no attack search runs.
    shared().FighterPropertyPool->Get(self).skill_3_Level = 0;
    // Called by hand after the change of level, so that the task takes up the new value without a
    // new tree.
    task->OnAwake();
    // The healing of the first part has to go, or the check for no healing at the end would find
    // it.
    Take<HealDamage>();
    ecs().GetPool<SwitchOnceMotion>().Del(self);
    Advance(1.0f);
    tree->SendEvent("motion_skill_02");
    tree->Tick();  // the search runs before the event grants the shots
    EXPECT_EQ(task->SkillRemainCount(), 1);
    // One shot is still open. Removing the motion shows that the next tick asks for no new one.
    ecs().GetPool<SwitchOnceMotion>().Del(self);
    tree->Tick();
    EXPECT_FALSE(ecs().GetPool<SwitchOnceMotion>().Has(self));
    EXPECT_FALSE(Requests().empty());
    EXPECT_TRUE(All<HealDamage>().empty());
}

TEST_F(AllInOneTest, TauntWithDeadSourcesLeavesNoTargetAndEndUnregisters) {
    const int self = Standing(Party::Player, 0, 0);
    Standing(Party::Enemy, 3, 4);
    const int taunter = Standing(Party::Enemy, 1, 1);
    auto& headers = ecs().GetPool<BuffDataHeader>();
    // A taunt is a chain: bit 8 in the fighter's mask, a list of buff entities beside it, and on
    // each buff the mark value and the source. All of these are filled in before the source is
    // deleted, so only the last link is broken.
    const int buff = ecs().NewEntity();
    headers.Add(buff).sourcer = taunter;
    ecs().GetPool<BuffMarkData>().Add(buff).value = 8;
    Mark(self, 8);
    auto& mark = shared().BuffMarkPool->Get(self);
    mark.list = IntListPool::Allocate();
    mark.list->push_back(buff);
    ecs().DelEntity(taunter);
    Start(self, R"({"SkillCount": {"value": 3}})");
    // The enemy at (3, 4) is alive and could be attacked, yet the taunt keeps the fighter from
    // falling back to it.
    EXPECT_FALSE(ecs().GetPool<SwitchOnceMotion>().Has(self));
    EXPECT_EQ(task->AttackTargetSet().Multiple().Count(), 0u);

    // Disabling the tree ends the task: an event sent meanwhile reaches no handler.
    tree->DisableBehavior();
    tree->SendEvent("motion_skill_02");
    tree->EnableBehavior();
    // Enough ticks to get past a start delay again. Had the event been heard, the count of 3 would
    // have granted shots.
    for (int i = 0; i < 12; ++i) tree->Tick();
    EXPECT_EQ(task->SkillRemainCount(), 0);
}

// --- Damage_100307 ------------------------------------------------------------------------

class ArrowShotTest : public SkillScriptsTest {
protected:
    // Some fields are bound to tree variables by name, so that a test can read or change them; the
    // others are constants. The extra text is put in before the closing brace and has to begin
    // with a comma.
    bt::BehaviorTree* Arrow(int self, const std::string& extra = "") {
        return Tree(self, Task("Damage_100307", R"({"selfPosition": {"name": "self"}, "attackTargetPosition": {"name": "aim"},
            "fighterAtkDistance": {"value": 6}, "arrowEffectFacingOffset": {"value": [0, 0, 5]},
            "searchRectWidth": {"value": 2}, "searchRectLength": {"value": 10}, "rectTargets": {"name": "t"},
            "buffStackValue": {"name": "stack"}, "buffMarkDurationValue": {"value": 3}, "buffMarkUniqueName": {"value": "m"},
            "buffMarkValue": 16, "atkIncrease": {"value": 0.1}, "atkIncreaseUniqueName": {"value": "atk"},
            "effectFlag": {"name": "flag"}, "excitedEffectId": {"name": "id"})" + extra + "}"),
                    R"([{"name": "self", "kind": "SharedVector3"}, {"name": "aim", "kind": "SharedVector3", "value": [0, 0, 10]},
                        {"name": "t", "kind": "SharedFighter"}, {"name": "stack", "kind": "SharedFloat"},
                        {"name": "flag", "kind": "SharedFloat"}, {"name": "id", "kind": "SharedInt"}])");
    }
    // One shot: the arrow, the wait, the hit.
    bt::TaskStatus Shoot(bt::BehaviorTree* tree) {
        tree->Tick();
        // The clock has to move between the two ticks: without it the second tick would find the
        // task still waiting and Running.
        Advance(0.3f);
        tree->Tick();
        return Result(tree);
    }
};

TEST_F(ArrowShotTest, StacksRaiseTheAtkBuffUpToTheCap) {
    const int self = Standing(Party::Player, 0, 0);
    auto* tree = Arrow(self);
    // The increase is 0.1 for each stack and stops at five stacks: the third shot gives 0.3, the
    // sixth and seventh stay at 0.5. The stack variable itself is not capped and reaches 7.
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.5f, 0.5f};
    for (float increase : expected) {
        ASSERT_EQ(Shoot(tree), bt::TaskStatus::Success);
        const auto buffs = All<AddBuffIncreaseATK>();
        ASSERT_EQ(buffs.size(), 1u);
        EXPECT_NEAR(Get<AddBuffIncreaseATK>(buffs[0]).increase_inner, increase, 1e-5f);
        EXPECT_EQ(Get<AddBuffIncreaseATK>(buffs[0]).uniqueName, "atk");
        // Removed in each round, so that the next one finds a single buff, its own.
        Take<AddBuffIncreaseATK>();
    }
    EXPECT_FLOAT_EQ(tree->GetVariable<bt::FloatKind>("stack")->Value(), 7.0f);
    // The excited effect started once, as a loop effect the fighter keeps.
    EXPECT_EQ(tree->GetVariable<bt::FloatKind>("flag")->Value(), 1.0f);
    const int id = tree->GetVariable<bt::IntKind>("id")->Value();
    EXPECT_EQ(Get<LoopEffectCaches>(self).loopEffectIds->size(), 1u);
    EXPECT_EQ(Get<LoopEffectCaches>(self).loopEffectIds->front(), id);
    // The marks were not taken away in the loop, so there is one for each of the seven shots.
    EXPECT_EQ(All<AddBuffMark>().size(), 7u);
}

TEST_F(ArrowShotTest, TheRectangleAlongTheShotTakesTheDamage) {
    const int self = Standing(Party::Player, 0, 0);
    // The aim lies along z. A rectangle 2 wide and 10 long from the shooter covers (0, 6) but
    // neither (0, -6) nor (6, 6).
    const int ahead = Standing(Party::Enemy, 0, 6), behind = Standing(Party::Enemy, 0, -6);
    Standing(Party::Enemy, 6, 6);  // beside the rectangle
    auto* tree = Arrow(self);
    tree->Tick();
    const auto arrows = All<PlayEffectWithPosition>();
    ASSERT_EQ(arrows.size(), 1u);
    // The aim is at z 10, but the arrow flies only the distance of 6 in that direction.
    EXPECT_EQ(Get<PlayEffectWithPosition>(arrows[0]).targetPosition, glm::vec3(0, 0, 6)) << "flight of fighterAtkDistance";
    EXPECT_EQ(Result(tree), bt::TaskStatus::Running);
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Running) << "still waiting";
    Advance(0.3f);
    tree->Tick();
    EXPECT_EQ(Target(tree).Multiple().ToVector(), std::vector<int>{ahead});
    const auto hits = Requests();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(Get<DealDamage>(hits[0]).hitter, ahead);
    EXPECT_TRUE(shared().AddonRangedPool->Has(hits[0]));
    (void)behind;
    const auto marks = All<AddBuffMark>();
    ASSERT_EQ(marks.size(), 1u);
    // The mark goes to the shooter, not to the enemy that was hit.
    EXPECT_EQ(Get<AddBuffMark>(marks[0]).targetEntity, self);
    EXPECT_EQ(Get<AddBuffMark>(marks[0]).value, 16);
}

TEST_F(ArrowShotTest, EffectFlagAndEffectsOff) {
    const int self = Standing(Party::Player, 0, 0);
    EffectsOff();
    auto* tree = Arrow(self);
    ASSERT_EQ(Shoot(tree), bt::TaskStatus::Success);
    EXPECT_TRUE(All<PlayEffect>().empty());
    EXPECT_TRUE(All<PlayEffectWithPosition>().empty());
    EXPECT_EQ(tree->GetVariable<bt::FloatKind>("flag")->Value(), 1.0f) << "no excited effect later either";

    // Only the marks are removed. The buff of the first shot stays, which is why two are counted
    // at the end, one from each shot.
    Take<AddBuffMark>();
    // With the flag at 2 the shot answers Failure and sets no mark, but the increase is still
    // given. Failure does not mean that nothing was done.
    tree->GetVariable<bt::FloatKind>("flag")->Set(2.0f);
    EXPECT_EQ(Shoot(tree), bt::TaskStatus::Failure);
    EXPECT_TRUE(All<AddBuffMark>().empty()) << "no mark";
    EXPECT_EQ(All<AddBuffIncreaseATK>().size(), 2u) << "the buff still follows";
}

// --- Damage_100405 ------------------------------------------------------------------------

TEST_F(SkillScriptsTest, IceArrowFreezesTheTargetOrTheAreaButNeverAWorldBoss) {
    const int self = Standing(Party::Player, 0, 0);
    // The second enemy is 1 away from the first and so inside a radius of 2; the far one is almost
    // 10 away.
    const int first = Standing(Party::Enemy, 0, 5), second = Standing(Party::Enemy, 0, 6), far = Standing(Party::Enemy, 9, 9);
    // The text stops before the radius, and the caller adds the number and both closing braces:
    // "0}}" freezes a single target, "2}}" an area.
    const std::string fields = R"({"attackTarget": {"name": "t"}, "frozenDuration": {"value": 2},
        "frozenUniqueName": {"value": "ice"}, "frozenMarkValue": 2, "frozenRadius": {"value": )";
    auto* single = Tree(self, Task("Damage_100405", fields + "0}}"), kTargetVariable);
    Fill(Target(single), {first, second});
    single->Tick();
    EXPECT_EQ(Result(single), bt::TaskStatus::Success);
    EXPECT_EQ(Requests().size(), 2u) << "every member is damaged";
    auto marks = All<AddBuffMark>();
    ASSERT_EQ(marks.size(), 1u) << "only the first is frozen";
    EXPECT_EQ(Get<AddBuffMark>(marks[0]).targetEntity, first);
    EXPECT_EQ(Get<AddBuffMark>(marks[0]).uniqueName, "ice");
    EXPECT_EQ(Take<PlayEffect>(), 1u);
    Take<AddBuffMark>();
    Take<DealDamage>();

    // An area around a world boss: the boss is damaged, its neighbours frozen.
    shared().TagWorldBossPool->Add(first);
    auto* area = Tree(self, Task("Damage_100405", fields + "2}}"), kTargetVariable);
    Fill(Target(area), {first});
    area->Tick();
    // The area spreads the freezing, not the damage: the neighbour takes none.
    EXPECT_EQ(Requests().size(), 1u);
    marks = All<AddBuffMark>();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(Get<AddBuffMark>(marks[0]).targetEntity, second);
    (void)far;

    // No live target: Success with nothing written.
    Take<AddBuffMark>();
    Take<DealDamage>();
    Fill(Target(area), {});
    area->Tick();
    // Success does not tell that anything was hit.
    EXPECT_EQ(Result(area), bt::TaskStatus::Success);
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(All<AddBuffMark>().empty());
}

// --- Target search scripts ----------------------------------------------------------------

TEST_F(SkillScriptsTest, HealerChoosesTheFirstWoundedAllyAndKeepsIt) {
    const int healer = Standing(Party::Player, 0, 0);
    const int ally = Standing(Party::Player, 2, 0);
    Standing(Party::Enemy, 4, 0);
    auto* tree = Tree(healer, Task("SearchByHPRatio_100313", R"({"traceTarget": {"name": "t"}, "atkDistance": {"value": 3}})"),
                      kTargetVariable);
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Failure) << "the clocks start at the first start";
    // Searches are timed by the shared clock, so it is moved on before each tick that should
    // search again.
    Advance(1.0f);
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
    EXPECT_EQ(Target(tree).Multiple().Count(), 0u) << "nobody wounded";

    SetHP(ally, 500.0f);
    SetHP(healer, 400.0f);
    Advance(1.0f);
    tree->Tick();
    EXPECT_EQ(Target(tree).Single(), healer) << "the healer counts as an ally and comes first";

    // A live wounded target stays; a healed one stays as well.
    SetHP(healer, 1000.0f);
    Advance(1.0f);
    tree->Tick();
    EXPECT_EQ(Target(tree).Single(), healer);

    // Max HP 0 or less counts as wounded.
    Fill(Target(tree), {});
    SetHP(ally, 1000.0f);
    shared().FighterPropertyPool->Get(healer).baseHP = 0.0f;
    Advance(1.0f);
    tree->Tick();
    EXPECT_EQ(Target(tree).Single(), healer);
}

TEST_F(SkillScriptsTest, SearchRidiculeSucceedsWhileTauntedEvenWithDeadSources) {
    const int self = Standing(Party::Player, 0, 0);
    const int taunter = Standing(Party::Enemy, 3, 0);
    auto* tree = Tree(self, Task("SearchRidicule", R"({"ridiculeValue": 8, "ridiculeSourcer": {"name": "s"},
        "searchTarget": {"name": "t"}})"), R"([{"name": "t", "kind": "SharedFighter"}, {"name": "s", "kind": "SharedFighter"}])");
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Failure);

    const int buff = ecs().NewEntity();
    ecs().GetPool<BuffDataHeader>().Add(buff).sourcer = taunter;
    ecs().GetPool<BuffMarkData>().Add(buff).value = 8;
    Mark(self, 8);
    shared().BuffMarkPool->Get(self).list = IntListPool::Allocate();
    shared().BuffMarkPool->Get(self).list->push_back(buff);
    // The 77 is there to show that the search replaces the members and does not add to them.
    Fill(Target(tree), {77});
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
    EXPECT_EQ(Target(tree).Multiple().ToVector(), std::vector<int>{taunter});

    ecs().DelEntity(taunter);
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
    // The answer is still Success, but the old target has been cleared, so a user of the variable
    // must be ready for an empty one.
    EXPECT_EQ(Target(tree).Multiple().Count(), 0u);
}

TEST_F(SkillScriptsTest, SkillShotClockCountsDownAndAlwaysFails) {
    const int self = Standing(Party::Player, 0, 0);
    auto* tree = Tree(self, Task("Search_100309", R"({"checkFlag": {"name": "flag"}, "attackTarget": {"name": "a"},
        "skillTarget": {"name": "t"}, "delaySkillEventName": {"value": "shot"}, "delaySkillEventTime": {"value": 0.5}})"),
                      R"([{"name": "t", "kind": "SharedFighter"}, {"name": "a", "kind": "SharedFighter"},
                          {"name": "flag", "kind": "SharedInt", "value": 3}])");
    // No opponent: three periods use the flag up without an event.
    for (int i = 0; i < 8; ++i) {
        tree->Tick();
        EXPECT_EQ(Result(tree), bt::TaskStatus::Failure);
        Advance(0.25f);
    }
    EXPECT_EQ(tree->GetVariable<bt::IntKind>("flag")->Value(), 0);
    EXPECT_TRUE(All<SendTreeEvent>().empty());

    // With effects off the event is still asked for; the attack target becomes the skill target.
    EffectsOff();
    const int enemy = Standing(Party::Enemy, 3, 0);
    Fill(Target(tree, "a"), {enemy});
    tree->GetVariable<bt::IntKind>("flag")->Set(1);
    tree->Tick();
    // The tick that asks for the event answers Failure as well, so the status does not show
    // whether a shot was made.
    EXPECT_EQ(Result(tree), bt::TaskStatus::Failure);
    EXPECT_EQ(Target(tree).Single(), enemy);
    const auto events = All<SendTreeEvent>();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Get<SendTreeEvent>(events[0]).eventName, "shot");
    EXPECT_EQ(Get<SendTreeEvent>(events[0]).fighter, self);
    // The delay is passed on inside the request; this task does not wait for it.
    EXPECT_FLOAT_EQ(Get<SendTreeEvent>(events[0]).delayTime, 0.5f);
    EXPECT_TRUE(All<PlayEffect>().empty());
    EXPECT_EQ(tree->GetVariable<bt::IntKind>("flag")->Value(), 0);
}

}  // namespace
}  // namespace tasktest
