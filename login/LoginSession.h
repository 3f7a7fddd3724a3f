#pragma once

#include <functional>
#include <string>

#include "login/ILoginFlow.h"
#include "login/PlayFabManager.h"
#include "platform/core/Task.h"

namespace Project {

// The login flow's two exchanges with the backend: the environment lookup (which title,
// function host and function key this client uses) and the "Session" call (maintenance, store
// upgrade, a preview slot, or the session's values). Main thread only.
class LoginSession {
public:
    // Deployment settings. The environment key is a credential: sent only as a header, never
    // logged or stored.
    struct Settings {
        std::string environmentServiceUrl;  // https base of the environment service
        std::string environmentServiceKey;  // "x-functions-key"
        std::string appStoreId;             // the application's App Store id
        std::string appStoreHost = "apps.apple.com";
        std::string playStoreHost = "play.google.com";
    };
    [[nodiscard]] static Settings& settings();

    static constexpr const char* kGetEnvironmentPath = "/api/GetEnvironment";
    static constexpr const char* kSessionFunction = "Session";

    explicit LoginSession(ILoginFlow& flow) : flow_(flow) {}

    // The lookup: applies the answer, then runs onComplete; a failure opens the UnknownError
    // box instead (confirm and cancel back to the sign-in).
    void GetCentral(std::function<void()> onComplete);
    // The POST for the environment name: onSuccess gets the answer text, onFailed a failure text.
    engine::Task<void> GetCentralAPI(std::string environment, std::function<void(const std::string&)> onSuccess,
                                     std::function<void(const std::string&)> onFailed);
    // The name the lookup sends: "Test" goes as "Dev" without a slot; with one, "Name/slot".
    [[nodiscard]] static std::string LookupName(LoginBehavior::Environment env, const std::string& functionSlot);

    // Sends "Session"; its answer routes the flow (boxes, the preview slot, or the content step).
    void GetSession();
    void GetSessionAPI(PlayFabManager::ParameterMap arguments, PlayFabManager::SuccessCallback onSuccess,
                       PlayFabManager::FailureCallback onFailed);
    // Reads and applies a "Session" answer; public for the flow and its tests.
    void OnSessionAnswer(const std::string& text);
    // The store page of the application, then quits.
    void OpenURLToStore();

    // Reads and applies a lookup answer, then runs onComplete; an unreadable answer (or a
    // function host the endpoint rule refuses) opens the UnknownError box instead.
    void OnEnvironmentAnswer(const std::string& text, const std::function<void()>& onComplete);

private:
    void ShowUnknownError(bool confirmQuits);

    ILoginFlow& flow_;
};

}  // namespace Project
