#include "apps/HostBackend.h"

#include <map>
#include <optional>
#include <ostream>

#include "apps/backend/LocalBackendServer.h"
#include "platform/core/Guid.h"
#include "platform/core/Task.h"
#include "platform/sdk/backend/PlayFabClientAPI.h"
#include "platform/sdk/credentials/CredentialStorage.h"

namespace Project {

bool HostBackend::Run(double timeoutSeconds) {
    LocalBackend::LocalBackendServer server;
    if (!server.Start()) {
        err_ << "backend: the local server cannot listen on 127.0.0.1\n";
        return false;
    }
    auto& settings = playfab::PlayFabSettings::staticSettings();
    settings.BackendUrl = server.baseUrl();
    settings.TitleId = server.settings().titleId;

    const auto store = credentials::CredentialStorage::Current();
    std::string guestId = store->Get("GUEST_ID").value_or(std::string());
    if (guestId.empty()) {
        guestId = engine::Guid::NewGuid();
        store->Set("GUEST_ID", guestId);
    }

    std::optional<playfab::LoginResult> login;
    std::optional<playfab::PlayFabError> failure;
    playfab::PlayFabClientAPI::LoginWithCustomID({"", guestId, true}, [&](const playfab::LoginResult& r) { login = r; },
                                                 [&](const playfab::PlayFabError& e) { failure = e; });
    engine::RunFramesUntil([&] { return login || failure; }, 1.0f / 30.0f, timeoutSeconds);
    if (!login) {
        err_ << "backend: guest sign-in failed: " << (failure ? failure->GenerateErrorReport() : std::string("no answer")) << '\n';
        return false;
    }

    playfab::WriteClientPlayerEventRequest event{"HostStarted", {}};
    event.Body.set("Platform", "headless");
    bool written = false;
    failure.reset();
    playfab::PlayFabClientAPI::WritePlayerEvent(event, [&](const playfab::WriteEventResponse&) { written = true; },
                                                [&](const playfab::PlayFabError& e) { failure = e; });
    engine::RunFramesUntil([&] { return written || failure; }, 1.0f / 30.0f, timeoutSeconds);
    if (!written) {
        err_ << "backend: player event failed: " << (failure ? failure->GenerateErrorReport() : std::string("no answer")) << '\n';
        return false;
    }

    std::map<std::string, int> routes;
    for (const auto& request : server.Received()) ++routes[request.method + " " + request.path];
    out_ << "backend: local server on 127.0.0.1:" << server.port() << ", guest " << login->PlayFabId
         << (login->NewlyCreated ? " (new account)" : " (returning)") << ", " << server.PlayerEvents().size()
         << " player event recorded; received:";
    for (const auto& [route, count] : routes) out_ << ' ' << route << " x" << count;
    out_ << '\n';
    server.Stop();
    playfab::PlayFabSettings::Reset();
    return true;
}

}  // namespace Project
