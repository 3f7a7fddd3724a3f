// The menus' account-linking and logout actions in state machines, against the local backend.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "SignInTestSupport.h"
#include "login/AccountLinkActions.h"
#include "login/GoogleLogin.h"
#include "login/GuestLogin.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/sdk/credentials/CredentialStorage.h"
#include "platform/sdk/credentials/MemoryCredentialStore.h"
#include "platform/sdk/signin/FB.h"
#include "platform/sdk/signin/PlayGamesPlatform.h"
#include "platform/statemachine/StateMachine.h"
#include "services/SdkStandIns.h"
#include "support/AppFrames.h"
#include "ui/CommonAction.h"

namespace {

using facebook::FB;
using gamesplatform::PlayGamesPlatform;

// Every machine has the states "Done", "Failed" and "Claimed" reached by the events "done",
// "failed" and "claimed" from anywhere, and "Away" by "leave".
class AccountLinkActionsTest : public signintest::SignInTest {
protected:
    void SetUp() override {
        SignInTest::SetUp();
    }

    // A machine whose first state runs `action` (a JSON action object).
    fsm::StateMachine* Machine(const std::string& action, const std::string& variables = "[]") {
        // The action and variables are pasted in as raw JSON, so both must be valid JSON text. An
        // action that finishes by itself takes the FINISHED transition to "Finished"; the tests
        // use that to tell it from one that sends an event.
        auto tmpl = engine::ObjectTemplate::FromJson(
            R"({"name": "Menu", "components": [{"type": "fsm.StateMachine", "fields": {"variables": )" + variables +
            R"(, "asset": {"states": [{"name": "Run", "actions": [)" + action +
            R"(], "transitions": [{"event": "FINISHED", "to": "Finished"}]}, {"name": "Done"}, {"name": "Failed"}, {"name": "Claimed"},
                {"name": "Away"}, {"name": "Finished"}],
               "globalTransitions": [{"event": "done", "to": "Done"}, {"event": "failed", "to": "Failed"},
                                     {"event": "claimed", "to": "Claimed"}, {"event": "leave", "to": "Away"}]}}}]})");
        templates_.push_back(tmpl);
        fsm::StateMachine* machine = tmpl->Instantiate()->GetComponent<fsm::StateMachine>();
        // One frame runs before the machine is handed back, so an action that completes on entry
        // has already left "Run", while one waiting for an answer is normally still there.
        engine::Application::RunFrame(0.05f);
        return machine;
    }
    // The inputs and events are JSON arrays given as text. Adaptor("Logout", "[]", "[]") gives an
    // action with the actionName "Project.Logout", no inputs and no events.
    static std::string Adaptor(const std::string& name, const std::string& inputs, const std::string& events = R"([{"name": "done"}, {"name": "failed"}, {"name": "claimed"}])") {
        return R"({"class": "Project.CommonAction", "actionName": "Project.)" + name + R"(", "inputVars": )" + inputs +
               R"(, "sendEvents": )" + events + "}";
    }
    // This action is a class of its own, not an adaptor inside a CommonAction, so it has no
    // actionName and AdaptorOf does not find it.
    static std::string FacebookAction() {
        return R"({"class": "Project.LinkFacebookAccount", "sendEvents": [{"name": "done"}, {"name": "failed"}, {"name": "claimed"}]})";
    }
    // Looks at the first CommonAction among the active actions and gives null when its adaptor is
    // of another type. Call it while the state is still active, as leaving the state changes the
    // active actions.
    template <class Adaptor>
    static Adaptor* AdaptorOf(fsm::StateMachine* machine) {
        for (fsm::Action* action : machine->activeActions())
            if (auto* common = dynamic_cast<Project::CommonAction*>(action)) return dynamic_cast<Adaptor*>(common->adaptorInstance());
        return nullptr;
    }

    // A new guest player.
    std::string SignInNewGuest() {
        // Dropping the stored id keeps the sign-in from returning as the previous guest; the tests
        // on claimed accounts need two different players.
        store->Delete("GUEST_ID");
        return SignInGuest();
    }
    // The fallback text makes a missing key distinguishable from a stored value.
    static std::string AutoLogin() { return engine::PlayerPrefs::GetString("AUTO_LOGIN", "(none)"); }

    // Holds the templates for as long as the fixture lives.
    std::vector<std::shared_ptr<engine::ObjectTemplate>> templates_;
};

// A guest links Google (the remembered sign-in becomes Google); a second player is refused
// that account with the "already linked" event and keeps its remembered sign-in.
TEST_F(AccountLinkActionsTest, LinkGoogleAccountReportsSuccessAndAnAccountHeldElsewhere) {
    const std::string first = SignInNewGuest();
    // Starts from a known value, so that "GOOGLE" below can come from the link alone.
    engine::PlayerPrefs::SetString("AUTO_LOGIN", "GUEST");
    fsm::StateMachine* link = Machine(Adaptor("LinkGoogleAccount", "[]"));
    ASSERT_TRUE(Pump([&] { return link->activeStateName() != "Run"; }));
    EXPECT_EQ(link->activeStateName(), "Done");
    EXPECT_EQ(AutoLogin(), "GOOGLE");
    EXPECT_EQ(LastBody("/Client/LinkGoogleAccount")["ForceLink"], false);
    EXPECT_EQ(server.PlayerOfGoogleAccount("player"), first);

    SignInNewGuest();
    // The first link left "GOOGLE" here; without this line the check that a refused link changes
    // nothing could not tell.
    engine::PlayerPrefs::SetString("AUTO_LOGIN", "GUEST");
    fsm::StateMachine* again = Machine(Adaptor("LinkGoogleAccount", "[]"));
    ASSERT_TRUE(Pump([&] { return again->activeStateName() != "Run"; }));
    EXPECT_EQ(again->activeStateName(), "Claimed");
    EXPECT_EQ(AutoLogin(), "GUEST");

    // The rounds before had authenticated, so the platform is reset and its next authentication
    // scripted to fail. This must end in "Failed", not in "Claimed", which is kept for an account
    // held by another player.
    PlayGamesPlatform::Reset();
    PlayGamesPlatform::script().authenticate.outcome = standin::Outcome::Failure;
    fsm::StateMachine* refused = Machine(Adaptor("LinkGoogleAccount", "[]"));
    ASSERT_TRUE(Pump([&] { return refused->activeStateName() != "Run"; }));
    EXPECT_EQ(refused->activeStateName(), "Failed") << "a refused platform authentication is another failure";
}

// The first guest links the Google account normally, then a second guest force-links by number: 0
// is Google, 1 Apple, 2 Facebook, and 7 stands for a number with no platform. Case "0" thus has to
// take the account away from its holder.
TEST_F(AccountLinkActionsTest, ForceLinkAccountByPlatformNumber) {
    const std::string first = SignInNewGuest();
    fsm::StateMachine* google = Machine(Adaptor("LinkGoogleAccount", "[]"));
    ASSERT_TRUE(Pump([&] { return google->activeStateName() == "Done"; }));
    const std::string second = SignInNewGuest();

    struct Case {
        // A JSON literal placed in the input as it is: 2 is a number and "\"2\"" a string, and
        // both must select Facebook.
        std::string input;
        std::string state;  // where the machine ends
        std::string autoLogin;
    };
    const std::vector<Case> cases{
        {"0", "Done", "GOOGLE"},
        {"2", "Done", "FACEBOOK"},
        {"\"2\"", "Done", "FACEBOOK"},
        {"7", "Failed", "GUEST"},
        {"1", "Run", "GUEST"},
    };
    for (const auto& c : cases) {
        // Put back for each case, so "GUEST" at the end means that the case did not touch it.
        engine::PlayerPrefs::SetString("AUTO_LOGIN", "GUEST");
        // The server's records add up over the cases, so the counts before are subtracted. For the
        // second Facebook case the Google count stays the same and the Facebook count goes from 1
        // to 2, which makes one request.
        const std::size_t googleLinks = server.ReceivedAt("/Client/LinkGoogleAccount").size();
        const std::size_t facebookLinks = server.ReceivedAt("/Client/LinkFacebookAccount").size();
        fsm::StateMachine* machine = Machine(Adaptor("ForceLinkAccount", R"([{"value": )" + c.input + "}]"));
        // Checked before any pumping: the failure has to come within the single frame that Machine
        // runs.
        if (c.input == "7") {
            EXPECT_EQ(machine->activeStateName(), "Failed") << "at once, during the entry";
        }
        // The Apple case is expected to stay in "Run", so waiting for it to leave would time out.
        if (c.state != "Run") {
            EXPECT_TRUE(Pump([&] { return machine->activeStateName() != "Run"; })) << c.input;
        }
        // Gives a stray event or request time to show up; without it, the checks for zero requests
        // and an unchanged state could pass too early.
        testsupport::RunAppFramesFor(0.3, 0.05f);
        EXPECT_EQ(machine->activeStateName(), c.state) << c.input;
        EXPECT_EQ(AutoLogin(), c.autoLogin) << c.input;
        const std::size_t requests = server.ReceivedAt("/Client/LinkGoogleAccount").size() - googleLinks +
                                     server.ReceivedAt("/Client/LinkFacebookAccount").size() - facebookLinks;
        EXPECT_EQ(requests, c.state == "Done" ? 1u : 0u) << c.input;
        if (c.input == "1") {
            EXPECT_FALSE(AdaptorOf<Project::ForceLinkAccount>(machine)->login()) << "Apple starts nothing";
        }
    }
    // These are the last requests of the loop: case "0" for Google and the string "2" for
    // Facebook. The ordinary link before the loop is not what is read here.
    EXPECT_EQ(LastBody("/Client/LinkGoogleAccount")["ForceLink"], true);
    EXPECT_EQ(LastBody("/Client/LinkFacebookAccount")["ForceLink"], true);
    EXPECT_EQ(server.PlayerOfGoogleAccount("player"), second) << "taken over from " << first;

    // Unlike 7, which is a readable number and sends the failed event, an unreadable input marks
    // the action itself as failed.
    fsm::StateMachine* unreadable = Machine(Adaptor("ForceLinkAccount", R"([{"value": "google"}])"));
    // An assertion, because the next line indexes the list.
    ASSERT_EQ(unreadable->activeActions().size(), 1u);
    EXPECT_TRUE(unreadable->activeActions()[0]->failed()) << "an input that is no number fails the entry";
    fsm::StateMachine* missing = Machine(Adaptor("ForceLinkAccount", "[]"));
    EXPECT_TRUE(missing->activeActions()[0]->failed()) << "the platform is required";
}

// The same pair of outcomes as for Google: a first guest gets the account, and a second one is
// told that it is taken.
TEST_F(AccountLinkActionsTest, LinkFacebookAccountIsAnActionOfItsOwn) {
    SignInNewGuest();
    fsm::StateMachine* link = Machine(FacebookAction());
    ASSERT_TRUE(Pump([&] { return link->activeStateName() != "Run"; }));
    EXPECT_EQ(link->activeStateName(), "Done");
    EXPECT_EQ(AutoLogin(), "FACEBOOK");
    EXPECT_EQ(LastBody("/Client/LinkFacebookAccount")["ForceLink"], false);

    SignInNewGuest();
    // Deleted rather than set to "GUEST", so the last check shows that a refused link does not
    // create the key either.
    engine::PlayerPrefs::DeleteKey("AUTO_LOGIN");
    fsm::StateMachine* again = Machine(FacebookAction());
    ASSERT_TRUE(Pump([&] { return again->activeStateName() != "Run"; }));
    EXPECT_EQ(again->activeStateName(), "Claimed");
    EXPECT_EQ(AutoLogin(), "(none)");
}

// Leaving the state disposes of the sign-in object; the link still reports to the machine.
TEST_F(AccountLinkActionsTest, ALinkFinishingAfterTheStateWasLeftStillSendsItsEvent) {
    SignInNewGuest();
    fsm::StateMachine* machine = Machine(Adaptor("LinkGoogleAccount", "[]"));
    // Fetched while "Run" is active. The same pointer is read again after the state was left, to
    // see that the adaptor has let go of its sign-in object.
    auto* adaptor = AdaptorOf<Project::LinkGoogleAccount>(machine);
    ASSERT_NE(adaptor, nullptr);
    EXPECT_TRUE(adaptor->googleLogin());
    // The link must still be under way here, which is why nothing is pumped between making the
    // machine and this event.
    machine->SendEvent("leave");
    EXPECT_EQ(machine->activeStateName(), "Away");
    EXPECT_FALSE(adaptor->googleLogin());
    // Asks the recorder for the event itself instead of the active state, since the point is that
    // it was sent at all after the state was left.
    ASSERT_TRUE(Pump([&] { return machine->recorder().WasSent("done"); }));
    EXPECT_EQ(AutoLogin(), "GOOGLE");

    // A machine destroyed before the answer gets nothing and nothing breaks.
    fsm::StateMachine* gone = Machine(FacebookAction());
    engine::Object::DestroyImmediate(gone->gameObject());
    const std::size_t links = server.ReceivedAt("/Client/LinkFacebookAccount").size();
    // Shows that the request still goes out although its machine is gone.
    ASSERT_TRUE(Pump([&] { return server.ReceivedAt("/Client/LinkFacebookAccount").size() > links; }));
    // Lets the answer arrive with no machine to report to. There is nothing to compare afterwards;
    // the test passes by getting through these frames.
    testsupport::RunAppFramesFor(0.3, 0.05f);
}

// The input decides whether AUTO_LOGIN is kept: true and the text "True" keep it, while false, 0
// and no input at all delete it. The two Apple keys go in each of these cases.
TEST_F(AccountLinkActionsTest, LogoutForgetsTheRememberedSignInUnlessAskedToKeepIt) {
    struct Case {
        std::string inputs;
        bool kept;
    };
    const std::vector<Case> cases{{"[]", false}, {R"([{"value": true}])", true}, {R"([{"value": "True"}])", true},
                                  {R"([{"value": false}])", false}, {R"([{"value": 0}])", false}};
    for (const auto& c : cases) {
        // Written anew for each case, because the case before has deleted some or all of them.
        engine::PlayerPrefs::SetString("AUTO_LOGIN", "GOOGLE");
        engine::PlayerPrefs::SetString("APPLE_ID", "a");
        engine::PlayerPrefs::SetString("APPLE_TOKEN", "t");
        // Logout is given no events and completes on entry, so the machine is in "Finished"
        // without pumping.
        fsm::StateMachine* machine = Machine(Adaptor("Logout", c.inputs, "[]"));
        EXPECT_EQ(machine->activeStateName(), "Finished") << c.inputs;
        EXPECT_EQ(engine::PlayerPrefs::HasKey("AUTO_LOGIN"), c.kept) << c.inputs;
        EXPECT_FALSE(engine::PlayerPrefs::HasKey("APPLE_ID"));
        EXPECT_FALSE(engine::PlayerPrefs::HasKey("APPLE_TOKEN"));
    }
    engine::PlayerPrefs::SetString("AUTO_LOGIN", "GOOGLE");
    // "yes" cannot be read as a yes-or-no value. AUTO_LOGIN surviving shows that the input is read
    // before anything is deleted.
    fsm::StateMachine* unreadable = Machine(Adaptor("Logout", R"([{"value": "yes"}])", "[]"));
    EXPECT_TRUE(unreadable->activeActions()[0]->failed());
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("AUTO_LOGIN")) << "nothing deleted by a failed entry";
}

TEST_F(AccountLinkActionsTest, LinkAppleAccountKeepsItsEventsAndSendsNothing) {
    fsm::StateMachine* machine = Machine(Adaptor("LinkAppleAccount", "[]"));
    // Time for an event or request to appear. Staying in "Run" shows that the action neither sends
    // one of its events nor finishes.
    testsupport::RunAppFramesFor(0.3, 0.05f);
    EXPECT_EQ(machine->activeStateName(), "Run");
    auto* adaptor = AdaptorOf<Project::LinkAppleAccount>(machine);
    ASSERT_NE(adaptor, nullptr);
    // The three events are the default ones of Adaptor: done, failed and claimed.
    EXPECT_EQ(adaptor->sendEvents().size(), 3u);
    // The adaptor points back to the CommonAction that holds it, which is the sole action of the
    // state.
    EXPECT_EQ(adaptor->action(), machine->activeActions()[0]);
    EXPECT_TRUE(server.ReceivedAt("/Client/LinkGoogleAccount").empty());
    EXPECT_TRUE(server.ReceivedAt("/Client/LinkFacebookAccount").empty());
}

}  // namespace
