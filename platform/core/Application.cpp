#include "platform/core/Application.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/core/Debug.h"
#include "platform/core/EndOfFrame.h"
#include "platform/core/Event.h"
#include "platform/core/GuiPass.h"
#include "platform/core/Routine.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/ProfilerRecorder.h"
#include "platform/core/Resources.h"
#include "platform/core/Screen.h"
#include "platform/core/SystemInfo.h"
#include "platform/core/Time.h"

namespace engine {
namespace {

struct AppState {
    RuntimePlatform platform = RuntimePlatform::Android;
    bool editor = false;
    bool playing = true;
    bool quitting = false;
    std::string persistentPath;  // empty: the default folder
    std::string dataPath;        // empty: the program's folder
    std::string version = "1.0.0";
    std::string identifier = "com.morvant.battlegame";
    std::string productName = "BattleGame";
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::vector<std::string> openedUrls;
    // Each listener clears the flag to refuse; once refused, later ones are not asked.
    Event<bool&> wantsToQuit;
};

// Settings are read by workers too (the telemetry and log paths), so they share one lock.
std::recursive_mutex& StateMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

AppState& State() {
    static AppState state;
    return state;
}

struct LogHookState {
    std::mutex mutex;  // guards sinkToken
    Event<const std::string&, const std::string&, LogMessageType> received;
    int sinkToken = 0;
};

LogHookState& LogHooks() {
    static LogHookState* state = new LogHookState;  // sinks may run at exit
    return *state;
}

thread_local bool insideLogHandler = false;

void DeliverLogMessage(LogType type, const std::string& text) {
    if (insideLogHandler || !MainThreadQueue::IsMainThread()) return;
    const LogMessageType kind = type == LogType::Error     ? LogMessageType::Error
                                : type == LogType::Warning ? LogMessageType::Warning
                                                           : LogMessageType::Log;
    insideLogHandler = true;
    LogHooks().received.Invoke(text, std::string(), kind);
    insideLogHandler = false;
}

std::filesystem::path DefaultDataPath() {
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "battlegame";
    std::error_code ec;
    auto temp = std::filesystem::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    return temp / "battlegame";
}

// A quit-request handler as a listener: it clears the flag to refuse, once refused, later
// handlers are not asked.
std::function<void(bool&)> QuitListener(std::function<bool()> handler) {
    return [handler = std::move(handler)](bool& allowed) {
        if (allowed && handler && !handler()) allowed = false;
    };
}

// A log hook as a listener: a failing receiver must not break the log.
std::function<void(const std::string&, const std::string&, LogMessageType)> LogListener(Application::LogMessageHandler handler) {
    return [handler = std::move(handler)](const std::string& message, const std::string& stackTrace, LogMessageType type) {
        if (!handler) return;
        try {
            handler(message, stackTrace, type);
        } catch (...) {
        }
    };
}

LogHookState& HookedLogHooks() {
    auto& hooks = LogHooks();
    std::lock_guard lock(hooks.mutex);
    if (hooks.sinkToken == 0) hooks.sinkToken = Debug::AddSink(DeliverLogMessage);
    return hooks;
}

}  // namespace

void Application::RunFrame(float dt) {
    const auto frameStart = std::chrono::steady_clock::now();
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    if (const int rate = Time::captureFramerate(); rate > 0) dt = 1.0f / static_cast<float>(rate);
    Time::BeginFrame(dt);
    Lifecycle::WakePending();
    Lifecycle::RunStarts();
    Lifecycle::RunFixedUpdates();
    Lifecycle::RunUpdates();
    Routines::RunFrame();
    Lifecycle::RunLateUpdates();
    MainThreadQueue::Drain();
    GuiPass::Run();
    Routines::RunEndOfFrame();
    EndOfFrame::Run();
    Lifecycle::FlushDestroyed();
    const auto frameNs = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - frameStart);
    ProfilerCounters::Sample(ProfilerCounters::kMainThread, frameNs.count());
    ProfilerCounters::EndFrame();
}

void Application::SendPause(bool paused) { Lifecycle::SendPause(paused); }
void Application::SendFocus(bool hasFocus) { Lifecycle::SendFocus(hasFocus); }

void Application::Quit() {
    {
        std::lock_guard lock(StateMutex());
        if (State().quitting) return;
    }
    bool allowed = true;
    State().wantsToQuit.Invoke(allowed);
    if (!allowed) return;
    {
        std::lock_guard lock(StateMutex());
        if (State().quitting) return;
        State().quitting = true;
    }
    Lifecycle::SendQuit();
}

int Application::AddWantsToQuit(std::function<bool()> handler) { return State().wantsToQuit.AddListener(QuitListener(std::move(handler))); }

Subscription Application::SubscribeWantsToQuit(std::function<bool()> handler) {
    return State().wantsToQuit.Subscribe(QuitListener(std::move(handler)));
}

void Application::RemoveWantsToQuit(int token) { State().wantsToQuit.RemoveListener(token); }

int Application::AddLogMessageReceived(LogMessageHandler handler) {
    return HookedLogHooks().received.AddListener(LogListener(std::move(handler)));
}

Subscription Application::SubscribeLogMessageReceived(LogMessageHandler handler) {
    return HookedLogHooks().received.Subscribe(LogListener(std::move(handler)));
}

void Application::RemoveLogMessageReceived(int token) { LogHooks().received.RemoveListener(token); }

bool Application::isQuitting() {
    std::lock_guard lock(StateMutex());
    return State().quitting;
}

RuntimePlatform Application::platform() { return State().platform; }
void Application::SetPlatform(RuntimePlatform platform) { State().platform = platform; }

const char* Application::PlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
        case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
        case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
        case RuntimePlatform::OSXPlayer: return "OSXPlayer";
        case RuntimePlatform::WebGLPlayer: return "WebGLPlayer";
        case RuntimePlatform::LinuxEditor: return "LinuxEditor";
        case RuntimePlatform::WindowsEditor: return "WindowsEditor";
        case RuntimePlatform::OSXEditor: return "OSXEditor";
    }
    return "Unknown";
}

bool Application::isEditor() { return State().editor; }
void Application::SetIsEditor(bool editor) { State().editor = editor; }

bool Application::isMobilePlatform() {
    return State().platform == RuntimePlatform::Android || State().platform == RuntimePlatform::IPhonePlayer;
}

bool Application::isPlaying() { return State().playing; }
void Application::SetIsPlaying(bool playing) { State().playing = playing; }

#define BG_APP_SETTING(getter, setter, field)               \
    std::string Application::getter() {                     \
        std::lock_guard lock(StateMutex());                 \
        return State().field;                               \
    }                                                       \
    void Application::setter(std::string value) {           \
        std::lock_guard lock(StateMutex());                 \
        State().field = std::move(value);                   \
    }
BG_APP_SETTING(version, SetVersion, version)
BG_APP_SETTING(identifier, SetIdentifier, identifier)
BG_APP_SETTING(productName, SetProductName, productName)
#undef BG_APP_SETTING

std::string Application::engineVersion() { return "BattleEngine 1.0.0"; }

void Application::OpenURL(std::string url) {
    std::lock_guard lock(StateMutex());
    State().openedUrls.push_back(std::move(url));
}

std::vector<std::string> Application::openedURLs() {
    std::lock_guard lock(StateMutex());
    return State().openedUrls;
}

NetworkReachability Application::internetReachability() {
    std::lock_guard lock(StateMutex());
    return State().reachability;
}

void Application::SetInternetReachability(NetworkReachability reachability) {
    std::lock_guard lock(StateMutex());
    State().reachability = reachability;
}

const char* Application::ReachabilityName(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    return "NotReachable";
}

std::string Application::persistentDataPath() {
    std::string configured;
    {
        std::lock_guard lock(StateMutex());
        configured = State().persistentPath;
    }
    const std::filesystem::path path = configured.empty() ? DefaultDataPath() : std::filesystem::path(configured);
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) Debug::LogError("Cannot create the data folder " + path.string() + ": " + ec.message());
    return path.string();
}

void Application::SetPersistentDataPath(std::string path) {
    std::lock_guard lock(StateMutex());
    State().persistentPath = std::move(path);
}

std::string Application::dataPath() {
    {
        std::lock_guard lock(StateMutex());
        if (!State().dataPath.empty()) return State().dataPath;
    }
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? workingDirectory() : program.parent_path().string();
}

void Application::SetDataPath(std::string path) {
    std::lock_guard lock(StateMutex());
    State().dataPath = std::move(path);
}

std::string Application::workingDirectory() {
    std::error_code ec;
    const auto path = std::filesystem::current_path(ec);
    return ec ? std::string(".") : path.string();
}

void Application::Reset() {
    Lifecycle::ResetScenes();
    Lifecycle::ResetState();
    Routines::Clear();
    MainThreadQueue::Clear();
    EndOfFrame::Clear();
    ProfilerCounters::Reset();
    Resources::Reset();
    Screen::Reset();
    SystemInfo::Reset();
    Time::Reset();
    std::lock_guard lock(StateMutex());
    State() = AppState{};
}

}  // namespace engine
