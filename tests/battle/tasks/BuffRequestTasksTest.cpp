/*
 * Checks how the buff actions turn a target set and their JSON fields into request entities, and
 * for some of them what the battle systems make of those requests. The actions spread a set in
 * different ways: one request with a target list, one request per chosen kind with a list each, or
 * one request per target. Run only writes requests, and they stay until a battle tick applies them
 * or the test deletes them. Most checks therefore read the request before any battle tick.
 */
#include <algorithm>

#include "BuffTaskFixture.h"
#include "battle/tasks/BattleTaskTypes.h"
#include "battle/tasks/buffs/BuffRequestTasks.h"
#include "platform/behavior/BehaviorTreeAsset.h"
#include "platform/core/TypeRegistry.h"

namespace tasktest {
namespace {

class BuffRequestTasksTest : public BuffTaskFixture {
protected:
    // Runs the task on one target and then on two, checking the request's target naming.
    template <class Request>
    void ExpectSpreadOverTheSet(const std::string& name) {
        // One helper serves many kinds, so the name is needed to tell which of them a failed check
        // belongs to.
        SCOPED_TRACE(name);
        // Every call creates new fighters and leaves them in the battle. That does no harm,
        // because the checks look only at requests and at the ids made in this call.
        const int self = Standing(Party::Player, 0, 0);
        const int a = Standing(Party::Player, 1, 0), b = Standing(Party::Player, 2, 0);
        Run(self, Task(name, R"({"target": {"name": "t"}, "increase": {"value": 0.25}})"), {a});
        auto requests = With<Request>();
        // A failed ASSERT leaves only this helper, so the kinds after it in the calling test are
        // still checked.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(Get<Request>(requests[0]).targetEntity, a);
        EXPECT_FLOAT_EQ(Get<Request>(requests[0]).increase_inner, 0.25f);
        EXPECT_FALSE(Has<TargetEntities>(requests[0])) << "one target needs no list";
        // Without this the second round would find two requests and fail its size check.
        ecs().DelEntity(requests[0]);

        // The set is given as b before a, against the order of creation, so a list sorted by id
        // would be noticed.
        Run(self, Task(name, R"({"target": {"name": "t"}})"), {b, a});
        requests = With<Request>();
        ASSERT_EQ(requests.size(), 1u) << "one request for the whole set";
        // A request for several targets names itself as its target, and the fighters are found in
        // the list component on the same entity.
        EXPECT_EQ(Get<Request>(requests[0]).targetEntity, requests[0]);
        EXPECT_EQ(ListOf(requests[0]), (std::vector<int>{b, a})) << "the list follows the set order";
        ecs().DelEntity(requests[0]);
    }
};

TEST_F(BuffRequestTasksTest, EveryValueBuffActionWritesOneRequestForTheWholeSet) {
    // Request type and task name are matched by hand. A wrong pair fails at once, because the
    // helper then finds no request of the given type.
    ExpectSpreadOverTheSet<AddBuffIncreaseATK>("AddBuffIncreaseATKAction");
    ExpectSpreadOverTheSet<AddBuffIncreaseDEF>("AddBuffIncreaseDEFAction");
    ExpectSpreadOverTheSet<AddBuffIncreaseHP>("AddBuffIncreaseHPAction");
    ExpectSpreadOverTheSet<AddBuffIncreaseMoveSpeed>("AddBuffIncreaseMoveSpeedAction");
    ExpectSpreadOverTheSet<AddBuffIncreaseAttack>("AddBuffIncreaseAttackAction");
    ExpectSpreadOverTheSet<AddBuffIncreaseAttackSpeed>("AddBuffIncreaseAttackSpeedAction");
    ExpectSpreadOverTheSet<AddBuffIncreaseAttackCritical>("AddBuffIncreaseAttackCriticalAction");
    ExpectSpreadOverTheSet<AddBuffIncreaseAttackCriticalDamage>("AddBuffIncreaseAttackCriticalDamageAction");
    ExpectSpreadOverTheSet<AddBuffIncreaseSkill>("AddBuffIncreaseSkillAction");
    ExpectSpreadOverTheSet<AddBuffIncreaseSkillCritical>("AddBuffIncreaseSkillCriticalAction");
    ExpectSpreadOverTheSet<AddBuffIncreaseSkillCriticalDamage>("AddBuffIncreaseSkillCriticalDamageAction");
    ExpectSpreadOverTheSet<AddBuffIncreaseReceiveHeal>("AddBuffIncreaseReceiveHealAction");
    ExpectSpreadOverTheSet<AddBuffIncreaseResistance>("AddBuffIncreaseResistanceAction");
    ExpectSpreadOverTheSet<AddBuffIncreaseShield>("AddBuffIncreaseShieldAction");
}

TEST_F(BuffRequestTasksTest, StatRequestCarriesDurationNameAndSignAndTheAppliersBuffEveryTarget) {
    const int self = Standing(Party::Player, 0, 0);
    const int a = Standing(Party::Player, 1, 0), b = Standing(Party::Player, 2, 0);
    // An empty set is no error for the tree: the task succeeds, so a sequence would carry on.
    auto* empty = Run(self, Task("AddBuffIncreaseATKAction", R"({"target": {"name": "t"}})"), {});
    EXPECT_EQ(Result(empty), bt::TaskStatus::Success);
    EXPECT_TRUE(With<AddBuffIncreaseATK>().empty()) << "an empty set writes nothing";

    struct Case {
        float increase;
        bool revert;
        float written;
    };
    // The switch flips the sign and does not force a negative value: 0.3 becomes -0.3, but -0.3
    // becomes 0.3. With the switch off the value passes unchanged.
    for (const Case& c : {Case{0.3f, true, -0.3f}, Case{-0.3f, true, 0.3f}, Case{0.3f, false, 0.3f}}) {
        Run(self, Task("AddBuffIncreaseATKAction", R"({"target": {"name": "t"}, "increase": {"value": )" +
                                                       std::to_string(c.increase) + R"(}, "revertToDecrease": )" +
                                                       (c.revert ? "true" : "false") + "}"),
            {a});
        const auto requests = With<AddBuffIncreaseATK>();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_FLOAT_EQ(Get<AddBuffIncreaseATK>(requests[0]).increase_inner, c.written);
        // Each round expects exactly one request, so the one just checked has to go.
        ecs().DelEntity(requests[0]);
    }

    Run(self, Task("AddBuffIncreaseATKAction", R"({"target": {"name": "t"}, "increase": {"value": 0.5},
        "duration": {"value": 3}, "uniqueName": {"value": "rage"}})"),
        {a, b});
    // Using at makes a missing request end the test with an exception and not with a read past the
    // end.
    const int r = With<AddBuffIncreaseATK>().at(0);
    EXPECT_FLOAT_EQ(Get<AddBuffIncreaseATK>(r).duration, 3.0f);
    EXPECT_EQ(Get<AddBuffIncreaseATK>(r).uniqueName, "rage");
    // From here on the applier is under test: it must follow the list to both fighters and then
    // delete the request entity.
    Tick();
    EXPECT_FALSE(ecs().IsAlive(r)) << "the applier consumes the request in the same tick";
    for (int fighter : {a, b}) EXPECT_FLOAT_EQ(Get<BuffIncreaseATK>(fighter).resultIncrease_inner, 0.5f);
    // The fighter that runs the task is not in the set, so it must not gain the buff from its own
    // action.
    EXPECT_FALSE(Has<BuffIncreaseATK>(self));
}

TEST_F(BuffRequestTasksTest, ResistanceCopiesItsTypeAndShieldItsPercentFlag) {
    const int self = Standing(Party::Player, 0, 0), a = Standing(Party::Player, 1, 0);
    Run(self, Task("AddBuffIncreaseResistanceAction", R"({"target": {"name": "t"}, "type": 6, "increase": {"value": 0.2},
        "duration": {"value": 2}, "uniqueName": {"value": "ward"}})"),
        {a});
    // The type number is handed on exactly as it stands in the JSON, 6 in and 6 out.
    const auto& resistance = Get<AddBuffIncreaseResistance>(With<AddBuffIncreaseResistance>().at(0));
    EXPECT_EQ(resistance.type, 6);
    EXPECT_FLOAT_EQ(resistance.increase_inner, 0.2f);
    EXPECT_FLOAT_EQ(resistance.duration, 2.0f);
    EXPECT_EQ(resistance.uniqueName, "ward");

    Run(self, Task("AddBuffIncreaseShieldAction", R"({"target": {"name": "t"}, "increase": {"value": 0.1},
        "useHpPercent": true, "revertToDecrease": true, "duration": {"value": 9}})"),
        {a});
    // The percent flag and the sign switch are independent of each other: 0.1 turns into -0.1
    // while the flag stays on.
    const auto& shield = Get<AddBuffIncreaseShield>(With<AddBuffIncreaseShield>().at(0));
    EXPECT_TRUE(shield.userHpPercent);
    EXPECT_FLOAT_EQ(shield.increase_inner, -0.1f);

    // Resistance has no sign switch.
    EXPECT_THROW(bt::BehaviorTreeAsset::FromJson(
                     R"({"root": )" + Task("AddBuffIncreaseResistanceAction", R"({"revertToDecrease": true})") + "}"),
                 std::exception);
}

TEST_F(BuffRequestTasksTest, DodgeSwitchesChooseTheKindOfItsOneRequest) {
    const int self = Standing(Party::Player, 0, 0);
    const int a = Standing(Party::Player, 1, 0), b = Standing(Party::Player, 2, 0);
    // Runs the dodge task with everything fixed except the two switches and the targets. The
    // revert switch is on throughout, so a probability of 0.4 arrives in the request as -0.4.
    const auto run = [&](bool attack, bool skill, std::initializer_list<int> targets) {
        Run(self, Task("AddBuffDodgeDamageAction", std::string(R"({"target": {"name": "t"}, "revertToDecrease": true,
            "dodgeProbability": {"value": 0.4}, "duration": {"value": 5}, "uniqueName": {"value": "blur"},
            "dodgeAttack": {"value": )") + (attack ? "true" : "false") +
                                                     R"(}, "dodgeSkill": {"value": )" + (skill ? "true" : "false") + "}}"),
            targets);
    };
    // The requests of these three runs are not deleted. Each combination of switches writes a
    // different kind, so their counts do not mix, but the check for no attack request has to come
    // before the run that writes one.
    run(false, true, {a});
    auto skill = With<AddBuffDodgeSkillDamage>();
    ASSERT_EQ(skill.size(), 1u);
    EXPECT_FLOAT_EQ(Get<AddBuffDodgeSkillDamage>(skill[0]).probability_inner, -0.4f);
    EXPECT_EQ(Get<AddBuffDodgeSkillDamage>(skill[0]).targetEntity, a);
    EXPECT_EQ(Get<AddBuffDodgeSkillDamage>(skill[0]).uniqueName, "blur");
    EXPECT_TRUE(With<AddBuffDodgeAttackDamage>().empty());

    run(true, true, {a, b});
    const auto both = With<AddBuffDodgeAttackAndSkillDamage>();
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(ListOf(both[0]), (std::vector<int>{a, b}));
    run(true, false, {a});
    EXPECT_EQ(With<AddBuffDodgeAttackDamage>().size(), 1u);

    // Counting all live entities catches a stray request of whatever type, where looking up the
    // three dodge kinds would miss another one.
    const int entities = ecs().GetAliveEntitiesCount();
    run(false, false, {a, b});
    EXPECT_EQ(ecs().GetAliveEntitiesCount(), entities) << "both switches off write nothing";
}

TEST(ModifierKindsTest, APairWinsAloneElseEachSwitchInOrder) {
    using K = ModifierKind;
    struct Case {
        bool a, s, m, r;
        std::vector<K> kinds;
    };
    // One of attack and skill together with one of melee and ranged forms a pair, and the first
    // pair is the whole answer: attack goes before skill and melee before ranged. So attack, melee
    // and ranged together give AttackMelee alone, and the ranged switch has no effect. Without a
    // pair each switch that is on gives its own kind, in the same order.
    const Case cases[] = {
        {true, true, false, false, {K::Attack, K::Skill}},  // the defaults
        {true, true, true, false, {K::AttackMelee}},
        {true, false, true, true, {K::AttackMelee}},
        {true, false, false, true, {K::AttackRanged}},
        {false, true, true, true, {K::SkillMelee}},
        {false, true, false, true, {K::SkillRanged}},
        {false, false, true, true, {K::Melee, K::Ranged}},
        {false, false, false, true, {K::Ranged}},
        {false, false, false, false, {}},
    };
    for (const Case& c : cases) {
        const ModifierChoice choice = ChooseModifierKinds(c.a, c.s, c.m, c.r);
        // Only the first count entries of the choice are part of the answer, so the comparison
        // stops there and ignores whatever lies behind them.
        const std::vector<K> kinds(choice.kinds.begin(), choice.kinds.begin() + choice.count);
        EXPECT_EQ(kinds, c.kinds) << c.a << c.s << c.m << c.r;
    }
}

TEST_F(BuffRequestTasksTest, ModifierActionsWriteARequestPerKindEachWithItsOwnList) {
    const int self = Standing(Party::Player, 0, 0);
    const int a = Standing(Party::Player, 1, 0), b = Standing(Party::Player, 2, 0), c = Standing(Party::Player, 3, 0);
    // No switches are given, so the defaults apply, and attack and skill without melee or ranged
    // make two separate requests.
    Run(self, Task("AddBuffIncreaseAggravationAction", R"({"target": {"name": "t"}, "increase": {"value": 0.2},
        "uniqueName": {"value": "fury"}})"),
        {a, b, c});
    const auto attack = With<AddBuffIncreaseAttackAggravation>(), skill = With<AddBuffIncreaseSkillAggravation>();
    ASSERT_EQ(attack.size(), 1u);
    ASSERT_EQ(skill.size(), 1u);
    EXPECT_NE(attack[0], skill[0]);
    for (int r : {attack[0], skill[0]}) EXPECT_EQ(ListOf(r), (std::vector<int>{a, b, c}));
    // The contents of both lists were found equal just above, so this compares the lists'
    // identity. Each request owns its list, and emptying one cannot take the targets from the
    // other.
    EXPECT_NE(Get<TargetEntities>(attack[0]).Targets, Get<TargetEntities>(skill[0]).Targets);
    // Unlike the value buffs, which name the request itself, this action leaves the target at -1
    // when a list is present.
    EXPECT_EQ(Get<AddBuffIncreaseAttackAggravation>(attack[0]).targetEntity, -1);
    EXPECT_EQ(Get<AddBuffIncreaseSkillAggravation>(skill[0]).uniqueName, "fury");
    // Both requests are applied in the same battle tick, each to its own aggregate, so every
    // fighter ends with 0.2 twice and not with a sum.
    Tick();
    for (int fighter : {a, b, c}) {
        EXPECT_FLOAT_EQ(Get<BuffIncreaseAttackAggravation>(fighter).resultIncrease_inner, 0.2f);
        EXPECT_FLOAT_EQ(Get<BuffIncreaseSkillAggravation>(fighter).resultIncrease_inner, 0.2f);
    }

    // One target: the target itself, no list; the mitigation switches are its own.
    Run(self, Task("AddBuffIncreaseMitigationAction", R"({"target": {"name": "t"}, "increase": {"value": 0.3},
        "revertToDecrease": true, "mitigateAttack": {"value": false}, "mitigateSkill": {"value": false},
        "mitigateMelee": {"value": true}, "mitigateRanged": {"value": true}})"),
        {b});
    const auto melee = With<AddBuffIncreaseMeleeMitigation>(), ranged = With<AddBuffIncreaseRangedMitigation>();
    ASSERT_EQ(melee.size(), 1u);
    ASSERT_EQ(ranged.size(), 1u);
    EXPECT_EQ(Get<AddBuffIncreaseMeleeMitigation>(melee[0]).targetEntity, b);
    EXPECT_FLOAT_EQ(Get<AddBuffIncreaseRangedMitigation>(ranged[0]).increase_inner, -0.3f);
    EXPECT_FALSE(Has<TargetEntities>(melee[0]));
    EXPECT_TRUE(With<AddBuffIncreaseAttackMitigation>().empty());
}

TEST_F(BuffRequestTasksTest, ImmuneWritesOneRequestPerTargetEvenWithoutCharges) {
    const int self = Standing(Party::Player, 0, 0);
    const int a = Standing(Party::Player, 1, 0), b = Standing(Party::Player, 2, 0), c = Standing(Party::Player, 3, 0);
    // The set order c, a, b differs from the order of creation, so the final comparison shows
    // which of the two the requests follow. A count of 0 must not keep the task from writing.
    Run(self, Task("AddBuffImmuneDamageAction", R"({"target": {"name": "t"}, "buffCount": {"value": 0},
        "duration": {"value": 4}})"),
        {c, a, b});
    // Neither immunity switch is given and both are on by default, which selects the combined kind
    // and not one request for each.
    const auto requests = With<AddBuffImmuneAttackAndSkillDamage>();
    ASSERT_EQ(requests.size(), 3u);
    std::vector<int> targets;
    for (int r : requests) {
        targets.push_back(Get<AddBuffImmuneAttackAndSkillDamage>(r).targetEntity);
        EXPECT_EQ(Get<AddBuffImmuneAttackAndSkillDamage>(r).buffCount_inner, 0);
        EXPECT_FLOAT_EQ(Get<AddBuffImmuneAttackAndSkillDamage>(r).duration, 4.0f);
        EXPECT_FALSE(Has<TargetEntities>(r));
    }
    EXPECT_EQ(targets, (std::vector<int>{c, a, b})) << "requests in set order";
    for (int r : requests) ecs().DelEntity(r);

    // Turning attack off leaves skill on by default, so the single kind is written. The charge
    // count is left out as well, to show its default.
    Run(self, Task("AddBuffImmuneDamageAction", R"({"target": {"name": "t"}, "immuneAttack": {"value": false}})"), {a});
    ASSERT_EQ(With<AddBuffImmuneSkillDamage>().size(), 1u);
    EXPECT_EQ(Get<AddBuffImmuneSkillDamage>(With<AddBuffImmuneSkillDamage>()[0]).buffCount_inner, 1) << "one charge by default";
    // Taken after the request above was written, so that only entities added by the next run could
    // change the count.
    const int entities = ecs().GetAliveEntitiesCount();
    Run(self, Task("AddBuffImmuneDamageAction", R"({"target": {"name": "t"}, "immuneAttack": {"value": false},
        "immuneSkill": {"value": false}})"),
        {a, b});
    EXPECT_EQ(ecs().GetAliveEntitiesCount(), entities);
}

TEST_F(BuffRequestTasksTest, PerTargetActionsNameTheSourceAndOnlyResistanceMarksSkipTheDead) {
    const int self = Standing(Party::Player, 0, 0);
    const int a = Standing(Party::Enemy, 1, 0), gone = Standing(Party::Enemy, 2, 0), b = Standing(Party::Enemy, 3, 0);
    // The id stays in use after the deletion, which gives the sets below a member that is no
    // longer alive.
    ecs().DelEntity(gone);
    Run(self, Task("AddResistanceBuffMarkAction", R"({"target": {"name": "t"}, "markValue": 2, "checkOption": 1,
        "duration": {"value": 6}, "uniqueName": {"value": "calm"}})"),
        {a, gone, b});
    std::vector<int> resisting;
    for (int r : With<AddResistanceBuffMark>()) {
        const auto& request = Get<AddResistanceBuffMark>(r);
        resisting.push_back(request.targetEntity);
        EXPECT_EQ(request.sourceEntity, self);
        EXPECT_EQ(request.value, 2);
        // The number 1 in the JSON field checkOption arrives as All, so reordering that enum would
        // change the meaning of stored trees.
        EXPECT_EQ(request.checkOption, BuffMarkCheckOption::All);
        EXPECT_EQ(request.uniqueName, "calm");
    }
    EXPECT_EQ(resisting, (std::vector<int>{a, b}));

    // Marks go the other way from resistance: the task does not test its members, so even the
    // deleted fighter and the id -1 get a request, and sorting those out is left to the applier.
    Run(self, Task("AddBuffMarkAction", R"({"target": {"name": "t"}, "markValue": 8})"), {a, gone, b, -1});
    std::vector<int> marked;
    for (int r : With<AddBuffMark>()) {
        marked.push_back(Get<AddBuffMark>(r).targetEntity);
        EXPECT_EQ(Get<AddBuffMark>(r).sourceEntity, self);
        EXPECT_EQ(Get<AddBuffMark>(r).value, 8);
    }
    // This check is about membership and not about order, so both lists are sorted before they are
    // compared.
    std::sort(marked.begin(), marked.end());
    std::vector<int> every{a, gone, b, -1};
    std::sort(every.begin(), every.end());
    EXPECT_EQ(marked, every) << "a mark request for every member, live or not";
    Tick();
    // The resistance requests for value 2 are still pending and go through the same battle tick.
    // They do not hold off the mark, because 2 and 8 have no bit in common.
    EXPECT_EQ(Get<BuffMark>(a).markMask, 8);
    EXPECT_TRUE(With<AddBuffMark>().empty()) << "requests on dead targets are dropped too";
}

TEST_F(BuffRequestTasksTest, PerTargetActionsCopyTheirOwnFields) {
    const int self = Standing(Party::Player, 0, 0), a = Standing(Party::Player, 1, 0);
    // The stack task takes a name for the stack in stackName, which is a field apart from the
    // uniqueName of other buffs.
    Run(self, Task("AddBuffStackAction", R"({"target": {"name": "t"}, "stackName": {"value": "charge"},
        "stackValue": {"value": 2.5}, "duration": {"value": 1}})"),
        {a});
    const auto& stack = Get<AddBuffStack>(With<AddBuffStack>().at(0));
    EXPECT_EQ(stack.targetEntity, a);
    EXPECT_EQ(stack.stackName, "charge");
    EXPECT_FLOAT_EQ(stack.stackValue, 2.5f);
    EXPECT_FLOAT_EQ(stack.duration, 1.0f);

    // The upper and lower limits get different numbers in every pair, 1 and 4, 0.1 and 0.2, 5 and
    // 1, so a field copied to the wrong side would show.
    Run(self, Task("AddBuffDamageClampAction", R"({"target": {"name": "t"}, "useVariableMax": {"value": true},
        "variableMax": 1, "multiplierMax": {"value": 0.1}, "constantMax": {"value": 5}, "useVariableMin": {"value": true},
        "variableMin": 4, "multiplierMin": {"value": 0.2}, "constantMin": {"value": 1}, "uniqueName": {"value": "cap"}})"),
        {a});
    const auto& clamp = Get<AddBuffDamageClamp>(With<AddBuffDamageClamp>().at(0));
    EXPECT_EQ(clamp.sourceEntity, self);
    EXPECT_TRUE(clamp.useVariableMax);
    // Option 1 must arrive as MaxHP and option 4, further down, as CurrentATK. Trees store these
    // as plain numbers, so the enum order is part of their format.
    EXPECT_EQ(clamp.variableMax, VariableOption::MaxHP);
    EXPECT_FLOAT_EQ(clamp.multiplierMax, 0.1f);
    EXPECT_FLOAT_EQ(clamp.constantMax, 5.0f);
    EXPECT_TRUE(clamp.useVariableMin);
    EXPECT_EQ(clamp.variableMin, VariableOption::CurrentATK);
    EXPECT_FLOAT_EQ(clamp.multiplierMin, 0.2f);
    EXPECT_FLOAT_EQ(clamp.constantMin, 1.0f);
    EXPECT_EQ(clamp.uniqueName, "cap");

    Run(self, Task("AddBuffSheetSkillAction", R"({"target": {"name": "t"}, "skillOption": 2, "rowkey": {"value": "cooldown"},
        "increase": {"value": 0.5}, "revertToDecrease": true})"),
        {a});
    const auto& sheet = Get<AddBuffSheetSkill>(With<AddBuffSheetSkill>().at(0));
    // The option counts from zero, so 2 means the third skill.
    EXPECT_EQ(sheet.skillOption, SkillOption::Skill03);
    EXPECT_EQ(sheet.rowkey, "cooldown");
    // This action has the sign switch too, which turns 0.5 into -0.5.
    EXPECT_FLOAT_EQ(sheet.increase_inner, -0.5f);

    Run(self, Task("AddBuffDamageThresholdGuardAction", R"({"target": {"name": "t"}, "damageThreshold": {"value": 300},
        "resetProgress": {"value": true}, "duration": {"value": 2}})"),
        {a});
    const auto& guard = Get<AddBuffDamageThresholdGuard>(With<AddBuffDamageThresholdGuard>().at(0));
    EXPECT_EQ(guard.sourceEntity, self);
    EXPECT_FLOAT_EQ(guard.damageThreshold, 300.0f);
    EXPECT_TRUE(guard.resetProgress);

    Run(self, Task("AddBuffLockHPAction", R"({"target": {"name": "t"}, "minimumHP": {"value": 1}})"), {a});
    EXPECT_FLOAT_EQ(Get<AddBuffLockHP>(With<AddBuffLockHP>().at(0)).minimumHP, 1.0f);
    // The value is passed on whole, as one number, without being split into single types or
    // requests.
    Run(self, Task("AddBuffInjuryInvalidAction", R"({"target": {"name": "t"}, "typeValue": 768})"), {a});
    EXPECT_EQ(Get<AddBuffInjuryInvalid>(With<AddBuffInjuryInvalid>().at(0)).value, 768);
    Run(self, Task("AddBuffDamageClampInvalidAction", R"({"target": {"name": "t"}})"), {a});
    EXPECT_EQ(Get<AddBuffDamageClampInvalid>(With<AddBuffDamageClampInvalid>().at(0)).sourceEntity, self);
}

TEST(BuffRequestTaskAssetTest, EveryBuffActionLoadsAndOnlyNamedKindsTakeAUniqueName) {
    // This test has no fixture, so it registers the task types itself. The loader has to find each
    // type by name.
    RegisterBattleTaskTypes();
    // The list is kept by hand, so a new buff action is covered only once its name is added here.
    const char* names[] = {
        "AddBuffIncreaseATKAction", "AddBuffIncreaseDEFAction", "AddBuffIncreaseHPAction", "AddBuffIncreaseResistanceAction",
        "AddBuffIncreaseShieldAction", "AddBuffIncreaseMoveSpeedAction", "AddBuffIncreaseAttackAction",
        "AddBuffIncreaseAttackSpeedAction", "AddBuffIncreaseAttackCriticalAction", "AddBuffIncreaseAttackCriticalDamageAction",
        "AddBuffIncreaseSkillAction", "AddBuffIncreaseSkillCriticalAction", "AddBuffIncreaseSkillCriticalDamageAction",
        "AddBuffIncreaseReceiveHealAction", "AddBuffIncreaseMitigationAction", "AddBuffIncreaseAggravationAction",
        "AddBuffDodgeDamageAction", "AddBuffImmuneDamageAction", "AddBuffDamageClampAction", "AddBuffDamageClampInvalidAction",
        "AddBuffLockHPAction", "AddBuffDamageThresholdGuardAction", "AddBuffInjuryInvalidAction", "AddBuffMarkAction",
        "AddResistanceBuffMarkAction", "AddBuffStackAction", "AddBuffSheetSkillAction"};
    for (const char* name : names) {
        // These two actions declare no uniqueName, and the loader throws on a field the task does
        // not know. An action that gains or loses the field has to be moved across this condition.
        const bool named = std::string(name) != "AddBuffStackAction" && std::string(name) != "AddBuffDamageThresholdGuardAction";
        // The tree is only loaded and never ticked, so the task needs no target, fighter or
        // battle.
        const std::string tree = R"({"root": )" + Task(name, R"({"uniqueName": {"value": "n"}})") + "}";
        if (named) {
            EXPECT_NO_THROW(bt::BehaviorTreeAsset::FromJson(tree)) << name;
        } else {
            EXPECT_THROW(bt::BehaviorTreeAsset::FromJson(tree), std::exception) << name;
        }
    }
}

}  // namespace
}  // namespace tasktest
