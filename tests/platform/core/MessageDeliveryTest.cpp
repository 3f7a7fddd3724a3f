/*
 * Tests string messages sent to a method of a named scene object. Post may be called from another
 * thread and reaches the receiver during MainThreadQueue::Drain, while Deliver returns false when
 * nothing takes the message. The receiver exposes OnSdkCallback by name through its Reflect, and
 * SetUp registers that type before the tests create it.
 */
#include "platform/core/MessageDelivery.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "CoreTestSupport.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/TypeRegistry.h"

using namespace engine;

namespace {
class CallbackReceiver : public Behaviour {
public:
    std::vector<std::string> received;
    static void Reflect(TypeBuilder<CallbackReceiver>& b) {
        b.Name("Tests.CallbackReceiver").Method("OnSdkCallback", [](CallbackReceiver& self, std::span<const Value> args) {
            // The message arrives as the first argument; the callback has no result, so it returns
            // a default Value.
            self.received.push_back(args[0].AsString());
            return Value();
        });
    }
};
}  // namespace

class MessageDeliveryTest : public coretest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Drain runs jobs only on the main thread, so the test's own thread has to be named as it.
        MainThreadQueue::SetMainThread();
        TypeRegistry::BuiltIn().Register<CallbackReceiver>();
    }
};

TEST_F(MessageDeliveryTest, PostsFromAnyThreadArriveOnTheMainThreadInOrder) {
    auto* receiver = GameObject::Create("VQAnalytics")->AddComponent<CallbackReceiver>();
    std::thread([] {
        MessageDelivery::Post("VQAnalytics", "OnSdkCallback", "first");
        MessageDelivery::Post("VQAnalytics", "OnSdkCallback", "second");
    }).join();
    EXPECT_TRUE(receiver->received.empty());
    MainThreadQueue::Drain();
    EXPECT_EQ(receiver->received, (std::vector<std::string>{"first", "second"}));
}

TEST_F(MessageDeliveryTest, InactiveOrUnknownTargetsReceiveNothing) {
    auto* object = GameObject::Create("Target");
    auto* receiver = object->AddComponent<CallbackReceiver>();
    EXPECT_FALSE(MessageDelivery::Deliver("Target", "NoSuchMethod", "x"));
    object->SetActive(false);
    // The component and its method exist, so it is the inactive object alone that stops this
    // delivery.
    EXPECT_FALSE(MessageDelivery::Deliver("Target", "OnSdkCallback", "x"));
    EXPECT_FALSE(MessageDelivery::Deliver("Nobody", "OnSdkCallback", "x"));
    EXPECT_TRUE(receiver->received.empty());
    EXPECT_TRUE(log.Contains(LogType::Warning, "has no receiver"));
}
