/*
 * Checks the time marks and the values that login events pass to analytics. A LoginFlowData holds
 * the state of the flow, LoginEvents reads it, and Send leaves the finished event in the analytics
 * manager's buffers, where the test picks up the last one. The manager and the player id are
 * global, so they are cleared again after use.
 */
#include "login/LoginEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text/DateTime.h"
#include "platform/core/Application.h"
#include "platform/sdk/BackendPlayerId.h"
#include "services/analytics/AnalyticsManager.h"
#include "support/FrameLoopTest.h"

namespace {

using Project::AnalyticsManager;

class LoginEventsTest : public testsupport::FrameLoopTest {
protected:
    void SetUp() override {
        FrameLoopTest::SetUp();
        engine::Application::Reset();
    }
    void TearDown() override {
        engine::Application::Reset();  // the analytics singleton goes with this test
        FrameLoopTest::TearDown();
    }
};

// Before any step sets the start mark, times count from the flow's creation, not year 1.
TEST_F(LoginEventsTest, TimesCountFromTheFlowsStart) {
    const Project::LoginFlowData flow;
    const Project::LoginEvents events(flow);
    EXPECT_GE(events.Elapsed(), 0.0);
    EXPECT_LT(events.Elapsed(), 60.0);
    // Milliseconds x 10000 gives ticks of 100 ns, the unit of UtcTicks(). A start mark left at
    // year 1 would fall far below this bound.
    const std::int64_t year2020 = Morvant::Utility::DateTime(2020, 1, 1, 0, 0, 0, 0, Morvant::Utility::DateTimeKind::Utc).TotalMilliseconds() * 10000;
    EXPECT_GT(events.UtcTicks(), year2020);
}

TEST_F(LoginEventsTest, BackendKeysInTheOrderGivenWithCommonValues) {
    Project::LoginFlowData flow;
    flow.resourceCDNList = {"https://a.example", "https://b.example"};
    // Zero-based, so the URL value is the second address in the list.
    flow.resourceCDNIndex = 1;
    flow.connectingRetryCount = 2;
    flow.startTime = Morvant::Utility::DateTime(2024, 5, 1, 8, 9, 10, 0, Morvant::Utility::DateTimeKind::Utc);
    sdk::BackendPlayerId::Set("P1");
    const Project::LoginEvents events(flow);
    // The key list decides order and spelling. The values passed along are matched without regard
    // to case: "resulttype" fills "ResultType". The other keys take their values from the flow and
    // the player id, and UtcTicks gives the flow's start, not the moment of sending.
    events.Send("OnCheckVersion", {"UserID", "ResultType", "Error", "URL", "RetryCount", "UtcTicks"}, {},
                {{"resulttype", engine::Value("Failure")}, {"error", engine::Value("timeout")}});
    const auto& buffer = AnalyticsManager::Instance()->executionBuffers().back();
    EXPECT_EQ(buffer.eventName, "OnCheckVersion");
    std::vector<std::pair<std::string, std::string>> values(buffer.eventValues.begin(), buffer.eventValues.end());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"UserID", "P1"},   {"ResultType", "Failure"}, {"Error", "timeout"},
        {"URL", "https://b.example"}, {"RetryCount", "2"}, {"UtcTicks", std::to_string(flow.startTime.TotalMilliseconds() * 10000)}};
    // Has to come before the resize, which would pad a list that is too short with empty pairs
    // instead of trimming it.
    ASSERT_GE(values.size(), expected.size());
    values.resize(expected.size());  // the buffer adds its own count after them
    EXPECT_EQ(values, expected);
    sdk::BackendPlayerId::Set("");
}

}  // namespace
