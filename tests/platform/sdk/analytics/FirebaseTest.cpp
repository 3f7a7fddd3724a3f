/*
 * Checks the analytics and crash reporting calls, which are recorded in memory where a test can
 * read them back. The dependency check is the exception in its flow: it answers through a callback
 * on a worker thread, while the other calls take effect at once. The fixture resets both SDKs
 * before each test, so recorded calls and switches start afresh.
 */
#include "platform/sdk/analytics/Firebase.h"

#include <atomic>
#include <thread>

#include "platform/sdk/StandInTestSupport.h"
#include "platform/core/ThreadPool.h"
#include "platform/sdk/analytics/SingularSDK.h"

using namespace firebase;

class FirebaseTest : public standintest::StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        FirebaseApp::Reset();
        singular::SingularSDK::Reset();
    }
};

TEST_F(FirebaseTest, DependencyCheckAnswersOnAWorkerThread) {
    FirebaseApp::script().status = DependencyStatus::UnavailableMissing;
    // The callback writes these on another thread, so they are atomic. answered is set last: once
    // the test reads it as true, the other two hold their final values.
    std::atomic<bool> answered{false};
    std::atomic<bool> onWorker{false};
    std::atomic<int> status{-1};
    FirebaseApp::CheckAndFixDependenciesAsync([&](DependencyStatus s) {
        onWorker = engine::ThreadPool::IsWorkerThread() && !engine::MainThreadQueue::IsMainThread();
        status = static_cast<int>(s);
        answered = true;
    });
    // Sleeps instead of running frames, so an answer that waited for the main thread's queue would
    // not arrive. The wait ends after 5000 rounds of at least 1 ms each.
    for (int i = 0; i < 5000 && !answered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(answered);
    EXPECT_TRUE(onWorker);
    EXPECT_EQ(status, static_cast<int>(DependencyStatus::UnavailableMissing));
    EXPECT_STREQ(DependencyStatusName(DependencyStatus::UnavailableMissing), "UnavailableMissing");
}

TEST_F(FirebaseTest, ReportsEventsAndSwitchesAreRecorded) {
    Crashlytics::SetReportUncaughtExceptionsAsFatal(true);
    Crashlytics::LogException(std::runtime_error("FB.Init failed"));
    FirebaseAnalytics::SetAnalyticsCollectionEnabled(false);
    FirebaseAnalytics::LogEvent(std::string(FirebaseAnalytics::EventPurchase),
                                {{std::string(FirebaseAnalytics::ParameterValue), std::string("4.99")}, {"time", 1.5}});
    EXPECT_TRUE(Crashlytics::ReportUncaughtExceptionsAsFatal());
    EXPECT_EQ(Crashlytics::reports(), std::vector<std::string>{"FB.Init failed"});
    EXPECT_FALSE(FirebaseAnalytics::analyticsCollectionEnabled());
    // The event's name is the first argument and its parameters are a table in the second. The
    // price was passed as text and must stay text, not become the number 4.99.
    const auto event = FirebaseApp::calls().CallsTo("LogEvent").at(0);
    EXPECT_EQ(event.args[0], engine::Value("purchase"));
    EXPECT_EQ(event.args[1].AsTable()->at("value"), engine::Value("4.99"));

    // Nothing in this test has started Singular yet; the Firebase calls above must not have done
    // so.
    EXPECT_FALSE(singular::SingularSDK::IsInitialized());
    singular::SingularSDK::InitializeSingularSDK();
    singular::SingularSDK::SetCustomUserId("P1");
    EXPECT_TRUE(singular::SingularSDK::IsInitialized());
    EXPECT_EQ(singular::SingularSDK::customUserId(), "P1");
}
