#include "platform/core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

TEST(EventTest, CallsListenersInOrderWithTheArguments) {
    Event<int, const std::string&> event;
    std::vector<std::string> heard;
    const int first = event.AddListener([&](int n, const std::string& s) { heard.push_back("a" + std::to_string(n) + s); });
    const int second = event.AddListener([&](int n, const std::string& s) { heard.push_back("b" + std::to_string(n) + s); });
    EXPECT_NE(first, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(event.listenerCount(), 2u);
    event.Invoke(7, "x");
    EXPECT_EQ(heard, (std::vector<std::string>{"a7x", "b7x"}));
}

TEST(EventTest, RemoveAnswersWhetherTheTokenNamedAListener) {
    Event<> event;
    int calls = 0;
    const int token = event.AddListener([&] { ++calls; });
    EXPECT_FALSE(event.RemoveListener(0));
    EXPECT_FALSE(event.RemoveListener(token + 1));
    EXPECT_TRUE(event.RemoveListener(token));
    EXPECT_FALSE(event.RemoveListener(token));
    event.Invoke();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(event.empty());
    Event<> never;
    EXPECT_FALSE(never.RemoveListener(1));
    never.Invoke();
}

TEST(EventTest, SubscriptionRemovesItsListenerWhenItGoes) {
    Event<> event;
    int calls = 0;
    {
        Subscription sub = event.Subscribe([&] { ++calls; });
        EXPECT_TRUE(sub.active());
        event.Invoke();
        Subscription moved = std::move(sub);
        EXPECT_FALSE(sub.active());
        EXPECT_TRUE(moved.active());
        event.Invoke();
    }
    event.Invoke();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(event.empty());

    Subscription reassigned = event.Subscribe([&] { calls += 10; });
    reassigned = event.Subscribe([&] { calls += 100; });  // the first listener goes
    event.Invoke();
    EXPECT_EQ(calls, 102);
    reassigned.Reset();
    EXPECT_FALSE(reassigned.active());
    EXPECT_TRUE(event.empty());
}

TEST(EventTest, SubscriptionOutlivingItsEventDoesNothing) {
    Subscription sub;
    {
        Event<> event;
        sub = event.Subscribe([] {});
        EXPECT_TRUE(sub.active());
    }
    EXPECT_FALSE(sub.active());
    sub.Reset();
}

// The one rule for changes during a call, as a table: which listeners run in the call that
// makes the change, and which in the next.
struct DuringCallCase {
    const char* name;
    // What listener 1 (of listeners 0, 1, 2) does while it runs.
    enum class Action { RemoveItself, RemoveEarlier, RemoveLater, AddOne, RemoveAll } action;
    std::string firstCall;
    std::string nextCall;
};

class EventDuringCallTest : public testing::TestWithParam<DuringCallCase> {};

TEST_P(EventDuringCallTest, FollowsTheOneRule) {
    const DuringCallCase& c = GetParam();
    Event<> event;
    std::string heard;
    int tokens[3] = {};
    bool acted = false;
    tokens[0] = event.AddListener([&] { heard += '0'; });
    tokens[1] = event.AddListener([&] {
        heard += '1';
        if (acted) return;
        acted = true;
        switch (c.action) {
            case DuringCallCase::Action::RemoveItself: event.RemoveListener(tokens[1]); break;
            case DuringCallCase::Action::RemoveEarlier: event.RemoveListener(tokens[0]); break;
            case DuringCallCase::Action::RemoveLater: event.RemoveListener(tokens[2]); break;
            case DuringCallCase::Action::AddOne: event.AddListener([&] { heard += 'n'; }); break;
            case DuringCallCase::Action::RemoveAll: event.RemoveAllListeners(); break;
        }
    });
    tokens[2] = event.AddListener([&] { heard += '2'; });
    event.Invoke();
    EXPECT_EQ(heard, c.firstCall);
    heard.clear();
    event.Invoke();
    EXPECT_EQ(heard, c.nextCall);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, EventDuringCallTest,
    testing::Values(DuringCallCase{"RemoveItself", DuringCallCase::Action::RemoveItself, "012", "02"},
                    DuringCallCase{"RemoveEarlier", DuringCallCase::Action::RemoveEarlier, "012", "12"},
                    DuringCallCase{"RemoveLater", DuringCallCase::Action::RemoveLater, "01", "01"},
                    DuringCallCase{"AddOne", DuringCallCase::Action::AddOne, "012", "012n"},
                    DuringCallCase{"RemoveAll", DuringCallCase::Action::RemoveAll, "01", ""}),
    [](const testing::TestParamInfo<DuringCallCase>& info) { return std::string(info.param.name); });

TEST(EventTest, SubscriptionResetDuringTheCallStopsALaterListener) {
    Event<> event;
    std::string heard;
    Subscription later;
    Subscription first = event.Subscribe([&] {
        heard += 'a';
        later.Reset();
    });
    later = event.Subscribe([&] { heard += 'b'; });
    event.Invoke();
    EXPECT_EQ(heard, "a");
}

TEST(EventTest, EventDestroyedByItsListenerEndsTheCallSafely) {
    auto event = std::make_unique<Event<>>();
    std::string heard;
    Subscription survivor;
    event->AddListener([&] {
        heard += 'a';
        event.reset();
    });
    survivor = event->Subscribe([&] { heard += 'b'; });
    event->Invoke();
    EXPECT_EQ(heard, "a");
    EXPECT_EQ(event, nullptr);
    EXPECT_FALSE(survivor.active());
}

TEST(EventTest, CopyHoldsTheListenersUnderTheirTokensAndMoveTakesThem) {
    Event<> event;
    std::string heard;
    const int token = event.AddListener([&] { heard += 'a'; });
    Subscription sub = event.Subscribe([&] { heard += 'b'; });
    Event<> copy = event;
    sub.Reset();  // leaves the original only
    copy.Invoke();
    EXPECT_EQ(heard, "ab");
    EXPECT_TRUE(copy.RemoveListener(token));
    EXPECT_EQ(copy.listenerCount(), 1u);
    EXPECT_EQ(event.listenerCount(), 1u);
    EXPECT_NE(copy.AddListener([] {}), token);

    Event<> assigned;
    assigned.AddListener([&] { heard += 'x'; });
    assigned = event;  // replaces its own listeners
    heard.clear();
    assigned.Invoke();
    EXPECT_EQ(heard, "a");

    heard.clear();
    Event<> moved = std::move(event);
    moved.Invoke();
    EXPECT_EQ(heard, "a");
    EXPECT_TRUE(moved.RemoveListener(token));
    EXPECT_TRUE(moved.empty());
}

TEST(EventTest, ListenersMayComeAndGoFromOtherThreads) {
    Event<int> event;
    std::atomic<int> total{0};
    const int kept = event.AddListener([&](int n) { total += n; });
    std::thread churn([&] {
        for (int i = 0; i < 200; ++i) {
            Subscription sub = event.Subscribe([&](int) {});
        }
    });
    for (int i = 0; i < 200; ++i) event.Invoke(1);
    churn.join();
    EXPECT_EQ(total.load(), 200);
    EXPECT_TRUE(event.RemoveListener(kept));
    EXPECT_TRUE(event.empty());
}

}  // namespace
}  // namespace engine
