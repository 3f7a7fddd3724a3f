/*
 * Turns volumes of 0 to 1 into mixer decibels and plays one music channel whose level is moved by
 * a tween. Initialize must run first: it finds the mixer and its full-volume levels, which every
 * later conversion uses. Starting and stopping music both go through ApplyFade and share one tween
 * handle, so a new fade replaces the running one.
 */
#include "ui/AudioImplementationBuiltIn.h"

#include <algorithm>
#include <cmath>

#include "foundation/assets/AssetManager.h"
#include "foundation/scene/ObjectReference.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Clamp01.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "ui/AudioManager.h"

namespace Project {
namespace {

audio::AudioMixer* MixerOf(const engine::Ref<engine::Object>& object) {
    // The reference may hold the mixer itself or a game object that carries it; a null reference
    // or another type gives null.
    if (auto* mixer = dynamic_cast<audio::AudioMixer*>(object.get())) return mixer;
    if (auto* go = dynamic_cast<engine::GameObject*>(object.get())) return go->GetComponent<audio::AudioMixer>();
    return nullptr;
}

}  // namespace

float AudioImplementationBuiltIn::ToDecibels(float volume, float maxDecibels) {
    const float c = engine::Clamp01(volume);
    // Linear from -80 at silence to maxDecibels at full volume: with a maximum of -10, a volume of
    // 0.5 gives 0.5 x 70 - 80 = -45.
    return c * (maxDecibels + 80.0f) - 80.0f;
}

void AudioImplementationBuiltIn::Initialize(AudioManager* manager) {
    audioManager = manager;
    references = AudioImplementationReferences();
    if (auto* objectReference = manager->GetComponent<Morvant::Tools::ObjectReference>())
        references.audioMixer = MixerOf(objectReference->GetObject(AudioManager::kMixerKey));
    if (audio::AudioMixer* mixer = references.audioMixer.get()) {
        // The levels authored in the mixer are the full-volume levels.
        (void)mixer->GetFloat("GlobalVolume", references.maxGlobalVolume);
        (void)mixer->GetFloat("BGMVolume", references.maxBGMVolume);
        (void)mixer->GetFloat("FXVolume", references.maxFXVolume);
    }
    // Must follow the reads above, because SetVolume overwrites the same mixer parameters. It also
    // stores 1 for a volume that had no saved key.
    SetGlobalVolume(GetGlobalVolume());
    SetBGMVolume(GetBGMVolume());
    SetFXVolume(GetFXVolume());
}

float AudioImplementationBuiltIn::GetVolume(const char* key, float& cache) {
    // -1 marks a value not read yet; once filled, the cache answers without asking the
    // preferences. A missing key counts as full volume.
    if (cache != -1.0f) return cache;
    cache = engine::PlayerPrefs::HasKey(key) ? engine::PlayerPrefs::GetFloat(key) : 1.0f;
    return cache;
}

void AudioImplementationBuiltIn::SetVolume(const char* key, float& cache, float maxDecibels, float volume) {
    cache = volume;
    engine::PlayerPrefs::SetFloat(key, volume);
    if (audio::AudioMixer* mixer = references.audioMixer.get()) (void)mixer->SetFloat(key, ToDecibels(volume, maxDecibels));
}

audio::AudioSource* AudioImplementationBuiltIn::channel() const {
    return audioManager ? audioManager->bgmBuiltInChannel() : nullptr;
}

// Writes the fade level to the mixer but not to the saved volume or its cache, so a later fade can
// still end at the user's setting.
void AudioImplementationBuiltIn::ApplyFade(float level) {
    bgmFirstChannelPlayFade_ = level;
    if (audio::AudioMixer* mixer = references.audioMixer.get())
        (void)mixer->SetFloat("BGMVolume", ToDecibels(level, references.maxBGMVolume));
}

void AudioImplementationBuiltIn::KillFade() {
    if (bgmFadeTweenCache_) bgmFadeTweenCache_->Kill(false);
    bgmFadeTweenCache_.reset();
}

void AudioImplementationBuiltIn::PlayBGMFirstChannelWithClip(const ClipPtr& bgm, float fadeFrom, float duration) {
    if (!bgm) return;
    if (audio::AudioSource* source = channel()) {
        // A clip that is already playing runs on from its position; only its fade starts again.
        if (!source->isPlaying() || source->clip() != bgm) {
            if (source->isPlaying()) source->Stop();
            source->SetClip(bgm);
            source->SetTime(0.0f);
            source->Play();
        }
    }
    // The new tween reads this level through its getter, so it is set before the tween is created.
    // The old tween is dropped so that two do not write the level.
    ApplyFade(fadeFrom);
    KillFade();
    bgmFadeTweenCache_ = tween::Tweens::To([this] { return bgmFirstChannelPlayFade_; }, [this](float level) { ApplyFade(level); },
                                           GetBGMVolume(), duration);
}

void AudioImplementationBuiltIn::EnsurePlayBGMFirstChannelWithClip(const ClipPtr& bgm, float fadeFrom, float duration) {
    audio::AudioSource* source = channel();
    // While anything is playing the call does nothing, even if the clip differs.
    if (source && !source->isPlaying()) PlayBGMFirstChannelWithClip(bgm, fadeFrom, duration);
}

void AudioImplementationBuiltIn::PlayBGMFirstChannelWithName(const std::string& bgmAssetId, float fadeFrom, float duration) {
    // The load callback reads these members when it runs, so it uses the values of the latest
    // call.
    bgmFadeFromCache_ = fadeFrom;
    bgmFadeDurationCache_ = duration;
    (void)AssetManager::Instance()->LoadAssetAsync<assets::AudioClip>(
        engine::ToLowerAscii(bgmAssetId), {},
        [this](std::shared_ptr<assets::AudioClip> clip) { PlayBGMFirstChannelWithClip(clip, bgmFadeFromCache_, bgmFadeDurationCache_); });
}

void AudioImplementationBuiltIn::StopBGMFirstChannel(float fadeDuration) {
    audio::AudioSource* source = channel();
    if (!source || !source->isPlaying()) return;
    KillFade();
    // Holds on to this source, so the end of the fade stops it even if the manager has been given
    // another channel meanwhile.
    engine::Ref<audio::AudioSource> stopped = source;
    bgmFadeTweenCache_ = tween::Tweens::To([this] { return bgmFirstChannelPlayFade_; },
                                           [this, stopped](float level) {
                                               ApplyFade(level);
                                               // Zero is the tween's end value, so the source stops
                                               // only when the fade is complete.
                                               if (level == 0.0f && stopped) stopped->Stop();
                                           },
                                           0.0f, fadeDuration);
}

}  // namespace Project
