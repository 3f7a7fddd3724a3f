#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeBuilder.h"

namespace Project {

// Turns a child while its parent is mirrored ("Project.FlipAndRotate"): each frame the
// child's local rotation is the identity when the parent's local scale x is above 0, else the
// rotation of localRotationAngles (degrees). Fields: parentTransform, childTransform,
// localRotationAngles, originalScale (the parent's local scale at start; nothing reads it).
class FlipAndRotate : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> parentTransform;
    engine::Ref<engine::Transform> childTransform;
    glm::vec3 localRotationAngles{0.0f};
    glm::vec3 originalScale{1.0f};

    void SetLocalRotationAngles(float x, float y, float z) { localRotationAngles = {x, y, z}; }

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<FlipAndRotate>& b);
};

}  // namespace Project
