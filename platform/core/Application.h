#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace engine {

enum class RuntimePlatform {
    Android,
    IPhonePlayer,
    LinuxPlayer,
    WindowsPlayer,
    OSXPlayer,
    WebGLPlayer,
    LinuxEditor,
    WindowsEditor,
    OSXEditor,
};

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Kinds of the main-thread log-message hook, in the engine's order.
enum class LogMessageType { Error, Assert, Warning, Log, Exception };

// The frame loop and the application-wide settings and callbacks.
class Application {
public:
    // One frame: Time::BeginFrame(dt); wake new components; Start; fixed steps; Update;
    // routines and delayed calls; LateUpdate; MainThreadQueue::Drain(); the GUI pass;
    // end-of-frame routines and jobs; deferred destruction.
    static void RunFrame(float dt);

    // Application callbacks, sent to every awake behaviour on an active object.
    static void SendPause(bool paused);
    static void SendFocus(bool hasFocus);
    // Asks every quit-request handler; when none refuses, sends OnApplicationQuit and marks
    // the application as quitting. A refused quit changes nothing.
    static void Quit();
    [[nodiscard]] static bool isQuitting();
    // A quit-request handler answers false to refuse the quit. Returns a token for removal.
    static int AddWantsToQuit(std::function<bool()> handler);
    static void RemoveWantsToQuit(int token);
    // The same handler, removed when the answered subscription goes.
    [[nodiscard]] static Subscription SubscribeWantsToQuit(std::function<bool()> handler);

    // Messages of the engine log written on the main thread, as (message, stack trace, type);
    // the stack trace is empty. Lines written by other threads, or by a handler, are not passed.
    using LogMessageHandler = std::function<void(const std::string& message, const std::string& stackTrace, LogMessageType type)>;
    static int AddLogMessageReceived(LogMessageHandler handler);
    static void RemoveLogMessageReceived(int token);
    [[nodiscard]] static Subscription SubscribeLogMessageReceived(LogMessageHandler handler);

    [[nodiscard]] static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    [[nodiscard]] static const char* PlatformName(RuntimePlatform platform);
    [[nodiscard]] static bool isEditor();
    static void SetIsEditor(bool editor);
    [[nodiscard]] static bool isMobilePlatform();
    // True while the frame loop runs the game (the default); false in edit-time tools.
    [[nodiscard]] static bool isPlaying();
    static void SetIsPlaying(bool playing);

    // The build's identity, all settings: version text ("1.0.0"), package id, product name.
    [[nodiscard]] static std::string version();
    static void SetVersion(std::string version);
    [[nodiscard]] static std::string identifier();
    static void SetIdentifier(std::string identifier);
    [[nodiscard]] static std::string productName();
    static void SetProductName(std::string productName);
    // The engine's own version text.
    [[nodiscard]] static std::string engineVersion();

    // Opens an address with the device's handler; headless, it is only recorded.
    static void OpenURL(std::string url);
    [[nodiscard]] static std::vector<std::string> openedURLs();

    // Whether and how the internet is reachable (a setting; local area network by default).
    [[nodiscard]] static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);
    [[nodiscard]] static const char* ReachabilityName(NetworkReachability reachability);

    // The user's data folder, created on first use: $HOME/.local/share/battlegame, or a
    // folder under the temp directory without a home.
    [[nodiscard]] static std::string persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // The application's own data folder (read-only content beside the program): a setting,
    // by default the folder of the running program.
    [[nodiscard]] static std::string dataPath();
    static void SetDataPath(std::string path);
    // The process's current working folder.
    [[nodiscard]] static std::string workingDirectory();

    // Tests: destroys every scene and object, drops pending work and restores the settings.
    static void Reset();
};

}  // namespace engine
