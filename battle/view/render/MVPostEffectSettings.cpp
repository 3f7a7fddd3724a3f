/*
 * Registers the bloom settings' type name and fields with the type builder.
 */
#include "battle/view/render/MVPostEffectSettings.h"

#include "platform/core/FieldCodec.h"

namespace Project::Rendering {

void MVPostEffectSettings::Reflect(engine::TypeBuilder<MVPostEffectSettings>& b) {
    // The registered names are string literals, so renaming a C++ member leaves its registered
    // name as it was, and a new member stays unregistered until it gets a line here.
    b.Name("Project.Rendering.MVPostEffectSettings");
    b.Field("Event", &MVPostEffectSettings::Event);
    b.Field("enableBloom", &MVPostEffectSettings::enableBloom);
    b.Field("bloomMaterial", &MVPostEffectSettings::bloomMaterial);
    b.Field("combineMaterial", &MVPostEffectSettings::combineMaterial);
    b.Field("BloomThreshold", &MVPostEffectSettings::BloomThreshold);
    b.Field("BloomIntensity", &MVPostEffectSettings::BloomIntensity);
    b.Field("BloomScatter", &MVPostEffectSettings::BloomScatter);
    b.Field("BloomTint", &MVPostEffectSettings::BloomTint);
    b.Field("BloomSkipIteration", &MVPostEffectSettings::BloomSkipIteration);
}

}  // namespace Project::Rendering
