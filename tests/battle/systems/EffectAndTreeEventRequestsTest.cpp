#include "CombatFixture.h"
#include "platform/behavior/BehaviorTree.h"

namespace combattest {
namespace {

class EffectAndTreeEventRequestsTest : public CombatFixture {
protected:
    // A request entity of its own, as a task makes it.
    SendTreeEvent& EventFor(int fighter, const std::string& name, float delay) {
        SendTreeEvent& request = ecs().GetPool<SendTreeEvent>().Add(ecs().NewEntity());
        request.fighter = fighter;
        request.eventName = name;
        request.delayTime = delay;
        return request;
    }
    int Requests() { return ecs().Filter<SendTreeEvent>().End().GetEntitiesCount(); }
};

TEST_F(EffectAndTreeEventRequestsTest, TreeEventsArriveOnceTheirDelayHasRunOut) {
    const int fighter = Fighter();
    FighterView* view = AttachListeningView(fighter);
    ListenFor(view, fighter, "now");
    ListenFor(view, fighter, "later");
    EventFor(fighter, "now", 0.0f);
    EventFor(fighter, "later", 0.25f);  // ticks of 0.1 s: the third run
    Tick();
    EXPECT_EQ(heardEvents, (std::vector<std::pair<int, std::string>>{{fighter, "now"}}));
    Tick();
    EXPECT_EQ(heardEvents.size(), 1u);
    Tick();
    EXPECT_EQ(heardEvents, (std::vector<std::pair<int, std::string>>{{fighter, "now"}, {fighter, "later"}}));
    EXPECT_EQ(Requests(), 0);
}

TEST_F(EffectAndTreeEventRequestsTest, ArgumentsFollowTheBareEventAndDyingFightersStillHear) {
    const int fighter = Fighter();
    FighterView* view = AttachListeningView(fighter);
    ecs().GetPool<TagDying>().Add(fighter);
    std::vector<std::size_t> argumentCounts;
    std::vector<engine::Value> arguments;
    view->GetBehaviorTree()->RegisterEvent("hit", [&](std::span<const engine::Value> values) {
        argumentCounts.push_back(values.size());
        arguments.assign(values.begin(), values.end());
    });
    SendTreeEvent& request = EventFor(fighter, "hit", 0.0f);
    request.eventArg1 = engine::Value(7);
    request.eventArg2 = engine::Value(std::string("two"));
    Tick();
    EXPECT_EQ(argumentCounts, (std::vector<std::size_t>{0, 2}));
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_EQ(arguments[0], engine::Value(7));
    EXPECT_EQ(arguments[1], engine::Value(std::string("two")));
}

TEST_F(EffectAndTreeEventRequestsTest, EventsForFightersThatAreGoneAreDroppedUnsent) {
    const int fighter = Fighter();
    FighterView* view = AttachListeningView(fighter);
    ListenFor(view, fighter, "late");
    EventFor(fighter, "late", 1.0f);
    EventFor(-1, "nobody", 0.0f);
    const int plain = ecs().NewEntity();
    ecs().GetPool<AttackInterval>().Add(plain);
    EventFor(plain, "not a fighter", 0.0f);
    Tick();
    EXPECT_EQ(Requests(), 1);
    ecs().DelEntity(fighter);
    Tick();
    EXPECT_EQ(Requests(), 0);
    EXPECT_TRUE(heardEvents.empty());
}

TEST_F(EffectAndTreeEventRequestsTest, AStopForAnIdThatIsNotKeptIsOnlyConsumed) {
    const int request = ecs().NewEntity();
    ecs().GetPool<StopEffect>().Add(request).effectId = 12;
    Tick();
    EXPECT_FALSE(ecs().IsAlive(request));
    EXPECT_TRUE(shared().loopEffectLookUps.empty());
}

}  // namespace
}  // namespace combattest
