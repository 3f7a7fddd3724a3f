#include "platform/audio/AudioMixer.h"

#include <cmath>

#include "platform/audio/AudioRecorder.h"

namespace audio {

void ExposedParameter::Reflect(engine::TypeBuilder<ExposedParameter>& b) {
    b.Name("audio.ExposedParameter");
    b.Field("name", &ExposedParameter::name);
    b.Field("value", &ExposedParameter::value);
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    for (const auto& p : parameters_)
        if (p.name == name) {
            value = p.value;
            return true;
        }
    return false;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    if (!std::isfinite(value)) return false;
    for (auto& p : parameters_)
        if (p.name == name) {
            p.value = value;
            AudioRecorder::Add({AudioRecorder::Kind::SetParameter, this->name(), p.name, value});
            return true;
        }
    return false;
}

void AudioMixer::Expose(std::string name, float value) {
    for (auto& p : parameters_)
        if (p.name == name) {
            p.value = value;
            return;
        }
    parameters_.push_back({std::move(name), value});
}

void AudioMixer::Reflect(engine::TypeBuilder<AudioMixer>& b) {
    b.Name("audio.AudioMixer");
    b.Field("exposedParameters", &AudioMixer::parameters_);
}

}  // namespace audio
