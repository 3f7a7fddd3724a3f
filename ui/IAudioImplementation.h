/*
 * This interface lets AudioManager drive playback without knowing the back end: setup and a
 * regular update, two background music channels, sound effects and three volume settings. Each
 * music channel can be started by asset id or by clip and stopped with a fade, while effects are
 * only started and take no fade or duration.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/assets/AudioClip.h"

namespace audio {
class AudioSource;
}

namespace Project {

class AudioManager;

// The replaceable back end behind AudioManager. Volumes are 0..1, fade levels 0..1, durations
// in seconds.
class IAudioImplementation {
public:
    using ClipPtr = std::shared_ptr<assets::AudioClip>;

    // Virtual so that deleting a back end through this interface runs its own destructor.
    virtual ~IAudioImplementation() = default;
    virtual void Initialize(AudioManager* audioManager) = 0;
    virtual void Update() = 0;
    virtual void ModifyAudioSource(audio::AudioSource* audioSource, int32_t channel) = 0;
    // Clips arrive as references to shared pointers, so a back end that uses one after the call
    // returns must copy the pointer to keep the clip alive.
    virtual void EnsurePlayBGMFirstChannelWithClip(const ClipPtr& bgm, float fadeFrom, float duration) = 0;
    virtual void PlayBGMFirstChannelWithName(const std::string& bgmAssetId, float fadeFrom, float duration) = 0;
    virtual void PlayBGMFirstChannelWithClip(const ClipPtr& bgm, float fadeFrom, float duration) = 0;
    virtual void StopBGMFirstChannel(float fadeDuration) = 0;
    virtual void PlayBGMSecondChannelWithName(const std::string& bgmAssetId, float fadeFrom, float duration) = 0;
    virtual void PlayBGMSecondChannelWithClip(const ClipPtr& bgm, float fadeFrom, float duration) = 0;
    virtual void StopBGMSecondChannel(float fadeDuration) = 0;
    virtual void PlayFXWithName(const std::string& fxAssetId) = 0;
    virtual void PlayFXWithClip(const ClipPtr& fx) = 0;
    // The volume getters are not const, so reading a volume needs non-const access to the back
    // end.
    [[nodiscard]] virtual float GetGlobalVolume() = 0;
    virtual void SetGlobalVolume(float volume) = 0;
    [[nodiscard]] virtual float GetBGMVolume() = 0;
    virtual void SetBGMVolume(float volume) = 0;
    [[nodiscard]] virtual float GetFXVolume() = 0;
    virtual void SetFXVolume(float volume) = 0;
};

}  // namespace Project
