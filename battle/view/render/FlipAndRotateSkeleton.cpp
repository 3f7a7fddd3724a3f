#include "battle/view/render/FlipAndRotateSkeleton.h"

#include <algorithm>

#include "platform/animation/TrackEntry.h"
#include "platform/core/FieldCodec.h"

namespace Project {

void FlipAndRotateSkeleton::Start() {
    if (parentTransform) originalScale = parentTransform->localScale();
}

void FlipAndRotateSkeleton::Update() {
    if (!skeletonGraphic || !parentTransform || !childTransform) return;
    const auto current = skeletonGraphic->state().GetCurrent(0);
    if (!current) return;
    const auto found = std::find(animationNames.begin(), animationNames.end(), current->animationName());
    if (found == animationNames.end()) return;
    const auto index = static_cast<std::size_t>(found - animationNames.begin());
    const auto& angles = parentTransform->localScale().x < 0.0f ? negativeScaleRotationAngles : positiveScaleRotationAngles;
    if (index < angles.size()) childTransform->SetLocalEulerAngles(angles[index]);
}

void FlipAndRotateSkeleton::Reflect(engine::TypeBuilder<FlipAndRotateSkeleton>& b) {
    b.Name("Project.FlipAndRotateSkeleton");
    b.Field("parentTransform", &FlipAndRotateSkeleton::parentTransform);
    b.Field("childTransform", &FlipAndRotateSkeleton::childTransform);
    b.Field("animationNames", &FlipAndRotateSkeleton::animationNames);
    b.Field("negativeScaleRotationAngles", &FlipAndRotateSkeleton::negativeScaleRotationAngles);
    b.Field("positiveScaleRotationAngles", &FlipAndRotateSkeleton::positiveScaleRotationAngles);
    b.Field("skeletonGraphic", &FlipAndRotateSkeleton::skeletonGraphic);
    b.Field("originalScale", &FlipAndRotateSkeleton::originalScale);
}

}  // namespace Project
