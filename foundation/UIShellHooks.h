#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace assets {
class AudioClip;
}

namespace Project {

// What the UI shell offers the subsystems that cannot include it (the foundation's UI
// utilities, the battle presentation).
// The shell installs its hooks at start-up (the host does it). Main thread only.
class UIShellHooks {
public:
    // The screen-shape measure: 0 at a 9:16 screen, 1 at 3:4 or wider.
    using ScreenSizeFitRate = std::function<float()>;
    // The text of a localization id in the current language.
    using LocalizationLookup = std::function<std::string(std::string_view localizationId)>;

    // AudioManager::PlayFX of the shell's scene manager.
    using PlayFXHook = std::function<void(const std::shared_ptr<assets::AudioClip>&)>;

    UIShellHooks() = delete;

    // CanvasCoordinator::GetScreenSizeFitRate of the shell; an empty function removes the hook.
    static void SetScreenSizeFitRate(ScreenSizeFitRate rate);
    // The installed measure clamped to [0, 1]; 0 while none is installed.
    [[nodiscard]] static float GetScreenSizeFitRate();

    // LocalizationManager::GetLocalizationStringWithNoun of the shell; an empty function
    // removes the hook.
    static void SetLocalizationLookup(LocalizationLookup lookup);
    // The installed lookup's text; the id itself while none is installed.
    [[nodiscard]] static std::string GetLocalizationStringWithNoun(std::string_view localizationId);
    // The sound effect hook; an empty function removes it. PlayFX is silent while none is
    // installed.
    static void SetPlayFX(PlayFXHook hook);
    static void PlayFX(const std::shared_ptr<assets::AudioClip>& clip);
};

}  // namespace Project
