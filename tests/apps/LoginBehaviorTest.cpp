// The login component's state machine against the local backend: the sign-in choice, the
// session's routes and the boxes of its failures.
#include "LoginStepsTestSupport.h"

#include <fstream>

#include "foundation/bundles/AssetBundleSessionHooks.h"
#include "login/LoginBehavior.h"
#include "login/LoginConsole.h"
#include "login/LoginMessageBox.h"
#include "platform/core/Screen.h"
#include "platform/input/Keyboard.h"
#include "platform/input/Mouse.h"
#include "platform/sdk/backend/LocalSettingsFile.h"
#include "platform/ui/GUI.h"
#include "platform/ui/PointerEventData.h"
#include "support/LoginConsoleDriver.h"

namespace loginsteps {
namespace {

// The fixture builds a small login scene in SetUp, and each test then pumps engine frames until
// the component reaches a state or opens its message box. Preferences and server faults are set
// after SetUp and before the first pump, because the component acts on them only once frames run.
// StartLogin is kept apart from SetUp so that Restart can build a second scene while the stored
// data stays.
class LoginBehaviorTest : public LoginStepsTest {
protected:
    void SetUp() override {
        LoginStepsTest::SetUp();
        StartLogin();
    }
    // The login scene: its run environment, the login component, the buttons and the box.
    void StartLogin() {
        auto* object = engine::GameObject::Create("Login");
        auto* environment = object->AddComponent<Project::Environment>();
        environment->mode = Morvant::LifeCycle::Driver::RunMode::Hotfix;
        login = object->AddComponent<LoginBehavior>();
        buttons = engine::GameObject::Create("Buttons");
        // Each button is a child of the Buttons object, so switching that one object hides or
        // shows the whole choice, and the tests read its activeSelf as "the sign-in choice is
        // offered".
        auto button = [&](const char* name) {
            return engine::Ref<ui::Button>(engine::GameObject::Create(name, buttons->transform())->AddComponent<ui::Button>());
        };
        login->buttonGroup = engine::Ref<engine::GameObject>(buttons);
        login->btnGuest = button("Guest");
        login->btnApple = button("Apple");
        login->txtGuest = engine::Ref<ui::TextLabel>(login->btnGuest->gameObject()->AddComponent<ui::TextLabel>());
        auto* box = engine::GameObject::Create("MessageBox");
        login->messageBox().messageBoxRoot = engine::Ref<engine::GameObject>(box);
        login->messageBox().messageBoxContentText = engine::Ref<ui::TextLabel>(box->AddComponent<ui::TextLabel>());
        // The box and the buttons start inactive, so a test that later finds the buttons active
        // knows that the login flow switched them on.
        box->SetActive(false);
        buttons->SetActive(false);
    }
    // A new start of the login scene; preferences, credentials and the data folder stay.
    void Restart() {
        // The box is reached through the login component, so its pointer must be taken before the
        // login object is destroyed. The buttons and the box are not children of the login object
        // and have to be destroyed on their own, or a second set would stand beside them.
        engine::GameObject* box = login->messageBox().messageBoxRoot.get();
        engine::Object::DestroyImmediate(login->gameObject());
        engine::Object::DestroyImmediate(buttons);
        engine::Object::DestroyImmediate(box);
        StartLogin();
    }
    // The wait below also ends when the box opens, since a failed request can leave the state at
    // CheckResVersion. Its result is dropped, so a wait that runs out does not fail the test.
    void TearDown() override {
        // A catalogue request still in flight would hold its routine past the reset: let it answer.
        if (login != nullptr && login->currentState() == State::CheckResVersion)
            (void)Pump([&] { return login->currentState() != State::CheckResVersion || login->messageBox().isShown(); });
        // The "no network" case changes this engine-wide setting; restoring it lets the next test
        // start connected.
        engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        // The hooks are static and outlive the scene. Emptying them keeps a later test from
        // reading through the sources that this start-up installed.
        Project::AssetBundleSessionHooks::SetStatisticSource(nullptr);
        Project::AssetBundleSessionHooks::SetDownloadPhaseEvaluatorSource(nullptr);
        Project::AssetBundleSessionHooks::SetDebugSource(nullptr);
        LoginStepsTest::TearDown();
    }

    // Waiting ends early when a box opens, so a failing sign-in is reported at once instead of
    // using up the whole wait. The state is compared again afterwards, which makes a box in any
    // other state return false; callers then print BoxText() to show why.
    bool Settles(State state) {
        return Pump([&] { return login->currentState() == state || login->messageBox().isShown(); }) &&
               login->currentState() == state;
    }
    bool BoxOpens() { return Pump([&] { return login->messageBox().isShown(); }); }
    [[nodiscard]] std::string BoxText() const { return login->messageBox().messageBoxContentText->text(); }
    [[nodiscard]] int Requests(const char* path) const { return static_cast<int>(server->ReceivedAt(path).size()); }
    // Goes through the button's pointer handler instead of calling a login method, so the link
    // between button and component is tested too.
    static void Click(ui::Button& button) {
        ui::PointerEventData click;
        button.OnPointerClick(click);
    }

    // These are plain pointers to engine objects. StartLogin replaces both, so a copy taken before
    // Restart() must not be used after it.
    LoginBehavior* login = nullptr;
    engine::GameObject* buttons = nullptr;
};

TEST_F(LoginBehaviorTest, FirstStartSignsAGuestInAndGoesOnToTheContent) {
    ASSERT_TRUE(Settles(State::CheckResVersion)) << BoxText();
    // This mark is what separates a first start from later ones: tests that want the buttons set
    // it to 1 beforehand and leave AUTO_LOGIN unset.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FIRST_LOGIN", 0), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetString("AUTO_LOGIN"), "GUEST");
    EXPECT_FALSE(buttons->activeSelf()) << "no button is shown on the first start";
    EXPECT_EQ(engine::PlayerPrefs::GetString("lastLoginPlayfabId"), sdk::BackendPlayerId::Get());
    EXPECT_EQ(Requests("/api/GetEnvironment"), 1);
    EXPECT_EQ(Requests("/Client/LoginWithCustomID"), 1);
    ASSERT_EQ(server->FunctionCalls().size(), 1u);
    EXPECT_EQ(server->FunctionCalls()[0].functionName, "Session");
    EXPECT_NE(login->flow().resourceCDNList, std::vector<std::string>{});

    // The asset-bundle service reads the session through the hooks the start-up filled.
    Project::PlayFabManager::StatisticTable statistics;
    // The statistic is set after the start-up has installed the hooks, so reading 12.0 back shows
    // that the hook looks at the session when called and not at a copy from sign-in. An unknown
    // name gives nullopt, which keeps "not there" apart from a real 0.
    statistics["maxStageProgress"] = 12.0;
    Project::PlayFabManager::Instance()->Statistics(std::move(statistics));
    EXPECT_EQ(Project::AssetBundleSessionHooks::Statistic("maxStageProgress"), 12.0);
    EXPECT_EQ(Project::AssetBundleSessionHooks::Statistic("none"), std::nullopt);
    Project::ApplicationLifeCycle::Instance()->debug = true;
    EXPECT_TRUE(Project::AssetBundleSessionHooks::Debug());
    // The instance is shared by the tests, so the flag is put back.
    Project::ApplicationLifeCycle::Instance()->debug = false;
}

// Every failure before the content ends in its box; its confirm and cancel go where they should.
TEST_F(LoginBehaviorTest, FailureRoutesEndInTheirBoxes) {
    struct Case {
        const char* what;
        // Runs on the fresh server after SetUp and before any frame, so the fault is in place when
        // the flow makes its first request.
        std::function<void(Project::LocalBackend::LocalBackendServer&)> arrange;
        Message box;
        bool confirmQuits;
    };
    // The rows follow the order of the flow: the network, the environment lookup, then the
    // session. A session status of 10 leads to the maintenance box and 20 to the update box, while
    // plain HTTP failures share the UnknownError text.
    const Case cases[] = {
        {"no network", [](auto&) { engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable); },
         Message::UnknownError, false},
        {"lookup answers 500", [](auto& s) { s.SetFault("/api/GetEnvironment", {.status = 500}); }, Message::UnknownError, false},
        {"session answers 500", [](auto& s) { s.SetFault("/api/Direct/ExecuteFunction", {.status = 500}); }, Message::UnknownError, true},
        {"maintenance", [](auto& s) { s.SetSessionStatus(10); }, Message::Maintenance, true},
        {"store upgrade", [](auto& s) { s.SetSessionStatus(20); }, Message::AppUpdate, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once, so each case first tears that scene down and
        // builds its own; the framework's final TearDown then matches the last SetUp. No case
        // clicks a button: each relies on the automatic guest sign-in of a first start, which
        // needs clean preferences.
        TearDown();
        SetUp();
        c.arrange(*server);
        ASSERT_TRUE(BoxOpens());
        EXPECT_EQ(BoxText(), FakeFlow::TextOf(c.box));
        // Confirming maintenance quits the application, so the case ends here, and the checks on
        // returning to the buttons apply to the other rows.
        if (c.confirmQuits && c.box == Message::Maintenance) {
            login->messageBox().onMessageBoxConfirmed();
            EXPECT_TRUE(engine::Application::isQuitting());
            continue;
        }
        // Cancel (the back key) returns to the buttons, the remembered choice forgotten.
        login->messageBox().onMessageBoxCanceled();
        EXPECT_EQ(login->currentState(), State::PlayFabLogin);
        // If the choice were kept, the next start would sign in by itself and could run into the
        // same failure without offering the buttons.
        EXPECT_FALSE(engine::PlayerPrefs::HasKey("AUTO_LOGIN"));
        EXPECT_TRUE(buttons->activeSelf());
        EXPECT_EQ(login->txtGuest->text(), FakeFlow::TextOf(Message::SignInGuest));
    }
}

TEST_F(LoginBehaviorTest, ButtonsStayOffUntilTheLookupAnswers) {
    engine::PlayerPrefs::SetInt("FIRST_LOGIN", 1);
    ASSERT_TRUE(Pump([&] { return buttons->activeSelf(); }));
    // The delay applies to one lookup and keeps it open while the next checks run, as no frame is
    // pumped between the click and them.
    server->SetFault("/api/GetEnvironment", {.delayMilliseconds = 300, .times = 1});
    Click(*login->btnGuest);
    EXPECT_TRUE(login->lookupRunning());
    EXPECT_FALSE(login->btnGuest->interactable());
    // Calling the method directly bypasses the disabled button, so the counts of one lookup and
    // one sign-in below prove that the method itself ignores a second press.
    login->GuestForceLogin();  // a second press while the first lookup runs
    ASSERT_TRUE(Settles(State::CheckResVersion)) << BoxText();
    EXPECT_EQ(Requests("/api/GetEnvironment"), 1);
    EXPECT_EQ(Requests("/Client/LoginWithCustomID"), 1);
    EXPECT_TRUE(login->btnGuest->interactable());
}

TEST_F(LoginBehaviorTest, AChoiceWithoutASignInFallsBackToTheButtons) {
    // One value names a button of the scene and the other names nothing; both must be dropped the
    // same way, before any sign-in request is sent.
    for (const char* choice : {"APPLE", "SOMETHING"}) {
        SCOPED_TRACE(choice);
        TearDown();
        SetUp();
        engine::PlayerPrefs::SetString("AUTO_LOGIN", choice);
        ASSERT_TRUE(Pump([&] { return buttons->activeSelf(); }));
        EXPECT_EQ(login->currentState(), State::PlayFabLogin);
        EXPECT_FALSE(engine::PlayerPrefs::HasKey("AUTO_LOGIN"));
        EXPECT_TRUE(log.Contains(engine::LogType::Warning, "showing the sign-in buttons"));
        EXPECT_EQ(Requests("/Client/LoginWithCustomID"), 0);
    }
}

TEST_F(LoginBehaviorTest, BannedAccountShowsItsIdAndForgetsTheChoice) {
    ASSERT_TRUE(Settles(State::CheckResVersion));
    // The id comes from a sign-in that succeeded. The refused one below has to show this
    // remembered id, so the account must be banned only after the first sign-in.
    const std::string id = engine::PlayerPrefs::GetString("lastLoginPlayfabId");
    server->BanCustomId(Project::GuestLogin::GuestCustomId());
    login->backToLogin();
    Click(*login->btnGuest);
    ASSERT_TRUE(BoxOpens());
    EXPECT_EQ(BoxText(), "ID: " + id + "\n" + FakeFlow::TextOf(Message::AccountBanned));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("AUTO_LOGIN"));
}

#ifdef BG_LOGIN_CONSOLE
// The developer console, unlocked by the digest in the local settings file (nothing else sets
// one), replaces the guest id and the environment; the next start uses both.
class LoginConsoleRoadTest : public LoginBehaviorTest, public testsupport::ConsoleDriver {
protected:
    void SetUp() override {
        LoginBehaviorTest::SetUp();
        // The console driver works with positions on a screen of kWidth by kHeight, so the
        // engine's screen has to be the same size.
        engine::Screen::SetResolution(static_cast<int>(kWidth), static_cast<int>(kHeight));
        ui::GUI::Reset();
        input::Mouse::Reset();
        input::Keyboard::Reset();
    }
    void TearDown() override {
        input::Mouse::Reset();
        input::Keyboard::Reset();
        ui::GUI::Reset();
        LoginBehaviorTest::TearDown();
    }
    void Step() override { engine::Application::RunFrame(0.05f); }
};

TEST_F(LoginConsoleRoadTest, TheCodeUnlocksTheGuestIdAndTheEnvironmentOfTheNextStart) {
    constexpr const char* kCode = "k3Y-9q!Z";
    ASSERT_TRUE(Project::LoginConsole::settings().accessCodeSha256.empty()) << "the build sets no digest";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the console component is added. It holds only the SHA-256 digest, never the code
    // itself.
    std::ofstream(playfab::LocalSettingsFile::Path())
        << R"({"LoginConsoleAccessCodeSha256":")" << assets::Sha256::Hex(kCode) << R"("})";
    engine::PlayerPrefs::SetInt("FIRST_LOGIN", 1);
    auto* console = login->gameObject()->AddComponent<Project::LoginConsole>();
    ASSERT_TRUE(Pump([&] { return buttons->activeSelf(); }));
    ASSERT_EQ(login->currentState(), State::PlayFabLogin);
    // Three rounds of the gesture open the console, seen as state 1; an accepted Submit brings it
    // back to 0.
    for (int i = 0; i < 3; ++i) Diagonals();
    ASSERT_EQ(console->state, 1);
    Step();
    Submit("console-guest", "Stage", kCode);
    EXPECT_EQ(console->state, 0);
    // The default of -1 tells a missing key from a stored environment.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LoginConsoleServer", -1), static_cast<int>(LoginBehavior::Environment::Stage));
    EXPECT_EQ(Requests("/Client/LoginWithCustomID"), 0) << "nothing restarts the flow";
    EXPECT_FALSE(log.Contains(kCode));

    // Unlike TearDown and SetUp, this keeps the preferences and the settings file, which is where
    // the console's values have to survive. No sign-in has happened yet, so the buttons appear
    // again and a click is needed.
    Restart();
    ASSERT_TRUE(Pump([&] { return buttons->activeSelf(); }));
    Click(*login->btnGuest);
    ASSERT_TRUE(Settles(State::CheckResVersion)) << BoxText();
    const auto lookups = server->ReceivedAt("/api/GetEnvironment");
    ASSERT_FALSE(lookups.empty());
    // The last lookup is the one that belongs to the restarted scene.
    EXPECT_EQ(nlohmann::json::parse(lookups.back().body).at("environment"), "Stage");
    const auto signIns = server->ReceivedAt("/Client/LoginWithCustomID");
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(signIns.back().body).at("CustomId"), "console-guest");
    EXPECT_EQ(playfab::LocalSettingsFile::ConsoleAccessDigest(), assets::Sha256::Hex(kCode)) << "the digest stays for later starts";
}
#endif  // BG_LOGIN_CONSOLE

}  // namespace
}  // namespace loginsteps
