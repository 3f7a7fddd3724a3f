/*
 * Tests the tasks that take fighters or death notes out of the battle, or change what their going
 * reports. The work has two stages: tree->Tick() runs the task, which just leaves a request entity
 * or a tag, and the fixture's Tick() lets the battle systems act on it. Tests look at the world
 * between the two stages and again after the second. The listener's troopsKilled list and the
 * number of DeathNote entities tell a silent removal from an ordinary death.
 */
#include "TaskFixture.h"

namespace tasktest {
namespace {

class FighterRemovalTasksTest : public TaskFixture {
protected:
    // A note is an entity of its own, so the count is independent of whether the fighter it
    // describes still exists.
    int DeathNoteCount() { return ecs().Filter<DeathNote>().End().GetEntitiesCount(); }
    int RemovalRequests() { return ecs().Filter<RemoveFighter>().End().GetEntitiesCount(); }
    bool Removed(int fighter) { return !BattleHelper::IsEntityFighterAndAlive(ecs(), fighter); }
    // A bare note with default values is enough here, as these tests delete notes and never
    // rebuild a fighter from one.
    int Note() {
        const int e = ecs().NewEntity();
        shared().DeathNotePool->Add(e);
        return e;
    }
    // A tree of the self fighter running one task over the variable "t".
    bt::BehaviorTree* Over(int self, const std::string& task, const std::string& field = "targets") {
        // The field name is a parameter because RemoveFighter calls its set "target" while the
        // other tasks run through here use "targets".
        return Tree(self, Task(task, R"({")" + field + R"(": {"name": "t"}})"), kTargetVariable);
    }
};

TEST_F(FighterRemovalTasksTest, RemoveFighterRemovesEachLiveFighterInTheSameTickWithoutNoteOrReport) {
    const int self = Standing(Party::Player, 0, 0);
    const int a = Standing(Party::Enemy, 0, 2), b = Standing(Party::Enemy, 0, 3), c = Standing(Party::Enemy, 0, 4);
    // With a ticket, an ordinary death would be reported to the listener. That makes the empty
    // troopsKilled below meaningful.
    for (int f : {a, b, c}) shared().TicketKillCountPool->Add(f);
    const int gone = Standing(Party::Enemy, 0, 5);
    ecs().DelEntity(gone);
    auto* tree = Over(self, "RemoveFighter", "target");
    // Five entries, but -1 and the deleted fighter name nobody, so three requests are expected.
    Fill(Target(tree), {a, -1, b, gone, c});
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
    EXPECT_EQ(RemovalRequests(), 3);
    EXPECT_EQ(Target(tree).Multiple().Count(), 5u) << "the target set is not changed";
    Tick();
    for (int f : {a, b, c}) EXPECT_TRUE(Removed(f)) << f;
    EXPECT_FALSE(Removed(self));
    EXPECT_EQ(DeathNoteCount(), 0);
    EXPECT_TRUE(listener->troopsKilled.empty());
    EXPECT_EQ(RemovalRequests(), 0);

    // Twice in one tick: two requests, one removal, the second dropped.
    const int d = Standing(Party::Enemy, 0, 6);
    Fill(Target(tree), {d});
    tree->Tick();
    tree->Tick();
    // Requests are not merged when they are made; the systems have to cope with the second one
    // finding its fighter gone.
    EXPECT_EQ(RemovalRequests(), 2);
    Tick();
    EXPECT_TRUE(Removed(d));
    EXPECT_EQ(RemovalRequests(), 0);
}

TEST_F(FighterRemovalTasksTest, MarkNoDeathNoteSilencesTheDeathOfATicketHolder) {
    const int self = Standing(Party::Player, 0, 0);
    const int marked = Standing(Party::Enemy, 0, 2), plain = Standing(Party::Enemy, 0, 3);
    // Both fighters hold a ticket and die the same way, so the tag is the one difference between
    // them.
    for (int f : {marked, plain}) shared().TicketKillCountPool->Add(f);
    auto* tree = Over(self, "MarkNoDeathNote");
    Fill(Target(tree), {marked});
    tree->Tick();
    // Marking a fighter that already has the tag must be harmless, since a tree may run the task
    // every tick.
    tree->Tick();
    EXPECT_TRUE(Has<TagNoDeathNote>(marked));
    EXPECT_FALSE(Has<TagNoDeathNote>(plain));
    SetHP(marked, 0.0f);
    SetHP(plain, 0.0f);
    // Dying from zero HP takes more than the one tick that a removal request needs.
    Tick(3);
    EXPECT_TRUE(Removed(marked));
    EXPECT_TRUE(Removed(plain));
    EXPECT_EQ(DeathNoteCount(), 1) << "only the unmarked fighter leaves a note";
    ASSERT_EQ(listener->troopsKilled.size(), 1u);
    EXPECT_EQ(listener->troopsKilled[0].first, plain);
}

TEST_F(FighterRemovalTasksTest, ConsumeTicketKillCountReportsALiveTicketHolderOnce) {
    const int self = Standing(Party::Player, 0, 0);
    const int ticket = Standing(Party::Enemy, 0, 2), none = Standing(Party::Enemy, 0, 3);
    shared().TicketKillCountPool->Add(ticket);
    auto* tree = Over(self, "ConsumeTicketKillCountAction");
    Fill(Target(tree), {ticket, none});
    tree->Tick();
    // The mark is a component on the fighter and not a separate entity, so a second run before the
    // systems act cannot lead to a second report.
    tree->Tick();
    EXPECT_TRUE(Has<ConsumeTicketKillCount>(ticket));
    Tick();
    ASSERT_EQ(listener->troopsKilled.size(), 1u);
    EXPECT_EQ(listener->troopsKilled[0].first, ticket);
    EXPECT_FALSE(Removed(ticket)) << "the troop lives on";
    EXPECT_FALSE(Has<ConsumeTicketKillCount>(ticket));
    EXPECT_FALSE(Has<ConsumeTicketKillCount>(none));

    // The ticket was used up by the first report, so this death finds none left and the list stays
    // at one entry.
    SetHP(ticket, 0.0f);
    Tick(3);
    EXPECT_TRUE(Removed(ticket));
    EXPECT_EQ(listener->troopsKilled.size(), 1u) << "its later death reports nothing more";
}

TEST_F(FighterRemovalTasksTest, RemoveDeathNoteActionTagsOnlyLiveNotesAndKeepsTheList) {
    const int self = Standing(Party::Player, 0, 0);
    const int fighter = Standing(Party::Enemy, 0, 2);
    const int first = Note(), second = Note();
    // Two notes mixed with entries to be skipped: a fighter, a negative id and a number far above
    // the few entities made here.
    auto list = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{first, fighter, -1, second, 4000});
    auto* tree = Tree(self, Task("RemoveDeathNoteAction", R"({"targets": {"name": "notes"}})"),
                      R"([{"name": "notes", "kind": "SharedIntList"}])");
    tree->GetVariable<SharedIntListKind>("notes")->Set(list);
    tree->Tick();
    // The second run meets notes that are already tagged and must still succeed.
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
    EXPECT_TRUE(Has<RemoveDeathNote>(first));
    EXPECT_TRUE(Has<RemoveDeathNote>(second));
    EXPECT_FALSE(Has<RemoveDeathNote>(fighter));
    // The tagged notes are destroyed here, not by the task.
    Tick();
    EXPECT_FALSE(ecs().IsAlive(first));
    EXPECT_FALSE(ecs().IsAlive(second));
    EXPECT_FALSE(Removed(fighter));
    // Unlike a deleting ResurrectCharacters run, this task leaves the list alone, so its later
    // readers have to expect ids of dead notes.
    EXPECT_EQ(list->size(), 5u) << "the list keeps the ids of the destroyed notes";
}

}  // namespace
}  // namespace tasktest
