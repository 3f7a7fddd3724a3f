#pragma once

#include <cstdint>

namespace audio {
class AudioSource;
}

namespace Project {

// Implemented by the hot-update module and handed in through DatabaseManager.
class IHotfixImplementation {
public:
    virtual ~IHotfixImplementation() = default;

    // Channel: 0 effects, 1 first music channel, 2 second music channel. The audio source is
    // valid for the length of the call (null when the modifier's object has none).
    virtual void ModifyAudioSource(audio::AudioSource* audioSource, int32_t channel) = 0;
};

}  // namespace Project
