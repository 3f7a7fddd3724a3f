#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace audio {

// A mixer parameter exposed to code, with its level in decibels.
struct ExposedParameter {
    std::string name;
    float value = 0.0f;

    static void Reflect(engine::TypeBuilder<ExposedParameter>& b);
};

// An audio mixer ("audio.AudioMixer") with parameters exposed by name, in decibels. The levels
// authored in the template are the ones GetFloat reads until code sets others.
// Fields: exposedParameters, e.g. [{"name": "BGMVolume", "value": -10}].
class AudioMixer : public engine::Component {
public:
    // False (value untouched) when no parameter of that name is exposed.
    bool GetFloat(std::string_view name, float& value) const;
    // False when no parameter of that name is exposed; a value that is not finite is refused.
    bool SetFloat(std::string_view name, float value);
    [[nodiscard]] const std::vector<ExposedParameter>& exposedParameters() const noexcept { return parameters_; }
    // Declares a parameter (or sets an exposed one) with its authored level.
    void Expose(std::string name, float value);

    static void Reflect(engine::TypeBuilder<AudioMixer>& b);

private:
    std::vector<ExposedParameter> parameters_;
};

}  // namespace audio
