#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace scenetest {

// A component with a few fields of the kinds documents set, registered in the built-in registry.
class Mover : public engine::Behaviour {
public:
    float speed = 1.0f;
    std::vector<int32_t> steps;
    engine::Ref<engine::Transform> target;
    engine::Ref<Mover> partner;
    float speedAtAwake = 0.0f;

    void Awake() override { speedAtAwake = speed; }

    static void Reflect(engine::TypeBuilder<Mover>& b) {
        b.Name("Test.Scene.Mover");
        b.Field("speed", &Mover::speed);
        b.Field("steps", &Mover::steps);
        b.Field("target", &Mover::target);
        b.Field("partner", &Mover::partner);
    }
};

}  // namespace scenetest
