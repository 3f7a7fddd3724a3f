/*
 * Runs the Facebook wrapper on scripted outcomes: initialisation, the three ways a login can end,
 * and the recording of events and purchases. Scripts, login state and recorded calls are static,
 * so SetUp resets them and the order of steps within a test matters.
 */
#include "platform/sdk/signin/FB.h"

#include "platform/sdk/StandInTestSupport.h"

using namespace facebook;

class FBTest : public standintest::StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        FB::Reset();
    }
};

TEST_F(FBTest, InitAndLoginAnswerAsScripted) {
    FB::script().init = {standin::Outcome::Failure, 0, "no network"};
    // A scripted failure is thrown by Init itself, not reported through the callback.
    EXPECT_THROW(FB::Init(nullptr), FacebookException);
    EXPECT_FALSE(FB::IsInitialized());

    FB::script().init = {standin::Outcome::Success, 0.2};
    bool started = false;
    FB::Init([&] { started = true; });
    ASSERT_TRUE(Pump([&] { return started; }));
    EXPECT_TRUE(FB::IsInitialized());
    EXPECT_FALSE(FB::IsLoggedIn());

    // Pairs a scripted outcome with the token, cancel flag and error text the login result must
    // show.
    struct Case {
        standin::Outcome outcome;
        bool token;
        bool cancelled;
        const char* error;
    };
    // Success comes last because the checks after the loop need the login state it leaves.
    for (const Case& c : {Case{standin::Outcome::Cancel, false, true, ""}, Case{standin::Outcome::Failure, false, false, "denied"},
                          Case{standin::Outcome::Success, true, false, ""}}) {
        // The message is scripted for every outcome, yet only the failed login may report it.
        FB::script().login = {c.outcome, 0, "denied"};
        std::optional<LoginResult> result;
        FB::LogInWithReadPermissions({"public_profile", "email"}, [&](const LoginResult& r) { result = r; });
        ASSERT_TRUE(Pump([&] { return result.has_value(); }));
        EXPECT_EQ(result->AccessToken.has_value(), c.token);
        EXPECT_EQ(result->Cancelled, c.cancelled);
        EXPECT_EQ(result->Error, c.error);
    }
    EXPECT_TRUE(FB::IsLoggedIn());
    EXPECT_EQ(AccessToken::CurrentAccessToken()->TokenString, "fbuser#token1");
    // Three logins were recorded; front is the first, the cancelled one, so calls are kept
    // whatever their outcome.
    EXPECT_EQ(*FB::calls().CallsTo("LogInWithReadPermissions").front().args[0].AsList(),
              (engine::ValueList{engine::Value("public_profile"), engine::Value("email")}));
}

TEST_F(FBTest, AppEventsAndPurchasesAreRecorded) {
    FB::script().activateThrows = true;
    EXPECT_THROW(FB::ActivateApp(), FacebookException);
    FB::SetAdvertiserTrackingEnabled(true);
    EXPECT_EQ(FB::advertiserTrackingEnabled(), true);
    engine::OrderedMap<std::string, engine::Value> parameters;
    parameters.set("mygame_packagename", engine::Value("gems_100"));
    FB::LogAppEvent("level_up", 0.0f, parameters);
    FB::LogPurchase(4.99f, "USD", parameters);
    const auto purchase = FB::calls().CallsTo("LogPurchase").at(0);
    // Compared with a value built from the same float, since 4.99 as a double is a slightly
    // different number.
    EXPECT_EQ(purchase.args[0], engine::Value(4.99f));
    EXPECT_EQ(purchase.args[2].AsTable()->at("mygame_packagename"), engine::Value("gems_100"));
    EXPECT_EQ(FB::calls().CallsTo("LogAppEvent").at(0).args[1], engine::Value(0.0f));
}
