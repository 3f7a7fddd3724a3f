/*
 * Checks the tasks that narrow, test or fill sets of fighters, and some BehaviourHelper functions
 * behind such decisions. Fighters are placed with Standing, a tree is built around one task, its
 * variable is filled through Target, and after a tick either the remaining set or the task's
 * result is compared. Filters and searches write into the variable itself, so a set has to be
 * filled again before it can be reused. Positions, masks and counts are chosen so that the
 * expected outcome can be worked out by hand.
 */
#include "TaskFixture.h"

#include "platform/core/Random.h"

namespace tasktest {
namespace {

class TargetingTasksTest : public TaskFixture {};

TEST_F(TargetingTasksTest, FiltersRemoveByTheirTestAndTheReverseFlagKeepsOnlyPassingMembers) {
    const int self = Standing(Party::Player, 0, 0);
    const int hero = Standing(Party::Enemy, 1, 1, true);
    const int troop = Standing(Party::Enemy, 2, 2);
    struct Case {
        std::string task;
        std::vector<int> kept;
    };
    // Plain FilterHero drops the hero and leaves the other two; reversed, it leaves the hero
    // alone. For FilterParty, option 1 leaves the player's side and option 0 the two enemies. The
    // kept ids are listed in the order they were filled in, since the vectors are compared element
    // by element.
    const Case cases[] = {
        {Task("FilterHero", R"({"target": {"name": "t"}})"), {self, troop}},
        {Task("FilterHero", R"({"target": {"name": "t"}, "reverseFilter": {"value": true}})"), {hero}},
        {Task("FilterParty", R"({"target": {"name": "t"}, "partyOption": 1})"), {self}},
        {Task("FilterParty", R"({"target": {"name": "t"}, "partyOption": 0})"), {hero, troop}},
    };
    for (const Case& c : cases) {
        auto* tree = Tree(self, c.task, kTargetVariable);
        Fill(Target(tree), {self, hero, troop});
        tree->Tick();
        EXPECT_EQ(Target(tree).Multiple().ToVector(), c.kept) << c.task;
    }
}

TEST_F(TargetingTasksTest, BitAndLivenessTestsAsTheTablesGiveThem) {
    const int self = Standing(Party::Player, 0, 0);
    const int seven = Standing(Party::Player, 1, 0), four = Standing(Party::Player, 2, 0), none = Standing(Party::Player, 3, 0);
    shared().TagCustomPool->Add(seven).value = 7;
    shared().TagCustomPool->Add(four).value = 4;
    shared().TagSpaceCustomPool->Add(seven).mask = 2;
    // All bits of the tag value are needed: 7 & 6 = 6 passes, while 4 & 6 = 4 shares a bit but
    // lacks the other. A fighter with no tag entry fails too, so the reversed filter leaves only
    // `seven`.
    auto* tree = Tree(self, Task("FilterCustomTag", R"({"target": {"name": "t"}, "tagValue": 6, "reverseFilter": {"value": true}})"),
                      kTargetVariable);
    Fill(Target(tree), {seven, four, none});
    tree->Tick();
    EXPECT_EQ(Target(tree).Multiple().ToVector(), std::vector<int>{seven});

    // The fighter's mask is 2 and the task's is 3. Option 0 is content with the shared bit (2 & 3
    // = 2); option 1 is not, because bit 1 is missing.
    for (const auto& [option, passes] : {std::pair{0, true}, std::pair{1, false}}) {
        auto* cond = Tree(self, Task("ConditionSpaceCustom", R"({"target": {"name": "t"}, "mask": 3, "checkOption": )" +
                                                               std::to_string(option) + "}"),
                          kTargetVariable);
        Target(cond).Single(seven);
        cond->Tick();
        EXPECT_EQ(Result(cond), passes ? bt::TaskStatus::Success : bt::TaskStatus::Failure) << option;
    }

    // A dying character stays alive; a projectile is no character; -1 and a deleted id fail every gate.
    const int dying = Standing(Party::Player, 4, 0);
    ecs().GetPool<TagDying>().Add(dying);
    const int projectile = Standing(Party::Player, 5, 0);
    // Standing gives a character, so that tag has to be taken off before the entity can stand for
    // a projectile.
    shared().TagCharacterPool->Del(projectile);
    shared().TagProjectilePool->Add(projectile);
    auto* alive = Tree(self, Task("FilterAlive", R"({"target": {"name": "t"}, "reverseFilter": {"value": true}})"), kTargetVariable);
    Fill(Target(alive), {seven, dying, projectile});
    alive->Tick();
    EXPECT_EQ(Target(alive).Multiple().ToVector(), (std::vector<int>{seven, dying}));

    struct Cond {
        const char* name;
        int subject;
        bool passes;
    };
    const int gone = Standing(Party::Player, 6, 0);
    ecs().DelEntity(gone);
    // ConditionCustomTag runs with its default tag value here: the fighter without a tag entry
    // fails and the one with value 4 passes. ConditionTroop passes for the dying fighter, so dying
    // does not take the kind away.
    for (const Cond& c : {Cond{"ConditionDying", dying, true}, Cond{"ConditionProjectile", projectile, true},
                          Cond{"ConditionAlive", projectile, false}, Cond{"ConditionTroop", dying, true},
                          Cond{"ConditionTroop", -1, false}, Cond{"ConditionAlive", gone, false},
                          Cond{"ConditionCustomTag", none, false}, Cond{"ConditionCustomTag", four, true}}) {
        auto* cond = Tree(self, Task(c.name, R"({"target": {"name": "t"}})"), kTargetVariable);
        // A subject of -1 leaves the variable as created, so the condition is tested on an empty
        // set.
        if (c.subject != -1) Target(cond).Single(c.subject);
        cond->Tick();
        EXPECT_EQ(Result(cond), c.passes ? bt::TaskStatus::Success : bt::TaskStatus::Failure) << c.name << c.subject;
    }
}

TEST_F(TargetingTasksTest, DistanceTestsMeasureHitCentresLessTheRadiiAsked) {
    const int self = Standing(Party::Player, 0, 0);
    const int near = Standing(Party::Enemy, 0, 3), far = Standing(Party::Enemy, 0, 5);
    // Both hit radii are the pool's 0.4: 5 - 0.4 - 0.4 = 4.2.
    struct Case {
        std::string fields;
        int subject;
        bool passes;
    };
    // The first two rows sit exactly on the limit of 4.2: comparison 1 accepts equality,
    // comparison 0 does not. The last two share a limit of -1, which a present target passes under
    // comparison 3, while an empty set fails whatever the comparison.
    for (const Case& c : {Case{R"("comparison": 1, "distance": {"value": 4.2}, "includeSelfPushRange": true, "includeTargetPushRange": true)", far, true},
                          Case{R"("comparison": 0, "distance": {"value": 4.2}, "includeSelfPushRange": true, "includeTargetPushRange": true)", far, false},
                          Case{R"("comparison": 3, "distance": {"value": -1})", near, true},
                          Case{R"("comparison": 3, "distance": {"value": -1})", -1, false}}) {
        auto* cond = Tree(self, Task("ConditionWithDistance", R"({"target": {"name": "t"}, )" + c.fields + "}"), kTargetVariable);
        if (c.subject != -1) Target(cond).Single(c.subject);
        cond->Tick();
        EXPECT_EQ(Result(cond), c.passes ? bt::TaskStatus::Success : bt::TaskStatus::Failure) << c.fields;
    }
    // Comparison 0 with a limit of 4 is passed by `near` at 3 and not by `far`, which is 4.2 away
    // even with both radii taken off. The reverse flag keeps the passing one.
    auto* filter = Tree(self, Task("FilterWithDistance", R"({"sourceFighter": {"name": "s"}, "targets": {"name": "t"},
        "comparison": 0, "distance": {"value": 4}, "reverseFilter": {"value": true}})"),
                        R"([{"name": "t", "kind": "SharedFighter"}, {"name": "s", "kind": "SharedFighter"}])");
    Target(filter, "s").Single(self);
    Fill(Target(filter), {near, far});
    filter->Tick();
    EXPECT_EQ(Target(filter).Multiple().ToVector(), std::vector<int>{near});
    // A dead source removes nothing.
    Fill(Target(filter), {near, far});
    // The reverse flag would normally drop members that do not pass. With no source there is no
    // distance to judge by, so even `far` stays.
    Target(filter, "s").Single(-1);
    filter->Tick();
    EXPECT_EQ(Target(filter).Multiple().Count(), 2u);

    // A negative range switches the test off: in range and out of range both hold, even for a
    // target of -1.
    EXPECT_TRUE(BehaviourHelper::IsTargetInRange(&ecs(), &shared(), self, -1, -1.0f));
    EXPECT_TRUE(BehaviourHelper::IsTargetOutRange(&ecs(), &shared(), self, -1, -1.0f));
    // Only one 0.4 radius is taken off here, and the limit itself counts as in range: 2.6 passes,
    // 2.5 falls short.
    EXPECT_TRUE(BehaviourHelper::IsTargetInRange(&ecs(), &shared(), self, near, 2.6f));  // 3 - 0.4
    EXPECT_FALSE(BehaviourHelper::IsTargetInRange(&ecs(), &shared(), self, near, 2.5f));
    // NaN is not negative, so it does not switch the test off, and no distance compares as within
    // it.
    EXPECT_FALSE(BehaviourHelper::IsTargetInRange(&ecs(), &shared(), self, near, std::nanf("")));
}

TEST_F(TargetingTasksTest, RandomFiltersKeepTheDrawnCount) {
    const int self = Standing(Party::Player, 0, 0);
    // Equal bounds leave the draw a single outcome, so the count is certain while the choice of
    // members stays random.
    auto* tree = Tree(self, Task("FilterRandomCount", R"({"target": {"name": "t"}, "minInclusive": {"value": 2}, "max": {"value": 2}})"),
                      kTargetVariable);
    // Ascending ids make the order check below possible. They need not belong to fighters, as this
    // filter only counts.
    Fill(Target(tree), {10, 11, 12, 13, 14});
    tree->Tick();
    const auto kept = Target(tree).Multiple().ToVector();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_LT(kept[0], kept[1]) << "survivors keep their places";

    // Drawing 0 empties a list of three. Drawing 3 for a list of two leaves both, so a count above
    // the size neither grows the list nor fails.
    for (const auto& [keep, before, after] : {std::tuple{0, 3u, 0u}, std::tuple{3, 2u, 2u}}) {
        auto* lists = Tree(self, Task("FilterRandomIntListCount", R"({"target": {"name": "l"}, "minInclusive": {"value": )" +
                                                                      std::to_string(keep) + R"(}, "max": {"value": )" +
                                                                      std::to_string(keep) + "}}"),
                           R"([{"name": "l", "kind": "SharedIntList", "value": [1, 2, 3]}])");
        // A reference to the variable's own list: it is cut to the wanted size before the tick and
        // read again after it, so the filter has to work on this list in place.
        auto& list = *lists->GetVariable<SharedIntListKind>("l")->Value();
        list.resize(before);
        lists->Tick();
        EXPECT_EQ(list.size(), after) << keep;
    }
}

TEST_F(TargetingTasksTest, SearchesStoreWhatTheBattleSearchesFind) {
    const int self = Standing(Party::Player, 0, -20);
    const int a = Standing(Party::Enemy, 0, 10), b = Standing(Party::Enemy, 0, 30);
    // A neighbour on the own side that the search must leave out. Note that searchPartyOption 1
    // finds the enemies, whereas partyOption 1 of FilterParty left the player's side.
    Standing(Party::Player, 5, -20);
    auto* all = Tree(self, Task("SearchCharacters", R"({"searchCharacterOption": 2, "searchPartyOption": 1, "storeValue": {"name": "t"}})"),
                     kTargetVariable);
    // 99 is put in first to show that a search replaces the store's content and does not add to
    // it.
    Fill(Target(all), {99});
    all->Tick();
    EXPECT_EQ(Target(all).Multiple().ToVector(), (std::vector<int>{a, b}));

    // A store bound to no variable: Success, nothing searched.
    auto* unbound = Tree(self, Task("SearchCharacters", R"({"searchCharacterOption": 2, "searchPartyOption": 1, "storeValue": null})"));
    unbound->Tick();
    EXPECT_EQ(Result(unbound), bt::TaskStatus::Success);

    // From z = -20, `a` is 30 away and `b` 50, so the store has to shrink from both to `a`.
    auto* nearest = Tree(self, Task("SearchSpecifyCharacter", R"({"specifyTarget": 2, "storeValue": {"name": "t"}})"), kTargetVariable);
    Fill(Target(nearest), {a, b});
    nearest->Tick();
    EXPECT_EQ(Target(nearest).Multiple().ToVector(), std::vector<int>{a});

    // A circle ahead of the own fighter, turned toward the facing point behind it.
    auto* circle = Tree(self, Task("SearchCharactersInCircle", R"({"useFacing": true, "facingWithTarget": false,
        "facingPosition": {"value": [0, 0, 40]}, "facingOffset": {"value": [0, 0, 50]}, "radius": {"value": 3},
        "searchCharacterOption": 2, "searchPartyOption": 1, "storeValue": {"name": "t"}})"), kTargetVariable);
    // The facing point lies straight along +z, so the offset is not turned and the centre is -20 +
    // 50 = 30, right on `b`. `a` is 20 from there, far outside the radius of 3.
    circle->Tick();
    EXPECT_EQ(Target(circle).Multiple().ToVector(), std::vector<int>{b});

    // Angles count from +z, so a point toward -z gives 180. Two points that differ in height alone
    // have no direction on the ground and give 0.
    EXPECT_FLOAT_EQ(BehaviourHelper::FacingAngle({0, 0, 0}, {0, 0, -3}), 180.0f);
    EXPECT_FLOAT_EQ(BehaviourHelper::FacingAngle({1, 0, 1}, {1, 5, 1}), 0.0f);
    const glm::vec3 turned = BehaviourHelper::TurnOffset({0, 0, 2}, 180.0f);
    EXPECT_NEAR(turned.z, -2.0f, 1e-5f);
    // A quarter turn takes +z to +x, which fixes the sense of rotation. Sine and cosine are not
    // exact at these angles, hence the tolerance.
    EXPECT_NEAR(BehaviourHelper::TurnOffset({0, 0, 1}, 90.0f).x, 1.0f, 1e-5f);
}

TEST_F(TargetingTasksTest, TauntOverridesTheSearchWhileItsMarkLasts) {
    const int self = Standing(Party::Player, 0, 0);
    const int taunter = Standing(Party::Enemy, 0, 5);
    auto& marks = *shared().BuffMarkPool;
    auto& headers = ecs().GetPool<BuffDataHeader>();
    auto& data = ecs().GetPool<BuffMarkData>();
    auto sourcer = SharedFighter(), search = SharedFighter();
    for (int copy = 0; copy < 2; ++copy) {  // two marks of one sourcer add it once
        const int buff = ecs().NewEntity();
        headers.Add(buff).sourcer = taunter;
        data.Add(buff).value = 8;
        // A fighter has one mark entry, so the second buff joins the list of the first. The list
        // is allocated once for the same reason; a new one would lose the buff already in it.
        BuffMark& mark = marks.Has(self) ? marks.Get(self) : marks.Add(self);
        mark.markMask = 8;
        if (!mark.list) mark.list = IntListPool::Allocate();
        mark.list->push_back(buff);
    }
    // 77 stands for an earlier search result, which the taunter must replace and not join.
    search.Value()->Single(77);
    EXPECT_TRUE(BehaviourHelper::SearchRidicule(&ecs(), &marks, &headers, &data, self, 8, sourcer, search));
    EXPECT_EQ(search.Value()->Multiple().ToVector(), std::vector<int>{taunter});
    // Mask 0 asks for no bit, so nothing matches although the fighter does carry a mark.
    EXPECT_FALSE(BehaviourHelper::HasAnyBuffMark(&ecs(), &marks, self, 0));

    // The mark ends while the taunter lives: both emptied, the search goes on.
    marks.Get(self).markMask = 0;
    // The list still holds both buffs with value 8; clearing the mask alone ends the taunt. False
    // tells the caller to search for itself.
    EXPECT_FALSE(BehaviourHelper::SearchRidicule(&ecs(), &marks, &headers, &data, self, 8, sourcer, search));
    EXPECT_EQ(search.Value()->Multiple().Count(), 0u);
    EXPECT_EQ(sourcer.Value()->Multiple().Count(), 0u);
}

}  // namespace
}  // namespace tasktest
