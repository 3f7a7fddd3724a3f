/*
 * Runs one sign-in, one player event and one telemetry envelope against a server started in this
 * process, then prints what that server received. The SDK answers through callbacks, so each step
 * starts a request and runs frames until a local flag is set or the time is up. Sign-in comes
 * first because the telemetry carries the player's id. A failed start, sign-in or event ends the
 * run with false.
 */
#include "apps/HostBackend.h"

#include <map>
#include <optional>
#include <ostream>

#include "apps/backend/LocalBackendServer.h"
#include "login/GuestLogin.h"
#include "platform/core/Task.h"
#include "platform/sdk/backend/PlayFabClientAPI.h"
#include "services/telemetry/TelemetryClient.h"

namespace Project {

bool HostBackend::Run(double timeoutSeconds) {
    LocalBackend::LocalBackendServer server;
    if (!server.Start()) {
        err_ << "backend: the local server cannot listen on 127.0.0.1\n";
        return false;
    }
    auto& settings = playfab::PlayFabSettings::staticSettings();
    // The SDK's settings are static, so they have to point at the local server before the first
    // request; the port is known only after Start.
    settings.BackendUrl = server.baseUrl();
    settings.TitleId = server.settings().titleId;

    // The guest signs in with the installation's id from the protected credential storage.
    std::optional<playfab::LoginResult> login;
    // If both this and `login` are still empty after the wait, the time ran out, which is reported
    // as "no answer".
    std::optional<std::string> loginFailure;
    auto guest = std::make_shared<GuestLogin>();
    guest->Login([&](const playfab::LoginResult& r) { login = r; },
                 [&](int code, const std::string& message) { loginFailure = std::to_string(code) + " " + message; }, true);
    engine::RunFramesUntil([&] { return login || loginFailure; }, 1.0f / 30.0f, timeoutSeconds);
    guest->Dispose();
    if (!login) {
        err_ << "backend: guest sign-in failed: " << loginFailure.value_or("no answer") << '\n';
        return false;
    }
    std::optional<playfab::PlayFabError> failure;

    playfab::WriteClientPlayerEventRequest event{"HostStarted", {}};
    event.Body.set("Platform", "headless");
    bool written = false;
    failure.reset();
    playfab::PlayFabClientAPI::WritePlayerEvent(event, [&](const playfab::WriteEventResponse&) { written = true; },
                                                [&](const playfab::PlayFabError& e) { failure = e; });
    // Each wait gets the full timeout anew, so the whole run can take about three times
    // `timeoutSeconds`.
    engine::RunFramesUntil([&] { return written || failure; }, 1.0f / 30.0f, timeoutSeconds);
    if (!written) {
        err_ << "backend: player event failed: " << (failure ? failure->GenerateErrorReport() : std::string("no answer")) << '\n';
        return false;
    }

    // One telemetry envelope to the ingestion route, as the login flow reports its steps.
    TelemetryClient::SetIngestionBase(server.baseUrl());
    auto telemetry = std::make_shared<TelemetryClient>();
    telemetry->SetInstrumentationKey("00000000-0000-0000-0000-000000000000");
    telemetry->InitializeContext();
    telemetry->SetUserAuthId(login->PlayFabId);
    EngineApplicationInsights::EventTelemetry started{"HostStarted"};
    telemetry->TrackEvent(started);
    // Waits only until nothing is being sent. Missing telemetry does not fail the run; it shows as
    // 0 envelopes in the output.
    engine::RunFramesUntil([&] { return !telemetry->sending(); }, 1.0f / 30.0f, timeoutSeconds);
    // The ingestion base is static as well, so it is set back before the server it points to
    // stops.
    TelemetryClient::SetIngestionBase("");
    const auto envelopes = server.ReceivedAt("/v2/track");

    // The map sorts by method and path, so the printed order does not depend on the order of
    // arrival.
    std::map<std::string, int> routes;
    for (const auto& request : server.Received()) ++routes[request.method + " " + request.path];
    out_ << "backend: local server on 127.0.0.1:" << server.port() << ", guest " << login->PlayFabId
         << (login->NewlyCreated ? " (new account)" : " (returning)") << ", " << server.PlayerEvents().size()
         << " player event recorded; received:";
    for (const auto& [route, count] : routes) out_ << ' ' << route << " x" << count;
    out_ << '\n';
    out_ << "telemetry: " << envelopes.size() << " envelope posted to 127.0.0.1:" << server.port() << "/v2/track"
         << (envelopes.empty() ? std::string() : ", " + std::to_string(envelopes.front().body.size()) + " bytes, event \"HostStarted\"")
         << '\n';
    // Comes after the last read of the server's port and records.
    server.Stop();
    playfab::PlayFabSettings::Reset();
    return true;
}

}  // namespace Project
