/*
 * Drives the sign-in platform through scripted answers and checks that each result arrives by
 * callback after the call has returned. The test configures and activates the shared instance,
 * sets the script before each Authenticate call, then pumps until the callback has run. The call
 * log is read last, to check the argument passed on.
 */
#include "platform/sdk/signin/PlayGamesPlatform.h"

#include "platform/sdk/StandInTestSupport.h"

using namespace gamesplatform;

class PlayGamesPlatformTest : public standintest::StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        // The platform is reached through static functions, so it is reset before the test body
        // runs.
        PlayGamesPlatform::Reset();
    }
};

TEST_F(PlayGamesPlatformTest, AuthenticationAnswersAsScriptedAndIssuesFreshCodes) {
    PlayGamesPlatform::InitializeInstance(PlayGamesClientConfiguration::Builder().RequestServerAuthCode(false).AddOauthScope("profile").Build());
    PlayGamesPlatform::Activate();
    auto& platform = PlayGamesPlatform::Instance();
    EXPECT_TRUE(platform.activated());
    EXPECT_EQ(platform.configuration().scopes, std::vector<std::string>{"profile"});
    EXPECT_FALSE(platform.IsAuthenticated());

    PlayGamesPlatform::script().authenticate = {standin::Outcome::Failure};
    std::optional<bool> answer;
    platform.Authenticate([&](bool success) { answer = success; });
    EXPECT_FALSE(answer);  // never during the call
    ASSERT_TRUE(Pump([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);

    PlayGamesPlatform::script().authenticate = {standin::Outcome::Success, 0.5};
    answer.reset();
    platform.Authenticate([&](bool success) { answer = success; });
    // 0.3 is less than the scripted 0.5, so no answer may have come yet.
    RunFor(0.3);
    EXPECT_FALSE(answer);  // a slow answer
    ASSERT_TRUE(Pump([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    EXPECT_EQ(platform.GetServerAuthCode(), "player#1");

    std::string another;
    platform.GetAnotherServerAuthCode(true, [&](const std::string& code) { another = code; });
    ASSERT_TRUE(Pump([&] { return !another.empty(); }));
    // The first code ended in 1, so a fresh request must give 2.
    EXPECT_EQ(another, "player#2");
    EXPECT_EQ(PlayGamesPlatform::calls().CallsTo("GetAnotherServerAuthCode").front().args[0], engine::Value(true));
}
