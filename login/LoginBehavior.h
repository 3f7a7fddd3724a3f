#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "login/LoginFlowData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/sdk/backend/BackendModels.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

namespace assets {
class AudioClip;
}
namespace notifications {
class PermissionRequest;
}

namespace Project {

class Environment;
class ILogin;
class ILoginFlow;
class LoginContentUpdate;
class LoginEvents;
class LoginHotfixEntry;
class LoginMessageBox;
class LoginSession;

// The first scene's login component: carries the player from a cold start to the hot-update
// module. One state variable, one operation that enters a state; each state runs one step of
// the session, content or hot-update classes it owns. Main thread only.
class LoginBehavior : public engine::Behaviour {
public:
    static constexpr std::string_view kTypeFullName = "Project.LoginBehavior";
    static constexpr std::string_view localSettingsFileName = "playfab.local.settings.json";
    // The developer override of the backend environment.
    static constexpr std::string_view kLoginConsoleServer = "LoginConsoleServer";

    enum class Environment : std::int32_t { Dev = 0, Test = 1, Prod = 2, Stage = 3 };
    enum class Endpoint : std::int32_t { Dev = 0, Test = 1, Prod = 2, Stage = 3, Local = 4 };

    // The states of the login flow.
    enum class State : std::int32_t {
        PlayFabLogin = 0, GetSession = 1, CheckResVersion = 2, Download = 3, ActivateHotfix = 4, LoadScene = 5, CheckCoppa = 6
    };
    // The rows of the built-in message table.
    enum class Message : std::int32_t {
        OnLoadingScene = 0, MessageBoxTitle, ButtonConfirm, Download, UnknownError, LoginFailed, Maintenance, AppUpdate,
        DownloadFailed, DiskSpaceNotEnough, AccountBanned, SignInGoogle, SignInApple, SignInFacebook, SignInGuest, ExitGame,
        CoppaTitle, CoppaMessage, CoppaToS, CoppaPrivacy, CoppaOver, CoppaUnder, CoppaConfirm, CheckingPlatform,
        CheckingVersion, Downloading, Initializing, Loading, Login, Connecting, LinkConfirmation, NewAccountConfirmation,
        Cancel, LinkFailed, AccountNotFound
    };

    static constexpr std::string_view CACHED_CDN = "CACHED_CDN";
    static constexpr std::string_view AUTO_LOGIN = "AUTO_LOGIN";
    static constexpr std::string_view FIRST_LOGIN = "FIRST_LOGIN";
    static constexpr std::string_view APPLE = "APPLE";
    static constexpr std::string_view GOOGLE = "GOOGLE";
    static constexpr std::string_view FACEBOOK = "FACEBOOK";
    static constexpr std::string_view GUEST = "GUEST";
    static constexpr std::string_view GUEST_ID = "GUEST_ID";
    static constexpr std::string_view APPLE_ID = "APPLE_ID";
    static constexpr std::string_view GOOGLE_ID = "GOOGLE_ID";
    static constexpr std::string_view FACEBOOK_ID = "FACEBOOK_ID";
    static constexpr std::string_view lastLoginPlayfabId = "lastLoginPlayfabId";
    // Backend error codes the sign-in failure handling tells apart.
    static constexpr int kAccountNotFound = 1001;
    static constexpr int kAccountBanned = 1002;

    // Deployment settings: the telemetry keys (GUID texts) of production and of every other
    // environment, and the local API server the settings file names.
    struct Settings {
        std::string productionInstrumentationKey;
        std::string nonProductionInstrumentationKey;
        std::string localApiServer = "http://127.0.0.1:7071/api/";
    };
    [[nodiscard]] static Settings& settings();

    // The key of a built-in text override: "builtInLocalization_" + row + "_" + language; the
    // hot-update module writes these preferences.
    [[nodiscard]] static std::string GetLocalizationContentPrefKey(int index, int localization);

    // The scene's run environment, looked up once in the loaded scenes and kept.
    [[nodiscard]] Project::Environment* environment();
    // The stored "LoginConsoleServer" (when there is one) replaces the scene's env first.
    [[nodiscard]] Environment GetLoginEnvironment();
    // Builds the telemetry context once and selects the production key for Prod, else the
    // other one.
    static void SetInstrumentation(Environment env);
    // Takes the server of an earlier run out of the settings file and writes it anew for the
    // Local endpoint; the file's console access digest stays.
    void CreateLocalSettingsFileIfRequired();

    LoginBehavior();
    ~LoginBehavior() override;
    LoginBehavior(const LoginBehavior&) = delete;
    LoginBehavior& operator=(const LoginBehavior&) = delete;

    // Scene parts; any may be missing (its part of the flow is then skipped).
    engine::Ref<engine::GameObject> buttonGroup;
    engine::Ref<engine::GameObject> loadingMask;
    // Alternative animated backgrounds; only their objects are switched on and off.
    std::vector<engine::Ref<engine::GameObject>> backgroundAnima;
    engine::Ref<ui::Button> btnApple;
    engine::Ref<ui::Button> btnGoogle;
    engine::Ref<ui::Button> btnFacebook;
    engine::Ref<ui::Button> btnGuest;
    engine::Ref<ui::TextLabel> txtGuest;
    engine::Ref<ui::TextLabel> connectingText;
    engine::Ref<ui::TextLabel> versionText;
    // The login music, played on the first channel when an audio manager exists.
    std::shared_ptr<assets::AudioClip> bgmClip;

    // The flow's shared values (the progress panel `progressGroup` among them), its one
    // message box (scene parts included) and its event reporting (`uloappId` there).
    [[nodiscard]] LoginFlowData& flow() noexcept { return data_; }
    [[nodiscard]] LoginMessageBox& messageBox() noexcept { return *box_; }
    [[nodiscard]] LoginEvents& events() noexcept { return *events_; }
    // The component as its steps see it.
    [[nodiscard]] ILoginFlow& loginFlow() noexcept;
    [[nodiscard]] LoginSession& session() noexcept { return *session_; }
    [[nodiscard]] LoginContentUpdate& content() noexcept { return *content_; }
    [[nodiscard]] LoginHotfixEntry& hotfix() noexcept { return *hotfix_; }

    // The state the flow is in; the developer console watches it (and tests stand in for it).
    [[nodiscard]] virtual State currentState() const noexcept { return currentState_; }
    [[nodiscard]] const std::shared_ptr<ILogin>& login() const noexcept { return login_; }
    [[nodiscard]] engine::GameObject* CurrentBackgrounAnima() const noexcept { return currentBackground_.get(); }
    // Whether a sign-in button's environment lookup is still waiting for its answer.
    [[nodiscard]] bool lookupRunning() const noexcept { return lookupRunning_; }

    // Start: Initialize, a random background, and the asset service.
    void Start() override;
    // The login's sign-in step, then the back key.
    void Update() override;
    void OnDestroy() override;

    void Initialize();
    void SetBackgroundAnimation(int index);
    void RegisterButton();
    void UnregisterButton();
    // Enters a state: hides the panels, resets what the state's table row says, runs its step.
    void ChangeState(State state);

    // The four sign-in buttons: each looks the environment up first.
    void AppleLogin();
    void GoogleLogin();
    void FacebookLogin();
    void GuestForceLogin();
    void Login(std::shared_ptr<ILogin> impl, std::string_view type);
    void ForceLogin(std::shared_ptr<ILogin> impl, std::string_view type);
    void DirectForceLogin();
    void LoginGuest(std::shared_ptr<ILogin> impl, std::function<void(const playfab::LoginResult&)> onSuccess,
                    std::function<void(int, const std::string&)> onFailed);
    void OnLoginSuccess(const playfab::LoginResult& result);
    void OnLoginFailed(int errorCode, const std::string& error);
    void OnForceLoginFailed(int errorCode, const std::string& error);

    void backToLogin();
    void quitGame();
    // Runs `step` once after `seconds` of game time, unless the component goes first.
    void RunAfter(float seconds, std::function<void()> step);
    void SetVersionText(const std::string& text);
    [[nodiscard]] static bool IOSTrick();

    static void Reflect(engine::TypeBuilder<LoginBehavior>& type) { type.Name(std::string(kTypeFullName)); }

private:
    class Flow;
    struct Rerun {
        double due = 0;
        std::function<void()> step;
    };

    // The environment lookup before a sign-in; the buttons stay off until it answers.
    void LookUpThen(std::function<void()> next);
    void SetButtonsInteractable(bool interactable);
    // Entering PlayFabLogin: the remembered choice, the buttons, or a first guest sign-in.
    void ChooseSignIn();
    // The sign-in buttons, for the player to choose.
    void ShowSignInButtons();
    void ShowAccountBanned();
    void ReplaceLogin(std::shared_ptr<ILogin> impl);
    void SetProgressPanel(bool shown, bool detailShown, Message stepText);
    void RunDueReruns();

    engine::Ref<Project::Environment> environment_;
    State currentState_ = State::CheckCoppa;
    std::shared_ptr<ILogin> login_;
    engine::Ref<engine::GameObject> currentBackground_;
    bool lookupRunning_ = false;
    std::vector<engine::Subscription> buttonClicks_;
    std::vector<Rerun> reruns_;
    // The Android notification-permission request, polled once a frame while pending.
    std::unique_ptr<notifications::PermissionRequest> permission_;

    LoginFlowData data_;
    std::unique_ptr<LoginMessageBox> box_;
    std::unique_ptr<LoginEvents> events_;
    std::unique_ptr<Flow> flow_;
    std::unique_ptr<LoginSession> session_;
    std::unique_ptr<LoginContentUpdate> content_;
    std::unique_ptr<LoginHotfixEntry> hotfix_;
};

}  // namespace Project
