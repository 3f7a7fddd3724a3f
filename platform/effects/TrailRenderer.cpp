#include "platform/effects/TrailRenderer.h"

#include "platform/core/TypeRegistry.h"

namespace fx {

void TrailRenderer::Reflect(engine::TypeBuilder<TrailRenderer>& b) {
    b.Name("fx.TrailRenderer");
    b.Field("time", &TrailRenderer::time_);
    b.Field("emitting", &TrailRenderer::emitting_);
}

}  // namespace fx
