#include "platform/effects/EffectTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/effects/ExposedReference.h"
#include "platform/effects/LineRenderer.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/PlayableAsset.h"
#include "platform/effects/PlayableBehaviour.h"
#include "platform/effects/PlayableDirector.h"
#include "platform/effects/TimelineAsset.h"
#include "platform/effects/TimelineClip.h"
#include "platform/effects/TrackAsset.h"
#include "platform/effects/TrailRenderer.h"
namespace fx {

void RegisterEffectTypes() {
    auto& r = engine::TypeRegistry::BuiltIn();
    r.Register<ParticleSystem::MainModule>();
    r.Register<ParticleSystem::EmissionModule>();
    r.Register<ParticleSystem::SubEmittersModule>();
    r.Register<ParticleSystem>();
    r.Register<LineRenderer>();
    r.Register<TrailRenderer>();
    r.Register<ExposedReference>();
    r.Register<ExposedReferenceEntry>();
    r.Register<PlayableBehaviour>();
    r.Register<PlayableAsset>();
    r.Register<TimelineClip>();
    r.Register<TrackAsset>();
    r.Register<TimelineAsset>();
    r.Register<PlayableDirector>();
}

}  // namespace fx
