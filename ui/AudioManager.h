#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "ui/AudioImplementationReferences.h"
#include "ui/IAudioImplementation.h"

namespace Project {

// The one sound facade of the scene: every operation goes to the current back end, which is
// the built-in one unless the hot-update side installed its own before the first use.
class AudioManager : public engine::Behaviour {
public:
    using ClipPtr = IAudioImplementation::ClipPtr;
    static constexpr std::string_view kMixerKey = "AudioMixerBuiltIn";

    AudioImplementationReferences hotfixReference;
    float sameFXCooldown = 0.2f;

    // The cached instance while alive, else an active one in the loaded scenes (cached), else null.
    [[nodiscard]] static AudioManager* Instance();
    // Installs PlayFX of the scene's manager as the foundation's sound hook, which the battle
    // tasks call.
    static void InstallFoundationAudio();

    [[nodiscard]] audio::AudioSource* bgmBuiltInChannel() const { return bgmBuiltInChannel_.get(); }
    void SetBgmBuiltInChannel(audio::AudioSource* source) { bgmBuiltInChannel_ = source; }

    // Reading it unset creates and initializes the built-in back end; writing does not initialize.
    [[nodiscard]] IAudioImplementation& audioImplementation();
    void SetAudioImplementation(std::shared_ptr<IAudioImplementation> implementation) { implementation_ = std::move(implementation); }

    void EnsurePlayBGMFirstChannel(const ClipPtr& clip, float fadeFrom, float duration) {
        audioImplementation().EnsurePlayBGMFirstChannelWithClip(clip, fadeFrom, duration);
    }
    void PlayBGMFirstChannel(const ClipPtr& clip, float fadeFrom, float duration) {
        audioImplementation().PlayBGMFirstChannelWithClip(clip, fadeFrom, duration);
    }
    void PlayBGMFirstChannel(const std::string& bgmAssetId, float fadeFrom, float duration) {
        audioImplementation().PlayBGMFirstChannelWithName(bgmAssetId, fadeFrom, duration);
    }
    void StopBGMFirstChannel(float fadeDuration) { audioImplementation().StopBGMFirstChannel(fadeDuration); }
    void PlayBGMSecondChannel(const ClipPtr& clip, float fadeFrom, float duration) {
        audioImplementation().PlayBGMSecondChannelWithClip(clip, fadeFrom, duration);
    }
    void PlayBGMSecondChannel(const std::string& bgmAssetId, float fadeFrom, float duration) {
        audioImplementation().PlayBGMSecondChannelWithName(bgmAssetId, fadeFrom, duration);
    }
    void StopBGMSecondChannel(float fadeDuration) { audioImplementation().StopBGMSecondChannel(fadeDuration); }
    void PlayFX(const ClipPtr& clip) { audioImplementation().PlayFXWithClip(clip); }
    void PlayFX(const std::string& fxAssetId) { audioImplementation().PlayFXWithName(fxAssetId); }

    [[nodiscard]] float GlobalVolume() { return audioImplementation().GetGlobalVolume(); }
    void SetGlobalVolume(float v) { audioImplementation().SetGlobalVolume(v); }
    [[nodiscard]] float BGMVolume() { return audioImplementation().GetBGMVolume(); }
    void SetBGMVolume(float v) { audioImplementation().SetBGMVolume(v); }
    [[nodiscard]] float FXVolume() { return audioImplementation().GetFXVolume(); }
    void SetFXVolume(float v) { audioImplementation().SetFXVolume(v); }

    void Update() override { audioImplementation().Update(); }

    static void Reflect(engine::TypeBuilder<AudioManager>& b);

private:
    engine::Ref<audio::AudioSource> bgmBuiltInChannel_;
    std::shared_ptr<IAudioImplementation> implementation_;
};

}  // namespace Project
