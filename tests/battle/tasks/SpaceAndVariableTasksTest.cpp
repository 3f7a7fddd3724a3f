/*
 * Checks the small tasks that put fighters into or out of phase spaces, set custom masks and tags,
 * and copy, clear or count tree variables. Each step builds a tree with a single task, fills its
 * variables where needed, ticks it, and then reads the component pools or the variables. The pools
 * belong to the whole test, so what one tree changes is the starting state of the next; the
 * variables belong to their own tree.
 */
#include "ValueTaskFixture.h"

namespace tasktest {
namespace {

class SpaceAndVariableTasksTest : public ValueTaskFixture {
protected:
    // Being in a space is nothing more than having its tag component.
    bool HasCombat(int e) { return shared().TagSpaceCombatPool->Has(e); }
    bool HasAffect(int e) { return shared().TagSpaceAffectPool->Has(e); }
    // What an enemy's search of its opponents in the space finds.
    std::vector<int> FoundBy(int searcher, int space) {
        // A fresh tree for each call, so no result of an earlier search is left in the target.
        auto* search = Tree(searcher, Task("SearchCharacters", R"({"searchCharacterOption": 2, "searchPartyOption": 1,
            "searchPhaseSpace": )" + std::to_string(space) + R"(, "storeValue": {"name": "t"}})"), kTargetVariable);
        search->Tick();
        return Target(search).Multiple().ToVector();
    }
};

TEST_F(SpaceAndVariableTasksTest, AFighterOutOfBothPhaseSpacesIsFoundByNoSearchUntilItIsBack) {
    const int self = Standing(Party::Player, 0, 0);
    const int enemy = Standing(Party::Enemy, 0, 5);
    auto* out = Tree(self, Task("SetPhaseSpace", R"({"combatSpace": false, "affectSpace": false})"));
    out->Tick();
    EXPECT_EQ(Result(out), bt::TaskStatus::Success);
    EXPECT_FALSE(HasCombat(self));
    EXPECT_FALSE(HasAffect(self));
    for (int space : {0, 1, 2}) EXPECT_TRUE(FoundBy(enemy, space).empty()) << space;

    // The combat space is not mentioned here, yet the fighter returns to it: a field left out
    // counts as true.
    auto* back = Tree(self, Task("SetPhaseSpace", R"({"affectSpace": true})"));
    back->Tick();
    back->Tick();  // already present: nothing changes
    EXPECT_TRUE(HasCombat(self));
    EXPECT_TRUE(HasAffect(self));
    EXPECT_EQ(FoundBy(enemy, 0), std::vector<int>{self});
}

TEST_F(SpaceAndVariableTasksTest, TheWithTwinChangesEveryMemberAliveOrDyingAndPassesOverGoneIds) {
    const int self = Standing(Party::Player, 0, 0);
    const int dying = Standing(Party::Player, 1, 0), other = Standing(Party::Player, 2, 0);
    const int gone = Standing(Party::Player, 3, 0);
    ecs().GetPool<TagDying>().Add(dying);
    ecs().DelEntity(gone);
    auto* with = Tree(self, Task("SetPhaseSpaceWith", R"({"isTargetSelf": {"value": false}, "target": {"name": "t"},
        "combatSpace": false})"), kTargetVariable);
    // The dead id and the -1 stand before the last live member, so a loop that stopped at them
    // would leave that one unchanged.
    Fill(Target(with), {dying, gone, -1, other});
    with->Tick();
    EXPECT_EQ(Result(with), bt::TaskStatus::Success);
    EXPECT_FALSE(HasCombat(dying));
    EXPECT_FALSE(HasCombat(other));
    EXPECT_TRUE(HasAffect(other));
    EXPECT_TRUE(HasCombat(self)) << "the own fighter is no member";
    // Passing over a dead id must not bring its entity back either.
    EXPECT_FALSE(ecs().IsAlive(gone));
    EXPECT_EQ(Target(with).Multiple().ToVector(), (std::vector<int>{dying, gone, -1, other})) << "the target is not touched";
}

TEST_F(SpaceAndVariableTasksTest, CustomMasksAndTagsAreReplacedAndZeroTakesThemAway) {
    const int self = Standing(Party::Player, 0, 0);
    const int member = Standing(Party::Player, 1, 0), bare = Standing(Party::Player, 2, 0);
    // Bit 2 is not part of 5, so merging the masks would give 7 where replacing gives 5.
    shared().TagSpaceCustomPool->Add(self).mask = 2;
    auto* five = Tree(self, Task("SetCustomSpace", R"({"mask": 5})"));
    five->Tick();
    EXPECT_EQ(shared().TagSpaceCustomPool->Get(self).mask, 5) << "the new mask replaces the old bits";

    auto* zero = Tree(self, Task("SetCustomSpace", R"({"mask": 0})"));
    zero->Tick();
    // Zero removes the component instead of storing an empty mask.
    EXPECT_FALSE(shared().TagSpaceCustomPool->Has(self));
    auto* condition = Tree(self, Task("ConditionSpaceCustom", R"({"target": {"name": "t"}, "mask": 5})"), kTargetVariable);
    Target(condition).Single(self);
    condition->Tick();
    // A fighter without the component fails the condition; it need not have one to be tested.
    EXPECT_EQ(Result(condition), bt::TaskStatus::Failure);

    auto* members = Tree(self, Task("SetCustomSpace", R"({"isTargetSelf": {"value": false}, "target": {"name": "t"}, "mask": 3})"),
                         kTargetVariable);
    // The second id belongs to none of the fighters made here and is passed over.
    Fill(Target(members), {member, 4000});
    members->Tick();
    EXPECT_EQ(shared().TagSpaceCustomPool->Get(member).mask, 3);
    EXPECT_FALSE(shared().TagSpaceCustomPool->Has(self));

    // Tags: the own fighter changes only as a member; 0 on members without the tag changes nothing.
    auto* tag = Tree(self, Task("SetCustomTag", R"({"targets": {"name": "t"}, "tagValue": 6})"), kTargetVariable);
    Fill(Target(tag), {member, -1});
    tag->Tick();
    EXPECT_EQ(shared().TagCustomPool->Get(member).value, 6);
    EXPECT_FALSE(shared().TagCustomPool->Has(self));
    auto* untag = Tree(self, Task("SetCustomTag", R"({"targets": {"name": "t"}, "tagValue": 0})"), kTargetVariable);
    // The first member never had a tag, and the second got 6 from the tree above; both end without
    // one.
    Fill(Target(untag), {bare, member});
    untag->Tick();
    EXPECT_EQ(Result(untag), bt::TaskStatus::Success);
    EXPECT_FALSE(shared().TagCustomPool->Has(bare));
    EXPECT_FALSE(shared().TagCustomPool->Has(member));
    EXPECT_TRUE(ecs().IsAlive(bare));
}

TEST_F(SpaceAndVariableTasksTest, VariableTasksClearCopyAndCount) {
    const int self = Standing(Party::Player, 0, 0);
    auto* copy = StoreTree(self, "SetSharedFighter", R"({"targetValue": {"name": "t"}, "targetVariable": {"name": "u"}})");
    Fill(Target(copy), {7, 3, 9});
    // The old member 1 has to vanish: the copy replaces the list and keeps the order of the
    // source.
    Fill(Target(copy, "u"), {1});
    copy->Tick();
    EXPECT_EQ(Target(copy, "u").Multiple().ToVector(), (std::vector<int>{7, 3, 9}));
    // Changes the source after the copy. If both variables shared one list, the copy would shrink
    // to two as well.
    Target(copy).Multiple().Remove(3);
    EXPECT_EQ(Target(copy, "u").Multiple().Count(), 3u) << "each variable keeps its own target";

    // Source and destination are the same variable here. The destination is emptied first, so
    // nothing is left to copy and 7 and 3 are lost.
    auto* same = StoreTree(self, "SetSharedFighter", R"({"targetValue": {"name": "t"}, "targetVariable": {"name": "t"}})");
    Fill(Target(same), {7, 3});
    same->Tick();
    EXPECT_TRUE(Target(same).Multiple().Empty()) << "emptied before the copy";

    auto* count = StoreTree(self, "GetSharedFighterCount", R"({"target": {"name": "t"}, "storeValue": {"name": "i"}})");
    count->Tick();
    EXPECT_EQ(Int(count), 0);
    Fill(Target(count), {4, 5});
    count->Tick();
    EXPECT_EQ(Int(count), 2);
    auto* clear = StoreTree(self, "ClearSharedFighter", R"({"targetVariable": {"name": "t"}})");
    Fill(Target(clear), {4, 5});
    clear->Tick();
    EXPECT_TRUE(Target(clear).Multiple().Empty());

    auto* list = Tree(self, Task("GetSharedIntListCount", R"({"list": {"name": "l"}, "storeValue": {"name": "i"}})"),
                      R"([{"name": "l", "kind": "SharedIntList"}, {"name": "i", "kind": "SharedInt", "value": -7}])");
    // The variable starts at -7, so the 0 must have been written by the task and is not a
    // leftover.
    list->Tick();
    EXPECT_EQ(Int(list), 0) << "a variable holding no list counts 0";
    // The repeated 1 is counted twice: the result is the length of the list, not the number of
    // different values.
    list->GetVariable<SharedIntListKind>("l")->Set(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1, 1, 2}));
    list->Tick();
    EXPECT_EQ(Int(list), 3);

    auto* mark = StoreTree(self, "GetBuffMarkValue", R"({"markValue": 384, "storeValue": {"name": "i"}})");
    mark->Tick();
    // The mark value from the task's own field is stored unchanged; no fighter needs to carry the
    // mark.
    EXPECT_EQ(Int(mark), 384);
}

}  // namespace
}  // namespace tasktest
