// The host's login road: the local backend (or the configured one), the login scene with its
// run environment in hot-update mode, and a line for every step the login component takes,
// until the entry template is instantiated; then the module's driver. At the end, the quit's
// analytics flush and the telemetry queue.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/FreshFolder.h"
#include "apps/HostSession.h"
#include "apps/backend/LocalBackendServer.h"
#include "foundation/assets/AssetManager.h"
#include "foundation/hotfix/HotUpdateManager.h"
#include "foundation/lifecycle/Driver.h"
#include "login/Environment.h"
#include "login/LoginBehavior.h"
#include "login/LoginContentUpdate.h"
#include "login/LoginHotfixEntry.h"
#include "login/LoginMessageBox.h"
#include "login/LoginSession.h"
#include "login/PlayFabManager.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/BundleCache.h"
#include "platform/assets/ResourceLocator.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/net/LoopbackCertificate.h"
#include "platform/net/WebRequestDriver.h"
#include "platform/sdk/BackendPlayerId.h"
#include "platform/sdk/backend/PlayFabSettings.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/telemetry/ApplicationInsights.h"
#include "services/telemetry/ApplicationInsightsOptions.h"
#include "services/telemetry/TelemetryClient.h"

namespace Project {

namespace {

using State = LoginBehavior::State;

const char* StateName(State state) {
    switch (state) {
        case State::PlayFabLogin: return "PlayFabLogin";
        case State::GetSession: return "GetSession";
        case State::CheckResVersion: return "CheckResVersion";
        case State::Download: return "Download";
        case State::ActivateHotfix: return "ActivateHotfix";
        case State::LoadScene: return "LoadScene";
        case State::CheckCoppa: return "CheckCoppa";
    }
    return "?";
}


// The downloaded bundle that holds the module: its file in the bundle cache, else its address.
std::string ModuleBundle() {
    std::vector<assets::ResourceLocation> found;
    for (const auto& locator : assets::Addressables::ResourceLocators())
        if (locator && locator->Locate(LoginHotfixEntry::kHotfixAddress, assets::AssetKind::Any, found)) break;
    for (const auto& location : found) {
        for (const auto& bundle : location.dependencies) {
            if (bundle.data) {
                const auto cached = assets::Addressables::Cache().PathOf(bundle.data->bundleName, bundle.data->hash);
                std::error_code error;
                if (cached && std::filesystem::is_regular_file(*cached, error)) return cached->string();
            }
            if (!bundle.internalId.empty()) return bundle.internalId;
        }
    }
    return {};
}

// The local backend's telemetry key stand-in: any GUID text is accepted there.
constexpr const char* kHostInstrumentationKey = "00000000-0000-0000-0000-000000000000";

// Between a download's end and the road seeing it: frames and the download's progress poll.
constexpr double kProgressSlackSeconds = 1.0;

std::string Seconds(double seconds) {
    std::ostringstream text;
    text << seconds;
    return text.str();
}

}  // namespace

struct HostSession::Road {
    std::unique_ptr<LocalBackend::LocalBackendServer> server;
    // The web layer's settings before the run trusted its backend's certificates.
    std::optional<net::WebRequestDriver::Settings> savedWebSettings;
    engine::Ref<LoginBehavior> login;
    // The last warning or error logged: the cause of a failed step.
    std::string lastProblem;
    int logToken = 0;
};

HostSession::HostSession(Options options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {}

HostSession::~HostSession() {
    if (webLibrary_.joinable()) webLibrary_.join();
    if (road_) {
        if (road_->logToken) engine::Debug::RemoveSink(road_->logToken);
        if (road_->server) road_->server->Stop();
    }
    TelemetryClient::SetIngestionBase("");
    // A failed run may end with requests in flight (the sign-in's telemetry, say): they end
    // here and their completions run, so nothing of this run still waits on them, or answers
    // into, a later run; what those completions send in turn ends too.
    auto& web = net::WebRequestDriver::Instance();
    for (int round = 0; round < 4; ++round) {
        web.AbortAll();
        engine::MainThreadQueue::Drain();
        if (web.ActiveCount() == 0) break;
    }
    web.AbortAll();
    if (road_ && road_->savedWebSettings) net::WebRequestDriver::Instance().SetSettings(*road_->savedWebSettings);
    playfab::PlayFabSettings::Reset();
    assets::Addressables::Reset();
    engine::Application::Reset();
}

std::string HostSession::BackendBase() const {
    return road_ && road_->server ? road_->server->baseUrl() : options_.backendUrl;
}

bool HostSession::RunLogin() {
    road_ = std::make_unique<Road>();
    Road& road = *road_;
    road.logToken = engine::Debug::AddSink([&road](engine::LogType type, const std::string& line) {
        // Event sinks that cannot report are noise here, not a step's cause.
        // So are the publisher bridge's missing Java classes on this desktop host.
        if ((type == engine::LogType::Warning || type == engine::LogType::Error) && !line.starts_with("[Login] event") &&
            line.find("java.lang.") == std::string::npos)
            road.lastProblem = line;
    });
    LocalBackend::Settings settings;
    // Every request of the run trusts exactly these certificates.
    auto trust = [&road](std::string pem) {
        road.savedWebSettings = net::WebRequestDriver::Instance().settings();
        net::WebRequestDriver::Settings web = *road.savedWebSettings;
        web.trustedCertificatesPem = std::move(pem);
        net::WebRequestDriver::Instance().SetSettings(web);
    };
    if (options_.backendUrl.empty()) {
        settings.contentFolder = servedFolder_;
        try {
            settings.certificate = net::LoopbackCertificate::Make();
        } catch (const std::runtime_error& e) {
            err_ << "host: backend: " << e.what() << '\n';
            return false;
        }
        road.server = std::make_unique<LocalBackend::LocalBackendServer>(settings);
        if (!road.server->Start()) {
            err_ << "host: backend: the local server cannot listen on 127.0.0.1\n";
            return false;
        }
        trust(settings.certificate->pem());
        out_ << "backend: local server on 127.0.0.1:" << road.server->port()
             << " over TLS with a certificate made for this run, trusted alone; content bases "
             << road.server->contentBases().front() << " and " << road.server->contentBases().back() << '\n';
    } else if (!options_.backendCaFile.empty()) {
        std::ifstream in(options_.backendCaFile, std::ios::binary);
        const std::string pem(std::istreambuf_iterator<char>(in), {});
        if (!in || pem.find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
            err_ << "host: backend: cannot read a PEM certificate from " << options_.backendCaFile.string() << "; route: " << options_.backendUrl
                 << '\n';
            return false;
        }
        trust(pem);
        out_ << "backend: " << options_.backendUrl << ", trusting the certificates of " << options_.backendCaFile.string() << '\n';
    } else {
        out_ << "backend: " << options_.backendUrl << '\n';
    }
    const std::string base = BackendBase();
    playfab::PlayFabSettings::staticSettings().BackendUrl = base;
    LoginSession::settings().environmentServiceUrl = base;
    LoginSession::settings().environmentServiceKey = settings.environmentKey;
    LoginBehavior::settings().nonProductionInstrumentationKey = kHostInstrumentationKey;
    LoginBehavior::settings().productionInstrumentationKey = kHostInstrumentationKey;
    TelemetryClient::SetIngestionBase(base);
    // The scene applies its key after building the telemetry context; set ahead, the context
    // starts with it.
    ApplicationInsights::SetInstrumentationKey(kHostInstrumentationKey);

    assets::AddressablesSettings addressables;
    addressables.cacheFolder = options_.dataFolder / "bundle-cache";
    if (options_.bundleRequestTimeoutSeconds > 0) addressables.bundleRequestTimeoutSeconds = options_.bundleRequestTimeoutSeconds;
    assets::Addressables::Configure(addressables);
    AssetManager::RuntimePath.clear();

    // The login scene: the run environment in hot-update mode and the login component.
    auto* scene = engine::GameObject::Create("Login");
    auto* environment = scene->AddComponent<Environment>();
    environment->mode = Morvant::LifeCycle::Driver::RunMode::Hotfix;
    auto* box = engine::GameObject::Create("MessageBox", scene->transform());
    auto* login = scene->AddComponent<LoginBehavior>();
    login->messageBox().messageBoxRoot = engine::Ref<engine::GameObject>(box);
    login->messageBox().messageBoxContentText = engine::Ref<ui::TextLabel>(box->AddComponent<ui::TextLabel>());
    box->SetActive(false);
    road.login = engine::Ref<LoginBehavior>(login);
    out_ << "login: scene started, run mode Hotfix, environment Dev\n";

    State seen = login->currentState();
    float lastProgress = 0;
    auto routeOf = [&](const char* path) {
        if (!road.server) return std::string(path);
        const auto requests = road.server->ReceivedAt(path);
        return std::string(path) + " x" + std::to_string(requests.size());
    };
    auto report = [&](State now) {
        // What the steps before this state called and got back.
        PlayFabManager* manager = PlayFabManager::Instance();
        if (now == State::GetSession) {
            out_ << "login: environment lookup POST " << routeOf(LoginSession::kGetEnvironmentPath) << " -> title \""
                 << playfab::PlayFabSettings::staticSettings().TitleId << "\", function host "
                 << manager->EnvironmentConfiguration().functionUrl << ", key (redacted)\n";
            out_ << "login: guest sign-in POST " << routeOf("/Client/LoginWithCustomID") << " -> player "
                 << sdk::BackendPlayerId::Get() << ", session ticket (redacted)\n";
        } else if (now == State::CheckResVersion) {
            out_ << "login: session \"Session\" POST " << routeOf("/api/Direct/ExecuteFunction") << " -> revision \""
                 << manager->Revision() << "\", session " << manager->GetSession() << ", "
                 << login->flow().resourceCDNList.size() << " content servers, using " << login->flow().CurrentCDN() << '\n';
        } else if (now == State::Download) {
            out_ << "login: catalogue GET " << login->flow().CurrentCDN() << "/catalog_cached.json -> updated, \"Patch\" to download\n";
        } else if (now == State::ActivateHotfix) {
            out_ << "login: download \"Patch\" -> done\n";
        } else if (now == State::LoadScene) {
            out_ << "login: module " << LoginHotfixEntry::kHotfixAddress << " -> signature verified, \""
                 << HotUpdateManager::HotfixAssemblyFullName() << "\" loaded, " << HotUpdateManager::GetSystemTypes().size()
                 << " types (metadata list " << "hotfix/strippedaot/aotdlllist.json" << " handed over)\n";
        }
    };
    // What moves on the road: its state, its retries, the download and the requests the backend got.
    auto moved = [&] {
        if (!road.login) return std::string();
        const LoginFlowData& flow = login->flow();
        return std::string(StateName(login->currentState())) + ' ' + std::to_string(flow.connectingRetryCount) + ' ' +
               std::to_string(flow.cdnRetryCount) + ' ' + std::to_string(flow.previousDownloadProgress) + ' ' +
               std::to_string(road.server ? road.server->ReceivedCount() : 0);
    };
    const double quiet = LoginQuietSeconds();
    const bool settled = RunFramesUntil([&] {
        if (!road.login) return true;
        const State now = login->currentState();
        if (now != seen) {
            // Several states may pass within one frame: each one's line, in road order.
            constexpr State order[] = {State::GetSession, State::CheckResVersion, State::Download, State::ActivateHotfix,
                                       State::LoadScene};
            const auto rank = [&](State s) { return std::find(std::begin(order), std::end(order), s) - std::begin(order); };
            const auto last = rank(now);  // the sign-in states are outside the order: nothing to report
            for (auto i = rank(seen) == std::ssize(order) ? 0 : rank(seen) + 1; last < std::ssize(order) && i <= last; ++i)
                report(order[i]);
            seen = now;
        }
        const float progress = login->flow().previousDownloadProgress;
        if (now == State::Download && progress >= lastProgress + 0.25f) {
            out_ << "login: download progress " << static_cast<int>(progress * 100.0f + 0.5f) << " %\n";
            lastProgress = progress;
        }
        return login->messageBox().isShown() || EntryInstantiated();
    }, moved, quiet);
    const State at = road.login ? login->currentState() : seen;
    if (!settled || !road.login || !EntryInstantiated()) {
        const std::string shown = road.login && login->messageBox().messageBoxContentText
                                      ? login->messageBox().messageBoxContentText->text()
                                      : std::string();
        err_ << "host: login failed at " << StateName(at) << ": "
             << (!settled ? "nothing moved for " + Seconds(quiet) + " s" : "box \"" + shown + "\"")
             << "; cause: " << (road.lastProblem.empty() ? std::string("none logged") : road.lastProblem);
        if (at == State::ActivateHotfix) {
            // The module that failed is the downloaded one, not the host's own file it was served from.
            const std::string bundle = ModuleBundle();
            err_ << "; file: " << (bundle.empty() ? LoginHotfixEntry::kHotfixAddress : bundle);
        }
        else if (at == State::CheckResVersion || at == State::Download) err_ << "; route: " << login->flow().CurrentCDN();
        else err_ << "; route: " << BackendBase();
        err_ << '\n';
        return false;
    }
    out_ << "login: entry " << LoginHotfixEntry::kEntryAddress << " -> \"HotfixEntry\" instantiated, the module's adaptor runs\n";
    EngineApplicationInsights::EventTelemetry started{"HostStarted"};
    ApplicationInsights::TrackEvent(started);
    try {
        Morvant::LifeCycle::Driver::LaunchWithLoadedHotfix(std::string(Morvant::LifeCycle::Driver::HOTFIX_DRIVER_NAME), {}, {});
    } catch (const std::exception& e) {
        err_ << "host: driver: " << e.what() << "; file: " << options_.moduleFile.string() << '\n';
        return false;
    }
    moduleLoaded_ = true;
    out_ << "driver: \"" << Morvant::LifeCycle::Driver::HOTFIX_DRIVER_NAME << "\" launched on the loaded module\n";
    return true;
}

double HostSession::LoginQuietSeconds() const {
    // A bundle download may stand still for its whole limit before it fails and is retried.
    const double download = assets::Addressables::settings().bundleRequestTimeoutSeconds + LoginContentUpdate::kRerunDelay;
    return std::max(options_.stepTimeoutSeconds, download + kProgressSlackSeconds);
}

bool HostSession::FlushAtQuit() {
    if (!road_) return true;
    Road& road = *road_;
    AnalyticsManager* analytics = AnalyticsManager::Instance();
    // The buffer empties as its packages are sent; they are on the backend once their requests end.
    auto& web = net::WebRequestDriver::Instance();
    const bool flushed = RunFramesUntil([&] { return analytics->GetEventBufferCount() == 0; }) &&
                         RunFramesUntil([&] { return web.ActiveCount() == 0; });
    const auto client = std::dynamic_pointer_cast<TelemetryClient>(ApplicationInsightsOptions::Default().TelemetryClient);
    const bool drained = RunFramesUntil([&] { return !client || (!client->sending() && client->queued() == 0); });
    if (!flushed || !drained) {
        err_ << "host: " << (!flushed ? "the analytics flush at quit" : "the telemetry queue") << " did not finish; route: "
             << BackendBase() << (!flushed ? "/Client/WritePlayerEvent" : "/v2/track") << '\n';
        return false;
    }
    if (road.server) {
        out_ << "analytics: flushed at quit, " << road.server->PlayerEvents().size() << " player event(s) on the backend\n";
        out_ << "telemetry: queue drained, " << road.server->ReceivedAt("/v2/track").size() << " envelope(s) posted to /v2/track\n";
    } else {
        out_ << "analytics: flushed at quit\ntelemetry: queue drained\n";
    }
    if (road.server) road.server->Stop();
    return true;
}

bool HostSession::EntryInstantiated() {
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    if (!scene) return false;
    for (engine::GameObject* root : scene->GetRootGameObjects())
        if (root->name().starts_with("HotfixEntry")) return true;
    return false;
}

}  // namespace Project
