#include "platform/core/Routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

using namespace engine;

namespace {

class Owner : public Behaviour {
public:
    std::vector<std::string> steps;
    int reloads = 0;

    Routine Count(int frames) {
        for (int i = 0; i < frames; ++i) {
            steps.push_back("frame " + std::to_string(i));
            co_await NextFrame{};
        }
        steps.push_back("done");
    }
    Routine Wait(float seconds) {
        steps.push_back("wait");
        co_await WaitForSeconds(seconds);
        steps.push_back("waited");
    }
    Routine Outer() {
        steps.push_back("outer");
        co_await Routines::Start(*this, Count(2));
        steps.push_back("outer done");
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        steps.push_back("end of frame " + std::to_string(Time::frameCount()));
    }

    static void Reflect(TypeBuilder<Owner>& b) {
        b.Name("Tests.RoutineOwner").Method("LoadRewardedAd", [](Owner& self, std::span<const Value>) {
            ++self.reloads;
            return Value();
        });
    }
};

class RoutineTest : public coretest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        MainThreadQueue::SetMainThread();
        TypeRegistry::BuiltIn().Register<Owner>();
        owner = GameObject::Create("owner")->AddComponent<Owner>();
    }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) Application::RunFrame(dt);
    }
    Owner* owner = nullptr;
};

TEST_F(RoutineTest, RunsToItsFirstWaitAtOnceThenOneStepPerFrame) {
    Routines::Start(*owner, owner->Count(2));
    EXPECT_EQ(owner->steps, std::vector<std::string>{"frame 0"});
    Frames(1);
    EXPECT_EQ(owner->steps.back(), "frame 1");
    Frames(1);
    EXPECT_EQ(owner->steps.back(), "done");
    EXPECT_EQ(Routines::RunningCount(*owner), 0u);
}

TEST_F(RoutineTest, WaitsInGameTimeAndForNestedRoutinesAndEndOfFrame) {
    Routines::Start(*owner, owner->Wait(0.25f));
    Frames(2);
    EXPECT_EQ(owner->steps.back(), "wait");
    Frames(1);
    EXPECT_EQ(owner->steps.back(), "waited");

    owner->steps.clear();
    Routines::Start(*owner, owner->Outer());
    Frames(2);
    EXPECT_EQ(owner->steps, (std::vector<std::string>{"outer", "frame 0", "frame 1", "done"}));
    Frames(1);
    EXPECT_EQ(owner->steps.back(), "outer done");

    owner->steps.clear();
    Routines::Start(*owner, owner->EndOfFrame());
    Frames(1);
    EXPECT_EQ(owner->steps, std::vector<std::string>{"end of frame " + std::to_string(Time::frameCount())});
}

TEST_F(RoutineTest, StopOneStopAllAndDeathWithTheOwner) {
    const RoutineHandle first = Routines::Start(*owner, owner->Count(5));
    Routines::Start(*owner, owner->Count(5));
    Routines::Stop(first);
    EXPECT_TRUE(first.IsDone());
    Frames(1);
    EXPECT_EQ(owner->steps, (std::vector<std::string>{"frame 0", "frame 0", "frame 1"}));
    Routines::StopAll(*owner);
    Frames(2);
    EXPECT_EQ(owner->steps.size(), 3u);

    const RoutineHandle last = Routines::Start(*owner, owner->Count(5));
    Object::Destroy(owner->gameObject());
    Frames(2);
    EXPECT_TRUE(last.IsDone());
}

TEST_F(RoutineTest, AnInactiveOwnerStartsNothing) {
    owner->gameObject()->SetActive(false);
    EXPECT_FALSE(Routines::Start(*owner, owner->Count(1)));
    EXPECT_TRUE(owner->steps.empty());
    EXPECT_TRUE(log.Contains("could not start"));
}

TEST_F(RoutineTest, DelayedCallsByMethodNameRunInGameTimeAndDieWithTheirObject) {
    ASSERT_TRUE(Routines::Invoke(*owner, "LoadRewardedAd", 0.28f));
    EXPECT_TRUE(Routines::IsInvoking(*owner, "LoadRewardedAd"));
    Time::SetTimeScale(0.5f);
    Frames(5);  // 0.25 s of game time
    EXPECT_EQ(owner->reloads, 0);
    Frames(1);
    EXPECT_EQ(owner->reloads, 1);
    EXPECT_FALSE(Routines::IsInvoking(*owner));

    Routines::Invoke(*owner, "LoadRewardedAd", 0.1f);
    Routines::CancelInvoke(*owner, "LoadRewardedAd");
    Routines::Invoke(*owner, "LoadRewardedAd", 0.1f);
    Object::Destroy(owner->gameObject());
    Frames(3);  // no call on the destroyed owner

    auto* other = GameObject::Create("other")->AddComponent<Owner>();
    EXPECT_FALSE(Routines::Invoke(*other, "NoSuchMethod", 0.0f));
    EXPECT_TRUE(log.Contains("NoSuchMethod"));
}

}  // namespace
