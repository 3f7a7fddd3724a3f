#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "CoreTestSupport.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/EndOfFrame.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Task.h"
#include "platform/core/Time.h"

using namespace engine;

class ApplicationTest : public coretest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        MainThreadQueue::SetMainThread();
    }
};

TEST_F(ApplicationTest, QuitRequestHandlerCanRefuseUntilItAllows) {
    bool allow = false;
    int asked = 0;
    const int token = Application::AddWantsToQuit([&] {
        ++asked;
        return allow;
    });
    Application::Quit();
    EXPECT_FALSE(Application::isQuitting());
    allow = true;
    Application::Quit();
    EXPECT_TRUE(Application::isQuitting());
    Application::Quit();  // quitting already: not asked again
    EXPECT_EQ(asked, 2);
    Application::RemoveWantsToQuit(token);
}

TEST_F(ApplicationTest, QuitHandlerRemovedByAnEarlierOneIsNotAsked) {
    std::vector<std::string> asked;
    int second = 0;
    const int first = Application::AddWantsToQuit([&] {
        asked.push_back("first");
        Application::RemoveWantsToQuit(second);
        return true;
    });
    second = Application::AddWantsToQuit([&] {
        asked.push_back("second");
        return false;
    });
    Application::Quit();
    EXPECT_EQ(asked, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(Application::isQuitting());
    Application::RemoveWantsToQuit(first);
}

TEST_F(ApplicationTest, RefusedQuitAsksNoLaterHandler) {
    std::vector<std::string> asked;
    const int first = Application::AddWantsToQuit([&] {
        asked.push_back("first");
        return false;
    });
    const int second = Application::AddWantsToQuit([&] {
        asked.push_back("second");
        return true;
    });
    Application::Quit();
    EXPECT_EQ(asked, (std::vector<std::string>{"first"}));
    EXPECT_FALSE(Application::isQuitting());
    Application::RemoveWantsToQuit(first);
    Application::RemoveWantsToQuit(second);
}

TEST_F(ApplicationTest, SubscribedHooksLeaveWithTheirSubscriptions) {
    int logged = 0;
    {
        Subscription quitRefused = Application::SubscribeWantsToQuit([] { return false; });
        Subscription logSeen = Application::SubscribeLogMessageReceived([&](const std::string&, const std::string&, LogMessageType) { ++logged; });
        Application::Quit();
        EXPECT_FALSE(Application::isQuitting());
        Debug::Log("seen");
    }
    Debug::Log("not seen");
    EXPECT_EQ(logged, 1);
    Application::Quit();
    EXPECT_TRUE(Application::isQuitting());

    Subscription outlived = Application::SubscribeWantsToQuit([] { return false; });
    Application::Reset();  // the hooks go with the state; the subscription then does nothing
    EXPECT_FALSE(outlived.active());
}

TEST_F(ApplicationTest, LogHookSeesMainThreadLinesOnly) {
    std::vector<std::pair<std::string, LogMessageType>> seen;
    const int token = Application::AddLogMessageReceived([&](const std::string& message, const std::string& stack, LogMessageType type) {
        EXPECT_TRUE(stack.empty());
        seen.emplace_back(message, type);
        Debug::Log("inside the handler");  // not passed again
    });
    Debug::Log("info");
    Debug::LogWarning("careful");
    Debug::LogError("broken");
    std::thread([] { Debug::Log("from a worker"); }).join();
    Application::RemoveLogMessageReceived(token);
    Debug::Log("after removal");
    const std::vector<std::pair<std::string, LogMessageType>> expected{
        {"info", LogMessageType::Log}, {"careful", LogMessageType::Warning}, {"broken", LogMessageType::Error}};
    EXPECT_EQ(seen, expected);
}

TEST_F(ApplicationTest, CaptureFramerateFixesGameTimePerFrame) {
    Time::SetCaptureFramerate(25);
    Application::RunFrame(1.0f);
    Application::RunFrame(0.001f);
    EXPECT_NEAR(Time::time(), 2.0 / 25.0, 1e-6);
    Time::SetCaptureFramerate(0);
    Application::RunFrame(0.5f);
    EXPECT_NEAR(Time::time(), 2.0 / 25.0 + 0.5, 1e-6);
}

TEST_F(ApplicationTest, EndOfFrameRunsAfterTheQueueInTheSameFrame) {
    std::vector<std::string> order;
    MainThreadQueue::Post([&] { order.push_back("queue"); });
    EndOfFrame::Post([&] { order.push_back("end"); EndOfFrame::Post([&] { order.push_back("next end"); }); });
    Application::RunFrame(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"queue", "end"}));
    Application::RunFrame(0.1f);
    EXPECT_EQ(order.back(), "next end");

    auto waiter = []() -> Task<int64_t> {
        co_await WaitForEndOfFrame{};
        co_return Time::frameCount();
    }();
    Application::RunFrame(0.1f);
    ASSERT_TRUE(waiter.IsCompleted());
    EXPECT_EQ(waiter.Result(), 3);
}

TEST_F(ApplicationTest, IdentityAndDeviceSettingsHaveDefaultsAndRecordOpenedUrls) {
    EXPECT_FALSE(Application::version().empty());
    EXPECT_TRUE(Application::isPlaying());
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    Application::SetVersion("2.3.4");
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(Application::version(), "2.3.4");
    EXPECT_STREQ(Application::ReachabilityName(Application::internetReachability()), "NotReachable");
    Application::OpenURL("market://details?id=x");
    EXPECT_EQ(Application::openedURLs(), std::vector<std::string>{"market://details?id=x"});
    Application::Reset();
    EXPECT_EQ(Application::version(), "1.0.0");
    EXPECT_TRUE(Application::openedURLs().empty());
}
