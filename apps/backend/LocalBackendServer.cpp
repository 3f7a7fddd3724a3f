#include "apps/backend/LocalBackendServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "apps/backend/GuardedHttpServer.h"
#include "platform/core/AsciiText.h"
#include "platform/sdk/backend/BackendWire.h"
#include "platform/sdk/backend/PlayFabErrorCode.h"

namespace Project::LocalBackend {

namespace wire = playfab::wire;
using playfab::PlayFabErrorCode;
using Json = nlohmann::json;

namespace {

const char* StatusName(int status) {
    switch (status) {
        case 200: return "OK";
        case 202: return "Accepted";
        case 400: return "BadRequest";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "NotFound";
        case 408: return "RequestTimeout";
        case 429: return "TooManyRequests";
        case 500: return "InternalServerError";
        case 502: return "BadGateway";
        case 503: return "ServiceUnavailable";
        default: return "Error";
    }
}

// A platform account named by a code or token: the text before a "#" ("alice#2" is "alice").
std::string AccountOf(const std::string& credential) { return credential.substr(0, credential.find('#')); }

struct Account {
    std::string playFabId;
    std::string customId;
    std::string google;
    std::string facebook;
};

// Thrown by a handler to answer with the backend's error envelope.
struct BackendError {
    int status;
    PlayFabErrorCode code;
    std::string message;
};

}  // namespace

struct LocalBackendServer::State {
    State(const ConnectionLimits& limits, const std::optional<net::LoopbackCertificate>& certificate)
        : server(limits, certificate ? &*certificate : nullptr) {}

    // Serves HTTPS when the settings hold a certificate.
    GuardedHttpServer server;
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::vector<std::pair<std::string, Fault>> faults;
    std::vector<ReceivedRequest> received;
    std::vector<PlayerEvent> events;
    std::vector<FunctionCall> calls;
    std::map<std::string, Function> functions;
    Json sessionResponse;
    int sessionStatus = 0;    // 10 or 20: every "Session" call answers it
    std::string previewSlot;  // a call naming another slot is sent to it (statusCode 30)
    std::vector<Account> accounts;
    std::vector<std::string> banned;
    std::map<std::string, std::string> sessionTickets;  // ticket -> player id
    std::map<std::string, std::string> entityTokens;    // token -> entity id
    std::mt19937_64 random{std::random_device{}()};
    int nextPlayer = 1;

    std::string Token(const char* prefix) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string token = prefix;
        for (int i = 0; i < 24; ++i) token.push_back(kHex[random() & 0xf]);
        return token;
    }

    Account& NewAccount() {
        Account account;
        char id[17];
        std::snprintf(id, sizeof id, "%016X", nextPlayer++);
        account.playFabId = id;
        accounts.push_back(account);
        return accounts.back();
    }

    Account* Find(std::string Account::*field, const std::string& value) {
        if (value.empty()) return nullptr;
        for (auto& account : accounts)
            if (account.*field == value) return &account;
        return nullptr;
    }

    // The player a request's session ticket belongs to; BackendError 401 for none.
    std::string PlayerOf(const httplib::Request& req) {
        const std::string ticket = req.get_header_value(std::string(wire::kSessionTicketHeader));
        std::lock_guard lock(mutex);
        const auto it = sessionTickets.find(ticket);
        if (ticket.empty() || it == sessionTickets.end())
            throw BackendError{401, PlayFabErrorCode::NotAuthenticated, "The session ticket is missing or not valid"};
        return it->second;
    }

    // Waits up to `milliseconds`; returns early when the server stops.
    void Sleep(int milliseconds) {
        std::unique_lock lock(mutex);
        wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stopping; });
    }
};

std::string ReceivedRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (engine::EqualsIgnoreCaseAscii(key, name)) return value;
    return {};
}

std::string ReceivedRequest::FormField(std::string_view name) const {
    httplib::Params params;
    httplib::detail::parse_query_text(body, params);
    const auto it = params.find(std::string(name));
    return it == params.end() ? std::string() : it->second;
}

namespace {

void Reply(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void ReplyData(httplib::Response& res, const Json& data) { Reply(res, 200, Json{{"code", 200}, {"status", "OK"}, {"data", data}}); }

void ReplyError(httplib::Response& res, const BackendError& error) {
    Reply(res, error.status,
          Json{{"code", error.status},
               {"status", StatusName(error.status)},
               {"error", std::string(playfab::ErrorCodeName(error.code))},
               {"errorCode", static_cast<int>(error.code)},
               {"errorMessage", error.message}});
}

// Runs a handler that answers with the envelope; BackendError becomes the error envelope.
httplib::Server::Handler Guarded(std::function<void(const httplib::Request&, httplib::Response&)> handler) {
    return [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        try {
            handler(req, res);
        } catch (const BackendError& error) {
            ReplyError(res, error);
        }
    };
}

Json ParseBody(const httplib::Request& req) {
    try {
        Json body = Json::parse(req.body);
        if (!body.is_object()) throw BackendError{400, PlayFabErrorCode::InvalidParams, "The request body must be a JSON object"};
        return body;
    } catch (const Json::exception&) {
        throw BackendError{400, PlayFabErrorCode::InvalidParams, "The request body is not JSON"};
    }
}

std::string Text(const Json& body, const char* name) {
    const auto it = body.find(name);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool Flag(const Json& body, const char* name) {
    const auto it = body.find(name);
    return it != body.end() && it->is_boolean() && it->get<bool>();
}

// The file a content request names: a base number below the base count and a path that, with
// every link resolved, is a regular file inside the content folder; nothing otherwise.
std::optional<std::filesystem::path> ContentFile(const Settings& settings, const std::string& baseText, const std::string& relative) {
    int base = 0;
    const char* end = baseText.data() + baseText.size();
    const auto parsed = std::from_chars(baseText.data(), end, base);
    if (parsed.ec != std::errc() || parsed.ptr != end || base >= settings.contentBases) return std::nullopt;
    if (settings.contentFolder.empty() || relative.find('\0') != std::string::npos || relative.find("..") != std::string::npos)
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(settings.contentFolder, error);
    if (error) return std::nullopt;
    const std::filesystem::path file = std::filesystem::canonical(root / relative, error);
    if (error || !std::filesystem::is_regular_file(file, error)) return std::nullopt;
    const auto [inRoot, inFile] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (inRoot != root.end() || inFile == file.end()) return std::nullopt;
    return file;
}

}  // namespace

LocalBackendServer::LocalBackendServer(Settings settings)
    : settings_(std::move(settings)), state_(std::make_unique<State>(settings_.connectionLimits, settings_.certificate)) {
    state_->functions["Session"] = [this](const FunctionCall& call) {
        Json response;
        int status = 0;
        std::string previewSlot;
        {
            std::lock_guard lock(state_->mutex);
            response = state_->sessionResponse;
            status = state_->sessionStatus;
            previewSlot = state_->previewSlot;
        }
        if (status != 0) return FunctionOutcome{Json{{"statusCode", status}, {"response", Json::object()}}, std::nullopt};
        const auto slot = call.parameters.find("functionSlot");
        const std::string calledSlot = slot != call.parameters.end() && slot->is_string() ? slot->get<std::string>() : "";
        if (!previewSlot.empty() && calledSlot != previewSlot)
            return FunctionOutcome{Json{{"statusCode", 30}, {"response", Json{{"previewSlot", previewSlot}}}}, std::nullopt};
        if (response.is_null()) {
            response = Json{{"debug", false},        {"edition", 0},
                            {"cdn", Json::array()},  {"cdnRegionList", Json::array({Json::array({0, 1})})},
                            {"revision", "local"},   {"userCreateAt", "2024-01-02T03:04:05"},
                            {"downloadPhaseEvaluator", 0}, {"statistics", Json{{"maxStageProgress", 0}}},
                            {"session", 1}};
        }
        if (response.contains("cdn") && response["cdn"].empty())
            for (const auto& base : contentBases()) response["cdn"].push_back(base);
        return FunctionOutcome{Json{{"statusCode", 1}, {"response", response}}, std::nullopt};
    };
}

LocalBackendServer::~LocalBackendServer() { Stop(); }

std::string LocalBackendServer::baseUrl() const {
    return (settings_.certificate ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_);
}
std::string LocalBackendServer::localApiServer() const { return baseUrl() + "/api/"; }

std::vector<std::string> LocalBackendServer::contentBases() const {
    std::vector<std::string> bases;
    for (int i = 0; i < settings_.contentBases; ++i) bases.push_back(baseUrl() + "/cdn/" + std::to_string(i));
    return bases;
}

std::string LocalBackendServer::webhookUrl() const {
    return baseUrl() + "/api/webhooks/" + settings_.webhookId + "/" + settings_.webhookToken;
}
std::string LocalBackendServer::notifyUrl() const { return baseUrl() + "/api/notify"; }

void LocalBackendServer::SetFault(std::string pathPrefix, Fault fault) {
    std::lock_guard lock(state_->mutex);
    std::erase_if(state_->faults, [&](const auto& entry) { return entry.first == pathPrefix; });
    state_->faults.emplace_back(std::move(pathPrefix), fault);
}

void LocalBackendServer::ClearFaults() {
    std::lock_guard lock(state_->mutex);
    state_->faults.clear();
}

void LocalBackendServer::SetFunction(std::string name, Function function) {
    std::lock_guard lock(state_->mutex);
    state_->functions[std::move(name)] = std::move(function);
}

void LocalBackendServer::SetSessionResponse(Json response) {
    std::lock_guard lock(state_->mutex);
    state_->sessionResponse = std::move(response);
}

void LocalBackendServer::SetSessionStatus(int statusCode) {
    std::lock_guard lock(state_->mutex);
    state_->sessionStatus = statusCode;
}

void LocalBackendServer::SetPreviewSlot(std::string slot) {
    std::lock_guard lock(state_->mutex);
    state_->previewSlot = std::move(slot);
}

void LocalBackendServer::BanCustomId(std::string customId) {
    std::lock_guard lock(state_->mutex);
    state_->banned.push_back(std::move(customId));
}

std::vector<ReceivedRequest> LocalBackendServer::Received() const {
    std::lock_guard lock(state_->mutex);
    return state_->received;
}

std::size_t LocalBackendServer::ReceivedCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->received.size();
}

std::vector<ReceivedRequest> LocalBackendServer::ReceivedAt(std::string_view path) const {
    std::vector<ReceivedRequest> out;
    for (auto& request : Received())
        if (request.path == path) out.push_back(std::move(request));
    return out;
}

std::vector<PlayerEvent> LocalBackendServer::PlayerEvents() const {
    std::lock_guard lock(state_->mutex);
    return state_->events;
}

std::vector<FunctionCall> LocalBackendServer::FunctionCalls() const {
    std::lock_guard lock(state_->mutex);
    return state_->calls;
}

std::string LocalBackendServer::PlayerOfCustomId(const std::string& customId) const {
    std::lock_guard lock(state_->mutex);
    const Account* account = state_->Find(&Account::customId, customId);
    return account ? account->playFabId : std::string();
}

std::string LocalBackendServer::PlayerOfGoogleAccount(const std::string& account) const {
    std::lock_guard lock(state_->mutex);
    const Account* found = state_->Find(&Account::google, account);
    return found ? found->playFabId : std::string();
}

std::string LocalBackendServer::PlayerOfFacebookAccount(const std::string& account) const {
    std::lock_guard lock(state_->mutex);
    const Account* found = state_->Find(&Account::facebook, account);
    return found ? found->playFabId : std::string();
}

void LocalBackendServer::ClearReceived() {
    std::lock_guard lock(state_->mutex);
    state_->received.clear();
}

void LocalBackendServer::Stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    state_->server.stop();
    thread_.join();
}

bool LocalBackendServer::Start() {
    auto& server = state_->server;
    if (!server.is_valid()) return false;  // a key or certificate TLS cannot use
    server.set_payload_max_length(8 * 1024 * 1024);
    RecordRequestsAndPlayFaults();
    AddSignInRoutes();
    AddAnalyticsAndTelemetryRoutes();
    AddFunctionHost();
    AddEnvironmentLookup();
    AddContentRoutes();
    AddOperatorNoticeRoutes();

    port_ = server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0 || !server.ApplyListenBacklog()) return false;
    thread_ = std::thread([&server] { server.listen_after_bind(); });
    // The socket listens already; the thread takes a fraction of a millisecond to run it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server.is_running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    return server.is_running();
}

// Every request is kept (its body once routing has read it), then a fault of its path (the
// longest matching prefix) is played; a faulted request's body is not read.
void LocalBackendServer::RecordRequestsAndPlayFaults() {
    State& s = *state_;
    auto& server = s.server;
    server.set_keep_alive_max_count(1);
    static thread_local std::size_t receivedIndex = 0;
    server.set_post_routing_handler([&s](const httplib::Request& req, httplib::Response&) {
        std::lock_guard lock(s.mutex);
        if (receivedIndex < s.received.size() && s.received[receivedIndex].body.empty()) s.received[receivedIndex].body = req.body;
    });
    server.set_pre_routing_handler([&s](const httplib::Request& req, httplib::Response& res) {
        ReceivedRequest record{req.method, req.path, {}, {}, {}};
        for (const auto& [name, value] : req.params) record.query.emplace(name, value);
        for (const auto& [name, value] : req.headers) record.headers.emplace_back(name, value);
        std::optional<Fault> fault;
        {
            std::lock_guard lock(s.mutex);
            receivedIndex = s.received.size();
            s.received.push_back(std::move(record));
            std::size_t best = 0;
            auto chosen = s.faults.end();
            for (auto it = s.faults.begin(); it != s.faults.end(); ++it)
                if (req.path.starts_with(it->first) && it->first.size() >= best) {
                    best = it->first.size();
                    chosen = it;
                }
            if (chosen != s.faults.end()) {
                fault = chosen->second;
                if (chosen->second.times > 0 && --chosen->second.times == 0) s.faults.erase(chosen);
            }
        }
        if (!fault) return httplib::Server::HandlerResponse::Unhandled;
        if (fault->delayMilliseconds > 0) s.Sleep(fault->delayMilliseconds);
        if (fault->dropConnection) {
            res.status = 200;
            res.set_content_provider(
                64, "application/json", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            return httplib::Server::HandlerResponse::Handled;
        }
        if (fault->malformedAnswer) {
            res.status = 200;
            res.set_content("<html>not the backend</html>", "text/html");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (fault->status != 0) {
            if (fault->status == 202) {
                res.status = 202;
                return httplib::Server::HandlerResponse::Handled;
            }
            ReplyError(res, BackendError{fault->status, PlayFabErrorCode::ServiceUnavailable, "Fault played by the local backend"});
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;  // a delay alone
    });
}

// Sign-in by custom id and platform account, linking, and the administrative sign-in.
void LocalBackendServer::AddSignInRoutes() {
    State& s = *state_;
    auto& server = s.server;
    auto checkTitle = [this](const std::string& titleId) {
        if (titleId != settings_.titleId) throw BackendError{400, PlayFabErrorCode::InvalidTitleId, "Unknown title"};
    };

    // Sign-in by one credential kind: find the account, or create it when asked.
    auto login = [&s, checkTitle](const Json& body, std::string Account::*field, const std::string& credential) {
        checkTitle(Text(body, "TitleId"));
        if (credential.empty()) throw BackendError{400, PlayFabErrorCode::InvalidParams, "The credential is missing"};
        std::lock_guard lock(s.mutex);
        if (field == &Account::customId && std::find(s.banned.begin(), s.banned.end(), credential) != s.banned.end())
            throw BackendError{403, PlayFabErrorCode::AccountBanned, "The account is banned"};
        Account* account = s.Find(field, credential);
        const bool created = account == nullptr;
        if (created) {
            if (!Flag(body, "CreateAccount")) throw BackendError{400, PlayFabErrorCode::AccountNotFound, "User not found"};
            account = &s.NewAccount();
            account->*field = credential;
        }
        const std::string ticket = account->playFabId + "-" + s.Token("T");
        const std::string entityToken = s.Token("E");
        s.sessionTickets[ticket] = account->playFabId;
        s.entityTokens[entityToken] = account->playFabId;
        return Json{{"PlayFabId", account->playFabId},
                    {"SessionTicket", ticket},
                    {"NewlyCreated", created},
                    {"EntityToken",
                     {{"Entity", {{"Id", account->playFabId}, {"Type", "title_player_account"}}},
                      {"EntityToken", entityToken},
                      {"TokenExpiration", "2099-01-01T00:00:00Z"}}}};
    };
    server.Post(std::string(wire::kLoginWithCustomID), Guarded([login](const httplib::Request& req, httplib::Response& res) {
        const Json body = ParseBody(req);
        ReplyData(res, login(body, &Account::customId, Text(body, "CustomId")));
    }));
    server.Post(std::string(wire::kLoginWithGoogleAccount), Guarded([login](const httplib::Request& req, httplib::Response& res) {
        const Json body = ParseBody(req);
        ReplyData(res, login(body, &Account::google, AccountOf(Text(body, "ServerAuthCode"))));
    }));
    server.Post(std::string(wire::kLoginWithFacebook), Guarded([login](const httplib::Request& req, httplib::Response& res) {
        const Json body = ParseBody(req);
        ReplyData(res, login(body, &Account::facebook, AccountOf(Text(body, "AccessToken"))));
    }));

    // Linking: a platform account of another player needs the force flag, which moves it.
    auto link = [&s](const httplib::Request& req, std::string Account::*field, const char* credentialName) {
        const std::string player = s.PlayerOf(req);
        const Json body = ParseBody(req);
        const std::string account = AccountOf(Text(body, credentialName));
        if (account.empty()) throw BackendError{400, PlayFabErrorCode::InvalidParams, "The credential is missing"};
        std::lock_guard lock(s.mutex);
        Account* owner = s.Find(field, account);
        Account* self = s.Find(&Account::playFabId, player);
        if (owner && owner != self) {
            if (!Flag(body, "ForceLink"))
                throw BackendError{400, PlayFabErrorCode::LinkedAccountAlreadyClaimed, "The account is already linked to another player"};
            owner->*field = "";
        }
        if (self) self->*field = account;
        return Json::object();
    };
    server.Post(std::string(wire::kLinkGoogleAccount), Guarded([link](const httplib::Request& req, httplib::Response& res) {
        ReplyData(res, link(req, &Account::google, "ServerAuthCode"));
    }));
    server.Post(std::string(wire::kLinkFacebookAccount), Guarded([link](const httplib::Request& req, httplib::Response& res) {
        ReplyData(res, link(req, &Account::facebook, "AccessToken"));
    }));

    // The administrative sign-in: the title's secret key is answered with a title entity token.
    server.Post(std::string(wire::kGetEntityToken), Guarded([this, &s](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value(std::string(wire::kSecretKeyHeader)) != settings_.adminSecretKey)
            throw BackendError{401, PlayFabErrorCode::InvalidSecretKey, "The secret key is not valid"};
        if (req.get_header_value(std::string(wire::kTitleIdHeader)) != settings_.titleId)
            throw BackendError{400, PlayFabErrorCode::InvalidTitleId, "Unknown title"};
        std::string token;
        {
            std::lock_guard lock(s.mutex);
            token = s.Token("A");
            s.entityTokens[token] = settings_.titleId;
        }
        ReplyData(res, Json{{"Entity", {{"Id", settings_.titleId}, {"Type", "title"}}},
                            {"EntityToken", token},
                            {"TokenExpiration", "2099-01-01T00:00:00Z"}});
    }));
}

// The players' events and the telemetry ingestion.
void LocalBackendServer::AddAnalyticsAndTelemetryRoutes() {
    State& s = *state_;
    auto& server = s.server;
    server.Post(std::string(wire::kWritePlayerEvent), Guarded([&s](const httplib::Request& req, httplib::Response& res) {
        const std::string player = s.PlayerOf(req);
        const Json body = ParseBody(req);
        const std::string name = Text(body, "EventName");
        if (name.empty()) throw BackendError{400, PlayFabErrorCode::InvalidParams, "EventName is required"};
        std::string id;
        {
            std::lock_guard lock(s.mutex);
            s.events.push_back(PlayerEvent{player, name, body.value("Body", Json::object())});
            id = s.Token("V");
        }
        ReplyData(res, Json{{"EventId", id}});
    }));

    server.Post("/v2/track", [](const httplib::Request&, httplib::Response& res) {
        Reply(res, 200, Json{{"itemsReceived", 1}, {"itemsAccepted", 1}, {"errors", Json::array()}});
    });
}

// The function host: the key route takes the environment's function key as "code".
void LocalBackendServer::AddFunctionHost() {
    State& s = *state_;
    auto& server = s.server;
    auto execute = [this, &s](const httplib::Request& req, httplib::Response& res, bool local) {
        if (!local && req.get_param_value("code") != settings_.functionKey)
            throw BackendError{401, PlayFabErrorCode::NotAuthorized, "The function key is not valid"};
        if (req.get_header_value(std::string(wire::kTitleIdHeader)) != settings_.titleId)
            throw BackendError{400, PlayFabErrorCode::InvalidTitleId, "Unknown title"};
        std::string entity;
        try {
            const Json context = Json::parse(req.get_header_value(std::string(wire::kAuthenticationContextHeader)));
            const std::string token = context.value("EntityToken", std::string());
            std::lock_guard lock(s.mutex);
            if (const auto it = s.entityTokens.find(token); it != s.entityTokens.end()) entity = it->second;
        } catch (const Json::exception&) {
        }
        if (entity.empty()) throw BackendError{401, PlayFabErrorCode::NotAuthenticated, "The entity token is missing or not valid"};
        const Json body = ParseBody(req);
        FunctionCall call{Text(body, "FunctionName"), body.value("FunctionParameter", Json()), entity, local};
        Function function;
        {
            std::lock_guard lock(s.mutex);
            s.calls.push_back(call);
            if (const auto it = s.functions.find(call.functionName); it != s.functions.end()) function = it->second;
        }
        Json data{{"FunctionName", call.functionName}, {"ExecutionTimeMilliseconds", 1}, {"FunctionResultTooLarge", false}};
        if (!function) {
            data["Error"] = Json{{"Error", "CloudScriptNotFound"}, {"Message", "No function named " + call.functionName}, {"StackTrace", ""}};
        } else {
            const FunctionOutcome outcome = function(call);
            if (outcome.error)
                data["Error"] = Json{{"Error", outcome.error->first}, {"Message", outcome.error->second}, {"StackTrace", ""}};
            else if (!outcome.result.is_null())
                data["FunctionResult"] = outcome.result;
        }
        ReplyData(res, data);
    };
    server.Post(std::string(wire::kExecuteFunctionPath), Guarded([execute](const httplib::Request& req, httplib::Response& res) { execute(req, res, false); }));
    server.Post(std::string(wire::kLocalExecuteFunctionPath), Guarded([execute](const httplib::Request& req, httplib::Response& res) { execute(req, res, true); }));
}

// The environment service: the environment key is answered with the title and the function host.
void LocalBackendServer::AddEnvironmentLookup() {
    auto& server = state_->server;
    server.Post(std::string(wire::kGetEnvironmentPath), Guarded([this](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value(std::string(wire::kFunctionsKeyHeader)) != settings_.environmentKey)
            throw BackendError{401, PlayFabErrorCode::NotAuthorized, "The environment key is not valid"};
        const Json body = ParseBody(req);
        if (Text(body, "environment").empty()) throw BackendError{400, PlayFabErrorCode::InvalidParams, "environment is required"};
        Reply(res, 200, Json{{"playFabTitle", settings_.titleId}, {"functionUrl", baseUrl()}, {"functionKey", settings_.functionKey}});
    }));
}

// Content bases: the same folder under every base; files inside it only.
void LocalBackendServer::AddContentRoutes() {
    auto& server = state_->server;
    server.Get(R"(/cdn/(\d+)/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string relative = req.matches[2].str();
        const std::optional<std::filesystem::path> file = ContentFile(settings_, req.matches[1].str(), relative);
        std::ifstream in;
        if (file) in.open(*file, std::ios::binary);
        if (!file || !in) {
            res.status = 404;
            res.set_content("Not found", "text/plain");
            return;
        }
        res.set_content(std::string(std::istreambuf_iterator<char>(in), {}), relative.ends_with(".json") ? "application/json" : "application/octet-stream");
    });
}

// The operator's notices: the webhook and the notify service.
void LocalBackendServer::AddOperatorNoticeRoutes() {
    auto& server = state_->server;
    server.Post(R"(/api/webhooks/([^/]+)/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        if (req.matches[1].str() != settings_.webhookId || req.matches[2].str() != settings_.webhookToken) {
            res.status = 401;
            return;
        }
        res.status = req.has_param("content") || req.body.find("content=") != std::string::npos ? 204 : 400;
    });

    server.Post("/api/notify", [this](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("Authorization") != "Bearer " + settings_.notifyToken) {
            Reply(res, 401, Json{{"status", 401}, {"message", "Invalid access token"}});
            return;
        }
        Reply(res, 200, Json{{"status", 200}, {"message", "ok"}});
    });
}

}  // namespace Project::LocalBackend
