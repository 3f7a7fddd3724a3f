#pragma once

#include <memory>

#include "platform/assets/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

namespace audio {

// Plays one clip at a time on a scene object ("audio.AudioSource"). Headless: the play
// position advances with game time while it plays; a clip that is not looped stops at its
// end. Starts and stops are written to the AudioRecorder.
// Fields: loop, volume (0..1), playOnAwake (plays its clip when enabled).
class AudioSource : public engine::Behaviour {
public:
    [[nodiscard]] const std::shared_ptr<assets::AudioClip>& clip() const noexcept { return clip_; }
    // Another clip stops the one playing.
    void SetClip(std::shared_ptr<assets::AudioClip> clip);
    [[nodiscard]] bool isPlaying() const noexcept { return playing_; }
    // Play position in seconds, within the clip.
    [[nodiscard]] float time() const noexcept { return time_; }
    void SetTime(float seconds);
    [[nodiscard]] bool loop() const noexcept { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    [[nodiscard]] float volume() const noexcept { return volume_; }
    void SetVolume(float volume);

    // Plays the clip from the current position (nothing without a clip).
    void Play();
    // Stops and rewinds.
    void Stop();
    void Pause() { playing_ = false; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<AudioSource>& b);

private:
    std::shared_ptr<assets::AudioClip> clip_;
    bool playing_ = false;
    float time_ = 0.0f;
    bool loop_ = false;
    float volume_ = 1.0f;
    bool playOnAwake_ = false;
};

}  // namespace audio
