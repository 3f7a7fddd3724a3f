#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/backend/ConnectionLimits.h"
#include "platform/net/LoopbackCertificate.h"

namespace Project::LocalBackend {

// A fault the server plays on requests whose path starts with a prefix, instead of (or before)
// the answer. Applies to the next `times` requests (-1: every one).
struct Fault {
    int status = 0;              // answer this HTTP status with an error envelope
    int delayMilliseconds = 0;   // wait before answering
    bool dropConnection = false; // send the headers, then close without the body
    bool malformedAnswer = false;// answer 200 with text that is not JSON
    int times = -1;
};

// One request as it arrived.
struct ReceivedRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> query;
    std::vector<std::pair<std::string, std::string>> headers;  // names as sent
    std::string body;

    // The first header of that name (case-insensitive); "" when absent.
    [[nodiscard]] std::string Header(std::string_view name) const;
    // A field of a form body; "" when absent.
    [[nodiscard]] std::string FormField(std::string_view name) const;
};

struct PlayerEvent {
    std::string playFabId;
    std::string eventName;
    nlohmann::json body;
};

struct FunctionCall {
    std::string functionName;
    nlohmann::json parameters;
    std::string entityId;   // the signed-in player's id, or the title for administrative calls
    bool local = false;     // reached through the local route (no key)
};

// What a cloud function answers: a result, or a function error (its name from the backend's
// error codes and a message), delivered inside a success envelope.
struct FunctionOutcome {
    nlohmann::json result;
    std::optional<std::pair<std::string, std::string>> error;
};

struct Settings {
    std::string titleId = "5A1E7";
    std::string environmentKey = "local-environment-key";
    std::string functionKey = "local-function-key";
    std::string adminSecretKey = "local-admin-secret";
    std::string webhookId = "1234567890123456789";
    std::string webhookToken = "local-webhook-token";
    std::string notifyToken = "local-notify-token";
    // Served below every content base; empty: no content.
    std::filesystem::path contentFolder;
    int contentBases = 2;
    ConnectionLimits connectionLimits;
    // Serves HTTPS with this key and certificate, which its clients trust alone; none: plain
    // HTTP, which only development builds accept.
    std::optional<net::LoopbackCertificate> certificate;
};

// The backend on this machine, for tests and the host: environment lookup, the function host
// (key and local routes), sign-in, linking, player events, the administrative sign-in, content
// bases, telemetry ingestion and the operator's notices, over cpp-httplib on 127.0.0.1 at an
// ephemeral port, in HTTPS when its settings hold a certificate. It keeps everything it received. The game never starts it. Routes and
// accounts: apps/backend/LocalBackend.md.
class LocalBackendServer {
public:
    using Function = std::function<FunctionOutcome(const FunctionCall&)>;

    explicit LocalBackendServer(Settings settings = {});
    ~LocalBackendServer();
    LocalBackendServer(const LocalBackendServer&) = delete;
    LocalBackendServer& operator=(const LocalBackendServer&) = delete;

    // Binds 127.0.0.1 on a free port and serves on a thread of its own; false when it cannot.
    bool Start();
    void Stop();

    [[nodiscard]] const Settings& settings() const noexcept { return settings_; }
    [[nodiscard]] int port() const noexcept { return port_; }
    // "http://127.0.0.1:<port>" ("https://" with a certificate): the backend, the function
    // host and the environment service.
    [[nodiscard]] std::string baseUrl() const;
    // baseUrl() + "/api/", the address of the local settings file.
    [[nodiscard]] std::string localApiServer() const;
    // baseUrl() + "/cdn/<i>" for every content base.
    [[nodiscard]] std::vector<std::string> contentBases() const;
    [[nodiscard]] std::string webhookUrl() const;
    [[nodiscard]] std::string notifyUrl() const;

    void SetFault(std::string pathPrefix, Fault fault);
    void ClearFaults();
    // Replaces or adds a cloud function; "Session" is there from the start.
    void SetFunction(std::string name, Function function);
    // The "response" the "Session" function answers with (content bases filled in when empty).
    void SetSessionResponse(nlohmann::json response);
    // "Session" answers only this statusCode (10 maintenance, 20 store upgrade); 0 restores.
    void SetSessionStatus(int statusCode);
    // "Session" calls whose "functionSlot" is not this slot are told to reconnect to it
    // (statusCode 30 with "previewSlot"); "" turns it off.
    void SetPreviewSlot(std::string slot);
    // Accounts: a banned custom id signs in with error 1002.
    void BanCustomId(std::string customId);

    [[nodiscard]] std::vector<ReceivedRequest> Received() const;
    [[nodiscard]] std::vector<ReceivedRequest> ReceivedAt(std::string_view path) const;
    // How many requests arrived so far (a cheap sign that clients are being served).
    [[nodiscard]] std::size_t ReceivedCount() const;
    [[nodiscard]] std::vector<PlayerEvent> PlayerEvents() const;
    [[nodiscard]] std::vector<FunctionCall> FunctionCalls() const;
    // The player id a platform account or custom id belongs to; "" when none.
    [[nodiscard]] std::string PlayerOfCustomId(const std::string& customId) const;
    [[nodiscard]] std::string PlayerOfGoogleAccount(const std::string& account) const;
    [[nodiscard]] std::string PlayerOfFacebookAccount(const std::string& account) const;
    void ClearReceived();

    struct State;

private:
    // What Start sets up before it binds, in its order: the record of every request and the
    // faults, then the routes by group.
    void RecordRequestsAndPlayFaults();
    void AddSignInRoutes();
    void AddAnalyticsAndTelemetryRoutes();
    void AddFunctionHost();
    void AddEnvironmentLookup();
    void AddContentRoutes();
    void AddOperatorNoticeRoutes();

    Settings settings_;
    std::unique_ptr<State> state_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace Project::LocalBackend
