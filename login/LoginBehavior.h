#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace Project {

class Environment;

// The first scene's login component; here the operations that rest on the run environment.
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
    // Removes the settings file of an earlier run and writes it anew for the Local endpoint.
    void CreateLocalSettingsFileIfRequired();

    static void Reflect(engine::TypeBuilder<LoginBehavior>& type) { type.Name(std::string(kTypeFullName)); }

private:
    engine::Ref<Project::Environment> environment_;
};

}  // namespace Project
