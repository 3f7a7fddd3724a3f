#include "platform/core/Application.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/Debug.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"

namespace engine {
namespace {

struct AppState {
    RuntimePlatform platform = RuntimePlatform::Android;
    bool editor = false;
    bool quitting = false;
    std::string dataPath;  // empty: the default folder
};

AppState& State() {
    static AppState state;
    return state;
}

std::filesystem::path DefaultDataPath() {
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "battlegame";
    std::error_code ec;
    auto temp = std::filesystem::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    return temp / "battlegame";
}

}  // namespace

void Application::RunFrame(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    Time::BeginFrame(dt);
    Lifecycle::WakePending();
    Lifecycle::RunStarts();
    Lifecycle::RunFixedUpdates();
    Lifecycle::RunUpdates();
    Lifecycle::RunLateUpdates();
    MainThreadQueue::Drain();
    Lifecycle::FlushDestroyed();
}

void Application::SendPause(bool paused) { Lifecycle::SendPause(paused); }
void Application::SendFocus(bool hasFocus) { Lifecycle::SendFocus(hasFocus); }

void Application::Quit() {
    if (State().quitting) return;
    State().quitting = true;
    Lifecycle::SendQuit();
}

bool Application::isQuitting() { return State().quitting; }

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

std::string Application::persistentDataPath() {
    auto& s = State();
    const std::filesystem::path path = s.dataPath.empty() ? DefaultDataPath() : std::filesystem::path(s.dataPath);
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) Debug::LogError("Cannot create the data folder " + path.string() + ": " + ec.message());
    return path.string();
}

void Application::SetPersistentDataPath(std::string path) { State().dataPath = std::move(path); }

void Application::Reset() {
    Lifecycle::ResetScenes();
    Lifecycle::ResetState();
    MainThreadQueue::Clear();
    Time::Reset();
    State() = AppState{};
}

}  // namespace engine
