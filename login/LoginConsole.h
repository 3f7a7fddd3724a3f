#pragma once

// The developer console exists only in development builds (BG_LOGIN_CONSOLE is defined for
// every configuration but Release).
#ifdef BG_LOGIN_CONSOLE

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "foundation/boot/DebugConsole.h"
#include "login/LoginBehavior.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ui/GUIStyle.h"

namespace Project {

// A hidden developer console of the sign-in screen, drawn with the immediate-mode GUI. Three
// pairs of diagonal strokes (press top-left, release bottom-right, press top-right, release
// bottom-left; less than 2 s apart) open it while the flow is in its sign-in state. It shows
// the device id with a copy button and a switch of the profiler overlay; behind the access
// code it replaces the stored guest id and switches the backend environment for good.
//
// The access code is provisioned as its SHA-256 digest (no clear text in the build; when the
// build sets none, the digest of the local settings file) and compared in constant time; after `freeAttempts` wrong codes in a row each further code is
// refused unchecked until a lock-out, doubling with every wrong code, has passed.
class LoginConsole : public engine::Behaviour {
public:
    static constexpr std::string_view kTypeFullName = "Project.LoginConsole";
    static constexpr std::string_view LoginConsoleServerPrefKey = "LoginConsoleServer";
    static constexpr int kGestureSteps = 12;
    static constexpr double kGestureTimeout = 2.0;

    // Deployment settings.
    struct Settings {
        std::string accessCodeSha256;  // 64 hexadecimal digits; empty: the local settings file's, if any
        int freeAttempts = 3;
        double firstLockoutSeconds = 30.0;
        double maxLockoutSeconds = 3600.0;
    };
    [[nodiscard]] static Settings& settings();
    // Forgets the wrong attempts of this run (tests).
    static void ResetAttempts();

    engine::Ref<LoginBehavior> loginBehavior;  // the same object's when not set
    int state = 0;                             // 0 closed, 1 open
    int step = 0;                              // progress of the opening gesture, 0 to 12
    float timestamp = 0.0f;                    // real time of the last gesture progress or close
    std::string customId;
    std::vector<std::string> environmentNames;
    int environmentSelection = -1;  // -1: the effective environment at the next draw
    std::string passwordContent;
    engine::Ref<DebugConsole> debugConsole;

    void OnGUI() override;

    // Whether the primary pointer was pressed in this frame (0), is held (1) or was released
    // in this frame (2), with its position in GUI coordinates; (false, (0, 0)) otherwise.
    struct PointerCheck {
        bool happened = false;
        glm::vec2 position{0.0f};
    };
    [[nodiscard]] static PointerCheck CheckMouse(int state);

    // Whether `code` is the access code, checked against the digest (the setting's, else the
    // local settings file's); false without one.
    [[nodiscard]] static bool IsAccessCode(std::string_view code);

    static void Reflect(engine::TypeBuilder<LoginConsole>& b);

private:
    void WatchGesture();
    void DrawPanel();
    void Go();
    void Close();
    void SwitchProfile();
    // The code check behind the attempt limit.
    [[nodiscard]] static bool CheckAccessCode(std::string_view code);

    bool profileLookedUp_ = false;
    ui::GUIStyle buttonStyle_;
    ui::GUIStyle textFieldStyle_;
};

}  // namespace Project

#endif  // BG_LOGIN_CONSOLE

namespace Project {
// Registers the developer console where the build has one.
void RegisterLoginConsole();
}  // namespace Project
