#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Object.h"

namespace assets {

// A sound clip as the headless engine knows it: its length and format, no samples.
// Document: {"length": 2.5, "frequency": 44100, "channels": 2} (frequency and channels
// optional, 44100 and 2 by default).
class AudioClip final : public engine::Object {
public:
    AudioClip(std::string name, float length, int frequency = 44100, int channels = 2);
    // Throws OperationException naming what is wrong with the document.
    static std::shared_ptr<AudioClip> FromJson(std::string name, std::string_view json);

    [[nodiscard]] float length() const noexcept { return length_; }
    [[nodiscard]] int frequency() const noexcept { return frequency_; }
    [[nodiscard]] int channels() const noexcept { return channels_; }

private:
    float length_;
    int frequency_;
    int channels_;
};

}  // namespace assets
