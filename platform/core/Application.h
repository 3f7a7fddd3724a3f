#pragma once

#include <string>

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

// The frame loop and the application-wide settings and callbacks.
class Application {
public:
    // One frame: Time::BeginFrame(dt); wake new components; Start; fixed steps; Update;
    // LateUpdate; MainThreadQueue::Drain(); deferred destruction.
    static void RunFrame(float dt);

    // Application callbacks, sent to every awake behaviour on an active object.
    static void SendPause(bool paused);
    static void SendFocus(bool hasFocus);
    // Sends OnApplicationQuit and marks the application as quitting.
    static void Quit();
    [[nodiscard]] static bool isQuitting();

    [[nodiscard]] static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    [[nodiscard]] static const char* PlatformName(RuntimePlatform platform);
    [[nodiscard]] static bool isEditor();
    static void SetIsEditor(bool editor);
    [[nodiscard]] static bool isMobilePlatform();

    // The user's data folder, created on first use: $HOME/.local/share/battlegame, or a
    // folder under the temp directory without a home.
    [[nodiscard]] static std::string persistentDataPath();
    static void SetPersistentDataPath(std::string path);

    // Tests: destroys every scene and object, drops pending work and restores the settings.
    static void Reset();
};

}  // namespace engine
