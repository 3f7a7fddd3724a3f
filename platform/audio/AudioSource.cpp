#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioRecorder.h"
#include "platform/core/Clamp01.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Time.h"

namespace audio {

void AudioSource::SetClip(std::shared_ptr<assets::AudioClip> clip) {
    if (clip == clip_) return;
    if (playing_) Stop();
    clip_ = std::move(clip);
    time_ = 0.0f;
}

void AudioSource::SetTime(float seconds) {
    const float length = clip_ ? clip_->length() : 0.0f;
    time_ = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, length) : 0.0f;
}

void AudioSource::SetVolume(float volume) { volume_ = std::isfinite(volume) ? engine::Clamp01(volume) : 0.0f; }

void AudioSource::Play() {
    if (!clip_) return;
    playing_ = true;
    AudioRecorder::Add({AudioRecorder::Kind::Play, name(), clip_->name()});
}

void AudioSource::Stop() {
    const bool was = playing_;
    playing_ = false;
    time_ = 0.0f;
    if (was) AudioRecorder::Add({AudioRecorder::Kind::Stop, name(), clip_ ? clip_->name() : std::string()});
}

void AudioSource::OnEnable() {
    if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    if (!playing_ || !clip_) return;
    const float length = clip_->length();
    time_ += engine::Time::deltaTime();
    if (time_ < length) return;
    if (loop_ && length > 0.0f) {
        time_ = std::fmod(time_, length);
        return;
    }
    Stop();
}

void AudioSource::Reflect(engine::TypeBuilder<AudioSource>& b) {
    b.Name("audio.AudioSource");
    b.Field("loop", &AudioSource::loop_);
    b.Property("volume", engine::FieldCodec<float>::TypeOf(),
               [](const AudioSource& s) { return engine::FieldCodec<float>::Get(s.volume_); },
               [](AudioSource& s, const engine::Value& v) {
                   float volume = 0.0f;
                   engine::FieldCodec<float>::Set(volume, v);
                   s.SetVolume(volume);
               });
    b.Field("playOnAwake", &AudioSource::playOnAwake_);
}

}  // namespace audio
