#include "platform/effects/TimelineClip.h"

#include "platform/core/TypeRegistry.h"
#include "platform/effects/detail/CheckedField.h"

namespace fx {

void TimelineClip::Reflect(engine::TypeBuilder<TimelineClip>& b) {
    b.Name("fx.TimelineClip");
    detail::CheckedField(b, "start", &TimelineClip::start, &detail::NotNegative<double>, "0 or more seconds");
    detail::CheckedField(b, "duration", &TimelineClip::duration, &detail::NotNegative<double>, "0 or more seconds");
    b.Field("displayName", &TimelineClip::displayName);
    b.Field("asset", &TimelineClip::asset);
}

}  // namespace fx
