#pragma once

#include <cstdint>
#include <memory>

#include "platform/assets/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace Project {

// Plays its clip on a channel of the scene's AudioManager when enabled and stops the music
// channel when disabled. Nothing without an AudioManager.
class PlayAudio : public engine::Behaviour {
public:
    enum class Channel : int32_t { SFX = 0, BGMFirst = 1, BGMSecond = 2 };

    std::shared_ptr<assets::AudioClip> audioClip;
    Channel channel = Channel::SFX;
    float bgmFadeDuration = 0.0f;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<PlayAudio>& b);
};

// Hands its audio source to the hot-update side's ModifyAudioSource when it starts and every
// frame, once that side is installed.
class AudioSourceModifier : public engine::Behaviour {
public:
    PlayAudio::Channel channel = PlayAudio::Channel::SFX;

    void Start() override { Modify(); }
    void Update() override { Modify(); }

    static void Reflect(engine::TypeBuilder<AudioSourceModifier>& b);

private:
    void Modify();
    engine::Ref<audio::AudioSource> audioSource_;
};

}  // namespace Project
