/*
 * Drives the rewarded ad calls against a scripted SDK and checks which events come out and in what
 * order. A test writes the wanted outcome and delay into MaxSdk::script(), makes the call, then
 * runs frames until the events arrive. The fixture turns each rewarded event into a short text in
 * seen, so a whole sequence can be compared at once.
 */
#include "platform/sdk/ads/MaxSdk.h"

#include "platform/sdk/StandInTestSupport.h"

using namespace maxsdk;

// The listeners capture the fixture and their tokens are not kept, so no event may fire once the
// fixture is gone. MaxSdk is therefore reset before the engine in TearDown.
class MaxSdkTest : public standintest::StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        MaxSdk::Reset();
        using R = MaxSdkCallbacks::Rewarded;
        R::OnAdLoadedEvent().AddListener([this](const std::string& unit, const AdInfo&) { seen.push_back("loaded " + unit); });
        R::OnAdLoadFailedEvent().AddListener([this](const std::string&, const ErrorInfo& e) { seen.push_back("load failed " + e.Message); });
        R::OnAdDisplayedEvent().AddListener([this](const std::string&, const AdInfo&) { seen.push_back("displayed"); });
        R::OnAdRevenuePaidEvent().AddListener([this](const std::string&, const AdInfo&) { seen.push_back("paid"); });
        R::OnAdReceivedRewardEvent().AddListener([this](const std::string&, const Reward& r, const AdInfo&) { seen.push_back("reward " + r.Label); });
        R::OnAdHiddenEvent().AddListener([this](const std::string&, const AdInfo&) { seen.push_back("hidden"); });
        R::OnAdDisplayFailedEvent().AddListener([this](const std::string&, const ErrorInfo& e, const AdInfo&) { seen.push_back("display failed " + e.Message); });
    }
    void TearDown() override {
        MaxSdk::Reset();
        StandInTest::TearDown();
    }
    std::vector<std::string> seen;
};

TEST_F(MaxSdkTest, StartedNoticeCarriesTheConfiguration) {
    MaxSdk::script().configuration.CountryCode = "TW";
    MaxSdk::script().initialize.delaySeconds = 0.3;
    std::string country;
    const int token = MaxSdkCallbacks::OnSdkInitializedEvent().AddListener([&](const SdkConfiguration& c) { country = c.CountryCode; });
    MaxSdk::InitializeSdk();
    // Two frames of 0.1 s stay below the scripted delay of 0.3 s, so the notice must not have come
    // yet.
    RunFor(0.2);
    EXPECT_TRUE(country.empty());
    ASSERT_TRUE(Pump([&] { return !country.empty(); }));
    EXPECT_EQ(country, "TW");
    EXPECT_TRUE(MaxSdk::IsInitialized());
    // The listener writes to a local variable, so it is removed before the test ends.
    MaxSdkCallbacks::OnSdkInitializedEvent().RemoveListener(token);
    EXPECT_EQ(MaxSdkCallbacks::OnSdkInitializedEvent().listenerCount(), 0u);
}

TEST_F(MaxSdkTest, LoadReadyAndShowFollowTheScript) {
    MaxSdk::script().load = {standin::Outcome::Failure, 0, "no fill"};
    MaxSdk::LoadRewardedAd("unit-1");
    ASSERT_TRUE(Pump([&] { return !seen.empty(); }));
    EXPECT_EQ(seen.back(), "load failed no fill");
    EXPECT_FALSE(MaxSdk::IsRewardedAdReady("unit-1"));
    // The failed load left no ad, so showing one is answered with an event and not ignored.
    MaxSdk::ShowRewardedAd("unit-1");
    ASSERT_TRUE(Pump([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen.back(), "display failed The ad is not ready");

    struct Case {
        standin::Outcome outcome;
        std::vector<std::string> events;
    };
    // A cancelled show still counts as displayed and paid but gives no reward; a failed one is
    // never displayed.
    for (const Case& c : {Case{standin::Outcome::Success, {"loaded unit-1", "displayed", "paid", "reward coins", "hidden"}},
                          Case{standin::Outcome::Cancel, {"loaded unit-1", "displayed", "paid", "hidden"}},
                          Case{standin::Outcome::Failure, {"loaded unit-1", "display failed Scripted failure"}}}) {
        seen.clear();
        // Clears the failure scripted above, so that this load succeeds.
        MaxSdk::script().load = {};
        MaxSdk::script().show = {c.outcome, 0.5};
        MaxSdk::LoadRewardedAd("unit-1");
        ASSERT_TRUE(Pump([&] { return MaxSdk::IsRewardedAdReady("unit-1"); }));
        MaxSdk::ShowRewardedAd("unit-1");
        // The ad is used up by the call itself, before any frame has run.
        EXPECT_FALSE(MaxSdk::IsRewardedAdReady("unit-1"));
        ASSERT_TRUE(Pump([&] { return seen.size() == c.events.size(); }));
        // Two more frames give a surplus event the chance to turn up before the lists are
        // compared.
        RunFor(0.2);
        EXPECT_EQ(seen, c.events);
    }
}
