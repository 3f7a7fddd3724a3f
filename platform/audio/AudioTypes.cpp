#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/TypeRegistry.h"

namespace audio {

void RegisterAudioTypes() {
    auto& r = engine::TypeRegistry::BuiltIn();
    r.Register<ExposedParameter>();
    r.Register<AudioMixer>();
    r.Register<AudioSource>();
}

}  // namespace audio
