#pragma once

namespace audio {

// Registers the audio layer's types in the built-in type registry (idempotent).
void RegisterAudioTypes();

}  // namespace audio
