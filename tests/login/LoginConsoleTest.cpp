/*
 * Plays the hidden login console through simulated mouse strokes, typed text and drawn GUI
 * commands, and checks what a submitted code may change. The fixture puts the console beside a
 * login component whose state the test sets, and supplies an in-memory credential store, in-memory
 * preferences and a clock that moves only when the test moves it. A typical test opens the panel
 * with the corner gesture, runs one more frame so that the draw list can be read, then submits or
 * clicks and looks at the store, the preferences and the environment. Without BG_LOGIN_CONSOLE
 * none of it is compiled.
 */
#include "login/LoginConsole.h"

#ifdef BG_LOGIN_CONSOLE

#include <gtest/gtest.h>

#include "support/LoginConsoleDriver.h"

#include <cctype>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/boot/DebugConsole.h"
#include "login/Environment.h"
#include "login/PlayFabManager.h"
#include "platform/assets/Sha256.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Screen.h"
#include "platform/core/SystemInfo.h"
#include "platform/core/Time.h"
#include "platform/input/Keyboard.h"
#include "platform/input/Mouse.h"
#include "platform/net/EndpointPolicy.h"
#include "platform/sdk/credentials/CredentialStorage.h"
#include "platform/sdk/credentials/MemoryCredentialStore.h"
#include "platform/ui/GUI.h"
#include "platform/ui/GUIDrawList.h"
#include "platform/ui/GUIUtility.h"
#include "platform/sdk/backend/LocalSettingsFile.h"
#include "support/TempFolder.h"

namespace {

using Project::LoginBehavior;
using Project::LoginConsole;
using ui::GUIDrawKind;
using ui::GUIDrawList;

// Mixed case on purpose of the checks below: one of them changes only the last letter's case and
// must be refused.
constexpr const char* kCode = "k3Y-9q!Z";

// The login component as the console sees it: a state to be in.
class SignInScreen : public LoginBehavior {
public:
    State state = State::PlayFabLogin;
    [[nodiscard]] State currentState() const noexcept override { return state; }
};

// Has no behaviour of its own; the Switch Profile test only watches its enabled flag.
class Overlay : public engine::Behaviour {};

// A 1000 x 2000 screen: u = 50, corner squares of 400.
class LoginConsoleTest : public ::testing::Test, public testsupport::ConsoleDriver {
protected:
    void SetUp() override {
        engine::Application::Reset();
        engine::Application::SetPersistentDataPath(data.path().string());  // the local settings file's folder
        engine::Screen::SetResolution(1000, 2000);
        ui::GUI::Reset();
        input::Mouse::Reset();
        input::Keyboard::Reset();
        engine::PlayerPrefs::Open(":memory:");
        store = std::make_shared<credentials::MemoryCredentialStore>();
        credentials::CredentialStorage::SetStore(store);
        // Gesture timing and the lock-out can be tested without waiting, as this clock returns
        // now. The lambda holds this, so TearDown has to remove it before the fixture goes.
        engine::Time::SetRealtimeClock([this] { return now; });
        LoginConsole::settings() = {};
        LoginConsole::settings().accessCodeSha256 = assets::Sha256::Hex(kCode);
        // Settings and failed attempts are static and outlive a test. Without this, a lock-out
        // earned in one test would carry over to the next, so TearDown clears them as well.
        LoginConsole::ResetAttempts();
        environment = engine::GameObject::Create("Environment")->AddComponent<Project::Environment>();
        auto* login = engine::GameObject::Create("Login");
        screen = login->AddComponent<SignInScreen>();
        console = login->AddComponent<LoginConsole>();
        engine::SystemInfo::SetDeviceUniqueIdentifier("device-0123");
        Frame();
    }
    void TearDown() override {
        engine::Time::SetRealtimeClock(nullptr);
        credentials::CredentialStorage::SetStore(nullptr);
        engine::PlayerPrefs::Close();
        input::Mouse::Reset();
        input::Keyboard::Reset();
        ui::GUI::Reset();
        engine::Screen::Reset();
        engine::Application::Reset();
        LoginConsole::settings() = {};
        LoginConsole::ResetAttempts();
    }

    void Frame(double seconds = 0.1) {
        // The clock moves before the frame runs, so the frame already sees the new time.
        now += seconds;
        engine::Application::RunFrame(static_cast<float>(seconds));
    }
    // The driver's hook for running a frame: each one it asks for also moves the clock by 0.1 s.
    void Step() override { Frame(); }
    void Open() {
        for (int i = 0; i < 3; ++i) Diagonals();
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_EQ(console->state, 1);
    }

    testsupport::TempFolder data{"login-console"};
    double now = 100.0;
    std::shared_ptr<credentials::MemoryCredentialStore> store;
    Project::Environment* environment = nullptr;
    SignInScreen* screen = nullptr;
    LoginConsole* console = nullptr;
    engine::LogCapture log;
};

TEST_F(LoginConsoleTest, ThreeDiagonalPairsOpenThePanelInTheSignInState) {
    store->Set("GUEST_ID", "guest-1");
    Diagonals();
    Diagonals();
    // Each pair is two strokes, and each stroke counts its press and its release: 2 pairs x 2
    // strokes x 2 = 8. The third pair brings the count to 12 and opens the panel.
    EXPECT_EQ(console->step, 8);
    EXPECT_EQ(console->state, 0);
    EXPECT_TRUE(GUIDrawList::commands().empty()) << "nothing hints at the console";
    Diagonals();
    EXPECT_EQ(console->state, 1);
    Frame();

    // In drawing order: the guest id from the store, the device id, and the access code, which
    // starts empty.
    const auto fields = Fields();
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].text, "guest-1");
    EXPECT_EQ(fields[1].text, "device-0123");
    EXPECT_EQ(fields[2].text, "");
    // Positions scale with u = 50: the field starts at 2.5 u, 10 u and is 15 u x 2 u. Rows lie 2.5
    // u apart, hence 500, 625, 750 and further down 1000 and 1125. COPY ends at 675 + 200 = 875,
    // flush with the field's right edge.
    EXPECT_EQ(fields[0].rect, (render::Rect{125, 500, 750, 100}));
    EXPECT_EQ(fields[0].fontSize, 50);
    EXPECT_EQ(fields[0].textColor, glm::vec4(1.0f));
    const auto& copy = Drawn(GUIDrawKind::Button, "COPY");
    EXPECT_EQ(copy.rect, (render::Rect{675, 625, 200, 100}));
    EXPECT_EQ(copy.alignment, ui::TextAnchor::MiddleCenter);
    EXPECT_TRUE(Drawn(GUIDrawKind::ToolbarButton, "Dev").on) << "the effective environment";
    EXPECT_FLOAT_EQ(Drawn(GUIDrawKind::ToolbarButton, "Stage").rect.y, 750.0f);
    EXPECT_EQ(Drawn(GUIDrawKind::Button, "GO").rect, (render::Rect{400, 1000, 200, 100}));
    EXPECT_EQ(Drawn(GUIDrawKind::Button, "Switch Profile").rect, (render::Rect{400, 1125, 400, 100}));

    ClickOn(copy);
    EXPECT_EQ(ui::GUIUtility::systemCopyBuffer(), "device-0123");
    EXPECT_EQ(console->state, 1);
}

TEST_F(LoginConsoleTest, StrokesOutOfPlaceOrLateRestartTheGesture) {
    struct Case {
        const char* what;
        std::function<void()> disturb;
        int stepAfter;
    };
    // Each case starts after one good stroke, at step 2. The point (500, 1000) lies in no corner
    // square, since these reach from 0 to 400 and from 600 to 1000 across. Pauses of 1.5 s and 2 s
    // lie on either side of the time limit.
    const std::vector<Case> cases{
        {"a press elsewhere is ignored", [this] { Press(500, 1000); }, 2},
        {"a release elsewhere restarts", [this] { Press(900, 100), Release(500, 1000); }, 0},
        {"2 s between strokes restart", [this] { Frame(2.0); }, 0},
        {"1.5 s between strokes are fine", [this] { Frame(1.5); }, 2},
    };
    for (const auto& c : cases) {
        console->step = 0;
        Press(100, 100);
        Release(900, 1900);
        ASSERT_EQ(console->step, 2) << c.what;
        c.disturb();
        EXPECT_EQ(console->step, c.stepAfter) << c.what;
        // The first case leaves the button held down, which would spoil the next case's press.
        input::Mouse::Reset();
    }
}

TEST_F(LoginConsoleTest, OutsideTheSignInStateTheGestureDoesNothingAndAnOpenConsoleCloses) {
    screen->state = LoginBehavior::State::GetSession;
    for (int i = 0; i < 3; ++i) Diagonals();
    EXPECT_EQ(console->state, 0);
    // The strokes are not even counted, so a gesture begun in another state cannot be finished
    // later in the sign-in state.
    EXPECT_EQ(console->step, 0);

    screen->state = LoginBehavior::State::PlayFabLogin;
    Open();
    Frame();
    // Field 2 is the access code; leaving the state must wipe what was typed so far.
    TypeInto(2, "partial");
    screen->state = LoginBehavior::State::Download;
    Frame();
    EXPECT_EQ(console->state, 0);
    EXPECT_EQ(console->passwordContent, "") << "no code lingers";
    EXPECT_FALSE(GUIDrawList::Find(GUIDrawKind::Button, "GO"));
    screen->state = LoginBehavior::State::PlayFabLogin;
    Frame();
    EXPECT_EQ(console->state, 0) << "closed for good until the next gesture";
}

TEST_F(LoginConsoleTest, GoWithTheRightCodeStoresTheGuestIdAndSwitchesTheEnvironment) {
    Project::PlayFabManager::Instance()->FunctionSlot("p1");
    Open();
    Frame();
    // An empty environment name means no toolbar choice. The guest id is stored, but no preference
    // is written and the function slot survives.
    Submit("new-guest", "", kCode);  // environment unchanged: the slot stays
    EXPECT_EQ(console->state, 0);
    EXPECT_EQ(store->Get("GUEST_ID"), "new-guest");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("LoginConsoleServer"));
    EXPECT_EQ(Project::PlayFabManager::Instance()->FunctionSlot(), "p1");

    Open();
    Frame();
    EXPECT_EQ(Fields().at(0).text, "new-guest");
    // The other way round: with no guest id given, the stored one stays. Choosing Stage changes
    // the live environment, saves its number 3 for later and clears the slot that belonged to the
    // former environment.
    Submit("", "Stage", kCode);
    EXPECT_EQ(environment->env, LoginBehavior::Environment::Stage);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LoginConsoleServer", -1), 3);
    EXPECT_EQ(Project::PlayFabManager::Instance()->FunctionSlot(), "");
    EXPECT_EQ(store->Get("GUEST_ID"), "new-guest");
    // The console also forgets its own input after a submit, so the next opening starts with no
    // pending choice.
    EXPECT_EQ(console->environmentSelection, -1);
    EXPECT_EQ(console->customId, "");
    EXPECT_FALSE(log.Contains(kCode));
}

TEST_F(LoginConsoleTest, WrongCodesChangeNothingAndLockTheCheckOut) {
    Project::PlayFabManager::Instance()->FunctionSlot("p1");
    // Three failures in a row trigger the lock-out. Each round needs a new gesture because a wrong
    // code closes the panel.
    for (int attempt = 0; attempt < 3; ++attempt) {
        Open();
        Frame();
        Submit("intruder", "Prod", "wrong-00");
        EXPECT_EQ(console->state, 0) << "a wrong code closes the console";
    }
    // Neither the guest id nor the environment may be applied before the code has passed.
    EXPECT_FALSE(store->Get("GUEST_ID"));
    EXPECT_EQ(environment->env, LoginBehavior::Environment::Dev);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("LoginConsoleServer"));
    EXPECT_EQ(Project::PlayFabManager::Instance()->FunctionSlot(), "p1");

    // Locked: the right code is refused within the lock-out, then accepted.
    Open();
    Frame();
    Submit("", "Prod", kCode);
    EXPECT_EQ(environment->env, LoginBehavior::Environment::Dev);
    EXPECT_TRUE(log.Contains("locked"));
    // Moves only the clock; the next gesture's frames see the later time. The try made while
    // locked must not have stretched the lock beyond this span.
    now += LoginConsole::settings().firstLockoutSeconds;
    Open();
    Frame();
    Submit("", "Prod", kCode);
    EXPECT_EQ(environment->env, LoginBehavior::Environment::Prod);
}

TEST_F(LoginConsoleTest, TheCodeIsCheckedAgainstItsDigestOnly) {
    EXPECT_TRUE(LoginConsole::IsAccessCode(kCode));
    EXPECT_FALSE(LoginConsole::IsAccessCode("k3Y-9q!z"));
    // Whoever reads the digest in the settings cannot type it in as the code.
    EXPECT_FALSE(LoginConsole::IsAccessCode(LoginConsole::settings().accessCodeSha256)) << "the digest is no code";
    LoginConsole::settings().accessCodeSha256 = std::string(assets::Sha256::Hex(kCode));
    for (char& c : LoginConsole::settings().accessCodeSha256) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(LoginConsole::IsAccessCode(kCode)) << "upper-case digits";
    // A setting that is no valid digest matches nothing, the plain code stored in its place
    // included. It must lock the console, not open it.
    for (const char* setting : {"", "not-a-digest", kCode}) {
        LoginConsole::settings().accessCodeSha256 = setting;
        EXPECT_FALSE(LoginConsole::IsAccessCode(kCode)) << setting;
        EXPECT_FALSE(LoginConsole::IsAccessCode("")) << setting;
    }
}

// A development build without a digest in its settings takes the local settings file's.
TEST_F(LoginConsoleTest, WithoutADigestSettingTheLocalSettingsFileCarriesIt) {
    LoginConsole::settings().accessCodeSha256.clear();
    EXPECT_FALSE(LoginConsole::IsAccessCode(kCode)) << "no digest anywhere: locked";
    // Rewrites the whole file. The member text brings its own leading comma, so an empty one still
    // leaves valid JSON. The stream is a temporary, closed at the end of the statement, so the
    // file is complete before the next check reads it.
    const auto writeFile = [](const std::string& member) {
        std::ofstream(playfab::LocalSettingsFile::Path(), std::ios::trunc)
            << R"({"LocalApiServer":"http://127.0.0.1:7071/api/")" << member << "}";
    };
    std::string upper = assets::Sha256::Hex(kCode);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const struct {
        std::string member;
        bool opens;
    } cases[] = {
        {R"(,"LoginConsoleAccessCodeSha256":")" + assets::Sha256::Hex(kCode) + "\"", true},
        {R"(,"LoginConsoleAccessCodeSha256":")" + upper + "\"", true},
        {R"(,"LoginConsoleAccessCodeSha256":")" + std::string(kCode) + "\"", false},  // the code itself is no digest
        {R"(,"LoginConsoleAccessCodeSha256":")" + assets::Sha256::Hex("other") + "\"", false},
        {R"(,"LoginConsoleAccessCodeSha256":42)", false},
        {"", false},
    };
    // Nothing is reset between the cases, so each answer has to follow the file just written and
    // not an earlier reading.
    for (const auto& c : cases) {
        writeFile(c.member);
        EXPECT_EQ(LoginConsole::IsAccessCode(kCode), c.opens) << c.member;
        EXPECT_FALSE(LoginConsole::IsAccessCode("")) << c.member;
    }
    EXPECT_FALSE(log.Contains(kCode)) << "a code in the file is never echoed";

    // The file holds the right digest from here on, so the two refusals below can come only from
    // the build kind and from the setting's precedence.
    writeFile(R"(,"LoginConsoleAccessCodeSha256":")" + assets::Sha256::Hex(kCode) + "\"");
    net::EndpointPolicy::OverrideDevelopmentBuild(false);
    EXPECT_FALSE(LoginConsole::IsAccessCode(kCode)) << "a release build never reads the file";
    // Lifts the override, which is global; otherwise the last check would be refused for the build
    // kind and say nothing about precedence.
    net::EndpointPolicy::OverrideDevelopmentBuild(std::nullopt);
    LoginConsole::settings().accessCodeSha256 = assets::Sha256::Hex("other");
    EXPECT_FALSE(LoginConsole::IsAccessCode(kCode)) << "the build's digest comes first";
}

TEST_F(LoginConsoleTest, SwitchProfileNeedsNoCodeAndKeepsTheConsoleOpen) {
    auto* overlay = engine::GameObject::Create("Profiler")->AddComponent<Overlay>();
    // The console reaches the overlay through the profile member of this component, not directly.
    engine::GameObject::Create("Debug")->AddComponent<Project::DebugConsole>()->profile = overlay;
    Open();
    Frame();
    ClickOn(Drawn(GUIDrawKind::Button, "Switch Profile"));
    EXPECT_FALSE(overlay->enabled());
    EXPECT_EQ(console->state, 1);
    // The button is looked up again because frames have been drawn since the first click. The
    // second click reverses the first.
    ClickOn(Drawn(GUIDrawKind::Button, "Switch Profile"));
    EXPECT_TRUE(overlay->enabled());
}

}  // namespace

#endif  // BG_LOGIN_CONSOLE
