/*
 * Draws and runs a hidden panel from OnGUI; typed text, selection and gesture progress live in
 * members between calls. While the flow is in PlayFabLogin, state decides whether a call goes to
 * the gesture watcher or to the panel. The GO button hands the typed code to the attempt limiter,
 * applies the changes only if the code passes, and closes the panel either way. Closing empties
 * the members, so the next opening reads the stored values afresh. The count of wrong codes is
 * static and survives closing.
 */
#include "login/LoginConsole.h"

#ifdef BG_LOGIN_CONSOLE

#include <openssl/crypto.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "login/Environment.h"
#include "login/GuestLogin.h"
#include "login/PlayFabManager.h"
#include "platform/assets/Sha256.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Screen.h"
#include "platform/core/SystemInfo.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Mouse.h"
#include "platform/sdk/backend/LocalSettingsFile.h"
#include "platform/sdk/credentials/CredentialStorage.h"
#include "platform/ui/GUI.h"
#include "platform/ui/GUIUtility.h"

namespace Project {
namespace {

enum class Corner { TopLeft, BottomRight, TopRight, BottomLeft };
enum PointerState { kPressed = 0, kHeld = 1, kReleased = 2 };

// One stroke of the gesture: a press or a release in a corner; the four repeat three times.
struct GestureStroke {
    PointerState event;
    Corner corner;
};
constexpr std::array<GestureStroke, 4> kStrokes{{{kPressed, Corner::TopLeft},
                                                 {kReleased, Corner::BottomRight},
                                                 {kPressed, Corner::TopRight},
                                                 {kReleased, Corner::BottomLeft}}};

// The layout derives from this twentieth of the screen width: a screen 1080 wide gives a unit of
// 54 and corner squares of 432.
float Unit() { return static_cast<float>(engine::Screen::width()) * 0.05f; }

render::Rect CornerSquare(Corner corner) {
    const float side = 8.0f * Unit();
    const float right = static_cast<float>(engine::Screen::width()) - side;
    const float bottom = static_cast<float>(engine::Screen::height()) - side;
    switch (corner) {
        case Corner::TopLeft: return {0.0f, 0.0f, side, side};
        case Corner::BottomRight: return {right, bottom, side, side};
        case Corner::TopRight: return {right, 0.0f, side, side};
        case Corner::BottomLeft: return {0.0f, bottom, side, side};
    }
    return {};
}

float Now() { return static_cast<float>(engine::Time::realtimeSinceStartup()); }

// Wrong codes of this run, shared by every console object.
struct Attempts {
    int wrongInARow = 0;
    double lastWrong = 0.0;
};
Attempts& attempts() {
    static Attempts value;
    return value;
}

}  // namespace

LoginConsole::Settings& LoginConsole::settings() {
    static Settings value;
    return value;
}

void LoginConsole::ResetAttempts() { attempts() = {}; }

LoginConsole::PointerCheck LoginConsole::CheckMouse(int state) {
    const bool happened = state == kPressed    ? input::Mouse::GetButtonDown(0)
                          : state == kHeld     ? input::Mouse::GetButton(0)
                          : state == kReleased ? input::Mouse::GetButtonUp(0)
                                               : false;
    if (!happened) return {};
    const glm::vec2 position = input::Mouse::position();
    // The mouse's y grows upwards from the bottom edge, GUI y downwards from the top: on a screen
    // 1920 high, a mouse y of 1900 becomes 20.
    return {true, {position.x, static_cast<float>(engine::Screen::height()) - position.y}};
}

bool LoginConsole::IsAccessCode(std::string_view code) {
    std::string expected = engine::ToLowerAscii(settings().accessCodeSha256);
    if (expected.empty()) expected = playfab::LocalSettingsFile::ConsoleAccessDigest().value_or(std::string());
    // CRYPTO_memcmp below reads expected.size() characters from both strings, so text that is no
    // proper digest has to be turned away first.
    if (!assets::Sha256::IsHex(expected)) return false;
    const std::string given = assets::Sha256::Hex(code);
    return CRYPTO_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

// A refused call leaves the counter and lastWrong untouched, so tries during a lock-out do not
// lengthen it. Without a digest to compare with, a checked code counts as wrong.
bool LoginConsole::CheckAccessCode(std::string_view code) {
    Attempts& tries = attempts();
    const Settings& limits = settings();
    const double now = engine::Time::realtimeSinceStartup();
    const int over = tries.wrongInARow - limits.freeAttempts;
    if (over >= 0) {
        // With the default settings the third wrong code gives over = 0 and a wait of 30 s, the
        // fourth 60 s, the fifth 120 s; the tenth would give 30 * 2^7 = 3840 s and is cut to 3600.
        // Limiting the exponent to 30 keeps the power bounded however many wrong codes follow.
        const double lockout = std::min(limits.maxLockoutSeconds, limits.firstLockoutSeconds * std::ldexp(1.0, std::min(over, 30)));
        if (now - tries.lastWrong < lockout) {
            engine::Debug::LogWarning("The login console's access code is locked after wrong attempts");
            return false;
        }
    }
    if (IsAccessCode(code)) {
        tries.wrongInARow = 0;
        return true;
    }
    ++tries.wrongInARow;
    tries.lastWrong = now;
    return false;
}

void LoginConsole::OnGUI() {
    if (!loginBehavior) loginBehavior = GetComponent<LoginBehavior>();
    // DrawPanel and Go use loginBehavior without a null test of their own and rely on this check.
    if (!loginBehavior || loginBehavior->currentState() != LoginBehavior::State::PlayFabLogin) {
        // Leaving the sign-in state closes an open console as "GO" would, without the changes.
        if (state == 1) Close();
        state = 0;
        return;
    }
    if (state == 0) WatchGesture();
    else DrawPanel();
}

void LoginConsole::WatchGesture() {
    // The remainder maps 12 steps onto the four strokes: step 6 waits for the press at the top
    // right, step 11 for the last release at the bottom left. Presses and releases alternate, so a
    // second OnGUI call in the same frame does not count the same press twice.
    const GestureStroke& expected = kStrokes[static_cast<std::size_t>(step) % kStrokes.size()];
    const PointerCheck pointer = CheckMouse(expected.event);
    if (pointer.happened) {
        if (CornerSquare(expected.corner).Contains(pointer.position)) {
            ++step;
            // Restarting the clock here makes the time limit apply to the gap between strokes, not
            // to the whole gesture.
            timestamp = Now();
        } else if (expected.event == kReleased) {
            // A release in the wrong place starts the gesture over; a press elsewhere is ignored
            // and leaves step as it was.
            step = 0;
        }
    }
    if (step >= kGestureSteps) {
        state = 1;
        passwordContent.clear();
        return;
    }
    if (Now() - timestamp >= kGestureTimeout) step = 0;
}

void LoginConsole::DrawPanel() {
    const float u = Unit();
    const int fontSize = static_cast<int>(u);
    buttonStyle_ = ui::GUI::skin().button();
    buttonStyle_.normal.textColor = {1.0f, 1.0f, 1.0f, 1.0f};
    buttonStyle_.alignment = ui::TextAnchor::MiddleCenter;
    buttonStyle_.fontSize = fontSize;
    textFieldStyle_ = ui::GUI::skin().textField();
    textFieldStyle_.normal.textColor = {1.0f, 1.0f, 1.0f, 1.0f};
    textFieldStyle_.fontSize = fontSize;

    const float centre = static_cast<float>(engine::Screen::width()) * 0.5f;
    const float left = centre - 7.5f * u;
    // Rows are 2 units high and 2.5 apart. On a screen of 1080 by 1920 the panel starts at x =
    // 135, y = 420, and its second row lies at y = 555.
    float top = static_cast<float>(engine::Screen::height()) * 0.5f - 10.0f * u;
    auto row = [&](float x, float width) {
        const render::Rect rect{x, top, width, 2.0f * u};
        return rect;
    };
    auto next = [&] { top += 2.5f * u; };

    // The test runs at each draw, so clearing the field brings the stored id back at the next one.
    if (customId.empty()) customId = credentials::CredentialStorage::Current()->Get(std::string(GuestLogin::GUEST_ID)).value_or("");
    customId = ui::GUI::TextField(row(left, 15.0f * u), customId, textFieldStyle_);
    next();

    const std::string deviceId = engine::SystemInfo::deviceUniqueIdentifier();
    (void)ui::GUI::TextField(row(left, 10.9f * u), deviceId, textFieldStyle_);
    if (ui::GUI::Button(row(left + 11.0f * u, 4.0f * u), ui::GUIContent("COPY"), buttonStyle_)) ui::GUIUtility::SetSystemCopyBuffer(deviceId);
    next();

    // Go casts the toolbar's index to LoginBehavior::Environment, so this order must match the
    // enum's values.
    if (environmentNames.empty()) environmentNames = {"Dev", "Test", "Prod", "Stage"};
    if (environmentSelection == -1) environmentSelection = static_cast<int>(loginBehavior->GetLoginEnvironment());
    environmentSelection = ui::GUI::Toolbar(row(left, 15.0f * u), environmentSelection, environmentNames, buttonStyle_);
    next();

    passwordContent = ui::GUI::TextField(row(left, 15.0f * u), passwordContent, textFieldStyle_);
    next();

    if (ui::GUI::Button(row(centre - 2.0f * u, 4.0f * u), ui::GUIContent("GO"), buttonStyle_)) {
        Go();
        return;
    }
    next();

    if (ui::GUI::Button(row(centre - 2.0f * u, 8.0f * u), ui::GUIContent("Switch Profile"), buttonStyle_)) SwitchProfile();
}

void LoginConsole::Go() {
    if (CheckAccessCode(passwordContent)) {
        // An empty field keeps the stored id: an empty guest id would sign in as nobody.
        if (!customId.empty() && !credentials::CredentialStorage::Current()->Set(std::string(GuestLogin::GUEST_ID), customId))
            engine::Debug::LogError("The guest id could not be kept in the protected storage");
        Project::Environment* scene = loginBehavior->environment();
        // Without an environment object Dev counts as the current one: choosing Dev then changes
        // nothing, and another choice is kept only in the preference.
        const auto current = scene ? scene->env : LoginBehavior::Environment::Dev;
        if (environmentSelection >= 0 && environmentSelection != static_cast<int>(current)) {
            if (scene) scene->env = static_cast<LoginBehavior::Environment>(environmentSelection);
            engine::PlayerPrefs::SetInt(std::string(LoginConsoleServerPrefKey), environmentSelection);
            PlayFabManager::Instance()->FunctionSlot("");
        }
    }
    Close();
}

void LoginConsole::Close() {
    state = 0;
    // step is still 12 after an opening; left so, WatchGesture would open the panel again at its
    // next call.
    step = 0;
    environmentSelection = -1;
    customId.clear();
    passwordContent.clear();
    timestamp = Now();
}

void LoginConsole::SwitchProfile() {
    if (!profileLookedUp_) {
        debugConsole = engine::Object::FindObjectOfType<DebugConsole>();
        // The flag, not the reference, records the search, so the lookup runs once per console
        // object even if it found nothing.
        profileLookedUp_ = true;
    }
    if (DebugConsole* console = debugConsole.get()) console->TriggerProfile();
}

void LoginConsole::Reflect(engine::TypeBuilder<LoginConsole>& b) {
    b.Name(std::string(kTypeFullName));
    b.Field("loginBehavior", &LoginConsole::loginBehavior);
}

void RegisterLoginConsole() { engine::TypeRegistry::BuiltIn().Register<LoginConsole>(); }

}  // namespace Project

#else

namespace Project {
// The empty counterpart lets callers register without testing BG_LOGIN_CONSOLE themselves.
void RegisterLoginConsole() {}
}  // namespace Project

#endif  // BG_LOGIN_CONSOLE
