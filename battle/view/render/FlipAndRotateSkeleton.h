#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/animation/SkeletonGraphic.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeBuilder.h"

namespace Project {

// Turns a child after the animation a UI skeleton plays and its parent's mirroring
// ("Project.FlipAndRotateSkeleton"): each frame the name of the animation on track 0 is
// looked up in animationNames (first occurrence), and the entry at that index of
// negativeScaleRotationAngles (parent local scale x below 0) or positiveScaleRotationAngles
// (otherwise) becomes the child's local rotation (degrees). Without a playing animation, a
// listed name or an entry at that index, the rotation stays. Fields: parentTransform,
// childTransform, animationNames, negativeScaleRotationAngles, positiveScaleRotationAngles,
// skeletonGraphic, originalScale.
class FlipAndRotateSkeleton : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> parentTransform;
    engine::Ref<engine::Transform> childTransform;
    std::vector<std::string> animationNames;
    std::vector<glm::vec3> negativeScaleRotationAngles;
    std::vector<glm::vec3> positiveScaleRotationAngles;
    engine::Ref<anim::SkeletonGraphic> skeletonGraphic;
    glm::vec3 originalScale{1.0f};

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<FlipAndRotateSkeleton>& b);
};

}  // namespace Project
