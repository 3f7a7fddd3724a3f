/*
 * Checks how a fighter registers interest in hits and heals, and how a later task runs a sub-tree
 * for the records that match. Register() runs the registering task, HitRecord() and HealRecord()
 * put finished records into the world, and Intervene() builds the tree that gathers them. The
 * gathering task writes a record's fields into the store variables, which reach the sub-tree by
 * name. There the probe's onRun callback copies them into seen, so a test compares whole runs.
 * Registrations must exist before the gathering tree ticks.
 */
#include <gtest/gtest.h>

#include "SubTreeFixture.h"
#include "battle/core/InterveneComponents.h"
#include "battle/tasks/subtrees/InterveneTasks.h"

namespace tasktest {
namespace {

// What one sub-tree run received through the store variables.
struct Seen {
    // Number of the run within one execution of the task, counted from 0.
    int index;
    std::string name;
    bool attack;
    bool ranged;
    int attacker;
    int hitter;
    int healer;
    float damage;
    float healing;
    // Memberwise equality lets a test compare a whole list of runs at once; the floats are
    // compared exactly, so expected values must come through unchanged.
    bool operator==(const Seen&) const = default;
};

class InterveneTasksTest : public SubTreeFixture {
protected:
    void SetUp() override {
        SubTreeFixture::SetUp();
        // The callback captures this and is replaced in every SetUp, so a run is recorded in the
        // seen list of the current test. It looks variables up by the names in kStoreVariables;
        // the two must be renamed together.
        SubTreeProbe::onRun = [this](bt::BehaviorTree& sub) {
            seen.push_back({ValueOf<bt::IntKind>(sub, "i"), ValueOf<bt::StringKind>(sub, "nm"), ValueOf<bt::BoolKind>(sub, "atk"),
                            ValueOf<bt::BoolKind>(sub, "rng"), ValueOf<SharedFighterKind>(sub, "a")->Single(),
                            ValueOf<SharedFighterKind>(sub, "h")->Single(), ValueOf<SharedFighterKind>(sub, "hl")->Single(),
                            ValueOf<bt::FloatKind>(sub, "d"), ValueOf<bt::FloatKind>(sub, "heal")});
        };
    }

    // Runs a RegisterIntervene task once for the fighter.
    void Register(int fighter, int notification, const std::string& interveneName, bool onlySelf) {
        // The JSON is joined from pieces, so interveneName goes in unescaped and must not contain
        // quotes or backslashes. eventName is the same for all registrations made here.
        auto* tree = Tree(fighter, Task("RegisterIntervene", R"({"notification": )" + std::to_string(notification) +
                                                                 R"(, "interveneName": {"value": ")" + interveneName +
                                                                 R"("}, "eventName": {"value": "heard"}, "isOnlySelf": {"value": )" +
                                                                 (onlySelf ? "true" : "false") + "}}"));
        tree->Tick();
    }
    // A resolved hit kept as an intervene record.
    int HitRecord(int attacker, int hitter, const std::string& name, float damage) {
        const int e = Hit(attacker, hitter, combattest::HitKind::Attack, 0.0f, true);
        DealDamage& hit = shared().DealDamagePool->Get(e);
        hit.name = name;
        hit.damageResult = damage;
        // Kept one below damageResult so that the two can be told apart: a record of 30 has 29
        // here, and the tests expect the sub-tree to see 30.
        hit.actualAppliedDamage = damage - 1.0f;
        ecs().GetPool<RemoveIntervene>().Add(e).keeps = 3;
        return e;
    }
    // The heal counterpart of HitRecord: a new entity with HealDamage in place of DealDamage, and
    // the same RemoveIntervene component.
    int HealRecord(int healer, int recipient, float healing) {
        const int e = ecs().NewEntity();
        HealDamage& heal = ecs().GetPool<HealDamage>().Add(e);
        heal.name = "mend";
        heal.healer = healer;
        heal.recipient = recipient;
        heal.healing = healing;
        ecs().GetPool<RemoveIntervene>().Add(e).keeps = 3;
        return e;
    }
    // The fighter's tree with an ExecuteBehaviourIntervene of that kind; storeDamage may be
    // replaced (a constant, say).
    bt::BehaviorTree* Intervene(int fighter, int notification, const std::string& interveneName = "",
                                const std::string& storeDamage = R"({"name": "d"})") {
        // Every store field is bound by name to a variable of kStoreVariables, except storeDamage,
        // which the caller may replace. synchronizeVariables is on because the probe reads its
        // values from the sub-tree's own variables.
        const std::string fields = std::string(R"({"behavior": )") + kSubTree + R"(, "synchronizeVariables": {"value": true},
            "notification": )" + std::to_string(notification) + R"(, "interveneName": {"value": ")" + interveneName + R"("},
            "storeIndex": {"name": "i"}, "storeName": {"name": "nm"}, "storeHasAttack": {"name": "atk"},
            "storeHasRanged": {"name": "rng"}, "storeAttacker": {"name": "a"}, "storeHitter": {"name": "h"},
            "storeHealer": {"name": "hl"}, "storeDamage": )" + storeDamage + R"(, "storeHealing": {"name": "heal"}})";
        return TreeWithSub(fighter, Task("ExecuteBehaviourIntervene", fields), kStoreVariables);
    }
    // The starting values -1 and "unset" differ from anything a record stores, so a 0 or an empty
    // name seen later was really written by the task.
    static constexpr const char* kStoreVariables = R"([{"name": "i", "kind": "SharedInt", "value": -1},
        {"name": "nm", "kind": "SharedString", "value": "unset"}, {"name": "atk", "kind": "SharedBool"},
        {"name": "rng", "kind": "SharedBool"}, {"name": "a", "kind": "SharedFighter"}, {"name": "h", "kind": "SharedFighter"},
        {"name": "hl", "kind": "SharedFighter"}, {"name": "d", "kind": "SharedFloat", "value": -1},
        {"name": "heal", "kind": "SharedFloat", "value": -1}])";

    std::vector<Seen> seen;
};

TEST_F(InterveneTasksTest, RegisterInterveneAppendsARegistrationEntityPerRunToTheListOfItsKind) {
    const int self = Standing(Party::Player, 0, 0);
    Register(self, 0, "", true);
    Register(self, 3, "heal", false);
    Register(self, 0, "burn", true);
    Register(self, 0, "", false);
    // A registration is an entity of its own, so an unchanged count of live entities shows that
    // the unknown kind 7 made none.
    const int entities = ecs().GetAliveEntitiesCount();
    Register(self, 7, "", true);  // no such kind: nothing
    EXPECT_EQ(ecs().GetAliveEntitiesCount(), entities);

    // Three of the four runs above used kind 0 and land in this list in the order they ran; the
    // run with kind 3 has its own list and component.
    const IntList& deal = *ecs().GetPool<RegisterDealDamage>().Get(self).registerDataList;
    ASSERT_EQ(deal.size(), 3u);
    EXPECT_LT(deal[0], deal[1]);
    EXPECT_EQ(ecs().GetPool<RegisterDealDamageData>().Get(deal[1]).interveneName, "burn");
    EXPECT_FALSE(ecs().GetPool<RegisterDealDamageData>().Get(deal[2]).isOnlySelf);
    const IntList& heal = *ecs().GetPool<RegisterAcceptHeal>().Get(self).registerDataList;
    ASSERT_EQ(heal.size(), 1u);
    const auto& data = ecs().GetPool<RegisterAcceptHealData>().Get(heal[0]);
    EXPECT_EQ(data.interveneName, "heal");
    EXPECT_EQ(data.eventName, "heard");
    // Kind 1 has not been registered yet, so its component must be absent; the default check below
    // is what adds it.
    EXPECT_FALSE(ecs().GetPool<RegisterAcceptDamage>().Has(self));

    auto* byDefault = Tree(self, Task("RegisterIntervene", R"({"notification": 1})"));
    byDefault->Tick();
    const IntList& accept = *ecs().GetPool<RegisterAcceptDamage>().Get(self).registerDataList;
    EXPECT_TRUE(ecs().GetPool<RegisterAcceptDamageData>().Get(accept[0]).isOnlySelf) << "only-self by default";
}

TEST_F(InterveneTasksTest, EachMatchingRegistrationGivesTheRecordOneRunWithItsStoredFields) {
    const int self = Standing(Party::Player, 0, 0);
    const int enemy = Standing(Party::Enemy, 1, 0);
    Register(self, 1, "", true);
    Register(self, 1, "", true);
    HitRecord(enemy, self, "slash", 30.0f);
    HitRecord(self, enemy, "other way", 5.0f);  // self is not its hitter
    auto* tree = Intervene(self, 1);
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
    // For a hit the healer field holds the attacker too, and healing is 0. The damage is
    // damageResult, 30, and not the applied 29.
    const Seen hit{0, "slash", true, true, enemy, self, enemy, 30.0f, 0.0f};
    Seen second = hit;
    // Two equal registrations match the same record, so it runs twice, with index 0 and then 1.
    second.index = 1;
    EXPECT_EQ(seen, (std::vector<Seen>{hit, second}));
    EXPECT_EQ(ValueOf<bt::IntKind>(*tree, "i"), 1) << "copied back";
}

TEST_F(InterveneTasksTest, GatheringFollowsTheRegistrationsNamesAndOnlySelf) {
    const int self = Standing(Party::Player, 0, 0);
    const int a = Standing(Party::Enemy, 1, 0);
    const int b = Standing(Party::Player, 2, 0);
    struct Case {
        const char* what;
        const char* registered;
        bool onlySelf;
        const char* wanted;
        std::size_t runs;
    };
    // The record is always named "slash" and is dealt by another fighter. "burn" still matches in
    // the third case because the wanted name is compared with the registration's name and not with
    // the record's.
    const Case cases[] = {
        {"any fighters' hits", "", false, "", 1},
        {"only its own hits", "", true, "", 0},
        {"the registration's name, not the request's, is matched", "burn", false, "burn", 1},
        {"another name", "burn", false, "freeze", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Registrations add up in a list, so the previous case's list is dropped first; otherwise
        // an earlier registration for any fighter would also match here.
        ecs().GetPool<RegisterDealDamage>().Del(self);
        Register(self, 0, c.registered, c.onlySelf);
        seen.clear();
        const int record = HitRecord(a, b, "slash", 10.0f);
        auto* tree = Intervene(self, 0, c.wanted);
        tree->Tick();
        EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
        EXPECT_EQ(seen.size(), c.runs);
        // A record left alive would be gathered again by the next case and raise its number of
        // runs.
        ecs().DelEntity(record);
    }
}

TEST_F(InterveneTasksTest, AHealRecordStoresTheHealerTwiceAndNoDamage) {
    const int self = Standing(Party::Player, 0, 0);
    const int ally = Standing(Party::Player, 1, 0);
    Register(self, 2, "", true);
    const int heal = HealRecord(self, ally, 12.0f);
    HitRecord(self, ally, "", 9.0f);  // damage: another filter

    auto* tree = Intervene(self, 2);
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
    // The healer fills both the attacker and the healer field and the recipient fills the hitter
    // field. Damage is 0 and not the starting -1, so the task writes it even for a heal.
    EXPECT_EQ(seen, (std::vector<Seen>{{0, "mend", false, false, self, ally, self, 0.0f, 12.0f}}));

    // Only damage records for a heal kind: nothing runs.
    seen.clear();
    Register(self, 3, "", false);
    // With the heal record gone, the hit made above is the one record left, and a heal kind must
    // not pick it up.
    ecs().DelEntity(heal);
    auto* accept = Intervene(self, 3);
    accept->Tick();
    EXPECT_EQ(Result(accept), bt::TaskStatus::Success);
    EXPECT_TRUE(seen.empty());
}

TEST_F(InterveneTasksTest, UnboundStoresAreLeftAloneAndANamelessRequestStoresTheEmptyName) {
    const int self = Standing(Party::Player, 0, 0);
    const int enemy = Standing(Party::Enemy, 1, 0);
    Register(self, 1, "", true);
    HitRecord(enemy, self, "", 8.0f);
    auto* tree = Intervene(self, 1, "", R"({"value": 3})");
    std::vector<std::string> names;
    bool damageHandedOver = true;
    // Replaces the recording callback from SetUp, which reads "d"; that variable does not reach
    // the sub-tree when storeDamage is a constant. As a result seen stays empty in this test.
    SubTreeProbe::onRun = [&](bt::BehaviorTree& sub) {
        names.push_back(ValueOf<bt::StringKind>(sub, "nm"));
        damageHandedOver = sub.GetVariable("d") != nullptr;
    };
    tree->Tick();
    EXPECT_EQ(names, std::vector<std::string>{""});
    EXPECT_FALSE(damageHandedOver) << "a constant store is not handed to the sub-tree";
    // The record's damage is 8, so a remaining 3 shows that the constant was not overwritten.
    EXPECT_EQ(tree->FindTask<ExecuteBehaviourIntervene>()->storeDamage.Value(), 3.0f);
}

TEST_F(InterveneTasksTest, AHitResolvedByTheBattleReachesTheRegisteredFightersSubTree) {
    const int self = Standing(Party::Player, 0, 0);
    const int enemy = Standing(Party::Enemy, 1, 0);
    Register(self, 1, "", true);
    auto* tree = Intervene(self, 1);
    int heard = 0;
    // The event name has to equal the eventName that Register() puts into the registration.
    tree->RegisterEvent("heard", [&](std::span<const engine::Value>) { ++heard; });
    const int request = Hit(enemy, self);
    Tick();  // the damage system resolves the hit, tells the fighter and keeps the record
    EXPECT_EQ(heard, 1);
    tree->Tick();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].attacker, enemy);
    EXPECT_EQ(seen[0].hitter, self);
    EXPECT_GT(seen[0].damage, 0.0f);
    // The request entity itself is kept as the record, so its result can still be read after the
    // battle tick and compared with what the sub-tree got.
    EXPECT_EQ(seen[0].damage, shared().DealDamagePool->Get(request).damageResult);
}

TEST_F(InterveneTasksTest, WithoutASubTreeTheRecordsStillGoBackToThePool) {
    const int self = Standing(Party::Player, 0, 0);
    const int enemy = Standing(Party::Enemy, 1, 0);
    Register(self, 1, "", true);
    HitRecord(enemy, self, "slash", 8.0f);
    auto* tree = TreeWithSub(self, Task("ExecuteBehaviourIntervene", R"({"behavior": null, "notification": 1})"));
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Failure);
    // The pool is shared by all users of the list type and may already hold lists, hence a lower
    // bound here and an exact comparison after the second run.
    const std::size_t pooled = InterveneCachesListPool::PooledCount();
    EXPECT_GE(pooled, 1u) << "the end hook gave the list back";
    tree->Tick();
    // An equal count after another run means the list taken was returned once: a lost list would
    // lower the count and a double return would raise it.
    EXPECT_EQ(InterveneCachesListPool::PooledCount(), pooled);
    EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace tasktest
