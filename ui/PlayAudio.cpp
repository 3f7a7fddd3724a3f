/*
 * Starts and stops a clip with the enabled state of an object, and separately passes an audio
 * source to the hot-update hook every frame. PlayAudio chooses the AudioManager call by its
 * channel and keeps no record of what it started.
 */
#include "ui/PlayAudio.h"

#include "foundation/DatabaseManager.h"
#include "foundation/IHotfixImplementation.h"
#include "ui/AudioManager.h"

namespace Project {

void PlayAudio::OnEnable() {
    AudioManager* manager = AudioManager::Instance();
    if (!audioClip || !manager) return;
    switch (channel) {
        case Channel::SFX: manager->PlayFX(audioClip); break;
        case Channel::BGMFirst: manager->PlayBGMFirstChannel(audioClip, 0.0f, bgmFadeDuration); break;
        case Channel::BGMSecond: manager->PlayBGMSecondChannel(audioClip, 0.0f, bgmFadeDuration); break;
    }
}

void PlayAudio::OnDisable() {
    AudioManager* manager = AudioManager::Instance();
    // A component without a clip started nothing, so it must not stop music that something else is
    // playing on the channel.
    if (!audioClip || !manager) return;
    // There is no branch for SFX: disabling the object does not stop an effect that it started.
    if (channel == Channel::BGMFirst) manager->StopBGMFirstChannel(bgmFadeDuration);
    if (channel == Channel::BGMSecond) manager->StopBGMSecondChannel(bgmFadeDuration);
}

void PlayAudio::Reflect(engine::TypeBuilder<PlayAudio>& b) {
    b.Name("Project.PlayAudio");
    b.Field("audioClip", &PlayAudio::audioClip);
    b.Field("channel", &PlayAudio::channel);
    b.Field("bgmFadeDuration", &PlayAudio::bgmFadeDuration);
}

void AudioSourceModifier::Modify() {
    const auto& implementation = DatabaseManager::Instance()->hotfixImplementation;
    if (!implementation) return;
    // The lookup is repeated on each call until a source is found, and the hook is called even
    // when there is none.
    if (!audioSource_) audioSource_ = GetComponent<audio::AudioSource>();
    implementation->ModifyAudioSource(audioSource_.get(), static_cast<int32_t>(channel));
}

void AudioSourceModifier::Reflect(engine::TypeBuilder<AudioSourceModifier>& b) {
    b.Name("Project.AudioSourceModifier");
    b.Field("channel", &AudioSourceModifier::channel);
}

}  // namespace Project
