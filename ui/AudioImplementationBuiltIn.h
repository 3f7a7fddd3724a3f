/*
 * Fills the audio back-end interface for a single music channel, with empty bodies for the
 * operations it leaves silent. The three volume pairs share GetVolume and SetVolume, each passing
 * its own key, cache and full-volume level. Initialize has to come before playback, since it
 * supplies the manager that owns the channel and the mixer that receives the levels.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/tween/Tween.h"
#include "ui/AudioImplementationReferences.h"
#include "ui/IAudioImplementation.h"

namespace Project {

// The back end of the start-up and login phase: applies the saved volumes ("GlobalVolume",
// "BGMVolume", "FXVolume") to the built-in mixer and plays music on the first channel with
// fades. The second channel and effects are silent.
class AudioImplementationBuiltIn : public IAudioImplementation {
public:
    // c x (max + 80) - 80 decibels with c = volume clamped to 0..1.
    [[nodiscard]] static float ToDecibels(float volume, float maxDecibels);

    void Initialize(AudioManager* audioManager) override;
    void Update() override {}
    void ModifyAudioSource(audio::AudioSource*, int32_t) override {}
    void EnsurePlayBGMFirstChannelWithClip(const ClipPtr& bgm, float fadeFrom, float duration) override;
    void PlayBGMFirstChannelWithName(const std::string& bgmAssetId, float fadeFrom, float duration) override;
    void PlayBGMFirstChannelWithClip(const ClipPtr& bgm, float fadeFrom, float duration) override;
    void StopBGMFirstChannel(float fadeDuration) override;
    void PlayBGMSecondChannelWithName(const std::string&, float, float) override {}
    void PlayBGMSecondChannelWithClip(const ClipPtr&, float, float) override {}
    void StopBGMSecondChannel(float) override {}
    void PlayFXWithName(const std::string&) override {}
    void PlayFXWithClip(const ClipPtr&) override {}
    // One string serves as both the preference key and the mixer parameter, so renaming it affects
    // saved settings and the mixer alike.
    float GetGlobalVolume() override { return GetVolume("GlobalVolume", globalVolume_); }
    void SetGlobalVolume(float volume) override { SetVolume("GlobalVolume", globalVolume_, references.maxGlobalVolume, volume); }
    float GetBGMVolume() override { return GetVolume("BGMVolume", bgmVolume_); }
    void SetBGMVolume(float volume) override { SetVolume("BGMVolume", bgmVolume_, references.maxBGMVolume, volume); }
    float GetFXVolume() override { return GetVolume("FXVolume", fxVolume_); }
    void SetFXVolume(float volume) override { SetVolume("FXVolume", fxVolume_, references.maxFXVolume, volume); }

    // The fade level last applied, on the 0 to 1 volume scale rather than in decibels.
    [[nodiscard]] float bgmFirstChannelPlayFade() const noexcept { return bgmFirstChannelPlayFade_; }

    // Not owned; while it is null there is no channel, and starting or stopping music leaves the
    // sources alone.
    AudioManager* audioManager = nullptr;
    AudioImplementationReferences references;

private:
    float GetVolume(const char* key, float& cache);
    // Caches and saves the volume unclamped; only the decibel conversion limits it to 0 to 1.
    void SetVolume(const char* key, float& cache, float maxDecibels, float volume);
    void ApplyFade(float level);
    void KillFade();
    [[nodiscard]] audio::AudioSource* channel() const;

    // Fade settings kept for a clip requested by name until its load calls back.
    float bgmFadeFromCache_ = 0.0f;
    float bgmFadeDurationCache_ = 0.0f;
    // The one running fade, whether in or out; KillFade clears it before another is stored.
    tween::TweenHandle bgmFadeTweenCache_;
    float bgmFirstChannelPlayFade_ = 0.0f;
    // -1 in these three caches means the preference has not been read yet.
    float globalVolume_ = -1.0f;
    float bgmVolume_ = -1.0f;
    float fxVolume_ = -1.0f;
};

}  // namespace Project
